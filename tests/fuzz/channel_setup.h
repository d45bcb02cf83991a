// Shared pieces of the channel-list targets (CSV import and grid paste): a starting image with
// channels in use and autodial memories drawn from the input, the grid's words for copy and paste,
// and the comparison of images channel by channel.
#pragma once

#include "fuzz_support.h"

#include "codec/channel_table.h"
#include "state/tall.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kvfuzz {

// Channels in use and autodial memory lengths before the text is read, 6 bytes of the input:
// the in-use mask of channels 1..16 (low byte first) and the length bytes of four autodial
// memories (any value: valid lengths, 0, and broken ones that decoding repairs calls to).
struct ChannelPreset {
    std::uint16_t inUse = 0;
    std::array<std::uint8_t, 4> callLengths{0xFF, 0xFF, 0xFF, 0xFF};

    void Read(Input& in);
    void To(Output& out) const;
    // Sets the memory lengths and fills the channels of the mask, each with one of a few channel
    // kinds (split, tones of both kinds, calls, the list fields away from their defaults).
    void Apply(kv::TALL& all) const;
};
// The memories whose length bytes a preset sets, in its order.
inline constexpr std::array<int, 4> kPresetMemories{1, 2, 5, 16};

// The grid's words as the English grid has them, with a second language's title, item and none
// text; allColumns adds the columns the grid hides at first (VOX, compander, PTT ID, calls, ...).
kv::TableTexts GridTableTexts(bool allColumns);

// True when the two images differ at most in the records and in-use/scan bits of the channels
// marked in `mayChange` (index = channel number).
bool SameOutsideChannels(const kv::TALL& a, const kv::TALL& b, const std::vector<bool>& mayChange);

// True when channel n is the same in both images: in-use and scan bits, and for a channel in use
// its whole record but for the memory number of a call that is absent.
bool SameChannel(const kv::TALL& a, const kv::TALL& b, int n);

// Where two images first differ ("offset 123: 0x45 / 0x67"), for the report of a broken property.
std::string FirstDifference(const kv::RadioImage& a, const kv::RadioImage& b);

} // namespace kvfuzz

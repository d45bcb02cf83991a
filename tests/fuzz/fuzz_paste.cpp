// Clipboard text -> paste into the channel grid. The first byte picks the channel the paste starts
// at (0 and one past the last channel included), the second the grid's columns (bit 0: also the
// columns the grid hides at first), six bytes set up the image (channels in use, autodial
// memories); the rest is the text.
//   - All or nothing: a refused paste changes nothing and says why; an accepted one changes only
//     the channels it was pasted into.
//   - Copying the pasted channels and pasting that text over them again changes no byte (but for
//     calls naming an autodial memory not in use, which the grid shows, and so copies, as none).
#include "channel_setup.h"
#include "fuzz_support.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"
#include "codec/channel_table.h"
#include "state/tall.h"

#include <algorithm>
#include <numeric>

namespace {

// The channels as pasting their copied text stores them: a call naming an autodial memory that
// is not in use (length 0) shows as the none text, and pasting that text stores no call, as
// choosing none in the grid does. Nothing else differs.
kv::TALL WithShownCalls(const kv::TALL& shown, const std::vector<int>& channels, const kv::TableTexts& texts) {
    kv::TALL out = shown;
    const std::vector<int> memories = kv::CallMemories(out);
    for (const kv::TextColumn& col : texts.columns) {
        if (col.id != kv::kFieldCall1 && col.id != kv::kFieldCall2) continue;
        for (int n : channels) {
            kv::TChannel c;
            if (!kv::DecodeChannel(out, n, c)) continue;
            const int m = col.id == kv::kFieldCall1 ? c.Call1 : c.Call2;
            if (m > 0 && std::find(memories.begin(), memories.end(), m) == memories.end())
                kv::SetChannelField(out, n, col.id, "0");
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Input in(data, size);
    kv::TALL all = kvfuzz::NewState();
    const int first = in.byte() % (all.ChannelCount + 2);
    static const kv::TableTexts gridTexts[] = {kvfuzz::GridTableTexts(false), kvfuzz::GridTableTexts(true)};
    const kv::TableTexts& texts = gridTexts[in.byte() & 1];
    kvfuzz::ChannelPreset preset;
    preset.Read(in);
    const std::string text = in.text(SIZE_MAX);
    preset.Apply(all);
    const kv::TALL before = all;

    const kv::PasteResult result = kv::PasteChannels(all, first, text, texts);
    if (!result.applied) {
        KV_FUZZ_CHECK(all.Image == before.Image, "a refused paste changes nothing");
        KV_FUZZ_CHECK(!result.problems.empty() && !result.outOfBand, "a refused paste says why, and warns of nothing");
        return 0;
    }
    KV_FUZZ_CHECK(result.problems.empty(), "an applied paste has no problems");
    const int rows = result.channels;
    KV_FUZZ_CHECK(rows >= 0 && first >= 1 && first + rows - 1 <= all.ChannelCount,
                  "an applied paste lies within the channels");
    std::vector<bool> pasted(static_cast<std::size_t>(all.ChannelCount) + 1, false);
    std::vector<int> channels(static_cast<std::size_t>(rows));
    std::iota(channels.begin(), channels.end(), first);
    for (int n : channels)
        pasted[static_cast<std::size_t>(n)] = true;
    KV_FUZZ_CHECK(kvfuzz::SameOutsideChannels(all, before, pasted), "a paste changes only the channels pasted into");

    // Copying may repair call references of the copied channels; the copy is of the repaired image.
    kv::TALL shown = all;
    const std::string copied = kv::ChannelsToText(shown, channels, texts);
    kv::TALL again = shown;
    const kv::PasteResult second = kv::PasteChannels(again, first, copied, texts);
    KV_FUZZ_CHECK(second.applied && second.channels == rows, "copied channels can be pasted back");
    const kv::TALL expected = WithShownCalls(shown, channels, texts);
    KV_FUZZ_CHECK(again.Image == expected.Image, "copied channels pasted over themselves change no byte (" +
                                                     kvfuzz::FirstDifference(again.Image, expected.Image) + ")");
    return 0;
}

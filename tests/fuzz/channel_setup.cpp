/*
 * Builds the starting state of the channel-list targets and judges their results. A ChannelPreset
 * is read from six input bytes, and written back the same way for seeds. Apply then fills the
 * in-use channels from a small table of channel kinds and sets four autodial length bytes.
 * GridTableTexts gives the paste target its column words. The comparison functions check an image
 * after import against the one before, either everywhere but the channels allowed to change or one
 * channel at a time.
 */
#include "channel_setup.h"

#include "codec/channel.h"
#include "codec/columns.h"
#include "codec/tone.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kvfuzz {

namespace {

// Presets and comparisons cover channels 1..16 only; the in-use mask has one bit per channel, bit
// n-1 for channel n.
constexpr int kMaxChannels = 16;
// The in-use and scan bitmaps: setting bytes 0..3.
constexpr int kMapsFirst = kv::kSettingsOffset;
// These four bytes are left out of the whole-image comparison and checked per channel through
// ChannelFlag instead, so a changed bit of an allowed channel does not fail it.
constexpr int kMapsLast = kv::kSettingsOffset + 3;

// The kinds of channel a preset fills, as the fields typed into the grid's cells. Channel n gets
// kind n % 4.
struct PresetField {
    int code;
    const char* text;
};
// Each kind starts with its receive frequency, which Apply uses to create the channel; the other
// fields are typed in afterwards. Example: channel 6 gets 6 % 4 = 2, the kind with an empty
// transmit frequency.
const std::vector<PresetField> kPresetKinds[] = {
    {{kv::kFieldRxFreq, "446.00625"}},
    {{kv::kFieldRxFreq, "435.1"},
     {kv::kFieldTxFreq, "440.1"},
     {kv::kFieldRxTone, "D023N"},
     {kv::kFieldTxTone, "88.5"},
     {kv::kFieldPower, "0"},
     {kv::kFieldScan, "1"},
     {kv::kFieldCall1, "2"}},
    {{kv::kFieldRxFreq, "405.5"},
     {kv::kFieldTxFreq, ""},
     {kv::kFieldRxTone, "D754I"},
     {kv::kFieldTxTone, "D754I"},
     {kv::kFieldDqtType, "0"},
     {kv::kFieldPttId, "3"},
     {kv::kFieldApro, "2"},
     {kv::kFieldCall2, "5"}},
    {{kv::kFieldRxFreq, "479.9875"},
     {kv::kFieldTxFreq, "410.0125"},
     {kv::kFieldTxTone, "254.1"},
     {kv::kFieldVox, "0"},
     {kv::kFieldBusyLock, "0"},
     {kv::kFieldSpacing, "0"},
     {kv::kFieldAni, "0"},
     {kv::kFieldTailElim, "0"},
     {kv::kFieldCall1, "16"},
     {kv::kFieldCall2, "1"}},
};

} // namespace

void ChannelPreset::Read(Input& in) {
    // The low byte is read into its own variable first because the operands of | are evaluated in
    // no set order; example: bytes 0x03 0x80 give 0x8003, which means channels 1, 2 and 16.
    const std::uint8_t low = in.byte();
    inUse = static_cast<std::uint16_t>(low | in.byte() << 8);
    for (std::uint8_t& length : callLengths)
        length = in.byte();
}

// Writes the same six bytes Read takes, in the same order, so a seed reads back as the preset that
// wrote it.
void ChannelPreset::To(Output& out) const {
    out.byte(static_cast<std::uint8_t>(inUse & 0xFF));
    out.byte(static_cast<std::uint8_t>(inUse >> 8));
    for (std::uint8_t length : callLengths)
        out.byte(length);
}

void ChannelPreset::Apply(kv::TALL& all) const {
    for (std::size_t i = 0; i < kPresetMemories.size(); ++i)
        all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(kPresetMemories[i])] = callLengths[i];
    // Channels past the image's channel count are skipped even when their mask bit is set.
    for (int n = 1; n <= std::min(all.ChannelCount, kMaxChannels); ++n) {
        if (!(inUse & (1u << (n - 1)))) continue;
        const auto& kind = kPresetKinds[n % 4];
        kv::CreateChannel(all, n, kind.front().text);
        for (const PresetField& f : kind)
            if (f.code != kv::kFieldRxFreq) kv::SetChannelField(all, n, f.code, f.text);
    }
}

kv::TableTexts GridTableTexts(bool allColumns) {
    kv::TableTexts t;
    for (const kv::ColumnSpec& spec : kv::ChannelColumns()) {
        // kColumnMore never becomes a text column; hidden columns come in only when allColumns is
        // set.
        if (spec.id == kv::kColumnMore || (!allColumns && !spec.Shown())) continue;
        kv::TextColumn col;
        col.id = spec.id;
        col.titles = {kv::ColumnTitle(spec.value)};
        for (const std::string& item : spec.items)
            col.items.push_back({item});
        // A second title and, for power, a second item text, so the other language's words are
        // known to the grid too.
        if (spec.id == kv::kFieldRxFreq) col.titles.push_back("接收频率");
        if (spec.id == kv::kFieldPower) col.items[0].push_back("低");
        t.columns.push_back(std::move(col));
    }
    t.noneTexts = {"None", "无"};
    t.toneList = kv::FillToneList("None");
    return t;
}

bool SameOutsideChannels(const kv::TALL& a, const kv::TALL& b, const std::vector<bool>& mayChange) {
    // First the whole image outside the sixteen records and the four map bytes, then each channel
    // not allowed to change: its record bytes and both map bits.
    if (!SameImageOutside(a.Image, b.Image,
                          {{kv::ChannelOffset(1), kv::ChannelOffset(kMaxChannels + 1) - 1}, {kMapsFirst, kMapsLast}}))
        return false;
    for (int n = 1; n <= kMaxChannels; ++n) {
        // A mayChange shorter than 17 leaves the channels beyond its end compared; index 0 is
        // never read.
        if (n < static_cast<int>(mayChange.size()) && mayChange[static_cast<std::size_t>(n)]) continue;
        const auto record = [n](const kv::TALL& all) { return all.Image.begin() + kv::ChannelOffset(n); };
        if (!std::equal(record(a), record(a) + kv::kChannelRecordSize, record(b)) ||
            kv::ChannelFlag(a, n, kv::kInUseMap) != kv::ChannelFlag(b, n, kv::kInUseMap) ||
            kv::ChannelFlag(a, n, kv::kScanMap) != kv::ChannelFlag(b, n, kv::kScanMap))
            return false;
    }
    return true;
}

bool SameChannel(const kv::TALL& a, const kv::TALL& b, int n) {
    const bool used = kv::ChannelFlag(a, n, kv::kInUseMap);
    if (used != kv::ChannelFlag(b, n, kv::kInUseMap) ||
        kv::ChannelFlag(a, n, kv::kScanMap) != kv::ChannelFlag(b, n, kv::kScanMap))
        return false;
    // The record bytes of an unused channel do not count.
    if (!used) return true;
    // The record, without the memory number of a call that is absent (byte 13 bit 2 for call 1,
    // bit 3 for call 2): it names nothing, and clearing a call leaves whatever number it had.
    const auto record = [n](const kv::TALL& all) {
        std::array<std::uint8_t, kv::kChannelRecordSize> r;
        std::copy_n(all.Image.begin() + kv::ChannelOffset(n), r.size(), r.begin());
        // Forcing the nibble to all ones in both copies makes any leftover number compare equal;
        // example: r[13] = 0x04 with r[14] = 0x37 in one image and 0x32 in the other, both become
        // 0x3F.
        if (r[13] & 0x04) r[14] |= 0x0F;
        if (r[13] & 0x08) r[14] |= 0xF0;
        return r;
    };
    return record(a) == record(b);
}

std::string FirstDifference(const kv::RadioImage& a, const kv::RadioImage& b) {
    // Stops at the first byte pair that differs; the offset is counted from the start of a and
    // both bytes are printed in hex.
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin());
    if (x == a.end()) return "no difference";
    char text[48];
    std::snprintf(text, sizeof text, "offset %d: 0x%02X / 0x%02X", static_cast<int>(x - a.begin()), *x, *y);
    return text;
}

} // namespace kvfuzz

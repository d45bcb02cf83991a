/*
 * Turns decoded channels into grid cell text and hidden values, and turns typed or picked input
 * back into the text SetChannelField takes. The call list links several functions. CallMemories
 * picks the usable autodial memories, CallListItems puts a none item at index 0 ahead of them, and
 * ListFieldText maps a picked index back through the same vector. All three must therefore work
 * from one CallMemories result. DropStaleCallReferences removes references that a changed list no
 * longer shows.
 */
#include "codec/channel_edit.h"

#include "codec/columns.h"
#include "codec/numtext.h"
#include "codec/tone.h"
#include "state/tall.h"

#include <algorithm>

namespace kv {

namespace {

constexpr int kMemoryCount = 16;
constexpr std::uint8_t kMaxMemoryLength = 16;

bool Contains(const std::vector<int>& list, int m) {
    return std::find(list.begin(), list.end(), m) != list.end();
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return UpperAscii(a) == UpperAscii(b);
}

int CallOf(const TChannel& c, int code) {
    return code == kFieldCall1 ? c.Call1 : c.Call2;
}

} // namespace

GridCell ChannelCell(const TChannel& c, int id, const GridTexts& texts) {
    switch (id) {
    case kFieldRxFreq:
        // Frequencies carry the hidden value "1"; a transmit frequency that formats to empty text
        // gets an empty hidden value.
        return {FreqToText(c.RxFreq), "1"};
    case kFieldTxFreq: {
        std::string text = FreqToText(c.TxFreq);
        return {text, text.empty() ? "" : "1"};
    }
    case kFieldRxTone:
    case kFieldTxTone: {
        const std::string& tone = id == kFieldRxTone ? c.RxTone : c.TxTone;
        if (tone.empty()) return {texts.none, "0"};
        return {tone, "1"};
    }
    case kFieldCall1:
    case kFieldCall2: {
        int m = CallOf(c, id);
        // A reference is shown only when its memory is in the given call list; a reference to an
        // unlisted memory shows as none.
        if (m > 0 && texts.callMemories && Contains(*texts.callMemories, m))
            return {std::to_string(m), std::to_string(m)};
        return {texts.none, "0"};
    }
    default:
        break;
    }
    int v = ColumnValue(c, id);
    // A ColumnValue below zero gives an empty cell. An index past the item list keeps its hidden
    // value but shows no text.
    if (v < 0) return {};
    std::string text;
    if (texts.items && v < static_cast<int>(texts.items->size())) text = (*texts.items)[v];
    return {text, std::to_string(v)};
}

std::vector<int> CallMemories(const TALL& all) {
    std::vector<int> out;
    for (int m = 1; m <= kMemoryCount; ++m) {
        std::uint8_t len = all.Image[kSettingsOffset + AutodialLengthByte(m)];
        // A length of 0 or above 16 makes a memory unusable; the loop keeps the result in
        // ascending order.
        if (len >= 1 && len <= kMaxMemoryLength) out.push_back(m);
    }
    return out;
}

std::vector<std::string> CallListItems(const std::vector<int>& memories, std::string_view noneText) {
    std::vector<std::string> out{std::string(noneText)};
    for (int m : memories)
        out.push_back(std::to_string(m));
    return out;
}

std::string ListFieldText(int id, int index, const std::vector<int>& callMemories) {
    if (index < 0) return {};
    if (id == kFieldCall1 || id == kFieldCall2) {
        // Item 0 is the none item. With memories {2, 5}, index 2 gives "5" and index 3 gives empty
        // text.
        if (index == 0) return "0";
        if (index > static_cast<int>(callMemories.size())) return {};
        return std::to_string(callMemories[index - 1]);
    }
    return std::to_string(index);
}

TypedFreq CheckTypedFreq(const TALL& all, std::string_view typed) {
    TypedFreq out;
    // Starts at zero, so a value ParseFreq leaves untouched stays zero and is not storable.
    out.mhz = 0;
    out.check = ParseFreq(all, Trim(typed), out.mhz);
    // A value of zero or below is left as typed by the check; such a frequency must never reach
    // the radio, so it is not stored.
    out.storable = out.mhz > 0;
    // Five decimals: 446.00625 gives "446.00625".
    out.text = FormatFixed(out.mhz, 5);
    return out;
}

void StoreRxFreq(TALL& all, int n, std::string_view text) {
    // Empty text deletes the channel. A channel in use gets only the new frequency and keeps its
    // other fields; a free one is created with the defaults.
    if (text.empty()) return SetChannelField(all, n, kFieldRxFreq, "");
    if (ChannelFlag(all, n, kInUseMap)) return SetChannelField(all, n, kFieldRxFreq, text);
    CreateChannel(all, n, text);
}

std::string ToneTextToStore(std::string_view typed, const std::vector<std::string>& toneList,
                            std::string_view noneText) {
    std::string_view text = Trim(typed);
    if (text.empty() || text == noneText) return {};
    for (std::size_t i = 0; i < toneList.size(); ++i) {
        if (!EqualNoCase(toneList[i], text)) continue;
        // Matching the first list item stores no tone, the same as the none text.
        return i == 0 ? std::string() : toneList[i];
    }
    return NormaliseToneText(text);
}

std::optional<char32_t> FilterGridKey(int id, char32_t typed) {
    switch (typed) {
    case U'\b':
    case U'\t':
    case U'\r':
    case U'\n':
    case 0x1B:
        return typed;
    default:
        break;
    }
    const bool freq = id == kFieldRxFreq || id == kFieldTxFreq;
    const bool tone = id == kFieldRxTone || id == kFieldTxTone;
    // Only frequency and tone columns are filtered; other columns take any character.
    if (!freq && !tone) return typed;
    if (typed == U',' || typed == U'.') return U'.';
    if (typed >= U'0' && typed <= U'9') return typed;
    if (tone) {
        switch (typed) {
        case U'D':
        case U'd':
        case U'I':
        case U'i':
        case U'N':
        case U'n':
            return typed;
        default:
            break;
        }
    }
    return std::nullopt;
}

int DropStaleCallReferences(TALL& all, int code, const std::vector<int>& oldMemories,
                            const std::vector<int>& newMemories) {
    if (code != kFieldCall1 && code != kFieldCall2) return 0;
    int dropped = 0;
    TChannel c;
    for (int n = 1; n <= all.ChannelCount; ++n) {
        // Channels not in use are skipped, and DecodeChannel may repair broken references as it
        // reads.
        if (!DecodeChannel(all, n, c)) continue;
        int m = CallOf(c, code);
        // Only a reference the grid showed (its memory was listed) and that the new list lacks.
        if (m <= 0 || !Contains(oldMemories, m) || Contains(newMemories, m)) continue;
        SetChannelField(all, n, code, "0");
        ++dropped;
    }
    return dropped;
}

} // namespace kv

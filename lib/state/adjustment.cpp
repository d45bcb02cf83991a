/*
 * Turns the alignment window's selection into stored values and alignment writes: where a
 * control's value lives, the test flags byte, the test tone and test frequency writes, and the
 * writes that set a control. It also parses and limits what the user types: row tones, the test
 * frequency and bar values. From a test frequency text it builds the sensitivity sub-range labels.
 * The codec's ConversionError is caught here and turned into nullopt.
 */
#include "state/adjustment.h"

#include "codec/freq.h"
#include "codec/numtext.h"
#include "codec/tone.h"

#include <algorithm>
#include <charconv>

namespace kv {

namespace {

// A text made only of whitespace gives an empty view; otherwise both ends are stripped.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The low byte goes first in the write.
std::vector<std::uint8_t> Word(const ToneWord& word) {
    return {word.lo, word.hi};
}

} // namespace

// Each row starts with its tone group's default tone.
AdjustSelection::AdjustSelection() {
    for (int g = 0; g < kToneGroupCount; ++g)
        rowTones[static_cast<std::size_t>(g)] = ToneGroups()[static_cast<std::size_t>(g)].tone;
}

// Only squelch, power and tone deviation record the index under adjustment; other kinds change
// nothing.
void AdjustSelection::MarkUnderAdjustment(const AlignControl& control) {
    if (control.kind == ControlKind::Squelch)
        squelchLevel = control.index;
    else if (control.kind == ControlKind::Power)
        powerLevel = control.index;
    else if (control.kind == ControlKind::ToneDeviation)
        toneRow = control.index;
}

int LimitToneHz(int hz) {
    return std::clamp(hz, kTestToneMinHz, kTestToneMaxHz);
}

std::uint8_t TestFlags(const AdjustSelection& s) {
    return BuildFlags(s.bandwidth, s.path, s.tone, s.dtmf);
}

// Only squelch and power use the selected half; every other kind reads the low half.
ControlPosition PositionOf(const AlignControl& control, const AdjustSelection& s) {
    ControlPosition p;
    p.d = s.d;
    p.highHalf = control.kind == ControlKind::Squelch ? s.squelchHigh
                 : control.kind == ControlKind::Power ? s.powerHigh
                                                      : false;
    p.bandwidth = s.bandwidth;
    p.path = s.path;
    return p;
}

std::optional<std::uint8_t> ControlValue(const AlignView& view, const AlignControl& control,
                                         const AdjustSelection& s) {
    return view.Get(ControlAddress(control, PositionOf(control, s)));
}

AlignWrite FlagsWrite(const AdjustSelection& s) {
    return {align::kTestFlags, {TestFlags(s)}};
}

AlignWrite TestToneWrite(const AdjustSelection& s) {
    // DTMF wins over a tone. The tone is clamped and sent low byte first: 1000 Hz gives 0xE8,
    // 0x03. With neither set, the bytes are 0xFF, 0xFF.
    if (s.dtmf) return {align::kTestTone, {static_cast<std::uint8_t>(s.dtmfIndex), 0xFF, TestFlags(s)}};
    if (s.tone) {
        const int hz = LimitToneHz(s.toneHz);
        return {align::kTestTone,
                {static_cast<std::uint8_t>(hz & 0xFF), static_cast<std::uint8_t>(hz >> 8), TestFlags(s)}};
    }
    return {align::kTestTone, {0xFF, 0xFF, TestFlags(s)}};
}

AlignWrite RowToneWrite(const AdjustSelection& s, int row) {
    // The flags come from a copy with tone and DTMF off; the rest of the selection is kept.
    AdjustSelection off = s;
    off.tone = false;
    off.dtmf = false;
    // A tone text that no word has sends no tone.
    AlignWrite w = ToneWrite(s.rowTones.at(static_cast<std::size_t>(row)))
                       .value_or(AlignWrite{align::kTestTone, {0xFF, 0xFF}});
    w.bytes.push_back(TestFlags(off));
    return w;
}

std::optional<AlignWrite> ToneWrite(std::string_view tone) {
    try {
        return AlignWrite{align::kTestTone, Word(EncodeTone(tone))};
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<AlignWrite> TestFrequencyWrite(std::string_view freq) {
    try {
        const FreqBytes f = EncodeFreq(freq);
        return AlignWrite{align::kTestFreq, {f.begin(), f.end()}};
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::vector<AlignWrite> ControlWrites(const AlignControl& control, const AdjustSelection& s, int value,
                                      std::span<const std::uint8_t, align::kBatteryCount> battery) {
    // Only the low byte of the value is stored, so -3 is written as 0xFD.
    const AlignWrite own{ControlAddress(control, PositionOf(control, s)),
                         {static_cast<std::uint8_t>(value & 0xFF)}};
    const std::vector<std::uint8_t> level = {static_cast<std::uint8_t>(control.index)};
    switch (control.kind) {
    case ControlKind::Battery:
        // The battery control writes the whole battery table at kBattery instead of its own
        // address.
        return {{align::kBattery, {battery.begin(), battery.end()}}};
    // The level under adjustment goes first, so the radio measures the level being set.
    case ControlKind::Squelch:
        return {{align::kSquelchLevel, level}, own};
    case ControlKind::Power:
        return {{align::kPowerLevel, level}, own};
    case ControlKind::ToneDeviation:
        return {RowToneWrite(s, control.index), own};
    case ControlKind::RxAdjust:
    case ControlKind::Modulation:
    case ControlKind::VolumeFine:
    case ControlKind::VolumeLevel:
        break;
    }
    return {own};
}

std::vector<std::string> RowToneChoices(int row) {
    const ToneGroup& group = ToneGroups()[static_cast<std::size_t>(row)];
    std::vector<std::string> choices;
    for (const std::string& t : StandardTestTones()) {
        const bool dcs = t[0] == 'D';
        // The DCS row lists only tones starting with 'D'; other rows list the non-DCS tones that
        // fit their group.
        if (row == kDcsRow ? dcs : (!dcs && ToneFitsRow(group, t))) choices.push_back(t);
    }
    return choices;
}

bool RowToneCharAllowed(int row, char c) {
    if (row == kDcsRow) return (c >= '0' && c <= '7') || c == 'D' || c == 'I' || c == 'N';
    return (c >= '0' && c <= '9') || c == '.';
}

std::optional<std::string> ParseRowTone(int row, std::string_view input) {
    if (row == kDcsRow) {
        std::string tone = NormaliseDcsText(Trimmed(input), "D");
        // A text that normalises to nothing is rejected.
        if (tone.empty()) return std::nullopt;
        return tone;
    }
    // A tone outside the row or a text that is no number changes nothing.
    if (!ToneFitsRow(ToneGroups()[static_cast<std::size_t>(row)], input)) return std::nullopt;
    // ParseDecimal is dereferenced only after ToneFitsRow accepted the text; the tone is formatted
    // with one decimal.
    return FormatFixed(*ParseDecimal(input), 1);
}

std::optional<std::string> TypedTestFrequency(const TALL& all, const Segment& segment,
                                              std::string_view text) {
    const auto mhz = ParseDecimal(text);
    if (!mhz) return std::nullopt;
    // The typed MHz value is limited for the segment, then formatted with five decimals plus
    // "MHz".
    return FormatFixed(LimitTestFreq(all, segment, *mhz), 5) + "MHz";
}

int BarPosition(const AlignControl& control, std::uint8_t stored) {
    // A negative minimum means the byte is signed: 0xFE reads as -2. Otherwise the range is 0 to
    // 255. The result is clamped to the control's range.
    const int v = control.min < 0 ? static_cast<std::int8_t>(stored) : stored;
    return std::clamp(v, control.min, control.max);
}

int TypedBarValue(const AlignControl& control, std::string_view text, int current) {
    text = Trimmed(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    int v = current;
    // A leading '+' is allowed. Text that is not wholly an integer keeps current: "+5" gives 5,
    // "5x" gives current.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size()) v = current;
    return std::clamp(v, control.min, control.max);
}

SensitivityRanges SensitivityOf(std::string_view testFreq) {
    std::string text(testFreq);
    for (auto at = text.find("MHz"); at != std::string::npos; at = text.find("MHz"))
        text.erase(at, 3);
    std::string f = FormatFixed(ParseDecimal(Trimmed(text)).value_or(0), 5);
    // Example: "145.500MHz" becomes "145.50000", so units is 5, selected is 2 and head is "14".
    // The spans then run from "140.000MHz - 141.999MHz" to "148.000MHz - 149.999MHz". Shorter
    // texts are zero-padded to 9 characters first.
    if (f.size() < 9) f.insert(0, 9 - f.size(), '0');
    // The units digit of the MHz picks the 2 MHz sub-range; a text without one picks the first.
    const int units = f[2] >= '0' && f[2] <= '9' ? f[2] - '0' : -1;
    SensitivityRanges r;
    r.selected = units / 2;
    const std::string head = f.substr(0, 2);
    for (int i = 0; i < 5; ++i)
        r.spans[static_cast<std::size_t>(i)] =
            head + std::to_string(2 * i) + ".000MHz - " + head + std::to_string(2 * i + 1) + ".999MHz";
    return r;
}

} // namespace kv

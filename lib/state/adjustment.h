// What the parameter adjustment window has selected, and the rules that turn a change of it into the
// bytes the radio is sent and the texts the window shows. No widgets here: the window keeps its
// selection in an AdjustSelection, asks these functions what to send and show, and shows it.
#pragma once

#include "state/alignment.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One write to the radio: bytes from an alignment address on.
struct AlignWrite {
    int address = 0;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const AlignWrite&, const AlignWrite&) = default;
};

// Everything of the window that decides an address or a byte sent.
struct AdjustSelection {
    int d = 0;                // tens digit of the selected segment
    int bandwidth = 0;        // 0 narrow, 1 wide
    bool squelchHigh = false; // the upper 5 MHz of the segment on the squelch page
    bool powerHigh = false;   // the upper 5 MHz of the segment on the power page
    AudioPath path = AudioPath::Normal;
    bool tone = false;    // the single tone is switched on
    bool dtmf = false;    // a DTMF digit is switched on
    int toneHz = 1750;    // the single tone as typed; limited to its range when sent
    int dtmfIndex = 8;    // the DTMF digit, 0..15
    int squelchLevel = 0; // levels and tone row under adjustment
    int powerLevel = 0;
    int toneRow = 0;
    std::array<std::string, kToneGroupCount> rowTones; // test tone of each row, "55.0" or "D023N"

    // Every row starts with its standard test tone.
    AdjustSelection();
    // The level, sub-range or tone row of a control with a marker becomes the one under adjustment.
    void MarkUnderAdjustment(const AlignControl& control);
};

// Range of the single test tone in Hz.
inline constexpr int kTestToneMinHz = 280;
inline constexpr int kTestToneMaxHz = 3500;
int LimitToneHz(int hz);

// The test flags byte of the selection.
std::uint8_t TestFlags(const AdjustSelection& s);
// What a control's address depends on at the selection.
ControlPosition PositionOf(const AlignControl& control, const AdjustSelection& s);
// A control's value at the selection; nullopt for a value above the local copy not yet sent.
std::optional<std::uint8_t> ControlValue(const AlignView& view, const AlignControl& control,
                                         const AdjustSelection& s);

// The test flags byte alone, as a bandwidth or audio path change sends it.
AlignWrite FlagsWrite(const AdjustSelection& s);
// The test tone and flags: the DTMF digit, else the single tone, else no tone (FF FF).
AlignWrite TestToneWrite(const AdjustSelection& s);
// A tone row's test tone and the flags with single tone and DTMF off, as the row's tone replaces them.
AlignWrite RowToneWrite(const AdjustSelection& s, int row);
// A tone text's word at the test tone address; nullopt for text no tone word has.
std::optional<AlignWrite> ToneWrite(std::string_view tone);
// A frequency text at the test frequency address; nullopt for text that is no frequency.
std::optional<AlignWrite> TestFrequencyWrite(std::string_view freq);

// What a new value of a control sends: the value at its address, after the level or the row's test
// tone it is measured with (squelch, power, tone deviation). A battery value sends all of them:
// `battery` holds the values of the 14 bars, the new one among them.
std::vector<AlignWrite> ControlWrites(const AlignControl& control, const AdjustSelection& s, int value,
                                      std::span<const std::uint8_t, align::kBatteryCount> battery);

// The tones offered for a row: the standard CTCSS tones within its range, or every DCS code.
std::vector<std::string> RowToneChoices(int row);
// True for a typed character (upper case) that a row's tone text may hold.
bool RowToneCharAllowed(int row, char c);
// A row's new test tone from typed text: a DCS code for the DCS row, a CTCSS tone within the row's
// range with one decimal otherwise; nullopt for text that changes nothing.
std::optional<std::string> ParseRowTone(int row, std::string_view input);

// A typed test frequency ("423.1" without unit) limited to the segment: "423.10000MHz"; nullopt for
// an empty or unreadable entry, which keeps the previous one.
std::optional<std::string> TypedTestFrequency(const TALL& all, const Segment& segment, std::string_view text);

// The receive adjust sub-ranges of the test frequency: which 2 MHz sub-range holds it and the
// frequency span of each ("400.000MHz - 401.999MHz").
struct SensitivityRanges {
    int selected = 0;
    std::array<std::string, 5> spans;
};
SensitivityRanges SensitivityOf(std::string_view testFreq);

// The position a control's bar shows for a stored byte: signed for a bar that goes below zero,
// limited to the bar's range.
int BarPosition(const AlignControl& control, std::uint8_t stored);
// A value typed into a control's field: a whole number limited to the bar's range, never refused;
// text that is no whole number keeps the current position.
int TypedBarValue(const AlignControl& control, std::string_view text, int current);

// The volume level byte of the two lists: receive gain item in bits 0..1, coarse volume in bits 5..7.
inline constexpr int VolumeLevelByte(int gainItem, int volumeItem) {
    return gainItem + 32 * volumeItem;
}
inline constexpr int GainItemOf(std::uint8_t level) {
    return level & 0x03;
}
inline constexpr int VolumeItemOf(std::uint8_t level) {
    return level >> 5 & 0x07;
}

} // namespace kv

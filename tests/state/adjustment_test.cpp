/*
 * Checks the alignment-adjustment layer, which turns an AdjustSelection and a control from the
 * alignment table into exact writes. The selection holds the segment, the squelch and power
 * halves, bandwidth, audio path, tone switches and per-row tones. ControlWrites, TestToneWrite,
 * RowToneWrite, FlagsWrite and TestFrequencyWrite must each give exact address and byte lists.
 * Further tests cover how typed text becomes stored values: row tones, test frequencies,
 * sensitivity sub-ranges, bar values and the packed volume byte. Each table-driven case starts
 * from a default selection and lists only what its lambda changes.
 */
#include "state/adjustment.h"

#include "codec/numtext.h"
#include "codec/tone.h"
#include "state/tall.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using kv::AdjustSelection;
using kv::AlignWrite;
using kv::AudioPath;
using Bytes = std::vector<std::uint8_t>;

// Looks a control up by its table name for the cases below, reporting the failing name so a
// renamed control is easy to trace.
const kv::AlignControl& Control(const char* name) {
    const kv::AlignControl* c = kv::FindControl(name);
    EXPECT_NE(c, nullptr) << name;
    return *c;
}

// Battery bar values 0..13 as the window would hold them.
std::array<std::uint8_t, kv::align::kBatteryCount> BatteryBars() {
    // Filled from 0xA0 upward so the fourteen bytes are all distinct, which lets the battery case
    // prove the whole array is sent in order rather than only the changed bar's value.
    std::array<std::uint8_t, kv::align::kBatteryCount> v{};
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<std::uint8_t>(0xA0 + i);
    return v;
}

// One ControlWrites expectation: a label, the control, how the selection differs from its
// defaults, the value given to the bar, and the ordered writes expected, each an address with its
// bytes.
struct WriteCase {
    const char* what;
    const char* control;
    std::function<void(AdjustSelection&)> select;
    int value;
    std::vector<AlignWrite> writes;
};

// Flags bytes: narrow 0x30, wide 0x31 with the normal audio path; tone 0x40, DTMF 0x80.
const WriteCase kWriteCases[] = {
    {"receive adjust: the value alone in segment 3",
     "Sen2",
     [](AdjustSelection& s) { s.d = 3; },
     0x42,
     {{80 * 3 + 65, {0x42}}}},
    {"squelch 4 upper half: the level first",
     "Sql4",
     [](AdjustSelection& s) {
         // Squelch 4 is code 72, segment 1 adds 80 and the upper half adds 9, so the value goes to
         // 161, after the squelch level 3 (one below the control's number) is written to address
         // 7.
         s.d = 1;
         s.squelchHigh = true;
     },
     200,
     {{7, {3}}, {80 + 72 + 9, {200}}}},
    {"squelch ignores the power page's half",
     "Sql1",
     [](AdjustSelection& s) { s.powerHigh = true; },
     5,
     {{7, {0}}, {69, {5}}}},
    {"power high, upper half",
     "Pwr2",
     [](AdjustSelection& s) { s.powerHigh = true; },
     17,
     {{8, {2}}, {89 + 3, {17}}}},
    {"voice modulation at wide bandwidth",
     "TxMods",
     [](AdjustSelection& s) { s.bandwidth = 1; },
     99,
     {{94, {99}}}},
    {"value above a byte keeps its low byte", "TxTone", [](AdjustSelection&) {}, 0x1FF, {{95, {0xFF}}}},
    {"tone row 0: its test tone with tone and DTMF off",
     "TxCts00",
     [](AdjustSelection& s) {
         // Although both switches are on, row 0's write to address 4 carries the row's own tone
         // and flags 0x30, with the tone and DTMF bits clear, before the value goes to 101.
         s.tone = true;
         s.dtmf = true;
         s.toneHz = 1000;
     },
     50,
     {{4, {0x50, 0x05, 0x30}}, {101, {50}}}},
    {"tone row with an edited tone, wide",
     "TxCts03",
     [](AdjustSelection& s) {
         // The edited row tone replaces row 3's default, and flags 0x31 mark wide. The value
         // address is 101 + 2 × 3 + 1 = 108: two addresses per row, with wide one further.
         s.rowTones[3] = "72.5";
         s.bandwidth = 1;
     },
     9,
     {{4, {0x25, 0x07, 0x31}}, {108, {9}}}},
    {"fine volume of the scrambler path at wide",
     "VolFine",
     [](AdjustSelection& s) {
         // 53 = 38 + 8 + 6 + 1: from the beep pair at 38, wide adds 8, the scrambler's pair lies 6
         // above, and the fine byte follows the level byte.
         s.path = AudioPath::Scrambler;
         s.bandwidth = 1;
     },
     12,
     {{38 + 8 + 6 + 1, {12}}}},
    {"volume level of the beep tone ignores the bandwidth",
     "VolLevel",
     [](AdjustSelection& s) {
         // The beep path has a single level/fine pair at 38 and 39 whatever the bandwidth.
         s.path = AudioPath::Beep;
         s.bandwidth = 1;
     },
     0xA2,
     {{38, {0xA2}}}},
    {"a battery value sends all fourteen",
     "BaS4",
     [](AdjustSelection& s) { s.d = 5; },
     1,
     {{24, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD}}}},
};

// The count is asserted first so that a missing or extra write fails before the loop compares
// element by element.
TEST(AdjustmentWrites, ControlChangeSendsItsValueWithWhatItIsMeasuredWith) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.what);
        AdjustSelection s;
        c.select(s);
        // Passed to every case; among these cases only the battery control's expected writes
        // contain its bytes.
        const auto battery = BatteryBars();
        const auto writes = kv::ControlWrites(Control(c.control), s, c.value, battery);
        ASSERT_EQ(writes.size(), c.writes.size());
        for (std::size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].address, c.writes[i].address) << i;
            EXPECT_EQ(writes[i].bytes, c.writes[i].bytes) << i;
        }
    }
}

// Expected three bytes at kTestTone: two tone bytes (Hz little-endian, a DTMF index, or 0xFF 0xFF
// for no tone) followed by the flags byte.
struct ToneCase {
    const char* what;
    std::function<void(AdjustSelection&)> select;
    Bytes bytes;
};

// Traces: 1750 Hz is 0x06D6, giving D6 06. A request of 0 Hz rises to 0x0118 (280), and 9000 Hz
// falls to 0x0DAC (3500). Flags 0x70 is 0x30 with the tone bit 0x40. DTMF sends its index with
// 0xFF and flags 0xF0. Wide compander without a tone gives 0x21.
const ToneCase kToneCases[] = {
    {"nothing switched on: no tone", [](AdjustSelection&) {}, {0xFF, 0xFF, 0x30}},
    {"single tone, little-endian Hz",
     [](AdjustSelection& s) {
         s.tone = true;
         s.toneHz = 1750;
     },
     {0xD6, 0x06, 0x70}},
    {"single tone below its range is raised",
     [](AdjustSelection& s) {
         s.tone = true;
         s.toneHz = 0;
     },
     {0x18, 0x01, 0x70}},
    {"single tone above its range is lowered",
     [](AdjustSelection& s) {
         s.tone = true;
         s.toneHz = 9000;
     },
     {0xAC, 0x0D, 0x70}},
    {"DTMF wins over the tone",
     [](AdjustSelection& s) {
         s.tone = true;
         s.dtmf = true;
         s.dtmfIndex = 14;
     },
     {14, 0xFF, 0xF0}},
    {"wide compander path without tone",
     [](AdjustSelection& s) {
         s.bandwidth = 1;
         s.path = AudioPath::Compander;
     },
     {0xFF, 0xFF, 0x21}},
};

// The address never depends on the switches; only the three bytes change.
TEST(AdjustmentWrites, TestToneFollowsTheSwitches) {
    for (const ToneCase& c : kToneCases) {
        SCOPED_TRACE(c.what);
        AdjustSelection s;
        c.select(s);
        const AlignWrite w = kv::TestToneWrite(s);
        EXPECT_EQ(w.address, kv::align::kTestTone);
        EXPECT_EQ(w.bytes, c.bytes);
    }
}

TEST(AdjustmentWrites, RowToneAndFlagsAndFrequency) {
    AdjustSelection s;
    s.tone = true;
    // With path Both the path bits are 0, so the flags byte below is just the tone bit 0x40.
    s.path = AudioPath::Both;
    // The DCS row's code, decoded again from what is sent, with the flags of no tone.
    const AlignWrite dcs = kv::RowToneWrite(s, kv::kDcsRow);
    // The DCS row is encoded from its row tone and ignores toneHz; decoding the two bytes must
    // give back the row's default code.
    ASSERT_EQ(dcs.bytes.size(), 3u);
    EXPECT_EQ(kv::DecodeTone(dcs.bytes[0], dcs.bytes[1], false), "D023N");
    EXPECT_EQ(dcs.bytes[2], 0x00);
    // A row tone no word has sends no tone rather than failing.
    s.rowTones[2] = "garbage";
    // An unparsable row tone falls back to 0xFF 0xFF plus the flags byte, while ToneWrite on the
    // same text gives no write at all.
    EXPECT_EQ(kv::RowToneWrite(s, 2).bytes, (Bytes{0xFF, 0xFF, 0x00}));
    EXPECT_FALSE(kv::ToneWrite("garbage"));

    EXPECT_EQ(kv::FlagsWrite(s).address, kv::align::kTestFlags);
    EXPECT_EQ(kv::FlagsWrite(s).bytes, Bytes{0x40});

    // The text keeps its "MHz" suffix; text that does not parse yields an empty optional instead
    // of a write.
    const auto f = kv::TestFrequencyWrite("405.52500MHz");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->address, kv::align::kTestFreq);
    EXPECT_EQ(f->bytes, (Bytes{0x34, 0xC8, 0x6A, 0x02})); // 40 552 500 in 10 Hz units
    EXPECT_FALSE(kv::TestFrequencyWrite("abc"));
}

// Markers store squelch one below the control's number (Sql7 gives 6), while power and tone-row
// markers keep it (Pwr1 gives 1, TxCts12 gives 12).
TEST(AdjustmentSelection, MarkersSetTheLevelOrRowUnderAdjustment) {
    AdjustSelection s;
    // Defaults: row 0 starts at "55.0" and the DCS row at "D023N".
    EXPECT_EQ(s.rowTones[0], "55.0");
    EXPECT_EQ(s.rowTones[kv::kDcsRow], "D023N");
    s.MarkUnderAdjustment(Control("Sql7"));
    s.MarkUnderAdjustment(Control("Pwr1"));
    s.MarkUnderAdjustment(Control("TxCts12"));
    s.MarkUnderAdjustment(Control("Sen4")); // no marker: changes nothing
    EXPECT_EQ(s.squelchLevel, 6);
    EXPECT_EQ(s.powerLevel, 1);
    EXPECT_EQ(s.toneRow, 12);

    // The value a control shows follows the same address as the one it writes.
    kv::TALL all = kvtest::MakeAll();
    kv::AlignExtras extras;
    kv::AlignView view{all, extras};
    s.d = 0;
    s.squelchHigh = true;
    // 80 = 69 + 2 + 9: Sql3 is code 71, segment 0 adds nothing, and the upper half adds 9.
    // ControlValue must read the same address ControlWrites would write.
    view.Put(69 + 2 + 9, 0x5A);
    EXPECT_EQ(kv::ControlValue(view, Control("Sql3"), s), std::optional<std::uint8_t>(0x5A));
    s.d = 6; // above the local copy, never sent: unknown
    EXPECT_EQ(kv::ControlValue(view, Control("Sql3"), s), std::nullopt);
}

struct RowToneCase {
    int row;
    const char* input;
    std::optional<std::string> tone;
};

// Row 0 accepts 55.0 up to just below 60 and rounds to one decimal (59.94 gives 59.9). DCS input
// is trimmed and upper-cased, and a bare "754" gains the D and N.
const RowToneCase kRowToneCases[] = {
    {0, "57", "57.0"},
    {0, "59.94", "59.9"},
    {0, "60", std::nullopt},
    {0, "54.9", std::nullopt},
    {0, "abc", std::nullopt},
    {0, "", std::nullopt},
    {3, "72.5", "72.5"},
    {kv::kDcsRow, " d023i ", "D023I"},
    {kv::kDcsRow, "754", "D754N"},
    {kv::kDcsRow, "D99", "D023N"},
    {kv::kDcsRow, "", std::nullopt},
};

TEST(AdjustmentRowTones, TypedToneWithinTheRowOrNothing) {
    for (const RowToneCase& c : kRowToneCases) {
        SCOPED_TRACE(std::to_string(c.row) + " '" + c.input + "'");
        EXPECT_EQ(kv::ParseRowTone(c.row, c.input), c.tone);
    }
}

TEST(AdjustmentRowTones, CaptionsChoicesAndKeys) {
    EXPECT_EQ(kv::RowToneCaption(0, "55.0"), "55.0Hz");
    EXPECT_EQ(kv::RowToneCaption(kv::kDcsRow, "D023N"), "D023N");

    // Every offered choice must fit its row's tone group; DCS choices only need to start with 'D'.
    for (int row : {0, 9, 20, kv::kDcsRow}) {
        SCOPED_TRACE(row);
        const auto choices = kv::RowToneChoices(row);
        ASSERT_FALSE(choices.empty());
        const auto& group = kv::ToneGroups()[static_cast<std::size_t>(row)];
        for (const std::string& t : choices)
            EXPECT_TRUE(row == kv::kDcsRow ? t[0] == 'D' : kv::ToneFitsRow(group, t)) << t;
    }

    struct KeyCase {
        int row;
        const char* allowed;
        const char* refused;
    };
    const KeyCase keys[] = {{0, "0123456789.", "DIN- ,"}, {kv::kDcsRow, "01234567DIN", "89.A -"}};
    for (const KeyCase& k : keys) {
        for (const char* c = k.allowed; *c; ++c)
            EXPECT_TRUE(kv::RowToneCharAllowed(k.row, *c)) << k.row << " " << *c;
        for (const char* c = k.refused; *c; ++c)
            EXPECT_FALSE(kv::RowToneCharAllowed(k.row, *c)) << k.row << " " << *c;
    }
}

TEST(AdjustmentTestFrequency, TypedFrequencyStaysInItsSegment) {
    const kv::TALL all = kvtest::MakeAll();
    const auto segments = kv::BuildSegments("400 - 480MHz");
    ASSERT_GE(segments.size(), 3u);
    // Segments step by 10 MHz from the band start, so index 2 of 400-480 MHz is 420-430.
    const kv::Segment& seg = segments[2]; // 420-430
    EXPECT_EQ(kv::TypedTestFrequency(all, seg, "423.12"), "423.12000MHz");
    // A value below the segment is raised to its start rather than refused.
    EXPECT_EQ(kv::TypedTestFrequency(all, seg, "1"), "420.00000MHz");
    EXPECT_EQ(kv::TypedTestFrequency(all, seg, ""), std::nullopt);
    EXPECT_EQ(kv::TypedTestFrequency(all, seg, "zz"), std::nullopt);
    // At the upper edge: below it, in the same segment.
    const auto top = kv::TypedTestFrequency(all, seg, "430");
    ASSERT_TRUE(top);
    // Drops the three-character "MHz" before parsing the number.
    const double mhz = kv::ParseDecimal(top->substr(0, top->size() - 3)).value_or(0);
    EXPECT_LT(mhz, 430.0);
    EXPECT_GT(mhz, 429.9);
}

struct SensitivityCase {
    const char* freq;
    int selected;
    const char* first;
    const char* last;
};

// selected is the 2 MHz step within the tens. For example, 405.525 leaves 5.525, and 5.525 / 2
// gives step 2; 419.99 gives 4; 146 gives 3. The five spans start at the tens boundary, and empty
// text gives base 000.
const SensitivityCase kSensitivityCases[] = {
    {"405.52500MHz", 2, "400.000MHz - 401.999MHz", "408.000MHz - 409.999MHz"},
    {"419.99000MHz", 4, "410.000MHz - 411.999MHz", "418.000MHz - 419.999MHz"},
    {"146.00000MHz", 3, "140.000MHz - 141.999MHz", "148.000MHz - 149.999MHz"},
    {" 51.5 MHz", 0, "050.000MHz - 051.999MHz", "058.000MHz - 059.999MHz"},
    {"", 0, "000.000MHz - 001.999MHz", "008.000MHz - 009.999MHz"},
};

TEST(AdjustmentSensitivity, SubRangeOfTheTestFrequency) {
    for (const SensitivityCase& c : kSensitivityCases) {
        SCOPED_TRACE(c.freq);
        const kv::SensitivityRanges r = kv::SensitivityOf(c.freq);
        EXPECT_EQ(r.selected, c.selected);
        EXPECT_EQ(r.spans.front(), c.first);
        EXPECT_EQ(r.spans.back(), c.last);
    }
}

struct BarCase {
    const char* control;
    const char* typed;
    int current;
    int value;
};

// Typed values are limited to the bar's range, never refused; what is no whole number keeps the bar.
const BarCase kTypedCases[] = {
    {"Sql1", "200", 5, 200}, {"Sql1", " 300 ", 5, 255},     {"Sql1", "-4", 5, 0},
    {"Sql1", "+7", 5, 7},    {"Sql1", "12a", 5, 5},         {"Sql1", "", 9, 9},
    {"Sql1", "1.5", 9, 9},   {"BaV3", "-100", 0, -100},     {"BaV3", "-200", 0, -128},
    {"TxMods", "0", 50, 1},  {"Sql1", "99999999999", 3, 3},
};

// Typed values are clamped to the control's range: 300 becomes 255, -200 on BaV3 becomes -128, and
// "0" on TxMods becomes its minimum 1. Text that is no whole number, or too long for an int, keeps
// current.
TEST(AdjustmentBars, TypedValueAndStoredByte) {
    for (const BarCase& c : kTypedCases) {
        SCOPED_TRACE(std::string(c.control) + " '" + c.typed + "'");
        EXPECT_EQ(kv::TypedBarValue(Control(c.control), c.typed, c.current), c.value);
    }
    // The sampling error is the one signed byte; a modulation bar starts at 1.
    EXPECT_EQ(kv::BarPosition(Control("BaV3"), 0xF6), -10);
    EXPECT_EQ(kv::BarPosition(Control("BaV3"), 0x7F), 127);
    EXPECT_EQ(kv::BarPosition(Control("Bat0"), 0xF6), 0xF6);
    EXPECT_EQ(kv::BarPosition(Control("TxMods"), 0), 1);
}

// Covers every pairing of the four gain items and the eight volume items.
TEST(AdjustmentVolume, LevelByteHoldsBothLists) {
    for (int gain = 0; gain < 4; ++gain)
        for (int volume = 0; volume < 8; ++volume) {
            const auto level = static_cast<std::uint8_t>(kv::VolumeLevelByte(gain, volume));
            EXPECT_EQ(kv::GainItemOf(level), gain);
            EXPECT_EQ(kv::VolumeItemOf(level), volume);
        }
    // 0xC2 = 6 << 5 | 2: volume in bits 5 to 7, gain in bits 0 and 1.
    EXPECT_EQ(kv::VolumeLevelByte(2, 6), 0xC2);
    // A stored byte with bits 2..4 set still shows items of the lists.
    EXPECT_EQ(kv::GainItemOf(0xFF), 3);
    EXPECT_EQ(kv::VolumeItemOf(0xFF), 7);
}

} // namespace

/*
 * Checks the alignment control table and its address rule. ControlAddress maps a control and a
 * ControlPosition (segment, upper half, bandwidth, audio path) to a byte of the alignment map. The
 * tests pin sample addresses and require each selection to give every control its own in-range
 * address. They also check the number of controls per kind and that the page tables match the
 * controls' pages. Other tests cover the Base Sets list settings, which map a stored little-endian
 * number to a list item and back. ReadTestSetup decodes the test area of the local copy, falling
 * back when stored values are out of range.
 */
#include "state/alignment.h"

#include "state/tall.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kv::AudioPath;
using kv::ControlPosition;

// The position is given in the order segment, upper half, bandwidth, audio path.
struct AddressCase {
    const char* what;
    const char* control;
    ControlPosition position;
    int address;
};

// Addresses as the radio's alignment map lays them out: per-segment values at 80 d + code, the
// upper 5 MHz half of squelch 9 and of power 3 codes further, wide bandwidth one further, the
// volume pairs by audio path and bandwidth.
const AddressCase kAddressCases[] = {
    {"battery value ignores the segment", "Bat0", {9, true, 1, AudioPath::Both}, 27},
    {"signed battery value", "BaV3", {0, false, 0, AudioPath::Normal}, 26},
    {"last battery value", "BaS4", {3, false, 0, AudioPath::Normal}, 37},
    {"squelch 1, segment 0, lower half", "Sql1", {0, false, 0, AudioPath::Normal}, 69},
    {"squelch 3, segment 1, upper half", "Sql3", {1, true, 0, AudioPath::Normal}, 160},
    {"squelch 9, segment 2, upper half, wide", "Sql9", {2, true, 1, AudioPath::Normal}, 246},
    {"receive adjust ignores half and bandwidth", "Sen5", {0, true, 1, AudioPath::Normal}, 68},
    {"receive adjust 1, segment 3", "Sen1", {3, false, 0, AudioPath::Normal}, 304},
    {"power low, segment 0, lower half", "Pwr0", {0, false, 0, AudioPath::Normal}, 87},
    {"power high, segment 1, upper half", "Pwr2", {1, true, 0, AudioPath::Normal}, 172},
    {"voice modulation, wide", "TxMods", {0, false, 1, AudioPath::Normal}, 94},
    {"DTMF modulation, segment 2, narrow, half ignored", "TxDtmf", {2, true, 0, AudioPath::Normal}, 257},
    {"first tone row, narrow", "TxCts00", {0, false, 0, AudioPath::Normal}, 101},
    {"last CTCSS row, segment 1, wide", "TxCts20", {1, false, 1, AudioPath::Normal}, 222},
    {"DCS row, narrow", "TxCts21", {0, false, 0, AudioPath::Normal}, 99},
    {"highest value: last CTCSS row, segment 9, wide", "TxCts20", {9, false, 1, AudioPath::Normal}, 862},
    {"fine volume, narrow, normal path", "VolFine", {0, false, 0, AudioPath::Normal}, 41},
    {"fine volume, wide, both", "VolFine", {5, true, 1, AudioPath::Both}, 55},
    {"fine volume of the beep ignores bandwidth", "VolFine", {0, false, 1, AudioPath::Beep}, 39},
    {"volume level, narrow, scrambler", "VolLevel", {0, false, 0, AudioPath::Scrambler}, 44},
};

// Traces: Sql3 at segment 1, upper half gives 80 + 71 + 9 = 160. Pwr2 at segment 1, upper half
// gives 80 + 89 + 3 = 172. TxCts20 wide at segment 9 gives 720 + 101 + 2 × 20 + 1 = 862.
TEST(AlignControls, AddressRuleFollowsSegmentHalfBandwidthAndPath) {
    for (const auto& c : kAddressCases) {
        const kv::AlignControl* control = kv::FindControl(c.control);
        // ASSERT ends the test on an unknown name instead of going on to dereference it.
        ASSERT_NE(control, nullptr) << c.what;
        EXPECT_EQ(kv::ControlAddress(*control, c.position), c.address) << c.what;
    }
}

// At any one selection every control stands for an address of its own within the map, so a
// change to one bar can never land on another's value.
TEST(AlignControls, EveryPositionGivesEachControlItsOwnAddress) {
    // 10 segments, two halves, two bandwidths and five paths make 200 selections, each checked
    // separately.
    const AudioPath paths[] = {AudioPath::Beep, AudioPath::Normal, AudioPath::Compander, AudioPath::Scrambler,
                               AudioPath::Both};
    for (int d = 0; d < 10; ++d)
        for (bool high : {false, true})
            for (int bandwidth : {0, 1})
                for (AudioPath path : paths) {
                    // Maps each address to the first control that claimed it; emplace reports a
                    // collision and names both controls.
                    std::map<int, std::string> owner;
                    for (const kv::AlignControl& c : kv::AlignControls()) {
                        const int a = kv::ControlAddress(c, {d, high, bandwidth, path});
                        ASSERT_GE(a, 0) << c.name;
                        ASSERT_LE(a, kv::kAlignMaxAddress) << c.name;
                        const auto [it, fresh] = owner.emplace(a, c.name);
                        EXPECT_TRUE(fresh) << c.name << " and " << it->second << " share address " << a
                                           << " in segment " << d;
                    }
                }
}

TEST(AlignControls, TableHoldsEveryControlOnceWithItsRange) {
    std::map<kv::ControlKind, int> counts;
    std::set<std::string> names;
    for (const kv::AlignControl& c : kv::AlignControls()) {
        // Names must be unique, and min below max rules out an empty or single-value range.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_LT(c.min, c.max) << c.name;
        ++counts[c.kind];
    }
    EXPECT_EQ(counts[kv::ControlKind::Battery], kv::align::kBatteryCount);
    EXPECT_EQ(counts[kv::ControlKind::Squelch], 9);
    EXPECT_EQ(counts[kv::ControlKind::RxAdjust], 5);
    EXPECT_EQ(counts[kv::ControlKind::Power], 3);
    EXPECT_EQ(counts[kv::ControlKind::Modulation], 3);
    EXPECT_EQ(counts[kv::ControlKind::ToneDeviation], kv::kToneGroupCount);
    EXPECT_EQ(counts[kv::ControlKind::VolumeFine], 1);
    EXPECT_EQ(counts[kv::ControlKind::VolumeLevel], 1);

    // The sampling error is the one signed value; modulation never goes to 0.
    EXPECT_EQ(kv::FindControl("BaV3")->min, -128);
    EXPECT_EQ(kv::FindControl("BaV3")->max, 127);
    EXPECT_EQ(kv::FindControl("BaV2")->min, 0);
    EXPECT_EQ(kv::FindControl("TxTone")->min, 1);
    EXPECT_EQ(kv::FindControl("TxCts21")->caption, "D023N");
    EXPECT_EQ(kv::FindControl("TxCts00")->caption, "55.0Hz");
    EXPECT_EQ(kv::FindControl("nothing"), nullptr);
}

// A control whose page is on no table would never get a bar in the window; a page without
// controls would be an empty tab.
TEST(AlignControls, EveryControlStandsOnAPageAndEveryPageHasControls) {
    // Counts controls per page name. Pages found on a table are erased, so what remains names
    // pages no table has.
    std::map<std::string, int> onPage;
    for (const kv::AlignControl& c : kv::AlignControls())
        ++onPage[c.page];
    for (auto pages : {kv::BatteryPages(), kv::RxTxPages()})
        for (const kv::AlignPage& page : pages) {
            // operator[] inserts 0 for a page with no controls, so an empty tab fails here.
            EXPECT_GT(onPage[page.name], 0) << page.name;
            onPage.erase(page.name);
        }
    // The volume page is dropped without a table check.
    onPage.erase("cxVolSw"); // the volume page, with its lists
    for (const auto& [page, count] : onPage)
        ADD_FAILURE() << count << " controls on a page the window does not have: " << page;
}

// Linear search by name; throwing makes a mistyped setting name stop the test.
const kv::BaseSetting& Setting(const std::string& name) {
    for (const kv::BaseSetting& s : kv::BaseSettings())
        if (name == s.name) return s;
    throw std::runtime_error("no base setting " + name);
}

struct BaseCase {
    const char* what;
    const char* setting;
    std::vector<std::uint8_t> stored; // little-endian at the setting's address
    int item;
};

// The Base Sets lists show a stored number as the item with its text; a number that no item
// has shows "<Selected>".
const BaseCase kBaseCases[] = {
    {"reference oscillator of the defaults", "cxVco", {0x40, 0x5D, 0xC6, 0x00}, 2}, // 13.000 MHz
    {"highest reference oscillator", "cxVco", {0x00, 0xF0, 0x49, 0x02}, 10},        // 38.400 MHz
    {"reference oscillator off the list", "cxVco", {0xA8, 0x5E, 0xBC, 0x00}, 0},    // 12.345 MHz
    {"erased reference oscillator", "cxVco", {0xFF, 0xFF, 0xFF, 0xFF}, 0},
    {"intermediate frequency of the defaults", "cxMid", {0x08, 0x5C, 0x28}, 7}, // 26.450 MHz
    {"lowest intermediate frequency", "cxMid", {0xB0, 0x53, 0x10}, 13},         // 10.700 MHz
    {"first synthesiser chip", "cxPLL", {0x00}, 1},
    {"second synthesiser chip", "cxPLL", {0x01}, 2},
    {"synthesiser chip past the list", "cxPLL", {0x02}, 0},
    {"erased synthesiser chip", "cxPLL", {0xFF}, 0},
};

TEST(AlignControls, BaseSettingShowsTheItemOfTheStoredNumberAndStoresItBack) {
    for (const auto& c : kBaseCases) {
        SCOPED_TRACE(c.what);
        const kv::BaseSetting& setting = Setting(c.setting);
        // The stored bytes must match the setting's size; they are then written little-endian from
        // its address.
        ASSERT_EQ(static_cast<int>(c.stored.size()), setting.size);
        kv::TALL all = kvtest::MakeAll();
        for (int i = 0; i < setting.size; ++i)
            kv::AlignPut(all, setting.address + i, c.stored[static_cast<std::size_t>(i)]);
        EXPECT_EQ(kv::BaseSettingItem(all, setting), c.item);
        // Item 0 is "<Selected>" and stores nothing, so the bytes are only checked for listed
        // items.
        if (c.item > 0) {
            EXPECT_EQ(kv::BaseSettingBytes(setting, c.item), c.stored);
        }
    }
}

TEST(AlignControls, EveryBaseSettingItemComesBackFromItsBytes) {
    for (const kv::BaseSetting& setting : kv::BaseSettings()) {
        const int count = static_cast<int>(setting.items.size());
        // "<Selected>" and an index past the list store nothing.
        EXPECT_TRUE(kv::BaseSettingBytes(setting, 0).empty()) << setting.name;
        EXPECT_TRUE(kv::BaseSettingBytes(setting, count).empty()) << setting.name;
        // Starts at 1 because item 0 has no bytes; each item written and read back must give the
        // same index.
        for (int item = 1; item < count; ++item) {
            const std::vector<std::uint8_t> bytes = kv::BaseSettingBytes(setting, item);
            ASSERT_EQ(static_cast<int>(bytes.size()), setting.size) << setting.name << " " << item;
            kv::TALL all = kvtest::MakeAll();
            for (int i = 0; i < setting.size; ++i)
                kv::AlignPut(all, setting.address + i, bytes[static_cast<std::size_t>(i)]);
            EXPECT_EQ(kv::BaseSettingItem(all, setting), item) << setting.name;
        }
    }
}

struct SetupCase {
    const char* what;
    std::vector<std::uint8_t> stored; // addresses 4..8: tone word, flags, squelch level, power level
    // Expected fields in order: bandwidth, path, tone, dtmf, toneHz, dtmfIndex, squelchLevel,
    // powerLevel.
    kv::TestSetup expected;
};

// The test settings as the local copy holds them, with the fallbacks for stored values out of range.
const SetupCase kSetupCases[] = {
    {"erased: wide, normal path, both switches set is neither, levels out of range",
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     {1, AudioPath::Normal, false, false, 1750, 8, 4, 2}},
    {"single tone 1000 Hz, narrow, compander",
     {0xE8, 0x03, 0x60, 0x08, 0x01},
     {0, AudioPath::Compander, true, false, 1000, 8, 8, 1}},
    {"single tone below its range",
     {0x17, 0x01, 0x71, 0x00, 0x00},
     {1, AudioPath::Normal, true, false, 1750, 8, 0, 0}},
    {"single tone above its range",
     {0xAD, 0x0D, 0x70, 0x00, 0x00},
     {0, AudioPath::Normal, true, false, 1750, 8, 0, 0}},
    {"DTMF digit 5, wide, both paths; squelch level 10 is out of range, power's high bits ignored",
     {0x05, 0xFF, 0x81, 0x0A, 0x09},
     {1, AudioPath::Both, false, true, 1750, 5, 4, 1}},
    {"DTMF index above 15",
     {0x10, 0xFF, 0xB1, 0x02, 0x02},
     {1, AudioPath::Normal, false, true, 1750, 8, 2, 2}},
    {"scrambler, no test tone",
     {0xFF, 0xFF, 0x10, 0x03, 0x00},
     {0, AudioPath::Scrambler, false, false, 1750, 8, 3, 0}},
};

// Traces: flags 0x60 give narrow, compander and tone, and 0x03E8 is 1000 Hz. Words 0x0117 (279)
// and 0x0DAD (3501) fall back to 1750 Hz. Flags 0x81 give DTMF, both paths and wide. Power byte
// 0x09 reads as 1.
TEST(AlignControls, TestSetupFromTheLocalCopy) {
    for (const auto& c : kSetupCases) {
        SCOPED_TRACE(c.what);
        kv::TALL all = kvtest::MakeAll();
        for (std::size_t i = 0; i < c.stored.size(); ++i)
            kv::AlignPut(all, kv::align::kTestTone + static_cast<int>(i), c.stored[i]);
        const kv::TestSetup t = kv::ReadTestSetup(all);
        EXPECT_EQ(t.bandwidth, c.expected.bandwidth);
        EXPECT_EQ(t.path, c.expected.path);
        EXPECT_EQ(t.tone, c.expected.tone);
        EXPECT_EQ(t.dtmf, c.expected.dtmf);
        EXPECT_EQ(t.toneHz, c.expected.toneHz);
        EXPECT_EQ(t.dtmfIndex, c.expected.dtmfIndex);
        EXPECT_EQ(t.squelchLevel, c.expected.squelchLevel);
        EXPECT_EQ(t.powerLevel, c.expected.powerLevel);
    }
}

} // namespace

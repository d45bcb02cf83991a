/*
 * Checks the VOX and Scan Function editors against settings bytes 18 to 24. It covers what the
 * switch and the lists show for a given byte, that the lists grey out while the switch is off, and
 * that each pick or tick rewrites only its own bits. Each case seeds a fresh EditorEnv before
 * opening the window, so the window loads the seeded values.
 */
#include "editor_fixture.h"
#include "editors/scanfun.h"
#include "editors/voxfun.h"

namespace {

using kvtest::Check;
using kvtest::EditorEnv;
using kvtest::List;
using kvtest::Shown;

TEST(VoxFun, ShowsTheSwitchAndGreysTheListsWhenOff) {
    struct Case {
        std::uint8_t byte18;
        bool ticked;
        const char* gain;
        const char* inhibit;
    };
    // Bit 0x10 of byte 18 clear ticks the switch (0x84), and set unticks it (0x10, 0x7F). Bit 0x80
    // shows inhibit Yes. The low bits pick the gain item: 4 shows "5" and 0 shows "1". With 0x7F
    // the gain list has no matching item and shows nothing.
    const Case cases[] = {{0x84, true, "5", "Yes"}, {0x10, false, "1", "No"}, {0x7F, false, "", "No"}};
    for (const auto& c : cases) {
        EditorEnv env;
        env.setting(18) = c.byte18;
        auto w = env.Open<kv::gui::TfVoxFun>();
        EXPECT_EQ(Check(w.get(), "cxVoxEn")->isChecked(), c.ticked) << int(c.byte18);
        EXPECT_EQ(Shown(List(w.get(), "cxVoxLv")), c.gain) << int(c.byte18);
        EXPECT_EQ(Shown(List(w.get(), "cxVoxRs")), c.inhibit) << int(c.byte18);
        for (const char* list : {"cxVoxLv", "cxVoxDv", "cxVoxRs"})
            EXPECT_EQ(List(w.get(), list)->isEnabled(), c.ticked) << int(c.byte18) << " " << list;
    }
}

TEST(VoxFun, ClearingTheSwitchStoresItsBitAndGreysTheLists) {
    EditorEnv env;
    env.setting(18) = 0xE4; // bits 0x20 and 0x40 belong to no control here
    auto w = env.Open<kv::gui::TfVoxFun>();
    Check(w.get(), "cxVoxEn")->setChecked(false);
    // Unticking sets bit 0x10, turning 0xE4 into 0xF4, and leaves 0x20 and 0x40 alone.
    EXPECT_EQ(int(env.setting(18)), 0xF4);
    EXPECT_EQ(env.all().Modified, 1);
    EXPECT_FALSE(List(w.get(), "cxVoxLv")->isEnabled());
    Check(w.get(), "cxVoxEn")->setChecked(true);
    List(w.get(), "cxVoxDv")->setCurrentIndex(9);
    // Ticking again clears 0x10 back to 0xE4. The delay list stored its index 9 straight into byte
    // 19, and that item shows "5.0".
    EXPECT_EQ(int(env.setting(18)), 0xE4);
    EXPECT_EQ(int(env.setting(19)), 9);
    EXPECT_EQ(Shown(List(w.get(), "cxVoxDv")), "5.0");
}

TEST(ScanFun, TheScanFlagEnablesTheLists) {
    struct Case {
        std::uint8_t byte20;
        bool enabled;
        const char* revert;
    };
    // Bit 0x08 of byte 20 is the flag that enables all five lists. The high nibble is the revert
    // item: 3 is "Priority + Talk Back" and 4 is "Scan Channel". A high nibble of 9 has no item
    // and shows blank.
    for (const Case& c : {Case{0x38, true, "Priority + Talk Back"}, Case{0x30, false, "Priority + Talk Back"},
                          Case{0x4F, true, "Scan Channel"}, Case{0x98, true, ""}}) {
        EditorEnv env;
        env.setting(20) = c.byte20;
        auto w = env.Open<kv::gui::TfScanFun>();
        EXPECT_EQ(Shown(List(w.get(), "cxScanBkCh")), c.revert) << int(c.byte20);
        EXPECT_TRUE(Check(w.get(), "cxScanEn")->isHidden());
        for (const char* list : {"cxScanRate", "cxScanRxBv", "cxScanTxBv", "cxScanBkCh", "cxScanPriv"})
            EXPECT_EQ(List(w.get(), list)->isEnabled(), c.enabled) << int(c.byte20) << " " << list;
    }
}

TEST(ScanFun, PriorityListFollowsTheChannelCount) {
    struct Case {
        int channels;
        std::uint8_t byte24;
        int items;
        const char* shown;
    };
    // The priority list has item 0 "Off" plus one item per channel, so 16 channels give 17 items.
    // Byte 24 = 12 with only 8 channels has no item and shows blank.
    for (const Case& c : {Case{16, 16, 17, "16"}, Case{16, 0, 17, "Off"}, Case{8, 8, 9, "8"},
                          Case{8, 12, 9, ""}, Case{20, 18, 21, "18"}}) {
        EditorEnv env;
        env.all().ChannelCount = c.channels;
        env.setting(24) = c.byte24;
        auto w = env.Open<kv::gui::TfScanFun>();
        QComboBox* priority = List(w.get(), "cxScanPriv");
        EXPECT_EQ(priority->count(), c.items) << c.channels;
        EXPECT_EQ(Shown(priority), c.shown) << c.channels << " " << int(c.byte24);
        // Another change leaves a priority channel the list cannot show as it was.
        List(w.get(), "cxScanRate")->setCurrentIndex(18);
        // The scan rate index 18 goes straight into byte 21.
        EXPECT_EQ(int(env.setting(21)), 18);
        EXPECT_EQ(int(env.setting(24)), c.byte24);
    }
}

TEST(ScanFun, StoresEachListIntoItsField) {
    EditorEnv env;
    env.setting(20) = 0x0F; // flag set, revert "Selected", bits 0x01..0x04 owned by nobody here
    auto w = env.Open<kv::gui::TfScanFun>();
    List(w.get(), "cxScanBkCh")->setCurrentIndex(4);
    // Revert item 4 goes into the high nibble, so 0x0F becomes 0x4F; the flag and the low bits are
    // kept.
    EXPECT_EQ(int(env.setting(20)), 0x4F);
    List(w.get(), "cxScanRxBv")->setCurrentIndex(27);
    List(w.get(), "cxScanTxBv")->setCurrentIndex(0);
    List(w.get(), "cxScanPriv")->setCurrentIndex(3);
    // Bytes 20 to 24 end as 0x4F, then byte 21 as loaded, then receive index 27 stored as 0x1B,
    // transmit 0 and priority 3. Item 27 of the receive list shows "30".
    EXPECT_EQ(kvtest::Slice(env.all(), kv::kSettingsOffset + 20, 5), kvtest::Hex("4F 01 1B 00 03"));
    EXPECT_EQ(Shown(List(w.get(), "cxScanRxBv")), "30");
}

} // namespace

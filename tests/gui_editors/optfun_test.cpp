/*
 * Drives the Optional Function editor over settings bytes set by hand. Each case builds a fresh
 * EditorEnv, writes some bytes, opens TfOptFun, reads what its lists and check boxes show, changes
 * one control and reads the bytes straight back. No closing of the window is needed for the store.
 * One change sets Modified to 1. Bits of a byte that belong to another field or to a hidden field
 * come back as they were loaded.
 */
#include "editor_fixture.h"
#include "editors/optfun.h"

namespace {

using kvtest::EditorEnv;
using kvtest::List;
using kvtest::Shown;

// One table row. The bytes are written through env.setting before the window opens and the shows
// texts are checked right after it opens. Then item pick of control is chosen and every expect
// byte must hold; bytes not listed in expect are not checked.
struct OptCase {
    const char* name;
    std::vector<std::pair<int, std::uint8_t>> bytes;        // setting byte, value before opening
    std::vector<std::pair<const char*, const char*>> shows; // list, shown text ("" = no selection)
    const char* control;                                    // list to change
    int pick;                                               // item picked
    std::vector<std::pair<int, std::uint8_t>> expect;       // setting bytes afterwards
};

TEST(OptFun, ShowsAndStoresFields) {
    // Worked voice example: byte 7 = 0xF7 has bits 0x06 set and shows Chinese, and picking item 0
    // clears just those two bits, giving 0xF1. Battery save keeps the high nibble: 0x53 with item
    // 10 stores 0x5A, and 0xD2 with item 0 stores 0xD0. Transmit inhibit lives in the top two
    // bits, so 0x3F with item 3 gives 0xFF.
    const OptCase cases[] = {
        {"battery save nibbles",
         {{12, 0x53}},
         {{"cxRxSav", "1:3"}, {"cxRxSal", "5s"}},
         "cxRxSav",
         10,
         {{12, 0x5A}}},
        {"voice off clears both voice bits only",
         {{7, 0xF7}},
         {{"cxWavsSv", "Chinese"}, {"cxLightHi", ""}},
         "cxWavsSv",
         0,
         {{7, 0xF1}}},
        {"voice english", {{7, 0x00}}, {{"cxWavsSv", "Off"}}, "cxWavsSv", 1, {{7, 0x02}}},
        {"voice chinese",
         {{7, 0x40}},
         {{"cxWavsSv", "Off"}, {"cxLightHi", "15"}},
         "cxWavsSv",
         2,
         {{7, 0x46}}},
        // Another change leaves the voice bits alone while the list still shows what they mean.
        {"voice bit 0x04 alone reads off",
         {{7, 0x04}},
         {{"cxWavsSv", "Off"}},
         "cxSqlLv",
         3,
         {{7, 0x04}, {13, 3}}},
        {"hidden fields of byte 6 are kept",
         {{6, 0x5A}, {17, 0xFF}, {8, 0xF5}},
         {{"cxTxDis", "Low Inhibit"}, {"cxApoTm", ""}, {"cxChShow", "Index"}},
         "cxSqlLv",
         9,
         {{6, 0x5A}, {17, 0xFF}, {8, 0xF5}, {13, 9}}},
        {"super battery save beyond the list keeps its nibble",
         {{12, 0xD2}},
         {{"cxRxSal", ""}, {"cxRxSav", "1:2"}},
         "cxRxSav",
         0,
         {{12, 0xD0}}},
        {"time-out timer", {{14, 40}}, {{"cxTotSv", "600"}}, "cxTotSv", 1, {{14, 1}}},
        {"transmit inhibit by volume", {{6, 0x3F}}, {{"cxTxDis", "Off"}}, "cxTxDis", 3, {{6, 0xFF}}},
        {"light control", {{9, 7}}, {{"cxSLEDTm", "30"}}, "cxSLEDTm", 1, {{9, 1}}},
        {"1750 Hz timer", {{16, 20}}, {{"cx1750v", "20"}}, "cx1750v", 0, {{16, 0}}},
    };
    for (const auto& c : cases) {
        EditorEnv env;
        for (auto [n, v] : c.bytes)
            env.setting(n) = v;
        auto w = env.Open<kv::gui::TfOptFun>();
        for (auto [control, text] : c.shows)
            EXPECT_EQ(Shown(List(w.get(), control)), text) << c.name << " " << control;
        // For the plain byte fields the item index itself is stored: the time-out timer byte 40
        // shows "600", and picking item 1 stores 1.
        List(w.get(), c.control)->setCurrentIndex(c.pick);
        for (auto [n, v] : c.expect)
            EXPECT_EQ(int(env.setting(n)), int(v)) << c.name << " byte " << n;
        EXPECT_EQ(env.all().Modified, 1) << c.name;
    }
}

// The two boxes read their bits with opposite sense. Roger beep is ticked while bit 0x08 of byte 8
// is clear, and unticking sets that bit. Beep tone is ticked only while bit 0x01 of byte 7 is set.
TEST(OptFun, CheckBoxesByTheirPolarity) {
    EditorEnv env;
    env.setting(8) = 0x00; // roger beep bit 0: ticked
    env.setting(7) = 0x00; // beep tone bit 0: clear
    auto w = env.Open<kv::gui::TfOptFun>();
    auto* roger = kvtest::Check(w.get(), "cxTxTEnd");
    auto* beep = kvtest::Check(w.get(), "cxToneEs");
    EXPECT_TRUE(roger->isChecked());
    EXPECT_FALSE(beep->isChecked());
    roger->setChecked(false);
    EXPECT_EQ(int(env.setting(8)), 0x08);
    beep->setChecked(true);
    EXPECT_EQ(int(env.setting(7)), 0x01);
}

TEST(OptFun, ShowsOnlyTheTableFieldsThatAreNotHidden) {
    EditorEnv env;
    auto w = env.Open<kv::gui::TfOptFun>();
    // These settings table fields stay in the image but are hidden here; their bytes are kept, as
    // the hidden-fields case checks.
    for (const char* hidden :
         {"cxIncept", "cxMenuEn", "cxAniEn", "cxAutoLock", "cxLockAct", "cxLightHi", "cxChShow", "cxApoTm"})
        EXPECT_TRUE(kvtest::Child<QWidget>(w.get(), hidden)->isHidden()) << hidden;
    for (const char* shown : {"cxToneEs", "cxTxTEnd", "cxSqlLv", "cxTotSv", "cxTOTAv", "cxRxSav", "cxRxSal",
                              "cxWavsSv", "cx1750v", "cxTxDis", "cxSLEDTm"})
        EXPECT_FALSE(kvtest::Child<QWidget>(w.get(), shown)->isHidden()) << shown;
    // 41 items give byte values 0 to 40 one item each, so 40 is the last item.
    EXPECT_EQ(List(w.get(), "cxTotSv")->count(), 41);
    EXPECT_EQ(w->windowTitle().toStdString(), "Optional Function");
}

} // namespace

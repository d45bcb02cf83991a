/*
 * Tests the DTMF editor window against the settings bytes of an EditorEnv image. Each test sets
 * bytes relative to kSettingsOffset, opens TfDtmfFun, and drives its controls as a user does: key
 * clicks into line edits, in-cell edits of the memory grid, or list index changes. It then
 * compares the stored bytes, the image's Modified flag, the shown texts and the refresh requests
 * sent to the main window. Many tests open a fresh EditorEnv per case, so one case's stores never
 * leak into the next.
 */
#include "codec/channel.h"
#include "codec/dtmf.h"
#include "editor_fixture.h"
#include "editors/dtmffun.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <QTest>

namespace {

using kv::gui::Refresh;
using kvtest::Check;
using kvtest::Edit;
using kvtest::EditorEnv;
using kvtest::Hex;
using kvtest::List;
using kvtest::Shown;

std::vector<std::uint8_t> Settings(EditorEnv& env, int n, int count) {
    // count bytes from setting n onward, counted from kSettingsOffset, for comparison with Hex.
    return kvtest::Slice(env.all(), kv::kSettingsOffset + n, count);
}

// Types text into an edit and presses Enter, as a user does.
void Type(QLineEdit* edit, const QString& text) {
    // The whole text is selected so typing replaces it; empty text becomes a Delete, since
    // clicking no keys would leave the old text.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Edits memory m's cell through its in-cell editor and ends the edit with Enter.
void TypeMemory(QWidget* w, int m, const QString& text) {
    auto* grid = kvtest::Child<QTableWidget>(w, "ChValue");
    // Memories 1..16 are rows 0..15, and their digits are in column 1.
    QTableWidgetItem* item = grid->item(m - 1, 1);
    grid->setCurrentItem(item);
    grid->editItem(item);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    // A failed ASSERT in a helper returns only from the helper, and the calling test goes on.
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the edited text over from its editor through a queued call.
    QCoreApplication::processEvents();
    // Deleting the closed editor keeps the next TypeMemory from finding a stale QLineEdit in the
    // viewport.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString MemoryText(QWidget* w, int m) {
    return kvtest::Child<QTableWidget>(w, "ChValue")->item(m - 1, 1)->text();
}

TEST(DtmfFun, ResetImageShowsTheDefaults) {
    EditorEnv env;
    auto w = env.Open<kv::gui::TfDtmfFun>();
    for (const char* code : {"cxBOTv", "cxEOTv", "cxStunSv", "cxKillSv"})
        EXPECT_TRUE(Edit(w.get(), code)->text().isEmpty()) << code;
    for (const char* box : {"cxBeep", "cxDeTs", "cxIDReset"})
        EXPECT_TRUE(Check(w.get(), box)->isChecked()) << box;
    const std::pair<const char*, const char*> lists[] = {
        {"cxEfSv", "0"},   {"cxTxYs", "On"},   {"cxStunSw", "Tx Inhibit"}, {"cxAuReset", "10"},
        {"cxRate", "100"}, {"cxFiSv", "0"},    {"cxFiDv", "1000"},         {"cxDCode", "D Code"},
        {"cxTxDv", "500"}, {"cxGroup", "Off"}, {"cxRxDv", "500"},
    };
    for (auto [list, text] : lists)
        EXPECT_EQ(Shown(List(w.get(), list)), text) << list;
    EXPECT_EQ(Edit(w.get(), "cxIDCode")->text().toStdString(), "0000");
    for (int m = 1; m <= 16; ++m)
        EXPECT_TRUE(MemoryText(w.get(), m).isEmpty()) << m;
}

TEST(DtmfFun, StoresPttIdAndStunCodes) {
    struct Case {
        const char* control;
        const char* typed;
        int digits;             // first digit byte
        const char* digitBytes; // 8 bytes afterwards
        int lengthByte;
        std::uint8_t lengthAfter;
        std::uint8_t flagsAfter; // setting byte 55
    };
    // Start: all codes absent (55 = FF), lengths 0x77, digits 00.
    const Case cases[] = {
        {"cxBOTv", "123", 80, "12 3F FF FF FF FF FF FF", 56, 0x72, 0xFE},
        {"cxEOTv", "a#*d", 88, "AE FD FF FF FF FF FF FF", 56, 0x37, 0xFD},
        {"cxStunSv", "0123456789ABCD#*", 64, "01 23 45 67 89 AB CD EF", 57, 0x7F, 0xFB},
        {"cxKillSv", "9", 72, "9F FF FF FF FF FF FF FF", 57, 0x07, 0xF7},
    };
    for (const auto& c : cases) {
        EditorEnv env;
        env.setting(55) = 0xFF;
        env.setting(56) = env.setting(57) = 0x77;
        for (int n = 64; n < 96; ++n)
            env.setting(n) = 0x00;
        auto w = env.Open<kv::gui::TfDtmfFun>();
        Type(Edit(w.get(), c.control), c.typed);
        EXPECT_EQ(Settings(env, c.digits, 8), Hex(c.digitBytes)) << c.control;
        EXPECT_EQ(int(env.setting(c.lengthByte)), c.lengthAfter) << c.control;
        EXPECT_EQ(int(env.setting(55)), c.flagsAfter) << c.control;
        EXPECT_EQ(env.all().Modified, 1) << c.control;
        EXPECT_EQ(Edit(w.get(), c.control)->text(), QString::fromLatin1(c.typed).toUpper()) << c.control;
    }
}

TEST(DtmfFun, ClearingACodeSetsOnlyItsAbsentFlag) {
    EditorEnv env;
    env.setting(55) = 0xF0;
    env.setting(56) = 0x22;
    kv::WriteDigits(env.all(), 80, 16, "123");
    env.all().Modified = 0;
    const kv::RadioImage before = env.all().Image;
    auto w = env.Open<kv::gui::TfDtmfFun>();
    EXPECT_EQ(Edit(w.get(), "cxBOTv")->text().toStdString(), "123");
    Type(Edit(w.get(), "cxBOTv"), "");
    kv::RadioImage expected = before;
    // Only bit 0 of byte 55 is set; the length byte and the digits stay as they were.
    expected[kv::kSettingsOffset + 55] = 0xF1;
    EXPECT_EQ(env.all().Image, expected);
    EXPECT_EQ(env.all().Modified, 1);
}

TEST(DtmfFun, KeyFiltersDropOtherCharacters) {
    EditorEnv env;
    auto w = env.Open<kv::gui::TfDtmfFun>();
    // Code edits keep 0-9, A-D in either case, '#' and '*': "1x2e-3.b" shows "123B" and stores 12
    // 3B.
    Type(Edit(w.get(), "cxBOTv"), "1x2e-3.b");
    EXPECT_EQ(Edit(w.get(), "cxBOTv")->text().toStdString(), "123B");
    EXPECT_EQ(Settings(env, 80, 2), Hex("12 3B"));
    // The ID code keeps digits only and at most six of them: "9a8#7654321" gives 987654, with FF
    // after.
    Type(Edit(w.get(), "cxIDCode"), "9a8#7654321");
    EXPECT_EQ(Edit(w.get(), "cxIDCode")->text().toStdString(), "987654");
    EXPECT_EQ(Settings(env, 59, 5), Hex("98 76 54 FF FF"));
}

TEST(DtmfFun, IdCodeIsPaddedToThreeDigits) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* bytes;
    };
    // Fewer than three digits are padded with 0 on the right, so "5" shows "500" and stores 50 0F.
    for (const Case& c : {Case{"5", "500", "50 0F FF FF FF"}, Case{"12", "120", "12 0F FF FF FF"},
                          Case{"1234", "1234", "12 34 FF FF FF"}}) {
        EditorEnv env;
        auto w = env.Open<kv::gui::TfDtmfFun>();
        Type(Edit(w.get(), "cxIDCode"), c.typed);
        EXPECT_EQ(Settings(env, 59, 5), Hex(c.bytes)) << c.typed;
        EXPECT_EQ(Edit(w.get(), "cxIDCode")->text().toStdString(), c.shown) << c.typed;
    }
}

TEST(DtmfFun, MemoriesStoreAndTellTheChannelGrid) {
    EditorEnv env;
    auto w = env.Open<kv::gui::TfDtmfFun>();
    TypeMemory(w.get(), 1, "0123456789abcd#*");
    // Each memory is 9 bytes, a length byte then 8 digit bytes: memory 1 starts at 96 and memory
    // 16 at 96 + 9 × 15 = 231.
    EXPECT_EQ(int(env.setting(96)), 16);
    EXPECT_EQ(Settings(env, 97, 8), Hex("01 23 45 67 89 AB CD EF"));
    EXPECT_EQ(MemoryText(w.get(), 1).toStdString(), "0123456789ABCD#*");
    EXPECT_EQ(env.main.refreshes, std::vector<Refresh>{Refresh::AllRows});
    EXPECT_EQ(env.all().Modified, 1);

    TypeMemory(w.get(), 16, "12x3");
    EXPECT_EQ(int(env.setting(231)), 3);
    EXPECT_EQ(Settings(env, 232, 8), Hex("12 3F FF FF FF FF FF FF"));

    // Emptying a memory stores length 0; its digits become the filler.
    TypeMemory(w.get(), 1, "");
    EXPECT_EQ(int(env.setting(96)), 0);
    EXPECT_EQ(Settings(env, 97, 8), Hex("FF FF FF FF FF FF FF FF"));
    // Every store of a memory asks the main window for one AllRows refresh, emptying included.
    EXPECT_EQ(env.main.refreshes,
              (std::vector<Refresh>{Refresh::AllRows, Refresh::AllRows, Refresh::AllRows}));
}

TEST(DtmfFun, MemoriesLoadByTheirLengthByte) {
    EditorEnv env;
    kv::WriteDigits(env.all(), 97, 16, "0123456789ABCD#*");
    env.setting(96) = 5;
    env.setting(105) = 17; // memory 2: above 16 reads as empty
    kv::WriteDigits(env.all(), 106, 16, "999");
    env.setting(114) = 0; // memory 3: empty
    env.all().Modified = 0;
    auto w = env.Open<kv::gui::TfDtmfFun>();
    // Only the length byte's count of digits shows: 5 gives "01234" out of the sixteen stored.
    EXPECT_EQ(MemoryText(w.get(), 1).toStdString(), "01234");
    EXPECT_TRUE(MemoryText(w.get(), 2).isEmpty());
    EXPECT_TRUE(MemoryText(w.get(), 3).isEmpty());
    // Loading the grid neither marks the image modified nor asks for a refresh.
    EXPECT_EQ(env.all().Modified, 0);
    EXPECT_TRUE(env.main.refreshes.empty());
}

TEST(DtmfFun, ListsStoreIntoTheirFieldsOnly) {
    struct Case {
        const char* control;
        int pick;
        int n;
        std::uint8_t before, after;
    };
    // Lists store into bits of shared bytes: cxEfSv item i stores 3 - i in bits 0x30 of byte 51.
    // Bytes 58 and 55 carry markers that no list store may touch.
    const Case cases[] = {
        {"cxEfSv", 2, 51, 0xF0, 0xD0}, // item "500" stores 1
        {"cxEfSv", 0, 51, 0x00, 0x30}, // item "0" stores 3
        {"cxGroup", 4, 51, 0xF0, 0xF4},    {"cxStunSw", 0, 52, 0xFF, 0x7F},
        {"cxTxYs", 0, 52, 0xCE, 0x8E}, // bits 0x0E of byte 52 belong to no control
        {"cxAuReset", 60, 53, 0x8A, 0xBC}, {"cxTxDv", 14, 54, 0x10, 0xE0},
        {"cxRate", 9, 48, 0x0C, 0x09}, // from a value beyond the list
    };
    for (const auto& c : cases) {
        EditorEnv env;
        env.setting(c.n) = c.before;
        env.setting(58) = 0x5A;
        env.setting(55) = 0x3F;
        auto w = env.Open<kv::gui::TfDtmfFun>();
        List(w.get(), c.control)->setCurrentIndex(c.pick);
        EXPECT_EQ(int(env.setting(c.n)), c.after) << c.control;
        EXPECT_EQ(int(env.setting(58)), 0x5A) << c.control;
        EXPECT_EQ(int(env.setting(55)), 0x3F) << c.control;
    }
}

TEST(DtmfFun, ListBeyondItsItemsKeepsItsValueWhenAnotherChanges) {
    EditorEnv env;
    env.setting(48) = 0x0C; // transmitting time 12: beyond the 10 items
    env.setting(49) = 15;   // first digit delay beyond the list
    env.setting(51) = 0xF7; // group code 7: beyond the list
    auto w = env.Open<kv::gui::TfDtmfFun>();
    // A stored value beyond a list's items shows no item.
    EXPECT_EQ(Shown(List(w.get(), "cxRate")), "");
    EXPECT_EQ(Shown(List(w.get(), "cxGroup")), "");
    List(w.get(), "cxFiSv")->setCurrentIndex(3);
    // Item 3 of cxFiSv goes into the high nibble of byte 48, and the out-of-list 0x0C in the low
    // nibble stays, as do bytes 49 and 51.
    EXPECT_EQ(int(env.setting(48)), 0x3C);
    EXPECT_EQ(int(env.setting(49)), 15);
    EXPECT_EQ(int(env.setting(51)), 0xF7);
}

} // namespace

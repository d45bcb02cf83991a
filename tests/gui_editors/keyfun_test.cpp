/*
 * Tests the key function window, which edits seven settings bytes starting at byte 25: a
 * long-press time, then short and long press codes for keys 1 to 3. The lists are filled from the
 * rows available for the model, and each row keeps its own stored code, so an item index and the
 * byte it writes can differ; a stored code with no row shows as the first item. Tests set the
 * bytes, open the window, pick items and compare all seven bytes and Modified. KeyCount decides
 * which key panels show, and a language file can rename rows without changing their codes.
 */
#include "editor_fixture.h"
#include "editors/keyfun.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using kvtest::EditorEnv;
using kvtest::Hex;
using kvtest::Items;
using kvtest::List;
using kvtest::Shown;

// The bytes are ordered as the time at 25, then key 1 short and long at 26 and 27, key 2 at 28 and
// 29, and key 3 at 30 and 31.
std::vector<std::uint8_t> KeyBytes(EditorEnv& env) {
    return kvtest::Slice(env.all(), kv::kSettingsOffset + 25, 7);
}

// The default environment's model offers six short-press and eight long-press rows. Another model
// ident changes the tables to 8 and 10 rows.
TEST(KeyFun, ListsOfferTheRowsOfTheModelLetter) {
    const std::vector<std::string> shortB = {
        "Off", "Monitor", "Scan", "Emergency Calling", "TX Power Level", "Check Battery Level"};
    const std::vector<std::string> longB = {"Off",
                                            "Monitor",
                                            "Monitor Momentary",
                                            "Scan",
                                            "Emergency Calling",
                                            "TX Power Level",
                                            "Check Battery Level",
                                            "1750Hz Calling"};
    EditorEnv env;
    auto w = env.Open<kv::gui::TfKeyFun>();
    for (const char* s : {"cxKeyS1", "cxKeyS2", "cxKeyS3"})
        EXPECT_EQ(Items(List(w.get(), s)), shortB) << s;
    for (const char* l : {"cxKeyL1", "cxKeyL2", "cxKeyL3"})
        EXPECT_EQ(Items(List(w.get(), l)), longB) << l;

    EditorEnv other;
    other.all().ModelIdent = "KV5208A";
    auto a = other.Open<kv::gui::TfKeyFun>();
    EXPECT_EQ(List(a.get(), "cxKeyS1")->count(), 8);
    EXPECT_EQ(List(a.get(), "cxKeyL3")->count(), 10);
}

// With these bytes, time 03 shows 2.0, key 1 short 02 shows Scan, key 1 long 07 shows 1750Hz
// Calling, and key 3 long 02 shows Monitor Momentary. Opening the window writes nothing back.
TEST(KeyFun, ShowsStoredCodesAndFallsBackToTheFirstItem) {
    EditorEnv env;
    const auto stored = Hex("03 02 07 06 09 FF 02");
    for (int i = 0; i < 7; ++i)
        env.setting(25 + i) = stored[i];
    auto w = env.Open<kv::gui::TfKeyFun>();
    EXPECT_EQ(Shown(List(w.get(), "cxKeyTs")), "2.0");
    EXPECT_EQ(Shown(List(w.get(), "cxKeyS1")), "Scan");
    EXPECT_EQ(Shown(List(w.get(), "cxKeyL1")), "1750Hz Calling");
    EXPECT_EQ(Shown(List(w.get(), "cxKeyS2")), "Off"); // Call-1 is not offered for this model
    EXPECT_EQ(Shown(List(w.get(), "cxKeyL2")), "Off"); // nor Call-2
    EXPECT_EQ(Shown(List(w.get(), "cxKeyS3")), "Off"); // beyond the table
    EXPECT_EQ(Shown(List(w.get(), "cxKeyL3")), "Monitor Momentary");
    EXPECT_EQ(KeyBytes(env), stored);
    EXPECT_EQ(env.all().Modified, 0);
}

TEST(KeyFun, AChangeWritesAllSevenBytesByTableCode) {
    struct Case {
        const char* control;
        int pick;
        const char* bytes;
    };
    // Opening shows "Off" for the codes 06, 09 and FF; the first change writes what is shown.
    const Case cases[] = {
        {"cxKeyS2", 2, "03 02 07 02 00 00 02"}, // "Scan" on a short press is code 2
        {"cxKeyL1", 3, "03 02 03 00 00 00 02"}, // "Scan" on a long press is code 3
        {"cxKeyS1", 1, "03 01 07 00 00 00 02"}, {"cxKeyL3", 7, "03 02 07 00 00 00 07"},
        {"cxKeyTs", 9, "09 02 07 00 00 00 02"},
    };
    // Any change rewrites all seven bytes from what the lists show, so the 06, 09 and FF shown as
    // Off become 00. The code comes from the chosen row, not from its index.
    for (const auto& c : cases) {
        EditorEnv env;
        const auto stored = Hex("03 02 07 06 09 FF 02");
        for (int i = 0; i < 7; ++i)
            env.setting(25 + i) = stored[i];
        auto w = env.Open<kv::gui::TfKeyFun>();
        List(w.get(), c.control)->setCurrentIndex(c.pick);
        EXPECT_EQ(KeyBytes(env), Hex(c.bytes)) << c.control;
        EXPECT_EQ(env.all().Modified, 1) << c.control;
    }
}

// A time code with no list item shows nothing and is left unchanged when another list stores. Here
// key 2 short item 1 writes 1 to byte 28.
TEST(KeyFun, LongPressTimeBeyondTheListIsKept) {
    EditorEnv env;
    env.setting(25) = 12;
    auto w = env.Open<kv::gui::TfKeyFun>();
    EXPECT_EQ(Shown(List(w.get(), "cxKeyTs")), "");
    List(w.get(), "cxKeyS2")->setCurrentIndex(1);
    EXPECT_EQ(int(env.setting(25)), 12);
    EXPECT_EQ(int(env.setting(28)), 1);
}

// Key panel 1 is always shown, panel 2 only from two keys and panel 3 only from three.
TEST(KeyFun, KeyCountDecidesTheShownKeys) {
    for (int keys : {1, 2, 3}) {
        EditorEnv env;
        env.all().KeyCount = keys;
        auto w = env.Open<kv::gui::TfKeyFun>();
        EXPECT_FALSE(kvtest::Child<QWidget>(w.get(), "pKey1")->isHidden()) << keys;
        EXPECT_EQ(kvtest::Child<QWidget>(w.get(), "pKey2")->isHidden(), keys < 2) << keys;
        EXPECT_EQ(kvtest::Child<QWidget>(w.get(), "pKey3")->isHidden(), keys < 3) << keys;
    }
}

TEST(KeyFun, OneKeyCopiesTheFirstKeysShortPress) {
    EditorEnv env;
    env.all().KeyCount = 1;
    const auto stored = Hex("03 04 07 01 06 02 03");
    for (int i = 0; i < 7; ++i)
        env.setting(25 + i) = stored[i];
    auto w = env.Open<kv::gui::TfKeyFun>();
    // Opening copies byte 26 into byte 28 without marking the image changed.
    EXPECT_EQ(KeyBytes(env), Hex("03 04 07 04 06 02 03"));
    EXPECT_EQ(env.all().Modified, 0);
    EXPECT_EQ(Shown(List(w.get(), "cxKeyS2")), "TX Power Level");

    // With one key, the short-press pick is written to both byte 26 and byte 28, so item 2, Scan,
    // stores 02 twice.
    List(w.get(), "cxKeyS1")->setCurrentIndex(2);
    EXPECT_EQ(KeyBytes(env), Hex("03 02 07 02 06 02 03"));
    // The first key's long press is the one long press such a radio has.
    List(w.get(), "cxKeyL1")->setCurrentIndex(1);
    // Key 1 long item 1 writes 01 to byte 27. Bytes 29 to 31, which belong to keys this radio
    // lacks, keep their stored 06 02 03.
    EXPECT_EQ(KeyBytes(env), Hex("03 02 01 02 06 02 03"));
    EXPECT_EQ(env.all().Modified, 1);
}

TEST(KeyFun, TranslatedRowsKeepTheirCodes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(QDir(dir.path()).filePath("Test.Ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[fKeyFun]\nfKeyFun.Caption=Keys\nFunShort.3=Sweep\nFunSlong.4=Sweep "
               "long\nclKeyTs.Caption=Hold[s]\n");
    file.close();

    EditorEnv env;
    // The folder and the name Test point the window at the Test.Ini file written above.
    env.all().ProgramFolder = dir.path().toStdString() + "/";
    env.all().LanguageName = "Test";
    env.all().LanguageId = 1;
    auto w = env.Open<kv::gui::TfKeyFun>();
    EXPECT_EQ(w->windowTitle().toStdString(), "Keys");
    EXPECT_EQ(kvtest::Child<QLabel>(w.get(), "clKeyTs")->text().toStdString(), "Hold[s]");
    QComboBox* s1 = List(w.get(), "cxKeyS1");
    EXPECT_EQ(s1->itemText(2).toStdString(), "Sweep");
    QComboBox* l1 = List(w.get(), "cxKeyL1");
    EXPECT_EQ(l1->itemText(3).toStdString(), "Sweep long");
    s1->setCurrentIndex(2);
    l1->setCurrentIndex(3);
    EXPECT_EQ(int(env.setting(26)), 2);
    EXPECT_EQ(int(env.setting(27)), 3);
}

} // namespace

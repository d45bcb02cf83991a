// The language fragments of the editor windows: every key names a part of its window, and a
// translated window shows the translated texts while storing the same values.
#include "channels/infoedit.h"
#include "codec/channel.h"
#include "editor_fixture.h"
#include "editors/dtmffun.h"
#include "editors/keyfun.h"
#include "editors/optfun.h"
#include "editors/scanfun.h"
#include "editors/voxfun.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

using kvtest::EditorEnv;

// Pairs a language section name with a function that opens that editor, so each test can loop over
// every window.
struct Section {
    const char* name;
    std::function<std::unique_ptr<QWidget>(EditorEnv&)> open;
};

// A Caption key such as fKeyFun.Caption names the window itself, so each section name is expected
// to be its window's object name.
const Section kSections[] = {
    {"fKeyFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfKeyFun>(); }},
    {"fOptFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfOptFun>(); }},
    {"fVoxFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfVoxFun>(); }},
    {"fScanFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfScanFun>(); }},
    {"fDtmfFun", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfDtmfFun>(); }},
    {"fInfoEdit", [](EditorEnv& e) -> std::unique_ptr<QWidget> { return e.Open<kv::gui::TfInfoEdit>(); }},
};

// Fragments are stored in the source tree as <section>.<language>.ini, for example fOptFun.zh.ini.
QString FragmentPath(const char* section, const char* language) {
    return QString("%1/lang/fragments/%2.%3.ini").arg(KV_SOURCE_DIR, section, language);
}

// Uses one fragment as the whole language file of the environment.
void UseFragment(EditorEnv& env, const QTemporaryDir& dir, const char* section, const char* language) {
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first;
    // TranslatedWindowsOpenWithoutChangingTheImage reuses one folder for all six sections.
    const QString target = QDir(dir.path()).filePath("Test.Ini");
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(FragmentPath(section, language), target));
    env.all().ProgramFolder = dir.path().toStdString() + "/";
    env.all().LanguageName = "Test";
    env.all().LanguageId = 1;
}

// The keys and values of a fragment, without the section line.
std::vector<std::pair<QString, QString>> Entries(const QString& path) {
    // Each entry is split at the first '=', so a value keeps any later '='. Section headers and
    // blank lines are skipped.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<std::pair<QString, QString>> entries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('[') || line.trimmed().isEmpty()) continue;
        entries.emplace_back(line.section('=', 0, 0), line.section('=', 1));
    }
    return entries;
}

std::vector<QString> Keys(const QString& path) {
    std::vector<QString> keys;
    for (const auto& entry : Entries(path))
        keys.push_back(entry.first);
    return keys;
}

QString Value(const QString& path, const QString& key) {
    for (const auto& [k, v] : Entries(path))
        if (k == key) return v;
    return {};
}

// Only object names matter here, so the window is opened untranslated. For each section and both
// languages, the text before the first '.' of every key must be the window's own object name or
// the name of one of its descendants.
TEST(EditorLanguages, EveryKeyNamesAPartOfItsWindow) {
    for (const auto& section : kSections) {
        for (const char* language : {"en", "zh"}) {
            EditorEnv env;
            auto w = section.open(env);
            const auto keys = Keys(FragmentPath(section.name, language));
            EXPECT_FALSE(keys.empty()) << section.name;
            for (const QString& key : keys) {
                const QString object = key.section('.', 0, 0);
                const bool found = object == w->objectName() || w->findChild<QObject*>(object) != nullptr;
                EXPECT_TRUE(found) << section.name << "." << language << ": " << key.toStdString();
            }
        }
    }
}

// Channel 1 is created and made current so the channel editor loads a used record. Opening each
// translated window must show its Caption text and leave both the image and Modified untouched.
TEST(EditorLanguages, TranslatedWindowsOpenWithoutChangingTheImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& section : kSections) {
        EditorEnv env;
        UseFragment(env, dir, section.name, "zh");
        kv::CreateChannel(env.all(), 1, "446.00625");
        env.all().CurrentChannel = 1;
        const kv::RadioImage before = env.all().Image;
        auto w = section.open(env);
        const QString caption = Value(FragmentPath(section.name, "zh"), QString(section.name) + ".Caption");
        EXPECT_FALSE(caption.isEmpty()) << section.name;
        EXPECT_EQ(w->windowTitle(), caption) << section.name;
        EXPECT_EQ(env.all().Image, before) << section.name;
        EXPECT_EQ(env.all().Modified, 0) << section.name;
    }
}

// Setting byte 7 starts at 0. Picking the translated third voice item stores 0x06, the value of
// that row, so translation changes only the text; the timeout list keeps numbers, as item 40
// showing 600 confirms.
TEST(EditorLanguages, TranslatedListsStoreTheSameValues) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EditorEnv env;
    UseFragment(env, dir, "fOptFun", "zh");
    env.setting(7) = 0x00;
    auto w = env.Open<kv::gui::TfOptFun>();
    QComboBox* voice = kvtest::List(w.get(), "cxWavsSv");
    EXPECT_EQ(voice->itemText(2).toStdString(), "中文");
    EXPECT_EQ(kvtest::List(w.get(), "cxTotSv")->itemText(0).toStdString(), "关闭");
    EXPECT_EQ(kvtest::List(w.get(), "cxTotSv")->itemText(40).toStdString(), "600");
    voice->setCurrentIndex(2);
    EXPECT_EQ(int(env.setting(7)), 0x06);
}

// A nonzero autodial length for memory 4 makes the call list the translated None text plus 4.
// Picking the translated None tone stores FF FF, and call item 1 decodes as memory 4.
TEST(EditorLanguages, ChannelEditUsesTheTranslatedNoneText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EditorEnv env;
    UseFragment(env, dir, "fInfoEdit", "zh");
    env.setting(kv::AutodialLengthByte(4)) = 2;
    kv::CreateChannel(env.all(), 1, "446.00625");
    kv::SetChannelField(env.all(), 1, kv::kFieldRxTone, "67.0");
    env.all().CurrentChannel = 1;
    auto w = env.Open<kv::gui::TfInfoEdit>();
    QComboBox* rxTone = kvtest::List(w.get(), "cxRxDcts");
    EXPECT_EQ(kvtest::List(w.get(), "cxTxDcts")->currentText().toStdString(), "无");
    EXPECT_EQ(kvtest::Items(kvtest::List(w.get(), "cxCall1")), (std::vector<std::string>{"无", "4"}));
    rxTone->setCurrentIndex(0);
    EXPECT_EQ(kvtest::Slice(env.all(), kv::ChannelOffset(1) + 8, 2), kvtest::Hex("FF FF"));
    kvtest::List(w.get(), "cxCall1")->setCurrentIndex(1);
    kv::TChannel c;
    kv::DecodeChannel(env.all(), 1, c);
    EXPECT_EQ(c.Call1, 4);
}

} // namespace

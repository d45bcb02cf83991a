/*
 * Checks the language files in the source tree against the program. English.Ini must hold every
 * message key with its built-in English default, and Chinese.Ini every key that English has. Each
 * window section may name only components that exist in the real window. ReadIni is a small INI
 * reader that turns a file into maps of section, key and value, and both tests work on its result.
 */
#include "support.h"

#include "config/language.h"
#include "dialogs/frmabout.h"
#include "dialogs/model.h"
#include "dialogs/setlanguage.h"
#include "dialogs/setport.h"

#include <QRegularExpression>
#include <QTextStream>

#include <map>

namespace kvtest {
namespace {

// Section -> key -> value of a language file as shipped in the source tree.
using Sections = std::map<QString, std::map<QString, QString>>;

// Blank lines and lines starting with ; are skipped. Keys before any section go under the empty
// section name, and a later duplicate key overwrites the earlier value.
Sections ReadIni(const QString& path) {
    Sections sections;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QTextStream in(&f);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // eq is 0 for an empty key and -1 when there is no = at all; both lines are dropped.
        if (eq <= 0) continue;
        QString value = line.mid(eq + 1).trimmed();
        // A value in double quotes keeps its blanks; the quotes are not part of it.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
        sections[section][line.left(eq).trimmed()] = value;
    }
    return sections;
}

QString LangFile(const char* name) {
    // Files are read from KV_SOURCE_DIR/lang, not from the scratch folder.
    return QString(KV_SOURCE_DIR) + "/lang/" + name;
}

TEST(LanguageFiles, EnglishHoldsEveryMessageWithItsDefaultAndChineseEveryKeyOfEnglish) {
    const Sections en = ReadIni(LangFile("English.Ini"));
    const Sections zh = ReadIni(LangFile("Chinese.Ini"));
    for (const kv::MessageKey& m : kv::MessageKeys()) {
        SCOPED_TRACE(m.key);
        const auto& language = en.at("Language");
        auto it = language.find(m.key);
        ASSERT_NE(it, language.end());
        EXPECT_EQ(it->second, QString(m.englishDefault));
    }
    for (const auto& [section, keys] : en)
        for (const auto& [key, value] : keys) {
            SCOPED_TRACE((section + "/" + key).toStdString());
            // A missing section ends the test at once, while each missing key is reported on its
            // own.
            ASSERT_TRUE(zh.count(section));
            EXPECT_TRUE(zh.at(section).count(key));
        }
}

// Every window text of the language file names a component of that window.
using WindowTexts = ProgramFolder;

TEST_F(WindowTexts, NameExistingComponentsOfTheirWindow) {
    Start();
    TfModel model(*state);
    TfSetPort port(*state);
    TfSetLanguage language(*state);
    TfFrmAbout about(*state);
    const std::map<QString, QWidget*> windows = {{"fMainFrm", main.get()},
                                                 {"fModel", &model},
                                                 {"fSetPort", &port},
                                                 {"fSetLanguage", &language},
                                                 {"fFrmAbout", &about}};
    const Sections en = ReadIni(LangFile("English.Ini"));
    // Keys must be Component.Caption, Component.Hint or Component.N for item N; any other form
    // fails the test.
    static const QRegularExpression keyForm(R"(^(\w+)\.(Caption|Hint|\d+)$)");
    for (const auto& [name, window] : windows) {
        ASSERT_TRUE(en.count(name)) << name.toStdString();
        for (const auto& [key, value] : en.at(name)) {
            SCOPED_TRACE((name + "/" + key).toStdString());
            const auto match = keyForm.match(key);
            ASSERT_TRUE(match.hasMatch());
            const QString component = match.captured(1);
            if (component == name) continue; // the window's own caption
            // findChild searches recursively, so a component anywhere under the window counts.
            EXPECT_NE(window->findChild<QObject*>(component), nullptr);
        }
    }
}

} // namespace
} // namespace kvtest

/*
 * Checks the language texts. TLanguage holds the English defaults, and MessageKeys maps each key
 * name to a member pointer into TLanguage. LoadLanguage fills a TLanguage from the [Language]
 * section of the named .Ini file in the program folder. The LanguageFiles fixture points a TALL's
 * ProgramFolder at a TempDir, so each test writes the file it needs before loading. ListLanguages
 * reads the language lists from the settings file and appends them to the caller's vectors.
 */
#include "config/language.h"

#include "config/ini.h"
#include "config/sysinfo.h"
#include "state/tall.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using kvtest::TempDir;

namespace {

// Walks the key table. Keys must be unique, each row's default must equal its field's default, and
// the fields must follow FontName in declaration order.
TEST(MessageKeys, OneRowPerMessageFieldInDeclarationOrder) {
    const kv::TLanguage english;
    std::set<std::string> keys;
    const std::string* previous = &english.FontName;
    for (const auto& m : kv::MessageKeys()) {
        EXPECT_TRUE(keys.insert(m.key).second) << "duplicate key " << m.key;
        // The table's default is the field's own default.
        EXPECT_EQ(english.*m.field, m.englishDefault) << m.key;
        // Fields follow each other in declaration order (FontName and FontSize come first).
        const std::string* field = &(english.*m.field);
        // The addresses are compared as char pointers inside the one english object. Members
        // declared later sit at higher addresses, so a strictly greater address means a later
        // declaration.
        EXPECT_GT(reinterpret_cast<const char*>(field), reinterpret_cast<const char*>(previous)) << m.key;
        previous = field;
    }
    EXPECT_EQ(keys.size(), 38u);
    EXPECT_EQ(kv::MessageKeys().front().key, std::string("Confirmation"));
    EXPECT_EQ(kv::MessageKeys().back().key, std::string("VerifyAlign"));
    // Tel's English default is the empty string.
    EXPECT_EQ(english.Tel, "");
}

// Text finds a field by its key name. An unknown key returns the key itself, so a missing table
// row shows its name instead of nothing.
TEST(TLanguage, TextOfAKey) {
    kv::TLanguage lang;
    lang.ComError = "translated";
    EXPECT_EQ(lang.Text("ComError"), "translated");
    EXPECT_EQ(lang.Text("ReadOk"), "Reading Completed.");
    EXPECT_EQ(lang.Text("NoSuchKey"), "NoSuchKey");
}

// Each test gets a fresh TempDir used as the program folder, a TALL pointing at it, and a
// TLanguage that starts with the English defaults.
class LanguageFiles : public ::testing::Test {
  protected:
    LanguageFiles() { all.ProgramFolder = dir.Folder(); }
    TempDir dir;
    kv::TALL all;
    kv::TLanguage lang;
};

// Expects every text of lang to be the English default.
void ExpectEnglish(const kv::TLanguage& lang) {
    const kv::TLanguage english;
    EXPECT_EQ(lang.FontName, english.FontName);
    EXPECT_EQ(lang.FontSize, english.FontSize);
    for (const auto& m : kv::MessageKeys())
        EXPECT_EQ(lang.*m.field, english.*m.field) << m.key;
}

// Only the language section counts, and it is found with case folded, so the ComError under
// [fMainFrm] is skipped. fontname, FONTSIZE and comerror still reach their fields, and the blank
// after SimSun is trimmed.
TEST_F(LanguageFiles, ReadsTheLanguageSection) {
    dir.Write("Chinese.Ini", "\xEF\xBB\xBF; translation\r\n"
                             "[fMainFrm]\r\n"
                             "ComError=not this one\r\n"
                             "[language]\r\n"
                             "fontname = SimSun \r\n"
                             "FONTSIZE=9\r\n"
                             "comerror=\xE9\x80\x9A\xE4\xBF\xA1\xE9\x94\x99\xE8\xAF\xAF, check\r\n"
                             "Tel=+86 123\r\n"
                             "Caution=\r\n"
                             "Info=\" Informationen \"\r\n"
                             "ModError=\"\"\r\n"
                             "PwdError=\"half quoted\r\n");
    kv::LoadLanguage(all, lang, "Chinese");
    EXPECT_EQ(lang.FontName, "SimSun");
    EXPECT_EQ(lang.FontSize, 9);
    EXPECT_EQ(lang.ComError, "\xE9\x80\x9A\xE4\xBF\xA1\xE9\x94\x99\xE8\xAF\xAF, check");
    EXPECT_EQ(lang.Tel, "+86 123");
    EXPECT_EQ(lang.Caution, "") << "a key present with an empty text is the empty text";
    EXPECT_EQ(lang.ReadOk, "Reading Completed.") << "missing key";
    EXPECT_EQ(lang.Info, " Informationen ") << "quotes keep the blanks and are dropped";
    EXPECT_EQ(lang.ModError, "");
    EXPECT_EQ(lang.PwdError, "\"half quoted") << "a quote without its pair stays";
}

// Writes one line for every row of MessageKeys, so every row must be read through its member
// pointer.
TEST_F(LanguageFiles, EveryKeyIsRead) {
    std::string text = "[Language]\n";
    for (const auto& m : kv::MessageKeys())
        text += std::string(m.key) + "=text of " + m.key + "\n";
    dir.Write("Test.Ini", text);
    kv::LoadLanguage(all, lang, "Test");
    for (const auto& m : kv::MessageKeys())
        EXPECT_EQ(lang.*m.field, std::string("text of ") + m.key);
}

// After a Chinese load, loading a language that has no file must bring back every English text and
// the English font, not keep the Chinese ones.
TEST_F(LanguageFiles, ALanguageWithoutFileGivesEnglishAgain) {
    dir.Write("Chinese.Ini", "[Language]\nFontName=SimSun\nFontSize=12\nComError=x\nReadOk=y\n");
    kv::LoadLanguage(all, lang, "Chinese");
    ASSERT_EQ(lang.ComError, "x");
    kv::LoadLanguage(all, lang, "English"); // no English.Ini in the folder
    ExpectEnglish(lang);
}

// Only a whole number from 6 to 72 is kept, after trimming blanks and a pair of quotes. Anything
// else falls back to 10, including values out of range, too large, with a unit, with a decimal
// point, or empty. For example " 14 " gives 14, "73" gives 10 and "\"11\"" gives 11.
TEST_F(LanguageFiles, FontSizeOutsideASaneRangeGivesTen) {
    struct Case {
        const char* text;
        int expected;
    };
    for (const Case& c : {Case{"12", 12}, Case{" 14 ", 14}, Case{"6", 6}, Case{"72", 72}, Case{"5", 10},
                          Case{"73", 10}, Case{"0", 10}, Case{"-12", 10}, Case{"99999999999999999999", 10},
                          Case{"12pt", 10}, Case{"10.5", 10}, Case{"", 10}, Case{"\"11\"", 11}}) {
        dir.Write("Test.Ini", std::string("[Language]\nFontSize=") + c.text + "\n");
        kv::LoadLanguage(all, lang, "Test");
        EXPECT_EQ(lang.FontSize, c.expected) << '"' << c.text << '"';
    }
}

// Each file is unusable as a whole: it has a NUL byte, is over kMaxFileBytes, holds binary bytes,
// or has no valid [Language] header. Good keys that come before the fault must not be applied.
TEST_F(LanguageFiles, UnusableFilesGiveEnglish) {
    const std::string good = "[Language]\nFontSize=20\nComError=translated\n";
    for (const std::string& file :
         {good + std::string("\0", 1), good + std::string(kv::IniFile::kMaxFileBytes, ';'),
          std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
          std::string("ComError=no section\n[Language\nx")}) {
        dir.Write("Broken.Ini", file);
        kv::LoadLanguage(all, lang, "Broken");
        ExpectEnglish(lang);
    }
}

// LanguageFilePath gives an empty path for any name that is not a plain file name. This keeps
// x.Ini one folder up and y.Ini in a subfolder out of reach. The stale ComError shows that such a
// load still ends with every text in English.
TEST_F(LanguageFiles, NamesNeverLeaveTheProgramFolder) {
    // A readable language file just outside the program folder, and one inside it.
    TempDir outside;
    outside.Write("x.Ini", "[Language]\nComError=outside\n");
    std::filesystem::create_directory(outside.File("app"));
    // The folder must end in "/", because the file name is appended directly.
    all.ProgramFolder = outside.File("app") + "/";
    std::filesystem::create_directory(outside.File("app/sub"));
    outside.Write("app/sub/y.Ini", "[Language]\nComError=subfolder\n");

    EXPECT_EQ(kv::LanguageFilePath(all, "English"), all.ProgramFolder + "English.Ini");
    for (const std::string name : {"../x", "/etc/passwd", "..", ".", "", "sub/y", "..\\x", "x/"}) {
        EXPECT_EQ(kv::LanguageFilePath(all, name), "") << name;
        lang.ComError = "stale";
        kv::LoadLanguage(all, lang, name);
        ExpectEnglish(lang);
    }
}

// With no settings file, the default list English and Chinese serves as both the display and the
// file names. It is appended after the entries already in the vectors.
TEST_F(LanguageFiles, ListLanguagesWithoutSettingsFileGivesTheDefaults) {
    std::vector<std::string> display{"kept"}, files{"kept"};
    all.LanguageName = "English";
    kv::ListLanguages(all, display, files);
    EXPECT_EQ(display, (std::vector<std::string>{"kept", "English", "Chinese"}));
    EXPECT_EQ(files, (std::vector<std::string>{"kept", "English", "Chinese"}));
}

// The language key gives the file names. The key named after the current language, matched with
// case folded so "english" finds English, gives the display names, and quotes keep "Simplified
// Chinese" whole.
TEST_F(LanguageFiles, ListLanguagesReadsTheNamesOfTheCurrentLanguage) {
    dir.Write(kv::kSysInfoFile, "[SysInfo]\n"
                                "language=English|Chinese|Deutsch\n"
                                "English=English|\"Simplified Chinese\"|German\n"
                                "Deutsch=Englisch|Chinesisch|Deutsch\n");
    std::vector<std::string> display, files;
    all.LanguageName = "english";
    kv::ListLanguages(all, display, files);
    EXPECT_EQ(files, (std::vector<std::string>{"English", "Chinese", "Deutsch"}));
    EXPECT_EQ(display, (std::vector<std::string>{"English", "Simplified Chinese", "German"}));

    // Appends: a second call doubles the lists.
    all.LanguageName = "Deutsch";
    kv::ListLanguages(all, display, files);
    EXPECT_EQ(files.size(), 6u);
    EXPECT_EQ(display, (std::vector<std::string>{"English", "Simplified Chinese", "German", "Englisch",
                                                 "Chinesisch", "Deutsch"}));

    // No key for the current language: the default display names.
    display.clear();
    files.clear();
    all.LanguageName = "Chinese";
    kv::ListLanguages(all, display, files);
    EXPECT_EQ(display, (std::vector<std::string>{"English", "Chinese"}));
}

} // namespace

/*
 * Checks the settings layer. SplitList breaks a "|" list into items, and IsPlainFileName decides
 * what may name a file in the program folder. LoadSystemSettings fills the port and language of a
 * TALL from the settings file, and the Save functions write them back through IniFile so that
 * other lines survive. ResolveProgramFolder and CurrentFolderEnvironment derive folders from
 * environment variables. StartUp resolves the folder, resets the state record, and loads the
 * settings and then the matching language texts.
 */
#include "config/folders.h"
#include "config/sysinfo.h"

#include "config/ini.h"
#include "config/language.h"
#include "state/tall.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using kvtest::TempDir;

namespace {

using Items = std::vector<std::string>;

// what names the case, text is the raw list and expected holds the items in order. An empty vector
// means no items at all, which is not the same as one empty item.
struct SplitCase {
    const char* what;
    const char* text;
    Items expected;
};

// Shown by the test runner in place of the raw bytes of a case.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.what;
}

class SplitListCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitListCases, Splits) {
    EXPECT_EQ(kv::SplitList(GetParam().text), GetParam().expected);
}

// These cases fix the rules. "|" separates items, and a blank or control character ends an
// unquoted item, so "Two Words" becomes two items. A quoted item keeps blanks and bars, and an
// unclosed quote runs to the end. Every bar yields an item on each side, so "English|" gives
// English and "", while empty or blank text gives no items.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitListCases,
    ::testing::Values(
        SplitCase{"default list", "English|Chinese", {"English", "Chinese"}},
        SplitCase{"one item", "English", {"English"}}, SplitCase{"empty", "", {}},
        SplitCase{"only blanks", "  \t ", {}},
        SplitCase{"blank splits a two word name", "English|Two Words", {"English", "Two", "Words"}},
        SplitCase{"blanks around bars skipped", "  English |\tChinese  ", {"English", "Chinese"}},
        SplitCase{"control character ends an item",
                  "English\x01"
                  "Chinese",
                  {"English", "Chinese"}},
        SplitCase{"quoted item keeps blanks", "English|\"Two Words\"", {"English", "Two Words"}},
        SplitCase{"quoted first item", "\"Two Words\" | English", {"Two Words", "English"}},
        SplitCase{"quoted item keeps a bar", "\"a|b\"|c", {"a|b", "c"}},
        SplitCase{"unterminated quote runs to the end", "English|\"Two Words", {"English", "Two Words"}},
        SplitCase{"empty quoted item", "\"\"|English", {"", "English"}},
        SplitCase{"two bars give an empty item", "English||Chinese", {"English", "", "Chinese"}},
        SplitCase{"bar at the end gives an empty item", "English|", {"English", ""}},
        SplitCase{"bar alone", "|", {"", ""}},
        SplitCase{
            "UTF-8 names kept", "English|\xE4\xB8\xAD\xE6\x96\x87", {"English", "\xE4\xB8\xAD\xE6\x96\x87"}}),
    [](const auto& info) { return kvtest::CaseName(info.param.what); });

// Dotted names such as "..x", ".hidden" and "a.b" pass. Empty text, "." and "..", and any name
// holding "/" or "\\" fail.
TEST(IsPlainFileName, OnlyNamesInsideTheFolder) {
    for (const char* name : {"English", "Chinese", "Two Words", ".hidden", "..x", "x..", "a.b"})
        EXPECT_TRUE(kv::IsPlainFileName(name)) << name;
    for (std::string name : {"", ".", "..", "../x", "/etc/passwd", "a/b", "a\\b", "..\\x", "x/"})
        EXPECT_FALSE(kv::IsPlainFileName(name)) << name;
    // The explicit length 8 puts a NUL inside the name, and the NUL must make the name fail.
    EXPECT_FALSE(kv::IsPlainFileName(std::string("Eng\0lish", 8)));
}

// file holds the settings text, or nullptr for no file. port, languageId and languageName are what
// LoadSystemSettings must leave in the TALL.
struct SettingsCase {
    const char* what;
    const char* file; // contents of SysInfo.Ini; nullptr: no file
    const char* port;
    int languageId;
    const char* languageName;
};

// Shown by the test runner in place of the raw bytes of a case.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.what;
}

class LoadSettings : public ::testing::TestWithParam<SettingsCase> {};

// LanguageId and LanguageName start at values no case expects, so each case proves that both are
// overwritten, even when the file is missing.
TEST_P(LoadSettings, FillsPortAndLanguage) {
    const auto& c = GetParam();
    TempDir dir;
    if (c.file) dir.Write(kv::kSysInfoFile, c.file);
    kv::TALL all;
    all.ProgramFolder = dir.Folder();
    all.LanguageId = 77;
    all.LanguageName = "stale";
    kv::LoadSystemSettings(all);
    EXPECT_EQ(all.PortName, c.port);
    EXPECT_EQ(all.LanguageId, c.languageId);
    EXPECT_EQ(all.LanguageName, c.languageName);
}

// Language_SW defaults to English|Chinese. An id that is out of range, negative or wider than 32
// bits gives 0 and English. An id that is not a number takes item 0, so "abc" with
// "Deutsch|English" gives Deutsch. A list of one item gives English even when that item is
// Deutsch, and so does an item that is not a plain file name. "English|Two Words" has three items,
// so id 2 picks Words.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettings,
    ::testing::Values(
        SettingsCase{"no file", nullptr, "Com1", 0, "English"},
        SettingsCase{"empty file", "", "Com1", 0, "English"},
        SettingsCase{"port kept as written", "[SysInfo]\nCom=com3\n", "com3", 0, "English"},
        SettingsCase{"device path port", "[SysInfo]\nCom=/dev/ttyUSB0\n", "/dev/ttyUSB0", 0, "English"},
        SettingsCase{"id 1 with the default list", "[SysInfo]\nLanguage_ID=1\n", "Com1", 1, "Chinese"},
        SettingsCase{"id 5 with the default list", "[SysInfo]\nLanguage_ID=5\n", "Com1", 0, "English"},
        SettingsCase{"negative id", "[SysInfo]\nLanguage_ID=-1\n", "Com1", 0, "English"},
        SettingsCase{"id beyond 32 bits", "[SysInfo]\nLanguage_ID=4294967297\n", "Com1", 0, "English"},
        SettingsCase{"list of one item", "[SysInfo]\nLanguage_ID=0\nLanguage_SW=Deutsch\n", "Com1", 0,
                     "English"},
        SettingsCase{"list of one item, id 1", "[SysInfo]\nLanguage_ID=1\nLanguage_SW=English\n", "Com1", 0,
                     "English"},
        SettingsCase{"two word name splits", "[SysInfo]\nLanguage_ID=2\nLanguage_SW=English|Two Words\n",
                     "Com1", 2, "Words"},
        SettingsCase{"quoted name", "[SysInfo]\nLanguage_ID=1\nLanguage_SW=English|\"Two Words\"\n", "Com1",
                     1, "Two Words"},
        SettingsCase{"own list", "[SysInfo]\nLanguage_ID=2\nLanguage_SW=English|Chinese|Deutsch\n", "Com1", 2,
                     "Deutsch"},
        SettingsCase{"id that is not a number takes item 0",
                     "[SysInfo]\nLanguage_ID=abc\nLanguage_SW=Deutsch|English\n", "Com1", 0, "Deutsch"},
        SettingsCase{"id that is not a number, default list", "[SysInfo]\nLanguage_ID=1x\n", "Com1", 0,
                     "English"},
        SettingsCase{"empty id", "[SysInfo]\nLanguage_ID=\n", "Com1", 0, "English"},
        SettingsCase{
            "names in any case, CR LF, byte order mark",
            "\xEF\xBB\xBF[sysinfo]\r\nCOM=COM2\r\nlanguage_id= 1 \r\nLANGUAGE_SW=English|Chinese\r\n", "COM2",
            1, "Chinese"},
        SettingsCase{"path in a language name", "[SysInfo]\nLanguage_ID=1\nLanguage_SW=English|../x\n",
                     "Com1", 0, "English"},
        SettingsCase{"absolute path as language name",
                     "[SysInfo]\nLanguage_ID=1\nLanguage_SW=English|/etc/passwd\n", "Com1", 0, "English"},
        SettingsCase{"parent folder as language name", "[SysInfo]\nLanguage_ID=1\nLanguage_SW=English|..\n",
                     "Com1", 0, "English"},
        SettingsCase{"empty language name", "[SysInfo]\nLanguage_ID=1\nLanguage_SW=English||Chinese\n",
                     "Com1", 0, "English"},
        SettingsCase{"keys of another section ignored", "[Other]\nCom=COM9\nLanguage_ID=1\n", "Com1", 0,
                     "English"},
        SettingsCase{"malformed text", "Com=COM9\n[SysInfo\n===\n\x7F\xFF garbage\n", "Com1", 0, "English"}),
    [](const auto& info) { return kvtest::CaseName(info.param.what); });

// A file that Load refuses gives every default even though it holds valid keys, so nothing is
// taken from a partly binary or oversized file.
TEST(LoadSettings, UnusableFilesGiveDefaults) {
    TempDir dir;
    kv::TALL all;
    all.ProgramFolder = dir.Folder();
    const std::string good = "[SysInfo]\nCom=COM9\nLanguage_ID=1\n";
    for (const std::string& file :
         {good + std::string("\0\0", 2), good + std::string(kv::IniFile::kMaxFileBytes, ' ')}) {
        dir.Write(kv::kSysInfoFile, file);
        kv::LoadSystemSettings(all);
        EXPECT_EQ(all.PortName, "Com1");
        EXPECT_EQ(all.LanguageId, 0);
        EXPECT_EQ(all.LanguageName, "English");
    }
}

// With no file, loading sets Com1 and id 0, and the first save writes a new [SysInfo] with Com
// before Language_ID. Only the id is stored, and Chinese is derived again from the default list on
// the next load.
TEST(SaveSettings, NoFileGivesDefaultsThenASavedFile) {
    TempDir dir;
    kv::TALL all;
    all.ProgramFolder = dir.Folder();
    kv::LoadSystemSettings(all);
    std::string error;
    ASSERT_TRUE(kv::SaveSystemSettings(all, &error)) << error;
    EXPECT_EQ(dir.Read(kv::kSysInfoFile), "[SysInfo]\nCom=Com1\nLanguage_ID=0\n");

    all.PortName = "/dev/ttyUSB0";
    all.LanguageId = 1;
    ASSERT_TRUE(kv::SaveSystemSettings(all, &error)) << error;
    kv::TALL again;
    again.ProgramFolder = dir.Folder();
    kv::LoadSystemSettings(again);
    EXPECT_EQ(again.PortName, "/dev/ttyUSB0");
    EXPECT_EQ(again.LanguageId, 1);
    EXPECT_EQ(again.LanguageName, "Chinese");
}

// VerifyAfterWriting is 1 when the file lacks the key. SaveVerifyAfterWriting appends only that
// key to [SysInfo], adds no Language_ID, and leaves Com=COM4 as it was.
TEST(SaveSettings, VerifyAfterWritingIsOnUntilTurnedOffAndRemembered) {
    TempDir dir;
    dir.Write(kv::kSysInfoFile, "[SysInfo]\nCom=COM4\n");
    kv::TALL all;
    all.ProgramFolder = dir.Folder();
    kv::LoadSystemSettings(all);
    EXPECT_EQ(all.VerifyAfterWriting, 1);
    all.VerifyAfterWriting = 0;
    std::string error;
    ASSERT_TRUE(kv::SaveVerifyAfterWriting(all, &error)) << error;
    EXPECT_EQ(dir.Read(kv::kSysInfoFile), "[SysInfo]\nCom=COM4\nVerifyAfterWriting=0\n");
    kv::TALL again;
    again.ProgramFolder = dir.Folder();
    kv::LoadSystemSettings(again);
    EXPECT_EQ(again.VerifyAfterWriting, 0);
    EXPECT_EQ(again.PortName, "COM4");
}

// Save keeps the comment, the unknown keys, the blank line and [Other] with its own Language_ID.
// It replaces com in place and puts Language_ID=1 before the blank line, using the file's CR LF
// line ends.
TEST(SaveSettings, KeepsEveryOtherLine) {
    TempDir dir;
    dir.Write(kv::kSysInfoFile, "; program settings\r\n"
                                "[SysInfo]\r\n"
                                "com=COM1\r\n"
                                "Language_SW=English|Chinese\r\n"
                                "Language=English|Chinese\r\n"
                                "English=English|\"Simplified Chinese\"\r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "Language_ID=42\r\n");
    kv::TALL all;
    all.ProgramFolder = dir.Folder();
    all.PortName = "COM4";
    all.LanguageId = 1;
    std::string error;
    ASSERT_TRUE(kv::SaveSystemSettings(all, &error)) << error;
    EXPECT_EQ(dir.Read(kv::kSysInfoFile), "; program settings\r\n"
                                          "[SysInfo]\r\n"
                                          "com=COM4\r\n"
                                          "Language_SW=English|Chinese\r\n"
                                          "Language=English|Chinese\r\n"
                                          "English=English|\"Simplified Chinese\"\r\n"
                                          "Language_ID=1\r\n"
                                          "\r\n"
                                          "[Other]\r\n"
                                          "Language_ID=42\r\n");
}

// When the existing file cannot be read, Save fails with a reason and the file stays byte for byte
// as it was.
TEST(SaveSettings, LeavesAFileItCannotReadUntouched) {
    TempDir dir;
    // The explicit length 40 keeps the NUL and the byte after it.
    const std::string binary("[SysInfo]\nLanguage_SW=English|Chinese\n\0\x01", 40);
    dir.Write(kv::kSysInfoFile, binary);
    kv::TALL all;
    all.ProgramFolder = dir.Folder();
    all.PortName = "COM4";
    std::string error;
    EXPECT_FALSE(kv::SaveSystemSettings(all, &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(dir.Read(kv::kSysInfoFile), binary);
}

// The program folder would lie under a regular file, so it cannot be created, and the error
// carries the system's reason text.
TEST(SaveSettings, ReportsAFolderThatCannotBeWritten) {
    TempDir dir;
    dir.Write("plain", "a file where the folder would be");
    kv::TALL all;
    all.ProgramFolder = dir.File("plain") + "/kv5208/";
    std::string error;
    EXPECT_FALSE(kv::SaveSystemSettings(all, &error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

// Save creates the missing folders along the path, here two levels below the temporary folder,
// before it writes the file.
TEST(SaveSettings, CreatesTheSettingsFolderOnTheFirstSave) {
    TempDir dir;
    kv::TALL all;
    all.ProgramFolder = dir.Folder() + ".config/kv5208/";
    all.PortName = "COM2";
    std::string error;
    ASSERT_TRUE(kv::SaveSystemSettings(all, &error)) << error;
    EXPECT_EQ(dir.Read(".config/kv5208/SysInfo.Ini"), "[SysInfo]\nCom=COM2\nLanguage_ID=0\n");
}

// A set home variable takes precedence, and a trailing "/" is added only when missing. When it is
// unset or empty, programHome stays empty and configHome comes from XDG_CONFIG_HOME with "/"
// added.
TEST(ProgramFolder, FromTheEnvironment) {
    {
        kvtest::ScopedEnv home("KV5208_HOME", "/opt/kv5208");
        EXPECT_EQ(kv::ResolveProgramFolder(), "/opt/kv5208/");
    }
    {
        kvtest::ScopedEnv home("KV5208_HOME", "/opt/kv5208/");
        EXPECT_EQ(kv::ResolveProgramFolder(), "/opt/kv5208/");
    }
    // The cast gives the braced list one element type, so both nullptr and "" are tried as const
    // char*.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        kvtest::ScopedEnv home("KV5208_HOME", unset);
        kvtest::ScopedEnv config("XDG_CONFIG_HOME", "/tmp/config");
        const kv::FolderEnvironment env = kv::CurrentFolderEnvironment();
        EXPECT_EQ(env.programHome, "");
        EXPECT_EQ(env.configHome, "/tmp/config/");
        // The test program runs from the build's bin folder.
        EXPECT_EQ(env.executableFolder, std::filesystem::canonical(KV_BIN_DIR).string() + "/");
    }
}

// Chinese.Ini supplies ComError and FontSize, while keys it lacks keep their English texts. This
// shows the language is loaded after the settings have picked id 1.
TEST(StartUp, FillsTheStateRecordAndLoadsTheLanguage) {
    TempDir dir;
    dir.Write(kv::kSysInfoFile, "[SysInfo]\nCom=COM3\nLanguage_ID=1\n");
    dir.Write("Chinese.Ini", "[Language]\nComError=Chinese text\nFontSize=12\n");
    kvtest::ScopedEnv home("KV5208_HOME", dir.Folder().c_str());

    kv::TALL all;
    // Each of these starts at a value StartUp must replace, so the checks below prove that it sets
    // them itself.
    all.CurrentChannel = 9;
    all.AppIconOnRoot = 0;
    all.ShowTestOnline = 1;
    all.VariantCode = 3;
    all.SuperPasswordOk = 1;
    all.AlignmentIncluded = 1;
    all.FactoryIncluded = 1;
    kv::TLanguage lang;
    kv::StartUp(all, lang);

    // The resolved folder equals dir.Folder() unchanged, so that folder already ends in "/".
    EXPECT_EQ(all.ProgramFolder, dir.Folder());
    EXPECT_EQ(all.CurrentChannel, 1);
    EXPECT_EQ(all.AppIconOnRoot, 1);
    EXPECT_EQ(all.ShowTestOnline, 0);
    EXPECT_EQ(all.VariantCode, 0);
    EXPECT_EQ(all.SuperPasswordOk, 0);
    EXPECT_EQ(all.AlignmentIncluded, 0);
    EXPECT_EQ(all.FactoryIncluded, 0);
    EXPECT_EQ(all.PortName, "COM3");
    EXPECT_EQ(all.LanguageId, 1);
    EXPECT_EQ(all.LanguageName, "Chinese");
    EXPECT_EQ(all.ProductName, "KV-5208");
    EXPECT_EQ(all.Version, "V1.0.0");
    EXPECT_EQ(all.BaudRate, 6);
    EXPECT_EQ(all.HostTag, "KV52");
    EXPECT_EQ(all.FreqStepA, 500);
    EXPECT_EQ(all.FreqStepB, 625);
    EXPECT_EQ(lang.ComError, "Chinese text");
    EXPECT_EQ(lang.FontSize, 12);
    EXPECT_EQ(lang.ReadOk, "Reading Completed.");
}

} // namespace

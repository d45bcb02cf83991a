/*
 * Checks IniFile, the reader and writer of settings text. Parse builds an object from text, Get
 * looks a key up inside a section with case folded, Set edits a key in place or appends it, and
 * ToText writes the kept lines back out. A table of cases drives Parse and Get, and separate tests
 * cover defaults, round trips through ToText, Set, and Load and Save against files in a TempDir.
 * The file tests use Count to check that a save leaves only the target entry in the folder.
 */
#include "config/ini.h"

#include "test_util.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using kv::IniFile;
using kvtest::TempDir;

namespace {

// One lookup case: text is parsed, then section and key are looked up. what names the case in
// output. expected is nullopt when the key must be absent, which is not the same as a present
// empty value.
struct GetCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Shown by the test runner in place of the raw bytes of a case.
void PrintTo(const GetCase& c, std::ostream* os) {
    *os << c.what;
}

class IniGet : public ::testing::TestWithParam<GetCase> {};

// Each case parses its own text, so nothing carries over between cases. The what text is streamed
// as well, so a failure names its case.
TEST_P(IniGet, ReadsAsWindowsDoes) {
    const auto& c = GetParam();
    EXPECT_EQ(IniFile::Parse(c.text).Get(c.section, c.key), c.expected) << c.what;
}

// The bytes Parse must skip before the first header, and that ToText must write back unchanged in
// front of it.
const std::string kBom = "\xEF\xBB\xBF";

// The last argument turns each case's what text into its test name through CaseName, and
// googletest requires those names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniGet,
    ::testing::Values(
        GetCase{"plain", "[SysInfo]\nCom=COM3\n", "SysInfo", "Com", "COM3"},
        GetCase{"byte order mark and CR LF", kBom + "[SysInfo]\r\nCom=COM3\r\nLanguage_ID=1\r\n", "SysInfo",
                "Language_ID", "1"},
        GetCase{"first line after a byte order mark", kBom + "[SysInfo]\r\nCom=COM3\r\n", "SysInfo", "Com",
                "COM3"},
        GetCase{"lone CR line ends", "[S]\rA=1\rB=2\r", "S", "B", "2"},
        GetCase{"no line end at the end", "[S]\nA=last", "S", "A", "last"},
        GetCase{"section name in other case", "[sysinfo]\nCom=COM3\n", "SYSINFO", "Com", "COM3"},
        GetCase{"key in other case", "[SysInfo]\nlanguage_id=2\n", "SysInfo", "LANGUAGE_ID", "2"},
        GetCase{"blanks around names and values", "  [ SysInfo ]  \n\t Com \t=  COM4  \n", "SysInfo", "Com",
                "COM4"},
        GetCase{"blank inside a key", "[SysInfo]\nTwo Words=x\n", "SysInfo", "Two Words", "x"},
        GetCase{"value kept whole: commas, quotes, inline ';'", "[S]\nK=a, b;c \"d\" # e\n", "S", "K",
                "a, b;c \"d\" # e"},
        GetCase{"equals sign inside the value", "[S]\nK=a=b\n", "S", "K", "a=b"},
        GetCase{"empty value is present", "[S]\nK=\n", "S", "K", ""},
        GetCase{"duplicate key: first wins", "[S]\nK=first\nK=second\n", "S", "K", "first"},
        GetCase{"duplicate key in other case: first wins", "[S]\nk=first\nK=second\n", "S", "K", "first"},
        GetCase{"duplicate section: only the first counts", "[S]\nA=1\n[T]\n[S]\nB=2\n", "S", "B",
                std::nullopt},
        GetCase{"semicolon comment", "[S]\n;K=1\n", "S", "K", std::nullopt},
        GetCase{"hash comment", "[S]\n  # K=1\n", "S", "K", std::nullopt},
        GetCase{"key before any section", "K=1\n[S]\n", "S", "K", std::nullopt},
        GetCase{"key of another section", "[S]\n[T]\nK=1\n", "S", "K", std::nullopt},
        GetCase{"malformed lines are skipped", "[S]\ngarbage\n=nokey\n[broken\nK=1\n", "S", "K", "1"},
        GetCase{"header without ']' opens no section", "[S]\n[T\nK=1\n", "T", "K", std::nullopt},
        GetCase{"text after ']' ignored", "[S] trailing\nK=1\n", "S", "K", "1"},
        GetCase{"missing section", "[S]\nK=1\n", "X", "K", std::nullopt},
        GetCase{"empty key never matches", "[S]\n=1\n", "S", "", std::nullopt},
        GetCase{"UTF-8 values kept", "[English]\nx=\xE4\xB8\xAD\xE6\x96\x87\n", "english", "X",
                "\xE4\xB8\xAD\xE6\x96\x87"}),
    [](const auto& info) { return kvtest::CaseName(info.param.what); });

// The third argument is returned only when the key is absent. E= is present with an empty value,
// so it yields "" and not "d".
TEST(IniFile, GetWithDefault) {
    auto ini = IniFile::Parse("[S]\nK=v\nE=\n");
    EXPECT_EQ(ini.Get("S", "K", "d"), "v");
    EXPECT_EQ(ini.Get("S", "E", "d"), "");
    EXPECT_EQ(ini.Get("S", "Missing", "d"), "d");
    EXPECT_EQ(ini.Get("Missing", "K", "d"), "d");
}

// Comment lines, the blank line and the garbage line all come back in their places, so rewriting a
// user's file through ToText loses none of their text.
TEST(IniFile, TextWithoutChangesIsKept) {
    const std::string text = "; settings\n[SysInfo]\nCom=COM1\n\n# note\n[Other]\nx = y\ngarbage\n";
    // Blanks around '=' are not kept; everything else is.
    EXPECT_EQ(IniFile::Parse(text).ToText(),
              "; settings\n[SysInfo]\nCom=COM1\n\n# note\n[Other]\nx=y\ngarbage\n");
}

TEST(IniFile, SetReplacesInPlaceAndAppendsNewKeys) {
    auto ini =
        IniFile::Parse("[SysInfo]\r\ncom=COM1\r\nLanguage_SW=English|Chinese\r\n\r\n[Other]\r\nA=1\r\n");
    // Section and key match with case folded, so this updates "com" under [SysInfo] instead of
    // adding a second key.
    ini.Set("SYSINFO", "Com", "COM7");
    ini.Set("SysInfo", "Language_ID", "1");
    ini.Set("Other", "B", "2");
    // No section New exists, so a header and the key are appended at the end.
    ini.Set("New", "C", "3");
    // CR LF line ends stay; the existing key keeps its spelling and place; a new key goes before
    // the blank line that separates sections; a new section follows a blank line.
    EXPECT_EQ(ini.ToText(), "[SysInfo]\r\ncom=COM7\r\nLanguage_SW=English|Chinese\r\nLanguage_ID=1\r\n\r\n"
                            "[Other]\r\nA=1\r\nB=2\r\n\r\n[New]\r\nC=3\r\n");
}

// A default-constructed IniFile has no text. Set creates the section and ends lines with LF when
// no line end was read.
TEST(IniFile, SetOnEmptyFileAndByteOrderMarkKept) {
    IniFile ini;
    ini.Set("SysInfo", "Com", "COM1");
    EXPECT_EQ(ini.ToText(), "[SysInfo]\nCom=COM1\n");

    // The byte order mark in front of the first header survives both Set and ToText.
    auto bom = IniFile::Parse(kBom + "[S]\nK=1\n");
    bom.Set("S", "K", "2");
    EXPECT_EQ(bom.ToText(), kBom + "[S]\nK=2\n");
}

// With duplicates, Get and Set both use the first K of the first [S]. The later K=2 and the second
// [S] block stay in the text untouched.
TEST(IniFile, SetUpdatesTheFirstOfDuplicates) {
    auto ini = IniFile::Parse("[S]\nK=1\nK=2\n[S]\nK=3\n");
    ini.Set("S", "K", "new");
    EXPECT_EQ(ini.Get("S", "K"), "new");
    EXPECT_EQ(ini.ToText(), "[S]\nK=new\nK=2\n[S]\nK=3\n");
}

// Set turns each line break in a value into a blank. Parsing the written text again therefore
// finds no [Evil] section, only one value with spaces where the breaks were.
TEST(IniFile, LineBreaksInAValueCannotAddLines) {
    IniFile ini;
    ini.Set("S", "Com", "COM1\n[Evil]\nK=1");
    auto back = IniFile::Parse(ini.ToText());
    EXPECT_EQ(back.Get("Evil", "K"), std::nullopt);
    EXPECT_EQ(back.Get("S", "Com"), "COM1 [Evil] K=1");
}

// A missing file is not an error. The error string starts as "stale" to prove that Load clears it,
// and the result is empty.
TEST(IniFile, LoadMissingFileIsEmptyWithoutError) {
    TempDir dir;
    std::string error = "stale";
    auto ini = IniFile::Load(dir.File("none.Ini"), &error);
    EXPECT_TRUE(ini.Empty());
    EXPECT_EQ(error, "");
}

// Every file here is refused: one has a NUL byte, one is 8 bytes over kMaxFileBytes, one is a
// folder and one is a pipe. Each refusal gives an empty object with no keys and a non-empty error.
TEST(IniFile, LoadRejectsWhatIsNoSettingsFile) {
    TempDir dir;
    // The explicit length 11 keeps the NUL and the two bytes after it. Built from the literal
    // alone, the string would stop at the NUL.
    dir.Write("binary.Ini", std::string("[S]\nK=1\n\0\x01\x02", 11));
    dir.Write("huge.Ini", "[S]\nK=1\n" + std::string(IniFile::kMaxFileBytes, ';'));
    std::filesystem::create_directory(dir.File("folder.Ini"));
    // mkfifo makes a named pipe with no writer. An open for reading on such a pipe would wait for
    // a writer to appear.
    ASSERT_EQ(::mkfifo(dir.File("fifo.Ini").c_str(), 0600), 0);

    for (const char* name : {"binary.Ini", "huge.Ini", "folder.Ini", "fifo.Ini"}) {
        std::string error;
        // A pipe must not block the reader.
        auto ini = IniFile::Load(dir.File(name), &error);
        EXPECT_TRUE(ini.Empty()) << name;
        EXPECT_EQ(ini.Get("S", "K"), std::nullopt) << name;
        EXPECT_NE(error, "") << name;
    }
}

// The text is padded to exactly kMaxFileBytes: 8 bytes of header and kMaxFileBytes-8 semicolons.
// The limit is therefore inclusive, and the padding is one comment line that Parse skips.
TEST(IniFile, LoadAcceptsAFileAtTheSizeLimit) {
    TempDir dir;
    std::string text = "[S]\nK=1\n";
    text += std::string(IniFile::kMaxFileBytes - text.size(), ';');
    dir.Write("big.Ini", text);
    std::string error;
    EXPECT_EQ(IniFile::Load(dir.File("big.Ini"), &error).Get("S", "K"), "1");
    EXPECT_EQ(error, "");
}

// Save writes exactly the bytes of ToText, and Load reads them back with case folded. A count of 1
// means only the target file is left.
TEST(IniFile, SaveAndLoadAgain) {
    TempDir dir;
    auto ini = IniFile::Parse("; kept\n[SysInfo]\nCom=COM1\n");
    ini.Set("SysInfo", "Language_ID", "1");
    std::string error;
    ASSERT_TRUE(ini.Save(dir.File("SysInfo.Ini"), &error)) << error;
    EXPECT_EQ(dir.Read("SysInfo.Ini"), ini.ToText());
    EXPECT_EQ(IniFile::Load(dir.File("SysInfo.Ini")).Get("sysinfo", "language_id"), "1");
    EXPECT_EQ(dir.Count(), 1u) << "temporary file left behind";
}

// The file is set to 0640 before the save. After Save replaces it, the mode bits masked with 07777
// must still be 0640, so the old mode carries over to the new file.
TEST(IniFile, SaveReplacesAndKeepsPermissions) {
    TempDir dir;
    dir.Write("SysInfo.Ini", "[SysInfo]\nCom=COM1\n");
    ASSERT_EQ(::chmod(dir.File("SysInfo.Ini").c_str(), 0640), 0);
    auto ini = IniFile::Load(dir.File("SysInfo.Ini"));
    ini.Set("SysInfo", "Com", "COM2");
    ASSERT_TRUE(ini.Save(dir.File("SysInfo.Ini")));
    EXPECT_EQ(dir.Read("SysInfo.Ini"), "[SysInfo]\nCom=COM2\n");
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("SysInfo.Ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Saving into a folder that does not exist fails, and the error carries the system's reason text.
TEST(IniFile, SaveFailureGivesTheReasonAndLeavesNothing) {
    TempDir dir;
    IniFile ini;
    ini.Set("S", "K", "1");
    std::string error;
    EXPECT_FALSE(ini.Save(dir.File("missing/SysInfo.Ini"), &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    // The target is a folder: the rename fails, the temporary file is removed.
    std::filesystem::create_directory(dir.File("SysInfo.Ini"));
    error.clear();
    EXPECT_FALSE(ini.Save(dir.File("SysInfo.Ini"), &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(dir.Count(), 1u) << "temporary file left behind";
}

// Letters match without regard to case and empty strings are equal. "[" and "{" differ in the same
// single bit as "A" and "a", so a fold that flipped that bit on every byte would wrongly match
// them.
TEST(IniFile, EqualsNoCase) {
    EXPECT_TRUE(kv::EqualsNoCase("Language_ID", "LANGUAGE_id"));
    EXPECT_FALSE(kv::EqualsNoCase("Com", "Com1"));
    EXPECT_FALSE(kv::EqualsNoCase("[", "{")); // not folded by a blind bit flip
    EXPECT_TRUE(kv::EqualsNoCase("", ""));
}

} // namespace

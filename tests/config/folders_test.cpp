// Where settings and language files are looked for: which folders and files exist decide which
// settings folder and which language file are used.
#include "config/folders.h"

#include "config/language.h"
#include "config/sysinfo.h"
#include "state/tall.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

using kvtest::TempDir;

namespace {

// The folders of one computer, below a temporary root: an installed program (prefix/bin and
// prefix/share/kv5208/lang), a home folder, XDG folders and a KV5208_HOME folder.
constexpr const char* kExe = "prefix/bin/";
constexpr const char* kInstalled = "prefix/share/kv5208/lang/";
constexpr const char* kHome = "home/";
constexpr const char* kXdgConfig = "xdg-config/";
constexpr const char* kXdgData = "xdg-data/";
constexpr const char* kProgramHome = "kvhome/";

struct Case {
    const char* what;
    std::vector<const char*> files;   // files that exist, relative to the root
    bool programHome = false;         // KV5208_HOME is set
    const char* configHome = nullptr; // XDG_CONFIG_HOME relative to the root ("rel:" = a relative value)
    const char* dataHome = nullptr;   // XDG_DATA_HOME relative to the root
    const char* settings;             // expected settings folder, relative to the root
    const char* chinese;              // expected path of Chinese.Ini, relative to the root
    bool chineseFound;                // whether that file exists
};

// One row per case reads better than one field per line.
// clang-format off
const Case kCases[] = {
    {"nothing beside the program: the user's folders by their defaults", {}, false, nullptr, nullptr,
     "home/.config/kv5208/", "home/.local/share/kv5208/lang/Chinese.Ini", false},
    {"XDG folders set", {}, false, kXdgConfig, kXdgData, "xdg-config/kv5208/",
     "xdg-data/kv5208/lang/Chinese.Ini", false},
    {"relative XDG folders are ignored", {}, false, "rel:config", "rel:data", "home/.config/kv5208/",
     "home/.local/share/kv5208/lang/Chinese.Ini", false},
    {"installed language file", {"prefix/share/kv5208/lang/Chinese.Ini"}, false, kXdgConfig, kXdgData,
     "xdg-config/kv5208/", "prefix/share/kv5208/lang/Chinese.Ini", true},
    {"a file beside the program comes before the installed one",
     {"prefix/share/kv5208/lang/Chinese.Ini", "prefix/bin/Chinese.Ini"}, false, kXdgConfig, kXdgData,
     "xdg-config/kv5208/", "prefix/bin/Chinese.Ini", true},
    {"the user's own file wins",
     {"prefix/share/kv5208/lang/Chinese.Ini", "prefix/bin/Chinese.Ini", "xdg-data/kv5208/lang/Chinese.Ini"},
     false, kXdgConfig, kXdgData, "xdg-config/kv5208/", "xdg-data/kv5208/lang/Chinese.Ini", true},
    {"the user's own file in the default data folder",
     {"prefix/share/kv5208/lang/Chinese.Ini", "home/.local/share/kv5208/lang/Chinese.Ini"}, false, nullptr,
     nullptr, "home/.config/kv5208/", "home/.local/share/kv5208/lang/Chinese.Ini", true},
    {"a settings file beside the program: portable use",
     {"prefix/bin/SysInfo.Ini", "prefix/share/kv5208/lang/Chinese.Ini"}, false, kXdgConfig, kXdgData,
     "prefix/bin/", "prefix/share/kv5208/lang/Chinese.Ini", true},
    {"KV5208_HOME holds settings and languages alone",
     {"prefix/bin/SysInfo.Ini", "prefix/bin/Chinese.Ini", "xdg-data/kv5208/lang/Chinese.Ini"}, true,
     kXdgConfig, kXdgData, "kvhome/", "kvhome/Chinese.Ini", false},
    {"KV5208_HOME with its own language file", {"kvhome/Chinese.Ini", "prefix/share/kv5208/lang/Chinese.Ini"},
     true, kXdgConfig, kXdgData, "kvhome/", "kvhome/Chinese.Ini", true},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class Folders : public ::testing::TestWithParam<Case> {
  protected:
    std::string At(const char* relative) const { return root.Folder() + relative; }

    kv::FolderEnvironment Environment(const Case& c) const {
        auto variable = [&](const char* value) -> std::string {
            if (!value) return {};
            const std::string text = value;
            if (text.rfind("rel:", 0) == 0) return text.substr(4) + "/";
            return At(value);
        };
        kv::FolderEnvironment env;
        env.executableFolder = At(kExe);
        env.home = At(kHome);
        env.programHome = c.programHome ? At(kProgramHome) : "";
        env.configHome = variable(c.configHome);
        env.dataHome = variable(c.dataHome);
        return env;
    }

    TempDir root;
};

TEST_P(Folders, DecideTheSettingsFolderAndTheLanguageFile) {
    const Case& c = GetParam();
    for (const char* folder : {kExe, kInstalled, kHome, kProgramHome})
        std::filesystem::create_directories(At(folder));
    for (const char* file : c.files) {
        std::filesystem::create_directories(std::filesystem::path(At(file)).parent_path());
        root.Write(file, "[Language]\nComError=from " + std::string(file) + "\n");
    }
    const kv::FolderEnvironment env = Environment(c);

    kv::TALL all;
    all.ProgramFolder = kv::SettingsFolder(env);
    all.LanguageFolders = kv::LanguageFolders(env);
    EXPECT_EQ(all.ProgramFolder, At(c.settings));
    EXPECT_EQ(kv::LanguageFilePath(all, "Chinese"), At(c.chinese));

    kv::TLanguage lang;
    EXPECT_EQ(kv::LoadLanguage(all, lang, "Chinese"), c.chineseFound);
    EXPECT_EQ(lang.ComError, c.chineseFound ? "from " + std::string(c.chinese) : kv::TLanguage{}.ComError);
}

INSTANTIATE_TEST_SUITE_P(Table, Folders, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return kvtest::CaseName(info.param.what); });

TEST(SettingsFolder, AReadOnlySettingsFileBesideTheProgramIsNotUsed) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    TempDir root;
    root.Write("SysInfo.Ini", "[SysInfo]\n");
    std::filesystem::permissions(root.File("SysInfo.Ini"), std::filesystem::perms::owner_read);
    kv::FolderEnvironment env;
    env.executableFolder = root.Folder();
    env.home = "/home/user/";
    EXPECT_EQ(kv::SettingsFolder(env), "/home/user/.config/kv5208/");
}

// The language dialog lists the configured languages and then those found in the folders; a
// language chosen from the found ones is still chosen at the next start.
TEST(FoundLanguages, JoinTheListAndKeepTheirNumber) {
    TempDir root;
    std::filesystem::create_directories(root.File("user"));
    std::filesystem::create_directories(root.File("installed"));
    root.Write("user/Klingon.Ini", "[Language]\n");
    root.Write("user/Chinese.Ini", "[Language]\n");
    root.Write("user/notes.txt", "");
    root.Write("installed/English.Ini", "[Language]\n");
    root.Write("installed/Chinese.Ini", "[Language]\n");
    root.Write("installed/Deutsch.Ini", "[Language]\n");
    kv::TALL all;
    all.ProgramFolder = root.Folder();
    all.LanguageFolders = {root.Folder() + "user/", root.Folder() + "installed/", root.Folder()};
    all.LanguageName = "English";
    root.Write("SysInfo.Ini", "[SysInfo]\nLanguage_ID=3\n");

    // SysInfo.Ini in the last folder is no language file.
    EXPECT_EQ(kv::FoundLanguages(all),
              (std::vector<std::string>{"Chinese", "Klingon", "Deutsch", "English"}));
    std::vector<std::string> display, files;
    kv::ListLanguages(all, display, files);
    const std::vector<std::string> expected{"English", "Chinese", "Klingon", "Deutsch"};
    EXPECT_EQ(files, expected);
    EXPECT_EQ(display, expected);

    kv::LoadSystemSettings(all);
    EXPECT_EQ(all.LanguageId, 3);
    EXPECT_EQ(all.LanguageName, "Deutsch");
}

} // namespace

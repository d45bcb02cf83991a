#include "config/folders.h"

#include "config/sysinfo.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace kv {

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? WithSlash(value) : std::string();
}

// A base folder of the user's: the variable when it holds an absolute path (relative ones are
// to be ignored), else the default below the home folder; empty when neither is known.
std::string UserBase(const std::string& variable, const std::string& home, const char* below) {
    if (!variable.empty() && variable.front() == '/') return variable;
    if (!home.empty() && home.front() == '/') return home + below;
    return {};
}

} // namespace

FolderEnvironment CurrentFolderEnvironment() {
    FolderEnvironment env;
    env.programHome = Variable("KV5208_HOME");
    env.configHome = Variable("XDG_CONFIG_HOME");
    env.dataHome = Variable("XDG_DATA_HOME");
    env.home = Variable("HOME");
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buf) {
        std::string exe(buf, static_cast<std::size_t>(n));
        env.executableFolder = exe.substr(0, exe.find_last_of('/') + 1);
    }
    if (env.executableFolder.empty()) env.executableFolder = "./";
    return env;
}

std::string SettingsFolder(const FolderEnvironment& env) {
    if (!env.programHome.empty()) return env.programHome;
    // Portable use: a settings file that stands writable beside the program keeps being used there.
    const std::string beside = env.executableFolder + kSysInfoFile;
    if (::access(beside.c_str(), W_OK) == 0) return env.executableFolder;
    const std::string base = UserBase(env.configHome, env.home, ".config/");
    if (base.empty()) return env.executableFolder;
    return base + kUserFolderName + "/";
}

std::vector<std::string> LanguageFolders(const FolderEnvironment& env) {
    if (!env.programHome.empty()) return {env.programHome};
    std::vector<std::string> folders;
    if (const std::string base = UserBase(env.dataHome, env.home, ".local/share/"); !base.empty())
        folders.push_back(base + kUserFolderName + "/lang/");
    folders.push_back(env.executableFolder);
    // bin/../share/kv5208/lang/: wherever the package was installed.
    const auto installed =
        (std::filesystem::path(env.executableFolder) / ".." / "share" / kUserFolderName / "lang")
            .lexically_normal();
    folders.push_back(WithSlash(installed.string()));
    return folders;
}

} // namespace kv

// Where the program keeps its settings and finds its language files on this computer.
#pragma once

#include <string>
#include <vector>

namespace kv {

// The facts of the running program and its user that decide the folders. Folders end with '/';
// a value that is not set is empty.
struct FolderEnvironment {
    std::string programHome;      // $KV5208_HOME: one folder for settings and language files
    std::string executableFolder; // folder of the running program
    std::string configHome;       // $XDG_CONFIG_HOME
    std::string dataHome;         // $XDG_DATA_HOME
    std::string home;             // $HOME
};

// Name of the program's folder under the user's configuration and data folders.
inline constexpr const char* kUserFolderName = "kv5208";

// The environment of this process: the variables above and the folder of /proc/self/exe.
FolderEnvironment CurrentFolderEnvironment();

// Folder of SysInfo.Ini, the Debug marker file and the alignment files, ending with '/':
// $KV5208_HOME when set; else the executable's folder when a writable SysInfo.Ini stands there
// (a build tree or an unpacked folder); else $XDG_CONFIG_HOME/kv5208/ (default ~/.config/kv5208/),
// which need not exist yet.
std::string SettingsFolder(const FolderEnvironment& env);

// Folders searched for language files, first match wins: $KV5208_HOME alone when set; otherwise
// the user's $XDG_DATA_HOME/kv5208/lang/ (default ~/.local/share/kv5208/lang/), the executable's
// folder, and the installed share/kv5208/lang/ beside the executable's bin folder.
std::vector<std::string> LanguageFolders(const FolderEnvironment& env);

} // namespace kv

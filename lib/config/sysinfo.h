// Start-up settings: the program folder, SysInfo.Ini (port and language) and the list splitting rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TALL;
struct TLanguage;

// File name of the system settings in the program folder.
inline constexpr const char* kSysInfoFile = "SysInfo.Ini";
inline constexpr const char* kSysInfoSection = "SysInfo";

// Folder of the settings with a trailing '/' for this process (SettingsFolder of config/folders.h).
std::string ResolveProgramFolder();
// Splits a "|"-separated list; blanks and control characters also end an item, and an item
// starting with a double quote runs to the matching quote.
std::vector<std::string> SplitList(std::string_view text);
// Reads SysInfo.Ini of the program folder into PortName, LanguageId and LanguageName.
void LoadSystemSettings(TALL& all);
// Writes "Com" and "Language_ID" into SysInfo.Ini, keeping every other line of the file and creating
// the settings folder when it does not exist yet; false with
// a reason when it cannot be written, or when an existing file cannot be read (it is left untouched
// rather than replaced by the two keys alone).
bool SaveSystemSettings(const TALL& all, std::string* error = nullptr);
// Writes "VerifyAfterWriting" (0 or 1, read by LoadSystemSettings; default 1) into SysInfo.Ini in
// the same way.
bool SaveVerifyAfterWriting(const TALL& all, std::string* error = nullptr);
// Writes the file dialogs' last folders (DataFolder, AlignFolder, ExportFolder) that are set.
bool SaveDialogFolders(const TALL& all, std::string* error = nullptr);
// True when a name is a plain file name (no path separators, not "." or "..", no NUL, not empty):
// language and similar names from settings files can never lead outside the program folder.
bool IsPlainFileName(std::string_view name);
// The start-up steps that need no window: settings and language folders, fixed fields, settings, model table and
// the texts of the chosen language, and the host code of this machine. True when the chosen
// language's file was found.
bool StartUp(TALL& all, TLanguage& lang);

} // namespace kv

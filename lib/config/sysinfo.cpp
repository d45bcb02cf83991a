#include "config/sysinfo.h"

#include "codec/numtext.h"
#include "config/folders.h"
#include "config/ini.h"
#include "config/language.h"
#include "protocol/handshake.h"
#include "state/models.h"
#include "state/tall.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr const char* kDefaultPort = "Com1";
constexpr const char* kVerifyKey = "VerifyAfterWriting";
// The file dialogs' last folders, one key per kind of file.
constexpr std::pair<const char*, std::string TALL::*> kFolderKeys[] = {
    {"DataFolder", &TALL::DataFolder},
    {"AlignFolder", &TALL::AlignFolder},
    {"ExportFolder", &TALL::ExportFolder},
};
constexpr const char* kDefaultLanguageList = "English|Chinese";
constexpr const char* kFallbackLanguage = "English";
// The factory window's super password when SysInfo.Ini names none.
constexpr const char* kDefaultSuperPassword = "39463946";

// Blanks and control characters end an unquoted list item.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string SysInfoPath(const TALL& all) {
    return all.ProgramFolder + kSysInfoFile;
}

} // namespace

std::string ResolveProgramFolder() {
    return SettingsFolder(CurrentFolderEnvironment());
}

std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        if (text[i] == '"') {
            // A quoted item runs to the matching quote (or to the end when there is none).
            auto close = text.find('"', i + 1);
            if (close == std::string_view::npos) close = text.size();
            items.emplace_back(text.substr(i + 1, close - i - 1));
            i = close < text.size() ? close + 1 : close;
        } else {
            std::size_t start = i;
            while (i < text.size() && !IsBlank(text[i]) && text[i] != '|')
                ++i;
            items.emplace_back(text.substr(start, i - start));
        }
        skipBlanks();
        if (i < text.size() && text[i] == '|') {
            ++i;
            skipBlanks();
            // A bar at the end still separates: an empty last item follows it.
            if (i == text.size()) items.emplace_back();
        }
    }
    return items;
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void LoadSystemSettings(TALL& all) {
    const IniFile ini = IniFile::Load(SysInfoPath(all));
    all.PortName = ini.Get(kSysInfoSection, "Com", kDefaultPort);
    all.SuperPassword = ini.Get(kSysInfoSection, "SuperPassword", kDefaultSuperPassword);
    if (all.SuperPassword.empty()) all.SuperPassword = kDefaultSuperPassword;
    all.VerifyAfterWriting = ini.Get(kSysInfoSection, kVerifyKey, "1") == "0" ? 0 : 1;
    for (const auto& [key, field] : kFolderKeys)
        all.*field = ini.Get(kSysInfoSection, key, "");

    auto id = ParseInteger(ini.Get(kSysInfoSection, "Language_ID", "0"));
    if (id && *id >= std::numeric_limits<std::int32_t>::min() &&
        *id <= std::numeric_limits<std::int32_t>::max()) {
        all.LanguageId = static_cast<std::int32_t>(*id);
    } else {
        all.LanguageId = 0;
        all.LanguageName = kFallbackLanguage;
    }

    auto list = SplitList(ini.Get(kSysInfoSection, "Language_SW", kDefaultLanguageList));
    // A language chosen from the files found beside the listed ones (a translator's own file)
    // keeps its place after them, so its number still names it at the next start.
    if (list.size() >= 2 && all.LanguageId >= 0 && static_cast<std::size_t>(all.LanguageId) >= list.size())
        AppendFoundLanguages(all, list);
    if (list.size() < 2 || all.LanguageId < 0 || static_cast<std::size_t>(all.LanguageId) >= list.size() ||
        !IsPlainFileName(list[static_cast<std::size_t>(all.LanguageId)])) {
        // The language name becomes a file name: one that could point elsewhere is not taken.
        all.LanguageId = 0;
        all.LanguageName = kFallbackLanguage;
    } else {
        all.LanguageName = list[static_cast<std::size_t>(all.LanguageId)];
    }
}

namespace {

// Sets keys of SysInfo.Ini, keeping every other line.
bool SaveSystemKeys(const TALL& all, const std::vector<std::pair<const char*, std::string>>& keys,
                    std::string* error) {
    const std::string path = SysInfoPath(all);
    // The user's settings folder is made on the first save.
    std::error_code made;
    std::filesystem::create_directories(all.ProgramFolder, made);
    std::string loadError;
    IniFile ini = IniFile::Load(path, &loadError);
    if (!loadError.empty()) {
        if (error) *error = loadError;
        return false;
    }
    for (const auto& [key, value] : keys)
        ini.Set(kSysInfoSection, key, value);
    return ini.Save(path, error);
}

} // namespace

bool SaveSystemSettings(const TALL& all, std::string* error) {
    return SaveSystemKeys(all, {{"Com", all.PortName}, {"Language_ID", std::to_string(all.LanguageId)}},
                          error);
}

bool SaveVerifyAfterWriting(const TALL& all, std::string* error) {
    return SaveSystemKeys(all, {{kVerifyKey, all.VerifyAfterWriting != 0 ? "1" : "0"}}, error);
}

bool SaveDialogFolders(const TALL& all, std::string* error) {
    std::vector<std::pair<const char*, std::string>> keys;
    for (const auto& [key, field] : kFolderKeys)
        if (!(all.*field).empty()) keys.emplace_back(key, all.*field);
    return keys.empty() || SaveSystemKeys(all, keys, error);
}

bool StartUp(TALL& all, TLanguage& lang) {
    const FolderEnvironment env = CurrentFolderEnvironment();
    all.ProgramFolder = SettingsFolder(env);
    all.LanguageFolders = LanguageFolders(env);
    all.ShowTestOnline = 0;
    all.CurrentChannel = 1;
    all.AppIconOnRoot = 1;
    all.VariantCode = 0;
    all.SuperPasswordOk = 0;
    all.AlignmentIncluded = 0;
    all.FactoryIncluded = 0;
    // The band list is built-in product data (BandList()); nothing to build here.
    LoadSystemSettings(all);
    // Building the table sets the product fields of the state record; the table itself is the
    // immutable ModelTable().
    TModelList models;
    BuildModelTable(all, models);
    const bool languageFound = LoadLanguage(all, lang, all.LanguageName);
    // The identification exchange presents this machine by a code derived from the model tag, the
    // first disk's serial number and the processor signature.
    all.HostCode = protocol::HostCodeOf(protocol::BuildHostIdentifier(all.HostTag));
    return languageFound;
}

} // namespace kv

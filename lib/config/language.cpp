/*
 * Fills a TLanguage from a language file and lists the language files on offer. The kMessageKeys
 * table ties each key name to its TLanguage field and English default, and both Text and
 * LoadLanguage walk it. LanguageSearchFolders gives the folders that LanguageFilePath and
 * FoundLanguages search in order. ListLanguages merges the file and display names read from
 * SysInfo.Ini with the files found there, keeping the two lists matched by position.
 */
#include "config/language.h"

#include "codec/numtext.h"
#include "config/ini.h"
#include "config/sysinfo.h"
#include "state/tall.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace kv {

namespace {

// The folder scan compares extensions case-sensitively, so only names ending exactly in ".Ini" are
// found.
constexpr const char* kLanguageExtension = ".Ini";
// Used for both the file names and the display names when SysInfo.Ini lacks the key.
constexpr const char* kDefaultLanguageList = "English|Chinese";
constexpr std::int32_t kDefaultFontSize = 10;
// Inclusive bounds for FontSize; a value of 5 or 73 leaves the default of 10.
constexpr std::int32_t kMinFontSize = 6;
constexpr std::int32_t kMaxFontSize = 72;

// Stringifying the field name makes each key's text match its field exactly; a key missing from
// the file gets this table's English text, not the TLanguage initialiser.
#define KV_MESSAGE(name, text)                                                                               \
    MessageKey {                                                                                             \
#name, &TLanguage::name, text                                                                        \
    }
constexpr std::array kMessageKeys = {
    KV_MESSAGE(Confirmation, "Confirmation"),
    KV_MESSAGE(ExitProgram, "Do you wish to exit program?"),
    KV_MESSAGE(SaveProgram, "Do you wish to save the changes?"),
    KV_MESSAGE(Channel, "Channel"),
    KV_MESSAGE(Info, " Information"),
    KV_MESSAGE(OutRange, "Frequecy is Out of range."),
    KV_MESSAGE(Caution, "Caution"),
    KV_MESSAGE(FChBigT, "Start Channel must less than End Channel!"),
    KV_MESSAGE(Close, "Closed"),
    KV_MESSAGE(Open, "Opened"),
    KV_MESSAGE(ComError, "Please check all connections and communication port settings."),
    KV_MESSAGE(ModError, "Model Type Wrong."),
    KV_MESSAGE(PwdError, "Pass Word Wrong."),
    KV_MESSAGE(ClearData, "Do you wish to Clear Data?"),
    KV_MESSAGE(Modforce, "Do you wish to Force write data?"),
    KV_MESSAGE(FileExists, "The File is Exists,Replace it?"),
    KV_MESSAGE(All, "All"),
    KV_MESSAGE(ErrRange, "The frequecy number come amiss!"),
    KV_MESSAGE(ModelType, "Model Type"),
    KV_MESSAGE(Frequency, "Frequency"),
    KV_MESSAGE(ReadOk, "Reading Completed."),
    KV_MESSAGE(WriteOk, "Writing Completed."),
    KV_MESSAGE(PortError, "Cannot Open Communication Port."),
    KV_MESSAGE(Tel, ""),
    KV_MESSAGE(FileError, "The File is Error!"),
    KV_MESSAGE(NoLanguage, "No language file was found. The program shows its built-in English texts."),
    KV_MESSAGE(SimPort, "Simulated radio (no hardware)"),
    KV_MESSAGE(ConnectRadio, "Connect the radio with the programming cable, switch it on, then press Ok."),
    KV_MESSAGE(NoSuchPort, "There is no serial device at this path. Keep it as the port?"),
    KV_MESSAGE(PortUsbId, "USB id"),
    KV_MESSAGE(PortUsbAdapter, "USB-serial adapter"),
    KV_MESSAGE(PortSerial, "Serial port"),
    KV_MESSAGE(VerifyOk, "Writing Completed and verified."),
    KV_MESSAGE(VerifyError, "Verify after writing failed. The radio differs in:"),
    KV_MESSAGE(VerifyBlock, "Block"),
    KV_MESSAGE(VerifySetting, "Setting byte"),
    KV_MESSAGE(VerifyRecord, "Factory record"),
    KV_MESSAGE(VerifyAlign, "Alignment block"),
};
#undef KV_MESSAGE

// A text in double quotes keeps its leading and trailing blanks (" Information"); the quotes
// themselves are not part of it, as with the window texts.
std::string Unquoted(std::string text) {
    // "\" Information\"" gives " Information" and "\"\"" gives an empty text; a lone quote is
    // kept, since both ends must be quotes.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

} // namespace

// A case-sensitive linear scan over the table; an unknown key such as "Foo" comes back as "Foo".
std::string TLanguage::Text(std::string_view key) const {
    for (const auto& m : kMessageKeys)
        if (key == m.key) return this->*m.field;
    return std::string(key);
}

std::span<const MessageKey> MessageKeys() {
    return kMessageKeys;
}

std::vector<std::string> LanguageSearchFolders(const TALL& all) {
    // This never returns an empty list, which LanguageFilePath relies on when it uses
    // folders.front().
    if (all.LanguageFolders.empty()) return {all.ProgramFolder};
    return all.LanguageFolders;
}

std::string LanguageFilePath(const TALL& all, std::string_view name) {
    // An empty path makes LoadLanguage fall back to the English texts and return false.
    if (!IsPlainFileName(name)) return {};
    const std::string fileName = std::string(name) + kLanguageExtension;
    const std::vector<std::string> folders = LanguageSearchFolders(all);
    for (const std::string& folder : folders) {
        std::error_code ec;
        // The error_code form makes an unreadable folder count as not holding the file instead of
        // throwing.
        if (std::filesystem::is_regular_file(folder + fileName, ec)) return folder + fileName;
    }
    // None exists: the first folder's, which reads as a missing file.
    return folders.front() + fileName;
}

std::vector<std::string> FoundLanguages(const TALL& all) {
    std::vector<std::string> names;
    for (const std::string& folder : LanguageSearchFolders(all)) {
        std::vector<std::string> here;
        std::error_code ec;
        // The scan stops at the first error, so a missing folder adds nothing.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::filesystem::path& path = it->path();
            std::error_code typeError;
            if (path.extension() != kLanguageExtension || !it->is_regular_file(typeError)) continue;
            const std::string base = path.stem().string();
            // SysInfo.Ini shares the extension, so it is left out, compared case-insensitively.
            if (!IsPlainFileName(base) || EqualsNoCase(base + kLanguageExtension, kSysInfoFile)) continue;
            here.push_back(base);
        }
        // Each folder is sorted on its own. A name already taken from an earlier folder is skipped
        // by an exact comparison, so earlier folders fix the order.
        std::sort(here.begin(), here.end());
        for (std::string& base : here)
            if (std::find(names.begin(), names.end(), base) == names.end()) names.push_back(std::move(base));
    }
    return names;
}

void AppendFoundLanguages(const TALL& all, std::vector<std::string>& fileNames) {
    for (std::string& name : FoundLanguages(all)) {
        // Unlike FoundLanguages, this comparison ignores case, so "english" found on disk does not
        // repeat a listed "English".
        const bool listed = std::any_of(fileNames.begin(), fileNames.end(),
                                        [&](const std::string& f) { return EqualsNoCase(f, name); });
        if (!listed) fileNames.push_back(std::move(name));
    }
}

bool LoadLanguage(const TALL& all, TLanguage& lang, std::string_view name) {
    // Start from the English texts, so that nothing of a previous language survives a key that
    // the new file lacks.
    lang = TLanguage{};
    const std::string path = LanguageFilePath(all, name);
    if (path.empty()) return false;
    std::string error;
    const IniFile ini = IniFile::Load(path, &error);
    std::error_code ec;
    // A missing file gives an empty error but fails the regular-file check, so found is false and
    // the defaults stay.
    const bool found = error.empty() && std::filesystem::is_regular_file(path, ec);

    lang.FontName = Unquoted(ini.Get(kLanguageSection, "FontName", lang.FontName));
    // A FontSize that does not parse or is out of range keeps the 10 set by the reset above;
    // "\"12\"" gives 12.
    if (auto size = ParseInteger(Unquoted(ini.Get(kLanguageSection, "FontSize", ""))))
        if (*size >= kMinFontSize && *size <= kMaxFontSize) lang.FontSize = static_cast<std::int32_t>(*size);
    lang.Locale = Unquoted(ini.Get(kLanguageSection, "Locale", lang.Locale));
    for (const auto& m : kMessageKeys)
        lang.*m.field = Unquoted(ini.Get(kLanguageSection, m.key, m.englishDefault));
    return found;
}

void ListLanguages(const TALL& all, std::vector<std::string>& displayNames,
                   std::vector<std::string>& fileNames) {
    // SysInfo.Ini is read from ProgramFolder only; a missing file gives the default list.
    const IniFile ini = IniFile::Load(all.ProgramFolder + kSysInfoFile);
    const std::size_t firstFile = fileNames.size();
    for (auto& item : SplitList(ini.Get(kSysInfoSection, "Language", kDefaultLanguageList)))
        fileNames.push_back(std::move(item));
    const std::size_t firstDisplay = displayNames.size();
    // Display names sit under a key named after the current LanguageName.
    for (auto& item : SplitList(ini.Get(kSysInfoSection, all.LanguageName, kDefaultLanguageList)))
        displayNames.push_back(std::move(item));

    // Language files found in the folders that the list does not name follow it, shown by their
    // file names. The display names are first lined up with the listed files, so that both lists
    // keep corresponding by position.
    std::vector<std::string> files(fileNames.begin() + static_cast<std::ptrdiff_t>(firstFile),
                                   fileNames.end());
    const std::size_t listed = files.size();
    AppendFoundLanguages(all, files);
    // With nothing extra found, both lists stay as read, even when their lengths differ.
    if (files.size() == listed) return;
    // Language=English|Chinese with one display name and German.Ini found: the display list grows
    // to two, and the blank second entry takes "Chinese". German is then appended to both lists;
    // surplus display names are cut off.
    displayNames.resize(firstDisplay + listed);
    for (std::size_t i = 0; i < listed; ++i)
        if (displayNames[firstDisplay + i].empty()) displayNames[firstDisplay + i] = files[i];
    for (std::size_t i = listed; i < files.size(); ++i) {
        fileNames.push_back(files[i]);
        displayNames.push_back(files[i]);
    }
}

} // namespace kv

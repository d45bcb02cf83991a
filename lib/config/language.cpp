#include "config/language.h"

#include "codec/numtext.h"
#include "config/ini.h"
#include "config/sysinfo.h"
#include "state/tall.h"

#include <array>

namespace kv {

namespace {

constexpr const char* kLanguageExtension = ".Ini";
constexpr const char* kDefaultLanguageList = "English|Chinese";
constexpr std::int32_t kDefaultFontSize = 10;
constexpr std::int32_t kMinFontSize = 6;
constexpr std::int32_t kMaxFontSize = 72;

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
};
#undef KV_MESSAGE

// A text in double quotes keeps its leading and trailing blanks (" Information"); the quotes
// themselves are not part of it, as with the window texts.
std::string Unquoted(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

} // namespace

std::string TLanguage::Text(std::string_view key) const {
    for (const auto& m : kMessageKeys)
        if (key == m.key) return this->*m.field;
    return std::string(key);
}

std::span<const MessageKey> MessageKeys() {
    return kMessageKeys;
}

std::string LanguageFilePath(const TALL& all, std::string_view name) {
    if (!IsPlainFileName(name)) return {};
    return all.ProgramFolder + std::string(name) + kLanguageExtension;
}

void LoadLanguage(const TALL& all, TLanguage& lang, std::string_view name) {
    // Start from the English texts, so that nothing of a previous language survives a key that
    // the new file lacks.
    lang = TLanguage{};
    const std::string path = LanguageFilePath(all, name);
    if (path.empty()) return;
    const IniFile ini = IniFile::Load(path);

    lang.FontName = Unquoted(ini.Get(kLanguageSection, "FontName", lang.FontName));
    if (auto size = ParseInteger(Unquoted(ini.Get(kLanguageSection, "FontSize", ""))))
        if (*size >= kMinFontSize && *size <= kMaxFontSize) lang.FontSize = static_cast<std::int32_t>(*size);
    for (const auto& m : kMessageKeys)
        lang.*m.field = Unquoted(ini.Get(kLanguageSection, m.key, m.englishDefault));
}

void ListLanguages(const TALL& all, std::vector<std::string>& displayNames,
                   std::vector<std::string>& fileNames) {
    const IniFile ini = IniFile::Load(all.ProgramFolder + kSysInfoFile);
    for (auto& item : SplitList(ini.Get(kSysInfoSection, "Language", kDefaultLanguageList)))
        fileNames.push_back(std::move(item));
    for (auto& item : SplitList(ini.Get(kSysInfoSection, all.LanguageName, kDefaultLanguageList)))
        displayNames.push_back(std::move(item));
}

} // namespace kv

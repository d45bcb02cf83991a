// INI text -> the start-up loaders. The first byte chooses how the rest is read:
//   0: as INI text: written out and read back, it reads the same; a value set into it survives;
//   1: as SysInfo.Ini: settings and language list load with names that stay in the program
//      folder, and port and language number survive saving and loading again, with every other
//      line of the file kept;
//   2: as a language file: every message text loads, the font size stays in its range, and the
//      texts read the same from the file written back.
#include "fuzz_support.h"

#include "codec/numtext.h"
#include "config/ini.h"
#include "config/language.h"
#include "config/sysinfo.h"
#include "state/tall.h"

namespace {

using kvfuzz::Input;

// The same keys read the same in both files (the message keys of the language section, the
// settings of SysInfo).
void CheckSameValues(const kv::IniFile& a, const kv::IniFile& b, const char* what) {
    static const char* const kSysInfoKeys[] = {"Com", "Language_ID", "Language_SW", "Language", "SuperPassword",
                                               "English", "Chinese"};
    for (const kv::MessageKey& k : kv::MessageKeys())
        KV_FUZZ_CHECK(a.Get(kv::kLanguageSection, k.key) == b.Get(kv::kLanguageSection, k.key), what);
    for (const char* key : kSysInfoKeys)
        KV_FUZZ_CHECK(a.Get(kv::kSysInfoSection, key) == b.Get(kv::kSysInfoSection, key), what);
}

// A path that names a file directly inside the folder.
bool InsideFolder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path.find('/', folder.size()) == std::string::npos;
}

void AsIniText(Input& in) {
    const std::string value = in.text(in.byte());
    const std::string text = in.text(SIZE_MAX);
    const kv::IniFile ini = kv::IniFile::Parse(text);
    const std::string written = ini.ToText();
    const kv::IniFile reread = kv::IniFile::Parse(written);
    KV_FUZZ_CHECK(reread.ToText() == written, "INI text written out reads back to the same text");
    CheckSameValues(ini, reread, "INI text written out reads back to the same values");

    kv::IniFile changed = ini;
    changed.Set(kv::kSysInfoSection, "Com", value);
    const kv::IniFile after = kv::IniFile::Parse(changed.ToText());
    std::string expected(kv::Trim(value));
    for (char& c : expected)
        if (c == '\r' || c == '\n') c = ' ';
    KV_FUZZ_CHECK(after.Get(kv::kSysInfoSection, "Com") == expected, "a value set into INI text survives");
    KV_FUZZ_CHECK(after.Get(kv::kLanguageSection, "ReadOk") == ini.Get(kv::kLanguageSection, "ReadOk"),
                  "setting one value leaves the others");
}

void AsSysInfo(Input& in) {
    const std::string text = in.text(SIZE_MAX);
    kv::TALL all = kvfuzz::NewState();
    all.ProgramFolder = kvfuzz::ScratchFolder();
    const std::string path = all.ProgramFolder + kv::kSysInfoFile;
    kvfuzz::WriteFile(path, text);
    kv::LoadSystemSettings(all);
    KV_FUZZ_CHECK(kv::IsPlainFileName(all.LanguageName), "the language name is a plain file name");
    KV_FUZZ_CHECK(InsideFolder(kv::LanguageFilePath(all, all.LanguageName), all.ProgramFolder),
                  "the language file lies in the program folder");
    std::vector<std::string> displayNames, fileNames;
    kv::ListLanguages(all, displayNames, fileNames);
    for (const std::string& name : fileNames) {
        const std::string file = kv::LanguageFilePath(all, name);
        KV_FUZZ_CHECK(file.empty() || InsideFolder(file, all.ProgramFolder),
                      "a listed language never names a file outside the program folder");
    }
    kv::TLanguage lang;
    kv::LoadLanguage(all, lang, all.LanguageName);

    const kv::IniFile original = kv::IniFile::Load(path);
    std::string error;
    const bool saved = kv::SaveSystemSettings(all, &error);
    // A file that was not readable text is left as it was rather than replaced.
    if (!saved) return;
    kv::TALL again = kvfuzz::NewState();
    again.ProgramFolder = all.ProgramFolder;
    kv::LoadSystemSettings(again);
    KV_FUZZ_CHECK(again.PortName == all.PortName, "the port survives saving the settings");
    // A language choice that could not be used gave English as language 0; saved, language 0 is
    // then the first item of the file's list, which may be another name.
    const bool fellBack = all.LanguageId == 0 && all.LanguageName == "English";
    KV_FUZZ_CHECK(again.LanguageId == all.LanguageId && (again.LanguageName == all.LanguageName || fellBack),
                  "the language survives saving the settings");
    const kv::IniFile rewritten = kv::IniFile::Load(path);
    for (const char* key : {"Language_SW", "Language", "SuperPassword", "English"})
        KV_FUZZ_CHECK(rewritten.Get(kv::kSysInfoSection, key) == original.Get(kv::kSysInfoSection, key),
                      "saving the settings keeps every other line");
    for (const kv::MessageKey& k : kv::MessageKeys())
        KV_FUZZ_CHECK(rewritten.Get(kv::kLanguageSection, k.key) == original.Get(kv::kLanguageSection, k.key),
                      "saving the settings keeps other sections");
}

void AsLanguage(Input& in) {
    const std::string text = in.text(SIZE_MAX);
    kv::TALL all = kvfuzz::NewState();
    all.ProgramFolder = kvfuzz::ScratchFolder();
    kvfuzz::WriteFile(kv::LanguageFilePath(all, "Fuzz"), text);
    kv::TLanguage lang;
    kv::LoadLanguage(all, lang, "Fuzz");
    KV_FUZZ_CHECK(lang.FontSize >= 6 && lang.FontSize <= 72, "the font size lies in 6..72");
    for (const kv::MessageKey& k : kv::MessageKeys())
        KV_FUZZ_CHECK(lang.Text(k.key) == lang.*k.field, "every message key reads its own text");

    // The file written back from what was read loads to the same texts.
    const kv::IniFile ini = kv::IniFile::Load(kv::LanguageFilePath(all, "Fuzz"));
    kvfuzz::WriteFile(kv::LanguageFilePath(all, "Again"), ini.ToText());
    kv::TLanguage again;
    kv::LoadLanguage(all, again, "Again");
    KV_FUZZ_CHECK(again.FontName == lang.FontName && again.FontSize == lang.FontSize,
                  "the font survives writing the file back");
    for (const kv::MessageKey& k : kv::MessageKeys())
        KV_FUZZ_CHECK(again.*k.field == lang.*k.field, "every text survives writing the file back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    switch (in.byte() % 3) {
    case 0:
        AsIniText(in);
        break;
    case 1:
        AsSysInfo(in);
        break;
    default:
        AsLanguage(in);
        break;
    }
    return 0;
}

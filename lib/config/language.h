// Language texts: the message texts of the current language, each with its key and English default.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct TALL;

// Section of the language file holding fonts and message texts.
inline constexpr const char* kLanguageSection = "Language";

// The current language's message texts, one field per key.
struct TLanguage {
    std::string FontName = "Courier New";
    std::int32_t FontSize = 10;
    std::string Locale; // locale of Qt's own dialog texts for this language ("zh_CN"); empty: none
    std::string Confirmation = "Confirmation";
    std::string ExitProgram = "Do you wish to exit program?";
    std::string SaveProgram = "Do you wish to save the changes?";
    std::string Channel = "Channel";
    std::string Info = " Information";
    std::string OutRange = "Frequecy is Out of range.";
    std::string Caution = "Caution";
    std::string FChBigT = "Start Channel must less than End Channel!";
    std::string Close = "Closed";
    std::string Open = "Opened";
    std::string ComError = "Please check all connections and communication port settings.";
    std::string ModError = "Model Type Wrong.";
    std::string PwdError = "Pass Word Wrong.";
    std::string ClearData = "Do you wish to Clear Data?";
    std::string Modforce = "Do you wish to Force write data?";
    std::string FileExists = "The File is Exists,Replace it?";
    std::string All = "All";
    std::string ErrRange = "The frequecy number come amiss!";
    std::string ModelType = "Model Type";
    std::string Frequency = "Frequency";
    std::string ReadOk = "Reading Completed.";
    std::string WriteOk = "Writing Completed.";
    std::string PortError = "Cannot Open Communication Port.";
    std::string Tel;
    std::string FileError = "The File is Error!";
    std::string NoLanguage = "No language file was found. The program shows its built-in English texts.";
    std::string SimPort = "Simulated radio (no hardware)";
    std::string ConnectRadio = "Connect the radio with the programming cable, switch it on, then press Ok.";
    std::string NoSuchPort = "There is no serial device at this path. Keep it as the port?";
    // The port list's own words around what a device reports of itself.
    std::string PortUsbId = "USB id";
    std::string PortUsbAdapter = "USB-serial adapter";
    std::string PortSerial = "Serial port";
    // Verify after writing.
    std::string VerifyOk = "Writing Completed and verified.";
    std::string VerifyError = "Verify after writing failed. The radio differs in:";
    std::string VerifyBlock = "Block";
    std::string VerifySetting = "Setting byte";
    std::string VerifyRecord = "Factory record";
    std::string VerifyAlign = "Alignment block";

    // The text of a message key ("ComError" ...); the key itself when it is not a message key.
    std::string Text(std::string_view key) const;
};

// One message key: its name, its field and its English default.
struct MessageKey {
    const char* key;
    std::string TLanguage::*field;
    const char* englishDefault;
};
// Every message key of TLanguage, in declaration order (FontName and FontSize excluded).
std::span<const MessageKey> MessageKeys();

// Folders searched for language files: LanguageFolders, or the program folder when none are set.
std::vector<std::string> LanguageSearchFolders(const TALL& all);
// Path of a language file: the first search folder that holds it (a user's file wins over the
// installed one of the same name); the first folder's path when none does; empty when the name is
// not a plain file name.
std::string LanguageFilePath(const TALL& all, std::string_view name);
// Base names of the language files ("<name>.Ini", SysInfo.Ini excluded) in the search folders:
// each folder's sorted, in search order, a name found twice counted once.
std::vector<std::string> FoundLanguages(const TALL& all);
// Appends the found languages that fileNames does not hold yet (names compared case-insensitively).
void AppendFoundLanguages(const TALL& all, std::vector<std::string>& fileNames);
// Fills lang from the language file of that name; missing file or keys give the English defaults,
// and so do a file that cannot be read and a name that is not a plain file name. FontSize outside
// 6..72 or not a whole number gives 10. A text in double quotes keeps its blanks, without the quotes.
// True when the file was found and read.
bool LoadLanguage(const TALL& all, TLanguage& lang, std::string_view name);
// Appends the language list of SysInfo.Ini: file names ("Language") and display names (key named
// after the current LanguageName), followed by the found languages the list does not name.
void ListLanguages(const TALL& all, std::vector<std::string>& displayNames,
                   std::vector<std::string>& fileNames);

} // namespace kv

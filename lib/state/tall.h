// The application state record: settings, current model and band, mode flags and the radio image.
#pragma once

#include "state/image.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The one application-state record. The application owns exactly one and hands references to it.
struct TALL {
    std::string LanguageName;           // base name of the current language file, without ".Ini"
    std::int32_t LanguageId = 0;        // index of the current language; 0 is English
    std::int32_t ChannelCount = 0;      // channels of the current model
    std::int32_t CurrentChannel = 1;    // 1-based channel selected in tree, grid and edit window
    std::uint8_t BaudRate = 0;          // baud-rate code handed to the port: 6 selects 4800 baud
    std::string PortName;               // communication port, e.g. "COM1" or "/dev/ttyUSB0"
    std::int32_t VerifyAfterWriting = 1; // 1: the write window reads the radio back after writing
    // Folders the file dialogs last used, by kind of file; empty until a file of that kind is chosen.
    std::string DataFolder, AlignFolder, ExportFolder;
    std::string ProgramFolder;          // folder of SysInfo.Ini and the marker file, ending with '/'
    std::vector<std::string> LanguageFolders; // language file folders, first match wins; none: ProgramFolder
    std::string TitlePrefix;            // text before ProductName in title, tree root and about box
    std::string ProductName;            // "KV-5208"
    std::int32_t AppIconOnRoot = 0;     // 1: the tree's root shows the application icon
    std::string Version;                // "V1.0.0"
    std::uint8_t VariantCode = 0;       // variant code of the model header; 0 accepts any radio
    std::int32_t FreqStepA = 0;         // first raster in 10 Hz units (500 = 5 kHz)
    std::int32_t FreqStepB = 0;         // second raster in 10 Hz units (625 = 6.25 kHz)
    std::string ModelName;              // display name of the current model, e.g. "KV-5208(UHF)"
    std::string BandText;               // current band, e.g. "400 - 480MHz"
    double ModelMaxMHz = 0;             // highest frequency the model accepts at all
    double ModelMinMHz = 0;             // lowest frequency the model accepts at all
    double BandUpperMHz = 0;            // upper edge of the current band
    double BandLowerMHz = 0;            // lower edge of the current band
    std::string ModelIdent;             // model identification string, 7 characters
    std::string HostTag;                // 4-character model tag for the host identifier
    std::string HostCode;               // 15-character code used by the identification exchange
    std::string UniversalPassword;      // empty: the password features are off
    std::string CurrentPassword;        // radio password of the last successful read
    std::uint8_t SuperPasswordOk = 0;   // 1 once the factory super password was entered
    std::string SuperPassword;          // the factory window's super password (SysInfo.Ini "SuperPassword")
    std::int32_t KeyCount = 0;          // programmable side keys of the current model
    std::uint8_t ShowSalesArea = 0;     // 1: sales area shown in status bar and radio information
    std::uint8_t Modified = 0;          // 1 when the image holds changes not yet saved
    std::uint8_t ShowTestOnline = 0;    // visibility of the "Test Online" menu entry
    std::uint8_t AlignmentIncluded = 0; // 1: the alignment region travels with the image
    std::uint8_t FactoryIncluded = 0;   // 1: the factory region travels with the image
    RadioImage Image{};                 // the radio image
};

// Shift of a field mask: index of its lowest set bit, 8 for a zero mask.
int MaskShift(std::uint8_t mask);

// Value of a setting field: (setting byte n AND mask) >> shift.
std::uint8_t SettingGet(const TALL& all, std::uint8_t n, std::uint8_t mask);
// Writes a setting field; the value is not cut to the field's width.
void SettingSet(TALL& all, std::uint8_t n, std::uint8_t mask, std::uint8_t value);
// Forces a setting field into min..max, writing the default when it is outside.
void SettingCheck(TALL& all, std::uint8_t n, std::uint8_t mask, std::uint8_t min, std::uint8_t max,
                  std::uint8_t def);
// value when min <= value <= max, otherwise def.
int InRangeOr(int value, int min, int max, int def);

// Resets the image to its defaults; keepServiceRegions keeps alignment and factory regions.
void NewImage(TALL& all, bool keepServiceRegions);
// Writes the model header (image offsets 528..537) from ModelIdent, VariantCode and BandText.
void WriteModelHeader(TALL& all);
// Writes a 7-byte date stamp from "yyyy-MM-dd HH:mm:ss"; all 0xFF when the text is not a date.
void WriteDateStamp(std::span<std::uint8_t, kDateStampLength> dest, std::string_view text);
// The current local date and time as "yyyy-MM-dd HH:mm:ss".
std::string NowStampText();
// Writes the current local time into the image's date stamp (offsets 848..854).
void StampImageNow(TALL& all);
// Forces every setting field into its range; idempotent.
void ValidateSettings(TALL& all);

// One row of the validation table: setting byte, mask, max and default (min is 0).
struct SettingRange {
    std::uint8_t n, mask, max, def;
};
// The validation table, applied top to bottom by ValidateSettings.
std::span<const SettingRange> ValidationTable();
// The 64 setting bytes that New copies into setting bytes 0..63.
std::span<const std::uint8_t, 64> SettingDefaults();

} // namespace kv

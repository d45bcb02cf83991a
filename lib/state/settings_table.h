// The function settings as data: for every editor field its setting byte, mask, kind and items.
// The editor windows and the command-line tool walk these tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct TALL;

enum class FieldKind {
    List,       // item index = field value
    MappedList, // item i stores storedValues[i]
    Check,      // one bit; ticked when the bit equals tickedValue
    Voice,      // voice prompts: bit 0x02 on, bit 0x04 Chinese (items Off, English, Chinese)
};

// One field of a function settings window.
struct SettingField {
    const char* window;  // window class, e.g. "TfOptFun"
    const char* control; // control name, e.g. "cxSqlLv"
    const char* label;   // English label
    std::uint8_t n;      // setting byte
    std::uint8_t mask;   // bits of the field (Voice: 0x06)
    FieldKind kind;
    std::vector<std::string> items;         // list items (English)
    std::vector<std::uint8_t> storedValues; // MappedList: stored value of each item
    std::uint8_t tickedValue = 1;           // Check: the bit value that shows the box ticked
    bool hidden = false;                    // kept by the window but never shown
};

// Every field of the key, optional, VOX, scan and DTMF windows, window by window in load order.
const std::vector<SettingField>& SettingFields();
// The fields of one window, in load order.
std::vector<const SettingField*> FieldsOf(const char* window);

// Item index shown for a field's stored value; nullopt when the value is beyond the items.
std::optional<int> FieldItemIndex(const TALL& all, const SettingField& f);
// Stores item index i (Check: 1 ticked, 0 clear) into the field; touches only the field's bits.
void StoreFieldItem(TALL& all, const SettingField& f, int index);

// One row of a side-key function table: the model letters it is offered for, and its text.
struct KeyFunction {
    const char* letters;
    const char* text;
};
// Short-press functions; the row's position is the stored code.
const std::vector<KeyFunction>& FunShort();
// Long-press functions; the row's position is the stored code.
const std::vector<KeyFunction>& FunSlong();
// True when the row is offered for the model letter (seventh character of ModelIdent).
bool OfferedFor(const KeyFunction& row, char modelLetter);

// The key fields: setting byte, control name and which table it uses.
struct KeyField {
    std::uint8_t n;
    const char* control;
    const char* label;
    bool longPress;
};
const std::vector<KeyField>& KeyFields();
// Setting byte of the long-press time (index into LongPressTimes()).
inline constexpr std::uint8_t kLongPressTimeByte = 25;
// Items of the long-press time list: "0.5" ... "5.0" seconds.
const std::vector<std::string>& LongPressTimes();

// One DTMF code of the DTMF window (PTT ID and remote stun/kill codes): where its digits, its
// length (length - 1 in a nibble) and its absent flag live.
struct DtmfCode {
    const char* control;    // code edit, e.g. "cxBOTv"
    const char* label;      // English label
    int tag;                // edit tag: 1 BOT, 2 EOT, 4 stun, 5 kill
    std::uint8_t digitBase; // first setting byte of the 16 digits
    std::uint8_t lengthByte, lengthMask;
    std::uint8_t absentByte, absentMask; // flag 1: no code
};
// The four DTMF codes in the order of their edit tags.
const std::vector<DtmfCode>& DtmfCodes();
// Digits of each DTMF code and autodial memory.
inline constexpr int kDtmfCodeDigits = 16;
// ID code: its first setting byte, its stored digits, and the edit's length limits.
inline constexpr std::uint8_t kIdCodeByte = 59;
inline constexpr int kIdCodeDigits = 10;
inline constexpr int kIdCodeMaxTyped = 6;
inline constexpr int kIdCodeMinDigits = 3;
// Autodial memories: 16 of 9 bytes each (length byte, then 16 digits) from setting byte 96.
inline constexpr int kAutodialCount = 16;
inline constexpr int kAutodialFirstByte = 96;
inline constexpr int kAutodialStride = 9;

} // namespace kv

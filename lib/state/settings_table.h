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
    std::vector<std::string> items;          // list items (English)
    std::vector<std::uint8_t> storedValues;  // MappedList: stored value of each item
    std::uint8_t tickedValue = 1;            // Check: the bit value that shows the box ticked
    bool hidden = false;                     // kept by the window but never shown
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

} // namespace kv

// The settings as scripts name them: one table of readable ids shared by dump --json, set and get.
#pragma once

#include "state/settings_table.h"
#include "state/tall.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvcli {

// One row of the id table: the id scripts use and the control of the field it stands for (a
// settings window field, a side key, or the long-press time "cxKeyTs"). A label is given where the
// field's own label is shared with another field, so that every label names one field.
struct SettingIdRow {
    const char* id;
    const char* control;
    const char* label = nullptr;
};
// The id table, window by window in the windows' order.
std::span<const SettingIdRow> SettingIdTable();

// A setting resolved from its id row: exactly one of field and key is set.
struct NamedSetting {
    const char* id;
    std::string label;                       // English label, unique among the settings
    std::string window;                      // caption of the window that shows it
    const kv::SettingField* field = nullptr; // a list or check box (the long-press time is one too)
    const kv::KeyField* key = nullptr;       // a side key's function
    bool editable = true;                    // false for fields the windows keep but never show
};
// Every setting of the id table, in its order.
const std::vector<NamedSetting>& NamedSettings();
// The setting of an id (case ignored), or nullptr.
const NamedSetting* FindSetting(const std::string& id);

// The raw value stored for the setting (the masked bits shifted down; a key's function code).
int StoredValue(const kv::TALL& all, const NamedSetting& s);
// The text the setting's window shows for the stored value ("(value N)"/"(code N)" beyond its items).
std::string SettingText(const kv::TALL& all, const NamedSetting& s);
// The values the window offers for the setting (a check box: "On", "Off").
std::vector<std::string> SettingChoices(const kv::TALL& all, const NamedSetting& s);
// Stores a value given as one of SettingChoices (case ignored) as the window would; nullopt on
// success, else the reason the window would not take it.
std::optional<std::string> StoreSetting(kv::TALL& all, const NamedSetting& s, const std::string& value);

// The settings whose value is a text: the DTMF window's codes, ID code and autodial memories, and
// the radio information texts the factory window edits. dump --json lists them under "texts".
struct TextSetting {
    enum class Kind { DtmfCode, IdCode, Autodial, RadioText };
    std::string id;
    std::string label;
    std::string window;
    Kind kind;
    const kv::DtmfCode* code = nullptr; // DtmfCode
    int memory = 0;                     // Autodial: 1..16
    int offset = 0;                     // RadioText: image offset of its bytes
    int maxLength = 0;                  // characters the window takes
    // The characters it takes (upper case); nullptr: any text of one byte a character.
    const char* characters = nullptr;
};
// Every text setting: the codes, the ID code, the memories 1..16, then the radio texts.
const std::vector<TextSetting>& TextSettings();
// The text setting of an id (case ignored), or nullptr.
const TextSetting* FindTextSetting(const std::string& id);
// The text the window shows (image bytes, one byte a character).
std::string TextSettingText(const kv::TALL& all, const TextSetting& s);
// Stores a value (UTF-8) as the window would, after the window's checks: nullopt on success, else
// why the window would not take it. Text equal to what the window shows changes nothing, as an edit
// left as it was stores nothing.
std::optional<std::string> StoreTextSetting(kv::TALL& all, const TextSetting& s, const std::string& value);

} // namespace kvcli

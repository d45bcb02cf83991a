// Texts of the image as the program's windows show them, for show and dump.
#pragma once

#include "codec/channel.h"
#include "state/settings_table.h"
#include "state/tall.h"

#include <span>
#include <string>
#include <vector>

namespace kvcli {

// A channel field as scripts name it (set-channel, dump --json) with its field code.
struct ChannelFieldName {
    const char* name;
    int code;
};
// Every channel field in the order of the channel record: rx, tx, rxtone, txtone, type, power ...
std::span<const ChannelFieldName> ChannelFieldNames();

// The text a channel grid cell shows for column id of a decoded channel (channel in use); a call
// to an autodial memory that is not in use shows as "None", as in the grid.
std::string CellText(const kv::TALL& all, const kv::TChannel& c, int id);
// The text a settings field shows, or "(value N)" when the stored value is beyond its items.
std::string FieldText(const kv::TALL& all, const kv::SettingField& f);
// Function text of a key field's stored code, or "(code N)" beyond the table.
std::string KeyText(const kv::TALL& all, const kv::KeyField& k);
// Whether a key field is shown for the model's key count (SK1 always, SK2 from 2 keys, TK from 3).
bool KeyShown(const kv::TALL& all, const kv::KeyField& k);
// Long-press time items "0.5" .. "5.0".
const std::vector<std::string>& LongPressItems();
// A factory text field with its 0xFF bytes left out.
std::string ImageText(const kv::TALL& all, int offset, int length);
// Window captions of the settings tables.
const char* WindowCaption(const std::string& window);

} // namespace kvcli

/*
 * Turns the values stored in a kv::TALL image into the texts the program's grids and settings
 * windows show: channel cells, field items, key functions and factory texts. A value beyond its
 * list is shown as "(value N)" or "(code N)" rather than refused, so any stored value can be
 * shown. It also holds the names scripts use for the channel fields and the captions of the
 * settings windows.
 */
#include "view.h"

#include "codec/channel_edit.h"
#include "codec/columns.h"
#include "codec/freq.h"
#include "codec/numtext.h"

#include <algorithm>
#include <cstring>

namespace kvcli {

namespace {

constexpr ChannelFieldName kChannelFieldNames[] = {
    {"rx", kv::kFieldRxFreq},
    {"tx", kv::kFieldTxFreq},
    {"rxtone", kv::kFieldRxTone},
    {"txtone", kv::kFieldTxTone},
    {"type", kv::kFieldDqtType},
    {"power", kv::kFieldPower},
    {"spacing", kv::kFieldSpacing},
    {"vox", kv::kFieldVox},
    {"scan", kv::kFieldScan},
    {"busylock", kv::kFieldBusyLock},
    {"compander", kv::kFieldCompander},
    {"scrambler", kv::kFieldScrambler},
    {"tail", kv::kFieldTailElim},
    {"pttid", kv::kFieldPttId},
    {"ani", kv::kFieldAni},
    {"call1", kv::kFieldCall1},
    {"call2", kv::kFieldCall2},
    {"apro", kv::kFieldApro},
};

} // namespace

std::span<const ChannelFieldName> ChannelFieldNames() {
    return kChannelFieldNames;
}

std::string CellText(const kv::TALL& all, const kv::TChannel& c, int id) {
    switch (id) {
    case kv::kColumnNumber:
        // The number column takes no text from the channel record, so its cell is empty.
        return {};
    case kv::kFieldRxFreq:
        return kv::FreqToText(c.RxFreq);
    case kv::kFieldTxFreq:
        return kv::FreqToText(c.TxFreq);
    case kv::kFieldRxTone:
        // An empty tone string shows as "None".
        return c.RxTone.empty() ? "None" : c.RxTone;
    case kv::kFieldTxTone:
        return c.TxTone.empty() ? "None" : c.TxTone;
    case kv::kFieldCall1:
    case kv::kFieldCall2: {
        int m = kv::ColumnValue(c, id);
        // A call shows its memory number only when kv::CallMemories lists that number; e.g. a call
        // to memory 3 when 3 is not listed gives "None".
        const auto memories = kv::CallMemories(all);
        bool listed = std::find(memories.begin(), memories.end(), m) != memories.end();
        return listed ? std::to_string(m) : "None";
    }
    default:
        break;
    }
    // Every other column looks up its item list; a value outside it, a negative one included,
    // shows as "(value N)".
    for (const auto& col : kv::ChannelColumns()) {
        if (col.id != id) continue;
        int v = kv::ColumnValue(c, id);
        if (v >= 0 && v < static_cast<int>(col.items.size())) return col.items[v];
        return "(value " + std::to_string(v) + ")";
    }
    // An id that matches no column gives empty text.
    return {};
}

std::string FieldText(const kv::TALL& all, const kv::SettingField& f) {
    auto index = kv::FieldItemIndex(all, f);
    if (f.kind == kv::FieldKind::Check) return *index ? "On" : "Off";
    if (index && *index < static_cast<int>(f.items.size())) return f.items[*index];
    // The raw masked value is shown when the item index is absent or beyond the items.
    return "(value " + std::to_string(kv::SettingGet(all, f.n, f.mask)) + ")";
}

const std::vector<std::string>& LongPressItems() {
    static const std::vector<std::string> items = {"0.5", "1.0", "1.5", "2.0", "2.5",
                                                   "3.0", "3.5", "4.0", "4.5", "5.0"};
    return items;
}

std::string KeyText(const kv::TALL& all, const kv::KeyField& k) {
    const auto& table = k.longPress ? kv::FunSlong() : kv::FunShort();
    std::uint8_t code = kv::SettingGet(all, k.n, 0xFF);
    // The model letter is the seventh character of the model identification; a function the
    // model does not offer is shown by its code, like a code beyond the table.
    const char letter = all.ModelIdent.size() > 6 ? all.ModelIdent[6] : '\0';
    // A code shows as text only when it lies within the table and the model letter offers it.
    if (code < table.size() && kv::OfferedFor(table[code], letter)) return table[code].text;
    return "(code " + std::to_string(code) + ")";
}

bool KeyShown(const kv::TALL& all, const kv::KeyField& k) {
    // The key is told by its control name: a name containing '2' needs at least two keys, one
    // containing '3' at least three, and any other is always shown.
    if (std::strchr(k.control, '2')) return all.KeyCount > 1;
    if (std::strchr(k.control, '3')) return all.KeyCount > 2;
    return true;
}

std::string ImageText(const kv::TALL& all, int offset, int length) {
    std::string out;
    for (int i = 0; i < length; ++i)
        if (all.Image[offset + i] != 0xFF) out += static_cast<char>(all.Image[offset + i]);
    return out;
}

const char* WindowCaption(const std::string& window) {
    if (window == "TfOptFun") return "Optional Function";
    if (window == "TfVoxFun") return "Vox Function";
    if (window == "TfScanFun") return "Scan Information";
    if (window == "TfDtmfFun") return "DTMF Function";
    // A window not named here, such as "TfKeyFun", gets an empty caption.
    return "";
}

} // namespace kvcli

#include "setting_ids.h"

#include "view.h"

#include "config/ini.h"

#include <cstring>

namespace kvcli {

namespace {

// Ids are camelCase words of the label; hidden fields keep the name their hidden label gives them.
constexpr SettingIdRow kSettingIds[] = {
    // Key function window.
    {"longPressTime", "cxKeyTs"},
    {"sk1Short", "cxKeyS1"},
    {"sk1Long", "cxKeyL1"},
    {"sk2Short", "cxKeyS2"},
    {"sk2Long", "cxKeyL2"},
    {"tkShort", "cxKeyS3"},
    {"tkLong", "cxKeyL3"},
    // Optional function window.
    {"beepTone", "cxToneEs"},
    {"inceptRxEmergency", "cxIncept"},
    {"rogerBeep", "cxTxTEnd"},
    {"menuEnable", "cxMenuEn"},
    {"aniEnable", "cxAniEn"},
    {"autoLock", "cxAutoLock"},
    {"lockAction", "cxLockAct"},
    {"squelchLevel", "cxSqlLv"},
    {"txTimeout", "cxTotSv"},
    {"txTimeoutAlarm", "cxTOTAv"},
    {"batterySave", "cxRxSav"},
    {"superBatterySave", "cxRxSal"},
    {"volInhibitTx", "cxTxDis"},
    {"lightControlHidden", "cxLightHi", "Light Control[Sec] (not shown, setting byte 7)"},
    {"channelShowMode", "cxChShow"},
    {"timer1750Hz", "cx1750v"},
    {"apoTimer", "cxApoTm"},
    {"lightControl", "cxSLEDTm"},
    {"voice", "cxWavsSv"},
    // VOX window.
    {"vox", "cxVoxEn"},
    {"voxGain", "cxVoxLv"},
    {"voxDelay", "cxVoxDv"},
    {"voxInhibitOnRx", "cxVoxRs"},
    // Scan window.
    {"scan", "cxScanEn"},
    {"scanSpeed", "cxScanRate"},
    {"scanDropoutRx", "cxScanRxBv"},
    {"scanDropoutTx", "cxScanTxBv"},
    {"scanRevertChannel", "cxScanBkCh"},
    {"scanPriorityChannel", "cxScanPriv"},
    // DTMF window.
    {"dtmfTxTime", "cxRate"},
    {"dtmfFirstDigitTime", "cxFiSv"},
    {"dtmfFirstDigitDelay", "cxFiDv"},
    {"dtmfDKey", "cxDCode"},
    {"dtmfGroupCode", "cxGroup"},
    {"dtmfStarHashTone", "cxEfSv"},
    {"dtmfSideTone", "cxBeep"},
    {"dtmfDecodeBeep", "cxDeTs"},
    {"dtmfIdResetBeep", "cxIDReset"},
    {"dtmfIdEdit", "cxIdEs"},
    {"dtmfCodeAbcd", "cxAbcd"},
    {"dtmfTxDecode", "cxTxYs"},
    {"dtmfStunType", "cxStunSw"},
    {"dtmfAutoResetTime", "cxAuReset"},
    {"dtmfDecodingResponse", "cxIDAck"},
    {"dtmfDecodeTimeout", "cxRxDv"},
    {"dtmfEncodeSpaceTime", "cxTxDv"},
};

// The long-press time list as a field of the key window, so that it is read and stored like the
// other lists.
const kv::SettingField& LongPressField() {
    static const kv::SettingField field{"TfKeyFun",
                                        "cxKeyTs",
                                        "Long Press[s]",
                                        kv::kLongPressTimeByte,
                                        0xFF,
                                        kv::FieldKind::List,
                                        kv::LongPressTimes(),
                                        {},
                                        1,
                                        false};
    return field;
}

std::vector<NamedSetting> Resolve() {
    std::vector<NamedSetting> out;
    for (const auto& row : kSettingIds) {
        NamedSetting s{row.id, {}, {}};
        if (std::strcmp(row.control, "cxKeyTs") == 0) s.field = &LongPressField();
        for (const auto& f : kv::SettingFields())
            if (std::strcmp(f.control, row.control) == 0) s.field = &f;
        for (const auto& k : kv::KeyFields())
            if (std::strcmp(k.control, row.control) == 0) s.key = &k;
        if (s.field) {
            s.label = row.label ? row.label : s.field->label;
            s.window =
                s.key || s.field == &LongPressField() ? "Key Function" : WindowCaption(s.field->window);
            s.editable = !s.field->hidden;
        } else if (s.key) {
            s.label = row.label ? row.label : s.key->label;
            s.window = "Key Function";
        }
        out.push_back(s);
    }
    return out;
}

bool IsTrueWord(const std::string& v) {
    return kv::EqualsNoCase(v, "on") || kv::EqualsNoCase(v, "true") || v == "1";
}
bool IsFalseWord(const std::string& v) {
    return kv::EqualsNoCase(v, "off") || kv::EqualsNoCase(v, "false") || v == "0";
}

char ModelLetter(const kv::TALL& all) {
    return all.ModelIdent.size() > 6 ? all.ModelIdent[6] : '\0';
}

} // namespace

std::span<const SettingIdRow> SettingIdTable() {
    return kSettingIds;
}

const std::vector<NamedSetting>& NamedSettings() {
    static const std::vector<NamedSetting> settings = Resolve();
    return settings;
}

const NamedSetting* FindSetting(const std::string& id) {
    for (const auto& s : NamedSettings())
        if (kv::EqualsNoCase(s.id, id)) return &s;
    return nullptr;
}

int StoredValue(const kv::TALL& all, const NamedSetting& s) {
    if (s.key) return kv::SettingGet(all, s.key->n, 0xFF);
    return kv::SettingGet(all, s.field->n, s.field->mask);
}

std::string SettingText(const kv::TALL& all, const NamedSetting& s) {
    if (s.key) return KeyText(all, *s.key);
    return FieldText(all, *s.field);
}

std::vector<std::string> SettingChoices(const kv::TALL& all, const NamedSetting& s) {
    if (s.key) {
        std::vector<std::string> out;
        for (const auto& row : s.key->longPress ? kv::FunSlong() : kv::FunShort())
            if (kv::OfferedFor(row, ModelLetter(all))) out.push_back(row.text);
        return out;
    }
    if (s.field->kind == kv::FieldKind::Check) return {"On", "Off"};
    return s.field->items;
}

std::optional<std::string> StoreSetting(kv::TALL& all, const NamedSetting& s, const std::string& value) {
    if (!s.editable) return std::string("no window offers it (the radio keeps it as it is)");
    if (s.key) {
        if (!KeyShown(all, *s.key))
            return "the model has " + std::to_string(all.KeyCount) + " programmable key(s)";
        const auto& table = s.key->longPress ? kv::FunSlong() : kv::FunShort();
        for (std::size_t code = 0; code < table.size(); ++code) {
            if (!kv::OfferedFor(table[code], ModelLetter(all)) || !kv::EqualsNoCase(table[code].text, value))
                continue;
            kv::SettingSet(all, s.key->n, 0xFF, static_cast<std::uint8_t>(code));
            // With one key the key window stores SK1's short press into SK2's byte as well.
            if (all.KeyCount == 1 && s.key->n == 26)
                kv::SettingSet(all, 28, 0xFF, static_cast<std::uint8_t>(code));
            all.Modified = 1;
            return std::nullopt;
        }
    } else if (s.field->kind == kv::FieldKind::Check) {
        if (IsTrueWord(value) || IsFalseWord(value)) {
            kv::StoreFieldItem(all, *s.field, IsTrueWord(value) ? 1 : 0);
            all.Modified = 1;
            return std::nullopt;
        }
    } else {
        for (std::size_t i = 0; i < s.field->items.size(); ++i) {
            if (!kv::EqualsNoCase(s.field->items[i], value)) continue;
            kv::StoreFieldItem(all, *s.field, static_cast<int>(i));
            all.Modified = 1;
            return std::nullopt;
        }
    }
    std::string choices;
    for (const auto& c : SettingChoices(all, s))
        choices += (choices.empty() ? "" : ", ") + c;
    return "the window offers " + choices;
}

} // namespace kvcli

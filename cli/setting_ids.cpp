/*
 * Maps readable setting ids to the settings-window fields and side-key fields they name, and
 * reads, lists and stores their values in a kv::TALL image as the windows do. Resolve pairs each
 * row of kSettingIds with its field or key by control name, once, on the first call of
 * NamedSettings; lookups then search that cached list with case ignored. The text settings (DTMF
 * codes, ID code, autodial memories, factory texts) are built once in the same way and are written
 * only by StoreTextSetting, after all of its checks. Each successful store sets all.Modified.
 */
#include "setting_ids.h"

#include "view.h"

#include "codec/dtmf.h"
#include "codec/numtext.h"
#include "config/ini.h"
#include "state/image.h"

#include <QString>

#include <algorithm>
#include <cctype>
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
    // The long-press time is kept outside the settings tables, so it is built here as a list field
    // of window "TfKeyFun" with mask 0xFF and items from kv::LongPressTimes(). Being a
    // function-local static, it always has the same address, which Resolve compares against.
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
        // cxKeyTs is matched first; the loops below then set field or key wherever a table holds
        // the control, and because they never break, the last match in a table wins.
        if (std::strcmp(row.control, "cxKeyTs") == 0) s.field = &LongPressField();
        for (const auto& f : kv::SettingFields())
            if (std::strcmp(f.control, row.control) == 0) s.field = &f;
        for (const auto& k : kv::KeyFields())
            if (std::strcmp(k.control, row.control) == 0) s.key = &k;
        if (s.field) {
            s.label = row.label ? row.label : s.field->label;
            // Keys, and the long-press time even though it is a field, belong to the Key Function
            // window; the address comparison picks out the long-press field.
            s.window =
                s.key || s.field == &LongPressField() ? "Key Function" : WindowCaption(s.field->window);
            // Hidden fields stay listed, for dump and get, but StoreSetting refuses them; a
            // key-only setting keeps the default editable true.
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
    // The seventh character of the model identification decides which key functions the model
    // offers; a shorter identification gives '\0'.
    return all.ModelIdent.size() > 6 ? all.ModelIdent[6] : '\0';
}

} // namespace

std::span<const SettingIdRow> SettingIdTable() {
    return kSettingIds;
}

const std::vector<NamedSetting>& NamedSettings() {
    // Resolved once, on the first call; every later call returns the same vector, so pointers
    // returned by FindSetting stay valid.
    static const std::vector<NamedSetting> settings = Resolve();
    return settings;
}

const NamedSetting* FindSetting(const std::string& id) {
    // A linear search with case ignored, so "BEEPTONE" finds beepTone; the first match is
    // returned.
    for (const auto& s : NamedSettings())
        if (kv::EqualsNoCase(s.id, id)) return &s;
    return nullptr;
}

int StoredValue(const kv::TALL& all, const NamedSetting& s) {
    // A key's whole byte is its function code, hence mask 0xFF.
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
        // Only functions offered for the model letter are listed, so the same key can offer
        // different choices on different models.
        for (const auto& row : s.key->longPress ? kv::FunSlong() : kv::FunShort())
            if (kv::OfferedFor(row, ModelLetter(all))) out.push_back(row.text);
        return out;
    }
    if (s.field->kind == kv::FieldKind::Check) return {"On", "Off"};
    return s.field->items;
}

std::optional<std::string> StoreSetting(kv::TALL& all, const NamedSetting& s, const std::string& value) {
    // Refusals come in this order: a hidden field, then a key the model does not show, then a
    // value matching no choice, whose message lists the choices.
    if (!s.editable) return std::string("no window offers it (the radio keeps it as it is)");
    if (s.key) {
        if (!KeyShown(all, *s.key))
            return "the model has " + std::to_string(all.KeyCount) + " programmable key(s)";
        const auto& table = s.key->longPress ? kv::FunSlong() : kv::FunShort();
        // The table index is the stored function code; a matching text whose function the model
        // does not offer is skipped and so falls through to the list of choices.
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
        // Any of on/true/1 or off/false/0 is taken, with case ignored for the words; a true word
        // stores item 1, a false word item 0.
        if (IsTrueWord(value) || IsFalseWord(value)) {
            kv::StoreFieldItem(all, *s.field, IsTrueWord(value) ? 1 : 0);
            all.Modified = 1;
            return std::nullopt;
        }
    } else {
        // A list stores the index of the first item matching with case ignored, e.g. the third
        // item stores 2.
        for (std::size_t i = 0; i < s.field->items.size(); ++i) {
            if (!kv::EqualsNoCase(s.field->items[i], value)) continue;
            kv::StoreFieldItem(all, *s.field, static_cast<int>(i));
            all.Modified = 1;
            return std::nullopt;
        }
    }
    // Reached only when nothing matched; the choices are joined with commas, e.g. "the window
    // offers On, Off".
    std::string choices;
    for (const auto& c : SettingChoices(all, s))
        choices += (choices.empty() ? "" : ", ") + c;
    return "the window offers " + choices;
}

namespace {

// The characters the DTMF code and memory edits take; the ID code takes decimal digits only.
constexpr const char* kDtmfCharacters = "0123456789ABCD#*";
constexpr const char* kDecimalDigits = "0123456789";

std::vector<TextSetting> MakeTextSettings() {
    using Kind = TextSetting::Kind;
    std::vector<TextSetting> out;
    const std::string dtmf = WindowCaption("TfDtmfFun");
    // The codes' ids are camelCase words of their labels, as the DTMF window's other fields.
    const char* codeIds[] = {"dtmfBeginOfTx", "dtmfEndOfTx", "dtmfRemoteStun", "dtmfRemoteKill"};
    // codeIds is indexed in the order of kv::DtmfCodes(), so the id at position i names the code
    // at position i.
    for (std::size_t i = 0; i < kv::DtmfCodes().size(); ++i) {
        const kv::DtmfCode& c = kv::DtmfCodes()[i];
        TextSetting t{codeIds[i], c.label, dtmf, Kind::DtmfCode};
        t.code = &c;
        t.maxLength = kv::kDtmfCodeDigits;
        t.characters = kDtmfCharacters;
        out.push_back(t);
    }
    TextSetting id{"dtmfIdCode", "ID Code", dtmf, Kind::IdCode};
    id.maxLength = kv::kIdCodeMaxTyped;
    id.characters = kDecimalDigits;
    out.push_back(id);
    // Memories are numbered from 1, so the ids run dtmfMemory1 upward and t.memory is the number
    // the autodial calls take.
    for (int m = 1; m <= kv::kAutodialCount; ++m) {
        TextSetting t{"dtmfMemory" + std::to_string(m), "Autodial Memory " + std::to_string(m), dtmf,
                      Kind::Autodial};
        t.memory = m;
        t.maxLength = kv::kDtmfCodeDigits;
        t.characters = kDtmfCharacters;
        out.push_back(t);
    }
    const struct {
        const char* id;
        const char* label;
        int offset, length;
    } radioTexts[] = {
        {"serialNumber", "Serial Number", kv::kSerialOffset, kv::kTextFieldLength},
        {"salesArea", "Sales area", kv::kSalesAreaOffset, kv::kTextFieldLength},
        {"embeddedMessage", "Embedded Message", kv::kMessageOffset, 4 * kv::kTextFieldLength},
    };
    // Factory texts get no character set, so only WindowText limits them, to characters of one
    // byte.
    for (const auto& r : radioTexts) {
        TextSetting t{r.id, r.label, "Factory Setting", Kind::RadioText};
        t.offset = r.offset;
        t.maxLength = r.length;
        out.push_back(t);
    }
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The value as the window would hold it: the code edits trim and upper-case what is typed; the
// radio texts take it as it is, one byte a character. nullopt when a character has no byte.
std::optional<std::string> WindowText(const TextSetting& s, const std::string& value) {
    // Code edits are trimmed and upper-cased, so " 12ab " becomes "12AB"; radio texts keep their
    // blanks and case.
    if (s.kind != TextSetting::Kind::RadioText) return Upper(kv::Trim(value));
    const QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    for (const QChar c : text) {
        // Printable characters of one byte; 0xFF would vanish from the field (it marks its end).
        const char16_t u = c.unicode();
        // Control characters below 0x20, the range 0x7F to 0x9F, and 0xFF or above are refused, so
        // toLatin1 below turns each remaining character into exactly one byte.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u >= 0xFF) return std::nullopt;
    }
    return text.toLatin1().toStdString();
}

} // namespace

const std::vector<TextSetting>& TextSettings() {
    static const std::vector<TextSetting> settings = MakeTextSettings();
    return settings;
}

const TextSetting* FindTextSetting(const std::string& id) {
    for (const auto& s : TextSettings())
        if (kv::EqualsNoCase(s.id, id)) return &s;
    return nullptr;
}

std::string TextSettingText(const kv::TALL& all, const TextSetting& s) {
    switch (s.kind) {
    case TextSetting::Kind::DtmfCode:
        return kv::DtmfCodeText(all, *s.code);
    case TextSetting::Kind::IdCode:
        return kv::IdCodeText(all);
    case TextSetting::Kind::Autodial:
        return kv::AutodialText(all, s.memory);
    case TextSetting::Kind::RadioText:
        // The field's 0xFF bytes are dropped, so a field holding only 0xFF reads as empty text.
        return ImageText(all, s.offset, s.maxLength);
    }
    // Reached only for a value outside the enumeration.
    return {};
}

std::optional<std::string> StoreTextSetting(kv::TALL& all, const TextSetting& s, const std::string& value) {
    const std::optional<std::string> text = WindowText(s, value);
    // One byte a character: the length in bytes is the length in characters.
    const bool fits = text && static_cast<int>(text->size()) <= s.maxLength &&
                      (!s.characters || std::all_of(text->begin(), text->end(), [&](char c) {
                          // '\0' is excluded because strchr would find the string's terminator and
                          // accept it.
                          return c != '\0' && std::strchr(s.characters, c) != nullptr;
                      }));
    // The refusal text depends on the kind: the ID code first, then any edit with a character set,
    // then the radio texts.
    if (!fits) {
        if (s.kind == TextSetting::Kind::IdCode)
            return std::string("the window takes up to 6 decimal digits");
        if (s.characters)
            return "the window takes up to " + std::to_string(s.maxLength) + " of 0-9, A-D, # and *";
        return "the window takes up to " + std::to_string(s.maxLength) +
               " characters of one byte each (Latin-1 letters, digits, signs and blanks)";
    }
    // An edit left as it was stores nothing.
    if (*text == TextSettingText(all, s)) return std::nullopt;
    // The check every opened file goes through clears an ID code whose first digit is above 1: such a
    // code would not come back from the file.
    if (s.kind == TextSetting::Kind::IdCode && !text->empty() && (*text)[0] > '1')
        return std::string("its first digit must be 0 or 1 (a data file does not keep an ID code starting "
                           "with 2 ... 9)");
    // The image is written only here, once the value has passed every check and differs from what
    // is shown.
    switch (s.kind) {
    case TextSetting::Kind::DtmfCode:
        kv::StoreDtmfCode(all, *s.code, *text);
        break;
    case TextSetting::Kind::IdCode:
        kv::StoreIdCode(all, *text);
        break;
    case TextSetting::Kind::Autodial:
        kv::StoreAutodial(all, s.memory, *text);
        break;
    case TextSetting::Kind::RadioText: {
        // The data file keeps the factory records only when they are included; a text stored in an
        // image without them would be lost on saving.
        if (!all.FactoryIncluded)
            return std::string("the data file holds no factory records (only a file saved with them keeps "
                               "the radio information texts)");
        // The whole field is first filled with 0xFF, its end marker, and the text is then copied
        // over its start; e.g. "AB" with maxLength 4 leaves the bytes 'A', 'B', 0xFF, 0xFF.
        auto* field = all.Image.data() + s.offset;
        std::fill(field, field + s.maxLength, 0xFF);
        std::copy(text->begin(), text->end(), field);
        break;
    }
    }
    // Modified is set only when something was stored; the refused and unchanged paths return
    // before this line.
    all.Modified = 1;
    return std::nullopt;
}

} // namespace kvcli

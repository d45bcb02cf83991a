/*
 * Defines the settings controls, each tied to a byte index n in the settings area and a bit mask,
 * and converts between the stored bits and a control's item index. BuildFields fills the table,
 * and SettingFields caches it for the program's lifetime. FieldsOf picks out one window's rows by
 * name. FieldItemIndex reads through SettingGet and StoreFieldItem writes through SettingSet, each
 * handling the four kinds: check box, plain list, mapped list and voice. Side-key function lists,
 * key fields, long-press times and DTMF code rows are separate static tables, also returned by
 * reference.
 */
#include "state/settings_table.h"

#include "codec/numtext.h"
#include "state/tall.h"

#include <cstring>

// The table rows name only the members they need; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kv {

namespace {

// "from", "from+step", ... "to" as texts with the given decimals.
std::vector<std::string> Steps(double from, double to, double step, int decimals = 0) {
    std::vector<std::string> items;
    // The step/1000 tolerance keeps the last value when the floating sum drifts slightly past to.
    // Steps(0.5, 5.0, 0.5, 1) gives the 10 texts "0.5" through "5.0".
    for (double v = from; v <= to + step / 1000; v += step)
        items.push_back(FormatFixed(v, decimals));
    return items;
}

// head is taken by value, so callers can pass a braced list and receive the joined copy.
std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Shared by cxLightHi (high nibble of byte 7) and cxSLEDTm (the whole of byte 9).
const std::vector<std::string> kLightItems = {"Off", "On", "5", "10", "15", "20", "25", "30"};

// Positional members after kind are items, storedValues, tickedValue, and then a flag that this
// code never reads. Fields that share a byte must use non-overlapping masks.
std::vector<SettingField> BuildFields() {
    using K = FieldKind;
    std::vector<SettingField> f;
    // Optional functions, in the window's load order.
    f.push_back({"TfOptFun", "cxToneEs", "Beep Tone", 7, 0x01, K::Check, {}, {}, 1});
    f.push_back({"TfOptFun", "cxIncept", "Incept Rx Emergency", 6, 0x08, K::Check, {}, {}, 1, true});
    f.push_back({"TfOptFun", "cxTxTEnd", "Roger Beep Tone", 8, 0x08, K::Check, {}, {}, 0});
    f.push_back({"TfOptFun", "cxMenuEn", "Menu Enable", 6, 0x02, K::Check, {}, {}, 1, true});
    f.push_back({"TfOptFun", "cxAniEn", "ANI Enable", 6, 0x04, K::Check, {}, {}, 1, true});
    f.push_back({"TfOptFun", "cxAutoLock", "Auto Lock", 6, 0x10, K::Check, {}, {}, 0, true});
    f.push_back({"TfOptFun", "cxLockAct", "Lock Action", 6, 0x20, K::Check, {}, {}, 0, true});
    // With mask 0xFF, the item index is stored as the whole byte. Squelch has 10 items, so a
    // stored 10 or more reads as no item.
    f.push_back({"TfOptFun", "cxSqlLv", "Squelch Level", 13, 0xFF, K::List, Steps(0, 9, 1)});
    // "Off" is index 0 and Steps(15, 600, 15) adds 40 more, so index 1 is "15" and index 40 is
    // "600".
    f.push_back({"TfOptFun", "cxTotSv", "Transmit Timeout Timer[Sec]", 14, 0xFF, K::List,
                 Join({"Off"}, Steps(15, 600, 15))});
    f.push_back({"TfOptFun", "cxTOTAv", "Transmit Timeout Alarm[Sec]", 15, 0xFF, K::List,
                 Join({"Off"}, Steps(1, 10, 1))});
    std::vector<std::string> ratios = {"OFF"};
    for (int i = 1; i <= 10; ++i)
        ratios.push_back("1:" + std::to_string(i));
    // Battery Save uses the low nibble of byte 12: 11 items, indices 0..10, fit in four bits.
    // Super Battery Save takes the high nibble.
    f.push_back({"TfOptFun", "cxRxSav", "Battery Save", 12, 0x0F, K::List, ratios});
    std::vector<std::string> seconds = {"OFF"};
    for (int i = 1; i <= 9; ++i)
        seconds.push_back(std::to_string(i) + "s");
    f.push_back({"TfOptFun", "cxRxSal", "Super Battery Save", 12, 0xF0, K::List, seconds});
    // Two bits (0xC0) hold exactly these four items.
    f.push_back({"TfOptFun",
                 "cxTxDis",
                 "Vol Inhibit Tx",
                 6,
                 0xC0,
                 K::List,
                 {"Off", "Low Inhibit", "High Inhibit", "Both"}});
    f.push_back({"TfOptFun", "cxLightHi", "Light Control[Sec]", 7, 0xF0, K::List, kLightItems, {}, 1, true});
    f.push_back({"TfOptFun",
                 "cxChShow",
                 "Channel Show Mode",
                 8,
                 0x03,
                 K::List,
                 {"Name", "Index", "Frequency"},
                 {},
                 1,
                 true});
    f.push_back({"TfOptFun", "cx1750v", "1750Hz Timer[Sec]", 16, 0xFF, K::List,
                 Join({"Continued"}, Steps(1, 20, 1))});
    f.push_back({"TfOptFun",
                 "cxApoTm",
                 "APO Timer[Sec]",
                 17,
                 0xFF,
                 K::List,
                 {"1000Hz", "1450Hz", "1750Hz", "2100Hz"},
                 {},
                 1,
                 true});
    // Same caption as cxLightHi but at byte 9 with the full byte.
    f.push_back({"TfOptFun", "cxSLEDTm", "Light Control[Sec]", 9, 0xFF, K::List, kLightItems});
    // Voice rows ignore this mask; FieldItemIndex and StoreFieldItem always use bits 0x02 and
    // 0x04.
    f.push_back({"TfOptFun", "cxWavsSv", "Voice", 7, 0x06, K::Voice, {"Off", "English", "Chinese"}});

    // VOX.
    f.push_back({"TfVoxFun", "cxVoxEn", "Vox Function", 18, 0x10, K::Check, {}, {}, 0});
    f.push_back({"TfVoxFun", "cxVoxLv", "VOX Gain Level", 18, 0x0F, K::List, Steps(1, 9, 1)});
    f.push_back({"TfVoxFun", "cxVoxDv", "VOX Delay Time[s]", 19, 0xFF, K::List, Steps(0.5, 5.0, 0.5, 1)});
    f.push_back({"TfVoxFun", "cxVoxRs", "Vox Inhibit on Receive", 18, 0x80, K::List, {"No", "Yes"}});

    // Scan (the priority list's channel items are appended for the model's channel count by the window;
    // the table holds 16 for the built-in models).
    f.push_back({"TfScanFun", "cxScanEn", "Scan Function", 20, 0x08, K::Check, {}, {}, 1, true});
    // Steps(100, 1000, 50) gives 19 items, indices 0..18.
    f.push_back({"TfScanFun", "cxScanRate", "Scan Speed[ms]", 21, 0xFF, K::List, Steps(100, 1000, 50)});
    f.push_back({"TfScanFun", "cxScanRxBv", "Dropout Delay Rx Time[s]", 22, 0xFF, K::List, Steps(3, 30, 1)});
    f.push_back({"TfScanFun", "cxScanTxBv", "Dropout Delay Tx Time[s]", 23, 0xFF, K::List, Steps(3, 30, 1)});
    f.push_back({"TfScanFun",
                 "cxScanBkCh",
                 "Revert Channel",
                 20,
                 0xF0,
                 K::List,
                 {"Selected", "Selected + Talk Back", "Priority", "Priority + Talk Back", "Scan Channel"}});
    f.push_back(
        {"TfScanFun", "cxScanPriv", "Priority CH", 24, 0xFF, K::List, Join({"Off"}, Steps(1, 16, 1))});

    // DTMF lists and check boxes, in the window's store order.
    f.push_back({"TfDtmfFun", "cxRate", "DTMF Transmitting Time[ms]", 48, 0x0F, K::List, Steps(50, 500, 50)});
    f.push_back({"TfDtmfFun", "cxFiSv", "First Digit Time [ms]", 48, 0xF0, K::List, Steps(0, 1000, 100)});
    f.push_back({"TfDtmfFun", "cxFiDv", "First Digit Delay [ms]", 49, 0xFF, K::List, Steps(100, 1000, 100)});
    // "D Code" plus "1s".."16s" makes 17 items, stored as indices 0..16.
    f.push_back({"TfDtmfFun", "cxDCode", "D Key Setting", 50, 0xFF, K::List, Join({"D Code"}, [] {
                     std::vector<std::string> s;
                     for (int i = 1; i <= 16; ++i)
                         s.push_back(std::to_string(i) + "s");
                     return s;
                 }())});
    f.push_back({"TfDtmfFun", "cxGroup", "Group Code", 51, 0x0F, K::List, {"Off", "A", "B", "C", "D"}});
    // The stored bits differ from the item index. "0" is stored as 3, "100" as 0, "500" as 1 and
    // "1000" as 2.
    f.push_back({"TfDtmfFun",
                 "cxEfSv",
                 "* and # Tone [ms]",
                 51,
                 0x30,
                 K::MappedList,
                 {"0", "100", "500", "1000"},
                 {3, 0, 1, 2}});
    f.push_back({"TfDtmfFun", "cxBeep", "DTMF Side Tone", 51, 0x40, K::Check, {}, {}, 1});
    f.push_back({"TfDtmfFun", "cxDeTs", "Decode Beep", 51, 0x80, K::Check, {}, {}, 1});
    f.push_back({"TfDtmfFun", "cxIDReset", "ID Reset Beep", 52, 0x01, K::Check, {}, {}, 1});
    f.push_back({"TfDtmfFun", "cxIdEs", "ID Edit", 52, 0x10, K::List, {"Off", "On"}, {}, 1, true});
    f.push_back({"TfDtmfFun", "cxAbcd", "Code[A,B,C,D]", 52, 0x20, K::List, {"Inhibit", "On"}, {}, 1, true});
    f.push_back({"TfDtmfFun", "cxTxYs", "Tx Decode", 52, 0x40, K::List, {"Off", "On"}});
    f.push_back({"TfDtmfFun", "cxStunSw", "Stun Type", 52, 0x80, K::List, {"Tx/Rx Inhibit", "Tx Inhibit"}});
    // Six bits (0x3F) hold "Off" plus 60 values, indices 0..60.
    f.push_back(
        {"TfDtmfFun", "cxAuReset", "Auto Reset Time [s]", 53, 0x3F, K::List, Join({"Off"}, Steps(1, 60, 1))});
    f.push_back({"TfDtmfFun",
                 "cxIDAck",
                 "Decoding Response",
                 53,
                 0xC0,
                 K::List,
                 {"Off", "Beep Tone", "Beep Tone&Response"},
                 {},
                 1,
                 true});
    // 14 items fit the low nibble. The next row's "None" plus 14 items, indices 0..14, still fit
    // the high nibble.
    f.push_back({"TfDtmfFun", "cxRxDv", "Decode Time Out[ms]", 54, 0x0F, K::List, Steps(500, 1800, 100)});
    f.push_back({"TfDtmfFun", "cxTxDv", "Encode Space Time[ms]", 54, 0xF0, K::List,
                 Join({"None"}, Steps(500, 1800, 100))});
    return f;
}

} // namespace

const std::vector<SettingField>& SettingFields() {
    static const std::vector<SettingField> fields = BuildFields();
    return fields;
}

// The pointers refer into the static table, so they stay valid for the program's lifetime. Order
// follows the table.
std::vector<const SettingField*> FieldsOf(const char* window) {
    std::vector<const SettingField*> out;
    for (const auto& f : SettingFields())
        if (std::strcmp(f.window, window) == 0) out.push_back(&f);
    return out;
}

// Returns nullopt when the stored value has no matching item. Check rows always give 0 or 1. Voice
// gives 0 when bit 0x02 is clear, otherwise 1 plus bit 0x04, so 1 is "English" and 2 is "Chinese".
std::optional<int> FieldItemIndex(const TALL& all, const SettingField& f) {
    switch (f.kind) {
    case FieldKind::Check:
        return SettingGet(all, f.n, f.mask) == f.tickedValue ? 1 : 0;
    case FieldKind::Voice:
        if (SettingGet(all, f.n, 0x02) == 0) return 0;
        return 1 + SettingGet(all, f.n, 0x04);
    case FieldKind::MappedList: {
        // Reverse lookup through storedValues. For cxEfSv, stored 3 gives index 0 ("0"); a value
        // not in the table gives nullopt.
        std::uint8_t v = SettingGet(all, f.n, f.mask);
        for (std::size_t i = 0; i < f.storedValues.size(); ++i)
            if (f.storedValues[i] == v) return static_cast<int>(i);
        return std::nullopt;
    }
    case FieldKind::List:
        break;
    }
    // Reached only for List fields. Squelch reading 12 has no item among its 10 and yields
    // nullopt.
    std::uint8_t v = SettingGet(all, f.n, f.mask);
    if (v < f.items.size()) return v;
    return std::nullopt;
}

void StoreFieldItem(TALL& all, const SettingField& f, int index) {
    // A value must fit its field: bits outside the mask are never disturbed.
    auto put = [&](std::uint8_t mask, int value) {
        // The value is cut to mask >> MaskShift(mask) before SettingSet, so an index too wide for
        // the field is truncated. For a four-bit field, 17 would store 1.
        int width = (mask >> MaskShift(mask));
        SettingSet(all, f.n, mask, static_cast<std::uint8_t>(value & width));
    };
    switch (f.kind) {
    case FieldKind::Check:
        // Unticking stores the opposite of tickedValue. For cxTxTEnd (tickedValue 0), unticked
        // stores 1.
        put(f.mask, index ? f.tickedValue : (f.tickedValue ^ 1));
        return;
    case FieldKind::Voice:
        // Index 0 clears both bits, 1 sets only 0x02, and 2 sets both, matching FieldItemIndex's
        // decoding.
        put(0x02, index != 0 ? 1 : 0);
        put(0x04, index == 2 ? 1 : 0);
        return;
    case FieldKind::MappedList:
        // Out-of-range indices write nothing.
        if (index >= 0 && index < static_cast<int>(f.storedValues.size())) put(f.mask, f.storedValues[index]);
        return;
    case FieldKind::List:
        // A negative index writes nothing; other indices are stored directly, masked by put.
        if (index >= 0) put(f.mask, index);
        return;
    }
}

// OfferedFor matches entries by the model's letter. The Call-1 and Call-2 letter strings lack 'B',
// so a model letter 'B' does not get them.
const std::vector<KeyFunction>& FunShort() {
    static const std::vector<KeyFunction> rows = {
        {"0123456789ABCDEFF", "Off"},
        {"0123456789ABCDEFF", "Monitor"},
        {"0123456789ABCDEFF", "Scan"},
        {"0123456789ABCDEFF", "Emergency Calling"},
        {"0123456789ABCDEFF", "TX Power Level"},
        {"0123456789ABCDEFF", "Check Battery Level"},
        {"0123456789ACDEFF", "Call-1"},
        {"0123456789ACDEFF", "Call-2"},
    };
    return rows;
}

// The long-press list has two extra entries, so the same function sits at a different index here
// than in FunShort.
const std::vector<KeyFunction>& FunSlong() {
    static const std::vector<KeyFunction> rows = {
        {"0123456789ABCDEFF", "Off"},
        {"0123456789ABCDEFF", "Monitor"},
        {"0123456789ABCDEFF", "Monitor Momentary"},
        {"0123456789ABCDEFF", "Scan"},
        {"0123456789ABCDEFF", "Emergency Calling"},
        {"0123456789ABCDEFF", "TX Power Level"},
        {"0123456789ABCDEFF", "Check Battery Level"},
        {"0123456789ABCDEFF", "1750Hz Calling"},
        {"0123456789ACDEFF", "Call-1"},
        {"0123456789ACDEFF", "Call-2"},
    };
    return rows;
}

bool OfferedFor(const KeyFunction& row, char modelLetter) {
    // strchr also finds the terminating zero, so a letter of 0 would match every row; the
    // modelLetter test excludes it.
    return std::strchr(row.letters, modelLetter) && modelLetter;
}

const std::vector<KeyField>& KeyFields() {
    // Keys come in pairs on consecutive bytes 26..31, and the last member is true on the
    // long-press rows.
    static const std::vector<KeyField> keys = {
        {26, "cxKeyS1", "SK1 Short press", false}, {27, "cxKeyL1", "SK1 Long press", true},
        {28, "cxKeyS2", "SK2 Short press", false}, {29, "cxKeyL2", "SK2 Long press", true},
        {30, "cxKeyS3", "TK Short press", false},  {31, "cxKeyL3", "TK Long press", true},
    };
    return keys;
}

const std::vector<std::string>& LongPressTimes() {
    // "0.5" through "5.0": 10 items.
    static const std::vector<std::string> items = Steps(0.5, 5.0, 0.5, 1);
    return items;
}

const std::vector<DtmfCode>& DtmfCodes() {
    // Rows 1 and 2 pair 56 with the low and high nibble masks, rows 3 and 4 do the same with 57,
    // and each row gets a different single bit of 55.
    static const std::vector<DtmfCode> codes = {
        {"cxBOTv", "Begin of Tx", 1, 80, 56, 0x0F, 55, 0x01},
        {"cxEOTv", "End of Tx", 2, 88, 56, 0xF0, 55, 0x02},
        {"cxStunSv", "Remote Stun", 4, 64, 57, 0x0F, 55, 0x04},
        {"cxKillSv", "Remote Kill", 5, 72, 57, 0xF0, 55, 0x08},
    };
    return codes;
}

} // namespace kv

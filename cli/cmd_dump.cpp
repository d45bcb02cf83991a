// kv5208-cli dump --json: everything decoded, for scripts.
#include "common.h"
#include "view.h"

#include "codec/columns.h"
#include "codec/freq.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace kvcli {

namespace {

std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char ch : text) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (ch < 0x20 || ch >= 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    return out + "\"";
}

std::string Hex(const kv::TALL& all, int offset, int length) {
    std::string out;
    char buf[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", all.Image[offset + i]);
        out += buf;
    }
    return out;
}

std::string Stamp(const kv::TALL& all, int offset) {
    const auto* b = all.Image.data() + offset;
    if (std::all_of(b, b + kv::kDateStampLength, [](auto x) { return x == 0xFF; })) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", b[0] | b[1] << 8, b[2], b[3], b[4], b[5],
                  b[6]);
    return buf;
}

void Channels(kv::TALL& all, std::ostream& out) {
    out << "  \"channels\": [";
    kv::TChannel c;
    bool first = true;
    for (int n = 1; n <= all.ChannelCount; ++n) {
        out << (first ? "\n" : ",\n") << "    {\"number\": " << n;
        first = false;
        if (!kv::DecodeChannel(all, n, c)) {
            out << ", \"inUse\": false}";
            continue;
        }
        out << ", \"inUse\": true, \"rx\": " << Json(kv::FreqToText(c.RxFreq))
            << ", \"tx\": " << Json(kv::FreqToText(c.TxFreq)) << ", \"rxTone\": " << Json(c.RxTone)
            << ", \"txTone\": " << Json(c.TxTone);
        // rx, tx and the tones are written above as texts; every other field with value and text.
        for (const auto& [name, id] : ChannelFieldNames().subspan(4))
            out << ", \"" << name << "\": {\"value\": " << kv::ColumnValue(c, id)
                << ", \"text\": " << Json(CellText(all, c, id)) << "}";
        out << "}";
    }
    out << "\n  ],\n";
}

void Settings(const kv::TALL& all, std::ostream& out) {
    out << "  \"keys\": {\"longPressTime\": {\"value\": " << int(kv::SettingGet(all, 25, 0xFF)) << "}";
    for (const auto& k : kv::KeyFields())
        out << ", " << Json(k.control) << ": {\"label\": " << Json(k.label)
            << ", \"value\": " << int(kv::SettingGet(all, k.n, 0xFF))
            << ", \"text\": " << Json(KeyText(all, k)) << "}";
    out << "},\n  \"settings\": [";
    bool first = true;
    for (const auto& f : kv::SettingFields()) {
        auto index = kv::FieldItemIndex(all, f);
        out << (first ? "\n" : ",\n") << "    {\"window\": " << Json(f.window)
            << ", \"control\": " << Json(f.control) << ", \"label\": " << Json(f.label)
            << ", \"settingByte\": " << int(f.n) << ", \"mask\": " << int(f.mask)
            << ", \"hidden\": " << (f.hidden ? "true" : "false")
            << ", \"stored\": " << int(kv::SettingGet(all, f.n, f.mask))
            << ", \"item\": " << (index ? std::to_string(*index) : "null")
            << ", \"text\": " << Json(FieldText(all, f)) << "}";
        first = false;
    }
    out << "\n  ],\n";
}

} // namespace

int CmdDump(const Args& input) {
    Args args = input;
    const char* usage = "dump --json FILE.dat";
    if (!TakeFlag(args, "--json")) throw Failure{std::string("usage: kv5208-cli ") + usage};
    ExpectPositional(args, 1, usage);
    kv::TALL all = NewState();
    OpenImage(all, args[0]);
    std::ostringstream out;
    out << "{\n  \"model\": " << Json(all.ModelName) << ",\n  \"modelIdent\": " << Json(all.ModelIdent)
        << ",\n  \"band\": " << Json(all.BandText) << ",\n  \"bandLowerMHz\": " << all.BandLowerMHz
        << ",\n  \"bandUpperMHz\": " << all.BandUpperMHz
        << ",\n  \"alignmentIncluded\": " << (all.AlignmentIncluded ? "true" : "false")
        << ",\n  \"factoryIncluded\": " << (all.FactoryIncluded ? "true" : "false") << ",\n";
    Channels(all, out);
    Settings(all, out);
    out << "  \"radio\": {\"serialNumber\": " << Json(ImageText(all, kv::kSerialOffset, 16))
        << ", \"salesArea\": " << Json(ImageText(all, kv::kSalesAreaOffset, 16)) << ", \"message\": [";
    for (int line = 0; line < 4; ++line)
        out << (line ? ", " : "") << Json(ImageText(all, kv::kMessageOffset + 16 * line, 16));
    out << "], \"writeTime\": " << Json(Stamp(all, kv::kDateStampOffset))
        << ", \"factoryTime\": " << Json(Stamp(all, kv::kFactoryTimeOffset)) << "},\n";
    out << "  \"settingBytes\": " << Json(Hex(all, kv::kSettingsOffset, kv::kSettingsSize)) << "\n}\n";
    std::cout << out.str();
    return 0;
}

} // namespace kvcli

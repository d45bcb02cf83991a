// kv5208-cli dump --json: everything decoded, named for scripts. The document is built with Qt's
// JSON classes, which the tool already links through the port library.
#include "common.h"
#include "setting_ids.h"
#include "view.h"

#include "codec/columns.h"
#include "codec/freq.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

namespace kvcli {

namespace {

// The version of the document's shape; it changes only when a key changes meaning or goes away.
constexpr int kSchema = 1;

QJsonValue Text(const std::string& text) {
    // Image texts are bytes; each byte is one character (Latin-1), as the windows show them.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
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

// A frequency as its text (five decimals, "" for none) and beside it as a number of MHz (null for none).
void PutFreq(QJsonObject& o, const char* name, double mhz) {
    o[name] = Text(kv::FreqToText(mhz));
    o[QString(name) + "MHz"] = mhz < 0 ? QJsonValue() : QJsonValue(mhz);
}

// A tone as its text, null for none.
QJsonValue Tone(const std::string& text) {
    return text.empty() ? QJsonValue() : Text(text);
}

QJsonArray Channels(kv::TALL& all) {
    QJsonArray channels;
    kv::TChannel c;
    for (int n = 1; n <= all.ChannelCount; ++n) {
        QJsonObject ch{{"number", n}};
        ch["inUse"] = kv::DecodeChannel(all, n, c);
        if (ch["inUse"].toBool()) {
            PutFreq(ch, "rx", c.RxFreq);
            PutFreq(ch, "tx", c.TxFreq);
            ch["rxTone"] = Tone(c.RxTone);
            ch["txTone"] = Tone(c.TxTone);
            // rx, tx and the tones are above; every other field with its stored value and its text.
            for (const auto& [name, id] : ChannelFieldNames().subspan(4))
                ch[name] =
                    QJsonObject{{"value", kv::ColumnValue(c, id)}, {"text", Text(CellText(all, c, id))}};
        }
        channels.append(ch);
    }
    return channels;
}

// Settings by id: keys, then every other setting, each with its label, window, value and text; then
// the text settings with their label, window, text and what their window takes.
void Settings(const kv::TALL& all, QJsonObject& doc) {
    QJsonObject keys, settings;
    for (const auto& s : NamedSettings()) {
        QJsonObject o{{"label", Text(s.label)},
                      {"window", Text(s.window)},
                      {"value", StoredValue(all, s)},
                      {"text", Text(SettingText(all, s))}};
        if (s.key) o["shown"] = KeyShown(all, *s.key);
        if (s.field) o["shown"] = !s.field->hidden;
        (s.window == "Key Function" ? keys : settings)[s.id] = o;
    }
    doc["keys"] = keys;
    doc["settings"] = settings;
    // Settings whose value is a text: the DTMF codes and memories, the radio information texts.
    QJsonObject texts;
    for (const auto& s : TextSettings())
        texts[QString::fromStdString(s.id)] =
            QJsonObject{{"label", Text(s.label)},
                        {"window", Text(s.window)},
                        {"text", Text(TextSettingText(all, s))},
                        {"maxLength", s.maxLength},
                        {"characters", s.characters ? QJsonValue(s.characters) : QJsonValue()}};
    doc["texts"] = texts;
}

QJsonObject Radio(const kv::TALL& all) {
    QJsonArray message;
    for (int line = 0; line < 4; ++line)
        message.append(Text(ImageText(all, kv::kMessageOffset + 16 * line, 16)));
    return {{"serialNumber", Text(ImageText(all, kv::kSerialOffset, 16))},
            {"salesArea", Text(ImageText(all, kv::kSalesAreaOffset, 16))},
            {"message", message},
            {"writeTime", Text(Stamp(all, kv::kDateStampOffset))},
            {"factoryTime", Text(Stamp(all, kv::kFactoryTimeOffset))}};
}

int RunDump(const std::string& file) {
    kv::TALL all = NewState();
    OpenImage(all, file);
    QJsonObject doc{{"schema", kSchema},
                    {"model", Text(all.ModelName)},
                    {"modelIdent", Text(all.ModelIdent)},
                    {"band", Text(all.BandText)},
                    {"bandLowerMHz", all.BandLowerMHz},
                    {"bandUpperMHz", all.BandUpperMHz},
                    {"alignmentIncluded", bool(all.AlignmentIncluded)},
                    {"factoryIncluded", bool(all.FactoryIncluded)}};
    doc["channels"] = Channels(all);
    Settings(all, doc);
    doc["radio"] = Radio(all);
    doc["settingBytes"] = Text(Hex(all, kv::kSettingsOffset, kv::kSettingsSize));
    std::cout << QJsonDocument(doc).toJson(QJsonDocument::Indented).toStdString();
    return 0;
}

} // namespace

Runner DefineDump(CLI::App& parser) {
    struct DumpOptions {
        std::string file;
        bool json = false;
    };
    auto o = std::make_shared<DumpOptions>();
    // The only format there is; asked for by name so that another can follow.
    parser.add_flag("--json", o->json, "as a JSON document")->required();
    parser.add_option("FILE.dat", o->file, "the data file")->required();
    return [o] { return RunDump(o->file); };
}

} // namespace kvcli

// kv5208-cli set-channel / clear-channel: edit channels with the channel grid's rules.
#include "common.h"
#include "view.h"

#include "codec/channel_edit.h"
#include "codec/columns.h"
#include "codec/freq.h"
#include "codec/numtext.h"
#include "codec/tone.h"
#include "config/ini.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

namespace kvcli {

namespace {

int FieldCodeOf(const std::string& name) {
    for (const auto& f : ChannelFieldNames())
        if (kv::EqualsNoCase(f.name, name)) return f.code;
    std::string names;
    for (const auto& f : ChannelFieldNames())
        names += std::string(" ") + f.name;
    throw Failure{"unknown channel field \"" + name + "\"; fields:" + names};
}

// Checks a typed frequency as the grid does. A warning (outside the band) is printed and the value
// kept; a value the grid would have to replace is refused, so a script never stores a frequency
// other than the one it asked for.
std::string CheckedFreq(const kv::TALL& all, const std::string& text) {
    kv::TypedFreq f = kv::CheckTypedFreq(all, text);
    switch (f.check) {
    case kv::FreqCheck::Ok:
        break;
    case kv::FreqCheck::OutOfBand:
        std::cerr << Texts().Caution << ": " << Texts().OutRange << " (" << text << ", band " << all.BandText
                  << ")\n";
        break;
    case kv::FreqCheck::NotUsable:
        throw Failure{Texts().ErrRange + " (\"" + text + "\"; the model accepts " +
                      kv::FormatFixed(all.ModelMinMHz, 0) + " - " + kv::FormatFixed(all.ModelMaxMHz, 0) +
                      " MHz)"};
    }
    return f.text;
}

// The memories that calls may name.
bool MemoryInUse(const kv::TALL& all, int m) {
    auto memories = kv::CallMemories(all);
    return std::find(memories.begin(), memories.end(), m) != memories.end();
}

// Text stored for a list field: the item index (or, for calls, the memory number) from an item name or index.
std::string ListValue(const kv::TALL& all, int code, const std::string& value) {
    if (code == kv::kFieldCall1 || code == kv::kFieldCall2) {
        if (kv::EqualsNoCase(value, "None") || value == "0") return "0";
        auto m = kv::ParseInteger(value);
        if (!m || *m < 1 || *m > 16 || !MemoryInUse(all, static_cast<int>(*m)))
            throw Failure{"\"" + value + "\" is not an autodial memory in use (None or 1..16 with a code)"};
        return std::to_string(*m);
    }
    for (const auto& col : kv::ChannelColumns()) {
        if (col.id != code) continue;
        for (std::size_t i = 0; i < col.items.size(); ++i)
            if (kv::EqualsNoCase(col.items[i], value)) return std::to_string(i);
        auto index = kv::ParseInteger(value);
        if (index && *index >= 0 && *index < static_cast<long long>(col.items.size()))
            return std::to_string(*index);
        std::string items;
        for (const auto& it : col.items)
            items += " " + it;
        throw Failure{"\"" + value + "\" is not an item of " + kv::ColumnTitle(col.value) + ":" + items};
    }
    throw Failure{"no such list field"};
}

void SetField(kv::TALL& all, int n, int code, const std::string& rawValue) {
    std::string value(kv::Trim(rawValue));
    switch (code) {
    case kv::kFieldRxFreq:
        return kv::StoreRxFreq(all, n, value.empty() ? "" : CheckedFreq(all, value));
    case kv::kFieldTxFreq:
        // "none" and "off" clear the transmit frequency, as an empty value does.
        if (kv::EqualsNoCase(value, "none") || kv::EqualsNoCase(value, "off")) value.clear();
        return kv::SetChannelField(all, n, code, value.empty() ? "" : CheckedFreq(all, value));
    case kv::kFieldRxTone:
    case kv::kFieldTxTone: {
        // Only text that names one tone exactly: the grid would store anything else as some other
        // tone than the one asked for (D999N as D777N, 12 as 30.0).
        auto tone = kv::ExactToneText(value);
        if (!tone)
            throw Failure{
                "\"" + value +
                "\" is not a tone: give none or off, a frequency of 30.0 to 290.0 Hz such as 67.0, " +
                "or a code of three octal digits such as D023N or D754I"};
        return kv::SetChannelField(all, n, code, *tone);
    }
    default:
        return kv::SetChannelField(all, n, code, ListValue(all, code, value));
    }
}

struct EditOptions {
    std::string file, channel, out;
    std::vector<std::string> edits; // "field=value" words
};

// Applies the edits (or clears the channel) and saves.
int Edit(const EditOptions& o, bool clear) {
    kv::TALL all = NewState();
    OpenImage(all, o.file);
    int n = ChannelNumber(all, o.channel);
    if (clear) {
        kv::SetChannelField(all, n, kv::kFieldRxFreq, "");
    } else {
        std::vector<std::pair<int, std::string>> edits;
        for (const std::string& word : o.edits) {
            auto eq = word.find('=');
            if (eq == std::string::npos) throw Failure{"expected field=value, found \"" + word + "\""};
            edits.emplace_back(FieldCodeOf(word.substr(0, eq)), word.substr(eq + 1));
        }
        // The receive frequency first: it creates (or deletes) the channel the other fields belong to.
        std::stable_partition(edits.begin(), edits.end(),
                              [](const auto& e) { return e.first == kv::kFieldRxFreq; });
        for (const auto& [code, value] : edits) {
            if (code != kv::kFieldRxFreq && !kv::ChannelFlag(all, n, kv::kInUseMap))
                throw Failure{"channel " + std::to_string(n) + " is not in use: set its rx frequency first"};
            SetField(all, n, code, value);
        }
    }
    SaveImage(all, o.out.empty() ? o.file : o.out);
    return 0;
}

Runner DefineEdit(CLI::App& parser, bool clear) {
    auto o = std::make_shared<EditOptions>();
    parser.add_option("FILE.dat", o->file, "the data file")->required();
    parser.add_option("N", o->channel, "the channel number")->required();
    if (!clear)
        parser
            .add_option("field=value", o->edits,
                        "a channel field and its value: rx, tx, rxtone, txtone, or a list field with an item "
                        "of the channel grid")
            ->required();
    AddOutputOption(parser, o->out, "save into this file instead (the data file stays as it is)");
    return [o, clear] { return Edit(*o, clear); };
}

} // namespace

Runner DefineSetChannel(CLI::App& parser) {
    return DefineEdit(parser, false);
}
Runner DefineClearChannel(CLI::App& parser) {
    return DefineEdit(parser, true);
}

} // namespace kvcli

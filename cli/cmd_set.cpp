// kv5208-cli set / get: the function settings by the ids of dump --json, with the windows' choices.
#include "common.h"
#include "setting_ids.h"

#include "codec/channel.h"
#include "codec/channel_edit.h"

#include <QString>

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace kvcli {

namespace {

const NamedSetting& SettingOf(const std::string& id) {
    if (const NamedSetting* s = FindSetting(id)) return *s;
    throw Failure{"unknown setting \"" + id +
                  "\"; dump --json lists the ids under \"keys\", \"settings\" and \"texts\""};
}

// Stores a text setting; a memory that goes out of use takes the channels' calls to it along, as
// the channel grid drops them when the DTMF window changes the memories.
// Returns the note to print once the file is saved ("" when none).
std::string StoreText(kv::TALL& all, const TextSetting& s, const std::string& value) {
    const std::vector<int> before = kv::CallMemories(all);
    if (auto refused = StoreTextSetting(all, s, value))
        throw Failure{"\"" + value + "\" is not a value of " + s.id + " (" + s.label + "): " + *refused};
    const std::vector<int> after = kv::CallMemories(all);
    if (after == before) return {};
    int dropped = 0;
    for (int field : {kv::kFieldCall1, kv::kFieldCall2})
        dropped += kv::DropStaleCallReferences(all, field, before, after);
    if (dropped == 0) return {};
    return s.label + " is empty: " + std::to_string(dropped) + " channel call(s) to it set to None";
}

struct SetOptions {
    std::string file, out;
    std::vector<std::string> words; // "id=value" for set, ids for get
};

int RunSet(const SetOptions& o) {
    kv::TALL all = NewState();
    OpenImage(all, o.file);
    // Every value is checked before anything is saved: a refused value leaves the file as it was.
    std::vector<std::string> notes;
    for (const std::string& word : o.words) {
        auto eq = word.find('=');
        if (eq == std::string::npos) throw Failure{"expected id=value, found \"" + word + "\""};
        const std::string value = word.substr(eq + 1);
        if (const TextSetting* t = FindTextSetting(word.substr(0, eq))) {
            if (std::string note = StoreText(all, *t, value); !note.empty()) notes.push_back(note);
            continue;
        }
        const NamedSetting& s = SettingOf(word.substr(0, eq));
        if (auto refused = StoreSetting(all, s, value))
            throw Failure{"\"" + value + "\" is not a value of " + s.id + " (" + s.label + "): " + *refused};
    }
    SaveImage(all, o.out.empty() ? o.file : o.out);
    for (const std::string& note : notes)
        std::cerr << "kv5208-cli set: " << note << "\n";
    return 0;
}

int RunGet(const SetOptions& o) {
    kv::TALL all = NewState();
    OpenImage(all, o.file);
    std::string text;
    for (const std::string& id : o.words) {
        if (const TextSetting* t = FindTextSetting(id)) {
            // Image texts are one byte a character (Latin-1); the terminal gets UTF-8.
            const std::string bytes = TextSettingText(all, *t);
            text +=
                QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString() + "\n";
            continue;
        }
        text += SettingText(all, SettingOf(id)) + "\n";
    }
    std::cout << text;
    return 0;
}

} // namespace

Runner DefineSet(CLI::App& parser) {
    auto o = std::make_shared<SetOptions>();
    parser.add_option("FILE.dat", o->file, "the data file")->required();
    parser.add_option("id=value", o->words, "a setting by its id in dump and a value its window offers")
        ->required();
    AddOutputOption(parser, o->out, "save into this file instead (the data file stays as it is)");
    return [o] { return RunSet(*o); };
}

Runner DefineGet(CLI::App& parser) {
    auto o = std::make_shared<SetOptions>();
    parser.add_option("FILE.dat", o->file, "the data file")->required();
    parser.add_option("id", o->words, "a setting by its id in dump")->required();
    return [o] { return RunGet(*o); };
}

} // namespace kvcli

// kv5208-cli set / get: the function settings by the ids of dump --json, with the windows' choices.
#include "common.h"
#include "setting_ids.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace kvcli {

namespace {

const NamedSetting& SettingOf(const std::string& id) {
    if (const NamedSetting* s = FindSetting(id)) return *s;
    throw Failure{"unknown setting \"" + id +
                  "\"; dump --json lists the ids under \"keys\" and \"settings\""};
}

struct SetOptions {
    std::string file, out;
    std::vector<std::string> words; // "id=value" for set, ids for get
};

int RunSet(const SetOptions& o) {
    kv::TALL all = NewState();
    OpenImage(all, o.file);
    // Every value is checked before anything is saved: a refused value leaves the file as it was.
    for (const std::string& word : o.words) {
        auto eq = word.find('=');
        if (eq == std::string::npos) throw Failure{"expected id=value, found \"" + word + "\""};
        const NamedSetting& s = SettingOf(word.substr(0, eq));
        const std::string value = word.substr(eq + 1);
        if (auto refused = StoreSetting(all, s, value))
            throw Failure{"\"" + value + "\" is not a value of " + s.id + " (" + s.label + "): " + *refused};
    }
    SaveImage(all, o.out.empty() ? o.file : o.out);
    return 0;
}

int RunGet(const SetOptions& o) {
    kv::TALL all = NewState();
    OpenImage(all, o.file);
    std::string text;
    for (const std::string& id : o.words)
        text += SettingText(all, SettingOf(id)) + "\n";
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

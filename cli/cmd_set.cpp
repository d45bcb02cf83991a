// kv5208-cli set / get: the function settings by the ids of dump --json, with the windows' choices.
#include "common.h"
#include "setting_ids.h"

#include <iostream>

namespace kvcli {

namespace {

const NamedSetting& SettingOf(const std::string& id) {
    if (const NamedSetting* s = FindSetting(id)) return *s;
    throw Failure{"unknown setting \"" + id +
                  "\"; dump --json lists the ids under \"keys\" and \"settings\""};
}

} // namespace

int CmdSet(const Args& input) {
    Args args = input;
    const char* usage = "set FILE.dat id=value ... [-o OUT.dat]";
    auto out = TakeOption(args, "-o", "--output");
    if (args.size() < 2) throw Failure{std::string("usage: kv5208-cli ") + usage};
    kv::TALL all = NewState();
    OpenImage(all, args[0]);
    // Every value is checked before anything is saved: a refused value leaves the file as it was.
    for (std::size_t i = 1; i < args.size(); ++i) {
        auto eq = args[i].find('=');
        if (eq == std::string::npos) throw Failure{"expected id=value, found \"" + args[i] + "\""};
        const NamedSetting& s = SettingOf(args[i].substr(0, eq));
        const std::string value = args[i].substr(eq + 1);
        if (auto refused = StoreSetting(all, s, value))
            throw Failure{"\"" + value + "\" is not a value of " + s.id + " (" + s.label + "): " + *refused};
    }
    SaveImage(all, out.value_or(args[0]));
    return 0;
}

int CmdGet(const Args& input) {
    Args args = input;
    const char* usage = "get FILE.dat id ...";
    for (const auto& a : args)
        if (a.size() > 1 && a[0] == '-')
            throw Failure{"unknown option " + a + "\nusage: kv5208-cli " + usage};
    if (args.size() < 2) throw Failure{std::string("usage: kv5208-cli ") + usage};
    kv::TALL all = NewState();
    OpenImage(all, args[0]);
    std::string text;
    for (std::size_t i = 1; i < args.size(); ++i)
        text += SettingText(all, SettingOf(args[i])) + "\n";
    std::cout << text;
    return 0;
}

} // namespace kvcli

// kv5208-cli: the radio library on the command line. Each command's options and arguments are
// declared on a CLI11 parser; the usage and help texts are the tool's own.
#include "commands.h"
#include "common.h"

#include "codec/numtext.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>

namespace {

void PrintUsage(std::ostream& out) {
    // One usage line per command ("Usage:", then "  or:"), the form man page generators read.
    const char* lead = "Usage: ";
    for (const auto& c : kvcli::Commands()) {
        out << lead << "kv5208-cli " << c.usage << "\n";
        lead = "  or:  ";
    }
    out << lead << "kv5208-cli COMMAND --help\n";
    out << "  or:  kv5208-cli --version\n";
    out << "\nCommands:\n";
    std::size_t width = 0;
    for (const auto& c : kvcli::Commands())
        width = std::max(width, std::strlen(c.name));
    for (const auto& c : kvcli::Commands())
        out << "  " << c.name << std::string(width + 2 - std::strlen(c.name), ' ') << c.summary << "\n";
    out << "\nExit status:\n";
    for (const auto& s : kvcli::ExitStatuses())
        out << "  " << s.status << "  " << s.meaning << "\n";
}

// "kv5208-cli COMMAND --help": the usage line, what the command does, and its options and arguments
// with their descriptions, as the parser knows them.
void PrintCommandHelp(const kvcli::Command& c, const CLI::App& parser, std::ostream& out) {
    std::string summary = c.summary;
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    out << "usage: kv5208-cli " << c.usage << "\n\n" << summary << ".\n";
    std::vector<std::pair<std::string, std::string>> arguments, options;
    for (const CLI::Option* o : parser.get_options()) {
        if (o->get_positional()) {
            arguments.emplace_back(o->get_name(true), o->get_description());
            continue;
        }
        std::string names;
        for (const auto& s : o->get_snames())
            names += "-" + s + ", ";
        for (const auto& l : o->get_lnames())
            names += "--" + l + ", ";
        names.resize(names.size() - 2);
        if (o->get_expected_max() > 0) names += " " + o->get_type_name();
        options.emplace_back(names, o->get_description());
    }
    for (const auto* group : {&arguments, &options}) {
        if (group->empty()) continue;
        out << "\n" << (group == &arguments ? "Arguments:" : "Options:") << "\n";
        std::size_t width = 0;
        for (const auto& [name, text] : *group)
            width = std::max(width, name.size());
        for (const auto& [name, text] : *group)
            out << "  " << name << std::string(width + 2 - name.size(), ' ') << text << "\n";
    }
}

// The words the parser did not take, as the tool's message: an unknown option, or an argument too
// many. The parser keeps a "--" it read among them; the words after it are arguments.
std::string Leftovers(const CLI::App& parser) {
    std::string extra;
    bool arguments = false;
    for (const std::string& w : parser.remaining()) {
        if (w == "--" && !arguments) {
            arguments = true;
            continue;
        }
        if (!arguments && w.size() > 1 && w[0] == '-' && !kv::ParseDecimal(w)) return "unknown option " + w;
        if (extra.empty()) extra = "unexpected argument \"" + w + "\"";
    }
    return extra;
}

// The parser's message about an option's values in the tool's words.
std::string ParseMessage(const CLI::ParseError& e) {
    const std::string what = e.what();
    if (what.find("disallowed flag override") != std::string::npos)
        return "option --" + what.substr(0, what.find(' ')) + " takes no value";
    const auto colon = what.find(':');
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && colon != std::string::npos && what[0] == '-') {
        const std::string option = what.substr(0, colon);
        if (what.find("missing", colon) != std::string::npos) return "option " + option + " needs a value";
        if (what.find("At Most", colon) != std::string::npos)
            return "option " + option + " is given more than once";
    }
    return what;
}

int Run(const kvcli::Command& c, const std::vector<std::string>& words) {
    CLI::App parser(c.summary, std::string("kv5208-cli ") + c.name);
    // Help is answered before parsing (below); unknown words are reported with the tool's texts.
    parser.set_help_flag();
    parser.allow_extras();
    const kvcli::Runner run = c.define(parser);
    // A flag is given or not: "--verify=false" is refused rather than read as a value.
    for (CLI::Option* o : parser.get_options())
        if (!o->get_positional() && o->get_expected_max() == 0) o->disable_flag_override();
    // "kv5208-cli COMMAND --help" shows that command's help and does nothing else.
    for (const std::string& w : words)
        if (w == "--help" || w == "-h") {
            PrintCommandHelp(c, parser, std::cout);
            return kvcli::kExitOk;
        }
    const auto usageError = [&](const std::string& message) {
        std::cerr << "kv5208-cli " << c.name << ": " << message << "\nusage: kv5208-cli " << c.usage << "\n";
        return kvcli::kExitUsage;
    };
    try {
        // The parser takes the words last first.
        parser.parse(std::vector<std::string>(words.rbegin(), words.rend()));
    } catch (const CLI::ParseError& e) {
        const std::string leftovers = Leftovers(parser);
        return usageError(leftovers.empty() ? ParseMessage(e) : leftovers);
    }
    if (const std::string leftovers = Leftovers(parser); !leftovers.empty()) return usageError(leftovers);
    try {
        return run();
    } catch (const kvcli::Failure& f) {
        std::cerr << "kv5208-cli " << c.name << ": " << f.message << "\n";
        return f.status;
    } catch (const std::exception& e) {
        std::cerr << "kv5208-cli " << c.name << ": " << e.what() << "\n";
        return kvcli::kExitFailure;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? kvcli::kExitUsage : kvcli::kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::cout << "kv5208-cli " << KV_VERSION << "\n";
        return kvcli::kExitOk;
    }
    for (const auto& c : kvcli::Commands())
        if (c.name == std::string(argv[1])) return Run(c, std::vector<std::string>(argv + 2, argv + argc));
    std::cerr << "kv5208-cli: unknown command \"" << argv[1] << "\"\n";
    PrintUsage(std::cerr);
    return kvcli::kExitUsage;
}

// kv5208-cli: the radio library on the command line.
#include "commands.h"
#include "common.h"

#include "codec/numtext.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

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
    out << "\nExit status:\n";
    for (const auto& s : kvcli::ExitStatuses())
        out << "  " << s.status << "  " << s.meaning << "\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? kvcli::kExitUsage : kvcli::kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::cout << "kv5208-cli " << KV_VERSION << "\n";
        return 0;
    }
    kvcli::Args args(argv + 2, argv + argc);
    for (const auto& c : kvcli::Commands()) {
        if (c.name != std::string(argv[1])) continue;
        // "kv5208-cli COMMAND --help" shows that command's usage.
        for (const std::string& a : args)
            if (a == "--help" || a == "-h") {
                std::cout << "usage: kv5208-cli " << c.usage << "\n";
                return 0;
            }
        try {
            return c.run(args);
        } catch (const kvcli::Failure& f) {
            std::cerr << "kv5208-cli " << c.name << ": " << f.message << "\n";
            // A failure that shows the usage line is a usage error whichever command raised it.
            if (f.status == kvcli::kExitFailure && f.message.rfind("usage: ", 0) == 0) return kvcli::kExitUsage;
            return f.status;
        } catch (const std::exception& e) {
            std::cerr << "kv5208-cli " << c.name << ": " << e.what() << "\n";
            return kvcli::kExitFailure;
        }
    }
    std::cerr << "kv5208-cli: unknown command \"" << argv[1] << "\"\n";
    PrintUsage(std::cerr);
    return kvcli::kExitUsage;
}

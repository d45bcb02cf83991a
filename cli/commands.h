// kv5208-cli subcommands: one function per verb, each in its own file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
} // namespace CLI

namespace kvcli {

// What runs a subcommand once its words are parsed; returns the exit status.
using Runner = std::function<int()>;

// A subcommand: its name, its usage line, what it does in a few words, and the function that
// declares its options and arguments on the parser and returns what runs it with their values.
struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    Runner (*define)(CLI::App& parser);
};

// Every subcommand, in the order the help lists them.
const std::vector<Command>& Commands();

Runner DefineNew(CLI::App& parser);
Runner DefineShow(CLI::App& parser);
Runner DefineDump(CLI::App& parser);
Runner DefineSetChannel(CLI::App& parser);
Runner DefineClearChannel(CLI::App& parser);
Runner DefineSet(CLI::App& parser);
Runner DefineGet(CLI::App& parser);
Runner DefinePorts(CLI::App& parser);
Runner DefineRead(CLI::App& parser);
Runner DefineWrite(CLI::App& parser);
Runner DefineExport(CLI::App& parser);
Runner DefineImport(CLI::App& parser);
Runner DefinePrint(CLI::App& parser);

} // namespace kvcli

// kv5208-cli subcommands: one function per verb, each in its own file.
#pragma once

#include <string>
#include <vector>

namespace kvcli {

// The words after the subcommand name.
using Args = std::vector<std::string>;

// A subcommand: its name, its usage line and the function that runs it (returns the exit status).
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
};

// Every subcommand, in the order the help lists them.
const std::vector<Command>& Commands();

int CmdNew(const Args& args);
int CmdShow(const Args& args);
int CmdDump(const Args& args);
int CmdSetChannel(const Args& args);
int CmdClearChannel(const Args& args);
int CmdSet(const Args& args);
int CmdGet(const Args& args);
int CmdPorts(const Args& args);
int CmdRead(const Args& args);
int CmdWrite(const Args& args);
int CmdExport(const Args& args);
int CmdImport(const Args& args);
int CmdPrint(const Args& args);

} // namespace kvcli

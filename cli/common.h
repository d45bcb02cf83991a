// Shared pieces of the kv5208-cli subcommands: the state record, messages, options and files.
#pragma once

#include "commands.h"

#include "config/language.h"
#include "state/tall.h"

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace kvcli {

// The exit statuses of kv5208-cli, one per kind of failure, so that scripts can tell them apart.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1, // any other failure, e.g. a value a command refuses
    kExitUsage = 2,   // unknown command or option, a missing argument
    kExitPort = 3,    // the port cannot be opened (missing, no access, in use by another program)
    kExitRadio = 4,   // no answer or a wrong answer from the radio (also a wrong radio password)
    kExitModel = 5,   // the radio is a model this file or program does not serve
    kExitVerify = 6,  // the radio's memory read back after writing differs from what was written
    kExitFile = 7,    // a data file cannot be read or written
};

// The exit statuses with their meaning, in order, as the help and the documentation list them.
struct ExitStatusInfo {
    int status;
    const char* meaning;
};
const std::vector<ExitStatusInfo>& ExitStatuses();

// Raised by a subcommand to end with a message on stderr and a non-zero exit status.
struct Failure {
    std::string message;
    int status = kExitFailure;
};

// The message texts the tool prints (the program's English texts).
const kv::TLanguage& Texts();
// A state record with the product fields set and the first model with its default band applied.
kv::TALL NewState();
// Declares "-o, --output FILE" on a command's parser, storing the file into `path`.
CLI::Option* AddOutputOption(CLI::App& parser, std::string& path, const std::string& description);
// Opens a data file into the state record or fails with the program's message and the detail.
void OpenImage(kv::TALL& all, const std::string& path);
// Saves the image into a data file or fails with the system's reason.
void SaveImage(kv::TALL& all, const std::string& path);
// Fails with the system's reason (kExitFile) unless a file can be written at `path`; leaves an
// existing file as it is and creates none.
void CheckWritable(const std::string& path);
// Declares "-p, --port PORT": one port, or (a list) one port per option given.
CLI::Option* AddPortOption(CLI::App& parser, std::string& port);
CLI::Option* AddPortOption(CLI::App& parser, std::vector<std::string>& ports);
// Declares "--trace FILE" on a command's parser, storing the file into `path`.
void AddTraceOption(CLI::App& parser, std::string& path);
// Makes the radio exchanges of this run write their traffic into `path`, which is emptied now
// (Failure with kExitFile when it cannot be written); nothing when `path` is empty.
void OpenTrace(const std::string& path);
// The trace log of this run's radio exchanges; empty: none.
const std::string& TraceFile();
// Channel number from text, 1..ChannelCount, or Failure.
int ChannelNumber(const kv::TALL& all, const std::string& text);

} // namespace kvcli

// Shared pieces of the kv5208-cli subcommands: the state record, messages, options and files.
#pragma once

#include "commands.h"

#include "config/language.h"
#include "state/tall.h"

#include <optional>
#include <string>
#include <vector>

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

// Raised by a subcommand to end with a message on stderr and a non-zero exit status. A failure that
// shows a usage line ("usage: kv5208-cli ...") ends with kExitUsage.
struct Failure {
    std::string message;
    int status = kExitFailure;
};

// The message texts the tool prints (the program's English texts).
const kv::TLanguage& Texts();
// A state record with the product fields set and the first model with its default band applied.
kv::TALL NewState();
// Removes "--name VALUE" from args and returns VALUE; Failure when the value is missing.
std::optional<std::string> TakeOption(Args& args, const std::string& name, const std::string& alias = "");
// Removes a flag "--name" from args; true when it was there.
bool TakeFlag(Args& args, const std::string& name);
// Fails unless exactly `count` positional words remain (none starting with '-').
void ExpectPositional(const Args& args, std::size_t count, const char* usage);
// Opens a data file into the state record or fails with the program's message and the detail.
void OpenImage(kv::TALL& all, const std::string& path);
// Saves the image into a data file or fails with the system's reason.
void SaveImage(kv::TALL& all, const std::string& path);
// Fails with the system's reason (kExitFile) unless a file can be written at `path`; leaves an
// existing file as it is and creates none.
void CheckWritable(const std::string& path);
// Takes "--trace FILE" from args: the radio exchanges of this run write their traffic into FILE,
// which is emptied now (Failure with kExitFile when it cannot be written).
void TakeTraceOption(Args& args);
// The trace log of this run's radio exchanges; empty: none.
const std::string& TraceFile();
// Channel number from text, 1..ChannelCount, or Failure.
int ChannelNumber(const kv::TALL& all, const std::string& text);

} // namespace kvcli

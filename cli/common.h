// Shared pieces of the kv5208-cli subcommands: the state record, messages, options and files.
#pragma once

#include "commands.h"

#include "config/language.h"
#include "state/tall.h"

#include <optional>
#include <string>

namespace kvcli {

// Raised by a subcommand to end with a message on stderr and a non-zero exit status.
struct Failure {
    std::string message;
    int status = 1;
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
// Channel number from text, 1..ChannelCount, or Failure.
int ChannelNumber(const kv::TALL& all, const std::string& text);

} // namespace kvcli

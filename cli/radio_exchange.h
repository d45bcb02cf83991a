// Running a read or write of the radio from the command line: progress on stderr, the program's
// message texts for every ending.
#pragma once

#include "protocol/engine.h"

#include <string>

namespace kvcli {

// Runs `engine` over the serial port `port` until it ends. Returns the closing message when it
// succeeded (e.g. "Reading Completed.", empty when there is none), for the caller to print once its
// work is done; otherwise fails with the message text of the ending and, for a port that cannot be
// opened, the system's reason.
std::string RunRadioExchange(const std::string& port, kv::protocol::Engine& engine, const std::string& activity);

} // namespace kvcli

// Running a read or write of the radio from the command line: progress on stderr, the program's
// message texts for every ending.
#pragma once

#include "protocol/engine.h"

#include <string>
#include <vector>

namespace kvcli {

// Runs `engine` over the serial port `port` until it ends. Returns the closing message when it
// succeeded (e.g. "Reading Completed.", empty when there is none), for the caller to print once its
// work is done; otherwise fails with the message text of the ending and, for a port that cannot be
// opened, the system's reason.
std::string RunRadioExchange(const std::string& port, kv::protocol::Engine& engine,
                             const std::string& activity);

// The ending of one radio's exchange in a fleet.
struct FleetLine {
    bool ok = false;
    std::string messageKey; // the engine's closing message key (empty: none)
    std::string text;       // that message in the tool's texts, with the port's reason when it failed to open
    double seconds = 0;
};
// Runs one engine per port at once on one event loop until all have ended. Fails before touching
// any line when a port name has no number.
std::vector<FleetLine> RunRadioFleet(const std::vector<std::string>& ports,
                                     const std::vector<kv::protocol::Engine*>& engines);

} // namespace kvcli

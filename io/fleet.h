// Running the same kind of exchange with many radios at once, one port each, all on one event loop:
// a dealer programs a box of radios with one image.
#pragma once

#include "exchange.h"

#include <string>
#include <vector>

namespace kv::io {

struct FleetMember {
    std::string port;
    protocol::Engine* engine = nullptr; // not owned; one engine per port
};

// One result per member, in the members' order, each with the time its exchange took.
struct FleetResult {
    ExchangeResult result;
    qint64 elapsedMs = 0;
};

// Opens every member's port and runs its engine on a local event loop until all have ended (each
// within options.safetyMs). A port that cannot be opened ends only its own member. Needs a
// QCoreApplication (or QApplication) on the calling thread. options.progress and options.message
// are not used: a fleet reports per member when it ends.
std::vector<FleetResult> RunFleet(const std::vector<FleetMember>& members,
                                  const ExchangeOptions& options = {});

} // namespace kv::io

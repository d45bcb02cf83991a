// Running one exchange to its end without a window: for the command-line tool and the benchmarks.
#pragma once

#include "enginerunner.h"
#include "radioport.h"

#include <functional>
#include <string>

namespace kv::io {

struct ExchangeOptions {
    int baudRate = kRadioBaudRate;
    // Ends an exchange that has not ended by itself after this long (the engines' own timers end
    // every exchange well before; this guards against a fault of the program).
    int safetyMs = 120000;
    bool recordTranscript = false;
    // The trace log the exchange's traffic is appended to; empty: none.
    std::string traceFile;
    std::function<void(int pos, int max)> progress;
    std::function<void(const std::string& key)> message;
};

struct ExchangeResult {
    protocol::Outcome outcome = protocol::Outcome::Failed;
    std::string messageKey;  // the engine's closing message ("ReadOk", "ComError", ...), may be empty
    std::string portReason;  // the system's reason when the port could not be opened
    bool safetyStop = false; // the exchange was ended by the safety time-out
    Transcript transcript;
};

// Opens `portName`, runs `engine` over it on a local event loop until it is finished, closes the
// port. Needs a QCoreApplication (or QApplication) on the calling thread.
ExchangeResult RunExchange(const std::string& portName, protocol::Engine& engine,
                           const ExchangeOptions& options = {});

} // namespace kv::io

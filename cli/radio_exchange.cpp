/*
 * Runs one radio exchange, or several at once, on a Qt event loop from the command line, and turns
 * the results into the tool's message texts and exit statuses. Port names are checked before any
 * application or line is created. EnsureApplication makes a QCoreApplication only when none
 * exists, and the returned pointer keeps it alive for the length of the run. A failed single
 * exchange is thrown as Failure, with its text and the status chosen by ExitStatusOf; a fleet
 * instead reports each radio's ending as a FleetLine.
 */
#include "radio_exchange.h"

#include "common.h"
#include "progress.h"

#include "exchange.h"
#include "fleet.h"
#include "protocol/frames.h"

#include <QCoreApplication>

#include <unistd.h>

#include <iostream>
#include <memory>

namespace kvcli {

namespace {

// The exit status of an exchange that did not succeed.
int ExitStatusOf(const kv::io::ExchangeResult& r) {
    // Cancellation is checked first, so a cancelled exchange gets the plain failure status
    // whatever its message key is.
    if (r.outcome == kv::protocol::Outcome::Cancelled) return kExitFailure;
    if (r.messageKey == "PortError") return kExitPort;
    if (r.messageKey == "ModError") return kExitModel;
    return kExitRadio;
}

// The hello frame carries a letter derived from the port's number: a name without one cannot start
// an exchange. Say so before touching the line.
void CheckPortName(const std::string& port) {
    try {
        kv::protocol::PortNumber(port);
    } catch (const std::exception& e) {
        throw Failure{Texts().PortError + " (" + e.what() +
                      ": the port name must end in a number, e.g. ttyUSB0 or /tmp/kv-sim0)",
                      kExitPort};
    }
}

// The event loop's application, made when the tool has none yet.
std::unique_ptr<QCoreApplication> EnsureApplication() {
    // QCoreApplication keeps references to argc and argv, so they are static and outlive the
    // application object.
    static int argc = 1;
    static char name[] = "kv5208-cli";
    static char* argv[] = {name, nullptr};
    // An existing application is reused; returning nullptr then leaves it with whoever made it.
    if (QCoreApplication::instance()) return nullptr;
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

std::string RunRadioExchange(const std::string& port, kv::protocol::Engine& engine,
                             const std::string& activity) {
    CheckPortName(port);
    std::unique_ptr<QCoreApplication> app = EnsureApplication();

    kv::io::ExchangeOptions options;
    options.progress = TerminalProgressBar(activity);
    options.message = [](const std::string& key) { std::cerr << Texts().Text(key) << "\n"; };
    options.traceFile = TraceFile();
    const kv::io::ExchangeResult r = kv::io::RunExchange(port, engine, options);
    options.progress = nullptr; // ends the bar's line before any message of the ending

    if (r.outcome == kv::protocol::Outcome::Success)
        return r.messageKey.empty() ? std::string() : Texts().Text(r.messageKey);
    // An ending without a message key is taken as a cancellation, e.g. activity "Reading" gives
    // "Reading cancelled".
    std::string text = r.messageKey.empty() ? activity + " cancelled" : Texts().Text(r.messageKey);
    if (!r.portReason.empty()) text += " (" + port + ": " + r.portReason + ")";
    if (r.safetyStop) text += " (no end of the exchange in time)";
    throw Failure{text, ExitStatusOf(r)};
}

std::vector<FleetLine> RunRadioFleet(const std::vector<std::string>& ports,
                                     const std::vector<kv::protocol::Engine*>& engines) {
    for (const std::string& port : ports)
        CheckPortName(port);
    std::unique_ptr<QCoreApplication> app = EnsureApplication();
    std::vector<kv::io::FleetMember> members;
    // Ports and engines are paired by index; a port or engine beyond the shorter list has no
    // partner and is left out.
    for (std::size_t i = 0; i < ports.size() && i < engines.size(); ++i)
        members.push_back({ports[i], engines[i]});
    kv::io::ExchangeOptions options;
    options.traceFile = TraceFile();
    const std::vector<kv::io::FleetResult> results = kv::io::RunFleet(members, options);
    std::vector<FleetLine> lines;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const kv::io::ExchangeResult& r = results[i].result;
        FleetLine line;
        line.ok = r.outcome == kv::protocol::Outcome::Success;
        line.messageKey = r.messageKey;
        // Nothing is thrown here: each radio's ending becomes a line of its own, and its elapsed
        // milliseconds become seconds, e.g. 2500 ms gives 2.5.
        line.text = r.messageKey.empty() ? std::string("cancelled") : Texts().Text(r.messageKey);
        if (!r.portReason.empty()) line.text += " (" + r.portReason + ")";
        line.seconds = static_cast<double>(results[i].elapsedMs) / 1000.0;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace kvcli

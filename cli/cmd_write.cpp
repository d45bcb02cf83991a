// kv5208-cli write: writes a data file into the radio, or into many radios at once, and with
// --verify reads each radio back and compares what was written.
#include "common.h"
#include "radio_exchange.h"

#include "codec/numtext.h"
#include "protocol/handshake.h"
#include "protocol/verify_engine.h"
#include "protocol/write_engine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace kvcli {

namespace {

struct WriteOptions {
    std::vector<std::string> ports;
    std::string file, trace;
    bool verify = false, factory = false, alignment = false;
};

// One radio's writing: its own state record (the writing stamps the time into the image it sends)
// and its engine.
struct Writing {
    kv::TALL all;
    std::unique_ptr<kv::protocol::WriteEngine> plain;
    std::unique_ptr<kv::protocol::VerifiedWriteEngine> verified;

    kv::protocol::Engine& engine() {
        return verified ? static_cast<kv::protocol::Engine&>(*verified)
                        : static_cast<kv::protocol::Engine&>(*plain);
    }
    // The differences a verify found, as text ("" when none).
    std::string Differences() const {
        return verified ? kv::protocol::DescribeDifferences(verified->differences(), Texts()) : std::string();
    }
    // The radio's serial number once a verify has read it back.
    std::string Serial() const {
        if (!verified || !verified->readBack()) return {};
        const kv::RadioImage& m = *verified->readBack();
        return std::string(kv::Trim(kv::protocol::BytesToText(
            std::span<const std::uint8_t>(m).subspan(kv::kSerialOffset, kv::kTextFieldLength))));
    }
};

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

int RunWrite(const WriteOptions& o) {
    OpenTrace(o.trace);
    const std::vector<std::string>& ports = o.ports;
    const bool factory = o.factory, alignment = o.alignment, verify = o.verify;
    const std::string& file = o.file;

    kv::TALL loaded = NewState();
    OpenImage(loaded, file);
    // A service region goes to the radio only when asked for, and only from a file that holds it:
    // the radio must never receive a region the file does not have.
    if (factory && !loaded.FactoryIncluded) throw Failure{file + " holds no factory records to write"};
    if (alignment && !loaded.AlignmentIncluded) throw Failure{file + " holds no alignment data to write"};
    loaded.FactoryIncluded = factory ? 1 : 0;
    loaded.AlignmentIncluded = alignment ? 1 : 0;
    loaded.HostCode = kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier(loaded.HostTag));

    // The writing stamps the time into the image it sends; the file itself stays as it is.
    std::vector<std::unique_ptr<Writing>> writings;
    for (const std::string& port : ports) {
        auto w = std::make_unique<Writing>();
        w->all = loaded;
        w->all.PortName = port;
        if (verify)
            w->verified = std::make_unique<kv::protocol::VerifiedWriteEngine>(w->all);
        else
            w->plain = std::make_unique<kv::protocol::WriteEngine>(w->all);
        writings.push_back(std::move(w));
    }

    if (ports.size() == 1) {
        Writing& w = *writings.front();
        try {
            const std::string done = RunRadioExchange(ports.front(), w.engine(), "Writing");
            if (!done.empty()) std::cout << done << "\n";
        } catch (Failure& f) {
            const std::string differences = w.Differences();
            if (!differences.empty()) {
                f.message += " " + differences;
                f.status = kExitVerify;
            }
            throw;
        }
        return 0;
    }

    // Many radios: all at once, one line per radio.
    std::vector<kv::protocol::Engine*> engines;
    for (auto& w : writings)
        engines.push_back(&w->engine());
    const std::vector<FleetLine> lines = RunRadioFleet(ports, engines);
    int failed = 0;
    bool onlyVerifyFailed = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FleetLine& l = lines[i];
        std::string text = ports[i] + ": " + (l.ok ? "ok" : "FAILED") + ", " + l.text;
        const std::string differences = writings[i]->Differences();
        if (!differences.empty()) text += " " + differences;
        text += ", " + Seconds(l.seconds);
        const std::string serial = writings[i]->Serial();
        if (!serial.empty()) text += ", serial " + serial;
        std::cout << text << "\n";
        if (!l.ok) {
            ++failed;
            if (l.messageKey != "VerifyError") onlyVerifyFailed = false;
        }
    }
    if (failed > 0)
        throw Failure{std::to_string(failed) + " of " + std::to_string(lines.size()) + " radios failed",
                      onlyVerifyFailed ? kExitVerify : kExitFailure};
    return 0;
}

} // namespace

Runner DefineWrite(CLI::App& parser) {
    auto o = std::make_shared<WriteOptions>();
    AddPortOption(parser, o->ports)->required();
    parser.add_option("FILE.dat", o->file, "the data file to write (it is not changed)")->required();
    parser.add_flag("--verify", o->verify, "read each radio back after writing and compare");
    parser.add_flag("--factory", o->factory, "write the factory records the file holds too");
    parser.add_flag("--alignment", o->alignment, "write the alignment data the file holds too");
    AddTraceOption(parser, o->trace);
    return [o] { return RunWrite(*o); };
}

} // namespace kvcli

// How close the serial driver comes to the protocol's own pace: full reads and writes against the
// simulated radio on a pseudo-terminal, once with the line imitating 4800 baud and once without.
//
// For each exchange it prints the wall time (engine start to its end), the protocol's floor and
// their ratio. The floor is the same engine run against the same radio in virtual time, where only
// the exchange's pauses, its timers and the bytes' line time (10 bits a byte) take time; the frames
// of both runs are compared to make sure they are the same exchange.
// The radio library's headers come before Qt's, whose keyword macros ("emit") they must not meet.
#include "codec/channel.h"
#include "config/language.h"
#include "protocol/handshake.h"
#include "protocol/read_engine.h"
#include "sim/sim_radio.h"
#include "sim/virtual_line.h"
#include "state/models.h"
#include "state/tall.h"

#include "protocol/verify_engine.h"
#include "protocol/write_engine.h"

#include "exchange.h"
#include "fleet.h"
#include "ptylink.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using kv::protocol::Bytes;

kv::TALL Record(const std::string& port) {
    kv::TALL all = kv::NewDefaultState();
    all.PortName = port;
    all.HostCode = kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier(all.HostTag));
    // All 16 channels in use.
    for (int n = 1; n <= all.ChannelCount; ++n)
        kv::CreateChannel(all, n, std::to_string(430 + n) + ".125");
    return all;
}

// The radio behind a pseudo-terminal, served on a thread of its own.
class RadioLine {
  public:
    RadioLine(const std::string& path, int lineRate, const kv::RadioImage& memory) : radio_(memory) {
        link_ = std::make_unique<kv::io::PtyLink>(path, lineRate, [this](std::span<const std::uint8_t> in) {
            std::vector<kv::io::PtyLink::Answer> answers;
            for (auto& r : radio_.onBytes(in))
                answers.push_back({std::move(r.bytes), r.delayMs});
            return answers;
        });
        thread_ = std::thread([this] { link_->serve(); });
    }
    ~RadioLine() {
        link_->stop();
        thread_.join();
    }

  private:
    kv::sim::SimRadio radio_;
    std::unique_ptr<kv::io::PtyLink> link_;
    std::thread thread_;
};

using MakeEngine = std::function<std::unique_ptr<kv::protocol::Engine>(kv::TALL&)>;

struct Figures {
    double wallMs = 0;
    double floorMs = 0;
    double pausesAndLineMs = 0;
    bool ok = false;
    bool sameFrames = false;
    std::size_t bytes = 0;
    // Time from a reply's arrival to the next send beyond the engine's pause before it: what the
    // driver and the event loop add to each step.
    double stepExcessMeanMs = 0;
    double stepExcessMaxMs = 0;
};

Figures Measure(const std::string& port, int lineRate, const MakeEngine& make) {
    Figures f;
    // The real run.
    kv::TALL all = Record(port);
    const kv::RadioImage memory = all.Image;
    std::vector<Bytes> sentReal;
    {
        RadioLine line(port, lineRate, memory);
        std::unique_ptr<kv::protocol::Engine> engine = make(all);
        kv::io::ExchangeOptions options;
        options.recordTranscript = true;
        options.baudRate = 4800;
        const kv::io::ExchangeResult r = kv::io::RunExchange(port, *engine, options);
        f.ok = r.outcome == kv::protocol::Outcome::Success;
        f.wallMs = static_cast<double>(r.transcript.durationNs) / 1e6;
        f.pausesAndLineMs = r.transcript.PausesAndLineMs(lineRate > 0 ? lineRate : 1'000'000'000);
        f.bytes = r.transcript.BytesSent() + r.transcript.BytesReceived();
        const auto& entries = r.transcript.entries;
        int steps = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].sent) continue;
            sentReal.push_back(entries[i].bytes);
            if (i == 0 || entries[i - 1].sent) continue;
            // Every send that answers a reply follows the pause before sends.
            const double gap = static_cast<double>(entries[i].atNs - entries[i - 1].atNs) / 1e6;
            const double excess = gap - kv::protocol::kSendPauseMs;
            if (excess < 0 || excess > 20) continue; // a timer's step, not a reply's
            f.stepExcessMeanMs += excess;
            f.stepExcessMaxMs = std::max(f.stepExcessMaxMs, excess);
            ++steps;
        }
        if (steps > 0) f.stepExcessMeanMs /= steps;
    }
    // The same exchange in virtual time: the protocol's floor.
    kv::TALL twin = Record(port);
    kv::sim::SimRadio radio(memory);
    std::unique_ptr<kv::protocol::Engine> engine = make(twin);
    kv::sim::LineOptions lo;
    lo.baud = lineRate;
    kv::sim::VirtualLine virt(*engine, radio, lo);
    virt.run();
    if (auto fin = virt.finishedAction()) f.floorMs = static_cast<double>(fin->timeUs) / 1000.0;
    f.sameFrames = virt.sentFrames() == sentReal;
    return f;
}

void Print(const char* name, int lineRate, const Figures& f) {
    std::printf("%-6s %-9s %9.1f %9.1f %7.3f %12.1f %6zu %6.2f/%-6.2f %s%s\n", name,
                lineRate > 0 ? (std::to_string(lineRate) + " Bd").c_str() : "instant", f.wallMs, f.floorMs,
                f.floorMs > 0 ? f.wallMs / f.floorMs : 0.0, f.pausesAndLineMs, f.bytes, f.stepExcessMeanMs,
                f.stepExcessMaxMs, f.ok ? "ok" : "FAILED",
                f.sameFrames ? "" : ", frames differ from the floor's run");
}

// The protocol's floor of one exchange: the engine against the radio in virtual time.
double FloorMs(int lineRate, const MakeEngine& make) {
    kv::TALL all = Record("radio0");
    kv::sim::SimRadio radio(all.Image);
    std::unique_ptr<kv::protocol::Engine> engine = make(all);
    kv::sim::LineOptions lo;
    lo.baud = lineRate;
    kv::sim::VirtualLine virt(*engine, radio, lo);
    virt.run();
    auto fin = virt.finishedAction();
    return fin ? static_cast<double>(fin->timeUs) / 1000.0 : 0.0;
}

// The same writing into `radios` simulated radios at once: the time until the last one ended.
double FleetMs(const fs::path& dir, int radios, int lineRate, bool* ok) {
    std::vector<std::unique_ptr<RadioLine>> lines;
    std::vector<std::unique_ptr<kv::TALL>> records;
    std::vector<std::unique_ptr<kv::protocol::WriteEngine>> engines;
    std::vector<kv::io::FleetMember> members;
    for (int i = 1; i <= radios; ++i) {
        const std::string port = (dir / ("fleet" + std::to_string(i))).string();
        records.push_back(std::make_unique<kv::TALL>(Record(port)));
        lines.push_back(std::make_unique<RadioLine>(port, lineRate, records.back()->Image));
        engines.push_back(std::make_unique<kv::protocol::WriteEngine>(*records.back()));
        members.push_back({port, engines.back().get()});
    }
    kv::io::ExchangeOptions options;
    options.baudRate = 4800;
    double slowest = 0;
    *ok = true;
    for (const kv::io::FleetResult& r : kv::io::RunFleet(members, options)) {
        slowest = std::max(slowest, static_cast<double>(r.elapsedMs));
        *ok = *ok && r.result.outcome == kv::protocol::Outcome::Success;
    }
    return slowest;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const fs::path dir = fs::temp_directory_path() / ("kv5208-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string port = (dir / "radio0").string();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    struct Exchange {
        const char* name;
        MakeEngine make;
    };
    std::vector<Exchange> exchanges = {
        {"read", [](kv::TALL& all) { return std::make_unique<kv::protocol::ReadEngine>(all); }},
        {"write", [](kv::TALL& all) { return std::make_unique<kv::protocol::WriteEngine>(all); }},
    };

    std::printf("full exchanges against the simulated radio on a pseudo-terminal, %d rounds each\n", rounds);
    std::printf("%-6s %-9s %9s %9s %7s %12s %6s %13s\n", "", "line", "wall ms", "floor ms", "ratio",
                "pause+line", "bytes", "step+ avg/max");
    for (int lineRate : {4800, 0})
        for (const auto& x : exchanges)
            for (int i = 0; i < rounds; ++i)
                Print(x.name, lineRate, Measure(port, lineRate, x.make));

    // A writing with its verify, against the floors of a writing and a reading on their own.
    const MakeEngine read = [](kv::TALL& all) { return std::make_unique<kv::protocol::ReadEngine>(all); };
    const MakeEngine write = [](kv::TALL& all) { return std::make_unique<kv::protocol::WriteEngine>(all); };
    const MakeEngine verified = [](kv::TALL& all) {
        return std::make_unique<kv::protocol::VerifiedWriteEngine>(all);
    };
    const double floors = FloorMs(4800, write) + FloorMs(4800, read);
    std::printf("\nwrite with verify at 4800 Bd, against write floor + read floor (%.1f ms)\n", floors);
    for (int i = 0; i < rounds; ++i) {
        const Figures f = Measure(port, 4800, verified);
        std::printf("verify %9.1f ms  ratio %.3f  %s\n", f.wallMs, floors > 0 ? f.wallMs / floors : 0.0,
                    f.ok ? "ok" : "FAILED");
    }

    // The same writing to several radios at once.
    std::printf("\nwriting to 1, 2 and 4 radios at once at 4800 Bd (time until the last ended)\n");
    for (int i = 0; i < rounds; ++i) {
        bool ok1 = false, ok2 = false, ok4 = false;
        const double one = FleetMs(dir, 1, 4800, &ok1);
        const double two = FleetMs(dir, 2, 4800, &ok2);
        const double four = FleetMs(dir, 4, 4800, &ok4);
        std::printf("fleet  1: %8.1f ms  2: %8.1f ms  4: %8.1f ms  4/1 %.3f  %s\n", one, two, four,
                    one > 0 ? four / one : 0.0, ok1 && ok2 && ok4 ? "ok" : "FAILED");
    }
    fs::remove_all(dir);
    return 0;
}

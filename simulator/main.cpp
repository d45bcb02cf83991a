// kv5208-sim: a simulated radio behind a pseudo-terminal, for trying the program without a radio.
//
//   kv5208-sim --link /tmp/kv-sim0 [--memory FILE.dat] [--save FILE.dat] [--line-rate 4800] ...
//
// The program (or kv5208-cli --port /tmp/kv-sim0) opens the link as its serial port.
#include "ptylink.h"

#include "files/datafile.h"
#include "protocol/frames.h"
#include "sim/demo.h"
#include "sim/sim_radio.h"
#include "state/models.h"
#include "state/tall.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kv::sim::FaultKind;
using kv::sim::FrameKind;

// Printed by --help on standard output, and on standard error after any option error (a Failure)
// before the program ends with status 2.
const char* const kUsage =
    "Usage: kv5208-sim --link PATH [options]\n"
    "\n"
    "Serves a simulated radio on a pseudo-terminal reachable at PATH until stopped (Ctrl+C).\n"
    "\n"
    "options:\n"
    "  --memory FILE.dat     start with the radio memory of a data file (default: a new image)\n"
    "  --demo                start with a few channels in use instead of a new image\n"
    "  --save FILE.dat       save the radio memory into a data file after every exchange and at the end\n"
    "  --line-rate BAUD      let bytes take their time on the line (10 bits a byte), e.g. 4800\n"
    "  --silent              the radio answers nothing\n"
    "  --wrong-model [IDENT] the radio reports a model the program does not know (default KV9999X)\n"
    "  --unplug-after N      the line goes away after N frames, as an unplugged cable\n"
    "  --fault KIND[:N]:FAULT[:VALUE]\n"
    "                        a fault for the Nth frame of a kind (N 0 or none: every frame), e.g.\n"
    "                        block-read:5:silent, ident:wrong, block-write:0:delay:300\n"
    "                        kinds: hello model ident ack block-read align-read record-read block-write\n"
    "                               align-write record-write time end\n"
    "                        faults: silent garble shorten extra:BYTE wrong refuse delay:MS hangup\n"
    "                        store-wrong:BYTE (a write acknowledged, data byte BYTE kept wrong)\n"
    "  --verbose             print every frame received\n"
    "  --help                show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "PATH must end in a number (/tmp/kv-sim0): kv5208 and kv5208-cli take the port number the\n"
    "radio is greeted with from it.\n";

// Points at the link only while it is being served, so that the signal handler has something to
// stop; Serve sets it before serve() and clears it after serve() returns, before the link goes out
// of scope.
kv::io::PtyLink* g_link = nullptr;

// Asks the serving loop to end; Serve then returns from serve(), saves the memory if --save was
// given, and exits normally.
void OnSignal(int) {
    if (g_link) g_link->stop();
}

// Marks an error in the command line, as against a failure while serving; main prints the usage
// text only after a Failure.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one table of frame kind names, shared by --fault parsing and by the --verbose trace, so both
// spell kinds the same way.
const std::map<std::string, FrameKind>& FrameKinds() {
    static const std::map<std::string, FrameKind> kinds = {
        {"hello", FrameKind::Hello},
        {"model", FrameKind::ModelQuery},
        {"ident", FrameKind::Ident},
        {"ack", FrameKind::Ack},
        {"block-read", FrameKind::BlockRead},
        {"align-read", FrameKind::AlignRead},
        {"record-read", FrameKind::RecordRead},
        {"block-write", FrameKind::BlockWrite},
        {"align-write", FrameKind::AlignWrite},
        {"record-write", FrameKind::RecordWrite},
        {"time", FrameKind::TimeQuery},
        {"end", FrameKind::End},
    };
    return kinds;
}

// Looks a kind up by value in the name table; a kind not listed there prints as "other".
const char* KindName(FrameKind kind) {
    for (const auto& [name, k] : FrameKinds())
        if (k == kind) return name.c_str();
    return "other";
}

// Base 0 lets strtol take hex and octal as well: "0x1F" is 31 and "010" is 8. Empty text, trailing
// characters, negative values and values above 1,000,000 are refused with a Failure naming what
// was being read.
int Number(const std::string& text, const std::string& what) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || v < 0 || v > 1'000'000)
        throw Failure(what + " must be a number, found \"" + text + "\"");
    return static_cast<int>(v);
}

// Cuts at every colon and keeps empty parts: "a::b" gives "a", "" and "b", and text with no colon
// gives itself as the only part. On the last part colon is npos, so substr runs to the end.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) return parts;
        start = colon + 1;
    }
}

// "block-read:5:silent", "ident:wrong", "block-write:0:delay:300"
kv::sim::Fault ParseFault(const std::string& text) {
    // Traces: "block-write:0:delay:300" gives kind block-write, nth 0, fault delay, value 300;
    // "ident:wrong" has no digit after the kind, so nth stays 0 (every frame) and "wrong" is the
    // fault.
    std::vector<std::string> p = Split(text);
    kv::sim::Fault f;
    auto kind = FrameKinds().find(p[0]);
    if (kind == FrameKinds().end()) throw Failure("unknown frame kind \"" + p[0] + "\" in --fault " + text);
    f.kind = kind->second;
    std::size_t at = 1;
    f.nth = 0;
    // Only a part that starts with a digit is taken as the frame number; anything else is read as
    // the fault name.
    if (at < p.size() && !p[at].empty() && std::isdigit(static_cast<unsigned char>(p[at][0])))
        f.nth = Number(p[at++], "the frame number of --fault");
    if (at >= p.size()) throw Failure("--fault " + text + " names no fault");
    const std::string name = p[at++];
    // The part after the fault name is always consumed, but only delay, extra and store-wrong read
    // it.
    const std::string value = at < p.size() ? p[at++] : "";
    static const std::map<std::string, FaultKind> faults = {
        {"silent", FaultKind::Silent}, {"garble", FaultKind::Garble},     {"shorten", FaultKind::Shorten},
        {"extra", FaultKind::Extra},   {"wrong", FaultKind::WrongAnswer}, {"refuse", FaultKind::Refuse},
        {"delay", FaultKind::Delay},   {"hangup", FaultKind::HangUp},     {"store-wrong", FaultKind::StoreWrong},
    };
    auto fault = faults.find(name);
    if (fault == faults.end()) throw Failure("unknown fault \"" + name + "\" in --fault " + text);
    f.fault = fault->second;
    if (f.fault == FaultKind::Delay) f.delayMs = Number(value, "the delay of --fault");
    if (f.fault == FaultKind::Extra || f.fault == FaultKind::StoreWrong)
        f.value = static_cast<std::uint8_t>(Number(value.empty() ? "0" : value, "the byte of --fault"));
    // Checked after the value has been consumed, so at most four parts are accepted.
    if (at < p.size()) throw Failure("too many parts in --fault " + text);
    return f;
}

struct Options {
    std::string link;
    std::string memory;
    bool demo = false;
    std::string save;
    // 0 sends bytes without pacing; unplugAfter 0 never drops the line; an empty ident keeps the
    // model ident of the image.
    int lineRate = 0;
    bool verbose = false;
    std::optional<std::string> ident;
    int unplugAfter = 0;
    std::vector<kv::sim::Fault> faults;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and advances i past it, so the loop does
        // not read the value as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw Failure("option " + a + " needs a value");
            return argv[++i];
        };
        // --silent is a Silent fault on every hello frame. --wrong-model takes the next argument
        // as the ident only if it does not begin with '-'. --help and --version exit at once,
        // before --link is checked.
        if (a == "--link")
            o.link = value();
        else if (a == "--memory")
            o.memory = value();
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--save")
            o.save = value();
        else if (a == "--line-rate")
            o.lineRate = Number(value(), "--line-rate");
        else if (a == "--verbose" || a == "-v")
            o.verbose = true;
        else if (a == "--silent")
            o.faults.push_back({FrameKind::Hello, 0, FaultKind::Silent, 0, 0, {}});
        else if (a == "--wrong-model")
            o.ident =
                (i + 1 < argc && argv[i + 1][0] != '-') ? std::string(argv[++i]) : std::string("KV9999X");
        else if (a == "--unplug-after")
            o.unplugAfter = Number(value(), "--unplug-after");
        else if (a == "--fault")
            o.faults.push_back(ParseFault(value()));
        else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--version") {
            std::cout << "kv5208-sim " << KV_VERSION << "\n";
            std::exit(0);
        } else
            throw Failure("unknown option " + a);
    }
    if (o.link.empty()) throw Failure("--link PATH is required");
    // The programs greet the radio with a number taken from the port name; a link they would
    // refuse as a port is refused here, before anything is served.
    try {
        // The result is not used: the call only checks that the name ends in a number, and its
        // exception is turned into a Failure so the usage text is shown.
        kv::protocol::PortNumber(o.link);
    } catch (const std::exception&) {
        throw Failure("the link " + o.link +
                      " cannot be used as a port: its name must end in a number, e.g. " + o.link + "0");
    }
    if (o.demo && !o.memory.empty()) throw Failure("--demo and --memory exclude each other");
    return o;
}

// all is taken by value, so the image and flags set here do not change the state Serve keeps. A
// failed save is reported and serving goes on.
void Save(const kv::sim::SimRadio& radio, kv::TALL all, const std::string& path) {
    all.Image = radio.memory();
    // Both service regions are kept, so the file holds the whole memory.
    all.AlignmentIncluded = 1;
    all.FactoryIncluded = 1;
    std::string error;
    if (!kv::SaveDataFile(all, path, &error))
        std::cerr << "kv5208-sim: cannot save " << path << ": " << error << "\n";
}

int Serve(const Options& o) {
    kv::TALL all = kv::NewDefaultState();
    if (!o.memory.empty()) {
        const kv::LoadOutcome r = kv::LoadDataFile(all, o.memory);
        if (r.result != kv::LoadResult::Ok)
            throw std::runtime_error("cannot use " + o.memory + ": " + r.detail);
    }
    // --demo replaces the image after defaults are in place; it cannot be combined with --memory,
    // which ParseOptions already refuses.
    if (o.demo) all.Image = kv::sim::DemoImage(all);
    kv::sim::SimRadio radio(all.Image);
    radio.setIdent(o.ident.value_or(all.ModelIdent));
    for (const auto& f : o.faults)
        radio.addFault(f);

    using Clock = std::chrono::steady_clock;
    // Starts far in the past, so the first bytes always find the pause longer than a second and
    // reset any partial frame.
    Clock::time_point lastByte{};
    std::size_t frames = 0;
    // Set just after the link is built; the callback needs it to stop the link it is being called
    // from.
    kv::io::PtyLink* linkRef = nullptr;
    auto respond = [&](std::span<const std::uint8_t> in) {
        std::vector<kv::io::PtyLink::Answer> answers;
        // A receiver forgets a partial frame after a pause on the line (a client that went away).
        const Clock::time_point now = Clock::now();
        if (now - lastByte > std::chrono::seconds(1)) radio.resetLine();
        lastByte = now;
        for (kv::sim::SimReply& r : radio.onBytes(in))
            answers.push_back({std::move(r.bytes), r.delayMs});
        const auto& received = radio.received();
        // frames counts the frames already handled, so each call looks only at frames received
        // since the last call, even when one call brings several.
        for (; frames < received.size(); ++frames) {
            const auto& f = received[frames];
            if (o.verbose) {
                std::fprintf(stderr, "%-12s", KindName(f.kind));
                for (auto b : f.bytes)
                    std::fprintf(stderr, " %02X", b);
                std::fprintf(stderr, "\n");
            }
            if (f.kind == FrameKind::End && !o.save.empty()) Save(radio, all, o.save);
            // With --unplug-after 3 the third frame (index 2) stops the link and drops every
            // answer of this call, so the client never sees a reply to it.
            if (o.unplugAfter > 0 && static_cast<int>(frames) + 1 >= o.unplugAfter) {
                linkRef->stop();
                answers.clear();
            }
        }
        return answers;
    };
    // A link that still leads to a device belongs to a simulator that is serving it: taking it over
    // would leave that one unreachable. Only a stale link (its device gone) is replaced.
    struct stat st {};
    // lstat sees the link itself and stat follows it: both succeed only when the link points at a
    // device that still exists.
    if (::lstat(o.link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(o.link.c_str(), &st) == 0)
        throw std::runtime_error("cannot create the link " + o.link +
                                 ": it is in use (remove it when no simulator serves it)");
    kv::io::PtyLink link(o.link, o.lineRate, respond);
    linkRef = &link;
    g_link = &link;
    // Ctrl+C, termination and hangup end serving through OnSignal instead of killing the process,
    // so the final save still runs. SIGPIPE is ignored, so a write to a closed peer fails with an
    // error instead of ending the process.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    std::cout << "kv5208-sim: radio " << radio.ident() << " at " << link.linkPath() << " ("
              << link.devicePath() << ")"
              << (o.lineRate > 0 ? ", " + std::to_string(o.lineRate) + " baud" : std::string()) << std::endl;
    // Blocks, calling respond for incoming bytes, until stop() is called by a signal or by
    // --unplug-after.
    link.serve();
    g_link = nullptr;
    if (!o.save.empty()) Save(radio, all, o.save);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Every exception ends the program with status 2; only command-line errors add the usage text
    // after the message.
    try {
        return Serve(ParseOptions(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "kv5208-sim: " << e.what() << "\n";
        if (dynamic_cast<const Failure*>(&e)) std::cerr << kUsage;
        return 2;
    }
}

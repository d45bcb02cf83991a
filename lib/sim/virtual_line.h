// Runs an exchange engine against a simulated radio in virtual time: every action of the engine is
// carried out as a driver would (pauses advance the clock, sends reach the radio, timers expire, the
// radio's replies arrive after their line time), with no real waiting. The run is recorded as a
// transcript that tests compare byte for byte.
//
// Timing: a byte takes 10 bit times on the line (4800 baud: about 2.08 ms). A frame sent at time t
// reaches the radio when its last byte has left (t + its line time); the radio answers at once (plus
// the reply's delayMs), and each reply byte arrives when it has crossed the line. Replies are
// delivered as one event per reply, or one event per byte when splitBytes is set. Events that fall
// inside a pause are delivered after it, in their order. A purge drops the bytes already arrived
// but not yet delivered.
//
// Typical use:
//   kv::sim::SimRadio radio(image);
//   kv::protocol::ReadEngine engine(all);
//   kv::sim::VirtualLine line(engine, radio);
//   line.run();
//   line.sentFrames();   // every frame the engine sent, in order
//   line.finishedAction(); // the Finished action, if any
#pragma once

#include "protocol/engine.h"
#include "sim/sim_radio.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv::sim {

struct LineOptions {
    int baud = 4800;                       // line speed; 0 makes the line instantaneous
    bool splitBytes = false;               // deliver every reply byte as an event of its own
    bool hangUpIsLineError = false;        // a radio that hangs up also raises a line error at the PC
    std::int64_t limitMs = 10 * 60 * 1000; // the run stops at this virtual time
    // The user's answer when the engine asks for the password (AskPassword), given at once in
    // virtual time; std::nullopt: the dialog was dismissed. Unset: every question is dismissed.
    std::function<std::optional<std::string>()> password = nullptr;
};

// One entry of the transcript.
struct LineEvent {
    enum class Kind {
        Sent,      // the engine sent `bytes` awaiting `replyLength`
        Delivered, // `bytes` were handed to the engine
        Progress,  // progress `pos` of `max`
        Message,   // message `key`
        Finished,  // the exchange ended: `outcome`, `key`, `closeWindow`
        Timer,     // timer `timer` expired and was delivered
        LineError, // a line error was delivered
        Cancel,    // the user cancelled
        Notice,    // the engine told its window `notice`
        Password,  // the engine asked for the password; `key` is the answer given ("": dismissed)
    };
    Kind kind = Kind::Sent;
    std::int64_t timeUs = 0; // virtual time in microseconds
    protocol::Bytes bytes;
    int replyLength = 0;
    int pos = 0;
    int max = 0;
    int timer = 0;
    std::string key;
    protocol::Outcome outcome = protocol::Outcome::Failed;
    bool closeWindow = false;
    protocol::Notice notice;
};

class VirtualLine {
  public:
    VirtualLine(protocol::Engine& engine, SimRadio& radio, LineOptions options = {});

    // Scheduled interventions: at an absolute virtual time, or a delay after the nth frame sent
    // (1-based, counted over the whole life of this line).
    void lineErrorAt(std::int64_t timeMs);
    void lineErrorAfterFrame(int nth, int delayMs = 0);
    void cancelAt(std::int64_t timeMs);
    void cancelAfterFrame(int nth, int delayMs = 0);

    // Starts the engine (start()) and runs until it has finished and nothing more is due for it, or
    // nothing at all is left to happen, or the time limit. May be called again for a new exchange on
    // the same engine (a second writing); the clock and the transcript go on.
    void run();
    // The same for an engine that runs commands of its window: carries out `command`, what the
    // engine answered to one, instead of starting it.
    void run(const protocol::Actions& command);

    std::int64_t nowUs() const { return now_; }
    const std::vector<LineEvent>& transcript() const { return transcript_; }
    // The frames sent, in order (of the whole transcript, or since the transcript entry `from`).
    std::vector<protocol::Bytes> sentFrames(std::size_t from = 0) const;
    // The progress events (pos, max) in order.
    std::vector<std::pair<int, int>> progress() const;
    // The last Finished event, if any.
    std::optional<LineEvent> finishedAction() const;

  private:
    struct Pending {
        std::int64_t timeUs;
        std::uint64_t seq;
        enum class Type { Bytes, Timer, LineError, Cancel } type;
        protocol::Bytes bytes;
        int timer = 0;
        std::uint64_t generation = 0;
    };

    void Perform(const protocol::Actions& actions);
    void Schedule(Pending p);
    void OnSent(const protocol::Bytes& bytes);
    std::int64_t ByteTimeUs() const;
    void Record(LineEvent e) { transcript_.push_back(std::move(e)); }

    protocol::Engine& engine_;
    SimRadio& radio_;
    LineOptions options_;
    std::int64_t now_ = 0;
    std::int64_t lineFreeUs_ = 0; // when the radio's transmitter is free again
    std::uint64_t seq_ = 0;
    std::vector<Pending> queue_;
    std::vector<std::uint64_t> timerGeneration_;
    int framesSent_ = 0;
    struct AfterFrame {
        int nth;
        int delayMs;
        Pending::Type type;
    };
    std::vector<AfterFrame> afterFrame_;
    std::vector<LineEvent> transcript_;
};

} // namespace kv::sim

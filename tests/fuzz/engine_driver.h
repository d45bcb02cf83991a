// A driver of the engine contract for the exchange targets: it performs an engine's actions as the
// port driver does (virtual time, one-shot timers, sends), takes its events from the caller (the
// fuzz input or the seed generator), and checks on every answer what the contract promises:
//   - exactly one Finished per exchange, and it is the last action of its answer;
//   - nothing after Finished: late events are answered with no action at all;
//   - progress within 0..max, awaited reply lengths within what the engine can receive;
//   - an exchange that has not finished keeps a timer running (it can never hang), and the timers
//     alone bring it to its end;
//   - a question for the password is the last action of its answer and comes with every timer
//     stopped; the driver answers it at once (answerPassword) and goes on with the engine's reply.
#pragma once

#include "protocol/engine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kvfuzz {

// Operations of the event stream of the exchange targets: one byte, its low three bits.
enum Op : std::uint8_t {
    kOpBytes = 0,     // 0..3: a length byte follows, then that many radio bytes
    kOpTimer = 4,     // the running timer due first expires
    kOpLineError = 5, // the port reports a line error
    kOpCancel = 6,    // the user cancels
    kOpCommand = 7,   // a byte follows: the target's own command (a new start, an alignment command)
};
inline constexpr std::uint8_t kOpMask = 7;

class ContractDriver {
  public:
    // maxReplyLength: the longest reply the engine can take in.
    ContractDriver(kv::protocol::Engine& engine, int maxReplyLength);

    // Called with the outcome whenever an exchange finishes, before anything else happens.
    std::function<void(kv::protocol::Outcome)> onFinished;
    // When set: while it answers true the engine must keep a timer running. Unset: while an
    // exchange is open (started, not finished).
    std::function<bool()> mustKeepTimer;
    // Called with every Notice action, in order, as the presenting window would be told.
    std::function<void(const kv::protocol::Notice&)> onNotice;
    // The user's answer to the password dialog (std::nullopt: dismissed). Unset: dismissed.
    std::function<std::optional<std::string>()> answerPassword;

    // A new exchange: start(). Only when none is open.
    void Start();
    // Opens the engine's one exchange without start() (an engine that runs commands instead).
    void Open() { open_ = true; }
    void Bytes(std::span<const std::uint8_t> bytes);
    // The running timer due first expires (nothing when none runs).
    void FireTimer();
    void LineError();
    void Cancel();
    // Performs what the engine answered to a command of its own.
    void Perform(const kv::protocol::Actions& actions, const char* event);
    // At the end of the input: lets time run (timers expire in order) until the open exchange
    // finishes; stops the run when it does not within `limit` expiries.
    void RunOut(int limit = 64);

    bool open() const { return open_; }
    bool timerRunning() const { return !timers_.empty(); }
    int starts() const { return starts_; }
    int finishes() const { return finishes_; }
    // The frames sent since the last call.
    std::vector<kv::protocol::Bytes> TakeSent() { return std::exchange(sent_, {}); }

  private:
    void CheckKeepsTimer(const char* event) const;

    kv::protocol::Engine& engine_;
    int maxReplyLength_;
    bool open_ = false;
    int starts_ = 0;
    int finishes_ = 0;
    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
    // Running timers: id -> (due time, order of starting).
    std::map<int, std::pair<std::int64_t, std::uint64_t>> timers_;
    std::vector<kv::protocol::Bytes> sent_;
};

} // namespace kvfuzz

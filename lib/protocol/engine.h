// Exchange engines: every exchange with the radio is a state machine that owns no port and no
// timer. A driver feeds it events (start, received bytes, timer expiries, line errors, cancel) and
// performs the actions it answers with, in order. The same engine runs over a real serial port
// (io/) and over the simulated radio in virtual time (tests, benchmarks).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv::protocol {

using Bytes = std::vector<std::uint8_t>;

// Timing of the radio protocol, in milliseconds.
inline constexpr int kOpenPauseMs = 50;      // inside the port opening, after closing
inline constexpr int kSendPauseMs = 30;      // before every send
inline constexpr int kStartPauseMs = 450;    // after purging at the start of an exchange
inline constexpr int kHelloGapMs = 200;      // between the first and the second hello
inline constexpr int kHelloAcceptedMs = 5;   // after an accepted hello, before the model query
inline constexpr int kReplyTimeoutMs = 1500; // reply timer
inline constexpr int kExitDelayMs = 200;     // exit timer: the window closes this long after the end

// Timers an engine may start. Engines with more timers number them from kFirstOwnTimer.
enum TimerId : int {
    kReplyTimer = 1,    // reply timer (1500 ms)
    kHelloTimer = 2,    // second hello
    kPasswordTimer = 3, // restart after the password dialog
    kExitTimer = 4,     // closing the window after the end of an exchange
    kFirstOwnTimer = 10,
};

// How an exchange ended.
enum class Outcome {
    Success,   // completed; the engine's result may be committed
    Failed,    // ended by a refusal, a time-out or a fault; nothing is committed
    Cancelled, // ended by the user (cancel, a dismissed password dialog); nothing is committed
};

enum class ActionKind {
    Wait,       // pause `ms` before performing the following actions (scheduled, never slept)
    Purge,      // discard the driver's input and output buffers
    Send,       // write `bytes`; the engine then awaits `replyLength` bytes (0: none)
    StartTimer, // (re)start one-shot timer `timer` with `ms`
    StopTimer,  // stop timer `timer`
    Progress,   // progress bar position `pos` of maximum `max`
    Message,    // show the message of `messageKey` (a TLanguage key) in a message of kind 1
    Finished,   // the exchange is over: `outcome`, with `messageKey` shown (empty: none) and
                // `closeWindow` telling whether the presenting window closes after kExitDelayMs
    Notice,     // tell the presenting window `notice`, in order with the other actions
    // The radio refused the password: the presenting side asks the user for one (the password
    // dialog) and the driver hands the answer to onPassword() later. Always the last action of its
    // answer.
    AskPassword,
};

// What an engine tells its presenting window beyond progress and messages (indicators, samples,
// reloading its controls): `kind` and the values mean what the engine says they mean (the
// alignment exchange: AlignNotice).
struct Notice {
    int kind = 0;
    int value = 0;
    int value2 = 0;
    std::string key;

    bool operator==(const Notice&) const = default;
};

struct Action {
    ActionKind kind = ActionKind::Wait;
    int ms = 0;
    int timer = 0;
    Bytes bytes;
    int replyLength = 0;
    int pos = 0;
    int max = 0;
    Outcome outcome = Outcome::Failed;
    std::string messageKey;
    bool closeWindow = false;
    Notice notice;

    bool operator==(const Action&) const = default;
};
using Actions = std::vector<Action>;

namespace act {
Action Wait(int ms);
Action Purge();
Action Send(Bytes bytes, int replyLength);
Action StartTimer(int timer, int ms);
Action StopTimer(int timer);
Action Progress(int pos, int max);
Action Message(std::string key);
Action Finished(Outcome outcome, std::string messageKey, bool closeWindow);
Action Tell(Notice notice);
Action AskPassword();
} // namespace act

// The driver's side of the contract:
// - perform actions in order; a Wait delays the actions after it, and events that arrive during a
//   wait are delivered after it, in their order;
// - deliver received bytes as they arrive (any split), timer expiries of started timers, and line
//   errors of the port;
// - after Finished, deliver nothing more and close the port;
// - after AskPassword, obtain the user's answer without blocking inside the engine's event (a
//   dialog opened from the presenting window's own turn of the event loop) and deliver it with
//   onPassword(). Until then the engine expects nothing: the driver holds back the received bytes,
//   timer expiries and line errors that come in meanwhile and delivers them after the answer, in
//   their order (a Purge in the answer discards held bytes as usual). The engine's timers are all
//   stopped while it waits. A driver with no one to ask answers std::nullopt at once. A cancel
//   meanwhile ends the exchange as always; an answer after that is ignored.
class Engine {
  public:
    virtual ~Engine() = default;
    virtual Actions start() = 0;
    virtual Actions onBytes(std::span<const std::uint8_t> bytes) = 0;
    virtual Actions onTimer(int timer) = 0;
    virtual Actions onLineError() = 0;
    // The user cancelled: nothing more is sent; answers Finished(Cancelled) unless already over.
    virtual Actions cancel() = 0;
    virtual bool finished() const = 0;
    // The answer to AskPassword: what the user typed, std::nullopt when the dialog was dismissed.
    // Engines that never ask keep this default, which answers nothing.
    virtual Actions onPassword(std::optional<std::string> /*typed*/) { return {}; }
};

} // namespace kv::protocol

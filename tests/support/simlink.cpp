/*
 * Runs an EngineLink against a simulated radio on a virtual clock. Each awaited event is a Due in
 * one queue: the end of the port's opening pause, the end of an engine pause, a reply's bytes, a
 * timer or a delayed call. Schedule stamps each event with a sequence number, and PostStep posts a
 * single zero-delay Step. Step takes the earliest event, moves the clock to its time, handles it
 * and posts the next one. Cancelling an opening, pause or timer only bumps its generation counter,
 * so the stale queued event is dropped when it comes due.
 */
#include "support/simlink.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kvtest {

using kv::protocol::Action;
using kv::protocol::ActionKind;
using kv::protocol::Outcome;

namespace {
// 10 * 1000000 / 4800 truncates to 2083 µs a byte.
constexpr std::int64_t kByteUs = 10LL * 1000000LL / 4800; // 10 bit times at the cable's 4800 baud
// The product is taken in 64 bits, so a large millisecond count does not overflow int.
constexpr std::int64_t Us(int ms) {
    return static_cast<std::int64_t>(ms) * 1000;
}
} // namespace

SimLink::SimLink(kv::sim::SimRadio& radio, QObject* parent) : EngineLink(parent), radio_(radio) {}

void SimLink::setPortFails(bool fails, const QString& reason) {
    portFails_ = fails;
    failReason_ = reason;
}

// The time is counted from the virtual now, not from real time.
void SimLink::Schedule(Due::Type type, std::int64_t afterUs, std::uint64_t generation) {
    Due due;
    due.type = type;
    due.timeUs = nowUs_ + afterUs;
    due.generation = generation;
    Schedule(std::move(due));
}

void SimLink::Schedule(Due due) {
    // The sequence number is strictly increasing, so events due at the same time run in the order
    // they were scheduled.
    due.seq = ++seq_;
    queue_.push_back(std::move(due));
    PostStep();
}

void SimLink::PostStep() {
    // Keeps at most one Step waiting in the event loop. An empty queue posts nothing, which lets
    // idle() become true.
    if (stepPosted_ || queue_.empty()) return;
    stepPosted_ = true;
    QTimer::singleShot(0, this, &SimLink::Step);
}

// One event of the virtual clock: the earliest one due. The next one follows in the next turn of
// the event loop, so that the windows and the tests see every step as they would on a real line.
// While an engine call is under way (a modal dialog inside it), the clock stands still.
void SimLink::Step() {
    // Cleared first, so an event scheduled by the handler below can post the next step itself; the
    // PostStep at the end then does nothing.
    stepPosted_ = false;
    if (queue_.empty()) return;
    // Takes the earliest time and breaks ties by sequence. For example, two events at 4166 µs with
    // seq 3 and 5 run in that order.
    auto next = std::min_element(queue_.begin(), queue_.end(), [](const Due& a, const Due& b) {
        return a.timeUs != b.timeUs ? a.timeUs < b.timeUs : a.seq < b.seq;
    });
    Due due = std::move(*next);
    queue_.erase(next);
    // The clock never runs backwards.
    nowUs_ = std::max(nowUs_, due.timeUs);
    // A handler emits signals whose receivers may delete the link. self then turns null, and the
    // link is no longer touched.
    QPointer<SimLink> self(this);
    switch (due.type) {
    case Due::Type::Opened:
        // A different generation means the port was closed or reopened after this event was
        // queued, so the event is dropped.
        if (due.generation == openGeneration_ && opening_) CompleteOpening();
        break;
    case Due::Type::PauseOver:
        if (due.generation == pauseGeneration_ && pausing_) {
            pausing_ = false;
            resume();
        }
        break;
    case Due::Type::Bytes:
        if (open_) deliverBytes(std::move(due.bytes));
        break;
    case Due::Type::Timer:
        // Only the latest start of this timer still matches; a stop, a restart or stopClock makes
        // any earlier one stale.
        if (timerGeneration_[due.timer] == due.generation) deliverTimer(due.timer);
        break;
    case Due::Type::Call:
        // A call whose context object has been destroyed, or was never given, is skipped.
        if (due.context) due.call();
        break;
    }
    if (self) PostStep();
}

void SimLink::openPort(const QString&) {
    // While an engine is held, openPort does nothing.
    if (engine_) return; // an exchange owns the port
    BeginOpening();
}

void SimLink::run(const QString&, kv::protocol::Engine& engine) {
    takeEngine(engine);
    // An open port is reused, so the engine starts at once without the opening pause.
    if (open_ && !opening_) {
        startEngine();
        return;
    }
    BeginOpening();
}

void SimLink::BeginOpening() {
    // Closing first voids any earlier opening, along with its pauses, timers and bytes in flight.
    // The Opened event then carries the generation set by that close.
    closePort();
    opening_ = true;
    failureReason_.clear();
    Schedule(Due::Type::Opened, Us(kv::protocol::kOpenPauseMs), openGeneration_);
}

void SimLink::CompleteOpening() {
    opening_ = false;
    QPointer<SimLink> self(this);
    // On failure the port stays closed, and an exchange waiting for it ends as Failed with the key
    // PortError.
    if (portFails_) {
        failureReason_ = failReason_;
        emit portFailed(failureReason_);
        // A receiver of portFailed may have deleted the link.
        if (!self) return;
        if (engine_) finish(Outcome::Failed, QStringLiteral("PortError"), true);
        return;
    }
    open_ = true;
    // Each successful opening resets the simulated radio's line before anyone is told the port is
    // open.
    radio_.resetLine();
    emit portOpened();
    if (!self) return;
    // The engine is started only once, even if the port is reopened.
    if (engine_ && !engineStarted()) startEngine();
}

// A delayed call runs on the virtual clock, like every other event.
void SimLink::later(int ms, QObject* context, std::function<void()> step) {
    Due due;
    due.type = Due::Type::Call;
    due.timeUs = nowUs_ + Us(ms);
    due.context = context;
    due.call = std::move(step);
    Schedule(std::move(due));
}

void SimLink::closePort() {
    // Makes a queued Opened event stale.
    ++openGeneration_;
    opening_ = false;
    stopClock();
    open_ = false;
    // Bytes on their way are lost with the port.
    std::erase_if(queue_, [](const Due& d) { return d.type == Due::Type::Bytes; });
}

void SimLink::stopClock() {
    // Queued PauseOver and Timer events stay in the queue and are simply dropped when they come
    // due.
    ++pauseGeneration_;
    pausing_ = false;
    for (auto& [id, generation] : timerGeneration_)
        ++generation;
}

void SimLink::carryOut(const Action& a) {
    switch (a.kind) {
    case ActionKind::Wait:
        // A wait of 0 ms or less sets no pause. Otherwise pausing() reports true until PauseOver
        // clears it and resumes the driver.
        if (a.ms > 0) {
            pausing_ = true;
            Schedule(Due::Type::PauseOver, Us(a.ms), pauseGeneration_);
        }
        return;
    case ActionKind::Purge:
        // Bytes that have arrived are discarded with the driver's buffer.
        std::erase_if(queue_,
                      [this](const Due& d) { return d.type == Due::Type::Bytes && d.timeUs <= nowUs_; });
        return;
    case ActionKind::Send:
        // Frames sent on a closed port are neither recorded nor passed to the radio.
        if (open_) OnSent(a.bytes);
        return;
    case ActionKind::StartTimer: {
        Due due;
        due.type = Due::Type::Timer;
        due.timeUs = nowUs_ + Us(a.ms);
        due.timer = a.timer;
        // Bumping the generation makes any earlier event of this timer stale, so a restart
        // replaces it.
        due.generation = ++timerGeneration_[a.timer];
        Schedule(std::move(due));
        return;
    }
    case ActionKind::StopTimer:
        ++timerGeneration_[a.timer];
        return;
    default:
        return; // the link itself reports progress, messages and the end
    }
}

void SimLink::OnSent(const kv::protocol::Bytes& bytes) {
    sent_.push_back(bytes);
    bytesSent_ += bytes.size();
    // The radio sees the frame once its last byte has crossed the line: a 4-byte frame sent at 0
    // arrives at 8332 µs.
    const std::int64_t arrived = nowUs_ + static_cast<std::int64_t>(bytes.size()) * kByteUs;
    for (kv::sim::SimReply& reply : radio_.onBytes(bytes)) {
        if (reply.bytes.empty()) continue;
        // A reply starts after the radio's delay, but never while an earlier reply still holds the
        // line. For example, with no delay a 20-byte reply to that frame spans 8332 to 49992 µs.
        const std::int64_t start = std::max(arrived + Us(reply.delayMs), lineFreeUs_);
        const std::int64_t end = start + static_cast<std::int64_t>(reply.bytes.size()) * kByteUs;
        Due due;
        due.type = Due::Type::Bytes;
        due.timeUs = end;
        due.bytes = std::move(reply.bytes);
        Schedule(std::move(due));
        lineFreeUs_ = end;
    }
}

} // namespace kvtest

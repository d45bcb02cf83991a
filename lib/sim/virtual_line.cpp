/*
 * Drives an engine in virtual time. A queue of pending events (reply bytes, timer expiries, line
 * errors, cancels) is drained in time order. Each event is fed to the engine, and Perform carries
 * out the actions it returns, which can queue further events. now_ moves forward only, through
 * Wait actions and through the time of each dequeued event. OnSent hands sends to the radio and
 * queues each reply for when it has crossed the line, one reply after another on the radio's
 * transmitter. A timer is cancelled by bumping its generation, so a queued expiry with an older
 * generation is dropped.
 */
#include "sim/virtual_line.h"

#include <algorithm>

namespace kv::sim {

using protocol::ActionKind;

VirtualLine::VirtualLine(protocol::Engine& engine, SimRadio& radio, LineOptions options)
    : engine_(engine), radio_(radio), options_(options) {}

// Milliseconds become microseconds. A time already past is delivered at the current time, because
// run never moves now_ backwards.
void VirtualLine::lineErrorAt(std::int64_t timeMs) {
    Schedule({timeMs * 1000, 0, Pending::Type::LineError, {}, 0, 0});
}

// The frame count comes from OnSent and covers every send over the life of this line.
void VirtualLine::lineErrorAfterFrame(int nth, int delayMs) {
    afterFrame_.push_back({nth, delayMs, Pending::Type::LineError});
}

void VirtualLine::cancelAt(std::int64_t timeMs) {
    Schedule({timeMs * 1000, 0, Pending::Type::Cancel, {}, 0, 0});
}

void VirtualLine::cancelAfterFrame(int nth, int delayMs) {
    afterFrame_.push_back({nth, delayMs, Pending::Type::Cancel});
}

// A byte takes 10 bit times: at 4800 baud, 10 * 1000000 / 4800 = 2083 µs after integer division. A
// baud of 0 gives no line time at all.
std::int64_t VirtualLine::ByteTimeUs() const {
    return options_.baud > 0 ? 10LL * 1000000LL / options_.baud : 0;
}

// seq breaks ties, so events due at the same time come out in the order they were scheduled.
void VirtualLine::Schedule(Pending p) {
    p.seq = ++seq_;
    queue_.push_back(std::move(p));
}

void VirtualLine::run() {
    run(engine_.start());
}

// The loop ends when the engine has finished, the queue is empty, or the earliest event lies past
// the limit. Events not yet due stay queued for a later run. Each step scans the whole queue for
// the earliest time.
void VirtualLine::run(const protocol::Actions& command) {
    Perform(command);
    const std::int64_t limitUs = options_.limitMs * 1000;
    while (!engine_.finished() && !queue_.empty()) {
        auto next = std::min_element(queue_.begin(), queue_.end(), [](const Pending& a, const Pending& b) {
            return a.timeUs != b.timeUs ? a.timeUs < b.timeUs : a.seq < b.seq;
        });
        if (next->timeUs > limitUs) break;
        Pending p = std::move(*next);
        queue_.erase(next);
        // An event that fell due during a Wait is delivered at the Wait's end, not at its own
        // earlier time.
        now_ = std::max(now_, p.timeUs);
        switch (p.type) {
        case Pending::Type::Bytes: {
            LineEvent e;
            e.kind = LineEvent::Kind::Delivered;
            e.timeUs = now_;
            e.bytes = p.bytes;
            Record(std::move(e));
            Perform(engine_.onBytes(p.bytes));
            break;
        }
        case Pending::Type::Timer: {
            const auto id = static_cast<std::size_t>(p.timer);
            // An expiry from a timer restarted or stopped since it was queued is dropped without a
            // transcript entry.
            if (id >= timerGeneration_.size() || timerGeneration_[id] != p.generation) break;
            LineEvent e;
            e.kind = LineEvent::Kind::Timer;
            e.timeUs = now_;
            e.timer = p.timer;
            Record(std::move(e));
            Perform(engine_.onTimer(p.timer));
            break;
        }
        case Pending::Type::LineError: {
            LineEvent e;
            e.kind = LineEvent::Kind::LineError;
            e.timeUs = now_;
            Record(std::move(e));
            Perform(engine_.onLineError());
            break;
        }
        case Pending::Type::Cancel: {
            LineEvent e;
            e.kind = LineEvent::Kind::Cancel;
            e.timeUs = now_;
            Record(std::move(e));
            Perform(engine_.cancel());
            break;
        }
        }
    }
}

void VirtualLine::Perform(const protocol::Actions& actions) {
    for (const auto& a : actions) {
        LineEvent e;
        e.timeUs = now_;
        switch (a.kind) {
        case ActionKind::Wait:
            // Only the clock moves; events that fall due meanwhile stay queued and are delivered
            // after the pause.
            now_ += static_cast<std::int64_t>(a.ms) * 1000;
            break;
        case ActionKind::Purge:
            // Drops only reply bytes already arrived (time at or before now_). Bytes still
            // crossing the line survive the purge.
            std::erase_if(queue_, [this](const Pending& p) {
                return p.type == Pending::Type::Bytes && p.timeUs <= now_;
            });
            break;
        case ActionKind::Send:
            e.kind = LineEvent::Kind::Sent;
            e.bytes = a.bytes;
            e.replyLength = a.replyLength;
            Record(std::move(e));
            OnSent(a.bytes);
            break;
        case ActionKind::StartTimer: {
            const auto id = static_cast<std::size_t>(a.timer);
            // Restarting a timer bumps its generation, so the expiry queued by the earlier start
            // is ignored.
            if (id >= timerGeneration_.size()) timerGeneration_.resize(id + 1, 0);
            Pending p{now_ + static_cast<std::int64_t>(a.ms) * 1000,
                      0,
                      Pending::Type::Timer,
                      {},
                      a.timer,
                      ++timerGeneration_[id]};
            Schedule(std::move(p));
            break;
        }
        case ActionKind::StopTimer: {
            const auto id = static_cast<std::size_t>(a.timer);
            if (id >= timerGeneration_.size()) timerGeneration_.resize(id + 1, 0);
            ++timerGeneration_[id];
            break;
        }
        case ActionKind::Progress:
            e.kind = LineEvent::Kind::Progress;
            e.pos = a.pos;
            e.max = a.max;
            Record(std::move(e));
            break;
        case ActionKind::Message:
            e.kind = LineEvent::Kind::Message;
            e.key = a.messageKey;
            Record(std::move(e));
            break;
        case ActionKind::Finished:
            e.kind = LineEvent::Kind::Finished;
            e.key = a.messageKey;
            e.outcome = a.outcome;
            e.closeWindow = a.closeWindow;
            Record(std::move(e));
            break;
        case ActionKind::Notice:
            e.kind = LineEvent::Kind::Notice;
            e.notice = a.notice;
            Record(std::move(e));
            break;
        case ActionKind::AskPassword: {
            // The dialog takes no virtual time; nothing else reaches the engine before the answer.
            std::optional<std::string> answer = options_.password ? options_.password() : std::nullopt;
            e.kind = LineEvent::Kind::Password;
            e.key = answer.value_or(std::string());
            Record(std::move(e));
            Perform(engine_.onPassword(std::move(answer)));
            break;
        }
        }
    }
}

void VirtualLine::OnSent(const protocol::Bytes& bytes) {
    ++framesSent_;
    // The interventions are queued before the radio sees the frame. Each one is relative to the
    // moment the nth frame was sent.
    for (const auto& af : afterFrame_)
        if (af.nth == framesSent_)
            Schedule({now_ + static_cast<std::int64_t>(af.delayMs) * 1000, 0, af.type, {}, 0, 0});

    const std::int64_t byteUs = ByteTimeUs();
    // Example: a 4-byte frame sent at 0 at 4800 baud reaches the radio at 4 * 2083 = 8332 µs.
    const std::int64_t arrived = now_ + static_cast<std::int64_t>(bytes.size()) * byteUs;
    for (SimReply& reply : radio_.onBytes(bytes)) {
        if (reply.hangUp && options_.hangUpIsLineError)
            Schedule({arrived, 0, Pending::Type::LineError, {}, 0, 0});
        if (reply.bytes.empty()) continue;
        // A reply starts after the frame's arrival plus its delay, but not before the previous
        // reply has left the transmitter. Two replies to consecutive frames are therefore queued
        // back to back.
        const std::int64_t start =
            std::max(arrived + static_cast<std::int64_t>(reply.delayMs) * 1000, lineFreeUs_);
        const std::int64_t end = start + static_cast<std::int64_t>(reply.bytes.size()) * byteUs;
        if (options_.splitBytes) {
            for (std::size_t i = 0; i < reply.bytes.size(); ++i)
                Schedule({start + static_cast<std::int64_t>(i + 1) * byteUs,
                          0,
                          Pending::Type::Bytes,
                          {reply.bytes[i]},
                          0,
                          0});
        } else {
            Schedule({end, 0, Pending::Type::Bytes, reply.bytes, 0, 0});
        }
        lineFreeUs_ = end;
    }
}

// from indexes transcript entries, not frames sent.
std::vector<protocol::Bytes> VirtualLine::sentFrames(std::size_t from) const {
    std::vector<protocol::Bytes> frames;
    for (std::size_t i = from; i < transcript_.size(); ++i)
        if (transcript_[i].kind == LineEvent::Kind::Sent) frames.push_back(transcript_[i].bytes);
    return frames;
}

std::vector<std::pair<int, int>> VirtualLine::progress() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : transcript_)
        if (e.kind == LineEvent::Kind::Progress) out.emplace_back(e.pos, e.max);
    return out;
}

// Searching from the back returns the most recent Finished event.
std::optional<LineEvent> VirtualLine::finishedAction() const {
    for (auto it = transcript_.rbegin(); it != transcript_.rend(); ++it)
        if (it->kind == LineEvent::Kind::Finished) return *it;
    return std::nullopt;
}

} // namespace kv::sim

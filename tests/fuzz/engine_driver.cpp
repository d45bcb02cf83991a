/*
 * Runs an engine the way the port driver does and checks each answer against the contract. Every
 * event method forwards to the engine and hands the returned actions to Perform, which walks them
 * in order. Waits advance virtual time, timers go into a map keyed by id, sends are collected for
 * TakeSent, and Finished closes the exchange and clears the timers. A password question is
 * answered at once by a recursive Perform. After any other unfinished answer the driver checks
 * that a timer still runs. RunOut fires timers until the exchange ends.
 */
#include "engine_driver.h"

#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvfuzz {

namespace {

// With KV_FUZZ_TRACE set, every event and the actions answered are printed: how to read a finding.
void Trace(const char* event, const kv::protocol::Actions& actions, std::int64_t now) {
    // The environment is read once per process; the static leaves later calls with a single test.
    static const bool on = std::getenv("KV_FUZZ_TRACE") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "%8lld ms  %-10s ->", static_cast<long long>(now), event);
    for (const auto& a : actions) {
        switch (a.kind) {
        case kv::protocol::ActionKind::Wait: std::fprintf(stderr, " wait %d", a.ms); break;
        case kv::protocol::ActionKind::Purge: std::fprintf(stderr, " purge"); break;
        case kv::protocol::ActionKind::Send:
            // Only the frame length, its first byte and the awaited reply length are printed, with
            // 0 printed as the first byte of an empty frame.
            std::fprintf(stderr, " send[%zu:%02X..] await %d", a.bytes.size(), a.bytes.empty() ? 0 : a.bytes[0],
                         a.replyLength);
            break;
        case kv::protocol::ActionKind::StartTimer: std::fprintf(stderr, " start %d (%d ms)", a.timer, a.ms); break;
        case kv::protocol::ActionKind::StopTimer: std::fprintf(stderr, " stop %d", a.timer); break;
        case kv::protocol::ActionKind::Progress: std::fprintf(stderr, " progress %d/%d", a.pos, a.max); break;
        case kv::protocol::ActionKind::Message: std::fprintf(stderr, " message %s", a.messageKey.c_str()); break;
        case kv::protocol::ActionKind::Finished:
            std::fprintf(stderr, " FINISHED %d %s", static_cast<int>(a.outcome), a.messageKey.c_str());
            break;
        case kv::protocol::ActionKind::Notice:
            std::fprintf(stderr, " notice %d (%d, %d)", a.notice.kind, a.notice.value, a.notice.value2);
            break;
        case kv::protocol::ActionKind::AskPassword: std::fprintf(stderr, " ASK PASSWORD"); break;
        }
    }
    std::fprintf(stderr, "\n");
}

} // namespace

using kv::protocol::Action;
using kv::protocol::ActionKind;
using kv::protocol::Actions;

ContractDriver::ContractDriver(kv::protocol::Engine& engine, int maxReplyLength)
    : engine_(engine), maxReplyLength_(maxReplyLength) {}

void ContractDriver::Start() {
    // A second Start while an exchange is open is ignored, so starts_ counts only exchanges
    // actually begun.
    if (open_) return;
    open_ = true;
    ++starts_;
    Perform(engine_.start(), "start");
}

void ContractDriver::Bytes(std::span<const std::uint8_t> bytes) {
    Perform(engine_.onBytes(bytes), "bytes");
}

void ContractDriver::FireTimer() {
    if (timers_.empty()) return;
    // The pair compares due time first, then start order, so of two timers due at once the one
    // started earlier fires.
    const auto due = std::min_element(timers_.begin(), timers_.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    const int timer = due->first;
    // Time never runs backwards: waits may already have moved now_ past the due time; for example
    // now_ 500 and due 300 leave now_ at 500.
    now_ = std::max(now_, due->second.first);
    // Erased before the engine is called, so a timer the engine restarts under the same id in its
    // answer is kept.
    timers_.erase(due);
    const std::string event = "timer " + std::to_string(timer);
    Perform(engine_.onTimer(timer), event.c_str());
}

void ContractDriver::LineError() {
    Perform(engine_.onLineError(), "line error");
}

void ContractDriver::Cancel() {
    Perform(engine_.cancel(), "cancel");
}

void ContractDriver::Perform(const Actions& actions, const char* event) {
    Trace(event, actions, now_);
    const std::string where = std::string("answer to ") + event;
    if (!open_) {
        // The driver has closed the port; whatever still reaches the engine changes nothing.
        KV_FUZZ_CHECK(actions.empty(), where + ": an engine that has finished answers nothing");
        return;
    }
    bool finished = false;
    bool asked = false;
    for (const Action& a : actions) {
        // Checked before each action, so Finished and the password question can only be the last
        // action of an answer.
        KV_FUZZ_CHECK(!finished, where + ": no action after Finished");
        KV_FUZZ_CHECK(!asked, where + ": no action after the question for the password");
        switch (a.kind) {
        case ActionKind::Wait:
            KV_FUZZ_CHECK(a.ms >= 0, where + ": a pause is not negative");
            // Waits only move virtual time; no timer fires during them.
            now_ += a.ms;
            break;
        case ActionKind::Purge:
        case ActionKind::Message:
            break;
        case ActionKind::Send:
            KV_FUZZ_CHECK(!a.bytes.empty(), where + ": a send carries bytes");
            KV_FUZZ_CHECK(a.replyLength >= 0 && a.replyLength <= maxReplyLength_,
                          where + ": the awaited reply fits the receive buffer (" +
                              std::to_string(a.replyLength) + " bytes awaited)");
            sent_.push_back(a.bytes);
            break;
        case ActionKind::StartTimer:
            KV_FUZZ_CHECK(a.ms > 0, where + ": a timer runs for some time");
            // Starting an id that already runs replaces its due time; seq_ orders timers that fall
            // due together.
            timers_[a.timer] = {now_ + a.ms, seq_++};
            break;
        case ActionKind::StopTimer:
            // Stopping a timer that does not run is no error.
            timers_.erase(a.timer);
            break;
        case ActionKind::Progress:
            KV_FUZZ_CHECK(a.pos >= 0 && a.pos <= a.max,
                          where + ": progress " + std::to_string(a.pos) + " of " + std::to_string(a.max) +
                              " lies within 0..max");
            break;
        case ActionKind::Finished:
            finished = true;
            break;
        case ActionKind::Notice:
            if (onNotice) onNotice(a.notice);
            break;
        case ActionKind::AskPassword:
            KV_FUZZ_CHECK(timers_.empty(), where + ": no timer runs while the password is asked");
            asked = true;
            break;
        }
    }
    // Also fails when the engine claims to be finished without having reported Finished in this
    // answer.
    KV_FUZZ_CHECK(finished == engine_.finished(),
                  where + ": the engine says it has finished exactly when it reports Finished");
    if (finished) {
        ++finishes_;
        // The max with 1 allows the single exchange opened by Open() without any Start().
        KV_FUZZ_CHECK(finishes_ <= std::max(starts_, 1), where + ": one Finished per exchange");
        open_ = false;
        timers_.clear(); // the driver stops everything and closes the port
        // The last action is Finished here, since the check in the loop rejects any action after
        // it.
        if (onFinished) onFinished(actions.back().outcome);
        return;
    }
    if (asked) {
        // The dialog is answered before anything else reaches the engine.
        Perform(engine_.onPassword(answerPassword ? answerPassword() : std::nullopt), "password");
        return;
    }
    CheckKeepsTimer(event);
}

void ContractDriver::CheckKeepsTimer(const char* event) const {
    // Without a mustKeepTimer hook a timer is required exactly while the exchange is open.
    const bool must = mustKeepTimer ? mustKeepTimer() : open_;
    KV_FUZZ_CHECK(!must || !timers_.empty(),
                  std::string("after ") + event + ": an exchange that has not finished keeps a timer running");
}

void ContractDriver::RunOut(int limit) {
    // Each expiry must find a timer; the loop ends early once the exchange finishes, and the check
    // after it fails if limit expiries were not enough.
    for (int i = 0; i < limit && open_; ++i) {
        KV_FUZZ_CHECK(!timers_.empty(), "an open exchange keeps a timer running");
        FireTimer();
    }
    KV_FUZZ_CHECK(!open_, "the timers alone bring an exchange to its end");
}

} // namespace kvfuzz

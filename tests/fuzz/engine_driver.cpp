#include "engine_driver.h"

#include "fuzz_support.h"

#include <algorithm>
#include <string>

namespace kvfuzz {

using kv::protocol::Action;
using kv::protocol::ActionKind;
using kv::protocol::Actions;

ContractDriver::ContractDriver(kv::protocol::Engine& engine, int maxReplyLength)
    : engine_(engine), maxReplyLength_(maxReplyLength) {}

void ContractDriver::Start() {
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
    const auto due = std::min_element(timers_.begin(), timers_.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    const int timer = due->first;
    now_ = std::max(now_, due->second.first);
    timers_.erase(due);
    Perform(engine_.onTimer(timer), "timer");
}

void ContractDriver::LineError() {
    Perform(engine_.onLineError(), "line error");
}

void ContractDriver::Cancel() {
    Perform(engine_.cancel(), "cancel");
}

void ContractDriver::Perform(const Actions& actions, const char* event) {
    const std::string where = std::string("answer to ") + event;
    if (!open_) {
        // The driver has closed the port; whatever still reaches the engine changes nothing.
        KV_FUZZ_CHECK(actions.empty(), where + ": an engine that has finished answers nothing");
        return;
    }
    bool finished = false;
    for (const Action& a : actions) {
        KV_FUZZ_CHECK(!finished, where + ": no action after Finished");
        switch (a.kind) {
        case ActionKind::Wait:
            KV_FUZZ_CHECK(a.ms >= 0, where + ": a pause is not negative");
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
            timers_[a.timer] = {now_ + a.ms, seq_++};
            break;
        case ActionKind::StopTimer:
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
        }
    }
    KV_FUZZ_CHECK(finished == engine_.finished(),
                  where + ": the engine says it has finished exactly when it reports Finished");
    if (finished) {
        ++finishes_;
        KV_FUZZ_CHECK(finishes_ <= std::max(starts_, 1), where + ": one Finished per exchange");
        open_ = false;
        timers_.clear(); // the driver stops everything and closes the port
        if (onFinished) onFinished(actions.back().outcome);
        return;
    }
    CheckKeepsTimer(event);
}

void ContractDriver::CheckKeepsTimer(const char* event) const {
    const bool must = mustKeepTimer ? mustKeepTimer() : open_;
    KV_FUZZ_CHECK(!must || !timers_.empty(),
                  std::string("after ") + event + ": an exchange that has not finished keeps a timer running");
}

void ContractDriver::RunOut(int limit) {
    for (int i = 0; i < limit && open_; ++i) {
        KV_FUZZ_CHECK(!timers_.empty(), "an open exchange keeps a timer running");
        FireTimer();
    }
    KV_FUZZ_CHECK(!open_, "the timers alone bring an exchange to its end");
}

} // namespace kvfuzz

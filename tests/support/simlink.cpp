#include "support/simlink.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace kvtest {

using kv::protocol::Action;
using kv::protocol::ActionKind;
using kv::protocol::Outcome;

namespace {
constexpr std::int64_t kByteUs = 10LL * 1000000LL / 4800; // 10 bit times at the cable's 4800 baud
constexpr std::int64_t Us(int ms) {
    return static_cast<std::int64_t>(ms) * 1000;
}
} // namespace

SimLink::Pending SimLink::Due(Pending::Type type, std::int64_t timeUs, std::uint64_t generation) {
    Pending p;
    p.type = type;
    p.timeUs = timeUs;
    p.generation = generation;
    return p;
}

SimLink::SimLink(kv::sim::SimRadio& radio, QObject* parent) : EngineLink(parent), radio_(radio) {}

SimLink::~SimLink() {
    engine_ = nullptr;
}

void SimLink::setPortFails(bool fails, const QString& reason) {
    portFails_ = fails;
    failReason_ = reason;
}

void SimLink::Schedule(Pending p) {
    p.seq = ++seq_;
    queue_.push_back(std::move(p));
    PostStep();
}

void SimLink::PostStep() {
    if (stepPosted_ || pumping_ || queue_.empty()) return;
    stepPosted_ = true;
    QTimer::singleShot(0, this, &SimLink::Step);
}

// One event of the virtual clock: the earliest one due. The next one follows in the next turn of
// the event loop, so that the windows and the tests see every step as they would on a real line.
void SimLink::Step() {
    stepPosted_ = false;
    if (pumping_ || queue_.empty()) return; // an engine call is still under way: Pump posts again
    auto next = std::min_element(queue_.begin(), queue_.end(), [](const Pending& a, const Pending& b) {
        return a.timeUs != b.timeUs ? a.timeUs < b.timeUs : a.seq < b.seq;
    });
    Pending p = std::move(*next);
    queue_.erase(next);
    nowUs_ = std::max(nowUs_, p.timeUs);
    QPointer<SimLink> self(this);
    switch (p.type) {
    case Pending::Type::Opened:
        if (p.generation == openGeneration_ && opening_) CompleteOpening();
        break;
    case Pending::Type::WaitOver:
        if (p.generation == openGeneration_ && waiting_) {
            waiting_ = false;
            Pump();
        }
        break;
    case Pending::Type::Bytes:
        if (engine_ && started_ && open_) {
            events_.push_back({Event::Type::Bytes, std::move(p.bytes), 0});
            Pump();
        }
        break;
    case Pending::Type::Timer:
        if (engine_ && started_ && timerGeneration_[p.timer] == p.generation) {
            events_.push_back({Event::Type::Timer, {}, p.timer});
            Pump();
        }
        break;
    case Pending::Type::Call:
        if (p.context) p.call();
        break;
    }
    if (self) PostStep();
}

void SimLink::openPort(const QString&) {
    if (engine_) return; // an exchange owns the port
    BeginOpening();
}

void SimLink::run(const QString&, kv::protocol::Engine& engine) {
    // A new exchange replaces one still running; the old engine hears nothing more.
    waiting_ = false;
    StopTimers();
    engine_ = &engine;
    started_ = false;
    actions_.clear();
    events_.clear();
    if (open_ && !opening_) {
        ++openGeneration_; // a pause under way is over
        StartEngine();
        return;
    }
    BeginOpening();
}

void SimLink::BeginOpening() {
    closePort();
    opening_ = true;
    failureReason_.clear();
    Schedule(Due(Pending::Type::Opened, nowUs_ + Us(kv::protocol::kOpenPauseMs), openGeneration_));
}

void SimLink::CompleteOpening() {
    opening_ = false;
    QPointer<SimLink> self(this);
    if (portFails_) {
        failureReason_ = failReason_;
        emit portFailed(failureReason_);
        if (!self) return;
        if (engine_) Finish(Outcome::Failed, QStringLiteral("PortError"), true);
        return;
    }
    open_ = true;
    radio_.resetLine();
    emit portOpened();
    if (!self) return;
    if (engine_ && !started_) StartEngine();
}

void SimLink::StartEngine() {
    started_ = true;
    kv::protocol::Actions first;
    try {
        first = engine_->start();
    } catch (const std::exception&) {
        Finish(Outcome::Failed, QStringLiteral("PortError"), true);
        return;
    }
    perform(std::move(first));
}

void SimLink::perform(kv::protocol::Actions actions) {
    if (!engine_ || !started_) return;
    for (auto& a : actions)
        actions_.push_back(std::move(a));
    Pump();
}

void SimLink::cancel() {
    if (!engine_) return;
    if (!started_) {
        // Still opening the port: nothing was sent yet.
        opening_ = false;
        Finish(Outcome::Cancelled, QString(), true);
        return;
    }
    if (engine_->finished()) return;
    actions_.clear();
    events_.clear();
    waiting_ = false;
    StopTimers();
    kv::protocol::Actions answer;
    try {
        answer = engine_->cancel();
    } catch (const std::exception&) {
        Finish(Outcome::Cancelled, QString(), true);
        return;
    }
    perform(std::move(answer));
    // An engine that does not answer a cancel with its end is ended here.
    if (engine_ && actions_.empty() && !waiting_) Finish(Outcome::Cancelled, QString(), true);
}

void SimLink::later(int ms, QObject* context, std::function<void()> step) {
    Pending p = Due(Pending::Type::Call, nowUs_ + Us(ms));
    p.context = context;
    p.call = std::move(step);
    Schedule(std::move(p));
}

void SimLink::closePort() {
    ++openGeneration_;
    opening_ = false;
    waiting_ = false;
    StopTimers();
    open_ = false;
    // Bytes on their way are lost with the port.
    std::erase_if(queue_, [](const Pending& p) { return p.type == Pending::Type::Bytes; });
}

void SimLink::Pump() {
    if (pumping_) return;
    pumping_ = true;
    QPointer<SimLink> self(this);
    while (engine_ && !waiting_) {
        if (!actions_.empty()) {
            Action a = std::move(actions_.front());
            actions_.pop_front();
            PerformOne(a);
        } else if (!events_.empty()) {
            Event e = std::move(events_.front());
            events_.pop_front();
            Feed(e);
        } else {
            break;
        }
        if (!self) return;
    }
    pumping_ = false;
    PostStep();
}

void SimLink::Feed(const Event& e) {
    kv::protocol::Actions answer;
    try {
        answer = e.type == Event::Type::Bytes ? engine_->onBytes(e.bytes) : engine_->onTimer(e.timer);
    } catch (const std::exception&) {
        Finish(Outcome::Failed, QStringLiteral("ComError"), true);
        return;
    }
    for (auto& a : answer)
        actions_.push_back(std::move(a));
}

void SimLink::PerformOne(const Action& a) {
    switch (a.kind) {
    case ActionKind::Wait:
        if (a.ms > 0) {
            waiting_ = true;
            Schedule(Due(Pending::Type::WaitOver, nowUs_ + Us(a.ms), openGeneration_));
        }
        return;
    case ActionKind::Purge:
        // Bytes that came in before the purge are discarded with the driver's buffer.
        std::erase_if(events_, [](const Event& e) { return e.type == Event::Type::Bytes; });
        std::erase_if(queue_, [this](const Pending& p) {
            return p.type == Pending::Type::Bytes && p.timeUs <= nowUs_;
        });
        return;
    case ActionKind::Send:
        if (open_) OnSent(a.bytes);
        return;
    case ActionKind::StartTimer: {
        const std::uint64_t generation = ++timerGeneration_[a.timer];
        std::erase_if(events_,
                      [&a](const Event& e) { return e.type == Event::Type::Timer && e.timer == a.timer; });
        Pending p = Due(Pending::Type::Timer, nowUs_ + Us(a.ms), generation);
        p.timer = a.timer;
        Schedule(std::move(p));
        return;
    }
    case ActionKind::StopTimer:
        ++timerGeneration_[a.timer];
        std::erase_if(events_,
                      [&a](const Event& e) { return e.type == Event::Type::Timer && e.timer == a.timer; });
        return;
    case ActionKind::Progress:
        emit progress(a.pos, a.max);
        return;
    case ActionKind::Message:
        emit message(QString::fromStdString(a.messageKey));
        return;
    case ActionKind::Finished:
        Finish(a.outcome, QString::fromStdString(a.messageKey), a.closeWindow);
        return;
    }
}

void SimLink::OnSent(const kv::protocol::Bytes& bytes) {
    sent_.push_back(bytes);
    bytesSent_ += bytes.size();
    const std::int64_t arrived = nowUs_ + static_cast<std::int64_t>(bytes.size()) * kByteUs;
    for (kv::sim::SimReply& reply : radio_.onBytes(bytes)) {
        if (reply.bytes.empty()) continue;
        const std::int64_t start = std::max(arrived + Us(reply.delayMs), lineFreeUs_);
        const std::int64_t end = start + static_cast<std::int64_t>(reply.bytes.size()) * kByteUs;
        Pending p = Due(Pending::Type::Bytes, end);
        p.bytes = std::move(reply.bytes);
        Schedule(std::move(p));
        lineFreeUs_ = end;
    }
}

void SimLink::Finish(Outcome outcome, const QString& key, bool closeWindow) {
    engine_ = nullptr;
    started_ = false;
    actions_.clear();
    events_.clear();
    closePort();
    emit finished(outcome, key, closeWindow);
}

void SimLink::StopTimers() {
    for (auto& [id, generation] : timerGeneration_)
        ++generation;
    std::erase_if(events_, [](const Event& e) { return e.type == Event::Type::Timer; });
}

} // namespace kvtest

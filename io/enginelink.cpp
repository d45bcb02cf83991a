#include "enginelink.h"

#include "io/trace.h"

#include <QFile>
#include <QMetaMethod>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace kv::io {

using protocol::Action;
using protocol::ActionKind;
using protocol::Outcome;

EngineLink::~EngineLink() {
    engine_ = nullptr;
}

void EngineLink::setTraceFile(const QString& path) {
    tracePath_ = path;
    traceError_.clear();
}

void EngineLink::traceBegin() {
    trace_.reset();
    if (tracePath_.isEmpty()) return;
    std::string error;
    trace_ = TrafficTrace::ToFile(QFile::encodeName(tracePath_).toStdString(), &error);
    traceError_ = QString::fromLocal8Bit(error.c_str());
    if (trace_) trace_->begin("exchange started", QFile::encodeName(tracePortName()).toStdString());
}

void EngineLink::traceEnd(Outcome outcome, const QString& key) {
    if (!trace_) return;
    const char* how = outcome == Outcome::Success ? "ended" : outcome == Outcome::Cancelled ? "cancelled" : "failed";
    trace_->end(std::string(how) + (key.isEmpty() ? std::string() : " (" + key.toStdString() + ")"));
    trace_.reset();
}

void EngineLink::takeEngine(protocol::Engine& engine) {
    // A new exchange replaces one still running; the old engine hears nothing more.
    stopClock();
    engine_ = &engine;
    started_ = false;
    awaitingPassword_ = false;
    actions_.clear();
    events_.clear();
}

void EngineLink::startEngine() {
    started_ = true;
    traceBegin();
    exchangeStarting();
    protocol::Actions first;
    try {
        first = engine_->start();
    } catch (const std::exception&) {
        finish(Outcome::Failed, QStringLiteral("PortError"), true);
        return;
    }
    add(std::move(first));
    QPointer<EngineLink> self(this);
    const protocol::Engine* engine = engine_;
    pump();
    if (self && engine_ == engine && engineStarted()) emit started();
}

void EngineLink::perform(protocol::Actions actions) {
    if (!engineStarted()) return;
    add(std::move(actions));
    pump();
}

void EngineLink::cancel() {
    if (!engine_) return;
    if (!started_) {
        // Still opening the port: nothing was sent yet.
        finish(Outcome::Cancelled, QString(), true);
        return;
    }
    if (engine_->finished()) return; // the engine's own end is already on its way
    actions_.clear();
    events_.clear();
    awaitingPassword_ = false;
    stopClock();
    protocol::Actions answer;
    try {
        answer = engine_->cancel();
    } catch (const std::exception&) {
        finish(Outcome::Cancelled, QString(), true);
        return;
    }
    add(std::move(answer));
    pump();
    // An engine that does not answer a cancel with its end is ended here.
    if (engine_ && actions_.empty() && !pausing()) finish(Outcome::Cancelled, QString(), true);
}

void EngineLink::deliverBytes(protocol::Bytes bytes) {
    // Everything that crossed the line is traced, also bytes a purge will discard.
    if (trace_ && engineStarted()) trace_->received(bytes);
    deliver({Event::Bytes, std::move(bytes), 0});
}

void EngineLink::deliverTimer(int timer) {
    deliver({Event::Timer, {}, timer});
}

void EngineLink::deliverLineError() {
    deliver({Event::LineError, {}, 0});
}

void EngineLink::deliver(Event event) {
    if (!engineStarted()) return;
    events_.push_back(std::move(event));
    pump();
}

void EngineLink::add(protocol::Actions actions) {
    for (auto& a : actions)
        actions_.push_back(std::move(a));
}

void EngineLink::pump() {
    if (pumping_) return;
    pumping_ = true;
    QPointer<EngineLink> self(this);
    // A finished exchange clears both queues; a slot may start the next one meanwhile.
    while (engine_ && !pausing() && !awaitingPassword_) {
        if (!actions_.empty()) {
            Action a = std::move(actions_.front());
            actions_.pop_front();
            performOne(a);
        } else if (!events_.empty()) {
            Event e = std::move(events_.front());
            events_.pop_front();
            feed(e);
        } else {
            break;
        }
        if (!self) return;
    }
    pumping_ = false;
}

void EngineLink::feed(const Event& event) {
    protocol::Actions answer;
    try {
        switch (event.kind) {
        case Event::Bytes:
            answer = engine_->onBytes(event.bytes);
            break;
        case Event::Timer:
            answer = engine_->onTimer(event.timer);
            break;
        case Event::LineError:
            answer = engine_->onLineError();
            break;
        }
    } catch (const std::exception&) {
        // A fault inside the engine ends the exchange as a broken line would.
        finish(Outcome::Failed, QStringLiteral("ComError"), true);
        return;
    }
    add(std::move(answer));
}

void EngineLink::performOne(const Action& a) {
    switch (a.kind) {
    case ActionKind::Purge:
        // Bytes that came in before the purge are discarded with the driver's buffer.
        events_.erase(std::remove_if(events_.begin(), events_.end(),
                                     [](const Event& e) { return e.kind == Event::Bytes; }),
                      events_.end());
        carryOut(a);
        return;
    case ActionKind::StartTimer:
    case ActionKind::StopTimer:
        dropTimerEvents(a.timer);
        carryOut(a);
        return;
    case ActionKind::Send:
        if (trace_) trace_->sent(a.bytes, a.replyLength);
        carryOut(a);
        return;
    case ActionKind::Wait:
        carryOut(a);
        return;
    case ActionKind::Progress:
        emit progress(a.pos, a.max);
        return;
    case ActionKind::Message:
        emit message(QString::fromStdString(a.messageKey));
        return;
    case ActionKind::Finished:
        finish(a.outcome, QString::fromStdString(a.messageKey), a.closeWindow);
        return;
    case ActionKind::Notice:
        emit notice(a.notice);
        return;
    case ActionKind::AskPassword:
        if (!isSignalConnected(QMetaMethod::fromSignal(&EngineLink::passwordWanted))) {
            // No one to ask (a command-line run): as a dismissed dialog.
            feedPassword(std::nullopt);
            return;
        }
        // Everything waits for the answer; the receiver asks in its own turn of the event loop.
        awaitingPassword_ = true;
        emit passwordWanted();
        return;
    }
}

void EngineLink::answerPassword(std::optional<std::string> typed) {
    if (!awaitingPassword_ || !engineStarted()) return;
    awaitingPassword_ = false;
    feedPassword(std::move(typed));
    pump();
}

void EngineLink::feedPassword(std::optional<std::string> typed) {
    protocol::Actions answer;
    try {
        answer = engine_->onPassword(std::move(typed));
    } catch (const std::exception&) {
        finish(Outcome::Failed, QStringLiteral("ComError"), true);
        return;
    }
    // The answer goes before the actions and events that waited for it.
    for (auto it = answer.rbegin(); it != answer.rend(); ++it)
        actions_.push_front(std::move(*it));
}

void EngineLink::finish(Outcome outcome, const QString& key, bool closeWindow) {
    traceEnd(outcome, key);
    exchangeEnding();
    engine_ = nullptr;
    started_ = false;
    awaitingPassword_ = false;
    actions_.clear();
    events_.clear();
    closePort();
    emit finished(outcome, key, closeWindow);
}

void EngineLink::dropTimerEvents(int timer) {
    events_.erase(
        std::remove_if(events_.begin(), events_.end(),
                       [timer](const Event& e) { return e.kind == Event::Timer && e.timer == timer; }),
        events_.end());
}

} // namespace kv::io

#include "enginerunner.h"

#include "radioport.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace kv::io {

using protocol::Action;
using protocol::ActionKind;
using protocol::Outcome;

std::size_t Transcript::BytesSent() const {
    std::size_t n = 0;
    for (const auto& e : entries)
        if (e.sent) n += e.bytes.size();
    return n;
}

std::size_t Transcript::BytesReceived() const {
    std::size_t n = 0;
    for (const auto& e : entries)
        if (!e.sent) n += e.bytes.size();
    return n;
}

double Transcript::PausesAndLineMs(int baudRate) const {
    const double lineMs = 10.0 * 1000.0 / baudRate * static_cast<double>(BytesSent() + BytesReceived());
    return static_cast<double>(waitMs) + lineMs;
}

EngineRunner::EngineRunner(QObject* parent)
    : EngineLink(parent), port_(new QSerialPort(this)), openTimer_(new QTimer(this)),
      waitTimer_(new QTimer(this)) {
    openTimer_->setSingleShot(true);
    openTimer_->setTimerType(Qt::PreciseTimer);
    waitTimer_->setSingleShot(true);
    waitTimer_->setTimerType(Qt::PreciseTimer);
    connect(openTimer_, &QTimer::timeout, this, &EngineRunner::completeOpening);
    connect(waitTimer_, &QTimer::timeout, this, &EngineRunner::pump);
    connect(port_, &QSerialPort::readyRead, this, &EngineRunner::onReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, &EngineRunner::onPortError);
}

EngineRunner::~EngineRunner() {
    engine_ = nullptr;
    port_->close();
}

void EngineRunner::openPort(const QString& portName) {
    if (engine_) return; // an exchange owns the port
    portName_ = portName;
    beginOpening();
}

void EngineRunner::run(const QString& portName, protocol::Engine& engine) {
    // A new exchange replaces one still running; the old engine hears nothing more.
    waitTimer_->stop();
    stopEngineTimers();
    engine_ = &engine;
    engineStarted_ = false;
    actions_.clear();
    events_.clear();
    if (port_->isOpen() && !opening_ && !lineDead_ && openName_ == portName) {
        startEngine();
        return;
    }
    portName_ = portName;
    beginOpening();
}

void EngineRunner::beginOpening() {
    closePort();
    opening_ = true;
    failureReason_.clear();
    openTimer_->start(protocol::kOpenPauseMs);
}

void EngineRunner::completeOpening() {
    opening_ = false;
    configuring_ = true;
    QString reason;
    const bool ok = OpenRadioPort(*port_, portName_, baudRate_, &reason);
    configuring_ = false;
    lineDead_ = false;
    QPointer<EngineRunner> self(this);
    if (!ok) {
        failureReason_ = reason;
        emit portFailed(reason);
        if (!self) return;
        if (engine_) finish(Outcome::Failed, QStringLiteral("PortError"), true);
        return;
    }
    openName_ = portName_;
    emit portOpened();
    if (!self) return;
    if (engine_ && !engineStarted_) startEngine();
}

void EngineRunner::startEngine() {
    engineStarted_ = true;
    transcript_ = {};
    clock_.start();
    protocol::Actions first;
    try {
        first = engine_->start();
    } catch (const std::exception&) {
        finish(Outcome::Failed, QStringLiteral("PortError"), true);
        return;
    }
    add(std::move(first));
    pump();
}

void EngineRunner::perform(protocol::Actions actions) {
    if (!engine_ || !engineStarted_) return;
    add(std::move(actions));
    pump();
}

void EngineRunner::cancel() {
    if (!engine_) return;
    if (!engineStarted_) {
        // Still opening the port: nothing was sent yet.
        openTimer_->stop();
        opening_ = false;
        finish(Outcome::Cancelled, QString(), true);
        return;
    }
    if (engine_->finished()) return; // the engine's own end is already on its way
    actions_.clear();
    events_.clear();
    waitTimer_->stop();
    stopEngineTimers();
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
    if (engine_ && actions_.empty() && !waitTimer_->isActive()) finish(Outcome::Cancelled, QString(), true);
}

void EngineRunner::later(int ms, QObject* context, std::function<void()> step) {
    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(step));
}

void EngineRunner::closePort() {
    openTimer_->stop();
    opening_ = false;
    waitTimer_->stop();
    stopEngineTimers();
    if (port_->isOpen()) {
        port_->flush();
        port_->close();
    }
    port_->clearError();
    openName_.clear();
}

void EngineRunner::onReadyRead() {
    const QByteArray data = port_->readAll();
    if (data.isEmpty() || !engine_ || !engineStarted_) return;
    Event e;
    e.kind = Event::Bytes;
    e.bytes.assign(data.begin(), data.end());
    record(false, e.bytes);
    events_.push_back(std::move(e));
    pump();
}

void EngineRunner::onPortError(QSerialPort::SerialPortError error) {
    if (configuring_) return; // the opening reports its own failures
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
    case QSerialPort::UnsupportedOperationError: // e.g. modem lines of a pseudo-terminal
        return;
    case QSerialPort::ResourceError:
        // The device is gone (cable unplugged, simulator ended): the port cannot be used again.
        if (lineDead_) return;
        lineDead_ = true;
        QTimer::singleShot(0, this, [this] {
            if (port_->isOpen()) port_->close();
            port_->clearError();
        });
        break;
    default:
        break;
    }
    port_->clearError();
    if (!engine_ || !engineStarted_) return;
    Event e;
    e.kind = Event::LineError;
    events_.push_back(std::move(e));
    pump();
}

void EngineRunner::onEngineTimer(int id) {
    if (!engine_ || !engineStarted_) return;
    Event e;
    e.kind = Event::Timer;
    e.timer = id;
    events_.push_back(std::move(e));
    pump();
}

void EngineRunner::add(protocol::Actions actions) {
    for (auto& a : actions)
        actions_.push_back(std::move(a));
}

void EngineRunner::pump() {
    if (pumping_) return;
    pumping_ = true;
    QPointer<EngineRunner> self(this);
    // A finished exchange clears both queues; a slot may start the next one meanwhile.
    while (engine_ && !waitTimer_->isActive()) {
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

void EngineRunner::feed(const Event& event) {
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

void EngineRunner::performOne(const Action& a) {
    switch (a.kind) {
    case ActionKind::Wait:
        if (a.ms > 0) {
            if (recordTranscript_) transcript_.waitMs += a.ms;
            waitTimer_->start(a.ms);
        }
        return;
    case ActionKind::Purge:
        if (port_->isOpen()) port_->clear(QSerialPort::AllDirections);
        // Bytes that came in before the purge are discarded with the driver's buffer.
        events_.erase(std::remove_if(events_.begin(), events_.end(),
                                     [](const Event& e) { return e.kind == Event::Bytes; }),
                      events_.end());
        return;
    case ActionKind::Send:
        if (port_->isOpen()) {
            record(true, a.bytes);
            port_->write(reinterpret_cast<const char*>(a.bytes.data()), static_cast<qint64>(a.bytes.size()));
            port_->flush();
        }
        return;
    case ActionKind::StartTimer: {
        dropTimerEvents(a.timer);
        QTimer*& t = timers_[a.timer];
        if (!t) {
            t = new QTimer(this);
            t->setSingleShot(true);
            t->setTimerType(Qt::PreciseTimer);
            const int id = a.timer;
            connect(t, &QTimer::timeout, this, [this, id] { onEngineTimer(id); });
        }
        t->start(a.ms);
        return;
    }
    case ActionKind::StopTimer:
        if (auto it = timers_.find(a.timer); it != timers_.end()) it->second->stop();
        dropTimerEvents(a.timer);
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
    }
    return;
}

void EngineRunner::finish(Outcome outcome, const QString& key, bool closeWindow) {
    if (recordTranscript_ && engineStarted_) transcript_.durationNs = clock_.nsecsElapsed();
    engine_ = nullptr;
    engineStarted_ = false;
    actions_.clear();
    events_.clear();
    closePort();
    emit finished(outcome, key, closeWindow);
}

void EngineRunner::stopEngineTimers() {
    for (auto& [id, t] : timers_)
        t->stop();
}

void EngineRunner::dropTimerEvents(int id) {
    events_.erase(std::remove_if(events_.begin(), events_.end(),
                                 [id](const Event& e) { return e.kind == Event::Timer && e.timer == id; }),
                  events_.end());
}

void EngineRunner::record(bool sent, const protocol::Bytes& bytes) {
    if (!recordTranscript_) return;
    transcript_.entries.push_back({clock_.nsecsElapsed(), sent, bytes});
}

} // namespace kv::io

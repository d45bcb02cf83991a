/*
 * Drives protocol engines over a QSerialPort and can record a transcript of the traffic. run()
 * either starts the engine at once on the matching open port or goes through beginOpening(), a
 * pause on openTimer_, and completeOpening(), which configures the port and starts the waiting
 * engine. Wait, Purge, Send and timer actions from the EngineLink base arrive in carryOut(), while
 * incoming bytes, timer timeouts and port errors go back to it as events.
 */
#include "enginerunner.h"

#include "radioport.h"

#include <QPointer>
#include <QTimer>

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
    // Each byte counts as ten bits on the line: e.g. 96 bytes in all at 9600 baud give
    // 10*1000/9600*96 = 100 ms, added to the paced Wait total.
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
    // A Wait ends when waitTimer_ times out; resume() then lets the actions and events held behind
    // it go on.
    connect(waitTimer_, &QTimer::timeout, this, &EngineRunner::resume);
    connect(port_, &QSerialPort::readyRead, this, &EngineRunner::onReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, &EngineRunner::onPortError);
    bool set = false;
    const int pace = qEnvironmentVariableIntValue("KV5208_PACE_PERCENT", &set);
    if (set) setPacePercent(pace);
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
    takeEngine(engine);
    // The open port is reused only when its opening is over, no ResourceError has marked it dead
    // and its name matches; anything else reopens it after the opening pause.
    if (port_->isOpen() && !opening_ && !lineDead_ && openName_ == portName) {
        startEngine();
        return;
    }
    portName_ = portName;
    beginOpening();
}

void EngineRunner::beginOpening() {
    // Closing first drops any open port and its name, so the opening starts from a closed port.
    closePort();
    opening_ = true;
    failureReason_.clear();
    openTimer_->start(paced(protocol::kOpenPauseMs));
}

void EngineRunner::completeOpening() {
    opening_ = false;
    // While configuring_ is set, onPortError() ignores errors; a failure comes back through
    // reason.
    configuring_ = true;
    QString reason;
    const bool ok = OpenRadioPort(*port_, portName_, baudRate_, &reason);
    configuring_ = false;
    lineDead_ = false;
    // Slots of portFailed() or portOpened() may destroy the runner, so it is checked before
    // members are touched.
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
    // Starts the engine left waiting by run(); an engine that a portOpened() slot has already
    // started is not started twice.
    if (engine_ && !engineStarted()) startEngine();
}

void EngineRunner::exchangeStarting() {
    transcript_ = {};
    clock_.start();
}

void EngineRunner::exchangeEnding() {
    if (recordTranscript_ && engineStarted()) transcript_.durationNs = clock_.nsecsElapsed();
}

void EngineRunner::later(int ms, QObject* context, std::function<void()> step) {
    QTimer::singleShot(paced(ms), Qt::PreciseTimer, context, std::move(step));
}

// Pending writes are flushed before closing; clearing openName_ makes the next run() reopen the
// port.
void EngineRunner::closePort() {
    openTimer_->stop();
    opening_ = false;
    stopClock();
    if (port_->isOpen()) {
        port_->flush();
        port_->close();
    }
    port_->clearError();
    openName_.clear();
}

void EngineRunner::onReadyRead() {
    const QByteArray data = port_->readAll();
    // Bytes arriving while no exchange has started are read and dropped.
    if (data.isEmpty() || !engineStarted()) return;
    protocol::Bytes bytes(data.begin(), data.end());
    record(false, bytes);
    deliverBytes(std::move(bytes));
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
        // Only the first ResourceError is reported; the port is closed from a zero-delay timer,
        // outside the error signal, and lineDead_ keeps run() from reusing it until the next
        // opening.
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
    deliverLineError();
}

bool EngineRunner::pausing() const {
    return waitTimer_->isActive();
}

void EngineRunner::stopClock() {
    waitTimer_->stop();
    for (auto& [id, t] : timers_)
        t->stop();
}

void EngineRunner::carryOut(const Action& a) {
    switch (a.kind) {
    case ActionKind::Wait:
        // A Wait of zero or less starts no timer, so pausing() stays false and the pump goes on at
        // once.
        if (a.ms > 0) {
            const int ms = paced(a.ms);
            if (recordTranscript_) transcript_.waitMs += ms;
            waitTimer_->start(ms);
        }
        return;
    case ActionKind::Purge:
        if (port_->isOpen()) port_->clear(QSerialPort::AllDirections);
        return;
    case ActionKind::Send:
        if (port_->isOpen()) {
            record(true, a.bytes);
            port_->write(reinterpret_cast<const char*>(a.bytes.data()), static_cast<qint64>(a.bytes.size()));
            port_->flush();
        }
        return;
    case ActionKind::StartTimer: {
        // There is one QTimer per engine timer id, created on first use and reused; starting it
        // again replaces a pending timeout. Unlike a Wait, its interval is not paced.
        QTimer*& t = timers_[a.timer];
        if (!t) {
            t = new QTimer(this);
            t->setSingleShot(true);
            t->setTimerType(Qt::PreciseTimer);
            const int id = a.timer;
            connect(t, &QTimer::timeout, this, [this, id] { deliverTimer(id); });
        }
        t->start(a.ms);
        return;
    }
    case ActionKind::StopTimer:
        if (auto it = timers_.find(a.timer); it != timers_.end()) it->second->stop();
        return;
    default:
        return; // the link itself reports progress, messages and the end
    }
}

void EngineRunner::record(bool sent, const protocol::Bytes& bytes) {
    if (!recordTranscript_) return;
    // Times are nanoseconds since the exchange started.
    transcript_.entries.push_back({clock_.nsecsElapsed(), sent, bytes});
}

} // namespace kv::io

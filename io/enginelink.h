// The link every window that runs an exchange works through: it opens the radio's port, runs one
// protocol engine over it, carries out the engine's actions and reports what the window shows.
// The program's link is the serial port driver (EngineRunner); tests put a simulated radio in
// virtual time behind the same interface.
#pragma once

#include "protocol/engine.h"

#include <QObject>
#include <QString>

#include <functional>

namespace kv::io {

class EngineLink : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Opens the port `portName`. Ends with portOpened() or portFailed(reason). Ignored while an
    // exchange runs.
    virtual void openPort(const QString& portName) = 0;
    // Runs `engine` (which must outlive the exchange) over the port: at once when `portName` is the
    // open port, otherwise after opening it. A new run replaces one still running (the same engine
    // then starts again: it takes its next command). A failed opening ends the exchange with
    // finished(Failed, "PortError", true); portFailureReason() then tells why.
    virtual void run(const QString& portName, protocol::Engine& engine) = 0;
    // Carries out `actions` of the running engine as if the engine had answered them to an event
    // (a window's command that the engine answered directly).
    virtual void perform(protocol::Actions actions) = 0;
    // The user cancelled: nothing more is sent, the engine ends the exchange.
    virtual void cancel() = 0;
    // Closes the port, stopping an exchange in progress without a word to the engine.
    virtual void closePort() = 0;

    // Calls `step` after `ms` on the link's clock, unless `context` is gone by then: the pauses of
    // the presenting window (closing after the end of an exchange, enabling its controls) pass on
    // the same clock as the exchange's.
    virtual void later(int ms, QObject* context, std::function<void()> step) = 0;

    virtual bool isRunning() const = 0;
    virtual bool isPortOpen() const = 0;
    // The system's reason of the last failed opening.
    virtual QString portFailureReason() const = 0;

  signals:
    void portOpened();
    void portFailed(const QString& reason);
    void progress(int pos, int max);
    void message(const QString& key);
    // The exchange is over; the port is closed. `key` is the message to show (empty: none).
    void finished(kv::protocol::Outcome outcome, const QString& key, bool closeWindow);
};

} // namespace kv::io

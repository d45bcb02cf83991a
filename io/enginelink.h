// The link every window that runs an exchange works through: it opens the radio's port, runs one
// protocol engine over it, carries out the engine's actions and reports what the window shows.
// The program's link is the serial port driver (EngineRunner); tests put a simulated radio in
// virtual time behind the same interface. This base holds the driver's side of the engine
// contract, the same for every link: actions in order, events that arrive during a pause
// delivered after it, the end of an exchange; a link supplies the line and the clock.
#pragma once

#include "protocol/engine.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kv {
class TrafficTrace;
}

namespace kv::io {

class EngineLink : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~EngineLink() override;

    // Opens the port `portName`. Ends with portOpened() or portFailed(reason). Ignored while an
    // exchange runs.
    virtual void openPort(const QString& portName) = 0;
    // Runs `engine` (which must outlive the exchange) over the port: at once when `portName` is the
    // open port, otherwise after opening it; started() tells when it has. A new run replaces one
    // still running (the same engine then starts again). A failed opening ends the exchange with
    // finished(Failed, "PortError", true); portFailureReason() then tells why.
    virtual void run(const QString& portName, protocol::Engine& engine) = 0;
    // Closes the port, stopping an exchange in progress without a word to the engine.
    virtual void closePort() = 0;
    // Calls `step` after `ms` on the link's clock, unless `context` is gone by then: the pauses of
    // the presenting window (closing after the end of an exchange, enabling its controls) pass on
    // the same clock as the exchange's.
    virtual void later(int ms, QObject* context, std::function<void()> step) = 0;
    virtual bool isPortOpen() const = 0;
    // The system's reason of the last failed opening.
    virtual QString portFailureReason() const = 0;

    // Carries out `actions` of the running engine as if the engine had answered them to an event
    // (a window's command that the engine answered directly). Ignored before started().
    void perform(protocol::Actions actions);
    // The user cancelled: nothing more is sent, the engine ends the exchange.
    void cancel();
    bool isRunning() const { return engine_ != nullptr; }
    // The answer to passwordWanted(): what the user typed, std::nullopt when the dialog was
    // dismissed. Handed to the engine, and the exchange goes on; ignored when no question is open.
    void answerPassword(std::optional<std::string> typed);
    // True from passwordWanted() until its answer (or the end of the exchange).
    bool awaitingPassword() const { return awaitingPassword_; }

    // Writes the traffic of the exchanges started from now on into the trace log `path` (appended
    // to); an empty path: no trace log. A log that cannot be opened is left out with the reason in
    // traceError(); the exchange runs all the same.
    void setTraceFile(const QString& path);
    QString traceFile() const { return tracePath_; }
    QString traceError() const { return traceError_; }

  signals:
    void portOpened();
    void portFailed(const QString& reason);
    void progress(int pos, int max);
    void message(const QString& key);
    // The engine runs over the open port: its start() has been answered, perform() takes commands.
    void started();
    // A Notice action of the engine, in order with its other actions.
    void notice(const kv::protocol::Notice& notice);
    // The exchange is over; the port is closed. `key` is the message to show (empty: none).
    void finished(kv::protocol::Outcome outcome, const QString& key, bool closeWindow);
    // The engine asks for the password (the password dialog). The exchange holds still until
    // answerPassword(); a receiver opens the dialog in a turn of the event loop of its own (a
    // queued connection), not inside the link's handling of the line. With no receiver connected
    // the question counts as dismissed.
    void passwordWanted();

  protected:
    // The line and the clock of a link.
    // Carries out a Wait, Purge, Send, StartTimer or StopTimer action.
    virtual void carryOut(const protocol::Action& action) = 0;
    // Whether a pause (a Wait) is under way: the actions after it and the events wait.
    virtual bool pausing() const = 0;
    // Ends a pause under way and stops the engine's timers.
    virtual void stopClock() = 0;
    // An exchange starts (its engine's start() is next) and ends (before finished()).
    virtual void exchangeStarting() {}
    // The port the trace log names on its lines; empty: none.
    virtual QString tracePortName() const { return {}; }
    virtual void exchangeEnding() {}

    // The driver's core.
    // `engine` becomes the link's engine, replacing one still running; it starts with startEngine().
    void takeEngine(protocol::Engine& engine);
    void startEngine();
    bool engineStarted() const { return engine_ && started_; }
    // What the line and the clock bring; ignored unless an exchange has started.
    void deliverBytes(protocol::Bytes bytes);
    void deliverTimer(int timer);
    void deliverLineError();
    // A pause is over: the actions after it go on.
    void resume() { pump(); }
    void finish(protocol::Outcome outcome, const QString& key, bool closeWindow);
    // The engine of the exchange under way; nullptr when none.
    protocol::Engine* engine_ = nullptr;

  private:
    void traceBegin();
    void traceEnd(protocol::Outcome outcome, const QString& key);

    struct Event {
        enum Kind { Bytes, Timer, LineError } kind = Bytes;
        protocol::Bytes bytes;
        int timer = 0;
    };
    void deliver(Event event);
    void add(protocol::Actions actions);
    void pump();
    void performOne(const protocol::Action& action);
    void feed(const Event& event);
    // Hands the password dialog's answer to the engine; its actions go first.
    void feedPassword(std::optional<std::string> typed);
    void dropTimerEvents(int timer);

    bool started_ = false;
    bool pumping_ = false;
    bool awaitingPassword_ = false; // actions and events wait for answerPassword()
    std::deque<protocol::Action> actions_;
    std::deque<Event> events_;
    QString tracePath_;
    QString traceError_;
    std::shared_ptr<TrafficTrace> trace_; // while an exchange runs with a trace log
};

} // namespace kv::io

// A link with a simulated radio behind it, in virtual time, for the tests of the windows that run
// exchanges. It carries out an engine's actions as the serial port driver does (pauses delay the
// actions after them, events that arrive meanwhile are delivered after the pause, a purge drops the
// bytes already arrived), but its clock is virtual: every pause, reply time and timer passes in one
// turn of the event loop. A frame reaches the radio when its last byte has crossed the line, and a
// reply arrives when its bytes have crossed it (10 bit times a byte at 4800 baud), as on the cable.
#pragma once

#include "enginelink.h"
#include "sim/sim_radio.h"

#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace kvtest {

class SimLink : public kv::io::EngineLink {
    Q_OBJECT
  public:
    explicit SimLink(kv::sim::SimRadio& radio, QObject* parent = nullptr);
    ~SimLink() override;

    void openPort(const QString& portName) override;
    void run(const QString& portName, kv::protocol::Engine& engine) override;
    void perform(kv::protocol::Actions actions) override;
    void cancel() override;
    void closePort() override;
    void later(int ms, QObject* context, std::function<void()> step) override;

    bool isRunning() const override { return engine_ != nullptr; }
    bool isPortOpen() const override { return open_; }
    QString portFailureReason() const override { return failureReason_; }

    // Opening the port fails from now on, with `reason`.
    void setPortFails(bool fails, const QString& reason = QStringLiteral("No such file or directory"));
    // The frames sent (tests may clear it between steps).
    std::vector<kv::protocol::Bytes>& sent() { return sent_; }
    // Bytes sent over the whole life of the link.
    std::size_t bytesSent() const { return bytesSent_; }
    // Nothing is due any more: every pause, reply and timer has passed.
    bool idle() const { return queue_.empty() && !stepPosted_ && !pumping_; }
    // Virtual time since the link was made, in milliseconds.
    std::int64_t nowMs() const { return nowUs_ / 1000; }

  private:
    struct Pending {
        enum class Type { Opened, WaitOver, Bytes, Timer, Call } type = Type::Bytes;
        std::int64_t timeUs = 0;
        std::uint64_t seq = 0;
        kv::protocol::Bytes bytes;
        int timer = 0;
        std::uint64_t generation = 0;
        QPointer<QObject> context;
        std::function<void()> call;
    };
    struct Event {
        enum class Type { Bytes, Timer } type = Type::Bytes;
        kv::protocol::Bytes bytes;
        int timer = 0;
    };

    static Pending Due(Pending::Type type, std::int64_t timeUs, std::uint64_t generation = 0);
    void Schedule(Pending p);
    void PostStep();
    void Step();
    void BeginOpening();
    void CompleteOpening();
    void StartEngine();
    void Pump();
    void PerformOne(const kv::protocol::Action& a);
    void Feed(const Event& e);
    void OnSent(const kv::protocol::Bytes& bytes);
    void Finish(kv::protocol::Outcome outcome, const QString& key, bool closeWindow);
    void StopTimers();

    kv::sim::SimRadio& radio_;
    kv::protocol::Engine* engine_ = nullptr;
    bool started_ = false;
    bool open_ = false;
    bool opening_ = false;
    bool portFails_ = false;
    QString failureReason_;
    QString failReason_;
    bool waiting_ = false;
    bool pumping_ = false;
    bool stepPosted_ = false;
    std::int64_t nowUs_ = 0;
    std::int64_t lineFreeUs_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t openGeneration_ = 0; // a closing forgets an opening or a pause under way
    std::map<int, std::uint64_t> timerGeneration_;
    std::vector<Pending> queue_;
    std::deque<kv::protocol::Action> actions_;
    std::deque<Event> events_;
    std::vector<kv::protocol::Bytes> sent_;
    std::size_t bytesSent_ = 0;
};

} // namespace kvtest

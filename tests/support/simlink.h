// A link with a simulated radio behind it, in virtual time, for the tests of the windows that run
// exchanges. It is driven as the serial port driver is (the same driver core carries out the
// engine's actions), but its clock is virtual: every pause, reply time and timer passes in one turn
// of the event loop. A frame reaches the radio when its last byte has crossed the line, and a reply
// arrives when its bytes have crossed it (10 bit times a byte at 4800 baud), as on the cable.
#pragma once

#include "enginelink.h"
#include "sim/sim_radio.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kvtest {

class SimLink : public kv::io::EngineLink {
    Q_OBJECT
  public:
    explicit SimLink(kv::sim::SimRadio& radio, QObject* parent = nullptr);

    void openPort(const QString& portName) override;
    void run(const QString& portName, kv::protocol::Engine& engine) override;
    void closePort() override;
    void later(int ms, QObject* context, std::function<void()> step) override;
    bool isPortOpen() const override { return open_; }
    QString portFailureReason() const override { return failureReason_; }

    // Opening the port fails from now on, with `reason`.
    void setPortFails(bool fails, const QString& reason = QStringLiteral("No such file or directory"));
    // The frames sent (tests may clear it between steps).
    std::vector<kv::protocol::Bytes>& sent() { return sent_; }
    // Bytes sent over the whole life of the link.
    std::size_t bytesSent() const { return bytesSent_; }
    // Nothing is due any more: every pause, reply and timer has passed.
    bool idle() const { return queue_.empty() && !stepPosted_; }

  protected:
    void carryOut(const kv::protocol::Action& action) override;
    bool pausing() const override { return pausing_; }
    void stopClock() override;

  private:
    // Something due at a time of the virtual clock.
    struct Due {
        enum class Type { Opened, PauseOver, Bytes, Timer, Call } type = Type::Bytes;
        std::int64_t timeUs = 0;
        std::uint64_t seq = 0;
        std::uint64_t generation = 0; // of the opening, the pause or the timer it belongs to
        kv::protocol::Bytes bytes;
        int timer = 0;
        QPointer<QObject> context;
        std::function<void()> call;
    };

    void Schedule(Due::Type type, std::int64_t afterUs, std::uint64_t generation = 0);
    void Schedule(Due due);
    void PostStep();
    void Step();
    void BeginOpening();
    void CompleteOpening();
    void OnSent(const kv::protocol::Bytes& bytes);

    kv::sim::SimRadio& radio_;
    bool open_ = false;
    bool opening_ = false;
    bool portFails_ = false;
    QString failureReason_;
    QString failReason_;
    bool pausing_ = false;
    bool stepPosted_ = false;
    std::int64_t nowUs_ = 0;
    std::int64_t lineFreeUs_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t openGeneration_ = 0;  // a closing voids an opening under way
    std::uint64_t pauseGeneration_ = 0; // a stopped clock voids a pause under way
    std::map<int, std::uint64_t> timerGeneration_;
    std::vector<Due> queue_;
    std::vector<kv::protocol::Bytes> sent_;
    std::size_t bytesSent_ = 0;
};

} // namespace kvtest

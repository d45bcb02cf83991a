// Runs one radio exchange (a protocol engine) over a serial port, on the event loop of the calling
// thread: the GUI's or a QCoreApplication's. Waits and timers are scheduled, never slept, so the
// thread stays responsive while the exchange runs.
#pragma once

#include "enginelink.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QString>

#include <map>
#include <vector>

class QTimer;

namespace kv::io {

// What crossed the line during one exchange, for measuring the driver against the protocol's floor.
struct Transcript {
    struct Entry {
        qint64 atNs = 0;   // since the exchange started
        bool sent = false; // true: PC to radio; false: radio to PC
        protocol::Bytes bytes;
    };
    std::vector<Entry> entries;
    qint64 waitMs = 0;     // sum of the engine's pauses
    qint64 durationNs = 0; // from the engine's start to the end of the exchange

    std::size_t BytesSent() const;
    std::size_t BytesReceived() const;
    // The engine's pauses plus the line time of every byte exchanged at `baudRate`, 10 bits a byte.
    // (Bytes that cross while the engine waits on a timer of its own count too, so this is an upper
    // bound of the protocol's floor.)
    double PausesAndLineMs(int baudRate) const;
};

class EngineRunner : public EngineLink {
    Q_OBJECT
  public:
    explicit EngineRunner(QObject* parent = nullptr);
    ~EngineRunner() override;

    // Line speed used for the next opening (default 4800).
    void setBaudRate(int baudRate) { baudRate_ = baudRate; }
    // Keeps a transcript of the next exchanges (off by default).
    void setRecordTranscript(bool on) { recordTranscript_ = on; }
    const Transcript& transcript() const { return transcript_; }
    // How long the runner's pauses last, in percent of the radio's own (1..100, default 100): the
    // pause before every frame, after purging and inside the port opening, and the window pauses
    // of later(). Reply timers keep their length. A shorter pace is for the simulated radio, which
    // needs no pauses: the tests of the real serial path set it with the environment variable
    // KV5208_PACE_PERCENT, which every new runner reads. Values outside 1..100 mean 100.
    void setPacePercent(int percent) { pacePercent_ = percent >= 1 && percent <= 100 ? percent : 100; }
    int pacePercent() const { return pacePercent_; }

    // Opens the port: closes it, pauses 50 ms, opens `portName` with the radio's line settings and
    // discards its buffers.
    void openPort(const QString& portName) override;
    void run(const QString& portName, protocol::Engine& engine) override;
    void closePort() override;
    void later(int ms, QObject* context, std::function<void()> step) override;
    bool isPortOpen() const override { return port_->isOpen(); }
    QString portFailureReason() const override { return failureReason_; }

  protected:
    void carryOut(const protocol::Action& action) override;
    bool pausing() const override;
    void stopClock() override;
    void exchangeStarting() override;
    void exchangeEnding() override;
    QString tracePortName() const override { return portName_; }

  private:
    void beginOpening();
    void completeOpening();
    void onReadyRead();
    void onPortError(QSerialPort::SerialPortError error);
    void record(bool sent, const protocol::Bytes& bytes);
    int paced(int ms) const { return ms * pacePercent_ / 100; }

    QSerialPort* port_;
    QTimer* openTimer_;
    QTimer* waitTimer_;
    std::map<int, QTimer*> timers_;
    QString portName_;
    QString openName_; // name of the port while it is open
    QString failureReason_;
    int baudRate_ = 4800;
    int pacePercent_ = 100;
    bool opening_ = false;
    bool configuring_ = false;
    bool lineDead_ = false;
    bool recordTranscript_ = false;
    Transcript transcript_;
    QElapsedTimer clock_;
};

} // namespace kv::io

// A service link with a simulated radio behind it, in the test's process: actions are carried out
// on the event loop, replies arrive a moment after each send, and every time is shortened.
#pragma once

#include "service/servicelink.h"
#include "sim/sim_radio.h"

#include <QTimer>

#include <deque>
#include <map>
#include <vector>

namespace kvtest {

class SimLink : public kv::gui::ServiceLink {
  public:
    // Times of the engines are divided by `timeDivisor`.
    explicit SimLink(kv::sim::SimRadio& radio, int timeDivisor = 20) : radio_(radio), divisor_(timeDivisor) {}

    void run(kv::protocol::Engine& engine) override;
    bool isPortOpen() const override { return open_; }
    void closePort() override { open_ = false; }
    void cancel() override {
        if (engine_) Add(engine_->cancel());
    }

    // Opening the port fails from now on.
    void setPortFails(bool fails) { portFails_ = fails; }
    const std::vector<kv::protocol::Bytes>& sent() const { return sent_; }
    std::vector<kv::protocol::Bytes>& sent() { return sent_; }
    bool running() const { return engine_ != nullptr; }

  private:
    void Add(kv::protocol::Actions actions);
    void Pump();
    void Deliver(const kv::protocol::Bytes& bytes, unsigned generation);
    int Scaled(int ms) const { return ms / divisor_; }

    kv::sim::SimRadio& radio_;
    int divisor_;
    kv::protocol::Engine* engine_ = nullptr;
    bool open_ = false;
    bool portFails_ = false;
    bool waiting_ = false;
    unsigned generation_ = 0;
    std::deque<kv::protocol::Action> actions_;
    std::map<int, QTimer*> timers_;
    std::vector<kv::protocol::Bytes> sent_;
};

} // namespace kvtest

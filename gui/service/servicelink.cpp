/*
 * Supplies the serial-port ServiceLink. PortLink owns an EngineRunner as its Qt child and forwards
 * every call to it. It re-emits the runner's finished and portOpened signals as its own. The port
 * name is read from the state record on each run, while the baud rate is set only once, at
 * construction.
 */
#include "service/servicelink.h"

#include "enginerunner.h"
#include "radioport.h"

namespace kv::gui {

namespace {

class PortLink : public ServiceLink {
  public:
    explicit PortLink(AppState& state) : state_(state), runner_(new io::EngineRunner(this)) {
        // A baud code whose rate is not above zero falls back to kRadioBaudRate.
        runner_->setBaudRate(io::BaudRateOfCode(state_.all.BaudRate) > 0
                                 ? io::BaudRateOfCode(state_.all.BaudRate)
                                 : io::kRadioBaudRate);
        connect(runner_, &io::EngineRunner::finished, this, &ServiceLink::finished);
        connect(runner_, &io::EngineRunner::portOpened, this, &ServiceLink::portOpened);
    }
    void run(protocol::Engine& engine) override { runner_->run(Q(state_.all.PortName), engine); }
    bool isPortOpen() const override { return runner_->isPortOpen(); }
    void closePort() override { runner_->closePort(); }
    void cancel() override { runner_->cancel(); }

  private:
    AppState& state_;
    io::EngineRunner* runner_;
};

} // namespace

std::unique_ptr<ServiceLink> MakePortLink(AppState& state) {
    return std::make_unique<PortLink>(state);
}

} // namespace kv::gui

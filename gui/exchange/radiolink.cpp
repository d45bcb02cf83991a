#include "exchange/radiolink.h"

#include "enginerunner.h"
#include "radioport.h"

namespace kv::gui {

std::unique_ptr<io::EngineLink> MakeRadioLink(AppState& state) {
    if (state.hooks.link) return state.hooks.link();
    auto runner = std::make_unique<io::EngineRunner>();
    runner->setBaudRate(io::BaudRateOfCode(state.all.BaudRate));
    return runner;
}

} // namespace kv::gui

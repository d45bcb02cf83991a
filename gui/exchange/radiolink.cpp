#include "exchange/radiolink.h"

#include "enginerunner.h"
#include "io/trace.h"
#include "radioport.h"

namespace kv::gui {

std::unique_ptr<io::EngineLink> MakeRadioLink(AppState& state) {
    std::unique_ptr<io::EngineLink> link;
    if (state.hooks.link) {
        link = state.hooks.link();
    } else {
        auto runner = std::make_unique<io::EngineRunner>();
        runner->setBaudRate(io::BaudRateOfCode(state.all.BaudRate));
        link = std::move(runner);
    }
    // Every window's exchanges go into the trace log the user set (Setup menu).
    if (link) link->setTraceFile(Q(TraceLogSetting(state.all)));
    return link;
}

} // namespace kv::gui

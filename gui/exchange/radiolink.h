// The link of a window that runs exchanges with the radio: the serial port driver, or what the
// state's hooks put in its place (a simulated radio in the tests).
#pragma once

#include "common/appstate.h"
#include "enginelink.h"

#include <memory>

namespace kv::gui {

// A new link for one window; the serial port driver opens ports at the state's line speed. The
// link writes the trace log of the settings, when one is set.
std::unique_ptr<io::EngineLink> MakeRadioLink(AppState& state);

} // namespace kv::gui

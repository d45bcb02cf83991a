// The simulated radio of this program run. Chosen like a port (kSimulatedPortName), it is started
// at the first exchange that uses it and kept until the program ends, so its memory carries from one
// exchange to the next: what a writing puts into it, a later reading gets back.
#pragma once

#include "common/appstate.h"
#include "simport.h"

#include <QString>

namespace kv::gui {

// The line speed of the simulated radio's next start (the program: the cable's 4800 baud, so that
// exchanges take the time they take with a radio; 0: bytes arrive at once).
void SetSimulatedRadioLineRate(int baudRate);
// The simulated radio, started now if it is not running: a radio of the current model with a new
// image. Throws std::runtime_error with the system's reason when it cannot be started.
io::SimulatedRadio& SimulatedRadioFor(const TALL& all);
// The running simulated radio; nullptr before its first use.
io::SimulatedRadio* RunningSimulatedRadio();
// Stops the simulated radio (its memory is lost); the next use starts a new one.
void StopSimulatedRadio();

// The device an exchange window opens for the state's PortName: the simulated radio's link when
// PortName names the simulation (starting it), otherwise PortName itself. Empty, with the reason in
// `error`, when the simulated radio cannot be started.
QString ExchangePortPath(const AppState& state, QString* error);

} // namespace kv::gui

/*
 * Keeps one simulated radio for the whole process in a function-local static, created lazily by
 * SimulatedRadioFor. It uses the line rate set beforehand and the model and demo image of the
 * settings at that moment. Later calls return the same radio whatever TALL they pass, until
 * StopSimulatedRadio drops it.
 */
#include "exchange/simulation.h"

#include "exchange/portchoice.h"
#include "sim/demo.h"
#include "state/tall.h"

#include <exception>
#include <memory>

namespace kv::gui {

namespace {

struct Simulation {
    int lineRate = io::kRadioBaudRate;
    std::unique_ptr<io::SimulatedRadio> radio;
};

Simulation& TheSimulation() {
    static Simulation simulation;
    return simulation;
}

} // namespace

void SetSimulatedRadioLineRate(int baudRate) {
    TheSimulation().lineRate = baudRate;
}

io::SimulatedRadio& SimulatedRadioFor(const TALL& all) {
    Simulation& s = TheSimulation();
    // Settings are read only at creation, so a model changed later takes effect only after
    // StopSimulatedRadio.
    if (!s.radio) {
        // A radio of the model the user works with, holding a new image of it with a few channels.
        s.radio = std::make_unique<io::SimulatedRadio>(sim::DemoImage(all), all.ModelIdent, s.lineRate);
    }
    return *s.radio;
}

io::SimulatedRadio* RunningSimulatedRadio() {
    return TheSimulation().radio.get();
}

void StopSimulatedRadio() {
    TheSimulation().radio.reset();
}

QString ExchangePortPath(const AppState& state, QString* error) {
    const QString name = Q(state.all.PortName);
    if (!IsSimulatedPort(state.all.PortName)) return name;
    try {
        return Q(SimulatedRadioFor(state.all).linkPath());
    } catch (const std::exception& e) {
        if (error) *error = Q(e.what());
        return {};
    }
}

} // namespace kv::gui

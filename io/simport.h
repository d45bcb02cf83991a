// A simulated radio inside the program: the radio's side of the protocol served on a
// pseudo-terminal by a thread of its own. The program opens the pseudo-terminal's link as if it
// were the radio's serial port, so the exchanges run through the real serial path without hardware.
#pragma once

#include "ptylink.h"
#include "sim/sim_radio.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kv::io {

class SimulatedRadio {
  public:
    // Starts a radio with `memory` reporting the model `ident`. Its link lies in a folder of its own
    // that only this user can enter ($XDG_RUNTIME_DIR, else the temporary folder) and ends in a
    // digit, as a port name must. `lineRate` 0 delivers bytes at once; otherwise every byte takes
    // its line time at that rate. Throws std::runtime_error with the system's reason.
    SimulatedRadio(const RadioImage& memory, const std::string& ident, int lineRate);
    ~SimulatedRadio(); // stops the radio and removes its link and folder
    SimulatedRadio(const SimulatedRadio&) = delete;
    SimulatedRadio& operator=(const SimulatedRadio&) = delete;

    // The path to open as the serial port.
    const std::string& linkPath() const { return link_->linkPath(); }

    // Runs `f` with the radio while the line is held (its memory, faults, frames received).
    template <typename F> decltype(auto) with(F&& f) {
        std::lock_guard lock(mutex_);
        return f(radio_);
    }

  private:
    std::vector<PtyLink::Answer> Respond(std::span<const std::uint8_t> received);

    std::string folder_;
    std::mutex mutex_;
    sim::SimRadio radio_;
    std::chrono::steady_clock::time_point lastByte_{};
    std::unique_ptr<PtyLink> link_;
    std::thread thread_;
};

} // namespace kv::io

// The simulated radio's alignment mode: it accepts the entry code, then alignment reads and writes
// (also of the values above the first 288 addresses, which only the radio holds), the battery and
// VOX samples and the transmitter switch, until a script closes with 'B' (the radio stays in
// alignment mode) or 'E' (it leaves it).
#pragma once

#include "sim/sim_radio.h"
#include "state/alignment.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kv::sim {

class SimService {
  public:
    // Teaches the radio the alignment commands. This object must outlive the radio's use.
    void Install(SimRadio& radio);

    // Entry codes accepted so far.
    int entries() const { return entries_; }
    // A script is open (entry code accepted, no closing frame yet).
    bool scriptOpen() const { return scriptOpen_; }
    // The radio works in alignment mode (last script closed with 'B').
    bool alignMode() const { return alignMode_; }
    bool transmitting() const { return transmitting_; }
    // Scripts closed with 'E'.
    int leaves() const { return leaves_; }
    // The value the radio holds at an alignment address (0..863).
    std::uint8_t Value(const SimRadio& radio, int a) const;
    void SetValue(SimRadio& radio, int a, std::uint8_t value);
    // Sampled values answered to the battery and VOX samples (reply bytes 1 and 2).
    void setBatterySample(std::uint8_t b1, std::uint8_t b2) { battery_ = {b1, b2}; }
    void setVoxSample(std::uint8_t b1, std::uint8_t b2) { vox_ = {b1, b2}; }
    // Refuse the entry code (answer 0x15).
    void setRefuseEntry(bool refuse) { refuseEntry_ = refuse; }

    // The extension itself, for a radio that combines several.
    std::optional<ExtensionResult> Handle(std::span<const std::uint8_t> pending, SimRadio& radio);

  private:
    std::array<std::uint8_t, kAlignMaxAddress + 1 - kAlignCopySize> upper_{};
    std::array<std::uint8_t, 2> battery_{0x80, 0x7F};
    std::array<std::uint8_t, 2> vox_{0x20, 0x21};
    int entries_ = 0;
    int leaves_ = 0;
    bool scriptOpen_ = false;
    bool alignMode_ = false;
    bool transmitting_ = false;
    bool refuseEntry_ = false;
};

} // namespace kv::sim

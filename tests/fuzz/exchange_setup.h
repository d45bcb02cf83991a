// The exchanges the exchange target drives, chosen by the first two bytes of its input: which
// engine, and the flags of the state record and the window that matter to it.
#pragma once

#include "protocol/exchange.h"

#include <cstdint>
#include <memory>

namespace kvfuzz {

enum class ExchangeKind : std::uint8_t { Read, Write, PasswordChange, FactoryRead, FactoryWrite, Count };

enum SetupFlag : std::uint8_t {
    kUniversalPassword = 1,  // a universal password is configured (the password step runs)
    kAlignmentIncluded = 2,  // the alignment region travels with the image
    kFactoryIncluded = 4,    // the factory region travels with the image
    kUpdatePassword = 8,     // the writing sets a new password
    kAskMcuTime = 16,        // the factory reading asks the MCU clock first
    kDevicePort = 32,        // the port is a device name ("ttyUSB0") instead of "COM3"
    kPasswordPanelOpen = 64, // the writing's password panel is open
    kOtherTexts = 128,       // texts the window refuses: a new password that is not digits, or two that differ
};

struct ExchangeSetup {
    ExchangeKind kind = ExchangeKind::Read;
    std::uint8_t flags = 0;

    static ExchangeSetup From(std::uint8_t kindByte, std::uint8_t flags) {
        return {static_cast<ExchangeKind>(kindByte % static_cast<std::uint8_t>(ExchangeKind::Count)), flags};
    }
    bool Has(SetupFlag f) const { return (flags & f) != 0; }
    // Sets the state record up for the exchange.
    void Apply(kv::TALL& all) const;
    // The engine of the exchange over that state record.
    std::unique_ptr<kv::protocol::FrameExchange> Make(kv::TALL& all, kv::protocol::ExchangeHooks hooks) const;
};

// Hooks with fixed answers: the lowest random value, a fixed clock.
kv::protocol::ExchangeHooks FixedHooks();

} // namespace kvfuzz

/*
 * Turns the setup flags into fields of the state record and builds the engine of the chosen
 * exchange kind over that record. FixedHooks gives hooks with fixed answers, so a run repeats
 * exactly.
 */
#include "exchange_setup.h"

#include "codec/factory.h"
#include "protocol/factory_engine.h"
#include "protocol/password_engine.h"
#include "protocol/read_engine.h"
#include "protocol/write_engine.h"
#include "state/tall.h"

namespace kvfuzz {

using namespace kv::protocol;

void ExchangeSetup::Apply(kv::TALL& all) const {
    // Without the flag the password field keeps whatever the state had.
    if (Has(kUniversalPassword)) all.UniversalPassword = "20240305";
    all.AlignmentIncluded = Has(kAlignmentIncluded) ? 1 : 0;
    all.FactoryIncluded = Has(kFactoryIncluded) ? 1 : 0;
    if (Has(kDevicePort)) all.PortName = "/dev/ttyUSB0";
}

std::unique_ptr<FrameExchange> ExchangeSetup::Make(kv::TALL& all, ExchangeHooks hooks) const {
    switch (kind) {
    case ExchangeKind::Read:
        return std::make_unique<ReadEngine>(all, std::move(hooks));
    case ExchangeKind::Write: {
        WriteOptions options;
        options.passwordPanelOpen = Has(kPasswordPanelOpen);
        options.updatePassword = Has(kUpdatePassword);
        // With kOtherTexts a password that is not all digits, otherwise digits with spaces around
        // them.
        options.newPassword = Has(kOtherTexts) ? "12a4" : " 4321 ";
        return std::make_unique<WriteEngine>(all, options, std::move(hooks));
    }
    case ExchangeKind::PasswordChange: {
        // The last two texts differ only with kOtherTexts.
        PasswordChangeTexts texts{"", "2468", Has(kOtherTexts) ? "1357" : "2468"};
        return std::make_unique<PasswordChangeEngine>(all, texts, std::move(hooks));
    }
    // Both factory kinds leave the switch for the one FactoryEngine below, told by a bool whether
    // it reads; From never yields Count.
    case ExchangeKind::FactoryRead:
    case ExchangeKind::FactoryWrite:
    case ExchangeKind::Count:
        break;
    }
    return std::make_unique<FactoryEngine>(all, kind == ExchangeKind::FactoryRead, Has(kAskMcuTime),
                                           kv::RecordsOfImage(all), std::move(hooks));
}

ExchangeHooks FixedHooks() {
    ExchangeHooks hooks;
    // Always the lower bound of the range, so every random choice is the same in each run.
    hooks.random = [](int lo, int) { return lo; };
    hooks.now = [] { return std::string("2024-03-05 14:07:09"); };
    return hooks;
}

} // namespace kvfuzz

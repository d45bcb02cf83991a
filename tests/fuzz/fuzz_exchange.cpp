// The read, write, password-change and factory exchanges fed radio bytes in any split, with timer
// expiries, line errors, cancels and new starts drawn from the input. Input: exchange kind, setup
// flags, then the event stream of engine_driver.h (a command starts a new exchange once the last
// one has finished; the password dialog takes its entry from the input).
#include "engine_driver.h"
#include "exchange_setup.h"
#include "fuzz_support.h"

#include "protocol/frames.h"
#include "protocol/read_engine.h"

namespace {

using kv::protocol::Outcome;
using namespace kvfuzz;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t kindByte = in.byte();
    const ExchangeSetup setup = ExchangeSetup::From(kindByte, in.byte());
    kv::TALL all = NewState();
    setup.Apply(all);

    auto engine = setup.Make(all, FixedHooks());

    // The state of the record when the current exchange started.
    kv::TALL before = all;
    ContractDriver driver(*engine, kv::protocol::kMaxReplyBytes);
    // The password dialog, answered when it is asked: a length byte, then the entry (empty:
    // dismissed).
    driver.answerPassword = [&in]() -> std::optional<std::string> {
        const std::size_t n = in.byte() % 12;
        std::string entry = in.text(n);
        if (entry.empty()) return std::nullopt;
        return entry;
    };
    driver.onFinished = [&](Outcome outcome) {
        const std::string model = all.ModelName + " " + all.BandText;
        switch (setup.kind) {
        case ExchangeKind::Read:
            if (outcome == Outcome::Success) {
                KV_FUZZ_CHECK(all.Modified == 1, "a completed reading marks the image modified");
            } else {
                KV_FUZZ_CHECK(all.Image == before.Image, "a reading that did not complete leaves the image");
                KV_FUZZ_CHECK(model == before.ModelName + " " + before.BandText,
                              "a reading that did not complete leaves model and band");
                KV_FUZZ_CHECK(all.Modified == before.Modified, "a reading that did not complete leaves Modified");
            }
            break;
        case ExchangeKind::Write:
            // Model header, date stamp and password record are all the writing changes.
            KV_FUZZ_CHECK(SameImageOutside(all.Image, before.Image,
                                      {{kv::kModelHeaderOffset, kv::kBandCodeOffset},
                                       {kv::kDateStampOffset, kv::kDateStampOffset + kv::kDateStampLength - 1},
                                       {kv::kPasswordOffset, kv::kPasswordOffset + 15}}),
                          "a writing changes the image only in the header, the date stamp and the password");
            break;
        case ExchangeKind::PasswordChange:
            KV_FUZZ_CHECK(SameImageOutside(all.Image, before.Image, {{kv::kPasswordOffset, kv::kPasswordOffset + 15}}),
                          "a password change touches only the password record");
            KV_FUZZ_CHECK(all.Modified == before.Modified && all.CurrentPassword == before.CurrentPassword,
                          "a password change leaves Modified and the current password");
            break;
        case ExchangeKind::FactoryRead:
        case ExchangeKind::FactoryWrite:
        case ExchangeKind::Count:
            KV_FUZZ_CHECK(all.Image == before.Image, "the factory exchange leaves the image to its window");
            break;
        }
    };

    driver.Start();
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        switch (op & kOpMask) {
        case kOpTimer:
            driver.FireTimer();
            break;
        case kOpLineError:
            driver.LineError();
            break;
        case kOpCancel:
            driver.Cancel();
            break;
        case kOpCommand:
            in.byte();
            if (!driver.open()) {
                before = all;
                driver.Start();
            }
            break;
        default: {
            const auto bytes = in.take(in.byte());
            driver.Bytes(bytes);
            break;
        }
        }
    }
    driver.RunOut();
    return 0;
}

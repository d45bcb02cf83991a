// The alignment exchange over the whole life of the parameter adjustment window: the window's
// commands, radio bytes in any split, timer expiries, line errors and cancel drawn from the input,
// then the window closes. Input: a setup byte (bit 0: no test frequency), then the event stream
// of engine_driver.h whose command byte picks an AlignCommand (align_commands.h).
#include "align_commands.h"
#include "engine_driver.h"
#include "fuzz_support.h"

#include "protocol/align_engine.h"
#include "state/alignment.h"

#include <algorithm>

namespace {

using kv::protocol::AlignEngine;
using namespace kvfuzz;

// Runs a command of the window: the driver carries out what the engine answers to it.
void Command(Input& in, ContractDriver& driver, AlignEngine& engine) {
    auto run = [&driver](const kv::protocol::Actions& answer) { driver.Perform(answer, "command"); };
    switch (in.byte() % kAlignCommandCount) {
    case kEnter:
        run(engine.EnterAlignment());
        break;
    case kRead:
        run(engine.ReadAlignment());
        break;
    case kWrite:
        run(engine.WriteAlignment());
        break;
    case kLeave:
        run(engine.LeaveAlignment());
        break;
    case kBattery:
        run(engine.SampleBattery(in.byte() % (kv::align::kBatteryCount + 1)));
        break;
    case kVox:
        run(engine.SampleVox());
        break;
    case kPtt:
        run(engine.Ptt());
        break;
    case kWriteValues: {
        const ValueWrite w = ValueWrite::From(in);
        run(engine.WriteValues(w.address, w.bytes));
        break;
    }
    case kWriteTwo: {
        const ValueWrite w1 = ValueWrite::From(in);
        const ValueWrite w2 = ValueWrite::From(in);
        run(engine.WriteTwo(w1.address, w1.bytes, w2.address, w2.bytes));
        break;
    }
    default:
        driver.Perform(engine.CloseQuery(), "close");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t setup = in.byte();
    kv::TALL all = NewState();
    kv::StoreAlignmentDefaults(all);
    const kv::TALL before = all;
    kv::AlignExtras extras;
    AlignEngine engine(all, extras);
    if ((setup & 1) == 0) engine.setTestFrequency("405.52500MHz");

    ContractDriver driver(engine, kv::protocol::kAlignRxLimit);
    driver.Open();
    PresentAlignEngine(driver, engine);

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
            Command(in, driver, engine);
            break;
        default:
            driver.Bytes(in.take(in.byte()));
            break;
        }
    }
    if (driver.open()) {
        // The window closes: the radio is taken out of alignment mode, then the window goes.
        driver.Perform(engine.CloseQuery(), "close");
        driver.RunOut();
    }
    KV_FUZZ_CHECK(driver.finishes() == 1, "the window's exchange finishes exactly once");
    // The alignment exchange only ever changes the local copy of the alignment values.
    KV_FUZZ_CHECK(SameImageOutside(all.Image, before.Image, {{kv::kAlignStart, kv::kAlignEnd}}),
                  "the alignment exchange changes nothing outside the alignment region");
    return 0;
}

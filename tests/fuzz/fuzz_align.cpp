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

using kv::protocol::Actions;
using kv::protocol::AlignEngine;
using namespace kvfuzz;

// Runs a command of the window through the engine contract: queued, then start().
template <class Command> void Run(ContractDriver& driver, AlignEngine& engine, Command command) {
    engine.Queue([command](AlignEngine& e) { return command(e); });
    driver.Perform(engine.start(), "command");
}

void Command(Input& in, ContractDriver& driver, AlignEngine& engine) {
    switch (in.byte() % kAlignCommandCount) {
    case kEnter:
        Run(driver, engine, [](AlignEngine& e) { return e.EnterAlignment(); });
        break;
    case kRead:
        Run(driver, engine, [](AlignEngine& e) { return e.ReadAlignment(); });
        break;
    case kWrite:
        Run(driver, engine, [](AlignEngine& e) { return e.WriteAlignment(); });
        break;
    case kLeave:
        Run(driver, engine, [](AlignEngine& e) { return e.LeaveAlignment(); });
        break;
    case kBattery: {
        const int tag = in.byte() % (kv::align::kBatteryCount + 1);
        Run(driver, engine, [tag](AlignEngine& e) { return e.SampleBattery(tag); });
        break;
    }
    case kVox:
        Run(driver, engine, [](AlignEngine& e) { return e.SampleVox(); });
        break;
    case kPtt:
        Run(driver, engine, [](AlignEngine& e) { return e.Ptt(); });
        break;
    case kWriteValues: {
        const ValueWrite w = ValueWrite::From(in);
        Run(driver, engine, [w](AlignEngine& e) { return e.WriteValues(w.address, w.bytes); });
        break;
    }
    case kWriteTwo: {
        const ValueWrite w1 = ValueWrite::From(in);
        const ValueWrite w2 = ValueWrite::From(in);
        Run(driver, engine, [w1, w2](AlignEngine& e) { return e.WriteTwo(w1.address, w1.bytes, w2.address, w2.bytes); });
        break;
    }
    default: {
        Actions actions;
        engine.CloseQuery(actions);
        driver.Perform(actions, "close");
        break;
    }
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
        Actions actions;
        engine.CloseQuery(actions);
        driver.Perform(actions, "close");
        driver.RunOut();
    }
    KV_FUZZ_CHECK(driver.finishes() == 1, "the window's exchange finishes exactly once");
    // The alignment exchange only ever changes the local copy of the alignment values.
    KV_FUZZ_CHECK(SameImageOutside(all.Image, before.Image, {{kv::kAlignStart, kv::kAlignEnd}}),
                  "the alignment exchange changes nothing outside the alignment region");
    return 0;
}

// The commands of the parameter adjustment window as the alignment target draws them: a command
// byte and, for some, argument bytes. Shared by the target and the seed generator.
#pragma once

#include "engine_driver.h"
#include "fuzz_support.h"
#include "protocol/align_engine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvfuzz {

enum AlignCommand : std::uint8_t {
    kEnter,
    kRead,
    kWrite,
    kLeave,
    kBattery, // + tag byte
    kVox,
    kPtt,
    kWriteValues, // + address (2 bytes), count byte, that many bytes
    kWriteTwo,    // + two times address, count, bytes
    kClose,
    kAlignCommandCount,
};

// One value write drawn from the input: address and bytes.
struct ValueWrite {
    int address = 0;
    std::vector<std::uint8_t> bytes;

    static ValueWrite From(Input& in) {
        ValueWrite w;
        w.address = ((in.byte() << 8) | in.byte()) % (kv::kAlignMaxAddress + 2);
        const auto b = in.take(in.byte() % (kv::kBlockSize + 1));
        w.bytes.assign(b.begin(), b.end());
        return w;
    }
    void To(Output& out) const {
        out.byte(static_cast<std::uint8_t>(address >> 8));
        out.byte(static_cast<std::uint8_t>(address & 0xFF));
        out.byte(static_cast<std::uint8_t>(bytes.size()));
        out.bytes(bytes);
    }
};

// Presents the engine as the parameter adjustment window does, checking what it is told: the
// progress bar stays within its maximum, and a closed port is closed. While the engine keeps the
// window busy (a bulk script runs) a timer must run, so the window always comes back to the user;
// between scripts the engine rightly waits for the user with no timer.
inline void PresentAlignEngine(ContractDriver& driver, kv::protocol::AlignEngine& engine) {
    using kv::protocol::AlignNotice;
    driver.mustKeepTimer = [&engine] { return engine.busy(); };
    auto progressMax = std::make_shared<int>(0);
    driver.onNotice = [&engine, progressMax](const kv::protocol::Notice& notice) {
        const AlignNotice n = AlignNotice::Of(notice);
        if (n.kind == AlignNotice::Kind::ProgressShown) *progressMax = n.value;
        if (n.kind == AlignNotice::Kind::ProgressPos)
            KV_FUZZ_CHECK(n.value >= 0 && n.value <= *progressMax, "the progress bar stays within 0..max");
        if (n.kind == AlignNotice::Kind::PortClosed) engine.setPortOpen(false);
    };
}

} // namespace kvfuzz

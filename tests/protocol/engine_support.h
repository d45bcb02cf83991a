// Shared pieces of the engine tests: a state record ready for an exchange, a radio memory with
// recognisable contents, and short forms of the frames.
#pragma once

#include "protocol/frames.h"
#include "protocol/handshake.h"
#include "sim/sim_radio.h"
#include "sim/virtual_line.h"
#include "support/fixtures.h"

#include <string>
#include <utility>
#include <vector>

namespace kvtest {

using kv::protocol::Bytes;

// A host code from fixed sources, as start-up would derive it on some machine.
inline std::string TestHostCode() {
    kv::protocol::HostSources src{
        [] { return std::string("WD-12345XYZ"); },
        [] {
            return kv::protocol::CpuSignature{0x000906EA, 0x01100800, 0x7FFAFBBF, 0xBFEBFBFF};
        }};
    return kv::protocol::HostCodeOf(kv::protocol::BuildHostIdentifier("KV52", src));
}

// A fault of the simulated radio on the nth frame of a kind (0: every frame), with the bytes of a
// replacement answer and a delay where the fault takes them.
inline kv::sim::Fault MakeFault(kv::sim::FrameKind kind, int nth, kv::sim::FaultKind fault, Bytes bytes = {},
                                int delayMs = 0) {
    kv::sim::Fault f;
    f.kind = kind;
    f.nth = nth;
    f.fault = fault;
    f.delayMs = delayMs;
    f.bytes = std::move(bytes);
    return f;
}

// A state record as the exchange windows see it: model applied, new image, port COM3, host code.
inline kv::TALL ExchangeAll() {
    kv::TALL all = MakeAll();
    all.PortName = "COM3";
    all.HostCode = TestHostCode();
    all.Modified = 0;
    return all;
}

// A radio memory whose every byte tells where it is, with a valid settings area and model header
// from a new image of the given record, and the VHF band in the radio.
inline kv::RadioImage RadioMemory(const kv::TALL& base) {
    kv::RadioImage m = base.Image;
    for (int i = 0; i < kv::kImageSize; ++i) {
        const bool settings = i >= kv::kSettingsOffset && i < kv::kSettingsOffset + kv::kSettingsSize;
        if (!settings) m[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + i / 16) & 0xFF);
    }
    m[kv::kBandCodeOffset] = 0xF2; // 136 - 174MHz
    return m;
}

// A scripted random source: returns the values in turn (cycling), clamped into lo..hi.
inline kv::protocol::RandomInt Scripted(std::vector<int> values) {
    auto state = std::make_shared<std::pair<std::vector<int>, std::size_t>>(std::move(values), 0);
    return [state](int lo, int hi) {
        int v = state->first[state->second++ % state->first.size()];
        return v < lo ? lo : v > hi ? hi : v;
    };
}

inline Bytes Hello(char letter, char mode) {
    return {'P',
            'R',
            'O',
            'G',
            'R',
            'A',
            'M',
            static_cast<std::uint8_t>(letter),
            static_cast<std::uint8_t>(mode)};
}

} // namespace kvtest

/*
 * Implements the alignment-mode extension that a SimRadio asks before parsing each frame itself.
 * Handle first matches the waiting bytes against the entry code, which opens a script. While a
 * script is open, it consumes the closing byte, the battery and VOX sample frames, the transmitter
 * switch and the alignment writes that reach past the copy held in the radio image. Every other
 * frame is left to the radio. Value and SetValue route an alignment address either into the
 * radio's memory from kAlignStart on or into upper_.
 */
#include "sim/sim_service.h"

#include "protocol/align_engine.h"
#include "protocol/frames.h"

#include <algorithm>

namespace kv::sim {

namespace {

// How the bytes waiting at the radio compare with the start of a fixed frame.
enum class Match { No, Partial, Whole };
// Only the overlap is compared. Bytes that agree so far but are shorter than the frame give
// Partial, so the caller waits for more. Longer bytes can still give Whole, which leaves the rest
// for the next frame. Example: pending "AB" against frame "ABC" is Partial.
Match MatchPrefix(std::span<const std::uint8_t> pending, std::span<const std::uint8_t> frame) {
    const std::size_t n = std::min(pending.size(), frame.size());
    if (!std::equal(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(n), pending.begin()))
        return Match::No;
    return n == frame.size() ? Match::Whole : Match::Partial;
}

// A consumed count of 0 tells the radio the frame is not complete, and the bytes stay pending.
ExtensionResult Consumed(std::size_t n, Bytes reply = {}) {
    ExtensionResult r;
    r.consumed = n;
    r.reply.bytes = std::move(reply);
    return r;
}

} // namespace

void SimService::Install(SimRadio& radio) {
    radio.setExtension(
        [this](std::span<const std::uint8_t> pending, SimRadio& r) { return Handle(pending, r); });
}

// Address a below kAlignCopySize reads the radio image at kAlignStart + a. An address AlignExtras
// holds above that reads upper_ at a - kAlignCopySize. Any other address reads as 0xFF.
std::uint8_t SimService::Value(const SimRadio& radio, int a) const {
    if (a >= 0 && a < kAlignCopySize) return radio.memory()[static_cast<std::size_t>(kAlignStart + a)];
    if (AlignExtras::Holds(a)) return upper_[static_cast<std::size_t>(a - kAlignCopySize)];
    return 0xFF;
}

// Uses the same routing as Value; a write to an address outside both ranges is dropped.
void SimService::SetValue(SimRadio& radio, int a, std::uint8_t value) {
    if (a >= 0 && a < kAlignCopySize) {
        radio.memory()[static_cast<std::size_t>(kAlignStart + a)] = value;
    } else if (AlignExtras::Holds(a)) {
        upper_[static_cast<std::size_t>(a - kAlignCopySize)] = value;
    }
}

std::optional<ExtensionResult> SimService::Handle(std::span<const std::uint8_t> pending, SimRadio& radio) {
    const auto code = EntryCode();
    // The entry code is recognised even inside an open script. A refused code is still consumed,
    // but it opens nothing and is not counted.
    switch (MatchPrefix(pending, code)) {
    case Match::Whole:
        if (refuseEntry_) return Consumed(code.size(), {protocol::kNak});
        ++entries_;
        scriptOpen_ = true;
        return Consumed(code.size(), {protocol::kAck});
    case Match::Partial:
        return Consumed(0);
    case Match::No:
        break;
    }
    // Everything else belongs to an open script; outside one the radio parses the frame itself.
    if (!scriptOpen_) return std::nullopt;
    // The extension is never called with empty pending bytes, so the first byte exists.
    const std::uint8_t first = pending[0];
    // Either closing byte closes the script unanswered. Only the end command counts a leave and
    // switches the transmitter off.
    if (first == protocol::kStayCommand || first == protocol::kEndCommand) {
        scriptOpen_ = false;
        alignMode_ = first == protocol::kStayCommand;
        if (!alignMode_) {
            ++leaves_;
            transmitting_ = false;
        }
        return Consumed(1);
    }
    // A sample is answered with the sample's first byte followed by its two stored values.
    for (const auto& sample : {protocol::kBatterySample, protocol::kVoxSample}) {
        switch (MatchPrefix(pending, sample)) {
        case Match::Whole: {
            const auto& v = sample == protocol::kBatterySample ? battery_ : vox_;
            return Consumed(sample.size(), {sample[0], v[0], v[1]});
        }
        case Match::Partial:
            return Consumed(0);
        case Match::No:
            break;
        }
    }
    // A two-byte frame; any second byte other than kPttOn switches the transmitter off.
    if (first == protocol::kPttCommand) {
        if (pending.size() < 2) return Consumed(0);
        transmitting_ = pending[1] == protocol::kPttOn;
        return Consumed(2, {protocol::kAck});
    }
    if (first == protocol::kAlignWrite) {
        // Writes reaching above the first 288 addresses go to the radio's own upper table; the
        // others are left to the radio's alignment write.
        if (pending.size() < 4) return Consumed(0);
        // Example: 16 values starting at kAlignCopySize - 8 cross the boundary, so the whole write
        // is taken here. Through SetValue, its first 8 values land in memory and the rest in
        // upper_.
        const int a = pending[1] * 256 + pending[2];
        const int n = pending[3];
        // A write lying wholly inside the copy is handled by the radio's own alignment write.
        if (a + n <= kAlignCopySize) return std::nullopt;
        if (pending.size() < static_cast<std::size_t>(4 + n)) return Consumed(0);
        for (int j = 0; j < n; ++j)
            SetValue(radio, a + j, pending[static_cast<std::size_t>(4 + j)]);
        return Consumed(static_cast<std::size_t>(4 + n), {protocol::kAck});
    }
    return std::nullopt;
}

} // namespace kv::sim

/*
 * Simulates the radio at the far end of the line. Incoming bytes are buffered, cut into frames by
 * their first byte, recorded in received_ and answered from a memory image. Each answer is then
 * changed by any configured faults that match it. An optional extension sees the buffered bytes
 * first and may take a frame for itself. A HangUp fault ends the session, and all later bytes are
 * ignored. Faults match through count(kind), which already includes the frame just recorded, so
 * nth counts from 1 and nth 0 matches every frame.
 */
#include "sim/sim_radio.h"

#include "files/datafile.h"
#include "protocol/frames.h"
#include "protocol/handshake.h"
#include "state/models.h"
#include "state/tall.h"

#include <algorithm>
#include <cstring>

namespace kv::sim {

namespace {

using namespace kv::protocol;

constexpr std::string_view kHelloText = "PROGRAM";

// The record number of record command bytes c1 c2; -1 when none.
int RecordNumberOf(std::uint8_t c1, std::uint8_t c2) {
    // Each record's command is built and its bytes 1 and 2 are compared, so the search is linear
    // in kRecordCount.
    for (int r = 0; r < kRecordCount; ++r) {
        std::array<std::uint8_t, kCommandLength> header{};
        BuildRecordCommand(r, header, true);
        if (header[1] == c1 && header[2] == c2) return r;
    }
    return -1;
}

int AddressOf(const Bytes& frame) {
    // Bytes 1 and 2 are the high and low byte of the address: 0x01 0x20 gives 288.
    return frame[1] * 256 + frame[2];
}

} // namespace

SimRadio::SimRadio() {
    // A blank memory reads 0xFF everywhere.
    memory_.fill(0xFF);
}

SimRadio::SimRadio(const RadioImage& memory) : memory_(memory) {}

std::optional<SimRadio> SimRadio::FromDataFile(const std::string& path, std::string* error) {
    TALL all = NewDefaultState();
    const LoadOutcome outcome = LoadDataFile(all, path);
    if (outcome.result != LoadResult::Ok) {
        // The error text is written only when a pointer is given. An empty detail falls back to a
        // text naming the path.
        if (error) *error = outcome.detail.empty() ? std::string("not a data file: ") + path : outcome.detail;
        return std::nullopt;
    }
    SimRadio radio(all.Image);
    radio.setIdent(all.ModelIdent);
    return radio;
}

int SimRadio::count(FrameKind kind) const {
    return static_cast<int>(std::count_if(received_.begin(), received_.end(),
                                          [kind](const Received& r) { return r.kind == kind; }));
}

Bytes SimRadio::modelRecord() const {
    Bytes record(kModelRecordLength, 0xFF);
    record[0] = 'P';
    // At most seven ident characters are kept. A shorter ident leaves 0xFF padding before the
    // variant byte.
    for (std::size_t i = 0; i < 7 && i < ident_.size(); ++i)
        record[1 + i] = static_cast<std::uint8_t>(ident_[i]);
    record[8] = variant_;
    record[9] = memory_[kBandCodeOffset];
    return record;
}

// Returns -1 for bytes that cannot start a known frame, 0 while the frame is still incomplete, and
// otherwise its length. Expects pending_ to be non-empty.
int SimRadio::FrameLength(FrameKind& kind) const {
    const Bytes& p = pending_;
    const std::size_t have = p.size();
    switch (p[0]) {
    case 'P': {
        kind = FrameKind::Hello;
        // Only the bytes received so far are compared with the hello text, so a wrong byte is
        // rejected without waiting for the rest.
        const std::size_t check = std::min<std::size_t>(have, kHelloText.size());
        if (std::memcmp(p.data(), kHelloText.data(), check) != 0) return -1;
        return have >= static_cast<std::size_t>(kHelloLength) ? kHelloLength : 0;
    }
    case kModelQuery:
        kind = FrameKind::ModelQuery;
        return 1;
    case 'M':
        kind = FrameKind::Ident;
        return have >= static_cast<std::size_t>(kIdentFrameLength) ? kIdentFrameLength : 0;
    case kAck:
        kind = FrameKind::Ack;
        return 1;
    case kBlockRead:
        kind = FrameKind::BlockRead;
        return have >= 4 ? 4 : 0;
    case kAlignRead:
        kind = FrameKind::AlignRead;
        return have >= 4 ? 4 : 0;
    case kBlockWrite:
        kind = FrameKind::BlockWrite;
        return have >= static_cast<std::size_t>(kDataFrameLength) ? kDataFrameLength : 0;
    case kAlignWrite: {
        kind = FrameKind::AlignWrite;
        if (have < 4) return 0;
        // Byte 3 carries the data length: 16 gives a 20-byte frame.
        const std::size_t total = 4u + p[3];
        return have >= total ? static_cast<int>(total) : 0;
    }
    case kRecordCommand: {
        if (have < 4) return 0;
        // The kind is decided only once byte 3 has arrived. An unknown record number or an unknown
        // tag rejects the first byte.
        if (RecordNumberOf(p[1], p[2]) < 0) return -1;
        if (p[3] == kRecordReadTag) {
            kind = FrameKind::RecordRead;
            return 4;
        }
        if (p[3] != kRecordWriteTag0 && p[3] != kRecordWriteTag) return -1;
        kind = FrameKind::RecordWrite;
        return have >= static_cast<std::size_t>(kDataFrameLength) ? kDataFrameLength : 0;
    }
    case 'T': {
        kind = FrameKind::TimeQuery;
        constexpr std::string_view text = "TMCU";
        const std::size_t check = std::min<std::size_t>(have, text.size());
        if (std::memcmp(p.data(), text.data(), check) != 0) return -1;
        return have >= 4 ? 4 : 0;
    }
    case kEndCommand:
        kind = FrameKind::End;
        return 1;
    default:
        return -1;
    }
}

std::vector<SimReply> SimRadio::onBytes(std::span<const std::uint8_t> bytes) {
    std::vector<SimReply> replies;
    if (hungUp_) return replies;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    // The loop stops when the buffer empties, when a frame is incomplete, or on a hang-up.
    while (!pending_.empty() && !hungUp_) {
        if (extension_) {
            if (auto ext = extension_(pending_, *this)) {
                // The extension declines with no value. A value that consumes 0 bytes waits for
                // more bytes, and the consumed count is capped at what is buffered.
                if (ext->consumed == 0) break;
                const std::size_t n = std::min(ext->consumed, pending_.size());
                Bytes frame(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
                pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
                received_.push_back({FrameKind::Extension, frame});
                replies.push_back(ApplyFaults(FrameKind::Extension, std::move(ext->reply)));
                continue;
            }
        }
        // The placeholder kind is overwritten by FrameLength for every frame it recognises.
        FrameKind kind = FrameKind::Hello;
        const int length = FrameLength(kind);
        if (length == 0) break;
        if (length < 0) {
            // Dropping one byte lets the parser find its way back to the next frame start.
            pending_.erase(pending_.begin());
            continue;
        }
        Bytes frame(pending_.begin(), pending_.begin() + length);
        pending_.erase(pending_.begin(), pending_.begin() + length);
        // The frame is recorded before it is answered, so the counts used for fault matching
        // include it.
        received_.push_back({kind, frame});
        replies.push_back(ApplyFaults(kind, Answer(kind, frame)));
    }
    return replies;
}

SimReply SimRadio::Answer(FrameKind kind, const Bytes& frame) {
    SimReply reply;
    // Appends 16 bytes of memory to the reply, with 0xFF for any position outside the image.
    auto data = [&](int offset) {
        for (int i = 0; i < 16; ++i) {
            const int at = offset + i;
            reply.bytes.push_back(at >= 0 && at < kImageSize ? memory_[static_cast<std::size_t>(at)] : 0xFF);
        }
    };
    // Stores n bytes of the frame, starting at frame[from], ignoring any position outside the
    // image. Every store is acknowledged, whatever was kept.
    auto store = [&](int offset, std::size_t from, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const int at = offset + static_cast<int>(i);
            if (at >= 0 && at < kImageSize) memory_[static_cast<std::size_t>(at)] = frame[from + i];
        }
        // A radio with a bad memory cell: acknowledged, but one byte kept complemented.
        const int nth = count(kind);
        for (const Fault& f : faults_) {
            const int at = offset + f.value;
            // f.value is the byte's position inside the stored data, and it must be below n.
            if (f.kind == kind && f.fault == FaultKind::StoreWrong && (f.nth == 0 || f.nth == nth) &&
                f.value < n && at >= 0 && at < kImageSize)
                memory_[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(~frame[from + f.value]);
        }
        reply.bytes = {kAck};
    };
    switch (kind) {
    case FrameKind::Hello:
    case FrameKind::Ack:
        reply.bytes = {kAck};
        break;
    case FrameKind::ModelQuery:
        reply.bytes = modelRecord();
        break;
    case FrameKind::Ident: {
        std::array<std::uint8_t, kIdentFrameLength> f{};
        std::copy_n(frame.begin(), kIdentFrameLength, f.begin());
        // A wrong check byte in position 15 gets a NAK; a right one gets the answer byte computed
        // from the frame.
        reply.bytes = {IdentCheckByte(f) == f[15] ? IdentAnswerByte(f) : kNak};
        break;
    }
    case FrameKind::BlockRead:
        // The reply repeats the request's header under the write command byte, then carries 16
        // bytes from memory.
        reply.bytes = {kBlockWrite, frame[1], frame[2], frame[3]};
        data(AddressOf(frame));
        break;
    case FrameKind::AlignRead:
        reply.bytes = {kAlignWrite, frame[1], frame[2], frame[3]};
        data(kAlignStart + AddressOf(frame));
        break;
    case FrameKind::RecordRead:
        // A record read is answered under the first write tag, followed by the record's 16 bytes.
        reply.bytes = {kRecordCommand, frame[1], frame[2], kRecordWriteTag0};
        data(RecordOffset(RecordNumberOf(frame[1], frame[2])));
        break;
    case FrameKind::BlockWrite:
        store(AddressOf(frame), 4, 16);
        break;
    case FrameKind::AlignWrite:
        store(kAlignStart + AddressOf(frame), 4, frame[3]);
        break;
    case FrameKind::RecordWrite:
        store(RecordOffset(RecordNumberOf(frame[1], frame[2])), 4, 16);
        break;
    case FrameKind::TimeQuery:
        reply.bytes = {'T', 'M', 'C', 'U'};
        // Each of the 14 clock characters is sent as its digit value. A short clock is padded with
        // '0' and a non-digit becomes 0, so the clock "12" sends 1, 2 and twelve zeros.
        for (std::size_t i = 0; i < 14; ++i) {
            const char c = i < clock_.size() ? clock_[i] : '0';
            reply.bytes.push_back(static_cast<std::uint8_t>(c >= '0' && c <= '9' ? c - '0' : 0));
        }
        reply.bytes.push_back(0xFF);
        reply.bytes.push_back(0xFF);
        break;
    case FrameKind::End:
    // An end frame gets no reply bytes, and neither does an extension frame here.
    case FrameKind::Extension:
        break;
    }
    return reply;
}

SimReply SimRadio::ApplyFaults(FrameKind kind, SimReply reply) {
    const int n = count(kind);
    // Every matching fault is applied in list order on top of the earlier ones. Garble followed by
    // Shorten first complements every byte and then drops the last one.
    for (const Fault& f : faults_) {
        if (f.kind != kind || (f.nth != 0 && f.nth != n)) continue;
        switch (f.fault) {
        case FaultKind::Silent:
            reply.bytes.clear();
            break;
        case FaultKind::Garble:
            for (auto& b : reply.bytes)
                b = static_cast<std::uint8_t>(~b);
            break;
        case FaultKind::Shorten:
            if (!reply.bytes.empty()) reply.bytes.pop_back();
            break;
        case FaultKind::Extra:
            reply.bytes.push_back(f.value);
            break;
        case FaultKind::WrongAnswer:
            // Only the first byte of the reply is raised by one.
            if (!reply.bytes.empty()) ++reply.bytes[0];
            break;
        case FaultKind::Refuse:
            reply.bytes = {kNak};
            break;
        case FaultKind::Replace:
            reply.bytes = f.bytes;
            break;
        case FaultKind::Delay:
            reply.delayMs += f.delayMs;
            break;
        case FaultKind::StoreWrong: // applied when the frame is stored
            break;
        case FaultKind::HangUp:
            reply.bytes.clear();
            reply.hangUp = true;
            hungUp_ = true;
            // Bytes still buffered are dropped, and hungUp_ stops both the parsing loop and every
            // later call.
            pending_.clear();
            break;
        }
    }
    return reply;
}

} // namespace kv::sim

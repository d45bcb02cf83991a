// A simulated radio: the radio's side of the programming protocol over a 1072-byte memory laid out
// like the radio image. It consumes the bytes the PC sends (any split), recognises whole frames and
// answers them as the radio does. Faults can be injected per kind of frame, and an extension can
// teach it further commands (the service modes).
//
// Frames and answers:
//   hello "PROGRAM" + port letter + 'R'/'W'  -> 0x06 (every hello)
//   model query 0x02                          -> 16-byte model record: 'P', ident (7, 0xFF padded),
//                                                variant code, band code of the memory, 0xFF ...
//   identification frame 'M' + 14 + check     -> the answer byte computed from the frame, or 0x15
//                                                when its check byte is wrong
//   acknowledge 0x06                          -> 0x06
//   'R' hi lo 0x10                            -> 'W' hi lo 0x10 + 16 bytes of memory at the address
//   'S' hi lo 0x10                            -> 'X' hi lo 0x10 + 16 bytes of alignment block hi lo/16
//   'C' c1 c2 'R'                             -> 'C' c1 c2 'W' + 16 bytes of the factory record
//   'W' hi lo 0x10 + 16 / 'X' hi lo n + n / 'C' c1 c2 tag + 16 -> stored, 0x06
//   "TMCU"                                    -> 'T' 'M' 'C' 'U' + 14 digit values of the clock + FF FF
//   'E'                                       -> nothing
// A frame the radio does not know (and no extension claims) loses its first byte unanswered.
#pragma once

#include "protocol/engine.h"
#include "state/image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv::sim {

using Bytes = std::vector<std::uint8_t>;

// One answer of the radio.
struct SimReply {
    Bytes bytes;         // may be empty (nothing is answered)
    int delayMs = 0;     // extra time before the first byte leaves the radio
    bool hangUp = false; // the radio went away with this frame: nothing more is answered

    bool operator==(const SimReply&) const = default;
};

enum class FrameKind {
    Hello,
    ModelQuery,
    Ident,
    Ack,
    BlockRead,
    AlignRead,
    RecordRead,
    BlockWrite,
    AlignWrite,
    RecordWrite,
    TimeQuery,
    End,
    Extension, // a frame claimed by the extension
};

enum class FaultKind {
    Silent,      // no answer
    Garble,      // every byte of the answer complemented
    Shorten,     // the last byte of the answer left out
    Extra,       // one byte (value) appended to the answer
    WrongAnswer, // the first byte of the answer + 1 (for an identification frame: a wrong answer byte)
    Refuse,      // 0x15 instead of the answer
    Replace,     // the answer is `bytes`
    Delay,       // the answer leaves delayMs later
    HangUp,      // no answer to this frame nor to anything after it
    StoreWrong,  // a write frame is acknowledged, but its data byte `value` is stored complemented
};

// A fault applied to the nth frame (1-based) of a kind; nth 0 applies it to every frame of the kind.
struct Fault {
    FrameKind kind = FrameKind::Hello;
    int nth = 1;
    FaultKind fault = FaultKind::Silent;
    int delayMs = 0;
    std::uint8_t value = 0;
    Bytes bytes;
};

class SimRadio;

// What an extension makes of the bytes waiting at the radio.
struct ExtensionResult {
    std::size_t consumed = 0; // bytes of pending that form the frame; 0: the frame is not complete yet
    SimReply reply;
};
// Asked first for every frame with the bytes not yet consumed (pending is never empty). nullopt: the
// frame is not the extension's, the radio parses it itself. The extension may read and change the
// radio's memory and keep its own mode (for example an alignment mode entered by its own command).
using Extension =
    std::function<std::optional<ExtensionResult>(std::span<const std::uint8_t> pending, SimRadio& radio)>;

class SimRadio {
  public:
    // A radio with an erased memory (0xFF) and the built-in model "KV5208B".
    SimRadio();
    explicit SimRadio(const RadioImage& memory);
    // A radio whose memory is the image of a data file (*.dat); nullopt with the reason when the file
    // cannot be opened as a data file.
    static std::optional<SimRadio> FromDataFile(const std::string& path, std::string* error = nullptr);

    // Bytes from the PC. Returns one reply per frame completed by these bytes, in order.
    std::vector<SimReply> onBytes(std::span<const std::uint8_t> bytes);

    RadioImage& memory() { return memory_; }
    const RadioImage& memory() const { return memory_; }

    // The model record's identifier (7 characters at most) and variant code.
    void setIdent(std::string ident) { ident_ = std::move(ident); }
    void setVariant(std::uint8_t variant) { variant_ = variant; }
    const std::string& ident() const { return ident_; }
    // The 16-byte model record as answered to the model query.
    Bytes modelRecord() const;
    // The clock answered to "TMCU": 14 digits "yyyyMMddHHmmss".
    void setClock(std::string digits14) { clock_ = std::move(digits14); }

    void addFault(Fault fault) { faults_.push_back(std::move(fault)); }
    void clearFaults() { faults_.clear(); }
    void setExtension(Extension extension) { extension_ = std::move(extension); }

    // Every frame recognised so far, with its kind, in order.
    struct Received {
        FrameKind kind;
        Bytes bytes;
    };
    const std::vector<Received>& received() const { return received_; }
    // How many frames of a kind have been recognised.
    int count(FrameKind kind) const;
    bool hungUp() const { return hungUp_; }
    // Bytes received that form no complete frame yet.
    const Bytes& pending() const { return pending_; }
    // Forgets partial frames (a new connection).
    void resetLine() { pending_.clear(); }

  private:
    // The frame at the start of pending_: its length (0 when more bytes are needed, -1 when unknown).
    int FrameLength(FrameKind& kind) const;
    SimReply Answer(FrameKind kind, const Bytes& frame);
    SimReply ApplyFaults(FrameKind kind, SimReply reply);

    RadioImage memory_{};
    std::string ident_ = "KV5208B";
    std::uint8_t variant_ = 0;
    std::string clock_ = "20240305140709";
    std::vector<Fault> faults_;
    Extension extension_;
    Bytes pending_;
    std::vector<Received> received_;
    bool hungUp_ = false;
};

} // namespace kv::sim

// The pieces of the handshake every reading and writing opens with: the host identifier and the
// host code derived from it at start-up, the identification frame and the answer the radio must
// give, the model record check, and the scrambled password record.
#pragma once

#include "protocol/frames.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {
struct TALL;
}

namespace kv::protocol {

// Four CPUID leaf-1 results: EAX, EBX, ECX, EDX.
using CpuSignature = std::array<std::uint32_t, 4>;

// Where the host identifier comes from. Tests pass fixed sources.
struct HostSources {
    std::function<std::string()> diskSerial;                   // serial number, may be empty
    std::function<std::optional<CpuSignature>()> cpuSignature; // nullopt: not available
};
// The sources of this machine: ReadDiskSerial and ReadCpuSignature.
HostSources SystemHostSources();

// The first physical disk's serial number (at most 20 characters), or an empty text. Looks at the
// disks listed under <root>/sys/block (loop, ram, zram, device-mapper, md and optical devices are
// not physical disks) in name order, and for the first one takes its serial from sysfs or, failing
// that, from the udev database under <root>/run/udev/data.
std::string ReadDiskSerial(const std::string& root = "/");
// CPUID leaf 1 on x86; nullopt elsewhere.
std::optional<CpuSignature> ReadCpuSignature();

// The host identifier for a tag (normally 31 characters); no character of it is '0'.
std::string BuildHostIdentifier(std::string_view tag, const HostSources& sources = SystemHostSources());
// "M" followed by the identifier's characters at positions 0, 1, 2, 3, 5, 7, 11, 14, 17, 20, 22, 25,
// 27 and 29: 15 characters. A position beyond a short identifier's end gives 'Z'.
std::string HostCodeOf(std::string_view identifier);

using IdentFrame = std::array<std::uint8_t, kIdentFrameLength>;
// The check byte (byte 15) of an identification frame from its bytes 1..14.
std::uint8_t IdentCheckByte(std::span<const std::uint8_t, kIdentFrameLength> frame);
// The answer the radio gives to an identification frame, from its bytes 1..14.
std::uint8_t IdentAnswerByte(std::span<const std::uint8_t, kIdentFrameLength> frame);
// Fills the frame from the host code (missing characters are blanks) and its check byte; returns the
// answer byte the radio must give.
std::uint8_t BuildIdentFrame(IdentFrame& frame, std::string_view hostCode);

// Writes the scrambled password into record[offset .. offset+9]: 0xFF everywhere, then one byte per
// digit with a mask drawn from random(0, 8). Only digits can be scrambled: a character that is not a
// digit raises ConversionError before anything is written (see IsStorablePassword).
void ScramblePassword(std::span<std::uint8_t> record, int offset, std::string_view password,
                      const RandomInt& random);
// The digits of a scrambled password; an erased record gives an empty text.
std::string UnscramblePassword(std::span<const std::uint8_t> record, int offset);
// True when typed equals the universal password or the record's password.
bool PasswordMatches(std::span<const std::uint8_t> record, std::string_view typed,
                     std::string_view universal);
// True when the text can be stored as a password: digits only (an empty text erases the password).
bool IsStorablePassword(std::string_view text);

// The model check of a model record.
enum class ModelCheck { Reading, Writing };
struct ModelCheckResult {
    bool accepted = false;
    std::string ident; // the identifier named by the record (bytes 1..7 without 0xFF bytes)
    int channels = 0;  // channels of that model, 0 when the table has none
};
// Accepts a record that names a model of the table, whose variant code equals VariantCode (unless
// that is 0 or 0xFF) and, for writing, whose identifier equals ModelIdent.
ModelCheckResult CheckModelRecord(std::span<const std::uint8_t> record, const TALL& all, ModelCheck kind);
// True when the record is not a model record but an acknowledge followed by the start of one: byte 0
// is 0x06 and bytes 2..8 name a model of the table. A radio that answers late makes its acknowledge
// of the first hello count as the second's, and its second acknowledge then leads the model record.
bool IsShiftedModelRecord(std::span<const std::uint8_t> record);

} // namespace kv::protocol

// Factory records: the nine 16-byte records of the factory region as the factory window edits
// them (sales area, user password, serial number, factory time, embedded message), date stamps
// and the radio's MCU clock text.
#pragma once

#include "protocol/frames.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

struct TALL;

// The window's copy of the factory region: 14 blocks, records 0..8 first.
inline constexpr int kFactoryRegionSize = 224;
using FactoryRecords = std::array<std::uint8_t, kFactoryRegionSize>;
// Records 0..8 travel to and from the radio.
inline constexpr int kFactoryRecordCount = 9;
inline constexpr int kFactoryRecordSize = 16;
// The embedded message: four records of 16 characters.
inline constexpr int kMessageRecords = 4;
inline constexpr int kMessageLength = kMessageRecords * kFactoryRecordSize; // 64
// Longest user password.
inline constexpr int kUserPasswordLength = 10;
// MCU clock: 14 digit values in reply bytes 4..17.
inline constexpr int kMcuDigits = 14;

// Factory record numbers.
namespace record {
inline constexpr int kWriteTime = 0;
inline constexpr int kFactoryTime = 1;
inline constexpr int kSerial = 2;
inline constexpr int kSalesArea = 3;
inline constexpr int kPassword = 4;
inline constexpr int kMessage = 5; // 5..8
} // namespace record

// The fields of the factory window, as byte texts (one byte per character).
struct FactoryFields {
    std::string salesArea;
    std::string userPassword; // digits
    std::string serial;
    std::string factoryTime; // "yyyy-MM-dd HH:mm:ss", or empty
    std::string message;     // up to 64 characters
};

// True when the typed text is the factory window's super password: the universal password when one
// is configured, else the SuperPassword setting. An empty expected password matches nothing.
bool SuperPasswordMatches(const TALL& all, std::string_view typed);

// The 16 bytes of record r in the window's copy.
std::span<std::uint8_t, kFactoryRecordSize> Record(FactoryRecords& records, int r);
std::span<const std::uint8_t, kFactoryRecordSize> Record(const FactoryRecords& records, int r);

// Writes the fields into records 1..8 (record 0 is not touched). The user password is trimmed of
// blanks; one that is not all digits raises ConversionError before anything is written.
void GatherFactoryFields(const FactoryFields& fields, FactoryRecords& records,
                         const protocol::RandomInt& random);
// Copies records 0..8 into the image's factory region (blocks 9..13 of the copy are not copied).
void StoreFactoryRecords(TALL& all, const FactoryRecords& records);
// The fields the records hold.
FactoryFields FieldsOfRecords(const FactoryRecords& records);
// The window's copy taken from the image's factory region.
FactoryRecords RecordsOfImage(const TALL& all);

// "2024-03-05 14:07:09" of a date-stamp record; empty when all 16 bytes are 0xFF.
std::string ReadDateStamp(std::span<const std::uint8_t, kFactoryRecordSize> record);
// The MCU clock text of 14 digit values: "2024-03-05 14:07:09 " (a trailing blank).
std::string DecodeMcuTime(std::span<const std::uint8_t, kMcuDigits> digits);

} // namespace kv

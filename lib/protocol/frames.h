// Frames of the radio's programming protocol and the small byte operations the exchanges share:
// hello frames, block and record commands, block addresses and text fields.
#pragma once

#include "protocol/engine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kv::protocol {

// Single-byte frames and replies.
inline constexpr std::uint8_t kAck = 0x06;        // acknowledge, and the radio's "yes"
inline constexpr std::uint8_t kNak = 0x15;        // a radio's "no" (never expected, never accepted)
inline constexpr std::uint8_t kModelQuery = 0x02; // asks for the 16-byte model record
inline constexpr std::uint8_t kEndCommand = 'E';  // leaves programming mode; draws no reply
inline constexpr std::uint8_t kBlockRead = 'R';
inline constexpr std::uint8_t kBlockWrite = 'W';
inline constexpr std::uint8_t kAlignRead = 'S';
inline constexpr std::uint8_t kAlignWrite = 'X';
inline constexpr std::uint8_t kRecordCommand = 'C';
inline constexpr std::uint8_t kRecordReadTag = 'R';
inline constexpr std::uint8_t kRecordWriteTag0 = 'W';  // write tag of record 0
inline constexpr std::uint8_t kRecordWriteTag = 0xAA;  // write tag of records 1..8
inline constexpr std::uint8_t kBlockLengthByte = 0x10; // fourth byte of block and alignment commands

inline constexpr int kHelloLength = 9;
inline constexpr int kCommandLength = 4;    // header of block, alignment and record commands
inline constexpr int kDataFrameLength = 20; // 4 header bytes + 16 data bytes
inline constexpr int kModelRecordLength = 16;
inline constexpr int kIdentFrameLength = 16;
inline constexpr int kHostCodeLength = 15;
inline constexpr int kRecordCount = 9;      // factory records 0..8
inline constexpr int kAlignBlockCount = 17; // alignment blocks 0..16
inline constexpr int kRxBufferSize = 49;    // room of the receive buffer
inline constexpr int kMaxReplyBytes = 48;   // a reply longer than this is never evaluated

// Factory record numbers with a role of their own in the exchanges.
inline constexpr int kWriteTimeRecord = 0;
inline constexpr int kSalesAreaRecord = 3;
inline constexpr int kPasswordRecord = 4;

// A uniform random whole number in lo..hi (both included). Tests pass a scripted source.
using RandomInt = std::function<int(int lo, int hi)>;
// A source seeded from the system's random device.
RandomInt SystemRandom();

// The number of a port name: "COMn" (any case) gives n; another name that ends in digits gives that
// number + 1 ("ttyUSB0" gives 1, "/dev/pts/3" gives 4). Any other name raises ConversionError.
int PortNumber(std::string_view portName);

// The 9-byte hello frame: "PROGRAM", the port letter ('a' + port - 1 for ports 1..9, else a letter
// 'e'..'i' drawn anew from random) and 'R' (reading) or 'W'.
Bytes BuildHello(int portNumber, bool forRead, const RandomInt& random);

// The two address bytes of block n (n * 16, most significant byte first).
std::array<std::uint8_t, 2> BlockAddress(int block);

// The 4 header bytes of a record command for record 0..8 into bytes[0..3]; returns record + 1, or 0
// for any other record number (then only byte 3 is written).
int BuildRecordCommand(int record, std::span<std::uint8_t, kCommandLength> bytes, bool forRead);
// Image offset of factory record 0..8.
constexpr int RecordOffset(int record) {
    return 848 + 16 * record;
}
// Image offset of alignment block 0..16.
constexpr int AlignBlockOffset(int index) {
    return 560 + 16 * index;
}

// Whole frames.
Bytes BlockReadCommand(int radioBlock);
Bytes AlignReadCommand(int index);
Bytes RecordReadCommand(int record);
// A 20-byte write frame: header and the 16 data bytes.
Bytes BlockWriteCommand(int radioBlock, std::span<const std::uint8_t> data16);
Bytes AlignWriteCommand(int index, std::span<const std::uint8_t> data16);
Bytes RecordWriteCommand(int record, std::span<const std::uint8_t> data16);

// Copies n bytes.
void CopyBytes(std::span<const std::uint8_t> source, int sourceOffset, std::span<std::uint8_t> target,
               int targetOffset, int n);
// One character per byte other than 0xFF, in order.
std::string BytesToText(std::span<const std::uint8_t> bytes);
// Sets the field to 0xFF and copies the start of the text into it (as much as fits).
void TextToField(std::span<std::uint8_t> field, std::string_view text);

} // namespace kv::protocol

// The radio image: 1072 bytes of the radio's configuration memory, its regions and named offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

// Size of the radio image in bytes.
inline constexpr int kImageSize = 1072;
// Bytes per block; the radio is read and written block by block.
inline constexpr int kBlockSize = 16;
// Number of blocks in the image (block b is image offsets 16b .. 16b+15).
inline constexpr int kBlockCount = kImageSize / kBlockSize;

// The radio image itself.
using RadioImage = std::array<std::uint8_t, kImageSize>;

// Main region: channels, function settings, model header (blocks 0..34).
inline constexpr int kMainStart = 0;
inline constexpr int kMainEnd = 559;
// Alignment region: analogue alignment values (blocks 35..52).
inline constexpr int kAlignStart = 560;
inline constexpr int kAlignEnd = 847;
// Factory region: factory data (blocks 53..66).
inline constexpr int kFactoryStart = 848;
inline constexpr int kFactoryEnd = 1071;

inline constexpr int kFirstAlignBlock = kAlignStart / kBlockSize;     // 35
inline constexpr int kLastAlignBlock = kAlignEnd / kBlockSize;        // 52
inline constexpr int kFirstFactoryBlock = kFactoryStart / kBlockSize; // 53
inline constexpr int kLastFactoryBlock = kFactoryEnd / kBlockSize;    // 66
inline constexpr int kLastMainBlock = kMainEnd / kBlockSize;          // 34

// Channel n (1..16) is block n.
inline constexpr int kChannelRecordSize = 16;
// Setting byte n is image offset 288 + n.
inline constexpr int kSettingsOffset = 288;
inline constexpr int kSettingsSize = 256;

// Model header (written by WriteModelHeader).
inline constexpr int kModelHeaderOffset = 528; // 'P'
inline constexpr int kModelIdentOffset = 529;  // 7 characters
inline constexpr int kModelIdentLength = 7;
inline constexpr int kVariantOffset = 536;
inline constexpr int kBandCodeOffset = 537;

// Fields of the factory region.
inline constexpr int kDateStampOffset = 848; // 7 bytes, last New, Save or write
inline constexpr int kDateStampLength = 7;
inline constexpr int kFactoryTimeOffset = 864; // 7 bytes
inline constexpr int kSerialOffset = 880;      // 16 characters
inline constexpr int kSalesAreaOffset = 896;   // 16 characters
inline constexpr int kPasswordOffset = 912;    // 10 bytes
inline constexpr int kPasswordLength = 10;
inline constexpr int kMessageOffset = 928; // 4 lines of 16 characters
inline constexpr int kTextFieldLength = 16;

// Image offset of block b.
constexpr int BlockOffset(int block) {
    return block * kBlockSize;
}

} // namespace kv

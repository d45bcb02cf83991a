// The blocks a reading or a writing moves, in the order it moves them. The list is planned once,
// when the data stage begins (the radio's channel count is known from its model record by then),
// and the engine walks it step by step.
#pragma once

#include <vector>

namespace kv {
struct TALL;
}

namespace kv::protocol {

// The part of the image a step of a reading or writing moves: the exchange field Region.
enum class ImageRegion : int {
    Main = 0,           // channel and settings blocks
    Records = 1,        // the factory records
    Alignment = 2,      // the alignment blocks
    PasswordRecord = 3, // the writing's new password record
    WriteTime = 4,      // the writing's write-time record
};

// One 16-byte block of an exchange.
struct BlockStep {
    ImageRegion region = ImageRegion::Main;
    // What the command names: the radio's block number in the main region, the record number for
    // records, the alignment block number in the alignment region.
    int number = 0;
    // Where the block's 16 bytes stand in the image.
    int offset = 0;

    bool operator==(const BlockStep&) const = default;
};

using BlockPlan = std::vector<BlockStep>;

// A reading: image block 18 first, then channel blocks 1..channelBlocks (at most 16), the setting
// blocks 17..33 (which the radio numbers from channelBlocks + 1 on), the factory records, and the
// alignment blocks when they are included.
BlockPlan PlanReading(int channelBlocks, bool alignmentIncluded);

// A writing of the image in `all`: the channel blocks of the channels in use among
// 1..channelBlocks (at most 16), the setting blocks as a reading numbers them, then the factory
// records and the alignment blocks when the state record includes them. A writing without the
// factory records ends with the password record (when newPassword is set) and the write-time
// record.
BlockPlan PlanWriting(const TALL& all, int channelBlocks, bool newPassword);

} // namespace kv::protocol

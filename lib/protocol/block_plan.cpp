/*
 * Builds the ordered block lists that a reading and a writing walk. Each step pairs the number the
 * radio's command names with the byte offset of that block in the image. AddMainBlocks passes the
 * channel blocks through a filter, then numbers the setting blocks on from the clamped channel
 * count. A reading leads with block 18 and takes every channel block and all factory records. A
 * writing keeps only the channels marked in use, and what it adds at the end depends on whether
 * the factory records are included.
 */
#include "protocol/block_plan.h"

#include "codec/channel.h"
#include "protocol/frames.h"
#include "state/image.h"
#include "state/tall.h"

#include <algorithm>

namespace kv::protocol {

namespace {

constexpr int kMaxChannelBlocks = 16;
constexpr int kFirstSettingBlock = 17;
constexpr int kLastSettingBlock = 33;
constexpr int kFirstBlockRead = 18; // every reading begins with it

BlockStep MainStep(int radioBlock, int imageBlock) {
    return {ImageRegion::Main, radioBlock, BlockOffset(imageBlock)};
}

BlockStep RecordStep(ImageRegion region, int record) {
    return {region, record, RecordOffset(record)};
}

// The main region as the radio orders it: the channel blocks asked for, then the setting blocks
// numbered on from the last channel block the radio has.
template <typename Wanted> void AddMainBlocks(BlockPlan& plan, int channelBlocks, Wanted wanted) {
    // A negative count adds no channel blocks, and a count above 16 is treated as 16.
    const int channels = std::clamp(channelBlocks, 0, kMaxChannelBlocks);
    for (int channel = 1; channel <= channels; ++channel)
        if (wanted(channel)) plan.push_back(MainStep(channel, channel));
    for (int block = kFirstSettingBlock; block <= kLastSettingBlock; ++block)
        plan.push_back(MainStep(channels + 1 + block - kFirstSettingBlock, block));
}

void AddRecords(BlockPlan& plan) {
    for (int record = 0; record < kRecordCount; ++record)
        plan.push_back(RecordStep(ImageRegion::Records, record));
}

void AddAlignmentBlocks(BlockPlan& plan) {
    for (int index = 0; index < kAlignBlockCount; ++index)
        plan.push_back({ImageRegion::Alignment, index, AlignBlockOffset(index)});
}

} // namespace

BlockPlan PlanReading(int channelBlocks, bool alignmentIncluded) {
    // Block 18 also lies within 17..33, so a reading moves it twice: first here, then again among
    // the setting blocks.
    BlockPlan plan{MainStep(kFirstBlockRead, kFirstBlockRead)};
    AddMainBlocks(plan, channelBlocks, [](int) { return true; });
    AddRecords(plan);
    if (alignmentIncluded) AddAlignmentBlocks(plan);
    return plan;
}

BlockPlan PlanWriting(const TALL& all, int channelBlocks, bool newPassword) {
    BlockPlan plan;
    // Only the channels in use are written.
    AddMainBlocks(plan, channelBlocks, [&all](int channel) { return ChannelFlag(all, channel, kInUseMap); });
    // With the factory records included, the writing stops after the records and the alignment
    // blocks, and no password or write-time record follows.
    if (all.FactoryIncluded) {
        AddRecords(plan);
        if (all.AlignmentIncluded) AddAlignmentBlocks(plan);
        return plan;
    }
    if (all.AlignmentIncluded) AddAlignmentBlocks(plan);
    if (newPassword) plan.push_back(RecordStep(ImageRegion::PasswordRecord, kPasswordRecord));
    plan.push_back(RecordStep(ImageRegion::WriteTime, kWriteTimeRecord));
    return plan;
}

} // namespace kv::protocol

/*
 * Checks the block orders that PlanReading and PlanWriting produce. Each plan's steps are folded
 * into runs of consecutive block numbers and 16-byte offsets, and those runs are compared with a
 * table, so a table entry such as 33 consecutive channel blocks stays one line. Read cases vary
 * the radio's channel block count and whether alignment is read. Write cases vary which channels
 * are in use, the factory and alignment flags, and whether a new password is written.
 */
#include "codec/channel.h"
#include "protocol/block_plan.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using namespace kv::protocol;

// A stretch of steps in one region whose numbers and image offsets both go up by one block.
struct Run {
    ImageRegion region;
    // Block or record number of the run's first step.
    int number;
    // Image byte offset of the run's first step.
    int offset;
    // Number of steps folded into the run; a new run starts at 1.
    int count;

    // Equality over all four fields lets EXPECT_EQ compare whole vectors of runs.
    bool operator==(const Run&) const = default;
};

// Lets gtest print a mismatching run readably; the region is printed as its underlying integer.
std::ostream& operator<<(std::ostream& os, const Run& r) {
    return os << "{region " << static_cast<int>(r.region) << ", number " << r.number << ", offset "
              << r.offset << ", count " << r.count << "}";
}

// Walks the plan in order and extends the last run only when the step continues it in region,
// number and offset. Example: steps (Main,1,16), (Main,2,32) and (Main,3,48) fold into
// {Main,1,16,3}; a following (Main,7,112) starts a new run because 7 is not 1+3.
std::vector<Run> Runs(const BlockPlan& plan) {
    std::vector<Run> runs;
    for (const BlockStep& s : plan) {
        // The first step has nothing to extend, so it always opens a run.
        if (!runs.empty()) {
            Run& last = runs.back();
            // The offset test uses the run's first offset plus 16 per folded step: a run
            // {Main,1,16,3} accepts only number 4 at offset 64.
            if (last.region == s.region && s.number == last.number + last.count &&
                s.offset == last.offset + 16 * last.count) {
                ++last.count;
                continue;
            }
        }
        // Any step that breaks the sequence, including a change of region, opens a run of one.
        runs.push_back({s.region, s.number, s.offset, 1});
    }
    return runs;
}

constexpr ImageRegion kMain = ImageRegion::Main;
constexpr ImageRegion kRecords = ImageRegion::Records;
constexpr ImageRegion kAlign = ImageRegion::Alignment;

// channelBlocks is the radio's count passed to PlanReading, alignment asks for the alignment
// region, and runs is the expected folding.
struct ReadPlanCase {
    const char* name;
    int channelBlocks;
    bool alignment;
    std::vector<Run> runs;
};

class ReadPlan : public ::testing::TestWithParam<ReadPlanCase> {};

// In every case the first step is block 18 at offset 288 (18 × 16) on its own, and the records
// start at 848 with 9 steps.
TEST_P(ReadPlan, BlockEighteenFirstThenTheRadiosNumbering) {
    const ReadPlanCase& c = GetParam();
    EXPECT_EQ(Runs(PlanReading(c.channelBlocks, c.alignment)), c.runs);
}

// In the four-channel case radio number 5 lands at offset 272, image block 17, so image blocks 5
// to 16 are never read. The 17 alignment steps cover offsets 560 to 831.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPlan,
    ::testing::Values(
        // With 16 channel blocks the radio's numbers are the image's: one run from channel 1 to 33.
        ReadPlanCase{
            "SixteenChannels", 16, false, {{kMain, 18, 288, 1}, {kMain, 1, 16, 33}, {kRecords, 0, 848, 9}}},
        // A radio with fewer channel blocks numbers the setting blocks on from its last channel.
        ReadPlanCase{"FourChannelsWithAlignment",
                     4,
                     true,
                     {{kMain, 18, 288, 1},
                      {kMain, 1, 16, 4},
                      {kMain, 5, 272, 17},
                      {kRecords, 0, 848, 9},
                      {kAlign, 0, 560, 17}}},
        // The image holds 16 channel blocks: a radio naming more is read as one with 16.
        ReadPlanCase{"MoreChannelsThanTheImageHolds",
                     40,
                     false,
                     {{kMain, 18, 288, 1}, {kMain, 1, 16, 33}, {kRecords, 0, 848, 9}}}),
    [](const auto& info) { return info.param.name; });

// inUse lists the channels marked in use after all 16 are cleared; factory and alignment set the
// record's flags, and newPassword goes to PlanWriting.
struct WritePlanCase {
    const char* name;
    int channelBlocks;
    std::vector<int> inUse;
    bool factory, alignment, newPassword;
    std::vector<Run> runs;
};

class WritePlan : public ::testing::TestWithParam<WritePlanCase> {};

// Every channel flag is cleared first, so only the channels the case lists count as in use,
// whatever the record started with.
TEST_P(WritePlan, ChannelsInUseSettingsAndTheTail) {
    const WritePlanCase& c = GetParam();
    kv::TALL all = kvtest::MakeAll();
    for (int n = 1; n <= 16; ++n)
        kv::SetChannelFlag(all, n, kv::kInUseMap, false);
    for (int n : c.inUse)
        kv::SetChannelFlag(all, n, kv::kInUseMap, true);
    all.FactoryIncluded = c.factory;
    all.AlignmentIncluded = c.alignment;
    EXPECT_EQ(Runs(PlanWriting(all, c.channelBlocks, c.newPassword)), c.runs);
}

// In the first case channels 1 to 3 fold into one run and 7 stands alone at 112 (7 × 16). In
// NewPassword channel 16 at 256 joins the settings run from 17, giving one run of 18. Record 4
// sits at 912, which is 848 + 4 × 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, WritePlan,
    ::testing::Values(
        WritePlanCase{"ChannelsInUseAndWriteTime",
                      16,
                      {1, 2, 3, 7},
                      false,
                      false,
                      false,
                      {{kMain, 1, 16, 3},
                       {kMain, 7, 112, 1},
                       {kMain, 17, 272, 17},
                       {ImageRegion::WriteTime, 0, 848, 1}}},
        WritePlanCase{"NoChannelInUse",
                      16,
                      {},
                      false,
                      false,
                      false,
                      {{kMain, 17, 272, 17}, {ImageRegion::WriteTime, 0, 848, 1}}},
        // Channels in use beyond the radio's channel blocks are not sent.
        WritePlanCase{"EightChannelRadio",
                      8,
                      {2, 12},
                      false,
                      false,
                      false,
                      {{kMain, 2, 32, 1}, {kMain, 9, 272, 17}, {ImageRegion::WriteTime, 0, 848, 1}}},
        WritePlanCase{"NewPassword",
                      16,
                      {16},
                      false,
                      false,
                      true,
                      {{kMain, 16, 256, 18},
                       {ImageRegion::PasswordRecord, 4, 912, 1},
                       {ImageRegion::WriteTime, 0, 848, 1}}},
        WritePlanCase{"AlignmentThenTheTail",
                      16,
                      {1},
                      false,
                      true,
                      true,
                      {{kMain, 1, 16, 1},
                       {kMain, 17, 272, 17},
                       {kAlign, 0, 560, 17},
                       {ImageRegion::PasswordRecord, 4, 912, 1},
                       {ImageRegion::WriteTime, 0, 848, 1}}},
        // The factory records carry the password and the write time themselves: no tail.
        WritePlanCase{"FactoryRecordsAndAlignment",
                      16,
                      {1},
                      true,
                      true,
                      true,
                      {{kMain, 1, 16, 1}, {kMain, 17, 272, 17}, {kRecords, 0, 848, 9}, {kAlign, 0, 560, 17}}},
        WritePlanCase{"FactoryRecordsOnly",
                      16,
                      {1},
                      true,
                      false,
                      false,
                      {{kMain, 1, 16, 1}, {kMain, 17, 272, 17}, {kRecords, 0, 848, 9}}}),
    [](const auto& info) { return info.param.name; });

} // namespace

#include "engine_support.h"

#include "protocol/read_engine.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::protocol;
using kv::sim::FaultKind;
using kv::sim::FrameKind;
using kv::sim::LineEvent;
using kvtest::Bytes;

// The frames of a whole reading of a 16-channel radio, from the first hello to the end command.
std::vector<Bytes> ExpectedReadFrames(const std::string& hostCode, bool alignment) {
    std::vector<Bytes> f;
    f.push_back(kvtest::Hello('c', 'R'));
    f.push_back(kvtest::Hello('c', 'R'));
    f.push_back({0x02});
    IdentFrame ident{};
    BuildIdentFrame(ident, hostCode);
    f.push_back(Bytes(ident.begin(), ident.end()));
    f.push_back({0x06});
    std::vector<int> blocks{18};
    for (int b = 1; b <= 33; ++b) blocks.push_back(b);
    for (int b : blocks) {
        f.push_back(BlockReadCommand(b));
        f.push_back({0x06});
    }
    for (int r = 0; r < 9; ++r) {
        f.push_back(RecordReadCommand(r));
        f.push_back({0x06});
    }
    if (alignment)
        for (int a = 0; a < 17; ++a) {
            f.push_back(AlignReadCommand(a));
            f.push_back({0x06});
        }
    f.push_back({'E'});
    return f;
}

struct ReadCase {
    const char* name;
    bool alignment;
    bool splitBytes;
};

class ReadWhole : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWhole, AsksEveryBlockInOrderAndReplacesTheImage) {
    const ReadCase& c = GetParam();
    kv::TALL all = kvtest::ExchangeAll();
    all.AlignmentIncluded = c.alignment ? 1 : 0;
    std::fill(all.Image.begin(), all.Image.end(), 0x5A);
    const kv::RadioImage before = all.Image;
    kv::sim::SimRadio radio(kvtest::RadioMemory(kvtest::MakeAll()));
    ReadEngine engine(all);
    kv::sim::VirtualLine line(engine, radio, {.splitBytes = c.splitBytes});
    line.run();

    EXPECT_EQ(line.sentFrames(), ExpectedReadFrames(all.HostCode, c.alignment));
    auto fin = line.finishedAction();
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->outcome, Outcome::Success);
    EXPECT_EQ(fin->key, "ReadOk");
    EXPECT_TRUE(fin->closeWindow);
    EXPECT_TRUE(engine.readDone());

    const kv::RadioImage& mem = radio.memory();
    for (int i = 0; i < kv::kImageSize; ++i) {
        const bool never = i < 16 || (i >= 544 && i < 560) || i >= 992 || (c.alignment && i >= 832 && i < 848);
        const bool align = i >= 560 && i < 848;
        const bool settings = i >= 288 && i < 544;
        if (settings) continue; // forced into range after the reading
        std::uint8_t want = never ? 0xFF : (align && !c.alignment) ? before[static_cast<std::size_t>(i)]
                                                                   : mem[static_cast<std::size_t>(i)];
        ASSERT_EQ(all.Image[static_cast<std::size_t>(i)], want) << "image offset " << i;
    }
    EXPECT_EQ(all.BandText, "136 - 174MHz");
    EXPECT_EQ(all.ModelName, "KV-5208(VHF)");
    EXPECT_EQ(all.Modified, 1);

    // Progress: the maximum before and after the model check, then one step per data reply.
    auto p = line.progress();
    ASSERT_FALSE(p.empty());
    const int max0 = c.alignment ? 64 : 47, max1 = c.alignment ? 61 : 44;
    EXPECT_EQ(p.front(), std::make_pair(0, max0));
    EXPECT_EQ(p.back(), std::make_pair(max1, max1));
    const int dataReplies = 43 + (c.alignment ? 17 : 0);
    int steps = 0;
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
        if (p[i].second == max1 && p[i].first > 0) ++steps;
    EXPECT_EQ(steps, std::min(dataReplies, max1)); // the bar stops at its maximum
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadWhole,
                         ::testing::Values(ReadCase{"MainAndFactory", false, false},
                                           ReadCase{"WithAlignment", true, false},
                                           ReadCase{"ByteByByte", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

/*
 * Tests the alignment data model, which is a 288-byte copy reached through AlignGet and AlignPut.
 * It covers the default values, the erased check, and the bounds that keep writes out of the
 * factory region. It also covers AlignView, which sends addresses past the copy to AlignExtras.
 * The other tests cover the flags byte and volume base of each audio path, splitting a band into
 * test segments, clamping a test frequency, and the tone tables.
 */
#include "codec/freq.h"
#include "state/alignment.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using kvtest::Hex;
using kvtest::MakeAll;
using kvtest::Slice;

namespace {

TEST(AlignmentData, DefaultsDecodeToTheDocumentedValues) {
    kv::TALL all = MakeAll();
    kv::StoreAlignmentDefaults(all);
    // Reads n bytes starting at address a, low byte first. It walks from the highest address down
    // and multiplies the running value by 256 each time. For example, bytes 01 02 give 2*256+1 =
    // 513.
    auto le = [&](int a, int n) {
        long v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v * 256 + kv::AlignGet(all, a + i);
        return v;
    };
    EXPECT_EQ(le(kv::align::kRefOsc, 4), 13000000);
    EXPECT_EQ(le(kv::align::kIntermediate, 3), 2645000);
    EXPECT_EQ(kv::AlignGet(all, kv::align::kPll), 0);
    const int battery[] = {150, 68, 0, 16, 110, 128, 144, 179, 195, 232, 99, 132, 176, 202};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(kv::AlignGet(all, 24 + i), battery[i]) << i;
    // Every byte from address 64 to the end of the copy stays erased in the defaults.
    for (int a = 64; a < kv::kAlignCopySize; ++a)
        ASSERT_EQ(kv::AlignGet(all, a), 0xFF) << a;
    EXPECT_FALSE(kv::AlignmentErased(all));
}

TEST(AlignmentData, ErasedOnlyWhenEveryByteIsFF) {
    kv::TALL all = MakeAll();
    // A fresh state's copy is all 0xFF, so it counts as erased. Changing the last byte, 287, is
    // enough to clear that.
    EXPECT_TRUE(kv::AlignmentErased(all));
    kv::AlignPut(all, 287, 0x00);
    EXPECT_FALSE(kv::AlignmentErased(all));
}

TEST(AlignmentData, AddressesAboveTheCopyNeverReachTheFactoryRegion) {
    kv::TALL all = MakeAll();
    const auto factory = Slice(all, kv::kFactoryStart, 224);
    // Writes at 288, 863 and -1 fall outside the 288-byte copy and are dropped. Reading 288 gives
    // 0xFF rather than a factory byte.
    kv::AlignPut(all, 288, 0x12);
    kv::AlignPut(all, 863, 0x34);
    kv::AlignPut(all, -1, 0x56);
    EXPECT_EQ(Slice(all, kv::kFactoryStart, 224), factory);
    EXPECT_EQ(kv::AlignGet(all, 288), 0xFF);

    kv::AlignExtras extras;
    // The view covers addresses 0 to 863. Addresses below 288 go to the state's image, addresses
    // from 288 on go to extras, and an address that was never written reads as empty.
    kv::AlignView view{all, extras};
    EXPECT_FALSE(view.Get(300).has_value());
    view.Put(300, 0x42);
    view.Put(10, 0x43);
    EXPECT_EQ(view.Get(300), 0x42);
    EXPECT_EQ(view.Get(10), 0x43);
    EXPECT_EQ(kv::AlignGet(all, 10), 0x43);
    EXPECT_EQ(Slice(all, kv::kFactoryStart, 224), factory);
    EXPECT_FALSE(view.Get(864).has_value());
}

TEST(AlignmentData, EntryCodeIsFiveCapitalLettersAndThreeDigits) {
    const auto code = kv::EntryCode();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(code[i] >= 'A' && code[i] <= 'Z') << i;
    for (int i = 5; i < 8; ++i)
        EXPECT_TRUE(code[i] >= '0' && code[i] <= '9') << i;
}

struct FlagsCase {
    int bandwidth;
    kv::AudioPath path;
    bool tone, dtmf;
    std::uint8_t flags;
    int volumeBase;
};

TEST(AlignmentData, FlagsByteAndVolumePairOfEveryAudioPath) {
    using P = kv::AudioPath;
    // Bit 0x01 is the bandwidth. Bits 0x30 give the path: 0x30 for Normal and Beep, 0x20 for
    // Compander, 0x10 for Scrambler, 0x00 for Both. 0x40 marks a tone and 0x80 marks DTMF, so wide
    // Normal with a tone is 0x30|0x40|0x01 = 0x71. The volume base is 40, 42, 44 or 46 for narrow
    // Normal, Compander, Scrambler or Both. Wide adds 8 to each, and Beep is 38 on both
    // bandwidths.
    const FlagsCase cases[] = {
        {1, P::Compander, false, false, 0x21, 50}, {0, P::Normal, false, false, 0x30, 40},
        {0, P::Compander, false, false, 0x20, 42}, {0, P::Scrambler, false, false, 0x10, 44},
        {0, P::Both, false, false, 0x00, 46},      {1, P::Normal, true, false, 0x71, 48},
        {1, P::Both, false, true, 0x81, 54},       {1, P::Beep, false, false, 0x31, 38},
        {0, P::Beep, false, false, 0x30, 38},      {1, P::Scrambler, false, false, 0x11, 52},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kv::BuildFlags(c.bandwidth, c.path, c.tone, c.dtmf), c.flags) << int(c.path);
        EXPECT_EQ(kv::VolumeBase(c.path, c.bandwidth), c.volumeBase) << int(c.path);
        // Beep's flags are the same as Normal's, so the path cannot be read back from them.
        if (c.path != P::Beep) {
            EXPECT_EQ(kv::PathOfFlags(c.flags), c.path);
        }
    }
}

TEST(AlignmentData, SegmentsOfABand) {
    // A band is cut into 10 MHz segments that run one segment past its upper edge. Here 400 to 480
    // gives nine segments, up to 480-490. Each test frequency is 5.525 MHz above its segment's
    // start, except the first VHF segment, which starts at 136 and tests at 138.525.
    auto uhf = kv::BuildSegments("400 - 480MHz");
    ASSERT_EQ(uhf.size(), 9u);
    EXPECT_EQ(uhf[0].caption, "400-410");
    EXPECT_EQ(uhf[0].testFreq, "405.52500MHz");
    EXPECT_EQ(uhf[0].d, 0);
    EXPECT_EQ(uhf[8].caption, "480-490");
    EXPECT_EQ(uhf[8].testFreq, "485.52500MHz");
    EXPECT_EQ(uhf[8].d, 8);

    auto vhf = kv::BuildSegments("136 - 174MHz");
    ASSERT_EQ(vhf.size(), 6u);
    const char* captions[] = {"136-140", "140-150", "150-160", "160-170", "170-180", "180-184"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(vhf[i].caption, captions[i]);
    EXPECT_EQ(vhf[0].testFreq, "138.52500MHz");
    // The VHF segments carry d from 3 up to 8, while the UHF segments run from 0 to 8. So d is not
    // simply the position of the segment in the list.
    EXPECT_EQ(vhf[0].d, 3);
    EXPECT_EQ(vhf[5].d, 8);

    EXPECT_TRUE(kv::BuildSegments("no band").empty());
    // A wide band still gives no more than ten segments.
    EXPECT_LE(kv::BuildSegments("100 - 400MHz").size(), 10u);
}

TEST(AlignmentData, TestFrequencyKeptInsideItsSegment) {
    kv::TALL all = MakeAll();
    auto seg = kv::BuildSegments("400 - 480MHz")[0];
    // The frequency is clamped to the segment's range. Below 400 becomes 400, and 410 becomes
    // 409.995, just under the segment's top.
    EXPECT_DOUBLE_EQ(kv::LimitTestFreq(all, seg, 390.0), 400.0);
    EXPECT_NEAR(kv::LimitTestFreq(all, seg, 410.0), 409.995, 1e-9);
    EXPECT_NEAR(kv::LimitTestFreq(all, seg, 405.525), 405.525, 1e-9);
}

TEST(AlignmentData, ToneRowsAndStandardTones) {
    const auto rows = kv::ToneGroups();
    EXPECT_EQ(rows[0].code, 101);
    EXPECT_EQ(rows[20].code, 141);
    EXPECT_EQ(rows[kv::kDcsRow].code, 99);
    EXPECT_TRUE(kv::ToneFitsRow(rows[0], "57"));
    EXPECT_TRUE(kv::ToneFitsRow(rows[0], "59.9"));
    // The bound is exclusive: 59.9 fits row 0 but 60 does not. Text that is not a number fits no
    // row.
    EXPECT_FALSE(kv::ToneFitsRow(rows[0], "60"));
    EXPECT_FALSE(kv::ToneFitsRow(rows[0], "abc"));
    const auto& tones = kv::StandardTestTones();
    // The list holds 53 tone values followed by 105 codes, each code given once with N and once
    // with I.
    ASSERT_EQ(tones.size(), 53u + 2 * 105u);
    EXPECT_EQ(tones.front(), "55.0");
    EXPECT_EQ(tones[53], "D023N");
    EXPECT_EQ(tones.back(), "D754I");
}

} // namespace

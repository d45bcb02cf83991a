/*
 * Tests how a channel's 16-byte record and its bits in the two channel bitmaps are created,
 * changed field by field and decoded on the fixture's reset image. The record of channel n starts
 * at image byte 16·n (channel 3 at 48, channel 16 at 256). The bitmaps use bytes 288 and 289 and
 * bytes 290 and 291, one bit per channel, and a bit is cleared while its flag holds. Field writes
 * must touch only their own bits and must leave the image alone on bad text, unknown codes or
 * channels out of range; decoding must repair call references to broken autodial memories.
 */
#include "codec/channel.h"
#include "codec/freq.h"
#include "codec/numtext.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using kvtest::Hex;
using kvtest::MakeAll;
using kvtest::Slice;

namespace {

TEST(Channels, ResetImageHasNone) {
    kv::TALL all = MakeAll();
    kv::TChannel c;
    // Set so the test can see that decoding a free channel still resets RxFreq to -1.
    c.RxFreq = 5;
    for (int n = 1; n <= 16; ++n)
        EXPECT_FALSE(kv::DecodeChannel(all, n, c));
    EXPECT_EQ(c.RxFreq, -1);
    EXPECT_EQ(kv::CountChannels(all, 16, kv::kInUseMap), 0);
}

TEST(CreateChannel, DefaultRecordAndBitmaps) {
    kv::TALL all = MakeAll();
    kv::CreateChannel(all, 3, "446.00625");
    // RX and TX get the same four bytes. The rest stay 0xFF except byte 13, where 0xBF clears bit
    // 0x40, the value that scan field 0 stores.
    EXPECT_EQ(Slice(all, 48, 16), Hex("31 8D A8 02 31 8D A8 02 FF FF FF FF FF BF FF FF"));
    // 0xFB clears bit 2, channel 3's bit in the first byte of each bitmap.
    EXPECT_EQ(all.Image[288], 0xFB);
    EXPECT_EQ(all.Image[290], 0xFB);
    kv::TChannel c;
    ASSERT_TRUE(kv::DecodeChannel(all, 3, c));
    EXPECT_EQ(c.RxFreq, 446.00625);
    EXPECT_EQ(c.TxFreq, 446.00625);
    EXPECT_EQ(c.RxTone, "");
    EXPECT_EQ(c.Scan, 0);
    EXPECT_EQ(c.PttId, 0);
    EXPECT_EQ(c.Apro, 0);
    EXPECT_EQ(c.Call1, 0);
    // Byte 12 stays 0xFF, and its bit 0x80 decodes as DqtType 1.
    EXPECT_EQ(c.DqtType, 1);
    EXPECT_EQ(kv::CountChannels(all, 16, kv::kInUseMap), 1);
}

TEST(SetChannelField, EmptyRxDeletesTheChannel) {
    kv::TALL all = MakeAll();
    kv::CreateChannel(all, 16, "446.00625");
    // Empty RX text deletes the channel: the record returns to 0xFF and both bitmap bits are set
    // again.
    kv::SetChannelField(all, 16, kv::kFieldRxFreq, "");
    EXPECT_EQ(Slice(all, 256, 16), std::vector<std::uint8_t>(16, 0xFF));
    EXPECT_FALSE(kv::ChannelFlag(all, 16, kv::kInUseMap));
    EXPECT_FALSE(kv::ChannelFlag(all, 16, kv::kScanMap));
    EXPECT_EQ(all.Image[289], 0xFF);
    EXPECT_EQ(all.Image[291], 0xFF);
}

// One field write: its code and text, and the record byte whose masked bits must equal value
// afterwards.
struct FieldCase {
    int code;
    const char* text;
    int byte;
    std::uint8_t mask, value; // (record byte AND mask) after the write
};

TEST(SetChannelField, WritesOnlyItsBits) {
    // Some fields store an inverted value: PttId 1 gives 0x20 and 3 gives 0x00 in bits 0x30, and
    // Apro does the same in bits 0x03. A call reference n is stored as n-1 in a nibble of byte 14
    // and clears its presence bit in byte 13; call 0 sets that bit instead.
    const FieldCase cases[] = {
        {kv::kFieldDqtType, "0", 12, 0x80, 0x00},   {kv::kFieldPower, "0", 12, 0x01, 0x00},
        {kv::kFieldSpacing, "0", 12, 0x40, 0x00},   {kv::kFieldVox, "0", 12, 0x20, 0x00},
        {kv::kFieldBusyLock, "0", 12, 0x04, 0x00},  {kv::kFieldCompander, "0", 13, 0x01, 0x00},
        {kv::kFieldScrambler, "0", 13, 0x02, 0x00}, {kv::kFieldTailElim, "0", 12, 0x10, 0x00},
        {kv::kFieldPttId, "1", 13, 0x30, 0x20},     {kv::kFieldPttId, "3", 13, 0x30, 0x00},
        {kv::kFieldAni, "0", 13, 0x80, 0x00},       {kv::kFieldCall1, "16", 14, 0x0F, 0x0F},
        {kv::kFieldCall1, "16", 13, 0x04, 0x00},    {kv::kFieldCall2, "1", 14, 0xF0, 0x00},
        {kv::kFieldCall2, "0", 13, 0x08, 0x08},     {kv::kFieldApro, "1", 13, 0x03, 0x02},
        {kv::kFieldApro, "3", 13, 0x03, 0x00},      {kv::kFieldScan, "1", 13, 0x40, 0x40},
        {kv::kFieldRxTone, "D023N", 9, 0xFF, 0x80}, {kv::kFieldTxTone, "67.0", 10, 0xFF, 0x70},
        {kv::kFieldTxFreq, "", 7, 0xFF, 0xFF},
    };
    for (const auto& c : cases) {
        kv::TALL all = MakeAll();
        // A fresh channel 5, with its record at bytes 80..95, for each case.
        kv::CreateChannel(all, 5, "440");
        std::vector<std::uint8_t> before = Slice(all, 80, 16);
        kv::SetChannelField(all, 5, c.code, c.text);
        std::vector<std::uint8_t> after = Slice(all, 80, 16);
        EXPECT_EQ(after[c.byte] & c.mask, c.value) << c.code << " " << c.text;
        // Outside the field's bits nothing changes (tone words and frequencies own whole bytes).
        for (int i = 0; i < 16; ++i) {
            // Bytes a field may rewrite whole: the aligned byte pair around c.byte for codes up to
            // kFieldTxTone, TX bytes 4..7, and both call bytes 13 and 14.
            bool owned = i == c.byte || (c.code <= kv::kFieldTxTone && i / 2 == c.byte / 2) ||
                         (c.code == kv::kFieldTxFreq && i >= 4 && i < 8) ||
                         ((c.code == kv::kFieldCall1 || c.code == kv::kFieldCall2) && (i == 13 || i == 14));
            if (!owned) {
                EXPECT_EQ(after[i], before[i]) << "byte " << i << " code " << c.code;
            } else if (i == c.byte) {
                EXPECT_EQ(after[i] & ~c.mask & 0xFF, before[i] & ~c.mask & 0xFF)
                    << "byte " << i << " code " << c.code;
            }
        }
    }
}

TEST(SetChannelField, ScanFieldAlsoWritesTheScanMap) {
    kv::TALL all = MakeAll();
    kv::CreateChannel(all, 9, "440");
    kv::SetChannelField(all, 9, kv::kFieldScan, "1");
    // Scan field 1 keeps channel 9 out of the scan map.
    EXPECT_FALSE(kv::ChannelFlag(all, 9, kv::kScanMap));
    kv::SetChannelField(all, 9, kv::kFieldScan, "256"); // only the low byte counts: scanned
    EXPECT_TRUE(kv::ChannelFlag(all, 9, kv::kScanMap));
}

TEST(SetChannelField, ConversionErrorsLeaveTheImageAlone) {
    kv::TALL all = MakeAll();
    kv::CreateChannel(all, 2, "440");
    kv::RadioImage before = all.Image;
    // Each bad text throws ConversionError before any byte is written, so the image compared below
    // stays untouched.
    EXPECT_THROW(kv::SetChannelField(all, 2, kv::kFieldRxFreq, "abc"), kv::ConversionError);
    EXPECT_THROW(kv::SetChannelField(all, 2, kv::kFieldRxTone, "X"), kv::ConversionError);
    EXPECT_THROW(kv::SetChannelField(all, 2, kv::kFieldPower, "high"), kv::ConversionError);
    kv::SetChannelField(all, 2, 1, "1"); // codes outside 2..19 write nothing
    kv::SetChannelField(all, 2, 20, "1");
    kv::SetChannelField(all, 0, kv::kFieldPower, "0"); // no such channel
    kv::SetChannelField(all, 17, kv::kFieldPower, "0");
    EXPECT_EQ(all.Image, before);
}

TEST(DecodeChannel, RepairsABrokenCallReference) {
    kv::TALL all = MakeAll();
    kv::CreateChannel(all, 1, "440");
    kv::SetChannelField(all, 1, kv::kFieldCall1, "5");
    kv::SetChannelField(all, 1, kv::kFieldCall2, "2");
    all.Image[288 + 132] = 0xFF; // memory 5's length: broken
    all.Image[288 + 105] = 0;    // memory 2's length: empty but valid
    kv::TChannel c;
    ASSERT_TRUE(kv::DecodeChannel(all, 1, c));
    // Memory 5's length 0xFF breaks the Call1 reference, so decoding drops it to 0 and sets the
    // absent bit 0x04 in the stored byte 13. Memory 2, with length 0, is kept and bit 0x08 stays
    // clear.
    EXPECT_EQ(c.Call1, 0);
    EXPECT_EQ(c.Call2, 2);
    EXPECT_EQ(all.Image[16 + 13] & 0x04, 0x04);
    EXPECT_EQ(all.Image[16 + 13] & 0x08, 0x00);
}

TEST(DecodeChannel, RxIgnoresBitSevenOfItsLastByteAndTxFFMeansNone) {
    kv::TALL all = MakeAll();
    kv::CreateChannel(all, 4, "446.00625");
    // Sets bit 7 of RX's last byte, which must not change the decoded frequency.
    all.Image[64 + 3] |= 0x80;
    // Setting only TX's last byte to 0xFF is enough for TX to read as none, -1.
    all.Image[64 + 7] = 0xFF;
    kv::TChannel c;
    ASSERT_TRUE(kv::DecodeChannel(all, 4, c));
    EXPECT_EQ(kv::FreqToText(c.RxFreq), "446.00625");
    EXPECT_EQ(c.TxFreq, -1);
}

} // namespace

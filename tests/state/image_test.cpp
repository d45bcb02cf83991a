/*
 * Checks image-level helpers on the TALL fixture. NewImage resets the image to the model's
 * defaults, optionally keeping the service regions, and leaves the flags alone. WriteDateStamp
 * encodes date-time text into seven bytes. SettingSet and SettingGet handle masked fields of the
 * settings block at kSettingsOffset. InRangeOr and ValidateSettings force stored fields back into
 * range. The tests compare raw byte ranges of images built by MakeAll.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using kvtest::Hex;
using kvtest::MakeAll;
using kvtest::Slice;

namespace {

// Both ends are inclusive, hence to + 1.
bool AllFF(const kv::TALL& all, int from, int to) {
    return std::all_of(all.Image.begin() + from, all.Image.begin() + to + 1,
                       [](auto b) { return b == 0xFF; });
}

TEST(NewImage, ResetImageOfUhfModelMatchesTheRadiosDefaults) {
    kv::TALL all = MakeAll("KV-5208(UHF)", "400 - 480MHz");
    EXPECT_TRUE(AllFF(all, 0, 287));
    // The settings block spans 288 to 543; everything before it is erased to 0xFF.
    EXPECT_EQ(Slice(all, 288, 16), Hex("FF FF FF FF FF FF FF 4F FE 04 FF FF 54 05 0C 00"));
    EXPECT_EQ(Slice(all, 304, 16), Hex("00 06 F4 04 1C 01 0C 0C 00 03 01 02 02 07 05 04"));
    EXPECT_EQ(Slice(all, 320, 16), Hex("0F FF FF FF FF FF FF FF 00 FF FF FF FF FF FF FF"));
    EXPECT_EQ(Slice(all, 336, 16), Hex("01 09 00 F0 FF 0A 10 FF FF FF FF 00 00 FF FF FF"));
    EXPECT_TRUE(AllFF(all, 352, 527));
    EXPECT_EQ(Slice(all, 528, 10), Hex("50 4B 56 35 32 30 38 42 00 F7")); // "P" "KV5208B" variant band
    EXPECT_TRUE(AllFF(all, 538, 847));
    // The stamp follows the clock, so the test checks only that it is not erased.
    EXPECT_FALSE(AllFF(all, 848, 854)); // the stamp of now
    EXPECT_TRUE(AllFF(all, 855, 1071));
}

TEST(NewImage, KeepingServiceRegionsRewritesOnlyTheStamp) {
    kv::TALL all = MakeAll();
    for (int i = 560; i < kv::kImageSize; ++i)
        all.Image[i] = static_cast<std::uint8_t>(i * 7);
    kv::RadioImage before = all.Image;
    // Set after the snapshot, so it can only read 0xFF if the main region was reset.
    all.Image[100] = 0x12; // main region is reset
    kv::NewImage(all, true);
    // Everything from 560 up must survive, except the seven stamp bytes at 848 to 854.
    EXPECT_TRUE(std::equal(all.Image.begin() + 560, all.Image.begin() + 848, before.begin() + 560));
    EXPECT_TRUE(std::equal(all.Image.begin() + 855, all.Image.end(), before.begin() + 855));
    EXPECT_EQ(all.Image[100], 0xFF);
}

TEST(NewImage, LeavesFlagsAlone) {
    kv::TALL all = MakeAll();
    all.Modified = 1;
    all.AlignmentIncluded = 1;
    all.FactoryIncluded = 1;
    kv::NewImage(all, false);
    EXPECT_EQ(all.Modified, 1);
    EXPECT_EQ(all.AlignmentIncluded, 1);
    EXPECT_EQ(all.FactoryIncluded, 1);
}

struct StampCase {
    const char* text;
    const char* bytes;
};

TEST(WriteDateStamp, ConvertsTextOrFillsFF) {
    // The year is little-endian (2024 = 0x07E8 gives E8 07), followed by one byte each for month,
    // day, hour, minute and second. Date-only or malformed text fills all seven with 0xFF.
    const StampCase cases[] = {
        {"2024-03-05 14:07:09", "E8 07 03 05 0E 07 09"},
        {"1999-12-31 23:59:59", "CF 07 0C 1F 17 3B 3B"},
        {"not a date at all!!", "FF FF FF FF FF FF FF"},
        {"2024-03-05", "FF FF FF FF FF FF FF"},
        {"", "FF FF FF FF FF FF FF"},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 7> dest{};
        kv::WriteDateStamp(dest, c.text);
        EXPECT_EQ(std::vector<std::uint8_t>(dest.begin(), dest.end()), Hex(c.bytes)) << c.text;
    }
}

TEST(WriteDateStamp, NowIsADate) {
    std::array<std::uint8_t, 7> dest{};
    kv::WriteDateStamp(dest, kv::NowStampText());
    // Reassembles the little-endian year.
    int year = dest[0] | dest[1] << 8;
    EXPECT_GE(year, 2024);
    EXPECT_GE(dest[2], 1);
    EXPECT_LE(dest[2], 12);
}

struct FieldCase {
    std::uint8_t before, n, mask, value, after;
};

TEST(SettingFields, SetAndGetUseTheMasksShift) {
    // The value is shifted to the mask's lowest set bit: (0xFF & ~0x30) | (2 << 4) = 0xEF. Mask 0
    // leaves the byte as it was.
    const FieldCase sets[] = {
        {0x14, 20, 0x08, 1, 0x1C}, {0xFF, 5, 0x30, 2, 0xEF},    {0x00, 7, 0xF0, 4, 0x40},
        {0xFF, 9, 0xC0, 0, 0x3F},  {0x12, 9, 0xFF, 0xAB, 0xAB}, {0x55, 9, 0x00, 3, 0x55},
    };
    for (const auto& c : sets) {
        kv::TALL all;
        all.Image[kv::kSettingsOffset + c.n] = c.before;
        kv::SettingSet(all, c.n, c.mask, c.value);
        EXPECT_EQ(all.Image[kv::kSettingsOffset + c.n], c.after) << int(c.n) << "/" << int(c.mask);
        if (c.mask) {
            EXPECT_EQ(kv::SettingGet(all, c.n, c.mask), c.value);
        }
    }
    kv::TALL all;
    all.Image[kv::kSettingsOffset + 20] = 0x1C;
    EXPECT_EQ(kv::SettingGet(all, 20, 0xF0), 1);
    // A zero mask always reads 0.
    EXPECT_EQ(kv::SettingGet(all, 20, 0x00), 0);
    // Field 255 is the last settings byte, 288 + 255 = 543.
    EXPECT_EQ(kv::SettingGet(all, 255, 0xFF), all.Image[543]);
}

// Both bounds are inclusive, and an outside value returns the fallback rather than the nearest
// bound.
TEST(InRangeOr, KeepsInsideValuesOnly) {
    EXPECT_EQ(kv::InRangeOr(5, 0, 9, 3), 5);
    EXPECT_EQ(kv::InRangeOr(0, 0, 9, 3), 0);
    EXPECT_EQ(kv::InRangeOr(9, 0, 9, 3), 9);
    EXPECT_EQ(kv::InRangeOr(10, 0, 9, 3), 3);
    EXPECT_EQ(kv::InRangeOr(-1, 0, 9, 3), 3);
}

TEST(ValidateSettings, ForcesEveryTabledFieldIntoRange) {
    kv::TALL all = MakeAll();
    // An erased radio: every setting byte 0xFF.
    std::fill(all.Image.begin() + 288, all.Image.begin() + 544, 0xFF);
    kv::ValidateSettings(all);
    for (const auto& r : kv::ValidationTable()) {
        std::uint8_t v = kv::SettingGet(all, r.n, r.mask);
        EXPECT_EQ(v, r.def) << int(r.n) << "/" << int(r.mask);
    }
    // Checks a field read from the settings block after validating the erased block.
    EXPECT_EQ(kv::SettingGet(all, 20, 0x08), 1);
    // Byte 537 gets 0xF7, the same code the fresh UHF image holds there.
    EXPECT_EQ(all.Image[537], 0xF7);
}

TEST(ValidateSettings, IsIdempotent) {
    kv::TALL all = MakeAll();
    for (int i = 288; i < 544; ++i)
        all.Image[i] = static_cast<std::uint8_t>(i * 37 + 11);
    kv::ValidateSettings(all);
    kv::RadioImage once = all.Image;
    kv::ValidateSettings(all);
    EXPECT_EQ(all.Image, once);
}

TEST(ValidateSettings, OneKeyModelCopiesTheFirstKey) {
    kv::TALL all = MakeAll();
    all.KeyCount = 1;
    auto set = [&](int n, std::uint8_t v) { all.Image[288 + n] = v; };
    set(26, 2);
    set(27, 5);
    set(28, 7);
    set(29, 1);
    set(30, 0);
    set(31, 8);
    // With one key, the pair at 26 and 27 is copied over 28 and 29 and over 30 and 31.
    kv::ValidateSettings(all);
    EXPECT_EQ(Slice(all, 288 + 26, 6), Hex("02 05 02 05 02 05"));
}

struct TimeFieldCase {
    std::uint8_t b59, b60, want59, want60;
};

TEST(ValidateSettings, ClearsAnInvalidTimePair) {
    // When either byte fails, both are cleared to 0; only the last pair is kept.
    const TimeFieldCase cases[] = {
        {0x25, 0x10, 0x00, 0x00},
        {0x1A, 0x10, 0x00, 0x00},
        {0x10, 0xA0, 0x00, 0x00},
        {0x19, 0x9F, 0x19, 0x9F},
    };
    for (const auto& c : cases) {
        kv::TALL all = MakeAll();
        all.Image[288 + 59] = c.b59;
        all.Image[288 + 60] = c.b60;
        kv::ValidateSettings(all);
        EXPECT_EQ(all.Image[288 + 59], c.want59);
        EXPECT_EQ(all.Image[288 + 60], c.want60);
    }
}

TEST(ValidateSettings, UnknownBandTextWritesTheFirstBandsCode) {
    kv::TALL all = MakeAll();
    // The text differs from the fixture's band spelling, so it matches no band.
    all.BandText = "400-480MHz";
    kv::ValidateSettings(all);
    EXPECT_EQ(all.Image[537], 0xFD);
}

} // namespace

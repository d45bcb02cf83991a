/*
 * Tests the DTMF digit codec and the codes the DTMF window stores in the settings area. Digits map
 * to codes 0..15 and are packed two per byte, high nibble first, with '*' (code 15) as the filler.
 * WriteDigits and ReadDigits do the packing, and the code, ID and autodial functions build on them
 * with their own flags, length bytes and padding. Cases start from an image filled with 0x00 or
 * 0xFF so that every written byte shows, and each writer is checked to set Modified.
 */
#include "codec/channel.h"
#include "codec/dtmf.h"
#include "state/settings_table.h"
#include "state/tall.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using kvtest::Hex;

// Setting bytes base .. base+count-1.
std::vector<std::uint8_t> Settings(const kv::TALL& all, int base, int count) {
    // Indexes from kSettingsOffset, so base is a setting byte number, not an image byte.
    return kvtest::Slice(all, kv::kSettingsOffset + base, count);
}

TEST(DtmfDigits, CodesAndCharactersRoundTrip) {
    // A character's position in this string is its code, so '#' is 14 and '*' is 15.
    const std::string alphabet = "0123456789ABCD#*";
    for (std::uint8_t code = 0; code < 16; ++code) {
        EXPECT_EQ(kv::DigitChar(code), alphabet[code]);
        EXPECT_EQ(kv::DigitCode(alphabet[code]), code);
        EXPECT_TRUE(kv::IsDtmfChar(alphabet[code]));
    }
    // Lower case, other letters, space and NUL are not DTMF characters and encode as 0, the same
    // code as '0'.
    for (char c : {'a', 'd', 'E', 'x', ' ', '\0', '.'}) {
        EXPECT_EQ(kv::DigitCode(c), 0) << int(c);
        EXPECT_FALSE(kv::IsDtmfChar(c)) << int(c);
    }
}

struct WriteCase {
    const char* name;
    int base, count;
    const char* text;
    const char* bytes; // setting bytes from base afterwards
};

TEST(DtmfDigits, WriteDigitsPadsWithStarAndCuts) {
    // Text is cut or padded with '*' to count digits, so "123" in 16 digits fills 8 bytes, 12 3F
    // FF FF FF FF FF FF; characters outside the alphabet store 0, so "a1x#" gives 01 0E.
    const WriteCase cases[] = {
        {"bot code 123", 80, 16, "123", "12 3F FF FF FF FF FF FF"},
        {"id 500", 59, 10, "500", "50 0F FF FF FF"},
        {"full memory", 97, 16, "0123456789ABCD#*", "01 23 45 67 89 AB CD EF"},
        {"too long is cut", 59, 4, "123456", "12 34"},
        {"empty fills with star", 64, 4, "", "FF FF"},
        {"lower case and others store 0", 64, 4, "a1x#", "01 0E"},
    };
    for (const auto& c : cases) {
        kv::TALL all;
        // A zeroed image makes every 0xFF a written filler rather than a leftover byte.
        all.Image.fill(0x00);
        kv::WriteDigits(all, c.base, c.count, c.text);
        EXPECT_EQ(Settings(all, c.base, static_cast<int>(Hex(c.bytes).size())), Hex(c.bytes)) << c.name;
        EXPECT_EQ(all.Modified, 1) << c.name;
    }
}

TEST(DtmfDigits, WriteDigitsOfOddCountKeepsTheOtherNibble) {
    kv::TALL all;
    all.Image.fill(0x00);
    // Byte 60 starts as 0xAB so that the kept low nibble can be seen.
    kv::SettingSet(all, 60, 0xFF, 0xAB);
    kv::WriteDigits(all, 59, 3, "12");
    // Three digits: 1, 2 and the filler in the high nibble of byte 60; its low nibble stays.
    EXPECT_EQ(Settings(all, 59, 2), Hex("12 FB"));
}

TEST(DtmfDigits, WriteDigitsNeverLeavesTheSettingsArea) {
    kv::TALL all;
    all.Image.fill(0x00);
    // Sixteen digits from setting byte 254 would take eight bytes; only 254 and 255 are written,
    // and image byte kSettingsOffset+256 stays 0.
    kv::WriteDigits(all, 254, 16, "123456");
    EXPECT_EQ(Settings(all, 254, 2), Hex("12 34"));
    EXPECT_EQ(all.Image[kv::kSettingsOffset + 256], 0x00);
}

struct ReadCase {
    const char* name;
    const char* bytes; // written from setting byte 64
    int count, max;
    const char* text;
};

TEST(DtmfDigits, ReadDigitsStopsAtCountOrAboveMax) {
    // With max 9 the read stops at the first code above 9, so an ID ends at a filler or letter;
    // with 15 only count ends it, and the filler then reads as '*'.
    const ReadCase cases[] = {
        {"code of three", "12 3F FF", 3, 15, "123"},
        {"code of four reads the filler", "12 3F FF", 4, 15, "123*"},
        {"full sixteen", "01 23 45 67 89 AB CD EF", 16, 15, "0123456789ABCD#*"},
        {"id stops at the filler", "50 0F FF FF FF", 10, 9, "500"},
        {"id stops in a high nibble", "12 F0", 10, 9, "12"},
        {"id of a reset image", "00 00 FF FF FF", 10, 9, "0000"},
        {"zero count", "12 34", 0, 15, ""},
        {"erased", "FF FF", 4, 9, ""},
    };
    for (const auto& c : cases) {
        kv::TALL all;
        // Bytes the case does not set stay 0xFF, the filler, as on an erased image.
        all.Image.fill(0xFF);
        auto bytes = Hex(c.bytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            kv::SettingSet(all, static_cast<std::uint8_t>(64 + i), 0xFF, bytes[i]);
        EXPECT_EQ(kv::ReadDigits(all, 64, c.count, c.max), c.text) << c.name;
    }
}

TEST(DtmfDigits, WrittenTextReadsBack) {
    for (const char* text : {"1", "12", "0123456789ABCD#", "D", "#*#"}) {
        kv::TALL all;
        all.Image.fill(0x00);
        kv::WriteDigits(all, 97, 16, text);
        // Reading back exactly the written count shows that the filler padding an odd length such
        // as "#*#" is not read.
        EXPECT_EQ(kv::ReadDigits(all, 97, static_cast<int>(std::string(text).size()), 15), text);
    }
}

TEST(DtmfDigits, ReadDigitsNeverLeavesTheSettingsArea) {
    kv::TALL all;
    all.Image.fill(0x11);
    // Only setting byte 255 is read, giving two digits from 0x11, because the read stops at the
    // end of the settings area.
    EXPECT_EQ(kv::ReadDigits(all, 255, 16, 15), "11");
}

} // namespace

namespace {

TEST(DtmfDigits, AutodialMemoriesInUseHaveLengthOneToSixteen) {
    kv::TALL all;
    all.Image.fill(0xFF);
    // Memories with a length byte of 1..16 count as in use, so lengths 0 and 17 are left out;
    // every other memory's length reads 0xFF.
    const std::pair<int, std::uint8_t> lengths[] = {{1, 0}, {2, 1}, {5, 16}, {7, 17}, {16, 3}};
    for (auto [m, len] : lengths)
        all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(m)] = len;
    EXPECT_EQ(kv::AutodialInUse(all), (std::vector<int>{2, 5, 16}));
}

} // namespace

namespace {

// The codes as the DTMF window stores them: each step on the same image, with the setting bytes it
// leaves and the text shown afterwards.
TEST(DtmfCodes, StoreAndShowAsTheWindow) {
    // The cases share one image and run in order, so each clear or cut acts on what the case
    // before it stored.
    enum What { Bot, Id, Memory1 };
    struct Case {
        const char* name;
        What what;
        const char* text;
        int base;          // setting bytes checked from here
        const char* bytes; // ... after storing
        const char* shown; // text shown afterwards
    };
    // The bot code keeps its digits from setting byte 80 and its flag and length at 55 and 56. The
    // ID code uses bytes 59..63 and is padded with zeros to three digits. Memory 1 keeps its
    // length at 96 and its digits from 97, and emptying it refills the digits with filler.
    const Case cases[] = {
        {"bot 123", Bot, "123", 80, "12 3F FF FF FF FF FF FF", "123"},
        // The absent bit clear, the length - 1 in the low nibble.
        {"bot 123 flag and length", Bot, "123", 55, "FE F2", "123"},
        {"bot cleared sets the flag, keeps the length", Bot, "", 55, "FF F2", ""},
        {"bot cleared keeps the digits", Bot, "", 80, "12 3F FF", ""},
        {"bot full length", Bot, "0123456789ABCD#*", 80, "01 23 45 67 89 AB CD EF", "0123456789ABCD#*"},
        {"id 1 is padded", Id, "1", 59, "10 0F FF FF FF", "100"},
        {"id of six", Id, "123456", 59, "12 34 56 FF FF", "123456"},
        {"id of seven is cut", Id, "1234567", 59, "12 34 56 FF FF", "123456"},
        {"memory full", Memory1, "0123456789ABCD#*", 96, "10 01 23 45 67 89 AB CD EF", "0123456789ABCD#*"},
        {"memory short", Memory1, "#9", 96, "02 E9 FF FF", "#9"},
        {"memory emptied", Memory1, "", 96, "00 FF FF", ""},
    };
    kv::TALL all;
    all.Image.fill(0xFF);
    // The first entry of DtmfCodes() is the code whose bytes the Bot cases check.
    const kv::DtmfCode& bot = kv::DtmfCodes().front();
    for (const auto& c : cases) {
        // Reset for each case, so Modified equal to 1 proves that this store set it.
        all.Modified = 0;
        switch (c.what) {
        case Bot:
            kv::StoreDtmfCode(all, bot, c.text);
            EXPECT_EQ(kv::DtmfCodeText(all, bot), c.shown) << c.name;
            break;
        case Id:
            // StoreIdCode returns the text as stored, and IdCodeText must then show the same.
            EXPECT_EQ(kv::StoreIdCode(all, c.text), c.shown) << c.name;
            EXPECT_EQ(kv::IdCodeText(all), c.shown) << c.name;
            break;
        case Memory1:
            kv::StoreAutodial(all, 1, c.text);
            EXPECT_EQ(kv::AutodialText(all, 1), c.shown) << c.name;
            break;
        }
        EXPECT_EQ(Settings(all, c.base, static_cast<int>(Hex(c.bytes).size())), Hex(c.bytes)) << c.name;
        EXPECT_EQ(all.Modified, 1) << c.name;
    }
}

TEST(DtmfCodes, ShownTextOfStoredBytes) {
    kv::TALL all;
    all.Image.fill(0xFF);
    // A reset image's ID code (bytes 00 00) shows four zeros; an empty one is padded to three.
    kv::SettingSet(all, 59, 0xFF, 0x00);
    kv::SettingSet(all, 60, 0xFF, 0x00);
    // The read stops at the filler in byte 61, so the two zero bytes give four digits.
    EXPECT_EQ(kv::IdCodeText(all), "0000");
    kv::SettingSet(all, 59, 0xFF, 0xFF);
    // With byte 59 erased no digit is read, and the shown text is padded to three zeros.
    EXPECT_EQ(kv::IdCodeText(all), "000");
    // A memory length above 16 reads as an empty memory; a code with its absent flag set as no code.
    all.Image[kv::kSettingsOffset + kv::AutodialLengthByte(4)] = 17;
    EXPECT_EQ(kv::AutodialText(all, 4), "");
    // On this 0xFF image the fourth code's absent flag is set, so it shows as empty.
    EXPECT_EQ(kv::DtmfCodeText(all, kv::DtmfCodes()[3]), "");
}

} // namespace

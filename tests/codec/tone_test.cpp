/*
 * Tests the two-byte tone word codec and the tone texts the grid uses. DecodeTone and EncodeTone
 * convert between words and texts such as 67.0 and D023N, and the decode flag selects the special
 * type. FillToneList gives every tone that can be chosen, and the normalise and exact functions
 * decide how typed text becomes one of them.
 */
#include "codec/numtext.h"
#include "codec/tone.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    std::uint8_t lo, hi;
    const char* plain;
    const char* special;
};

TEST(DecodeTone, CtcssDcsAndTheSpecialType) {
    const DecodeCase cases[] = {
        {0xFF, 0xFF, "", ""},           {0x70, 0x06, "67.0", "67.0"},   {0x41, 0x25, "254.1", "254.1"},
        {0x7A, 0x06, "", ""},           {0x23, 0x80, "D023N", "D023N"}, {0x54, 0xC7, "D754I", "D754I"},
        {0x23, 0xD0, "D023I", "D023N"}, {0x9A, 0x8F, "DF9AN", "D712N"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kv::DecodeTone(c.lo, c.hi, false), c.plain) << std::hex << int(c.lo) << " " << int(c.hi);
        EXPECT_EQ(kv::DecodeTone(c.lo, c.hi, true), c.special) << std::hex << int(c.lo) << " " << int(c.hi);
    }
}

TEST(EncodeTone, Words) {
    // DCS text may be in any case, and 100.04 is stored as 100.0.
    const std::tuple<const char*, std::uint8_t, std::uint8_t> cases[] = {
        {"", 0xFF, 0xFF},      {"67.0", 0x70, 0x06},  {"250.3", 0x03, 0x25},
        {"D023N", 0x23, 0x80}, {"d754i", 0x54, 0xC7}, {"100.04", 0x00, 0x10},
    };
    for (const auto& [text, lo, hi] : cases)
        EXPECT_EQ(kv::EncodeTone(text), (kv::ToneWord{lo, hi})) << text;
}

TEST(EncodeTone, UnreadableTextRaises) {
    // A wrong prefix, too few or non-digit DCS digits, a CTCSS value that is too large and a
    // negative value all raise.
    for (const char* text : {"X12", "D02", "DXYZN", "1000.0", "-5"})
        EXPECT_THROW(kv::EncodeTone(text), kv::ConversionError) << text;
}

TEST(ToneList, EveryItemRoundTripsWithAndWithoutTheSpecialType) {
    auto list = kv::FillToneList("None");
    // 205 items: None, then CTCSS tones at 1..38, then 83 normal DCS codes at 39..121 and 83
    // inverted ones at 122..204.
    ASSERT_EQ(list.size(), 205u);
    EXPECT_EQ(list[0], "None");
    EXPECT_EQ(list[1], "67.0");
    EXPECT_EQ(list[38], "250.3");
    EXPECT_EQ(list[39], "D023N");
    EXPECT_EQ(list[121], "D754N");
    EXPECT_EQ(list[122], "D023I");
    EXPECT_EQ(list[204], "D754I");
    // Each item must survive encoding and then decoding with either flag.
    for (std::size_t i = 1; i < list.size(); ++i) {
        kv::ToneWord w = kv::EncodeTone(list[i]);
        EXPECT_EQ(kv::DecodeTone(w.lo, w.hi, false), list[i]);
        EXPECT_EQ(kv::DecodeTone(w.lo, w.hi, true), list[i]);
    }
}

TEST(NormaliseToneText, GridRules) {
    // CTCSS is clamped to 30.0..290.0 and rounded to one decimal. DCS digits are padded on the
    // right with 0, a digit above 7 becomes 7 and extra digits are dropped. "X" and ".5" give
    // D777N, and "1x" gives 67.0.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},          {"100", "100.0"},   {"12", "30.0"},     {"300", "290.0"},   {"d23", "D230N"},
        {"D023", "D023N"}, {"D023I", "D023I"}, {"D8", "D700N"},    {"X", "D777N"},     {".5", "D777N"},
        {"1x", "67.0"},    {"88.55", "88.6"},  {"d754i", "D754I"}, {"D0239", "D023N"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(kv::NormaliseToneText(in), out) << in;
}

// A tone text names exactly one tone or is refused; every accepted text encodes to that tone.
TEST(ExactToneText, TakesOnlyWhatTheGridStoresUnchanged) {
    // Case and surrounding spaces are ignored, and none or off mean no tone. Text is refused
    // whenever the grid would change the tone, as by a clamp (12), rounding (67.05), padding (d23)
    // or a digit 8 or 9.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", ""},           {"none", ""},       {" OFF ", ""},   {"None", ""},        {"67", "67.0"},
        {"67.0", "67.0"},   {"254.1", "254.1"}, {"30", "30.0"},  {"290.00", "290.0"}, {"d023", "D023N"},
        {"D754i", "D754I"}, {"D777N", "D777N"}, {"D999N", {}},   {"D089", {}},        {"d23", {}},
        {"D0231", {}},      {"D023X", {}},      {"D023NN", {}},  {"12", {}},          {"300", {}},
        {"29.9", {}},       {"67.05", {}},      {"6 7", {}},     {"1x", {}},          {"1.2.3", {}},
        {"X", {}},          {".5", {}},         {"nothing", {}},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(kv::ExactToneText(in), out) << in;
        // Refused and no-tone results have no word to check.
        if (!out || out->empty()) continue;
        const kv::ToneWord w = kv::EncodeTone(*out);
        EXPECT_EQ(kv::DecodeTone(w.lo, w.hi, false), *out) << in;
    }
}

TEST(NormaliseDcsText, AlignmentRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"754", "D754N"}, {"754i", "D754I"}, {"23", "D023N"}, {"D089", "D023N"}, {"", ""}, {"d", "D023N"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(kv::NormaliseDcsText(in, "D"), out) << in;
    // Any other prefix leaves the text as typed.
    EXPECT_EQ(kv::NormaliseDcsText("754", "C"), "754");
}

TEST(ToneOrNone, EmptyGivesTheFirstItem) {
    auto list = kv::FillToneList("Keine");
    // The first list item is the none word given to FillToneList, here Keine.
    EXPECT_EQ(kv::ToneOrNone(list, ""), "Keine");
    EXPECT_EQ(kv::ToneOrNone(list, "D023N"), "D023N");
}

} // namespace

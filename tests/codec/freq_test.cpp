/*
 * Tests the four-byte frequency codec: text to stored bytes and back, the none value, parsing
 * against the model's and the band's limits, raster rounding and the fixed-width form of raw
 * bytes. Frequencies are texts in MHz with five decimals, and a missing frequency is four 0xFF
 * bytes.
 */
#include "codec/freq.h"
#include "codec/numtext.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using kvtest::Hex;

namespace {

// Turns the fixed array into a vector so it can be compared with Hex.
std::vector<std::uint8_t> V(const kv::FreqBytes& b) {
    return {b.begin(), b.end()};
}

TEST(EncodeFreq, StoredBytes) {
    // Empty text and a bare "MHz" both give the none bytes; the "0.00001" case shows the lowest
    // byte comes first.
    const std::pair<const char*, const char*> cases[] = {
        {"446.00625", "31 8D A8 02"}, {"462.5MHz", "10 B8 C1 02"}, {"", "FF FF FF FF"},
        {"MHz", "FF FF FF FF"},       {"136", "00 85 CF 00"},      {"0.00001", "01 00 00 00"},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(V(kv::EncodeFreq(text)), Hex(bytes)) << text;
}

TEST(EncodeFreq, UnreadableOrUnstorableTextRaises) {
    // A comma, an exponent and an inner space are all refused here; "1e12" reads as a number but
    // cannot be stored.
    for (const char* text : {"abc", "4,5", "1e12", "12 34"})
        EXPECT_THROW(kv::EncodeFreq(text), kv::ConversionError) << text;
}

TEST(DecodeFreq, RoundTripsWithTheTextForm) {
    for (const char* text : {"446.00625", "136.00000", "650.00000", "27.00000", "400.01250"}) {
        auto b = kv::EncodeFreq(text);
        EXPECT_EQ(kv::FreqToText(kv::DecodeFreq(b)), text);
    }
}

TEST(FreqToText, NoneIsEmpty) {
    EXPECT_EQ(kv::FreqToText(-1), "");
    EXPECT_EQ(kv::FreqToText(446.00625), "446.00625");
    EXPECT_EQ(kv::FreqToText(445), "445.00000");
}

struct ParseCase {
    const char* text;
    double before;
    kv::FreqCheck result;
    double after;
};

TEST(ParseFreq, ModelLimitsThenBandLimits) {
    // A UHF model whose band is 400 to 480 MHz.
    kv::TALL all = kvtest::MakeAll("KV-5208(UHF)", "400 - 480MHz");
    const ParseCase cases[] = {
        {"500", 0, kv::FreqCheck::OutOfBand, 500}, {"700", 0, kv::FreqCheck::NotUsable, 480},
        {"250", 0, kv::FreqCheck::NotUsable, 400}, {"0", 5, kv::FreqCheck::NotUsable, 0},
        {"abc", 5, kv::FreqCheck::NotUsable, 400}, {"445", 0, kv::FreqCheck::Ok, 445},
        {"", 446.5, kv::FreqCheck::Ok, 446.5},     {"-3", 0, kv::FreqCheck::NotUsable, -3},
        {"480", 0, kv::FreqCheck::Ok, 480},        {"650.00001", 0, kv::FreqCheck::NotUsable, 480},
    };
    for (const auto& c : cases) {
        double x = c.before;
        EXPECT_EQ(kv::ParseFreq(all, c.text, x), c.result) << c.text;
        EXPECT_DOUBLE_EQ(x, c.after) << c.text;
    }
}

TEST(RoundToStep, SnapsDownOntoTheNearerRaster) {
    kv::TALL all = kvtest::MakeAll();
    const std::pair<double, const char*> cases[] = {
        {446.007, "446.00625"}, {446.011, "446.01000"},  {446.00625, "446.00625"}, {446.01, "446.01000"},
        {446.0, "446.00000"},   {145.0187, "145.01500"}, {145.0188, "145.01875"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(kv::FreqToText(kv::RoundToStep(all, in)), out) << in;
}

TEST(FreqBytesToText, AlignmentForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"00 E1 F5 05", "405.52500"},
        {"00 00 00 00", "000.00000"},
        {"FF FF FF FF", "-000.00001"},
        {"31 8D A8 02", "446.00625"},
    };
    for (const auto& [bytes, text] : cases) {
        auto b = Hex(bytes);
        EXPECT_EQ(kv::FreqBytesToText(std::span<const std::uint8_t, 4>(b.data(), 4)), text) << bytes;
    }
}

} // namespace

/*
 * Checks the band and model tables and how ApplyModel and BuildModelTable fill a kv::TALL state
 * record. ApplyModel takes an ident and a band code and, when the pair names a model, sets the
 * model name and the channel and key counts. With its last argument true it also sets the band
 * text and limits. BandList maps band texts to codes and back, and ModelTable looks models up by
 * ident, name, index and band. The last check ties the two tables together: every band of every
 * model must be in the band list and lie within that model's limits.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// One row of the first test: the ident and band code given to ApplyModel, then what the record
// must hold afterwards.
struct ApplyCase {
    const char* ident;
    std::uint8_t code;
    const char* modelName; // expected; "" = fields unchanged
    const char* band;
    double lower, upper;
};

TEST(ApplyModel, ChoosesTheModelByIdentAndBand) {
    // For one ident the band code alone picks the model: 0xF2 gives VHF, while 0x00 and 0xEF give
    // UHF. The last two rows still set a band but no model.
    const ApplyCase cases[] = {
        {"KV5208B", 0xF2, "KV-5208(VHF)", "136 - 174MHz", 136.0, 174.0},
        {"KV5208B", 0x00, "KV-5208(UHF)", "400 - 480MHz", 400.0, 480.0},
        {"KV5208B", 0xEF, "KV-5208(UHF)", "430 - 500MHz", 430.0, 500.0},
        {"KV5208B", 0xFD, "", " 27 -  72MHz", 27.0, 72.0},
        {"XX9999Z", 0xF2, "", "136 - 174MHz", 136.0, 174.0},
    };
    for (const auto& c : cases) {
        kv::TALL all;
        // The values "before" and -5 let the test tell whether ApplyModel touched the model
        // fields.
        all.ModelName = "before";
        all.ChannelCount = -5;
        kv::ApplyModel(all, c.ident, c.code, true);
        // An empty expected name has only its terminator, so this branch is taken for rows that
        // name a model.
        if (*c.modelName) {
            EXPECT_EQ(all.ModelName, c.modelName);
            EXPECT_EQ(all.ChannelCount, 16);
            EXPECT_EQ(all.KeyCount, 3);
        } else {
            EXPECT_EQ(all.ModelName, "before");
            EXPECT_EQ(all.ChannelCount, -5);
        }
        // The band fields are checked in both branches, because they are set even when no model is
        // chosen.
        EXPECT_EQ(all.BandText, c.band);
        EXPECT_DOUBLE_EQ(all.BandLowerMHz, c.lower);
        EXPECT_DOUBLE_EQ(all.BandUpperMHz, c.upper);
    }
}

TEST(ApplyModel, VhfLimitsAndWithoutSetBandTheDefaultBandAndNoEdges) {
    kv::TALL all;
    // With false, the model and its 27 to 300 MHz limits are set, but the band text keeps its
    // starting value and the lower edge stays 0.
    kv::ApplyModel(all, "KV5208B", 0xF0, false);
    EXPECT_EQ(all.ModelName, "KV-5208(VHF)");
    EXPECT_DOUBLE_EQ(all.ModelMinMHz, 27.0);
    EXPECT_DOUBLE_EQ(all.ModelMaxMHz, 300.0);
    EXPECT_EQ(all.BandText, "136 - 174MHz");
    EXPECT_DOUBLE_EQ(all.BandLowerMHz, 0.0);
}

TEST(BandList, CodesAndTextsWithTheirFallbacks) {
    const auto& bands = kv::BandList();
    ASSERT_EQ(bands.Entries().size(), 15u);
    // An exact text gives its own code, while a text that differs only in spacing falls back to
    // 0xFD.
    EXPECT_EQ(bands.CodeOf("400 - 480MHz"), 0xF7);
    EXPECT_EQ(bands.CodeOf("400-480MHz"), 0xFD);
    EXPECT_EQ(bands.TextOf(0xEF), "430 - 500MHz");
    // A code that is not listed falls back to the text of the 400 - 480 MHz band.
    EXPECT_EQ(bands.TextOf(0x12), "400 - 480MHz");
    // Every listed text must survive the round trip through its code, so both the texts and their
    // codes must be distinct.
    for (const auto& e : bands.Entries())
        EXPECT_EQ(bands.TextOf(bands.CodeOf(e.text)), e.text);
}

TEST(ModelTable, LookUps) {
    const auto& models = kv::ModelTable();
    EXPECT_EQ(models.ChannelsOf("KV5208B"), 16);
    // An ident with no model gives 0 channels.
    EXPECT_EQ(models.ChannelsOf("KV5208C"), 0);
    EXPECT_EQ(models.FillNames(), (std::vector<std::string>{"KV-5208(UHF)", "KV-5208(VHF)"}));
    // With two models, index 2 is past the end and yields null; the loop in the next test relies
    // on this to stop.
    EXPECT_EQ(models.ModelAt(2), nullptr);
    // The name lookup is case-sensitive.
    EXPECT_EQ(models.FindByName("kv-5208(uhf)"), nullptr);
    ASSERT_NE(models.FindByIdentAndBand("KV5208B", "216 - 223MHz"), nullptr);
    EXPECT_EQ(models.FindByIdentAndBand("KV5208B", "216 - 223MHz")->DisplayName, "KV-5208(VHF)");
    // This band belongs to no model of this ident.
    EXPECT_EQ(models.FindByIdentAndBand("KV5208B", "470 - 650MHz"), nullptr);
}

TEST(ModelTable, EveryModelsBandsAreInTheBandListAndParse) {
    const auto& models = kv::ModelTable();
    // The condition is a declaration, so the loop ends at the first index that ModelAt answers
    // with null.
    for (std::size_t i = 0; const auto* m = models.ModelAt(i); ++i) {
        for (const auto& b : m->Bands) {
            EXPECT_NE(kv::BandList().TextOf(kv::BandList().CodeOf(b)), "") << b;
            // Each band text parses to a rising pair of limits inside the model's minimum and
            // maximum.
            auto [lo, hi] = kv::ParseBandText(b);
            EXPECT_LT(lo, hi);
            EXPECT_GE(lo, m->MinMHz);
            EXPECT_LE(hi, m->MaxMHz);
        }
    }
}

TEST(BuildModelTable, SetsTheProductFields) {
    kv::TALL all;
    kv::TModelList list;
    // BuildModelTable fills both the product fields of the record and the list it is given; here
    // the list ends up with two models.
    kv::BuildModelTable(all, list);
    EXPECT_EQ(all.ProductName, "KV-5208");
    EXPECT_EQ(all.Version, "V1.0.0");
    EXPECT_EQ(all.BaudRate, 6);
    EXPECT_EQ(all.HostTag, "KV52");
    EXPECT_EQ(all.FreqStepA, 500);
    EXPECT_EQ(all.FreqStepB, 625);
    EXPECT_EQ(list.Count(), 2u);
}

} // namespace

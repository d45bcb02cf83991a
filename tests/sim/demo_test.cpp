// The simulated radio's demonstration memory: a few channels in use in every model and band.
#include "codec/channel.h"
#include "sim/demo.h"
#include "state/models.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoImage, AFewChannelsInsideTheBandOfEveryModel) {
    // The loop walks ModelAt from 0 until it returns null, and covers every band of each model.
    for (std::size_t m = 0; const kv::TModelType* model = kv::ModelTable().ModelAt(m); ++m)
        for (const std::string& band : model->Bands) {
            SCOPED_TRACE(model->DisplayName + " " + band);
            const kv::TALL before = kvtest::MakeAll(model->DisplayName, band);
            kv::TALL all = before;
            all.Image = kv::sim::DemoImage(before);
            // DemoImage takes the state as const and returns a new image. A fresh MakeAll shows
            // the input was not changed.
            EXPECT_EQ(before.Image, kvtest::MakeAll(model->DisplayName, band).Image)
                << "the state is not changed";

            const auto [lower, upper] = kv::ParseBandText(band);
            kv::TChannel c;
            // Every demo channel receives strictly inside the band and transmits on its receive
            // frequency.
            for (int n = 1; n <= kv::sim::kDemoChannels; ++n) {
                ASSERT_TRUE(kv::DecodeChannel(all, n, c)) << n;
                EXPECT_GT(c.RxFreq, lower);
                EXPECT_LT(c.RxFreq, upper);
                EXPECT_EQ(c.TxFreq, c.RxFreq);
            }
            EXPECT_FALSE(kv::DecodeChannel(all, kv::sim::kDemoChannels + 1, c));
            // The in-use map has to agree with the demo channels that decode.
            EXPECT_EQ(kv::CountChannels(all, 16, kv::kInUseMap), kv::sim::kDemoChannels);
            ASSERT_TRUE(kv::DecodeChannel(all, 2, c));
            EXPECT_EQ(c.RxTone, "88.5");
            EXPECT_EQ(c.TxTone, "88.5");
            ASSERT_TRUE(kv::DecodeChannel(all, 3, c));
            EXPECT_EQ(c.RxTone, "D023N");

            // The radio's memory is one the program accepts as it is.
            kv::TALL validated = all;
            // ValidateSettings changing nothing shows that the demo image already meets every rule
            // it enforces.
            kv::ValidateSettings(validated);
            EXPECT_EQ(validated.Image, all.Image);
        }
}

} // namespace

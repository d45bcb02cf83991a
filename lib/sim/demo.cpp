/*
 * Builds the demonstration memory on a copy of the state record, using the same new-image, channel
 * and tone code as the editors, and returns only the copy's image.
 */
#include "sim/demo.h"

#include "codec/channel.h"
#include "state/models.h"
#include "state/tall.h"

#include <cstdio>
#include <string>
#include <tuple>

namespace kv::sim {

namespace {

// Tone texts as the image stores them (channels 2 and 3).
constexpr const char* kDemoCtcss = "88.5";
constexpr const char* kDemoDcs = "D023N";

} // namespace

RadioImage DemoImage(const TALL& all) {
    TALL demo = all;
    NewImage(demo, false);
    // The band edges are parsed from the band text so that the channel frequencies fall inside the
    // band.
    std::tie(demo.BandLowerMHz, demo.BandUpperMHz) = ParseBandText(demo.BandText);
    // At most kDemoChannels channels, and never more than the model has.
    for (int n = 1; n <= kDemoChannels && n <= demo.ChannelCount; ++n) {
        char text[32];
        // With a lower edge of 400.0 MHz, channel 1 gets "401.00000" and channel 4 gets
        // "401.07500".
        std::snprintf(text, sizeof text, "%.5f", demo.BandLowerMHz + 1.0 + 0.025 * (n - 1));
        CreateChannel(demo, n, text);
    }
    // The tones are set only when the model has a channel 3, since both channels 2 and 3 are
    // edited.
    if (demo.ChannelCount >= 3) {
        SetChannelField(demo, 2, kFieldRxTone, kDemoCtcss);
        SetChannelField(demo, 2, kFieldTxTone, kDemoCtcss);
        SetChannelField(demo, 3, kFieldRxTone, kDemoDcs);
        SetChannelField(demo, 3, kFieldTxTone, kDemoDcs);
    }
    return demo.Image;
}

} // namespace kv::sim

// The demonstration memory of the program's simulated radio: a new image of the current model
// with a few channels in use, so that a first Read From Radio shows something.
#pragma once

#include "state/image.h"

namespace kv {
struct TALL;
}

namespace kv::sim {

// Channels in use in the demonstration memory.
inline constexpr int kDemoChannels = 4;

// A new image of all's model and band (NewImage) whose channels 1..kDemoChannels are in use at
// frequencies 25 kHz apart from 1 MHz above the band's lower edge, channel 2 with a CTCSS tone
// and channel 3 with a DCS code. all itself is not changed.
RadioImage DemoImage(const TALL& all);

} // namespace kv::sim

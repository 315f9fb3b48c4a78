/*
 * Turns an advertisement's end tick into a countdown that stops at zero seconds.
 */
#include "services/common/FullScreenAd.h"

#include <algorithm>

#include "services/common/FrameClient.h"

namespace Services {

double FullScreenAd::SecondsLeft(int64_t nowTicks) const {
    return TicksToSeconds(std::max<int64_t>(0, endTicks - nowTicks));
}

}  // namespace Services

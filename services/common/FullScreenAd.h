#pragma once
// What the local stand-ins show in place of a phone's advertisements. The window draws these
// (services/overlay/AdOverlay); headless they only last their time.
#include <cstdint>
#include <string>

#include "services/common/ScreenRect.h"

namespace Services {

/// How a configured rewarded video (or interstitial) ends when nobody closes it early.
enum class AdEnding : uint8_t {
    Earned = 0,   ///< watched to the end
    Skipped = 1,  ///< closed before the end, after its time
    Failed = 2,   ///< never plays
};

/// A full-screen advertisement being shown.
struct FullScreenAd {
    std::string placement;
    bool rewarded = false;
    int64_t startTicks = 0;  ///< unscaled ticks when it opened
    int64_t endTicks = 0;    ///< unscaled ticks when it closes by itself
    AdEnding ending = AdEnding::Earned;
    /// Unscaled seconds until it closes by itself (the countdown).
    double SecondsLeft(int64_t nowTicks) const;
};

/// A banner or native advertisement on screen.
struct ShownAd {
    std::string placement;
    bool banner = false;  ///< a strip along the bottom of the screen, else inside `rect`
    ScreenRect rect;
};

}  // namespace Services

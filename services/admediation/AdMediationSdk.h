#pragma once
// The ad mediation SDK as the game sees it: rewarded videos by placement name, interstitials and
// a banner, and the events of their life. Events are raised on the main thread at the start of a
// frame, to every subscriber in subscription order.
#include <string>

#include "engine/core/Event.h"

namespace Services {

enum class BannerSize : uint8_t { Smart = 0 };  ///< adaptive to the screen's width
enum class BannerPosition : uint8_t { Bottom = 0, Top = 1 };

/// The placement record of an earned reward; subscribers compare its placement name.
struct AdPlacement {
    std::string placementName;
};

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;
    /// Prepares a banner; onBannerLoaded follows.
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    /// Shows or hides the loaded banner at once.
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    /// Prepares the next interstitial.
    virtual void LoadInterstitial() = 0;
    /// Shows the prepared interstitial, if any: onInterstitialOpened, later onInterstitialClosed.
    virtual void ShowInterstitial() = 0;
    /// Shows a rewarded video if one is available: onRewardedVideoOpened, onRewardedVideoRewarded
    /// when earned, onRewardedVideoClosed.
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;

    Engine::Event<> onBannerLoaded;
    Engine::Event<> onInterstitialOpened;
    Engine::Event<> onInterstitialClosed;
    Engine::Event<> onRewardedVideoOpened;
    Engine::Event<> onRewardedVideoClosed;
    /// Once per earned reward.
    Engine::Event<const AdPlacement&> onRewardedVideoRewarded;
    /// Whether a rewarded video is available; raised only when that changes.
    Engine::Event<bool> onRewardedVideoAvailabilityChanged;
};

}  // namespace Services

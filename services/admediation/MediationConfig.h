#pragma once
// Settings of the local ad mediation SDK (assets/settings/services.json, "mediation").
#include <map>
#include <string>

#include "services/common/FullScreenAd.h"

namespace Services {

struct MediationPlacement {
    bool ready = true;
    AdEnding ending = AdEnding::Earned;
};

struct MediationConfig {
    /// Unscaled seconds a banner, an interstitial or a rewarded video takes to load.
    double loadSeconds = 1.0;
    /// Chance that a load brings an advertisement (a network's fill), drawn from the services'
    /// own generator; a banner or rewarded load that comes back empty tries again.
    double fillRate = 1.0;
    bool bannerReady = true;
    bool interstitialReady = true;
    double interstitialSeconds = 3;
    /// Whether rewarded videos load at all.
    bool rewardedReady = true;
    double rewardedSeconds = 5;
    /// How a rewarded video at a placement not listed below ends.
    AdEnding rewardedEnding = AdEnding::Earned;
    std::map<std::string, MediationPlacement> placements;
    bool noAds = false;
};

}  // namespace Services

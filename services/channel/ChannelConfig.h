#pragma once
// Settings of the local channel SDK (assets/settings/services.json, "channel").
#include <map>
#include <string>

#include "services/common/FullScreenAd.h"

namespace Services {

enum class ChannelAdKind : uint8_t { Rewarded, Interstitial, Banner, Native };

/// Level numbers at which a non-rewarded placement opens: fromLevel, fromLevel + every, ...
struct LevelGate {
    int fromLevel = 0;
    int every = 1;
    bool Opens(int level) const;
};

struct ChannelPlacement {
    ChannelAdKind kind = ChannelAdKind::Interstitial;
    bool ready = true;               ///< false: never ready
    double readyAfterSeconds = 0;    ///< unscaled seconds after start before it is ready
    AdEnding ending = AdEnding::Earned;
    double seconds = 5;              ///< how long a full-screen advertisement lasts
    LevelGate gate;                  ///< non-rewarded placements only
};

struct ChannelConfig {
    std::string channelName = "local";
    std::string projectId = "upfloat-local";
    bool ownExitDialog = false;
    /// Legal pages: files under the assets folder.
    std::string privacyPolicy = "legal/privacy-policy.txt";
    std::string userAgreement = "legal/user-agreement.txt";
    /// No advertisement at all: nothing is ready, nothing is shown.
    bool noAds = false;
    std::map<std::string, ChannelPlacement> placements;
};

}  // namespace Services

#pragma once
// Settings of the local publishing SDK (assets/settings/services.json, "publishing").
#include <map>
#include <string>

namespace Services {

struct PublishingConfig {
    /// false: the SDK never becomes ready (the game must boot without it).
    bool ready = true;
    /// Unscaled seconds from Initialise to the ready event.
    double readyAfterSeconds = 0.3;
    /// What the loaded event reports.
    bool loadedSuccess = true;
    std::string remoteConfigError;
    /// Remote-configuration integers served once ready.
    std::map<std::string, int> remote;
    /// No interstitial may be shown within this many unscaled seconds of the last one opening.
    double interstitialPacingSeconds = 30;
    /// No advertisement at all: no interstitial may ever be shown.
    bool noAds = false;
};

}  // namespace Services

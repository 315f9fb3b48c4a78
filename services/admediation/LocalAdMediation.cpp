#include "services/admediation/LocalAdMediation.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"

namespace Services {

using Engine::Trace;

namespace {

void Op(const char* op, const std::string* placement = nullptr) {
    if (!Trace::Enabled()) return;
    Trace::Record r = {{"op", op}};
    if (placement) r["placement"] = *placement;
    Trace::Emit("mediation", std::move(r));
}

void Ev(const char* event, const std::string* placement = nullptr,
        const bool* available = nullptr) {
    if (!Trace::Enabled()) return;
    Trace::Record r = {{"event", event}};
    if (placement) r["placement"] = *placement;
    if (available) r["available"] = *available;
    Trace::Emit("mediation", std::move(r));
}

}  // namespace

LocalAdMediation::LocalAdMediation(MediationConfig config) : config_(std::move(config)) {
    StartRewardedLoad();
}

LocalAdMediation::~LocalAdMediation() = default;

void LocalAdMediation::OnWorldReset() {
    pending_.Clear();
    bannerRequested_ = bannerLoaded_ = false;
    bannerVisible_ = false;
    interstitialLoading_ = interstitialPrepared_ = false;
    rewardedAvailable_ = false;
    fullScreen_.reset();
    fullScreenEnd_ = 0;
    // A fresh start on the new clock, as the SDK would after a relaunch.
    StartRewardedLoad();
}

bool LocalAdMediation::Fills() const {
    // A full fill draws nothing, so the default settings leave the services' generator alone.
    if (config_.fillRate >= 1) return true;
    return Engine::Random::Services().Value() < config_.fillRate;
}

void LocalAdMediation::StartRewardedLoad() {
    if (config_.noAds || !config_.rewardedReady) return;
    pending_.After(config_.loadSeconds, [this] {
        if (Fills())
            SetAvailable(true);
        else
            StartRewardedLoad();
    });
}

void LocalAdMediation::LoadBannerNow() {
    pending_.After(config_.loadSeconds, [this] {
        if (!Fills()) {
            LoadBannerNow();
            return;
        }
        bannerLoaded_ = true;
        Ev("bannerLoaded");
        onBannerLoaded.Invoke();
    });
}

void LocalAdMediation::SetAvailable(bool available) {
    if (rewardedAvailable_ == available) return;
    rewardedAvailable_ = available;
    // The state changes at once (a second ask must not start another video); the event reaches
    // the game at a frame's start like every other, in the order the changes happened.
    pending_.After(0, [this, available] {
        Ev("availability", nullptr, &available);
        onRewardedVideoAvailabilityChanged.Invoke(available);
    });
}

// ---- banner -------------------------------------------------------------------------------------

void LocalAdMediation::LoadBanner(BannerSize, BannerPosition position) {
    Op("loadBanner");
    bannerPosition_ = position;
    if (config_.noAds || !config_.bannerReady || bannerRequested_) return;
    bannerRequested_ = true;
    LoadBannerNow();
}

void LocalAdMediation::DisplayBanner() {
    Op("displayBanner");
    bannerVisible_ = true;
}

void LocalAdMediation::HideBanner() {
    Op("hideBanner");
    bannerVisible_ = false;
}

// ---- interstitials
// --------------------------------------------------------------------------------

void LocalAdMediation::LoadInterstitial() {
    Op("loadInterstitial");
    if (config_.noAds || !config_.interstitialReady || interstitialPrepared_ ||
        interstitialLoading_)
        return;
    interstitialLoading_ = true;
    // An empty load leaves nothing prepared; the game asks again, as it would on a phone.
    pending_.After(config_.loadSeconds, [this] {
        interstitialLoading_ = false;
        interstitialPrepared_ = Fills();
        if (!interstitialPrepared_)
            Engine::Log::Info("mediation: no interstitial to fill the load");
    });
}

void LocalAdMediation::ShowInterstitial() {
    Op("showInterstitial");
    if (!interstitialPrepared_ || fullScreen_) return;
    interstitialPrepared_ = false;
    const int64_t now = NowTicks();
    fullScreen_ = FullScreenAd{"interstitial", false, now,
                               now + SecondsToTicks(config_.interstitialSeconds), AdEnding::Earned};
    // Opened reaches the game at the next frame's start, like every other event.
    pending_.After(0, [this] {
        Ev("interstitialOpened");
        onInterstitialOpened.Invoke();
    });
    fullScreenEnd_ = pending_.After(config_.interstitialSeconds, [this] {
        fullScreenEnd_ = 0;
        Finish(false);
    });
}

// ---- rewarded videos
// ------------------------------------------------------------------------------

void LocalAdMediation::ShowRewardedVideo(const std::string& placementName) {
    Op("showRewarded", &placementName);
    if (!rewardedAvailable_ || fullScreen_) return;
    MediationPlacement p{true, config_.rewardedEnding};
    if (auto it = config_.placements.find(placementName); it != config_.placements.end())
        p = it->second;
    if (!p.ready) return;
    if (p.ending == AdEnding::Failed) {
        // A video that cannot play never opens, so the game never freezes for it.
        Engine::Log::Info("mediation: rewarded video at '" + placementName + "' failed to play");
        return;
    }
    SetAvailable(false);
    const int64_t now = NowTicks();
    fullScreen_ = FullScreenAd{placementName, true, now,
                               now + SecondsToTicks(config_.rewardedSeconds), p.ending};
    pending_.After(0, [this] {
        Ev("rewardedOpened");
        onRewardedVideoOpened.Invoke();
    });
    fullScreenEnd_ = pending_.After(config_.rewardedSeconds, [this] {
        fullScreenEnd_ = 0;
        Finish(fullScreen_ && fullScreen_->ending == AdEnding::Earned);
    });
}

void LocalAdMediation::PlayerClosesFullScreen() {
    if (!fullScreen_) return;
    const bool watched = NowTicks() >= fullScreen_->endTicks;
    Finish(fullScreen_->rewarded && watched && fullScreen_->ending == AdEnding::Earned);
}

void LocalAdMediation::Finish(bool earned) {
    if (!fullScreen_) return;
    if (fullScreenEnd_) pending_.Cancel(fullScreenEnd_);
    fullScreenEnd_ = 0;
    const FullScreenAd ad = *fullScreen_;
    fullScreen_.reset();
    // The closing events go out at the next frame's start, after the opened event if both are
    // still pending.
    pending_.After(0, [this, ad, earned] {
        if (!ad.rewarded) {
            Ev("interstitialClosed");
            onInterstitialClosed.Invoke();
            return;
        }
        if (earned) {
            Ev("rewarded", &ad.placement);
            onRewardedVideoRewarded.Invoke(AdPlacement{ad.placement});
        }
        Ev("rewardedClosed");
        onRewardedVideoClosed.Invoke();
        StartRewardedLoad();
    });
}

}  // namespace Services

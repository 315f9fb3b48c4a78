#pragma once
// The ad mediation SDK's local stand-in. Rewarded videos load by themselves from start-up and
// again after each one closes; a banner and interstitials load when asked. Everything it shows
// lasts its configured unscaled time and ends as configured.
#include <optional>
#include <string>

#include "services/admediation/AdMediationSdk.h"
#include "services/admediation/MediationConfig.h"
#include "services/common/FrameClient.h"

namespace Services {

class LocalAdMediation final : public AdMediationSdk, FrameClient {
public:
    explicit LocalAdMediation(MediationConfig config);
    ~LocalAdMediation() override;

    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void ShowRewardedVideo(const std::string& placementName) override;

    /// The full-screen advertisement being shown, if any.
    const std::optional<FullScreenAd>& fullScreen() const { return fullScreen_; }
    /// Whether the banner is on screen: loaded, and displayed since the last hide. A load alone
    /// only makes it available.
    bool IsBannerShown() const { return bannerLoaded_ && bannerVisible_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }
    bool IsInterstitialPrepared() const { return interstitialPrepared_; }
    bool IsRewardedAvailable() const { return rewardedAvailable_; }
    /// The player pressed the overlay's close button: a video closed before its end grants
    /// nothing.
    void PlayerClosesFullScreen();
    const MediationConfig& config() const { return config_; }

private:
    void OnFrameBegin() override { pending_.Deliver(); }
    void OnWorldReset() override;
    bool Fills() const;
    void StartRewardedLoad();
    void LoadBannerNow();
    void SetAvailable(bool available);
    void Finish(bool earned);

    MediationConfig config_;
    PendingEvents pending_;
    bool bannerRequested_ = false;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = false;  ///< displayed and not hidden since
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    bool interstitialLoading_ = false;
    bool interstitialPrepared_ = false;
    bool rewardedAvailable_ = false;
    std::optional<FullScreenAd> fullScreen_;
    PendingEvents::Id fullScreenEnd_ = 0;
};

}  // namespace Services

#pragma once
// The publishing SDK's local stand-in: loaded at the first frame after Initialise, ready after
// its configured delay (or never), remote integers from the settings, and a pacing rule for
// interstitials that counts unscaled time from the last interstitial that opened.
#include <optional>

#include "services/common/FrameClient.h"
#include "services/publishing/PublishingConfig.h"
#include "services/publishing/PublishingSdk.h"

namespace Services {

class LocalPublishing final : public PublishingSdk, FrameClient {
public:
    explicit LocalPublishing(PublishingConfig config);
    ~LocalPublishing() override;

    void Initialise() override;
    int RemoteInt(const std::string& key, int defaultValue) override;
    void LevelStarted(int64_t level) override;
    void LevelCompleted(int64_t level) override;
    void LevelFailed(int64_t level) override;
    bool MayShowInterstitialNow() override;

    /// An interstitial opened now (the app connects this to the mediation SDK's event, as the
    /// SDKs share it on a phone); the pacing counts from here.
    void NoteInterstitialOpened();
    bool IsReady() const { return ready_; }
    const PublishingConfig& config() const { return config_; }

private:
    void OnFrameBegin() override { pending_.Deliver(); }
    void OnWorldReset() override;

    PublishingConfig config_;
    PendingEvents pending_;
    bool initialised_ = false;
    bool ready_ = false;
    std::optional<int64_t> lastInterstitialTicks_;
};

}  // namespace Services

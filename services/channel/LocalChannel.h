#pragma once
// The channel SDK's local stand-in: placements answer and end as configured, statistics go to
// the local analytics store, dialogs and legal pages go to a presenter (the window) or only to
// the trace (headless).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/channel/AnalyticsStore.h"
#include "services/channel/ChannelConfig.h"
#include "services/channel/ChannelSdk.h"
#include "services/common/FrameClient.h"

namespace Services {

/// What the channel shows besides advertisements; the window implements it, headless has none.
class ChannelPresenter {
public:
    virtual ~ChannelPresenter() = default;
    /// A legal page: its title and the full path of its text file.
    virtual void ShowLegalPage(const std::string& title, const std::string& file) = 0;
    virtual void ShowExitDialog() = 0;
    virtual void ShowMoreGames() = 0;
};

class LocalChannel final : public ChannelSdk,
                           ChannelAds,
                           ChannelStatistics,
                           ChannelPay,
                           ChannelCore,
                           ChannelTool,
                           ChannelBridge,
                           FrameClient {
public:
    /// `analyticsPath` empty: statistics are traced but not stored.
    LocalChannel(ChannelConfig config, const std::string& analyticsPath);
    ~LocalChannel() override;

    ChannelAds& Ads() override { return *this; }
    ChannelStatistics& Statistics() override { return *this; }
    ChannelPay& Pay() override { return *this; }
    ChannelCore& Core() override { return *this; }
    ChannelTool& Tool() override { return *this; }
    ChannelBridge& Bridge() override { return *this; }

    /// Where dialogs and legal pages appear; null (headless) records them in the trace only.
    void SetPresenter(ChannelPresenter* presenter) { presenter_ = presenter; }
    /// Called by QuitApplication; the app ends its frame loop.
    void SetQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

    /// The full-screen advertisement being shown, if any.
    const std::optional<FullScreenAd>& fullScreen() const { return fullScreen_; }
    /// Banners and native advertisements on screen, in the order they appeared.
    std::vector<ShownAd> Shown() const;
    /// The player pressed the overlay's close button: a rewarded video closed before its end
    /// grants nothing.
    void PlayerClosesFullScreen();
    /// The analytics store (for tools and tests).
    const AnalyticsStore& analytics() const { return analytics_; }
    const ChannelConfig& config() const { return config_; }

private:
    // ChannelAds
    void Open(const std::string& placement, ChannelAdCallback onResult) override;
    bool IsReady(const std::string& placement) override;
    bool IsOpenedAtLevel(const std::string& placement, int level) override;
    void OpenNative(const ScreenRect& rect, const std::string& placement) override;
    void OpenNativeWhenReady(const ScreenRect& rect, const std::string& placement) override;
    void Close(const std::string& placement) override;
    // ChannelStatistics
    void LevelStarted(const std::string& level) override;
    void LevelFinished(const std::string& level, const std::string& extra) override;
    void LevelFailed(const std::string& level, const std::string& extra) override;
    void Custom(const std::string& name) override;
    void Custom(const std::string& name, const StatParams& params) override;
    // ChannelPay
    bool SupportsOwnExitDialog() override { return config_.ownExitDialog; }
    void OpenExitDialog() override;
    void OpenMoreGames() override;
    // ChannelCore
    std::string ChannelName() override { return config_.channelName; }
    std::string ProjectId() override { return config_.projectId; }
    void OpenPrivacyPolicy() override;
    void OpenUserAgreement() override;
    // ChannelTool
    void QuitApplication() override;
    // ChannelBridge
    void CallActivityFunction(const std::string& function) override;
    // FrameClient
    void OnFrameBegin() override { pending_.Deliver(); }
    void OnWorldReset() override;

    struct Display {
        ShownAd ad;
        ChannelAdCallback onClosed;
    };
    struct Waiting {
        ScreenRect rect;
        PendingEvents::Id show = 0;  ///< 0 while it can never become ready
    };

    const ChannelPlacement* Find(const std::string& placement) const;
    bool ReadyNow(const ChannelPlacement& p) const;
    /// Delivers a result at the start of the next frame (or later), with its trace record.
    void Report(const std::string& placement, ChannelAdResult result, std::string message, ChannelAdCallback cb);
    void FinishFullScreen(ChannelAdResult result, const std::string& message);
    void Show(const std::string& placement, bool banner, const ScreenRect& rect, ChannelAdCallback onClosed);
    void Stat(const char* api, const std::string* level, const std::string* extra, const std::string* name,
              const StatParams* params);
    void OpenLegal(const char* op, const char* title, const std::string& file);

    ChannelConfig config_;
    AnalyticsStore analytics_;
    PendingEvents pending_;
    int64_t startTicks_ = 0;
    std::optional<FullScreenAd> fullScreen_;
    ChannelAdCallback fullScreenCallback_;
    PendingEvents::Id fullScreenEnd_ = 0;
    std::vector<Display> shown_;
    std::map<std::string, Waiting> waiting_;
    ChannelPresenter* presenter_ = nullptr;
    std::function<void()> quitHandler_;
};

}  // namespace Services

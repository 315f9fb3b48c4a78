#pragma once
// The game scene with its shop, over the local channel SDK (its videos at "skin_mfzs" and
// "shop_mfzs" end as a test chooses) and an ad mediation stand-in that writes down what the shop
// asks of it and lets a test raise its reward events.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "services/admediation/AdMediationSdk.h"
#include "services/common/FullScreenAd.h"
#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

class GameManager;
class ShopManager;
struct MergeTowerSave;
struct PlayerProgress;

namespace ShopTesting {

struct RecordingMediation : Services::AdMediationSdk {
    std::vector<std::string> calls;
    void LoadBanner(Services::BannerSize, Services::BannerPosition) override {
        calls.push_back("loadBanner");
    }
    void DisplayBanner() override { calls.push_back("displayBanner"); }
    void HideBanner() override { calls.push_back("hideBanner"); }
    void LoadInterstitial() override {}
    void ShowInterstitial() override {}
    void ShowRewardedVideo(const std::string& placement) override {
        calls.push_back("rewarded " + placement);
    }
    /// The SDK reports a reward earned at `placement`.
    void Reward(const std::string& placement) { onRewardedVideoRewarded.Invoke({placement}); }
};

struct ShopServices {
    bool videosReady = true;
    Services::AdEnding ending = Services::AdEnding::Earned;
    std::string channelName = "local";
};

class ShopWorld : public Engine::Testing::TestWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Installs the stand-ins; OpenGameScene installs the defaults when none are.
    void InstallServices(const ShopServices& settings);
    /// Loads the game scene and runs its first frame.
    void OpenGameScene();
    /// Opens the shop as the menu's shop button does and lets the screen grow in.
    void EnterShop();
    /// A press and release at the centre of a UI object under the screens' canvas.
    void TapUi(const std::string& path);
    /// Whether the object under the canvas at `path` is active in the hierarchy.
    static bool Active(const std::string& path);
    static Engine::GameObject* Find(const std::string& path);
    /// Plays a script of input actions from now on for `seconds`.
    void Play(const std::string& script, double seconds);

    static GameManager& gm();
    static ShopManager& shop();
    static PlayerProgress& progress();
    static MergeTowerSave& tower();

    RecordingMediation mediation;
    std::unique_ptr<Services::LocalServices> local;
};

}  // namespace ShopTesting

#pragma once
// The game scene from its content, with recording stand-ins for the publishing and ad mediation
// SDKs so a test can choose their answers and read what the game asked of them.
#include <memory>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "services/common/Services.h"
#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

namespace GameFlowTesting {

struct RecordingPublishing : Services::PublishingSdk {
    std::vector<std::string> calls;
    bool mayShowInterstitial = true;
    void Initialise() override { calls.push_back("initialise"); }
    int RemoteInt(const std::string&, int defaultValue) override { return defaultValue; }
    void LevelStarted(int64_t level) override {
        calls.push_back("started " + std::to_string(level));
    }
    void LevelCompleted(int64_t level) override {
        calls.push_back("completed " + std::to_string(level));
    }
    void LevelFailed(int64_t level) override { calls.push_back("failed " + std::to_string(level)); }
    bool MayShowInterstitialNow() override { return mayShowInterstitial; }
};

struct RecordingMediation : Services::AdMediationSdk {
    std::vector<std::string> calls;
    int interstitials = 0;
    void LoadBanner(Services::BannerSize, Services::BannerPosition) override {
        calls.push_back("loadBanner");
    }
    void DisplayBanner() override { calls.push_back("displayBanner"); }
    void HideBanner() override { calls.push_back("hideBanner"); }
    void LoadInterstitial() override { calls.push_back("loadInterstitial"); }
    void ShowInterstitial() override { ++interstitials; }
    void ShowRewardedVideo(const std::string& placement) override {
        calls.push_back("rewarded " + placement);
    }
};

class GameFlow : public Engine::Testing::TestWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads the game scene and runs its first frame (the managers start, the first level stands).
    void OpenGameScene();

    static GameManager& gm() { return *GameManager::I; }
    static PlayerProgress& progress() { return SaveLoad::I->playerProgress; }
    /// Name of the template the current level instance was made from ("" when none).
    static std::string LevelName();
    /// Phases raised since the capture started, in order.
    static std::vector<std::string> Phases();

    RecordingPublishing publishing;
    RecordingMediation mediation;
    std::unique_ptr<Services::LocalServices> local;
};

}  // namespace GameFlowTesting

// Ten levels played the way a player plays them, headless, from the menu through each level's
// solution and the level-end screen back to the menu, with no scripted calls: the play button,
// the level's own solution, the wheel's multiplier by video where the level paid gems (the prompt
// to go on where it paid none), the skin bar's decline. The bonus level comes before the level
// at counter 5; the trace, the records and the balance are checked after every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Script.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelChoice.h"
#include "game/flow/LevelData.h"
#include "game/flow/PlayerProgress.h"
#include "game/flow/SaveLoad.h"
#include "game/ui/Ui_EndGame.h"
#include "game/ui/Ui_LevelEndMultiplier.h"
#include "game/ui/Ui_LevelEndWheelValue.h"
#include "game/ui/Ui_Menu.h"
#include "services/common/Services.h"
#include "services/local/LocalServices.h"
#include "tests/game/ui/ScreensFixture.h"

namespace ScreensTesting {
namespace {

using nlohmann::json;

/// Every rigid body's pose and velocity before a level's first physics step and after each
/// step, as exact text with the frame (from the level's start) it fell in: two plays of a level
/// are the same play when their lists are equal.
class PhysicsTrace {
public:
    PhysicsTrace() {
        static const bool hooked = [] {
            Engine::World::AddHook(
                Engine::Stage::PhysicsSimulate,
                [] {
                    if (PhysicsTrace* t = active_; t && t->steps.empty()) t->Record();
                },
                -10);
            Engine::World::AddHook(
                Engine::Stage::PhysicsReport,
                [] {
                    if (PhysicsTrace* t = active_) t->Record();
                },
                1000);
            return true;
        }();
        (void)hooked;
    }
    ~PhysicsTrace() { Stop(); }
    /// Records from now on; step frames are counted from this frame.
    void Start() {
        active_ = this;
        startFrame_ = Engine::Time::frameCount;
    }
    void Stop() {
        if (active_ == this) active_ = nullptr;
    }
    std::vector<std::string> steps;

private:
    static std::string Hex(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %a", static_cast<double>(v));
        return buf;
    }
    void Record() {
        std::string line = "frame " + std::to_string(Engine::Time::frameCount - startFrame_) + ":";
        Engine::World::ForEachEnabled([&](Engine::Component& c) {
            auto* rb = dynamic_cast<Engine::Rigidbody*>(&c);
            if (!rb) return;
            const Engine::Vector3 p = rb->position(), v = rb->velocity();
            const Engine::Quaternion q = rb->rotation();
            line += " " + rb->gameObject()->name;
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z}) line += Hex(f);
            line += ";";
        });
        steps.push_back(std::move(line));
    }
    static inline PhysicsTrace* active_ = nullptr;
    int startFrame_ = 0;
};

class TenLevelRoad : public Screens {
protected:
    void TearDown() override {
        if (script_) script_->Stop();
        script_.reset();
        Screens::TearDown();
    }

    /// The stand-ins as a phone would have them, with a short multiplier video that earns.
    void InstallRoadServices() {
        Services::Uninstall();
        Services::ServicesConfig config;
        Services::ChannelPlacement video;
        video.kind = Services::ChannelAdKind::Rewarded;
        video.ready = true;
        video.seconds = 1;
        for (const char* name : {"pass_mfzs", "double_mfzs", "buff_mfzs", "skin_mfzs"})
            config.channel.placements[name] = video;
        Services::ChannelPlacement banner;
        banner.kind = Services::ChannelAdKind::Banner;
        config.channel.placements["banner"] = banner;
        // Never ready: its remote configuration would reset the variants of the scene.
        config.publishing.ready = false;
        local = std::make_unique<Services::LocalServices>(config, std::string());
        Services::Install({&local->channel(), &local->mediation(), &local->publishing(), false});
    }

    /// Plays `actions` with their times counted from `origin` (unscaled ticks; now when
    /// negative), as the app plays a level's solution from the level's start.
    void Play(const json& actions, int64_t origin = -1) {
        if (script_) script_->Stop();
        script_ = std::make_unique<Engine::Script>();
        std::string error;
        ASSERT_TRUE(script_->Parse(actions.dump(), "road", error)) << error;
        script_->StartAt(origin < 0 ? Engine::Time::unscaledTicks : origin);
    }
    /// The script action "click" on a UI object under the screens' canvas.
    void Click(const std::string& path) {
        Play(json::array({{{"at", 0.0}, {"click", "Canvas/" + path}}}));
        Frames(2);
    }
    /// Runs frames until `done` holds, for at most `seconds`; false when it never held.
    static bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    /// The solution of a catalogue template ("Levels/L2"); none for one that plays itself.
    static json Solution(const std::string& path) {
        std::ifstream in(Engine::Testing::SourceAssets() + "/solutions/" + path + ".json");
        if (!in) return json::array();
        return json::parse(in, nullptr, true, true);
    }
    static std::string LevelName() {
        LevelData* level = GameManager::I->currentLevel.Get();
        std::string name = level ? level->gameObject()->name : "";
        if (auto clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
        return name;
    }
    static std::vector<std::string> Stats(const std::string& api) {
        std::vector<std::string> out;
        for (const auto& r : Engine::Trace::Of("stat"))
            if (r["api"] == api) out.push_back(r["level"].get<std::string>());
        return out;
    }
    static std::vector<int> Publishing(const std::string& op) {
        std::vector<int> out;
        for (const auto& r : Engine::Trace::Of("publishing"))
            if (r.value("op", "") == op) out.push_back(r["level"].get<int>());
        return out;
    }

    std::unique_ptr<Engine::Script> script_;
    int64_t levelStart_ = 0;  ///< unscaled ticks of the last level's start
};

TEST_F(TenLevelRoad, TenLevelsAndTheBonusFromTheMenuToTheMenu) {
    InstallRoadServices();
    OpenGameScene();
    Engine::Trace::StartCapture();
    // The solutions count from the level's start, the frame the play button starts it in.
    gm().OnGamePhaseChange.Add([this](GamePhase p) {
        if (p == GamePhase::Game) levelStart_ = Engine::Time::unscaledTicks;
    });
    // The first ten levels of the catalogue, and the bonus level played before counter 5.
    struct Step {
        std::string level;
        bool bonus;
    };
    const std::vector<std::string>& levels = gm().newLevelNumbers;
    const std::vector<std::string>& bonuses = gm().newBonusLevelNumbers;
    ASSERT_GE(levels.size(), 10u);
    ASSERT_FALSE(bonuses.empty());
    std::vector<Step> road;
    for (size_t i = 0; i < 10; ++i) {
        if (i == 5) road.push_back({bonuses[1 % bonuses.size()], true});
        road.push_back({levels[i], false});
    }
    int counter = 0, paidLevels = 0, selfReports = 0;
    for (const Step& step : road) {
        SCOPED_TRACE(step.level);
        ASSERT_EQ(gm().currentGamePhase, GamePhase::Menu);
        ASSERT_TRUE(Shown("Menu/PlayButton"));
        const int before = CurrencyManager::gem();
        Click("Menu/PlayButton");
        ASSERT_EQ(gm().currentGamePhase, GamePhase::Game);
        EXPECT_EQ(LevelName(), step.level);
        EXPECT_EQ(gm().isBonusLevel, step.bonus);
        const json solution = Solution((step.bonus ? "NewBonuses/" : "Levels/") + step.level);
        ASSERT_FALSE(solution.empty());
        double last = 0;
        for (const json& a : solution) last = std::max(last, a["at"].get<double>());
        Play(solution, levelStart_);
        ASSERT_TRUE(RunUntil([] { return gm().currentGamePhase == GamePhase::End; }, last + 6))
            << "not won";
        const int collected = gm().GoldCollectedThisLevel;
        EXPECT_EQ(CurrencyManager::gem(), before + collected) << "picked up during play";

        // The payout: the wheel's multiplier for a video, or the prompt to go on.
        Ui_EndGame& end = *Ui_EndGame::I;
        if (collected > 0) {
            ++paidLevels;
            Ui_LevelEndMultiplier& wheel = *end.multiplierRV;
            ASSERT_TRUE(RunUntil(
                [&] {
                    return Shown("EndGame/FirstSection/Wheel/MultiplyButton") &&
                           !wheel.isSpinning() && wheel.RVButton->interactable;
                },
                4));
            // A part of the puppet still falling after the arrival may take one more gem.
            const int paid = gm().GoldCollectedThisLevel;
            EXPECT_GE(paid, collected);
            EXPECT_EQ(CurrencyManager::gem(), before + paid);
            const int multiplier = wheel.FindWheelPart()->multiplier;
            EXPECT_EQ(wheel.plusGold, paid * (multiplier - 1));
            Click("EndGame/FirstSection/Wheel/MultiplyButton");
            ASSERT_TRUE(RunUntil([] { return Shown("EndGame/SecondSection/Panel/Decline"); }, 3))
                << "the video did not pay";
            EXPECT_EQ(CurrencyManager::gem(), before + paid * multiplier) << "x" << multiplier;
        } else {
            ASSERT_TRUE(RunUntil([] { return Shown("EndGame/FirstSection/TapToContinue"); }, 2));
            Click("EndGame/FirstSection/TapToContinue");
            ASSERT_TRUE(RunUntil([] { return Shown("EndGame/SecondSection/Panel/Decline"); }, 2));
            EXPECT_EQ(CurrencyManager::gem(), before);
        }
        // The skin bar's decline, tapped in the first frame it shows, goes back to the menu with
        // the next level behind it.
        Click("EndGame/SecondSection/Panel/Decline");
        ASSERT_EQ(gm().currentGamePhase, GamePhase::Menu);
        ++selfReports;
        if (!step.bonus) ++counter;

        // The progress record as stored after the level.
        std::vector<std::string> repairs;
        const PlayerProgress stored =
            PlayerProgress::FromJson(Engine::PlayerPrefs::GetString("PlayerSaveV10"), repairs);
        EXPECT_TRUE(repairs.empty());
        EXPECT_EQ(stored.currentLevel, counter);
        EXPECT_EQ(stored.gem, CurrencyManager::gem());
        EXPECT_EQ(stored.wasLastLevelBonus, step.bonus)
            << "the bonus level is the one before counter 5";
        EXPECT_EQ(stored.currentSkinProgression % 100, (10 * selfReports) % 100);
    }
    EXPECT_GT(paidLevels, 0) << "no level of the road paid gems";

    // Started, completed and reported once each; the bonus level is not a level to the
    // publishing SDK.
    EXPECT_EQ(Stats("levelStart"),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(Stats("levelFinish"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(Publishing("levelCompleted"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    int inGame = 0;
    for (const auto& r : Engine::Trace::Of("stat")) inGame += r.value("name", "") == "self_inGame";
    EXPECT_EQ(inGame, selfReports);
    // Nine one-character levels and the two-character one sent eleven puppets to the tower.
    EXPECT_EQ(SaveLoad::I->mergeTowerSave.PuppetAmount, 11);
    // The tenth win filled the skin bar and the decline gave the skin to the shop: the menu's
    // badge counts it.
    EXPECT_TRUE(Shown("Menu/ShopButton/Badge"));
    EXPECT_EQ(Ui_Menu::I->shopIconNotText->text, "1");
}

TEST_F(TenLevelRoad, ALevelPlaysTheSameFromTheMenuOnAnyFrameAsFromTheCommandLine) {
    // E5's solution is finely timed; frames of 1/60 s meet physics steps of 0.02 s in six phases,
    // so menu taps after 0..5 idle frames start it at each of them.
    const std::string level = "Levels/E5";
    const json solution = Solution(level);
    ASSERT_FALSE(solution.empty());
    double last = 0;
    for (const json& a : solution) last = std::max(last, a["at"].get<double>());
    auto won = [&] {
        Play(solution, levelStart_);
        return RunUntil([] { return gm().currentGamePhase == GamePhase::End; }, last + 3);
    };

    // As --level plays it: started in the first frame's updates.
    PhysicsTrace chosen;
    std::string error;
    ASSERT_TRUE(LevelChoice::Request(level, error)) << error;
    LevelChoice::onLevelStarted = [&] {
        levelStart_ = Engine::Time::unscaledTicks;
        chosen.Start();
    };
    InstallRoadServices();
    OpenGameScene();
    EXPECT_TRUE(won()) << "from the command line";
    chosen.Stop();
    LevelChoice::onLevelStarted = nullptr;
    LevelChoice::Clear();
    ASSERT_FALSE(chosen.steps.empty());

    for (int idle = 0; idle < 6; ++idle) {
        SCOPED_TRACE(testing::Message() << "tapped after " << idle << " idle frames");
        TearDown();
        SetUp();
        PhysicsTrace tapped;
        InstallRoadServices();
        OpenGameScene();
        gm().OnGamePhaseChange.Add([&](GamePhase p) {
            if (p != GamePhase::Game) return;
            levelStart_ = Engine::Time::unscaledTicks;
            tapped.Start();
        });
        const auto& names = gm().newLevelNumbers;
        progress().currentLevel =
            static_cast<int>(std::find(names.begin(), names.end(), "E5") - names.begin());
        Frames(idle);
        Click("Menu/PlayButton");
        ASSERT_EQ(LevelName(), "E5");
        EXPECT_TRUE(won());
        tapped.Stop();
        ASSERT_EQ(tapped.steps.size(), chosen.steps.size());
        for (size_t i = 0; i < chosen.steps.size(); ++i)
            ASSERT_EQ(tapped.steps[i], chosen.steps[i]) << "physics step " << i;
    }
}

}  // namespace
}  // namespace ScreensTesting

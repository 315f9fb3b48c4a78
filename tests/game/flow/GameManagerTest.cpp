// The phase machine and the life of a level, on the game scene as content builds it.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Outline.h"
#include "engine/render/Sky.h"
#include "game/balloons/LevelEndHole.h"
#include "game/balloons/PlayerManager.h"
#include "game/balloons/SuckManager.h"
#include "game/flow/EnviromentManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/LevelData.h"
#include "game/flow/ReviewController.h"
#include "game/level/GemManager.h"
#include "tests/support/GameFlowFixture.h"

namespace GameFlowTesting {
namespace {

using Engine::Trace;
using Strings = std::vector<std::string>;

// Counts the scene objects that carry a LevelData, which shows whether a replaced level was really
// removed from the scene.
size_t LiveLevels() {
    size_t n = 0;
    for (auto* obj : Engine::World::SceneObjects()) n += obj->GetComponent<LevelData>() ? 1 : 0;
    return n;
}

TEST_F(GameFlow, ListenersHearEveryPhaseInSubscriptionOrderEvenWhenUnchanged) {
    OpenGameScene();
    Strings heard;
    // Both listeners write to one shared list, so the order of its entries is the order in which
    // they were called.
    gm().OnGamePhaseChange.Add(
        [&](GamePhase p) { heard.push_back(std::string("a:") + GamePhaseName(p)); });
    gm().OnGamePhaseChange.Add(
        [&](GamePhase p) { heard.push_back(std::string("b:") + GamePhaseName(p)); });
    gm().ChangeGameState(GamePhase::Menu);
    // The phase is already Menu here, yet listeners must be told again. A restart depends on this,
    // since it goes from Game to Game.
    gm().ChangeGameState(GamePhase::Menu);
    gm().OpenMergeTower();
    EXPECT_EQ(heard,
              (Strings{"a:Menu", "b:Menu", "a:Menu", "b:Menu", "a:MergeTower", "b:MergeTower"}));
    EXPECT_EQ(Phases(), (Strings{"Menu", "Menu", "MergeTower"}));
}

TEST_F(GameFlow, FirstLevelStandsBehindTheMenuAndEachStartGetsAFreshInstance) {
    OpenGameScene();
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Menu);
    EXPECT_EQ(LevelName(), "L1");
    // The reference turns false once its object is destroyed, so it shows that StartLevel replaced
    // the preview instead of reusing it.
    Engine::Ref<LevelData> preview = gm().currentLevel;
    gm().StartLevel();
    EXPECT_FALSE(preview);  // destroyed at once, not at the end of the frame
    Engine::Ref<LevelData> first = gm().currentLevel;
    gm().OnClickRestart();
    EXPECT_FALSE(first);
    EXPECT_EQ(LevelName(), "L1");
    EXPECT_EQ(LiveLevels(), 1u);
    EXPECT_EQ(Phases(), (Strings{"Game", "Game"}));
    // The publishing side counts levels from one, so counter 0 is reported as 1. A restart closes
    // the running attempt as failed before it reports the new start.
    EXPECT_EQ(publishing.calls, (Strings{"started 1", "failed 1", "started 1"}));
}

TEST_F(GameFlow, WinAdvancesSavesAndReportsTheNextCounter) {
    OpenGameScene();
    gm().StartLevel();
    // Capturing begins only after the start, so the records compared below come from the win
    // alone.
    Trace::StartCapture();
    gm().PlayerTouchedTheEnd();
    EXPECT_EQ(progress().currentLevel, 1);
    EXPECT_EQ(SaveLoad::I->mergeTowerSave.PuppetAmount, 1);
    EXPECT_EQ(gm().puppetCollectedLastLevel, 1);
    Strings kinds;
    // Log records are left out because the exact sequence is compared, and a new log message
    // should not break it.
    for (const auto& r : Trace::Captured())
        if (r["kind"] != "log") kinds.push_back(r["kind"].get<std::string>());
    // The sounds before "final" goes out: one for each of the level's obstacles, whose highlight
    // goes off as the level ends, and the camera rig's click of the phase change; then the
    // level-end screen puts the native advertisement in the banner's place and plays its tally.
    Strings expected{"save", "haptic", "phase"};
    // A level with three outlined obstacles gives four sounds here: three for the highlights going
    // off and one for the click. Taking the number from the level keeps the test valid when its
    // obstacles change.
    expected.insert(expected.end(), gm().currentLevel->obstacleOutlines.size() + 1, "sound");
    expected.insert(expected.end(), {"channel", "channel", "sound"});
    expected.push_back("stat");
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(Trace::Of("haptic").at(0)["impulse"], "success");
    const auto stat = Trace::Of("stat").at(0);
    EXPECT_EQ(stat["api"], "levelFinish");
    EXPECT_EQ(stat["level"], "1");  // read after the counter moved
    // This 1 is the level just played, counter 0 counted from one, while the statistic's "1" is
    // the counter after it moved. The two agree in number but are derived differently.
    EXPECT_EQ(publishing.calls.back(), "completed 1");
    gm().OnClickNextLevel();
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Menu);
    Engine::World::Reset();  // the app ends without another save
    // The comma belongs to the search text: without it, a saved counter of 10 or 12 would match as
    // well.
    EXPECT_NE(Engine::PlayerPrefs::GetString("PlayerSaveV10").find(R"("currentLevel":1,)"),
              std::string::npos);
}

TEST_F(GameFlow, BonusDecisionByCounterAndFlag) {
    struct Case {
        int counter;
        bool wasLastLevelBonus;
        bool bonus;
    };
    // A bonus is due at multiples of five except 0, unless the flag says that the last level was
    // already one. So 5 with the flag set gives a regular level, while 10 and 15 with it clear
    // give a bonus.
    const Case cases[] = {{0, false, false}, {1, false, false}, {5, false, true}, {5, true, false},
                          {10, false, true}, {7, false, false}, {15, false, true}};
    OpenGameScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "counter " << c.counter << (c.wasLastLevelBonus ? ", bonus played" : ""));
        progress().currentLevel = c.counter;
        progress().wasLastLevelBonus = c.wasLastLevelBonus;
        gm().CheckIfThisIsBonusLevel();
        EXPECT_EQ(gm().isBonusLevel, c.bonus);
        // The decision raises the flag but does not lower it: at counter 5 with the flag set, the
        // result is no bonus and the flag stays true. It is a regular win that clears it.
        EXPECT_EQ(progress().wasLastLevelBonus, c.bonus || c.wasLastLevelBonus);
    }
}

// Walks through one bonus slot: the counter stands at 5 for both the bonus level and the regular
// level after it, and only the flag tells the two starts apart.
TEST_F(GameFlow, BonusLevelAtFiveThenTheRegularLevelFive) {
    OpenGameScene();
    progress().currentLevel = 5;
    Trace::StartCapture();
    gm().StartLevel();
    ASSERT_TRUE(gm().isBonusLevel);
    EXPECT_EQ(LevelName(), "B2");  // (5 div 5) mod 5
    // The decision is saved before the level opens.
    ASSERT_FALSE(Trace::Of("save").empty());
    // Reads the stored text rather than the live progress object, so it proves that the flag was
    // written out and not merely set in memory.
    EXPECT_TRUE(
        Engine::PlayerPrefs::GetString("PlayerSaveV10").find(R"("wasLastLevelBonus":true)") !=
        std::string::npos);
    EXPECT_TRUE(publishing.calls.empty());  // bonus levels are not reported
    // Winning a bonus level moves neither the counter nor the puppet amount. The flag stays set,
    // which is what makes the next start at counter 5 a regular one.
    gm().PlayerTouchedTheEnd();
    EXPECT_EQ(progress().currentLevel, 5);
    EXPECT_TRUE(progress().wasLastLevelBonus);
    EXPECT_EQ(SaveLoad::I->mergeTowerSave.PuppetAmount, 0);
    gm().OnClickNextLevel();

    gm().StartLevel();
    EXPECT_FALSE(gm().isBonusLevel);
    EXPECT_EQ(publishing.calls, (Strings{"started 6"}));
    // A regular win advances the counter and clears the flag together, so the next multiple of
    // five can offer its bonus again.
    gm().PlayerTouchedTheEnd();
    EXPECT_EQ(progress().currentLevel, 6);
    EXPECT_FALSE(progress().wasLastLevelBonus);
    // Both wins at counter 5 asked for a review, before the counter moved.
    EXPECT_EQ(Engine::GameObject::Find("ReviewController")
                  ->GetComponent<ReviewController>()
                  ->requestCount(),
              2);
}

TEST_F(GameFlow, BonusTemplateIsCounterDivFiveModCount) {
    OpenGameScene();
    // The catalogue grows, so where it wraps round to its first template comes from its size.
    const int bonuses = static_cast<int>(gm().newBonusLevelNumbers.size());
    // Counter 25 picks index 5, the sixth template, so with fewer than six the expected "B6" would
    // already have wrapped round.
    ASSERT_GE(bonuses, 6);
    // The index is the counter divided by five, modulo the catalogue size: 10 gives 2, hence B3.
    // With six templates, 30 gives 5 + 1 = 6, modulo 6 is 0, hence B1, and 35 gives B2.
    const std::pair<int, const char*> cases[] = {
        {5, "B2"}, {10, "B3"}, {25, "B6"}, {5 * bonuses, "B1"}, {5 * (bonuses + 1), "B2"}};
    for (auto [counter, name] : cases) {
        SCOPED_TRACE(counter);
        progress().currentLevel = counter;
        // Each bonus start raises this flag, so without clearing it the next case would open a
        // regular level.
        progress().wasLastLevelBonus = false;
        gm().StartLevel();
        EXPECT_TRUE(gm().isBonusLevel);
        EXPECT_EQ(LevelName(), name);
    }
}

TEST_F(GameFlow, BonusLevelsOfTheRewardedVideoVariantNeedTheVideo) {
    OpenGameScene();
    GlobalGameManager::I->currentV11AB = V11AB::V11BonusLevelsWithRV;
    progress().currentLevel = 5;  // the every-fifth rule does not apply in this variant
    gm().StartLevel();
    EXPECT_FALSE(gm().isBonusLevel);
    // Watching the video earns one bonus level at whatever counter the player has reached. The
    // start uses the flag up, so a later start needs another video.
    gm().isRvWatchedForBonus = true;
    progress().currentLevel = 2;
    gm().StartLevel();
    EXPECT_TRUE(gm().isBonusLevel);
    EXPECT_FALSE(gm().isRvWatchedForBonus);
    // The template still follows the usual rule: 2 div 5 is 0, the first one.
    EXPECT_EQ(LevelName(), "B1");
}

TEST_F(GameFlow, TwoCharacterLevelEndsAtTheSecondArrival) {
    OpenGameScene();
    progress().currentLevel = 4;
    gm().StartLevel();
    ASSERT_EQ(LevelName(), "L5");
    ASSERT_TRUE(gm().currentLevel->isTwoPlayer);
    EXPECT_EQ(gm().player1->transform()->position(),
              gm().currentLevel->player1StartPos->position());
    // The first arrival leaves the phase and the counter alone. The second call ends the level,
    // and both puppets are then credited at once.
    gm().PlayerTouchedTheEnd();
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Game);
    EXPECT_EQ(progress().currentLevel, 4);
    gm().PlayerTouchedTheEnd();
    EXPECT_EQ(gm().currentGamePhase, GamePhase::End);
    EXPECT_EQ(progress().currentLevel, 5);
    EXPECT_EQ(SaveLoad::I->mergeTowerSave.PuppetAmount, 2);
    EXPECT_EQ(gm().puppetCollectedLastLevel, 2);
}

TEST_F(GameFlow, RestartTakesBackOnlyWhatTheBalanceCanPay) {
    struct Case {
        int picked, balance, after;
    };
    // The deduction is all or nothing: 25 minus 10 leaves 15, but a balance of 4 cannot pay 10 and
    // stays at 4 instead of dropping to 0.
    const Case cases[] = {{10, 25, 15}, {10, 4, 4}, {0, 0, 0}};
    OpenGameScene();
    gm().StartLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picked << " picked, balance " << c.balance);
        gm().GoldCollectedThisLevel = c.picked;
        progress().gem = c.balance;
        // Capturing starts afresh in every case, so the phases compared below hold just the one
        // change made by this restart.
        Trace::StartCapture();
        gm().OnClickRestart();
        EXPECT_EQ(progress().gem, c.after);
        EXPECT_EQ(gm().GoldCollectedThisLevel, 0);
        EXPECT_EQ(GlobalGameManager::I->Onrestart, "1");
        EXPECT_EQ(Phases(), (Strings{"Game"}));
    }
}

TEST_F(GameFlow, SkipCountsTheLevelButNoPuppetsAndKeepsTheBonusFlag) {
    OpenGameScene();
    // The flag is set beforehand so that a change would show: a regular win clears it, whereas a
    // skip must leave it as it was.
    progress().wasLastLevelBonus = true;
    gm().StartLevel();
    gm().SkipThisLevel();
    EXPECT_EQ(progress().currentLevel, 1);
    EXPECT_EQ(LevelName(), "L2");
    EXPECT_TRUE(progress().wasLastLevelBonus);
    EXPECT_EQ(SaveLoad::I->mergeTowerSave.PuppetAmount, 0);
    EXPECT_EQ(GlobalGameManager::I->Onskip, "1");
    // A skip is reported as a completed level and starts the next one straight away, without
    // passing through the menu.
    EXPECT_EQ(publishing.calls, (Strings{"started 1", "completed 1", "started 2"}));
}

// Past the end of the catalogue a level is drawn at random. The draw must survive the preview,
// start, restart and skip, so that the player keeps meeting the same level until it is won.
TEST_F(GameFlow, ReplayTemplateIsKeptUntilAWin) {
    OpenGameScene();
    const int count = static_cast<int>(gm().newLevelNumbers.size());
    // Just past the catalogue, on a level whose next one is no bonus slot: with a catalogue one
    // short of a multiple of five, the skip below would rightly open the bonus level instead.
    int current = count;
    while ((current + 1) % 5 == 0) ++current;
    progress().currentLevel = current;
    // With 24 templates the loop above moves from 24 to 25, itself a multiple of five, so the flag
    // must be set or the bonus level would open in place of the drawn one. With 26 it stays false.
    progress().wasLastLevelBonus = current % 5 == 0;  // its bonus level, if it has one, was played
    gm().OpenLevel();                                 // the preview behind the menu
    ASSERT_TRUE(gm().isThereRandomLevel);
    const std::string chosen = LevelName();
    const int index = gm().randomLevel;
    ASSERT_GE(index, 0);
    ASSERT_LT(index, count);
    gm().StartLevel();
    EXPECT_EQ(LevelName(), chosen);
    gm().OnClickRestart();
    EXPECT_EQ(LevelName(), chosen);
    gm().SkipThisLevel();
    // The skip has moved the counter on by one, yet the draw still stands because only a win
    // discards it.
    EXPECT_EQ(LevelName(), chosen);
    EXPECT_EQ(gm().randomLevel, index);
    // The draw may be a two-puppet level, which ends when both are in.
    gm().PlayerTouchedTheEnd();
    if (gm().currentLevel->isTwoPlayer) gm().PlayerTouchedTheEnd();
    EXPECT_FALSE(gm().isThereRandomLevel);
    gm().OpenLevel();
    // Only the flag is checked, since a new draw may well land on the same template as before.
    EXPECT_TRUE(gm().isThereRandomLevel);  // a new draw
}

TEST_F(GameFlow, InLevelInterstitialGates) {
    struct Case {
        const char* what;
        bool noAds, bonus;
        V19AB v19;
        int counter;
        float seconds;
        bool shown;
    };
    // The time limit lies at 25 seconds, and the variants add a lowest counter of 5 or 10. Waiting
    // does not get round that gate: 400 seconds at counter 7 still shows nothing.
    const Case cases[] = {
        {"after 25 s", false, false, V19AB::v19Control, 1, 25.5f, true},
        {"before 25 s", false, false, V19AB::v19Control, 1, 24.0f, false},
        {"no-ads", true, false, V19AB::v19Control, 1, 40.0f, false},
        {"bonus level", false, true, V19AB::v19Control, 1, 40.0f, false},
        {"gate 5 at 4", false, false, V19AB::v19NoMidLevelInter5, 4, 40.0f, false},
        {"gate 5 at 5", false, false, V19AB::v19NoMidLevelInter5InterBeforeEnding, 5, 40.0f, true},
        {"gate 10 at 7", false, false, V19AB::v19NoMidLevelInter10, 7, 400.0f, false},
        {"gate 10 at 10", false, false, V19AB::v19NoMidLevelInter10InterBeforeEnding, 10, 40.0f,
         true},
    };
    OpenGameScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        progress().isNoAdsActive = c.noAds;
        progress().currentLevel = c.counter;
        GlobalGameManager::I->currentV19AB = c.v19;
        // No level is started here. The bonus flag and the timer are written directly, and each
        // case sets every input again, so no case inherits a value from the one before.
        gm().isBonusLevel = c.bonus;
        gm().timeSinceLastInGameInter = c.seconds;
        // The test double counts requests but never announces an opened advertisement. The timer
        // is therefore not put back to zero, and three frames make three requests.
        mediation.interstitials = 0;
        Frames(3);
        // Until one opens the request repeats every frame.
        EXPECT_EQ(mediation.interstitials, c.shown ? 3 : 0);
    }
}

TEST_F(GameFlow, TimersCountOnlyInPhaseGameAndStopWhileAnAdIsOpen) {
    OpenGameScene();
    Frames(30);
    EXPECT_EQ(gm().timeSinceLevelStart, 0.0f);
    gm().StartLevel();
    Seconds(1.0);
    EXPECT_NEAR(gm().timeSinceLevelStart, 1.0f, 0.02f);
    // Opening an advertisement freezes game time and also zeroes the interstitial timer, which
    // ends the repeated requests.
    mediation.onInterstitialOpened.Invoke();
    EXPECT_EQ(Engine::Time::timeScale, 0.0f);
    EXPECT_EQ(gm().timeSinceLastInGameInter, 0.0f);
    Seconds(2.0);
    // Two more seconds of frames ran with a time scale of 0, so the level timer must still read
    // about one second.
    EXPECT_NEAR(gm().timeSinceLevelStart, 1.0f, 0.02f);
    mediation.onInterstitialClosed.Invoke();
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    // Closing not only lets time run again but also asks for the next interstitial, so that one
    // can be ready when the timer next runs out.
    EXPECT_EQ(mediation.calls.back(), "loadInterstitial");
    mediation.onRewardedVideoOpened.Invoke();
    EXPECT_EQ(Engine::Time::timeScale, 0.0f);
    mediation.onRewardedVideoClosed.Invoke();
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
}

TEST_F(GameFlow, InterstitialBeforeTheEndOnlyInItsVariants) {
    struct Case {
        V19AB v19;
        bool noAds;
        float seconds;
        bool shown;
    };
    // Only the two InterBeforeEnding variants show one, and only after enough time since the last:
    // 6 seconds suffice, 4 do not. The no-ads purchase overrides both conditions.
    const Case cases[] = {{V19AB::v19NoMidLevelInter5InterBeforeEnding, false, 6.0f, true},
                          {V19AB::v19NoMidLevelInter10InterBeforeEnding, false, 6.0f, true},
                          {V19AB::v19NoMidLevelInter10InterBeforeEnding, false, 4.0f, false},
                          {V19AB::v19NoMidLevelInter10InterBeforeEnding, true, 6.0f, false},
                          {V19AB::v19Control, false, 6.0f, false}};
    OpenGameScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.v19) << (c.noAds ? " no-ads" : ""));
        GlobalGameManager::I->currentV19AB = c.v19;
        progress().isNoAdsActive = c.noAds;
        // Every win advances the counter, so it is put back to keep each case on the same regular
        // level.
        progress().currentLevel = 1;
        gm().StartLevel();
        // The timer is set after the start and the request count cleared just before the win, so
        // only a request made by the level's end is counted.
        gm().timeSinceLastInGameInter = c.seconds;
        mediation.interstitials = 0;
        gm().PlayerTouchedTheEnd();
        EXPECT_EQ(mediation.interstitials, c.shown ? 1 : 0);
    }
}

TEST_F(GameFlow, BannerIsShownUnlessNoAdsAndHiddenInTheShop) {
    OpenGameScene();
    mediation.onBannerLoaded.Invoke();
    progress().isNoAdsActive = true;
    mediation.onBannerLoaded.Invoke();
    gm().ChangeGameState(GamePhase::Shop);  // the shop hides the banner as it opens, too
    mediation.onBannerLoaded.Invoke();
    // Four events leave three calls: the first load displays the banner, the load under no-ads
    // does nothing, opening the shop hides it, and a load while the shop is open hides it again.
    EXPECT_EQ(mediation.calls, (Strings{"displayBanner", "hideBanner", "hideBanner"}));
}

TEST_F(GameFlow, WornSkinPicksTheCharacterModels) {
    OpenGameScene();
    progress().itemInUse = 3;
    gm().ConfigCharModel();
    // One skin index selects from both lists, so they must be equally long for the loop below to
    // check them side by side.
    ASSERT_EQ(gm().player0s.size(), gm().player1s.size());
    for (size_t i = 0; i < gm().player0s.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gm().player0s[i]->gameObject()->activeSelf(), i == 3);
        EXPECT_EQ(gm().player1s[i]->gameObject()->activeSelf(), i == 3);
    }
    // The manager's current character must be the model just switched on; otherwise the level
    // would place and move a hidden one.
    EXPECT_EQ(gm().player0.Get(), gm().player0s[3].Get());
    gm().StartLevel();
    EXPECT_EQ(gm().player0->transform()->position(),
              gm().currentLevel->player0StartPos->position());
    // The second character has no start point in this level, so it stays at the position the
    // manager keeps for it.
    EXPECT_EQ(gm().player1->transform()->position(), gm().player1StartPos);  // one-character level
}

TEST_F(GameFlow, PropsStayFrozenBehindTheMenuAndMoveOnceTheLevelStarts) {
    OpenGameScene();
    progress().currentLevel = 1;  // L2, whose crate waits in the air
    gm().OpenLevel();
    LevelData& preview = *gm().currentLevel;
    ASSERT_FALSE(preview.obstacles.empty());
    // This is a copy on purpose: StartLevel destroys the preview, so neither it nor its bodies may
    // be used after that call, but the designed position is still needed for the last comparison.
    const Engine::Vector3 designed = preview.obstacleStartPoses()[0];
    Seconds(1.0);
    EXPECT_TRUE(preview.obstacles[0]->isKinematic);
    EXPECT_EQ(preview.obstacles[0]->transform()->position(), designed);
    gm().StartLevel();
    // The body is fetched again from the new level, as the one looked at above went away with the
    // preview.
    Engine::Rigidbody& prop = *gm().currentLevel->obstacles[0];
    EXPECT_FALSE(prop.isKinematic);
    Seconds(0.5);
    EXPECT_LT(prop.transform()->position().y, designed.y - 0.1f);  // the crate falls onto the floor
}

TEST_F(GameFlow, ResetReturnsBodiesToTheirCreationPosesAtRestAndAppliesTheGravity) {
    OpenGameScene();
    progress().currentLevel = 2;  // L3: weightless, gravity -2
    gm().StartLevel();
    LevelData& level = *gm().currentLevel;
    EXPECT_EQ(Engine::Physics::gravity(), Engine::Vector3(0, -2, 0));
    EXPECT_EQ(level.hole->suckManager->isSucking, level.isSucking);
    ASSERT_FALSE(level.gems.empty());
    for (auto& body : level.obstacles) {
        // Position and both velocities are all disturbed, because a body put back in place but
        // still moving would drift off at once.
        body->SetPosition({0, -50, 0});  // fallen out of the level
        body->SetVelocity({0, -20, 0});
        body->SetAngularVelocity({1, 2, 3});
    }
    level.gems[0]->isAlive = false;
    level.gems[0]->mesh->SetActive(false);
    // Gravity belongs to the whole physics world, not to the level. It is changed here so that the
    // check after the reset proves that ResetThis applies the level's own value again.
    Engine::Physics::SetGravity({0, -9.81f, 0});
    // The same level instance is reset in place, so the references and lists taken above remain
    // valid afterwards.
    level.ResetThis();
    EXPECT_EQ(Engine::Physics::gravity(), Engine::Vector3(0, -2, 0));
    for (size_t i = 0; i < level.obstacles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(level.obstacles[i]->transform()->position(), level.obstacleStartPoses()[i]);
        EXPECT_EQ(level.obstacles[i]->velocity(), Engine::Vector3());
        EXPECT_EQ(level.obstacles[i]->angularVelocity(), Engine::Vector3());
    }
    EXPECT_TRUE(level.gems[0]->isAlive);
    EXPECT_TRUE(level.gems[0]->mesh->activeSelf());
    for (size_t i = 0; i < level.obstacleOutlines.size(); ++i) {
        ASSERT_TRUE(level.obstacleOutlines[i]);
        EXPECT_FALSE(level.obstacleOutlines[i]->enabled());
    }
    // The next level's reset brings its own gravity.
    progress().currentLevel = 0;
    gm().StartLevel();
    EXPECT_EQ(Engine::Physics::gravity(), Engine::Vector3(0, -9.81f, 0));
}

TEST_F(GameFlow, EnvironmentFollowsTheLevelAndTheTowerTakesTheFirstSky) {
    OpenGameScene();
    EnviromentManager& env = *EnviromentManager::I;
    progress().currentLevel = 1;  // L2, under water
    gm().StartLevel();
    // Exactly one environment may be active, the one at index 2, and the sky is taken from the
    // same index.
    for (size_t i = 0; i < env.enviroments.size(); ++i)
        EXPECT_EQ(env.enviroments[i]->activeSelf(), i == 2) << i;
    EXPECT_EQ(Engine::RenderSettings::skybox, env.skyBoxes[2]);
    gm().OpenMergeTower();
    EXPECT_EQ(Engine::RenderSettings::skybox, env.skyBoxes[0]);
    // Opening the tower changes the sky alone; the environment of the level behind it stays
    // switched on.
    EXPECT_TRUE(env.enviroments[2]->activeSelf());
}

}  // namespace
}  // namespace GameFlowTesting

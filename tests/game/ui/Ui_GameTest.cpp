// The in-level screen on the game scene: layouts by level counter and phase, the bonus bar, the
// skip offer and its wait in game time, the bonus offer, the tool highlight and the pop-all button.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/ui/TutorialText.h"
#include "game/ui/Ui_Game.h"
#include "tests/game/ui/ScreensFixture.h"

namespace ScreensTesting {
namespace {

using Ui_GameTest = Screens;

constexpr const char* Skip = "Game/SkipButton";

// Takes the icon's position in the five-level cycle, 0 to 4.
bool Lit(int icon) {
    return Ui_Game::I->bonusProgressionIcons[static_cast<size_t>(icon)]->activeSelf();
}
/// The publishing SDK was told, since the capture started, that the level shown as `level` failed.
bool ReportedLevelFailed(int level) {
    for (const auto& r : Engine::Trace::Of("publishing"))
        if (r.value("op", "") == "levelFailed" && r.value("level", 0) == level) return true;
    return false;
}
// The position within the parent, so the value does not depend on the row sliding in or on the
// screen's size.
float LocalX(const Engine::Ref<Engine::GameObject>& go) {
    return go->transform()->localPosition().x;
}

// Icons and bar follow the counter's remainder by five. Counter 7 leaves 2, so icons 0 to 2 are
// lit and the slider heads for 2 / 5 = 0.4, while the label shows 8.
TEST_F(Ui_GameTest, TheBonusBarCountsTheFiveLevelCycle) {
    OpenGameScene();
    StartLevelAt(7);
    EXPECT_EQ(game().levelText->text, "关卡 8");
    EXPECT_TRUE(game().bonusProgressionBar->activeSelf());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Lit(i), i <= 2) << "icon " << i;
    EXPECT_FLOAT_EQ(game().targetBonusSliderV, 0.4f);
    // Three seconds let the slider arrive while the top bar is still on show; the bar is gone by 4
    // s, so its scale has to be read here.
    Seconds(3);
    EXPECT_NEAR(game().bonusProgressionSlider->GetValue(), 0.4f, 0.01f);
    EXPECT_NEAR(ScaleOf("Game/TopBar/BonusBar"), 0.3f, 1e-4f);
    Seconds(1.5);  // 4 s after the start the label and the bar shrink away
    EXPECT_FLOAT_EQ(ScaleOf("Game/TopBar/BonusBar"), 0);
    EXPECT_FLOAT_EQ(ScaleOf("Game/TopBar/Level"), 0);

    // A regular level at a multiple of five: only icon 0, and the bar glides back.
    progress().wasLastLevelBonus = true;
    // 10 leaves no remainder, so the cycle begins again with one icon and a target of 0.
    StartLevelAt(10);
    ASSERT_FALSE(gm().isBonusLevel);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Lit(i), i == 0) << "icon " << i;
    Seconds(3);
    EXPECT_NEAR(game().bonusProgressionSlider->GetValue(), 0, 0.01f);
}

// Starts a bonus level at a counter that would otherwise bring a tutorial, so each missing part is
// missing because of the kind of level.
TEST_F(Ui_GameTest, ABonusLevelHasNoSkipRestartBarOrTutorial) {
    OpenGameScene();
    gm().isTestingBonusLevels = true;
    StartLevelAt(0);  // a tutorial label matches counter 0
    ASSERT_TRUE(gm().isBonusLevel);
    // Longer than the 15 s wait of the skip offer, so a button still at 0 was withheld and is not
    // just pending.
    Seconds(16);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 0);
    EXPECT_FLOAT_EQ(ScaleOf("Game/TopBar/Restart"), 0);
    EXPECT_FLOAT_EQ(ScaleOf("Game/TopBar/BonusHeader"), 1);
    EXPECT_FALSE(game().bonusProgressionBar->activeSelf());
    for (const auto& t : game().tutorialTexts) EXPECT_FALSE(t->gameObject()->activeSelf());
}

// Checks just before and just after the 15 s mark, at 14.5 s and 15.5 s, then repeats the wait
// with a restart in the middle.
TEST_F(Ui_GameTest, TheSkipOfferWaitsFifteenSecondsOfPlayAndARestartStartsItAgain) {
    OpenGameScene();
    StartLevelAt(3);
    Seconds(14.5);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 0);
    Seconds(1);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 1);

    StartLevelAt(3);
    // Ten seconds of waiting are built up and then thrown away by the restart. If they were kept,
    // the offer would appear 5 s later.
    Seconds(10);
    gm().OnClickRestart();
    Frames(1);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 0);
    Seconds(14);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 0);  // 24 s into the level, 14 s after the restart
    Seconds(1.5);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 1);

    // The level's end takes it away.
    gm().EndLevel();
    Frames(1);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 0);
}

TEST_F(Ui_GameTest, NoVideoAtTheStartMeansNoSkipOfferInThatLevel) {
    // Replaces the services before the scene opens, so the first level starts with no video ready.
    InstallServices(true, 5);  // ready only 5 s after the start
    OpenGameScene();
    StartLevelAt(3);
    // Well past both the 5 s at which the video becomes ready and the 15 s wait. The button
    // staying hidden shows that readiness is decided at the level's start and not asked again.
    Seconds(20);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 0);
    StartLevelAt(3);  // ready now: the next start offers it
    Seconds(15.5);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 1);
}

// Watching the video moves the counter from 3 to 4 and goes straight into play. The button is
// hidden again because the new level has its own wait.
TEST_F(Ui_GameTest, TheSkipVideoSkipsTheLevel) {
    OpenGameScene();
    StartLevelAt(3);
    Seconds(15.5);
    Engine::Trace::StartCapture();
    TapUi(Skip);
    Seconds(3);
    EXPECT_EQ(progress().currentLevel, 4);
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Game);
    EXPECT_FLOAT_EQ(ScaleOf(Skip), 0);
}

// The row is centred around however many tools are offered: one at 0, two at -45 and 45, three at
// -90, 0 and 90. The cubes follow in their own units, 1.5 apart where the buttons are 90 apart.
TEST_F(Ui_GameTest, TheFirstTwoLevelsOfferFewerToolsCentred) {
    OpenGameScene();
    StartLevelAt(0);
    EXPECT_FALSE(game().uiButtons[0]->activeSelf());
    EXPECT_FALSE(game().uiButtons[1]->activeSelf());
    EXPECT_TRUE(game().uiButtons[2]->activeSelf());
    EXPECT_FLOAT_EQ(LocalX(game().uiButtons[2]), 0);
    EXPECT_FLOAT_EQ(LocalX(game().buttonCubes[2]), 0);
    EXPECT_FALSE(game().buttonCubes[0]->activeSelf());
    EXPECT_TRUE(game().tutorialFinger->activeSelf());
    EXPECT_FALSE(game().tutorialFingerV2->activeSelf());
    EXPECT_TRUE(game().tutorialTexts[0]->gameObject()->activeSelf());
    // The label fades in, so its full opacity is checked only after the fade has had time to
    // finish.
    Seconds(1.1);
    EXPECT_FLOAT_EQ(game().tutorialTexts[0]->text->color.a, 1);

    StartLevelAt(1);
    EXPECT_FALSE(game().uiButtons[0]->activeSelf());
    EXPECT_TRUE(game().uiButtons[1]->activeSelf());
    EXPECT_FLOAT_EQ(LocalX(game().uiButtons[1]), -45);
    EXPECT_FLOAT_EQ(LocalX(game().uiButtons[2]), 45);
    EXPECT_FLOAT_EQ(LocalX(game().buttonCubes[1]), -0.75f);
    EXPECT_FLOAT_EQ(LocalX(game().buttonCubes[2]), 0.75f);
    EXPECT_TRUE(gm().canShowPopPointer);
    EXPECT_FALSE(
        game().tutorialFinger->activeSelf());  // the first level was left without a balloon
    EXPECT_FALSE(game().tutorialTexts[0]->gameObject()->activeSelf());
    EXPECT_TRUE(game().tutorialTexts[1]->gameObject()->activeSelf());

    // Starting the third level after the narrower rows also shows that hidden buttons come back
    // and moved ones return to their places.
    StartLevelAt(2);  // the standard row
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(game().uiButtons[i]->activeSelf());
        EXPECT_FLOAT_EQ(LocalX(game().uiButtons[i]), -90.0f + 90.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(LocalX(game().buttonCubes[i]), -1.5f + 1.5f * static_cast<float>(i));
    }
}

TEST_F(Ui_GameTest, TheSelectVariantShowsTheOtherFinger) {
    OpenGameScene();
    // Set before the level starts, because the finger is chosen as the level is laid out.
    GlobalGameManager::I->currentV13AB = V13AB::V13SelectNotDrag;
    StartLevelAt(0);
    EXPECT_TRUE(game().tutorialFingerV2->activeSelf());
    EXPECT_FALSE(game().tutorialFinger->activeSelf());
}

// Leaving play moves the screen down by 30 and shrinks its parts over time, so those checks wait
// 1.1 s. The shop hides the whole screen at once and is checked with no wait; a later phase has to
// bring the scale back.
TEST_F(Ui_GameTest, OutOfPlayTheScreenSlidesDownAndTheShopHidesIt) {
    OpenGameScene();
    StartLevelAt(3);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(game().transform()->localPosition().y, 0);
    EXPECT_FLOAT_EQ(ScaleOf("Game/ToolRow/Button0"), 1);
    gm().ChangeGameState(GamePhase::Menu);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(game().transform()->localPosition().y, -30);
    EXPECT_FLOAT_EQ(ScaleOf("Game/ToolRow/Button0"), 0);
    EXPECT_FLOAT_EQ(ScaleOf("Game/TopBar/Restart"), 0);
    gm().ChangeGameState(GamePhase::Shop);
    EXPECT_FLOAT_EQ(ScaleOf("Game"), 0);
    gm().ChangeGameState(GamePhase::MergeTower);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(ScaleOf("Game"), 1);
    EXPECT_FLOAT_EQ(ScaleOf("Game/ToolRow/Button2"), 1);
    // Outside a level the middle button shows the balloon picture.
    EXPECT_TRUE(game().secondButtonToolPictures[0]->activeSelf());
}

TEST_F(Ui_GameTest, TheToolHighlightLightsOnlyTheSelectedButton) {
    OpenGameScene();
    StartLevelAt(3);
    // Tools are numbered from 0 in the same order as the backgrounds, so 1 lights the middle one.
    game().ChangeActiveTool(1);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(game().uiButtonsBg[0]->color.a, 0.1f);
    EXPECT_FLOAT_EQ(game().uiButtonsBg[1]->color.a, 1);
    EXPECT_FLOAT_EQ(game().uiButtonsBg[2]->color.a, 0.1f);
    // No button has this number, so the same call clears the highlight: all the backgrounds dim to
    // 0.1.
    game().ChangeActiveTool(99);
    Seconds(0.3);
    for (const auto& bg : game().uiButtonsBg) EXPECT_FLOAT_EQ(bg->color.a, 0.1f);
}

// Two conditions have to hold for the button to grow: the variant and a counter of at least 2.
// Each is broken once, with the working case between them.
TEST_F(Ui_GameTest, ThePopAllButtonGrowsOnlyInItsVariantFromTheThirdLevel) {
    OpenGameScene();
    GlobalGameManager::I->currentV13AB = V13AB::V13PopAllBalloons;
    const std::string pop = "Game/PopAllButton";
    StartLevelAt(1);
    game().HideShowPopPlayerBalloons(true);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ScaleOf(pop), 0);  // the scene's scale stands
    StartLevelAt(2);
    game().HideShowPopPlayerBalloons(true);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ScaleOf(pop), 1);
    game().HideShowPopPlayerBalloons(false);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ScaleOf(pop), 0);
    // The level stays at counter 2 here, so the variant alone is what keeps the button down.
    GlobalGameManager::I->currentV13AB = V13AB::V13Control;
    game().HideShowPopPlayerBalloons(true);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ScaleOf(pop), 0);
}

// In this variant a bonus level is bought and not earned by the cycle, so there is no progress to
// show. The offer comes at counters 4 and 9, just before a multiple of five, and not at 3.
TEST_F(Ui_GameTest, WithBonusLevelsByVideoTheBarNeverShowsAndTheOfferComesBeforeEachBonus) {
    OpenGameScene();
    GlobalGameManager::I->currentV11AB = V11AB::V11BonusLevelsWithRV;
    const std::string offer = "Game/BonusPopUp";
    StartLevelAt(3);
    Seconds(0.5);
    EXPECT_FALSE(game().bonusProgressionBar->activeSelf());
    EXPECT_FLOAT_EQ(ScaleOf(offer), 0);

    StartLevelAt(4);  // the level before the fifth
    Seconds(0.5);
    EXPECT_FALSE(game().bonusProgressionBar->activeSelf());
    EXPECT_FLOAT_EQ(ScaleOf(offer), 1);
    // While the panel is open its background takes the taps, so they do not reach the level behind
    // it. It has to let go again once the panel closes, or the level could not be played.
    EXPECT_TRUE(game().popUpBg->raycastTarget);

    Engine::Trace::StartCapture();
    TapUi(offer + "/WatchButton");
    Seconds(3);
    EXPECT_TRUE(gm().isBonusLevel);
    // The bonus level takes the place of the running one without advancing the counter, so level 5
    // is reported as failed and is still to be played.
    EXPECT_EQ(progress().currentLevel, 4);
    EXPECT_TRUE(ReportedLevelFailed(5));
    EXPECT_FLOAT_EQ(ScaleOf(offer), 0);
    EXPECT_FALSE(game().popUpBg->raycastTarget);

    // Declined: the panel goes and the level goes on.
    gm().isBonusLevel = false;
    StartLevelAt(9);
    Seconds(0.5);
    ASSERT_FLOAT_EQ(ScaleOf(offer), 1);
    TapUi(offer + "/Decline");
    Seconds(0.5);
    EXPECT_FLOAT_EQ(ScaleOf(offer), 0);
    EXPECT_FALSE(gm().isBonusLevel);
}

}  // namespace
}  // namespace ScreensTesting

namespace ScreensTesting {
namespace {

// The pointer needs both a second-level start and a living balloon. It follows the first balloon,
// and the first pop ends the hint for good by clearing the flag that allows it.
TEST_F(Ui_GameTest, TheTapPointerHoversOverTheFirstBalloonOfTheSecondLevelUntilOnePops) {
    OpenGameScene();
    StartLevelAt(1);
    Engine::GameObject* pointer = game().tapPointer.Get();
    ASSERT_NE(pointer, nullptr);
    Seconds(0.2);
    EXPECT_FALSE(pointer->activeSelf());  // no balloon yet

    // A prop to hang it on: any body will do for the pointer.
    Engine::GameObject* prop = Engine::GameObject::Create("Prop");
    prop->transform()->SetPosition({1, 2, 0});
    prop->AddComponent<Engine::BoxCollider>();
    auto* body = prop->AddComponent<Engine::Rigidbody>();
    body->isKinematic = true;  // stays put, so the balloon does too
    // The balloon is tied to the prop's body and starts at its position, so the body has to exist
    // and be placed before this call.
    BalloonManager::I->SpawnBalloon(body->transform(), body, body->transform()->position(),
                                    body->GetInstanceID(), false);
    ASSERT_FALSE(BalloonManager::I->aliveBalloons.empty());
    Seconds(1);
    ASSERT_TRUE(pointer->activeSelf());
    // The pointer hovers 2 units off the balloon along negative z. It keeps moving around that
    // spot, so the check allows a distance of up to 0.5 and not an exact match.
    const Engine::Vector3 target =
        BalloonManager::I->aliveBalloons[0]->transform()->position() + Engine::Vector3{0, 0, -2};
    EXPECT_LT((pointer->transform()->position() - target).magnitude(), 0.5f);

    BalloonManager::I->aliveBalloons[0]->PopThis();
    Seconds(0.1);
    EXPECT_FALSE(gm().canShowPopPointer);
    EXPECT_FALSE(pointer->activeSelf());
}

}  // namespace
}  // namespace ScreensTesting

namespace ScreensTesting {
namespace {

// These rewards arrive through the mediation service and not the channel's buttons, but they have
// to end in the same states: Skip_Level moves the counter on, and Bonus_Level starts a bonus level
// without moving it.
TEST_F(Ui_GameTest, TheOlderMediationRewardsSkipOrBuyABonusLevel) {
    OpenGameScene();
    StartLevelAt(3);
    Seconds(6);  // the stand-in's first rewarded video has loaded
    local->mediation().ShowRewardedVideo("Skip_Level");
    // Covers the whole video and its reward; the result is not there when ShowRewardedVideo
    // returns.
    Seconds(7);
    EXPECT_EQ(progress().currentLevel, 4);
    EXPECT_FALSE(gm().isBonusLevel);

    // Bonus levels are bought by video in this variant.
    GlobalGameManager::I->currentV11AB = V11AB::V11BonusLevelsWithRV;
    Engine::Trace::StartCapture();
    local->mediation().ShowRewardedVideo("Bonus_Level");
    Seconds(7);
    EXPECT_TRUE(gm().isBonusLevel);
    EXPECT_EQ(progress().currentLevel, 4);
    EXPECT_TRUE(ReportedLevelFailed(5));

    // Any other placement changes nothing.
    local->mediation().ShowRewardedVideo("Shop_Tool");
    Seconds(7);
    EXPECT_EQ(progress().currentLevel, 4);
}

}  // namespace
}  // namespace ScreensTesting

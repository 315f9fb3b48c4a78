// The screen manager: screens by phase, the cross-promotion rule, the counting gem display and
// its plus label, the touch marker, and the play and restart buttons on the game scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/ui/UiBase.h"
#include "game/ui/UiManager.h"
#include "game/ui/Ui_EndGame.h"
#include "game/ui/Ui_Game.h"
#include "game/ui/Ui_Menu.h"
#include "game/ui/Ui_MergeTower.h"
#include "game/shop/Ui_Shop.h"
#include "tests/game/ui/ScreensFixture.h"

namespace ScreensTesting {
namespace {

using UiManagerTest = Screens;

/// A screen that writes down what the manager asked of it.
struct CountingScreen : UiBase {
    // Belongs to the test and has to be set before the next phase change, since both methods write
    // through it unchecked.
    std::vector<std::string>* log = nullptr;
    int index = 0;
    void ShowUi() override { log->push_back("show " + std::to_string(index)); }
    void HideUi() override { log->push_back("hide " + std::to_string(index)); }
};

// Ids of the sounds in the current capture, in trace order and with repeats kept; records without
// an id are skipped.
std::vector<int> SoundsPlayed() {
    std::vector<int> ids;
    for (const auto& r : Engine::Trace::Of("sound"))
        if (r.contains("id")) ids.push_back(r["id"].get<int>());
    return ids;
}

TEST_F(UiManagerTest, TheSceneHasFiveScreensInPhaseOrder) {
    OpenGameScene();
    // Stops the test on a wrong count, because the lines below index the list up to 4.
    ASSERT_EQ(ui().Uis.size(), 5u);
    EXPECT_EQ(ui().Uis[0].Get(), Ui_Menu::I);
    EXPECT_EQ(ui().Uis[1].Get(), Ui_Game::I);
    EXPECT_EQ(ui().Uis[2].Get(), Ui_EndGame::I);
    EXPECT_EQ(ui().Uis[3].Get(), Ui_Shop::I);
    EXPECT_EQ(ui().Uis[4].Get(), Ui_MergeTower::I);
    EXPECT_NE(ui().bg.Get(), nullptr);
    EXPECT_NE(ui().gemText.Get(), nullptr);
}

TEST_F(UiManagerTest, EachPhaseShowsItsScreenAndARepeatedReportRunsThemAgain) {
    OpenGameScene();
    std::vector<std::string> log;
    // The manager's own list is swapped for recording screens, so the log shows exactly what it
    // asks of each position. Each index equals its position in the list, which lets "show 1" stand
    // for the in-level screen.
    ui().Uis.clear();
    for (int i = 0; i < 5; ++i) {
        auto* s = Engine::GameObject::Create("Screen" + std::to_string(i))
                      ->AddComponent<CountingScreen>();
        s->log = &log;
        s->index = i;
        ui().Uis.push_back(s);
    }
    // A restart raises Game twice: the in-level screen shows twice, the others hide twice, and
    // lower positions hide before the shown one, higher ones after it.
    gm().ChangeGameState(GamePhase::Game);
    gm().ChangeGameState(GamePhase::Game);
    const std::vector<std::string> once = {"hide 0", "show 1", "hide 2", "hide 3", "hide 4"};
    std::vector<std::string> twice = once;
    // The expected log is the five-entry sequence twice over, ten entries; a manager that ignored
    // a change to the phase it is already in would leave only five.
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(log, twice);
}

TEST_F(UiManagerTest, CrossPromotionShowsOnlyInTheMenuWithoutNoAds) {
    OpenGameScene();
    Engine::GameObject* promo = ui().crossPromo.Get();
    ASSERT_NE(promo, nullptr);
    struct Case {
        GamePhase phase;
        bool noAds, shown;
    };
    // The last row returns to the menu from the shop with no-ads on, so there the flag alone makes
    // the difference from the first row.
    const Case cases[] = {{GamePhase::Menu, false, true},
                          {GamePhase::Game, false, false},
                          {GamePhase::Shop, false, false},
                          {GamePhase::Menu, true, false}};
    for (const Case& c : cases) {
        // The flag is set before the phase change because the result is read straight after it,
        // with no frame run in between.
        progress().isNoAdsActive = c.noAds;
        gm().ChangeGameState(c.phase);
        EXPECT_EQ(promo->activeSelf(), c.shown)
            << GamePhaseName(c.phase) << (c.noAds ? " with no-ads" : "");
    }
}

TEST_F(UiManagerTest, OnlyAGainOfFiveHundredPlaysTheGemsArrivedSound) {
    OpenGameScene();
    Engine::Text* plus = ui().plusGemText.Get();
    ASSERT_NE(plus, nullptr);
    // The neighbours on both sides show that the sound depends on exactly 500 and not on a
    // threshold.
    for (int amount : {499, 500, 501}) {
        // Each amount gets a fresh capture; otherwise the sound from 500 would still be found when
        // 501 is checked.
        Engine::Trace::StartCapture();
        CurrencyManager::GainGem(amount);
        Frames(1);
        const std::vector<int> ids = SoundsPlayed();
        const bool arrived = std::find(ids.begin(), ids.end(), 4) != ids.end();
        EXPECT_EQ(arrived, amount == 500) << amount;
        EXPECT_TRUE(plus->gameObject()->activeSelf());
        EXPECT_EQ(plus->text, "+" + std::to_string(amount));
    }
    // A spend never shows the plus label.
    ASSERT_TRUE(CurrencyManager::SpendGem(30));
    // The label was left active by the gain of 501, so the spend itself has to hide it, and at
    // once, as no frame runs here. Its text still changes to the spent amount.
    EXPECT_FALSE(plus->gameObject()->activeSelf());
    EXPECT_EQ(plus->text, "-30");
}

TEST_F(UiManagerTest, GainsCloseTogetherMakeOneAnimationThatEndsASecondAfterTheLast) {
    OpenGameScene();
    progress().gem = 100;
    // The balance was written straight into the record, past CurrencyManager, so the display is
    // brought to 100 before the animation starts.
    ui().SetGoldAndGemValues();
    CurrencyManager::GainGem(40);
    Seconds(0.5);
    CurrencyManager::GainGem(40);
    // With the first gain at 0 s and the second at 0.5 s, this reaches about 1.4 s: past the end
    // of the first gain alone, but 0.9 s into the second. The next wait reaches 1.1 s after the
    // second, when 100 + 40 + 40 = 180 must be on show.
    Seconds(0.9);
    EXPECT_TRUE(ui().canLerpGem);  // the first gain alone would have ended at 1 s
    Seconds(0.2);
    EXPECT_FALSE(ui().canLerpGem);
    EXPECT_EQ(ui().shownGem(), 180);
    EXPECT_EQ(ui().gemText->text, "180");
}

TEST_F(UiManagerTest, AGainShowsAtOnceAndASpendOfOneWaitsForTheEnd) {
    OpenGameScene();
    progress().gem = 100;
    ui().SetGoldAndGemValues();
    CurrencyManager::GainGem(1);
    Frames(1);
    EXPECT_EQ(ui().shownGem(), 101);  // rounded up from the first animated frame
    Seconds(1.1);
    // Rounding up hides a falling value until it is whole: anything above 100 still reads 101.
    // Three frames at 1/60 s plus 0.9 s make 0.95 s, just short of the one-second end, and the
    // last 0.2 s crosses it.
    ASSERT_TRUE(CurrencyManager::SpendGem(1));
    Frames(3);
    EXPECT_EQ(ui().shownGem(), 101);  // 100.9 and on round up to the old value
    Seconds(0.9);
    EXPECT_EQ(ui().shownGem(), 101);
    Seconds(0.2);
    EXPECT_EQ(ui().shownGem(), 100);
}

TEST_F(UiManagerTest, TheTouchMarkerFollowsAHeldFingerAndGoesWithIt) {
    OpenGameScene();
    Engine::GameObject* marker = ui().pointer.Get();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->activeSelf());
    Engine::Input::PushPointerDown({100, 200});
    Frames(1);
    ASSERT_TRUE(marker->activeSelf());
    Engine::Rect r;
    ASSERT_TRUE(Engine::Ui::ScreenRect(marker, r));
    // The first frame of a touch puts the marker right at the finger, with no easing from an
    // earlier position.
    EXPECT_NEAR(r.center().x, 100, 0.01f);
    EXPECT_NEAR(r.center().y, 200, 0.01f);
    Engine::Input::PushPointerMove({300, 200});
    // Exactly one frame, since the expected value depends on it: 100 + (300 - 100) / 4 = 150. A
    // second frame would give 187.5.
    Frames(1);
    ASSERT_TRUE(Engine::Ui::ScreenRect(marker, r));
    EXPECT_NEAR(r.center().x, 150, 0.01f);  // a quarter of the way per frame
    Engine::Input::PushPointerUp({300, 200});
    Frames(1);
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(UiManagerTest, PlayStartsTheLevelAndRestartAsksForItsAdvertisementAndClicks) {
    OpenGameScene();
    progress().currentLevel = 2;  // the restart placement opens from level 2
    Engine::Trace::StartCapture();
    TapUi("Menu/PlayButton");
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Game);
    // The menu is hidden by scale, and a missing object would give -1 here, so 0 also proves that
    // the path exists.
    EXPECT_EQ(ScaleOf("Menu"), 0);
    Seconds(0.5);
    // The capture starts again so that the Game phase raised by the play button is not counted
    // with the one from the restart.
    Engine::Trace::StartCapture();
    TapUi("Game/TopBar/Restart");
    bool asked = false;
    // Only the request for the placement is checked, not how the advertisement ends.
    for (const auto& r : Engine::Trace::Of("channel"))
        if (r.value("placement", "") == "restart_game") asked = true;
    EXPECT_TRUE(asked);
    const std::vector<int> ids = SoundsPlayed();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 1), ids.end());
    int games = 0;
    for (const auto& r : Engine::Trace::Of("phase")) games += r["phase"] == "Game";
    EXPECT_EQ(games, 1);
}

TEST_F(UiManagerTest, BackdropFadesInHalfASecond) {
    OpenGameScene();
    ui().BgFadeChange(0.7f);
    // Halfway through, the alpha only has to lie strictly between the ends, which leaves the
    // fade's curve open. After 0.55 s in all it has to have landed on 0.7 itself, not merely near
    // it.
    Seconds(0.25);
    const float mid = ui().bg->color.a;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 0.7f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ui().bg->color.a, 0.7f);
}

}  // namespace
}  // namespace ScreensTesting

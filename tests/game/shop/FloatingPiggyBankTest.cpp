// The floating piggy bank on the game scene: which levels draw it, when it appears and leaves,
// the taps it accepts, the level-end flag, the eased amount and the bounce box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/shop/FloatingPiggyBankManager.h"
#include "tests/game/shop/ShopFixture.h"

namespace ShopTesting {
namespace {

using PiggyTest = ShopWorld;

const char* const PiggyButton = "PiggyBank/Box/Piggy/Body";

FloatingPiggyBankManager& piggy() {
    return *FloatingPiggyBankManager::I;
}

TEST_F(PiggyTest, TheBoxComesFromTheScreensShape) {
    EXPECT_FLOAT_EQ(FloatingPiggyBankManager::BoxHalfWidth(1080, 1920), 148.75f);
    EXPECT_FLOAT_EQ(FloatingPiggyBankManager::BoxHalfWidth(1080, 2400), 115.0f);
    OpenGameScene();  // 540 x 960, the same shape as 1080 x 1920
    EXPECT_FLOAT_EQ(piggy().with, 148.75f);
    EXPECT_FLOAT_EQ(piggy().height, 160.0f);
    EXPECT_NEAR(piggy().moveVector.magnitude(), 1.0f, 1e-5);
    EXPECT_EQ(piggy().moveVector.z, 0.0f);
    // The drawn direction is made unit length however short it is; two zero draws go along +x.
    struct Case {
        float a, b;
        Engine::Vector3 drift;
    };
    for (const Case c : {Case{3, 4, {0.6f, 0.8f, 0}}, Case{-1, -1, {-0.7071068f, -0.7071068f, 0}},
                         Case{0, -1e-7f, {0, -1, 0}}, Case{0, 0, {1, 0, 0}}}) {
        const Engine::Vector3 d = FloatingPiggyBankManager::DriftFrom(c.a, c.b);
        EXPECT_NEAR((d - c.drift).magnitude(), 0.0f, 1e-6) << c.a << ", " << c.b;
    }
}

TEST_F(PiggyTest, OnlyOrdinaryLevelsPastTheFifthDrawAPiggy_AboutOneInFour) {
    OpenGameScene();
    struct Case {
        int counter;
        bool bonus;
        bool canDraw;
    };
    for (const Case c : {Case{0, false, false}, Case{5, false, false}, Case{6, true, false},
                         Case{40, true, false}, Case{6, false, true}}) {
        progress().currentLevel = c.counter;
        gm().isBonusLevel = c.bonus;
        int drawn = 0;
        for (int i = 0; i < 200; ++i) {
            piggy().OnOnGamePhaseChange(GamePhase::Game);
            drawn += piggy().canSpawnInThisLevel ? 1 : 0;
        }
        if (c.canDraw) {
            EXPECT_GT(drawn, 25) << c.counter;
            EXPECT_LT(drawn, 75) << c.counter;
        } else {
            EXPECT_EQ(drawn, 0) << c.counter << (c.bonus ? " bonus" : "");
        }
    }
}

TEST_F(PiggyTest, APiggyAppearsAfterFiveSecondsOfPlay_OnceALevel_ForFifteenSeconds) {
    OpenGameScene();
    progress().currentLevel = 6;
    gm().StartLevel();
    piggy().canSpawnInThisLevel = true;  // whatever this level drew
    Seconds(4.9);
    EXPECT_FALSE(piggy().isPiggyAlive);
    Seconds(0.2);
    EXPECT_TRUE(piggy().isPiggyAlive);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(piggy().piggyGO->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(piggy().goldHeaderGO->transform()->localScale().x, 0.4f);
    EXPECT_EQ(piggy().timerText->text, "14");
    Seconds(14.6);
    EXPECT_FALSE(piggy().isPiggyAlive);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(piggy().piggyGO->transform()->localScale().x, 0.0f);
    Seconds(6.0);
    EXPECT_FALSE(piggy().isPiggyAlive);  // once per level
    // The level's end takes a living piggy away at once.
    gm().StartLevel();
    piggy().canSpawnInThisLevel = true;
    Seconds(5.5);
    ASSERT_TRUE(piggy().isPiggyAlive);
    gm().ChangeGameState(GamePhase::End);
    EXPECT_FALSE(piggy().isPiggyAlive);
}

TEST_F(PiggyTest, TapsCountTenEach_OnlyOneInATenthOfASecond_AndTheSeventhOffersThePiggy) {
    OpenGameScene();
    gm().StartLevel();
    piggy().SpawnPiggyBank();
    Seconds(0.5);
    TapUi(PiggyButton);
    EXPECT_EQ(piggy().goldCollected, 10);
    piggy().OnClickPiggy();  // the same frame
    EXPECT_EQ(piggy().goldCollected, 10);
    Frames(4);  // 0.067 s after the tap (the tap's release frame counts too)
    piggy().OnClickPiggy();
    EXPECT_EQ(piggy().goldCollected, 10);
    Frames(2);  // 0.1 s and more
    piggy().OnClickPiggy();
    EXPECT_EQ(piggy().goldCollected, 20);
    for (int tap = 3; tap <= 7; ++tap) {
        EXPECT_FALSE(gm().canShowPiggyAtTheEnd) << "before tap " << tap;
        Seconds(0.15);
        TapUi(PiggyButton);
        EXPECT_EQ(piggy().goldCollected, 10 * tap);
    }
    EXPECT_TRUE(gm().canShowPiggyAtTheEnd);
    // The next level starts from nothing.
    gm().StartLevel();
    EXPECT_EQ(piggy().goldCollected, 0);
    EXPECT_EQ(piggy().piggyGoldText->text, "0");
    EXPECT_FALSE(gm().canShowPiggyAtTheEnd);
}

TEST_F(PiggyTest, ATapWhileThePiggyShrinksAwayStillCounts) {
    OpenGameScene();
    gm().StartLevel();
    piggy().SpawnPiggyBank();
    Seconds(0.5);
    piggy().timeLeft = 0.05f;
    Frames(4);
    ASSERT_FALSE(piggy().isPiggyAlive);
    ASSERT_GT(piggy().piggyGO->transform()->localScale().x, 0.5f);  // still shrinking
    TapUi(PiggyButton);
    EXPECT_EQ(piggy().goldCollected, 10);
}

TEST_F(PiggyTest, ATapOnThePiggyIsItsOwn_ABalloonBehindItStays) {
    OpenGameScene();
    gm().StartLevel();
    Seconds(0.5);
    BalloonManager& balloons = *BalloonManager::I;
    Engine::Rigidbody* torso = gm().player0->rb[0];
    balloons.SpawnBalloon(torso->transform(), torso, torso->transform()->position(),
                          torso->GetInstanceID(), true);
    ASSERT_EQ(balloons.aliveBalloons.size(), 1u);
    Balloon* balloon = balloons.aliveBalloons[0];
    auto onScreen = [&] {
        const Engine::Vector3 s =
            balloons.cam->WorldToScreenPoint(balloon->transform()->position());
        return Engine::Vector2{s.x, s.y};
    };
    piggy().SpawnPiggyBank();
    piggy().moveVector = {0, 0, 0};  // it stays where it is put
    Seconds(0.5);
    // The piggy right over the balloon: the tap is the piggy's, and the level behind keeps it.
    auto* at = piggy().piggy->gameObject()->GetComponent<Engine::RectTransform>();
    at->SetAnchoredPosition(Engine::Ui::ScreenToAnchoredPosition(at, onScreen()));
    TapUi(PiggyButton);
    EXPECT_EQ(piggy().goldCollected, 10);
    EXPECT_TRUE(balloon->isAlive);
    // With the piggy gone, the same tap pops it.
    piggy().HidePiggyBank();
    Seconds(0.5);
    const Engine::Vector2 finger = onScreen();
    Engine::Input::PushPointerDown(finger);
    Frames(1);
    Engine::Input::PushPointerUp(finger);
    Frames(1);
    EXPECT_FALSE(balloon->isAlive);
}

TEST_F(PiggyTest, TheShownAmountEasesTowardsTheTrueOneAndIsRoundedUp) {
    OpenGameScene();
    gm().StartLevel();
    piggy().SpawnPiggyBank();
    Seconds(0.5);
    piggy().OnClickPiggy();
    float shown = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1);
        shown += (10 - shown) * 0.1f;
        EXPECT_EQ(piggy().piggyGoldText->text, std::to_string(static_cast<int>(std::ceil(shown))))
            << "frame " << frame;
    }
    EXPECT_EQ(piggy().piggyGoldText->text, "10");
}

TEST_F(PiggyTest, APiggyPastTheBoxTurnsBackTheNextFrame) {
    OpenGameScene();
    gm().StartLevel();
    piggy().SpawnPiggyBank();
    Engine::Transform* t = piggy().piggy;
    struct Case {
        Engine::Vector3 at, move;
    };
    const float w = piggy().with, h = piggy().height;
    for (const Case c : {Case{{w - 0.5f, 0, 0}, {1, 0, 0}}, Case{{-w + 0.5f, 0, 0}, {-1, 0, 0}},
                         Case{{0, h - 0.5f, 0}, {0, 1, 0}}, Case{{0, -h + 0.5f, 0}, {0, -1, 0}}}) {
        t->SetLocalPosition(c.at);
        piggy().moveVector = c.move;
        Frames(1);  // out of the box by half a unit
        EXPECT_EQ(piggy().moveVector, c.move * -1.0f);
        Frames(1);
        EXPECT_NEAR((t->localPosition() - c.at).magnitude(), 0.0f, 1e-4);  // back in
    }
    // A piggy standing well past an edge heads back in and keeps heading in until it is inside,
    // rather than turning on every frame and shaking in place out there.
    t->SetLocalPosition({w + 10, 0, 0});
    piggy().moveVector = {-1, 0, 0};
    Frames(5);
    EXPECT_EQ(piggy().moveVector, Engine::Vector3(-1, 0, 0));
    EXPECT_NEAR(t->localPosition().x, w + 5, 1e-3);
    t->SetLocalPosition({0, -h - 10, 0});
    piggy().moveVector = {0, -1, 0};
    Frames(5);
    EXPECT_EQ(piggy().moveVector, Engine::Vector3(0, 1, 0));
    EXPECT_NEAR(t->localPosition().y, -h - 7, 1e-3);
}

}  // namespace
}  // namespace ShopTesting

// The camera rig of the game scene: its distance fitted to the screen once, and how every phase
// change re-aims it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/RectTransform.h"
#include "game/balloons/LevelEndHole.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/CamManager.h"
#include "game/flow/LevelData.h"
#include "game/ui/Ui_Game.h"
#include "tests/support/GameFlowFixture.h"

namespace GameFlowTesting {
namespace {

using Engine::Trace;
using Engine::Vector3;

class CamManagerTest : public GameFlow {
protected:
    void TearDown() override {
        GameFlow::TearDown();
        SetScreen(540, 960);
    }
    static void SetScreen(int w, int h) {
        Engine::Screen::width = w;
        Engine::Screen::height = h;
    }
    static CamManager& rig() {
        return *Engine::GameObject::Find("CamRig")->GetComponent<CamManager>();
    }
    static Engine::Transform& cam() { return *rig().childCam->transform(); }
    static std::vector<std::string> Starts() {
        std::vector<std::string> out;
        for (const auto& r : Trace::Of("stat"))
            if (r["api"] == "levelStart") out.push_back(r["level"].get<std::string>());
        return out;
    }
    static int Clicks() {
        int n = 0;
        for (const auto& r : Trace::Of("sound")) n += r.contains("id") && r["id"] == 1 ? 1 : 0;
        return n;
    }
    static void ExpectEuler(Vector3 expected) {
        const Vector3 e = cam().localEulerAngles();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], expected[i], 0.01f) << "axis " << i;
    }
};

TEST_F(CamManagerTest, DistanceIsFittedToTheScreensShapeOnce_WhenTheRigIsCreated) {
    EXPECT_NEAR(CamManager::DistanceFor(0.5625f), -16.6667f, 1e-3f);
    EXPECT_NEAR(CamManager::DistanceFor(0.4f), -19.0f, 1e-5f);
    struct Case {
        int w, h;
        float distance;
    };
    // 9:16 is framed as 0.47 wide; 1:2.5 and narrower get the full -19.
    const Case cases[] = {{540, 960, -16.6667f}, {1080, 1920, -16.6667f}, {432, 1080, -19.0f},
                          {400, 1200, -19.0f},   {460, 1000, -17.0f},     {1920, 1080, -16.6667f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SetUp();
        SetScreen(c.w, c.h);
        OpenGameScene();
        // The tool buttons ride on the camera, so they keep their place on every screen.
        ASSERT_NE(Engine::GameObject::Find("CamRig/Main Camera/ToolButtons"), nullptr);
        EXPECT_NEAR(cam().localPosition().z, c.distance, 1e-3f);
        EXPECT_NEAR(rig().shop->transform()->position().z, c.distance, 1e-3f);
        // A resized window keeps the framing it started with.
        SetScreen(c.h, c.w);
        Frames(10);
        EXPECT_NEAR(cam().localPosition().z, c.distance, 1e-3f);
        TearDown();
    }
}

TEST_F(CamManagerTest,
       EachLevelStart_PlaysTheClick_SendsStart_AndTiltsAgain_WithTheHighlightOnInGameOnly) {
    OpenGameScene();
    Engine::TweenAnimation* pulse = rig().outlineAnimator;
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->enabled());
    Trace::StartCapture();
    gm().StartLevel();
    EXPECT_EQ(Starts(), (std::vector<std::string>{"0"}));
    EXPECT_TRUE(pulse->enabled());
    Seconds(1);
    ExpectEuler({9, 0, 0});
    // A restart is a change to the same phase: the click, "start" and the tilt come again.
    cam().SetLocalRotation(Engine::Quaternion::Euler(0, 20, 0));
    gm().OnClickRestart();
    EXPECT_EQ(Starts(), (std::vector<std::string>{"0", "0"}));
    Seconds(0.7);
    ExpectEuler({9, 0, 0});
    EXPECT_EQ(Clicks(), 2);
    EXPECT_TRUE(pulse->enabled());
    Seconds(0.2);
    EXPECT_GT(Engine::Outline::widthScale, 1.05f) << "the rims pulse while the level is played";
    gm().PlayerTouchedTheEnd();
    EXPECT_FALSE(pulse->enabled()) << "off at the level end";
    EXPECT_FLOAT_EQ(Engine::Outline::widthScale, 1.0f)
        << "rims seen after the level are not swollen";
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Engine::Outline::widthScale, 1.0f);
    EXPECT_EQ(Clicks(), 3);
    EXPECT_EQ(Starts().size(), 2u);
}

TEST_F(CamManagerTest, TheShopTurnsTheCameraAside_TheMenuTurnsItBack_AndSwitchesTheMiniVideo) {
    OpenGameScene();
    Trace::StartCapture();
    gm().ChangeGameState(GamePhase::Shop);
    Seconds(0.7);
    ExpectEuler({13, 270, 0});
    // The shop display is what the turned camera looks at.
    const Vector3 seen =
        Engine::Camera::main()->WorldToViewportPoint(rig().shop->transform()->position());
    EXPECT_NEAR(seen.x, 0.5f, 0.05f);
    EXPECT_NEAR(seen.y, 0.5f, 0.1f);
    EXPECT_GT(seen.z, 5.0f);
    gm().ChangeGameState(GamePhase::Menu);
    Seconds(0.7);
    ExpectEuler({9, 0, 0});
    gm().ChangeGameState(GamePhase::Menu);  // asked once however often the menu shows
    gm().StartLevel();
    std::vector<std::string> asks;
    for (const auto& r : Trace::Of("channel"))
        asks.push_back(r["op"].get<std::string>() + " " + r["placement"].get<std::string>());
    // The menu asked for its mini video when it started: the shop closes it, the menu asks
    // again, the level closes it (the screen manager's banner at start reaches the channel
    // in between).
    EXPECT_EQ(asks,
              (std::vector<std::string>{"close mini_video", "open banner",
                                        "openNativeWhenReady mini_video", "close mini_video"}));
    EXPECT_EQ(rig().target(), rig().home());
}

TEST_F(CamManagerTest, InABonusLevel_TheRigGlidesTowardsThreeUnitsBelowTheBonusCharacter) {
    OpenGameScene();
    gm().isTestingBonusLevels = true;
    gm().StartLevel();
    ASSERT_TRUE(gm().isBonusLevel);
    PlayerManager* bonus = gm().bonusChar;
    ASSERT_NE(bonus, nullptr);
    ASSERT_FALSE(bonus->rb.empty());
    Engine::Transform* torso = bonus->rb[0]->transform();
    Frames(2);  // the level's first physics step falls in the frame after its start
    const Vector3 below = torso->position() - Vector3{0, 3, 0};
    EXPECT_LT((rig().target() - below).magnitude(), 0.5f);
    const Vector3 home = rig().home();
    EXPECT_GT((below - home).magnitude(), 1.0f) << "the bonus level must be away from home to tell";
    const float before = (rig().transform()->position() - rig().target()).magnitude();
    Seconds(0.5);
    const float after = (rig().transform()->position() - rig().target()).magnitude();
    EXPECT_LT(after, before);
    // The target follows the character's body as it moves, not the ragdoll's root, which stays
    // at the start point.
    const Vector3 lifted = torso->position() + Vector3{0, 2, 0};
    torso->SetPosition(lifted);
    Frames(1);
    EXPECT_LT((rig().target() - (lifted - Vector3{0, 3, 0})).magnitude(), 0.5f);
    EXPECT_GT((rig().target() - (bonus->transform()->position() - Vector3{0, 3, 0})).magnitude(),
              1.0f);
    // Entering Game again (a restart) leaves the target where the follow put it.
    const Vector3 followed = rig().target();
    gm().ChangeGameState(GamePhase::Game);
    EXPECT_EQ(rig().target(), followed);
    gm().PlayerTouchedTheEnd();
    EXPECT_EQ(rig().target(), home);
}

// Following 3 m below the bonus character must still show it: below the bonus header, with the
// shaft and the hole beneath it above the tool row, on the widest and the narrowest framing.
TEST_F(CamManagerTest, InABonusLevel_TheCharacterShowsBelowTheHeader_AndTheHoleAboveTheToolRow) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{432, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SetUp();
        SetScreen(w, h);
        OpenGameScene();
        gm().isTestingBonusLevels = true;
        gm().StartLevel();
        Seconds(2);  // the character stands on its perch; the rig has come to rest below it
        const Engine::Camera* camera = rig().childCam->GetComponentInChildren<Engine::Camera>();
        const Vector3 torso =
            camera->WorldToScreenPoint(gm().bonusChar->rb[0]->transform()->position());
        const Vector3 hole =
            camera->WorldToScreenPoint(gm().currentLevel->hole->transform()->position());
        Engine::Rect header;
        ASSERT_TRUE(Engine::Ui::ScreenRect(Ui_Game::I->bonusHeader, header));
        float toolRowTop = -1;  // the first bonus-testing level shows only some of the tools
        for (Engine::GameObject* button : Ui_Game::I->uiButtons)
            if (Engine::Rect r; Engine::Ui::ScreenRect(button, r))
                toolRowTop = std::max(toolRowTop, r.yMax());
        ASSERT_GT(toolRowTop, 0.0f);
        EXPECT_LT(torso.y, header.yMin() - 0.05f * h) << "a clear gap under the header";
        EXPECT_GT(torso.y, 0.55f * h) << "high in the view, the fall ahead of it";
        EXPECT_GT(torso.x, 0.1f * w);
        EXPECT_LT(torso.x, 0.9f * w);
        EXPECT_GT(hole.y, toolRowTop) << "the hole is seen from the perch";
        TearDown();
    }
}

}  // namespace
}  // namespace GameFlowTesting

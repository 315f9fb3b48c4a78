// The drawn tool row and the world buttons behind it: a finger on a drawn button chooses that
// button's tool at every screen shape, and a hidden button catches nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"
#include "game/balloons/BalloonManager.h"
#include "game/balloons/OnPointerDownEvent.h"
#include "game/flow/GameManager.h"
#include "game/ui/Ui_Game.h"
#include "tests/game/ui/ScreensFixture.h"

namespace ScreensTesting {
namespace {

class ToolRowTest : public Screens {
protected:
    /// Presses and releases on the centre of drawn tool button i; the tool in hand after the
    /// press.
    static ToolType PressButton(size_t i);
};

ToolType ToolRowTest::PressButton(size_t i) {
    Engine::Rect r;
    EXPECT_TRUE(Engine::Ui::ScreenRect(Ui_Game::I->uiButtons[i].Get(), r)) << "button " << i;
    // Another tool first, so the press must change it.
    BalloonManager::I->ChangeCurrentPuller(i == 0 ? ToolType::Right : ToolType::Left);
    Engine::Input::PushPointerDown(r.center());
    Frames(1);
    const ToolType chosen = BalloonManager::I->currentToolType;
    const bool hit = BalloonManager::I->didHitButton;
    Engine::Input::PushPointerUp(r.center());
    Frames(1);
    EXPECT_TRUE(hit) << "button " << i;
    return chosen;
}

class ToolRowAtShape : public ToolRowTest,
                       public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ToolRowAtShape, ATapOnEachDrawnButtonChoosesItsTool) {
    Engine::Screen::width = GetParam().first;
    Engine::Screen::height = GetParam().second;
    OpenGameScene();
    StartLevelAt(3);
    Seconds(0.6);  // the buttons have grown in
    const ToolType middle = BalloonManager::I->secondButtonWithCollider->dr;
    EXPECT_EQ(PressButton(0), ToolType::Left);
    EXPECT_EQ(PressButton(1), middle);
    EXPECT_EQ(PressButton(2), ToolType::Right);
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, ToolRowAtShape,
                         ::testing::Values(std::pair{540, 960}, std::pair{432, 1080}),
                         [](const auto& p) {
                             return std::to_string(p.param.first) + "x" +
                                    std::to_string(p.param.second);
                         });

TEST_F(ToolRowTest, ButtonsThatStoodStillFollowAMovedCameraAndANewScreenShape) {
    OpenGameScene();
    StartLevelAt(3);
    Seconds(1.0);  // grown in and standing still: placed once, then left alone
    const ToolType middle = BalloonManager::I->secondButtonWithCollider->dr;
    struct Case {
        const char* name;
        void (*change)();
    };
    const Case cases[] = {
        {"the camera moved",
         [] {
             Engine::Transform* rig = Engine::GameObject::FindByPath("CamRig")->transform();
             rig->SetPosition(rig->position() + Engine::Vector3{2, 1, 0});
         }},
        {"the screen turned narrower",
         [] {
             Engine::Screen::width = 432;
             Engine::Screen::height = 1080;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        Frames(1);
        EXPECT_EQ(PressButton(0), ToolType::Left);
        EXPECT_EQ(PressButton(1), middle);
        EXPECT_EQ(PressButton(2), ToolType::Right);
    }
}

TEST_F(ToolRowTest, HiddenButtonsCatchNothing) {
    OpenGameScene();
    StartLevelAt(0);  // only the right-hand tool, centred
    Seconds(0.6);
    EXPECT_EQ(PressButton(2), ToolType::Right);
    // Where button 0 stands in the standard row nothing is hit now.
    Engine::Rect row;
    ASSERT_TRUE(Engine::Ui::ScreenRect(Find("Game/ToolRow"), row));
    const Engine::Vector2 left{row.xMin() + row.width / 6, row.center().y};
    Engine::Input::PushPointerDown(left);
    Frames(1);
    EXPECT_FALSE(BalloonManager::I->didHitButton);
    Engine::Input::PushPointerUp(left);
    Frames(1);

    // In the menu the row has shrunk away and its colliders are off.
    gm().ChangeGameState(GamePhase::Menu);
    Seconds(0.6);
    for (const char* name : {"LeftButton", "SecondButton", "RightButton"}) {
        auto* button =
            Engine::GameObject::FindByPath(std::string("CamRig/Main Camera/ToolButtons/") + name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->GetComponent<Engine::BoxCollider>()->enabled()) << name;
    }
}

}  // namespace
}  // namespace ScreensTesting

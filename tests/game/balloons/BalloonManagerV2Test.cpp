// The drag-aim controls: a touch attaches a growing up balloon or pops one, a sideways drag
// pushes the character while no balloon is held, and the tool buttons stay out of it.
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serial/Resources.h"
#include "game/balloons/BalloonManagerV2.h"
#include "game/balloons/PlayerManager.h"
#include "tests/game/balloons/BalloonFixture.h"

namespace BalloonTesting {
namespace {

using Engine::Vector2;
using Engine::Vector3;

const Vector3 CrateFront{-1.9f, -4.3f, -0.45f};

class DragAim : public BalloonScene {
protected:
    void SetUp() override {
        BalloonScene::SetUp();
        BalloonManagerV2::PlayInstead(true);
    }
    void TearDown() override {
        BalloonManagerV2::PlayInstead(false);
        BalloonScene::TearDown();
    }
    /// The balloons scene with the drag-aim manager pushing its puppet, the level started.
    void OpenDragAim() {
        Open();
        v2 = BalloonManagerV2::I;
        ASSERT_NE(v2, nullptr);
        ASSERT_EQ(v2->player.Get(), Find("Puppet")->GetComponent<PlayerManager>());
        torso = Find("Puppet")->GetComponentsInChildren<Engine::Rigidbody>().front();
    }
    Engine::GameObject* arrow() const { return v2->arrow.Get(); }
    BalloonManagerV2* v2 = nullptr;
    Engine::Rigidbody* torso = nullptr;
};

TEST_F(DragAim, ATouchOnABalloonOnlyPopsItAndAPropBalloonCountsAsTheCharacters) {
    OpenDragAim();
    Tap(Screen(CrateFront));
    ASSERT_EQ(Alive().size(), 1u);
    Balloon* first = Alive()[0];
    EXPECT_EQ(first->toolType, ToolType::Up);
    EXPECT_EQ(first->targetRb.Get(), Body("PropsLevel/Crate"));
    EXPECT_TRUE(first->isAttachedToThePlayer);  // on a prop, yet the character's
    EXPECT_EQ(first->attachedInstanceID, 0);
    EXPECT_FALSE(v2->isBalloonSelected);  // let go
    Steps(40);

    // A body behind the balloon on the touch's line, which the touch must not reach.
    FreeBody(first->transform()->position() + v2->cam->transform()->forward() * 1.5f);
    Engine::Input::PushPointerDown(Screen(first->transform()->position()));
    Frames(1);
    EXPECT_FALSE(first->isAlive);
    EXPECT_TRUE(Alive().empty());  // nothing attached behind it
    EXPECT_FALSE(v2->isBalloonSelected);
    Engine::Input::PushPointerUp(Screen(first->transform()->position()));
    Frames(2);

    // The pop-all button takes a prop balloon of this scheme, and its anchor goes with it.
    Tap(Screen(CrateFront));
    ASSERT_EQ(Alive().size(), 1u);
    Balloon* second = Alive()[0];
    Engine::Transform* anchor = second->endPoint;
    ASSERT_NE(anchor, nullptr);
    gm().PopCharBalloons();
    Frames(1);
    EXPECT_FALSE(second->isAlive);
    EXPECT_EQ(second->endPoint.Get(), nullptr);
}

TEST_F(DragAim, AFreshBalloonHeldTwoSecondsIsFiveSixthsOfItsSizeWithTheSamePull) {
    OpenDragAim();
    Engine::GameObject* tmpl = Engine::Resources::Load("Prefabs/Balloon");
    const float templateScale =
        tmpl->GetComponent<Balloon>()->meshes[static_cast<int>(ToolType::Up)]->localScale().y;
    Engine::Input::PushPointerDown(Screen(CrateFront));
    Frames(1);
    ASSERT_EQ(Alive().size(), 1u);
    Balloon* held = Alive()[0];
    // The same tool attached in the same frame by code, never held.
    Balloon* small =
        Attach(Body("PropsLevel/Ball"), ToolType::Up, Body("PropsLevel/Ball")->position());
    EXPECT_TRUE(v2->isBalloonSelected);
    Frames(119);  // held for 120 frames of 1/60 s, the touch-down frame included
    EXPECT_NEAR(held->currentMesh->localScale().y / templateScale, 5.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(held->upMultiplier, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(held->cForce, small->cForce);
    EXPECT_FLOAT_EQ(held->baloonTypeMultiplier, small->baloonTypeMultiplier);
    Engine::Input::PushPointerUp(Screen(CrateFront));
    Frames(30);
    EXPECT_FALSE(v2->isBalloonSelected);
    EXPECT_NEAR(held->upMultiplier, 2.0f, 1e-4f);  // it stops growing when let go
}

TEST_F(DragAim, ASidewaysDragPushesTheCharacterOnlyWhileNoBalloonIsHeld) {
    OpenDragAim();
    // A character of one free body away from the level, so no floor's friction hides the push.
    Engine::Rigidbody* body = FreeBody({0, 40, 0}, 2.0f);
    // The push goes to the character's entry 0 of its bodies, not to whichever body comes first
    // in its hierarchy: here the character's own object carries a body that must stay still.
    Engine::Rigidbody* decoy = FreeBody({6, 40, 0}, 2.0f);
    decoy->useGravity = false;
    auto* character = decoy->gameObject()->AddComponent<PlayerManager>();
    character->rb.emplace_back(body);
    v2->player = character;
    Frames(1);
    struct Case {
        bool onBody;  ///< the touch starts on the crate, attaching a balloon
        float swipe;  ///< pixels (units at 160 dpi)
    };
    for (const Case c : {Case{true, 150}, Case{false, 150}, Case{false, -240}}) {
        const Vector2 from = c.onBody ? Screen(CrateFront) : Vector2{270, 900};
        body->SetVelocity(Vector3::zero());
        Engine::Input::PushPointerDown(from);
        Frames(1);
        Engine::Input::PushPointerMove(from + Vector2{c.swipe, 0});
        constexpr int Held = 30;
        for (int i = 0; i < Held; ++i) {
            Frames(1);
            if (c.onBody) {
                // At most the zero-length arrow of the touch-down frame, before the attach.
                ASSERT_TRUE(!arrow()->activeSelf() || arrow()->transform()->localScale().y == 0.0f);
                continue;
            }
            ASSERT_TRUE(arrow()->activeSelf());
            EXPECT_FLOAT_EQ(arrow()->transform()->localScale().y, c.swipe / 300.0f);
            // Placed on the body as the frame began, before this frame's steps moved it.
            EXPECT_LT((arrow()->transform()->position() - body->position()).magnitude(),
                      body->velocity().magnitude() / 30.0f + 1e-3f);
        }
        Engine::Input::PushPointerUp(from + Vector2{c.swipe, 0});
        Frames(1);
        EXPECT_FALSE(arrow()->activeSelf());  // hidden at the release
        // A force of swipe / 30 newtons every frame it was held: 0.02 s of it per frame.
        const float expected = c.onBody ? 0.0f : Held * (c.swipe / 30.0f) * 0.02f / 2.0f;
        EXPECT_NEAR(body->velocity().x, expected, std::fabs(expected) * 0.1f + 1e-4f) << c.swipe;
        EXPECT_LT(decoy->velocity().magnitude(), 1e-4f) << c.swipe;
        for (Balloon* b : Alive()) b->PopThis();
        Frames(1);
    }
}

TEST_F(DragAim, TheToolButtonsAreLeftAloneWhileDragAimPlays) {
    OpenDragAim();
    EXPECT_FALSE(Find("Main Camera/ToolButtons")->activeSelf());
    // Even when shown, they select nothing: the other manager leaves the touches alone.
    Find("Main Camera/ToolButtons")->SetActive(true);
    Frames(1);
    Engine::Input::PushPointerDown(ButtonScreen("SecondButton"));
    Frames(1);
    EXPECT_FALSE(bm().didHitButton);
    Engine::Input::PushPointerUp(ButtonScreen("SecondButton"));
    Frames(1);
    EXPECT_TRUE(Alive().empty());
}

TEST_F(DragAim, TheGameSceneHidesTheToolButtonsOnlyWhenDragAimIsChosen) {
    for (bool chosen : {false, true}) {
        Engine::World::Reset();
        BalloonManagerV2::PlayInstead(chosen);
        std::string error;
        ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(1, error)) << error;
        Frames(1);
        EXPECT_EQ(BalloonManagerV2::IsPlaying(), chosen);
        EXPECT_EQ(Find("CamRig/Main Camera/ToolButtons")->activeSelf(), !chosen);
        EXPECT_NE(BalloonManager::I, nullptr);  // it lists the balloons either way
    }
}

}  // namespace
}  // namespace BalloonTesting

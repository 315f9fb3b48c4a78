// The balloon: its pull and ramp, blocking, contacts, popping and its phase handling, on bodies
// made in the balloons scene far from its level.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/SaveLoad.h"
#include "game/ui/Ui_Game.h"
#include "tests/game/balloons/BalloonFixture.h"

namespace BalloonTesting {
namespace {

using Engine::Vector3;

constexpr Vector3 Far{40, 0, 0};

TEST_F(BalloonScene, FirstPullHasFactorPointZeroFiveAndRampsTowardsOne) {
    Open();
    Engine::Rigidbody* body = FreeBody(Far, 2.0f);
    Balloon* balloon = Attach(body, ToolType::Right, Far);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->cForce, 0.0f);
    Steps(1);
    // The factor is advanced before the pull of the same step: 0.05, not 0.
    EXPECT_FLOAT_EQ(balloon->cForce, 0.05f);
    EXPECT_NEAR(body->velocity().x, 0.05f / 2.0f, 1e-5f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-5f);
    Steps(19);
    EXPECT_NEAR(balloon->cForce, 1.0f - std::pow(0.95f, 20.0f), 1e-5f);
    // The impulses of twenty steps, each its factor along the unit of the tool's direction.
    float momentum = 0, factor = 0;
    for (int i = 0; i < 20; ++i) momentum += (factor += (1 - factor) * 0.05f);
    EXPECT_NEAR(body->velocity().x, momentum / 2.0f, 1e-3f);
}

TEST_F(BalloonScene, VerticalPullFollowsTheStringWithTwiceTheStrength) {
    Open();
    for (ToolType tool : {ToolType::Up, ToolType::Down}) {
        Engine::Rigidbody* body =
            FreeBody(Far + Vector3{tool == ToolType::Up ? 0.0f : 10.0f, 0, 0});
        const Vector3 anchor = body->position();
        Balloon* balloon = Attach(body, tool, anchor);
        // Swing the balloon aside: the pull is along the string, not the world axis.
        balloon->transform()->SetPosition(anchor +
                                          Vector3{1.5f, tool == ToolType::Up ? 1.0f : -1.0f, 0});
        Steps(1);
        const Vector3 string = (balloon->tip->position() - anchor).normalized();
        EXPECT_GT(std::abs(string.x), 0.3f) << ToolName(tool);
        const Vector3 v = body->velocity();
        EXPECT_NEAR(v.x, string.x * 2 * 0.05f, 1e-4f) << ToolName(tool);
        EXPECT_NEAR(v.y, string.y * 2 * 0.05f, 1e-4f) << ToolName(tool);
    }
}

TEST_F(BalloonScene, BlockingStopsOnlyTheHorizontalPull) {
    Open();
    struct Case {
        ToolType tool;
        Vector3 obstacle;  // from the anchor; zero: none
        bool ownCollider;  // the obstacle is the very collider the balloon hangs on
        bool pullsAlongTool;
    };
    const Case cases[] = {
        {ToolType::Left, {}, false, true},
        {ToolType::Left, {-0.8f, 0, 0}, false, false},
        {ToolType::Right, {0.8f, 0, 0}, false, false},
        {ToolType::Left, {-0.8f, 0, 0}, true, true},
        {ToolType::Up, {0, 0.8f, 0}, false, true},  // under a ceiling it keeps pulling
    };
    float x = 60;
    for (const Case& c : cases) {
        x += 10;
        Engine::Rigidbody* body = FreeBody({x, 0, 0});
        // The anchor on the body's face that looks the tool's way.
        const Vector3 anchor = body->position() + ToolDirection(c.tool) * 0.5f;
        Balloon* balloon = Attach(body, c.tool, anchor);
        if (c.obstacle != Vector3{}) {
            Engine::GameObject* box =
                StaticBox(anchor + c.obstacle + ToolDirection(c.tool) * 0.25f, {0.5f, 0.5f, 0.5f});
            if (c.ownCollider)
                balloon->attachedInstanceID =
                    box->GetComponent<Engine::Collider>()->GetInstanceID();
        }
        Steps(10);
        const float along = Vector3::Dot(body->velocity(), ToolDirection(c.tool));
        if (c.pullsAlongTool)
            EXPECT_GT(along, 0.1f) << ToolName(c.tool) << " obstacle " << c.obstacle.x;
        else
            EXPECT_NEAR(along, 0.0f, 1e-5f) << ToolName(c.tool);
        if (c.tool == ToolType::Up && c.obstacle != Vector3{}) {
            // Blocked, it sits between the anchor and the ceiling instead of a unit above.
            EXPECT_LT(balloon->transform()->position().y - anchor.y, 0.81f);
        }
    }
}

TEST_F(BalloonScene, WallsPopUpBalloonsWhileTheLevelSaysSoAndSpikesPopAll) {
    Open();
    struct Case {
        ToolType tool;
        const char* tag;
        bool selfExplode;
        bool pops;
    };
    const Case cases[] = {
        {ToolType::Up, "wall", true, true},      {ToolType::Up, "wall", false, false},
        {ToolType::Left, "wall", true, false},   {ToolType::Right, "wall", true, false},
        {ToolType::Down, "wall", true, false},   {ToolType::Down, "spike", true, true},
        {ToolType::Left, "spike", false, true},  {ToolType::Bomb, "spike", true, false},
        {ToolType::Up, "Untagged", true, false},
    };
    float x = 200;
    for (const Case& c : cases) {
        x += 10;
        gm().balloonsSelfExplode = c.selfExplode;
        Engine::Rigidbody* body = FreeBody({x, 0, 0});
        body->isKinematic = true;  // the balloon floats into the box and stays there
        Balloon* balloon = Attach(body, c.tool, body->position());
        // Where the balloon floats: a unit from the anchor the tool's way (on it for the bomb).
        // The side ray stays clear of it, so the balloon is not held back before it arrives.
        StaticBox(body->position() + ToolDirection(c.tool) * 1.0f + Vector3{0, 0, 0.4f},
                  {0.6f, 0.6f, 0.4f}, c.tag);
        Steps(30);
        EXPECT_EQ(!balloon->isAlive, c.pops)
            << ToolName(c.tool) << " on " << c.tag << " selfExplode " << c.selfExplode;
    }
}

TEST_F(BalloonScene, PopLeavesThePropsAnchorRemovesTheCharactersAndHappensOnce) {
    Open();
    Engine::Rigidbody* prop = FreeBody(Far);
    Engine::Rigidbody* part = FreeBody(Far + Vector3{5, 0, 0}, 1.0f, "Player");
    Balloon* onProp = Attach(prop, ToolType::Up, prop->position());
    Balloon* onPart = Attach(part, ToolType::Up, part->position());
    EXPECT_FALSE(onProp->isAttachedToThePlayer);
    EXPECT_TRUE(onPart->isAttachedToThePlayer);
    Engine::Ref<Engine::Transform> propAnchor = onProp->endPoint;
    Engine::Ref<Engine::Transform> partAnchor = onPart->endPoint;
    Engine::Ref<Engine::GameObject> propBalloon = onProp->gameObject();
    Steps(3);
    Engine::Trace::StartCapture();

    onProp->PopThis();
    onProp->PopThis();
    onPart->PopThis();
    Frames(1);
    EXPECT_EQ(Count("sound", "id", 7), 2);  // one pop sound each; the second call did nothing
    EXPECT_EQ(Count("haptic", "impulse", "heavy"), 2);
    EXPECT_TRUE(propAnchor);
    EXPECT_FALSE(partAnchor);
    EXPECT_TRUE(Alive().empty());
    EXPECT_FALSE(onProp->coll->enabled());
    EXPECT_FALSE(onProp->currentMesh->gameObject()->activeSelf());
    EXPECT_EQ(onProp->line->GetPosition(0), Vector3::zero());
    // The up balloon's own burst plays; the other one stays quiet.
    EXPECT_TRUE(onProp->particles[1]->isPlaying());
    EXPECT_FALSE(onProp->particles[0]->isPlaying());

    Seconds(2.9);
    EXPECT_TRUE(propBalloon);
    Seconds(0.2);
    EXPECT_FALSE(propBalloon);
    EXPECT_TRUE(propAnchor);
}

TEST_F(BalloonScene, LevelStartAndEndPopEveryLivingBalloon) {
    Open();
    for (int i = 0; i < 3; ++i)
        Attach(FreeBody(Far + Vector3{i * 3.0f, 0, 0}), ToolType::Left, Far);
    Steps(2);
    std::vector<Balloon*> first = Alive();
    ASSERT_EQ(first.size(), 3u);
    Engine::Trace::StartCapture();
    gm().StartLevel();
    for (Balloon* b : first) EXPECT_FALSE(b->isAlive);
    EXPECT_EQ(Count("sound", "id", 7), 3);
    EXPECT_EQ(Count("haptic", "impulse", "heavy"), 3);
    EXPECT_TRUE(Alive().empty());

    Frames(2);
    Attach(FreeBody(Far + Vector3{0, 10, 0}), ToolType::Up, Far + Vector3{0, 10, 0});
    Balloon* late = Alive().at(0);
    Frames(1);
    gm().EndLevel();
    EXPECT_FALSE(late->isAlive);
    EXPECT_TRUE(bm().aliveBalloons.empty());
    // Menu, Shop and the merge tower leave balloons alone.
    gm().ChangeGameState(GamePhase::Game);
    Frames(1);
    Attach(FreeBody(Far + Vector3{0, 20, 0}), ToolType::Up, Far + Vector3{0, 20, 0});
    Balloon* kept = Alive().at(0);
    Frames(1);
    for (GamePhase p : {GamePhase::Menu, GamePhase::Shop, GamePhase::MergeTower})
        gm().ChangeGameState(p);
    EXPECT_TRUE(kept->isAlive);

    // Attached and the level restarted before the balloon's first frame (a script's call right
    // after a release): it pops all the same.
    Balloon* fresh =
        Attach(FreeBody(Far + Vector3{0, 30, 0}), ToolType::Up, Far + Vector3{0, 30, 0});
    gm().StartLevel();
    EXPECT_FALSE(fresh->isAlive);
    EXPECT_FALSE(kept->isAlive);
}

TEST_F(BalloonScene, AnAttachedBalloonPutsNoContactForceOnItsOwnBody) {
    Open();
    // A bomb-tool balloon sits right on its anchor, inside the body it hangs on, and pulls
    // nothing: any motion of the body can only come from a contact with the balloon.
    auto drift = [&](Vector3 at, bool balloonLayerCollides) {
        Engine::Rigidbody* body = FreeBody(at, 1.0f);
        Balloon* balloon = Attach(body, ToolType::Bomb, at + Vector3{0.2f, 0, 0});
        if (balloonLayerCollides) balloon->gameObject()->layer = 0;
        Steps(30);
        return (body->position() - at).magnitude() + body->velocity().magnitude();
    };
    EXPECT_LT(drift(Far, false), 1e-4f);
    // The same balloon on a layer that touches bodies shoves its own (the check can fail).
    EXPECT_GT(drift(Far + Vector3{0, 10, 0}, true), 0.01f);
}

TEST_F(BalloonScene, SkinsShowOnlyOnUpBalloonsAndMeshesFollowTheTool) {
    Open();
    bm().currentBalloonSkin = 4;
    Balloon* up = Attach(FreeBody(Far), ToolType::Up, Far);
    for (size_t i = 0; i < up->balloonSkins.size(); ++i)
        EXPECT_EQ(up->balloonSkins[i]->activeSelf(), i == 4) << i;
    EXPECT_EQ(up->balloonSkins.size(), 9u);
    for (int t = 0; t < ToolCount; ++t) {
        Balloon* b = Attach(FreeBody(Far + Vector3{0, 5.0f + t * 3, 0}), static_cast<ToolType>(t),
                            Far + Vector3{0, 5.0f + t * 3, 0});
        for (int m = 0; m < ToolCount; ++m)
            EXPECT_EQ(b->meshes[static_cast<size_t>(m)]->gameObject()->activeSelf(), m == t);
        EXPECT_EQ(b->tip, b->endPoints[static_cast<size_t>(t)]);
        if (t != 1) {
            EXPECT_TRUE(b->balloonSkins[0]->activeSelf());  // left as the template has them
        }
    }
}

TEST_F(BalloonScene, TheFirstBalloonOfTheFirstLevelHidesTheTutorialFingers) {
    for (int counter : {0, 1}) {
        Open();
        SaveLoad::I->playerProgress.currentLevel = counter;
        Engine::GameObject* finger = Engine::GameObject::Create("Finger");
        Engine::GameObject* fingerV2 = Engine::GameObject::Create("FingerV2");
        Ui_Game::I->tutorialFinger = finger;
        Ui_Game::I->tutorialFingerV2 = fingerV2;
        Attach(FreeBody(Far), ToolType::Up, Far);
        EXPECT_EQ(finger->activeSelf(), counter != 0) << counter;
        EXPECT_EQ(fingerV2->activeSelf(), counter != 0) << counter;
        TearDown();
        SetUp();
    }
}

TEST_F(BalloonScene, HoldingGrowsTheMeshFromAThirdByAQuarterASecond) {
    Open();
    Balloon* balloon = Attach(FreeBody(Far), ToolType::Left, Far);
    EXPECT_EQ(balloon->upMultiplier, 0.0f);
    for (int i = 0; i < 60; ++i) {
        balloon->OnHold();
        Frames(1);
    }
    EXPECT_NEAR(balloon->upMultiplier, 1.0f, 1e-4f);
    EXPECT_NEAR(balloon->currentMesh->localScale().x, 1.0f / 3.0f + 0.25f * (59.0f / 60.0f), 0.01f);
}

TEST_F(BalloonScene, ABalloonWhoseObjectIsGonePopsInsteadOfPullingNothing) {
    Open();
    Engine::Rigidbody* body = FreeBody(Far);
    Balloon* balloon = Attach(body, ToolType::Up, Far);
    Steps(2);
    Engine::Object::DestroyImmediate(body->gameObject());
    Steps(1);
    EXPECT_FALSE(balloon->isAlive);
    EXPECT_TRUE(Alive().empty());
}

}  // namespace
}  // namespace BalloonTesting

// Placing balloons through the screen: the drag and select schemes, near misses, pops, the bomb,
// the second tool button, the pop-all button and the script action that aims a tool.
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/balloons/OnPointerDownEvent.h"
#include "game/balloons/PointerSphere.h"
#include "game/flow/LevelData.h"
#include "game/flow/SaveLoad.h"
#include "game/level/Clickable.h"
#include "game/ui/Ui_Game.h"
#include "tests/game/balloons/BalloonFixture.h"

namespace BalloonTesting {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// V13 variants handed to Open. With 3, BalloonManager::IsSelectScheme() is true; 4 is the variant
// in which the pop-all button can show. The tests below use 0, or the scene's own value, for the
// drag scheme.
constexpr int SelectScheme = 3;
constexpr int PopAllVariant = 4;
// A point on the crate's face towards the camera, which looks along +z. The crate's left face,
// used by the near-miss test, is at x = -2.35, which is 0.45 to the left of this point.
const Vector3 CrateFront{-1.9f, -4.3f, -0.45f};

// Null when the object or its Outline is missing. Callers dereference the result directly, so a
// path passed here must name an object that carries an Outline.
Engine::Outline* OutlineOf(const std::string& path) {
    Engine::GameObject* go = Engine::GameObject::FindByPath(path);
    return go ? go->GetComponent<Engine::Outline>() : nullptr;
}

// Substring search over all captured log records, so the text must be specific enough not to match
// an unrelated message.
bool LogHas(const std::string& text) {
    for (const auto& r : Engine::Trace::Of("log"))
        if (r["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

TEST_F(BalloonScene, DragAttachesWhereTheOffsetRayMeetsThePropNotUnderTheFinger) {
    Open();
    Engine::Rigidbody* crate = Body("PropsLevel/Crate");
    const Vector2 finger = FingerFor(CrateFront);
    const Vector2 from = ButtonScreen("SecondButton");
    PointerSphere* pointer = bm().pointerSphere;
    // Press, move and release are each followed by a frame of their own, so the state between them
    // can be checked. Pushing them all before one frame would leave nothing to look at in the
    // middle of the drag.
    Engine::Input::PushPointerDown(from);
    Frames(1);
    EXPECT_TRUE(bm().didHitButton);
    EXPECT_TRUE(pointer->holder->activeSelf());
    // The pointer shapes are indexed by the ToolType value: Up is 1, and the bomb test further
    // down expects index 4.
    EXPECT_TRUE(pointer->pointers[1]->activeSelf());
    EXPECT_FALSE(pointer->pointers[0]->activeSelf());
    EXPECT_TRUE(OutlineOf("PropsLevel/Crate")->enabled());
    EXPECT_TRUE(OutlineOf("Puppet")->enabled());
    Engine::Input::PushPointerMove(finger);
    Frames(1);
    // The pointer shows where the balloon will go: up the screen from the finger.
    EXPECT_LT((pointer->transform()->position() - CrateFront).magnitude(), 0.05f);
    Engine::Input::PushPointerUp(finger);
    Frames(1);

    ASSERT_EQ(Alive().size(), 1u);
    Balloon* balloon = Alive()[0];
    EXPECT_EQ(balloon->targetRb.Get(), crate);
    EXPECT_EQ(balloon->toolType, ToolType::Up);
    EXPECT_EQ(balloon->endPoint->parent(), crate->transform());
    EXPECT_LT((balloon->endPoint->position() - CrateFront).magnitude(), 0.05f);
    // Under the finger itself is the floor, well below the prop.
    EXPECT_LT(
        BalloonManager::I->cam->ScreenPointToRay({finger.x, finger.y, 0}).direction.y,
        (CrateFront - BalloonManager::I->cam->transform()->position()).normalized().y - 0.01f);
    // The release ends everything the press switched on: the drag flag, the pointer and both
    // outlines. The select scheme differs here, as its outlines stay on after the tap.
    EXPECT_FALSE(bm().didHitButton);
    EXPECT_FALSE(pointer->holder->activeSelf());
    EXPECT_FALSE(OutlineOf("PropsLevel/Crate")->enabled());
    EXPECT_FALSE(OutlineOf("Puppet")->enabled());
}

// The first half presses on the crate itself without having touched a button. The second half aims
// beside the crate and checks both whether a balloon attaches and where its anchor ends up.
TEST_F(BalloonScene, DragWithoutAButtonStartsNothingAndANearMissWithinThreeQuartersAttaches) {
    Open();
    Engine::Rigidbody* crate = Body("PropsLevel/Crate");
    // A press away from the buttons never starts a drag.
    Engine::Input::PushPointerDown(Screen(CrateFront));
    Frames(1);
    Engine::Input::PushPointerUp(Screen(CrateFront));
    Frames(1);
    EXPECT_FALSE(bm().didHitButton);
    EXPECT_TRUE(Alive().empty());

    struct Case {
        float gap;  // from the crate's left face to where the offset ray meets the tap surface
        bool attaches;
    };
    for (Case c : {Case{0.5f, true}, Case{0.7f, true}, Case{0.9f, false}}) {
        // A gap of 0.7 aims at x = -3.05, still within three quarters of a unit of the crate's
        // face at -2.35. A gap of 0.9 aims at -3.25 and is out of reach.
        const Vector3 aimed{-2.35f - c.gap, -4.3f, 0};
        // Balloons of earlier cases stay alive, so each case compares with the count just before
        // its drag. Over the three cases the count goes 1, 2, 2.
        const size_t before = Alive().size();
        Drag("RightButton", FingerFor(aimed));
        ASSERT_EQ(Alive().size(), before + (c.attaches ? 1 : 0)) << c.gap;
        // After a miss the last living balloon belongs to an earlier case, so there is nothing of
        // this case to inspect.
        if (!c.attaches) continue;
        Balloon* b = Alive().back();
        EXPECT_EQ(b->targetRb.Get(), crate);
        EXPECT_EQ(b->toolType, ToolType::Right);
        // The anchor must be on the crate's left face, not at the aimed point in the air beside
        // it.
        EXPECT_NEAR(b->endPoint->position().x, -2.35f, 0.05f) << c.gap;
    }
}

TEST_F(BalloonScene, SelectSchemeTogglesTheToolAndOnlyASelectedToolAttaches) {
    Open(SelectScheme);
    EXPECT_TRUE(BalloonManager::IsSelectScheme());
    Ui_Game& ui = *Ui_Game::I;
    Tap(Screen(CrateFront));
    EXPECT_TRUE(Alive().empty());  // nothing in hand yet

    Tap(ButtonScreen("LeftButton"));
    EXPECT_TRUE(bm().isToolSellected);
    EXPECT_EQ(bm().currentToolType, ToolType::Left);
    EXPECT_TRUE(OutlineOf("PropsLevel/Crate")->enabled());  // on until the level ends
    // The button backgrounds are read 0.3 s after the tap rather than in its own frame, which
    // leaves the highlight time to change.
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ui.uiButtonsBg[0]->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(ui.uiButtonsBg[1]->GetAlpha(), Ui_Game::IdleAlpha);
    Tap(Screen(CrateFront));
    // Every tap on a body attaches one (away from the first: a tap within a unit of a balloon
    // pops it).
    Tap(Screen({1.9f, -4.35f, -0.4f}));
    ASSERT_EQ(Alive().size(), 2u);
    EXPECT_EQ(Alive()[0]->toolType, ToolType::Left);

    Tap(ButtonScreen("LeftButton"));  // the same button again puts the tool down
    EXPECT_FALSE(bm().isToolSellected);
    Seconds(0.3);
    for (auto& bg : ui.uiButtonsBg) EXPECT_FLOAT_EQ(bg->GetAlpha(), Ui_Game::IdleAlpha);
    // Counting alone would not prove that nothing was attached: one pop and one new balloon in the
    // same tap leave the count at two. So each survivor is looked up in the list taken before the
    // tap.
    const std::vector<Balloon*> before = Alive();
    Tap(Screen(CrateFront));  // may pop the balloon beside the crate, attaches nothing
    for (Balloon* b : Alive()) EXPECT_NE(std::find(before.begin(), before.end(), b), before.end());

    // Going from one button straight to another replaces the tool in hand. Only a second tap on
    // the same button puts it down.
    Tap(ButtonScreen("SecondButton"));
    Tap(ButtonScreen("RightButton"));  // another button selects that tool
    EXPECT_TRUE(bm().isToolSellected);
    EXPECT_EQ(bm().currentToolType, ToolType::Right);
    // A selection survives into the next level; only the highlight is cleared.
    gm().StartLevel();
    Seconds(0.3);
    EXPECT_TRUE(bm().isToolSellected);
    for (auto& bg : ui.uiButtonsBg) EXPECT_FLOAT_EQ(bg->GetAlpha(), Ui_Game::IdleAlpha);
}

TEST_F(BalloonScene, ATapOnABalloonPopsItAndMayAttachANewOneInTheSameFrame) {
    Open(SelectScheme);
    Tap(ButtonScreen("SecondButton"));
    Tap(Screen(CrateFront));
    ASSERT_EQ(Alive().size(), 1u);
    Balloon* first = Alive()[0];
    // Each step is 6 ticks of 1/300 s, or 0.02 s, so 40 steps give the balloon 0.8 s to move away
    // from its anchor before it is tapped.
    Steps(40);
    // A body straight behind the balloon, seen through it from the camera.
    const Vector3 at = first->transform()->position();
    const Vector3 behind =
        at + (at - BalloonManager::I->cam->transform()->position()).normalized() * 3.0f;
    Engine::Rigidbody* back = FreeBody(behind);
    // Kinematic, so that nothing can push it off the line from the camera through the balloon.
    back->isKinematic = true;
    Frames(1);
    // The balloon's position is read again here because it may have moved during the last frame.
    // The checks come before the release, which shows that the press alone both pops and attaches.
    Engine::Input::PushPointerDown(Screen(first->transform()->position()));
    Frames(1);
    EXPECT_FALSE(first->isAlive);
    ASSERT_EQ(Alive().size(), 1u);
    EXPECT_EQ(Alive()[0]->targetRb.Get(), back);
    Engine::Input::PushPointerUp(Screen(at));
    Frames(1);
}

TEST_F(BalloonScene, ATapNearABalloonPopsItInTheDragSchemeToo) {
    Open();
    Drag("SecondButton", FingerFor(CrateFront));
    ASSERT_EQ(Alive().size(), 1u);
    Balloon* b = Alive()[0];
    Steps(40);
    // Half a unit beside the balloon: the tap surface's hit finds it within one unit.
    Tap(Screen(b->transform()->position() + Vector3{0.6f, 0, 0}));
    EXPECT_FALSE(b->isAlive);
    EXPECT_FALSE(gm().canShowPopPointer);
}

// Two cases with one tool in hand throughout: a collider without any body gives no balloon, and a
// collider on a child object gives a balloon on the body of its parent.
TEST_F(BalloonScene, AttachingNeedsTheBodyTheColliderBelongsTo) {
    Open(SelectScheme);
    Tap(ButtonScreen("SecondButton"));
    // A static collider on the stickable layer: there is nothing to pull, so no balloon.
    StaticBox({0, 0.5f, 0}, {1, 1, 1}, "Untagged", Engine::Layers::NameToLayer("Stickable"));
    Frames(1);
    Tap(Screen({0, 0.5f, -0.5f}));
    EXPECT_TRUE(Alive().empty());
    // A child collider of a compound: the balloon pulls the body on the root.
    Steps(80);  // the dumbbell has fallen and settled
    Engine::GameObject* end = Find("PropsLevel/Dumbbell/EndA");
    auto* sphere = end->GetComponent<Engine::SphereCollider>();
    // The case depends on this: EndA has a collider but no body of its own, so the body has to be
    // found further up the hierarchy.
    ASSERT_EQ(end->GetComponent<Engine::Rigidbody>(), nullptr);
    Tap(Screen(sphere->worldCenter() + Vector3{0, 0, -0.2f}));
    ASSERT_EQ(Alive().size(), 1u);
    Balloon* b = Alive()[0];
    EXPECT_EQ(b->targetRb.Get(), Body("PropsLevel/Dumbbell"));
    // The ID is that of the collider that was hit, not of the root. The balloon does not treat the
    // collider with this ID as an obstacle to its sideways pull, as
    // BlockingStopsOnlyTheHorizontalPull checks.
    EXPECT_EQ(b->attachedInstanceID, sphere->GetInstanceID());
    EXPECT_EQ(b->endPoint->parent(), Find("PropsLevel/Dumbbell")->transform());
}

// Counts the calls to OnClickThis, so a test can tell one click from none or from several.
struct CountingClickable : Clickable {
    int clicks = 0;
    void OnClickThis() override { ++clicks; }
};

TEST_F(BalloonScene, ATapOnAClickablePropClicksItInBothSchemes) {
    for (int v13 : {0, SelectScheme}) {
        Open(v13);
        Engine::Rigidbody* prop = FreeBody({0, 0.5f, 0}, 1.0f, "Clickable");
        // Keeps the prop in place, so both taps hit the same screen point and the tag is the one
        // thing that differs between them.
        prop->isKinematic = true;
        auto* clickable = prop->gameObject()->AddComponent<CountingClickable>();
        Frames(1);
        Tap(Screen({0, 0.5f, -0.5f}));
        EXPECT_EQ(clickable->clicks, 1) << v13;
        prop->gameObject()->tag = "Untagged";  // only props tagged "Clickable" are clicked
        Tap(Screen({0, 0.5f, -0.5f}));
        EXPECT_EQ(clickable->clicks, 1) << v13;
        // Open needs a fresh world for each scheme, so the fixture is closed and set up again by
        // hand. The loop ends with SetUp because the test framework calls TearDown once more after
        // the body.
        TearDown();
        SetUp();
    }
}

TEST_F(BalloonScene, AimScriptsBothSchemesAndLogsAToolWithoutAButton) {
    Open();
    // Script times are absolute on the engine's clock of 300 ticks per second, so the current time
    // is added to each. The first aim runs from about 0.1 to 0.5 s from now and the second starts
    // at 0.7 s, all inside the 1.2 s played.
    const float t = static_cast<float>(Engine::Time::unscaledTicks) / 300.0f;
    Play(R"([{"at": )" + std::to_string(t + 0.1f) +
             R"(, "aim": {"tool": "up", "at": [-1.9, -4.3, -0.45], "seconds": 0.4}},
              {"at": )" +
             std::to_string(t + 0.7f) + R"(, "aim": {"tool": "bomb", "at": [0, -4, 0]}}])",
         1.2);
    ASSERT_EQ(Alive().size(), 1u);
    EXPECT_EQ(Alive()[0]->toolType, ToolType::Up);
    EXPECT_EQ(Alive()[0]->targetRb.Get(), Body("PropsLevel/Crate"));
    EXPECT_TRUE(LogHas("no live tool button carries the tool Bomb"));
    EXPECT_FALSE(bm().didHitButton);

    // An aim with a single mistake, and a fragment that the parser's message must contain.
    struct Bad {
        const char* aim;
        const char* says;
    };
    // The mistakes are an unknown tool, a point with two coordinates, a coordinate too large for a
    // float, a missing point, a negative duration, an excessive duration and an unknown field.
    // 1e30 would fit in a float, so the duration has a tighter limit than that.
    for (Bad bad : {Bad{R"({"tool": "sideways", "at": [0, 0, 0]})", "\"tool\" of an aim"},
                    Bad{R"({"tool": "up", "at": [0, 0]})", "\"at\" of an aim"},
                    Bad{R"({"tool": "up", "at": [1e300, 0, 0]})", "\"at\" of an aim"},
                    Bad{R"({"tool": "up"})", "needs \"tool\" and \"at\""},
                    Bad{R"({"tool": "up", "at": [0, 0, 0], "seconds": -1})", "\"seconds\""},
                    Bad{R"({"tool": "up", "at": [0, 0, 0], "seconds": 1e30})", "\"seconds\""},
                    Bad{R"({"tool": "up", "at": [0, 0, 0], "speed": 2})", "unknown aim field"}}) {
        Engine::Script script;
        std::string error;
        EXPECT_FALSE(
            script.Parse(std::string(R"([{"at": 1, "aim": )") + bad.aim + "}]", "bad", error));
        EXPECT_NE(error.find(bad.says), std::string::npos) << error;
        // The message must also give the index of the failing action, which is 0 as each script
        // holds a single action.
        EXPECT_NE(error.find("action 0"), std::string::npos) << error;
    }
}

TEST_F(BalloonScene, AimInTheSelectSchemeTapsTheButtonOnceThenTheTarget) {
    Open(SelectScheme);
    const float t = static_cast<float>(Engine::Time::unscaledTicks) / 300.0f;
    Play(R"([{"at": )" + std::to_string(t + 0.1f) +
             R"(, "aim": {"tool": "left", "at": [1.9, -4.35, -0.4], "seconds": 0.3}},
              {"at": )" +
             std::to_string(t + 0.6f) +
             R"(, "aim": {"tool": "left", "at": [-1.9, -4.3, -0.45], "seconds": 0.3}}])",
         1.2);
    // The second aim finds the tool in hand and does not tap it away.
    ASSERT_EQ(Alive().size(), 2u);
    EXPECT_EQ(Alive()[0]->targetRb.Get(), Body("PropsLevel/Ball"));
    EXPECT_EQ(Alive()[1]->targetRb.Get(), Body("PropsLevel/Crate"));
    // Had the second aim tapped the button again, the toggle would have put the tool down and the
    // crate would have got no balloon.
    EXPECT_TRUE(bm().isToolSellected);
}

TEST_F(BalloonScene, TheBombPushesTenBodiesAtMostAndLoosensEveryDirtPieceInReach) {
    Open();
    // High above the level, so the blast reaches the bodies made here and not the level's own
    // props.
    const Vector3 centre{0, 30, 0};
    std::vector<Engine::Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        // 0.5236 rad is 30 degrees, so twelve bodies form a full ring of radius 1.4. For i = 3 the
        // offset is about (0, 1.4, 0). Neighbours are about 0.72 apart, so the 0.3 boxes set below
        // do not touch.
        const float a = static_cast<float>(i) * 0.5236f;
        bodies.push_back(FreeBody(centre + Vector3{std::cos(a), std::sin(a), 0} * 1.4f, 1.0f));
        bodies.back()->GetComponent<Engine::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    }
    std::vector<Engine::Rigidbody*> dirt;
    for (int i = 0; i < 15; ++i) {
        // A grid of five columns and three rows; i / 5 is an integer division. Piece 7 is in
        // column 2 and row 1, which puts it at x = 0, y = 0, half a unit behind the centre.
        Engine::Rigidbody* piece =
            FreeBody(centre + Vector3{-0.6f + 0.3f * (i % 5), -0.3f + 0.3f * (i / 5), 0.5f});
        piece->gameObject()->layer = Engine::Layers::NameToLayer("DirtParts");
        piece->GetComponent<Engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        // The pieces start out fixed; the explosion has to clear this flag before its push can
        // move them.
        piece->isKinematic = true;
        dirt.push_back(piece);
    }
    // A static stickable collider in reach has no body to push and is skipped.
    StaticBox(centre + Vector3{0, 1.9f, 0}, {0.2f, 0.2f, 0.2f}, "Untagged",
              Engine::Layers::NameToLayer("Stickable"));
    Steps(1);
    bm().ExplodeArea(centre);
    Steps(1);
    int pushed = 0;
    // All twelve bodies are in reach, and the limit leaves two of them still. Which two is not
    // checked, since that depends on the order in which colliders are found.
    for (Engine::Rigidbody* b : bodies) pushed += b->velocity().magnitude() > 0.5f ? 1 : 0;
    EXPECT_EQ(pushed, 10);
    // All fifteen pieces must be loose and moving, so the limit of ten does not apply to dirt.
    for (Engine::Rigidbody* piece : dirt) {
        EXPECT_FALSE(piece->isKinematic);
        EXPECT_GT(piece->velocity().z, 5.0f);  // away from the camera, 10..19 N·s on 1 kg
        EXPECT_LT(piece->velocity().z, 20.0f);
    }
    EXPECT_TRUE(bm().dirtExplodeParticle->transform()->position() == centre);
}

// The two bodies have equal mass and stand at equal distances on opposite sides of the centre, so
// their speeds can be compared directly.
TEST_F(BalloonScene, TheBombPushesACompoundBodyOnce) {
    Open();
    const Vector3 centre{0, 40, 0};
    Engine::Rigidbody* single = FreeBody(centre + Vector3{-1.2f, 0, 0});
    single->GetComponent<Engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    Engine::Rigidbody* compound = FreeBody(centre + Vector3{1.2f, 0, 0});
    compound->GetComponent<Engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    Engine::GameObject* child = Engine::GameObject::Create("Part");
    // The child adds a second collider, on the same layer, to the compound's body. The blast
    // therefore meets this body twice.
    child->layer = compound->gameObject()->layer;
    child->transform()->SetParent(compound->transform(), false);
    child->transform()->SetLocalPosition({0.0f, 0.05f, 0});
    child->AddComponent<Engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    Steps(1);
    bm().ExplodeArea(centre);
    Steps(1);
    EXPECT_GT(single->velocity().x, -30.0f);
    EXPECT_LT(single->velocity().x, -1.0f);
    // The 25% margin allows for the slightly different shape of the compound, but not for a push
    // per collider: if the single body moves at 8, the range is 6 to 10 and a double push of about
    // 16 fails.
    EXPECT_NEAR(compound->velocity().magnitude(), single->velocity().magnitude(),
                0.25f * single->velocity().magnitude());
}

TEST_F(BalloonScene, TheBombPointerSlidesOnlyOnTheDirtWallAndGoesOffWhereItLastWas) {
    Open();
    gm().SkipThisLevel();  // the bomb level
    Frames(2);
    ASSERT_EQ(gm().currentLevel->gameObject()->name, "BombLevel");
    EXPECT_EQ(bm().secondButtonWithCollider->dr, ToolType::Bomb);
    Steps(30);
    // Capture starts just before the drag, so the sound counted below belongs to this bomb.
    Engine::Trace::StartCapture();
    const Vector3 aimed{1.6f, -3.5f, 1.1f};  // on the dirt wall's face behind the dirt
    Engine::Input::PushPointerDown(ButtonScreen("SecondButton"));
    Frames(1);
    EXPECT_TRUE(bm().pointerSphere->pointers[4]->activeSelf());
    Engine::Input::PushPointerMove(FingerFor(aimed));
    Frames(1);
    const Vector3 onWall = bm().pointerSphere->transform()->position();
    EXPECT_LT((onWall - aimed).magnitude(), 0.05f);
    // Up where the offset ray passes over the wall: the pointer stays where it was.
    Engine::Input::PushPointerMove({270, 930});
    Frames(1);
    // Compared exactly, not within a tolerance: a ray that misses the wall must not move the
    // pointer at all.
    EXPECT_TRUE(bm().pointerSphere->transform()->position() == onWall);
    Engine::Input::PushPointerUp({270, 930});
    Frames(1);
    // The release happens with the finger off the wall, yet the bomb still goes off, once, and
    // leaves no balloon behind.
    EXPECT_EQ(Count("sound", "id", 10), 1);
    EXPECT_TRUE(Alive().empty());
    Steps(5);
    // Counts the dirt pieces that the blast has made non-kinematic. The accepted range of 4 to 12
    // does not tie the test to an exact number.
    int loose = 0;
    for (Engine::Transform* piece : Find("BombLevel")->transform()->children())
        if (piece->gameObject()->name == "Dirt")
            loose += piece->GetComponent<Engine::Rigidbody>()->isKinematic ? 0 : 1;
    EXPECT_GE(loose, 4);
    EXPECT_LE(loose, 12);
}

TEST_F(BalloonScene, TheSecondButtonCarriesTheLevelsSecondToolUntilTheMenu) {
    Open();
    struct Case {
        SecondToolType second;
        ToolType tool;
        size_t picture;
    };
    // The picture index follows its own order (balloon 0, weight 1, bomb 2), not the ToolType
    // values. Each case ends in the menu, which puts the button back to Up, so no case starts with
    // the tool of the one before.
    for (Case c : {Case{SecondToolType::weight, ToolType::Down, 1},
                   Case{SecondToolType::bomb, ToolType::Bomb, 2},
                   Case{SecondToolType::balloon, ToolType::Up, 0}}) {
        gm().currentLevel->secondToolType = c.second;
        gm().ChangeGameState(GamePhase::Game);
        EXPECT_EQ(bm().secondButtonWithCollider->dr, c.tool);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Ui_Game::I->secondButtonToolPictures[i]->activeSelf(), i == c.picture);
        gm().ChangeGameState(GamePhase::End);
        EXPECT_EQ(bm().secondButtonWithCollider->dr, c.tool);
        gm().ChangeGameState(GamePhase::Menu);
        EXPECT_EQ(bm().secondButtonWithCollider->dr, ToolType::Up);
    }
}

TEST_F(BalloonScene, ThePopAllButtonShowsWhileABalloonHangsOnTheCharacter) {
    struct Case {
        int v13;
        int counter;
        bool shows;
    };
    // The button needs both conditions: variant 4 with a progress counter of 1 keeps it hidden,
    // and so does variant 0 with a counter of 2.
    for (Case c :
         {Case{PopAllVariant, 2, true}, Case{PopAllVariant, 1, false}, Case{0, 2, false}}) {
        Open(c.v13, false);
        // The scene is opened without starting the level, so the counter is already in place when
        // StartLevel runs.
        SaveLoad::I->playerProgress.currentLevel = c.counter;
        gm().StartLevel();
        Frames(1);
        Engine::Transform* button = Ui_Game::I->popPlayerBalloonsButton->transform();
        Engine::Rigidbody* torso = Body("Puppet/Ragdoll/Torso");
        Balloon* a = Attach(torso, ToolType::Up, torso->position());
        Balloon* onProp = Attach(Body("PropsLevel/Crate"), ToolType::Up, CrateFront);
        Seconds(0.3);
        EXPECT_FLOAT_EQ(button->localScale().x, c.shows ? 1.0f : 0.0f) << c.v13 << " " << c.counter;
        Balloon* b = Attach(torso, ToolType::Left, torso->position());
        // One of the character's two balloons goes while the other stays, so the button must not
        // change yet.
        a->PopThis();
        Seconds(0.3);
        EXPECT_FLOAT_EQ(button->localScale().x, c.shows ? 1.0f : 0.0f);
        // The button's own handler pops the character's balloons and leaves the prop's.
        Ui_Game::I->OnClickPopAllBalloons();
        // The handler is called directly, so it pops the character's balloons even in the cases
        // where the button is hidden.
        EXPECT_FALSE(b->isAlive);
        EXPECT_TRUE(onProp->isAlive);
        Seconds(0.3);
        EXPECT_FLOAT_EQ(button->localScale().x, 0.0f);
        TearDown();
        SetUp();
    }
}

TEST_F(BalloonScene, InputOutsidePlayIsIgnoredAndALevelEndDropsADrag) {
    Open(-1, false);  // the menu
    Tap(ButtonScreen("LeftButton"));
    // Up is the tool before any choice, so it would read Left here if the menu had let the tap
    // through.
    EXPECT_EQ(bm().currentToolType, ToolType::Up);
    gm().StartLevel();
    Frames(1);
    Engine::Input::PushPointerDown(ButtonScreen("LeftButton"));
    Frames(1);
    EXPECT_TRUE(bm().didHitButton);
    gm().EndLevel();
    // Checked without a frame in between: EndLevel itself drops the drag and hides the pointer.
    EXPECT_FALSE(bm().didHitButton);
    EXPECT_FALSE(bm().pointerSphere->holder->activeSelf());
    // This release is aimed at the crate and would attach a balloon if the drag were still alive.
    Engine::Input::PushPointerUp(FingerFor(CrateFront));
    Frames(1);
    gm().StartLevel();
    Frames(1);
    // A plain press on the crate in the new level shows that no drag was carried over: the drag
    // scheme needs a button press first.
    Engine::Input::PushPointerDown(Screen(CrateFront));
    Frames(1);
    Engine::Input::PushPointerUp(Screen(CrateFront));
    Frames(1);
    EXPECT_TRUE(Alive().empty());
}

}  // namespace
}  // namespace BalloonTesting

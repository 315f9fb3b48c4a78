// Pressure buttons and the doors they open.
#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/TweenAnimation.h"
#include "game/level/ButtonColliderController.h"
#include "game/level/ButtonController.h"
#include "game/level/DoorController.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTesting {
namespace {

using Engine::Quaternion;
using Type = DoorController::DoorMovementType;

// Presses a button with kinematic bodies or by raising its events directly, then measures how
// doors answer, step by physics step. The fixture nests a trigger cap under the button; the cap's
// sensor lists the colliders on it and reports to the button, whose two events reach both the
// signal counters and the doors. A press gives a door its open target and a release gives it the
// recorded closed one. Gravity is off and bodies move only when placed, so results follow from the
// number of steps run.
class ButtonDoorTest : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        GameObject* base = Object("Button", {0, 0, 0});
        button = base->AddComponent<ButtonController>();
        cap = Object("Cap", {0, 0.2f, 0}, base->transform());
        // The trigger is 0.6 high around y 0.2, so it spans -0.1 to 0.5 while raised and -0.5 to
        // 0.1 once it has sunk by 0.4.
        Box(cap, {1, 0.6f, 1}, true);
        sensor = cap->AddComponent<ButtonColliderController>();
        sensor->buttonController = button;
        // These counters are added before any door exists, so each event already has one listener
        // when a test starts.
        button->ButtonPressed.Add([this] { ++pressedSignals; });
        button->ButtonNotPressed.Add([this] { ++releasedSignals; });
    }
    DoorController* Door(Type type, Vector3 target, Vector3 at = {5, 0, 0}) {
        GameObject* go = Object("Door", at);
        // The door stays inactive until its type, target and button are set, because activation is
        // when it records its closed value and starts listening.
        go->SetActive(false);
        auto* door = go->AddComponent<DoorController>();
        door->doorMovementType = type;
        door->targetVector = target;
        door->buttonController = button;
        go->SetActive(true);
        return door;
    }
    static void Place(GameObject* go, Vector3 at) { go->transform()->SetPosition(at); }
    // A crate 0.4 high placed here spans -0.1 to 0.3, so it still overlaps the cap when that has
    // sunk and its top is at 0.1. A higher place could lose contact on the way down and release
    // the button.
    static constexpr Vector3 OnButton{0, 0.1f, 0};
    // Five units up is well clear of the raised cap, whose top is at 0.5.
    static constexpr Vector3 Away{0, 5, 0};

    ButtonController* button = nullptr;
    GameObject* cap = nullptr;
    ButtonColliderController* sensor = nullptr;
    int pressedSignals = 0;
    int releasedSignals = 0;
};

TEST_F(ButtonDoorTest, TwoBodiesHoldTheButtonUntilBothHaveLeft) {
    DoorController* door = Door(Type::PositionChange, {5, 3, 0});
    // The crates are 0.4 wide, so they span -0.45 to -0.05 and 0.05 to 0.45: both fit on the cap
    // without touching each other.
    GameObject* a = Crate("A", {-0.25f, 0.1f, 0});
    GameObject* b = Crate("B", {0.25f, 0.1f, 0});
    Steps(2);
    EXPECT_EQ(sensor->obsOnButton.size(), 2u);
    EXPECT_EQ(pressedSignals, 2);  // every entry signals, also while already down
    Place(a, Away);
    Steps(30);
    EXPECT_EQ(sensor->obsOnButton.size(), 1u);
    EXPECT_EQ(releasedSignals, 0);
    EXPECT_EQ(door->_targetVector, Vector3(5, 3, 0));
    // Each step leaves 95 % of the gap, so 30 steps cover about 78 % of the 3 units, some 2.36.
    // The door can only pass 2 if the first body's exit did not turn it back.
    EXPECT_GT(door->transform()->localPosition().y, 2.0f);
    Place(b, Away);
    Steps(1);
    EXPECT_TRUE(sensor->obsOnButton.empty());
    EXPECT_EQ(releasedSignals, 1);
    EXPECT_EQ(door->_targetVector, Vector3(5, 0, 0));
    Steps(100);
    // After 100 steps about 0.6 % of the opening is left, under 0.02 units.
    EXPECT_LT(door->transform()->localPosition().y, 0.05f);
}

TEST_F(ButtonDoorTest, AColliderThatEnteredTwiceMustLeaveTwice) {
    // The crate is kept away from the cap and no step is run, so the direct handler calls are the
    // only source of entries and exits.
    GameObject* crate = Crate("Crate", Away);
    auto& c = *crate->GetComponent<Engine::Collider>();
    sensor->OnTriggerEnter(c);
    sensor->OnTriggerEnter(c);
    ASSERT_EQ(sensor->obsOnButton.size(), 2u);
    sensor->OnTriggerExit(c);
    EXPECT_EQ(sensor->obsOnButton.size(), 1u);
    // One of the two entries is still listed, and the release is signalled only when the list
    // becomes empty.
    EXPECT_EQ(releasedSignals, 0);
    sensor->OnTriggerExit(c);
    EXPECT_TRUE(sensor->obsOnButton.empty());
    EXPECT_EQ(releasedSignals, 1);
}

TEST_F(ButtonDoorTest, TheCapSinksPointFourInHalfASecondOfPhysicsStepsAndRises) {
    Steps(1);  // the sensor records its raised position
    GameObject* crate = Crate("Crate", OnButton);
    Steps(1);
    ASSERT_EQ(sensor->obsOnButton.size(), 1u);
    Steps(12);
    const float midway = cap->transform()->localPosition().y;
    // Some 12 of the 25 steps have passed, so the cap must be clearly on its way but not yet down.
    // The wide bounds leave the exact curve of the movement open.
    EXPECT_LT(midway, 0.2f - 0.1f);
    EXPECT_GT(midway, 0.2f - 0.4f);
    // Together with the 12 steps above this makes 26, one more than the 25 steps of 0.02 s that
    // fill half a second.
    Steps(14);
    EXPECT_NEAR(cap->transform()->localPosition().y, 0.2f - 0.4f, 1e-5f);
    Place(crate, Away);
    // The rise takes 25 steps as well; the two extra ones leave room for the exit to be reported
    // first.
    Steps(27);
    EXPECT_NEAR(cap->transform()->localPosition().y, 0.2f, 1e-5f);
}

// The engine raises no exit for a collider that goes away; the button must notice by itself.
TEST_F(ButtonDoorTest, ABodyThatGoesAwayOnTheButtonReleasesItAtTheNextStep) {
    const std::vector<std::string> ways = {"destroyed", "collider disabled", "deactivated"};
    for (const std::string& way : ways) {
        SCOPED_TRACE(way);
        // All three rounds share one fixture, so the counter starts again for each way.
        releasedSignals = 0;
        DoorController* door = Door(Type::PositionChange, {5, 3, 0});
        // The weak reference turns false when the crate is destroyed, which the clean-up at the
        // end of the round relies on.
        Engine::Ref<GameObject> crate = Crate("Crate", OnButton);
        Steps(10);
        ASSERT_EQ(sensor->obsOnButton.size(), 1u);
        if (way == "destroyed") Engine::Object::DestroyImmediate(crate);
        if (way == "collider disabled") crate->GetComponent<Engine::Collider>()->SetEnabled(false);
        if (way == "deactivated") crate->SetActive(false);
        Steps(1);
        EXPECT_TRUE(sensor->obsOnButton.empty());
        EXPECT_EQ(releasedSignals, 1);
        EXPECT_EQ(door->_targetVector, Vector3(5, 0, 0));
        // A full rise needs 25 steps, so 40 bring the cap back to the top before the next round
        // puts a crate on it.
        Steps(40);
        EXPECT_NEAR(cap->transform()->localPosition().y, 0.2f, 1e-5f);
        // Only the destroyed crate is gone by now. The other two ways leave a live object that has
        // to be removed before the next round.
        if (crate) Engine::Object::DestroyImmediate(crate.Get());
        Engine::Object::DestroyImmediate(door->gameObject());
    }
}

// Switched off, the sensor hears no exits either; switched on again, what is inside enters
// afresh and must be listed once, not twice.
TEST_F(ButtonDoorTest, ASensorSwitchedOffReleasesAndListsWhatIsInsideOnceWhenBack) {
    Crate("Crate", OnButton);
    Steps(2);
    ASSERT_EQ(sensor->obsOnButton.size(), 1u);
    cap->SetActive(false);
    // No step runs between switching off and this check, so the list must be emptied by the
    // deactivation itself.
    EXPECT_TRUE(sensor->obsOnButton.empty());
    EXPECT_EQ(releasedSignals, 1);
    cap->SetActive(true);
    Steps(2);
    EXPECT_EQ(sensor->obsOnButton.size(), 1u);
    // One press came from the first entry and one from the entry after reactivation.
    EXPECT_EQ(pressedSignals, 2);
}

TEST_F(ButtonDoorTest, SlidingAndGrowingDoorsCoverFivePercentOfTheGapPerStep) {
    struct Case {
        Type type;
        // A plain function pointer is enough because the readers capture nothing; it lets one loop
        // body check both position and scale.
        Vector3 (*read)(const Engine::Transform&);
    };
    const Case cases[] = {
        {Type::PositionChange, [](const Engine::Transform& t) { return t.localPosition(); }},
        {Type::ScaleChange, [](const Engine::Transform& t) { return t.localScale(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        DoorController* door = Door(c.type, {0, 0, 0}, {0, 0, 0});
        door->transform()->SetLocalPosition({0, 0, 0});
        door->transform()->SetLocalScale({1, 1, 1});
        const Vector3 closed = c.read(*door->transform());
        // The target is set after activation, so the door has to read it when the press arrives. Y
        // then runs from 0 to 2 for the position and from 1 to 3 for the scale.
        door->targetVector = closed + Vector3(0, 2, 0);
        button->ButtonPressed.Invoke();
        Steps(20);
        // The remaining gap shrinks by the factor 0.95 per step, so 20 steps cover 2 * (1 -
        // 0.358), about 1.28.
        EXPECT_NEAR(c.read(*door->transform()).y - closed.y, 2 * (1 - std::pow(0.95f, 20)), 1e-4f);
        button->ButtonNotPressed.Invoke();
        Steps(50);
        // The way back starts from where the door got to, not from the full opening: about 1.28 *
        // 0.077, or 0.1, remains after 50 steps.
        const float gapBefore = 2 * (1 - std::pow(0.95f, 20));
        EXPECT_NEAR(c.read(*door->transform()).y - closed.y, gapBefore * std::pow(0.95f, 50), 1e-4f);
        Engine::Object::DestroyImmediate(door->gameObject());
    }
}

// The door blends rotations by the normalized linear blend, which turns a little less than 5 %
// of a large remaining angle and close to it once the angle is small.
float NlerpStep(float gapDegrees) {
    // A unit quaternion holds the sine and cosine of half its angle. The blend with the identity
    // therefore has the parts t * sin(half) and (1 - t) + t * cos(half), and their arctangent is
    // half the turn. With t = 0.05 a gap of 90 degrees gives about 4.11 degrees, where 5 % would
    // be 4.5.
    const float half = gapDegrees * 0.5f * Engine::Mathf::Deg2Rad;
    const float t = DoorController::StepFraction;
    return 2 * std::atan(t * std::sin(half) / ((1 - t) + t * std::cos(half))) *
           Engine::Mathf::Rad2Deg;
}

TEST_F(ButtonDoorTest, ARotatingDoorTurnsTowardItsAngleAndBackToTheRecordedOne) {
    DoorController* door = Door(Type::RotationChange, {0, 90, 0});
    EXPECT_EQ(door->_startVector, Vector3(0, 0, 0));
    button->ButtonPressed.Invoke();
    float expected = 0;
    for (int i = 0; i < 40; ++i) {
        // The prediction feeds on its own last value, never on the door's, so a door that drifts
        // from the formula fails instead of correcting the expectation.
        expected += NlerpStep(90 - expected);
        Steps(1);
        ASSERT_NEAR(door->transform()->eulerAngles().y, expected, 0.05f) << "step " << i;
    }
    // Plain 5 % steps would reach about 78.4 degrees; the blend lags a little behind that, hence
    // the 3 degrees of tolerance.
    EXPECT_NEAR(expected, 90 * (1 - std::pow(0.95f, 40)), 3.0f);
    button->ButtonNotPressed.Invoke();
    for (int i = 0; i < 40; ++i) {
        // The recorded angle is 0, so the gap on the way back is the whole current angle.
        expected -= NlerpStep(expected);
        Steps(1);
    }
    EXPECT_NEAR(door->transform()->eulerAngles().y, expected, 0.05f);
    Steps(200);
    EXPECT_LT(Quaternion::Angle(door->transform()->rotation(), Quaternion::identity()), 0.1f);
}

TEST_F(ButtonDoorTest, AnAnimatedDoorPausesWhereReleasedResumesAndRewindsAtALevelStart) {
    GameObject* go = Object("Door", {3, 0, 0});
    go->SetActive(false);
    auto* anim = go->AddComponent<Engine::TweenAnimation>();
    anim->animationType = Engine::TweenAnimationType::Move;
    anim->path = {{3, 4, 0}};
    anim->duration = 1;
    anim->ease = Engine::Ease::Linear;
    anim->updateType = Engine::UpdateType::Fixed;
    anim->autoPlay = false;
    // The tween has to outlive its end, because the level start below rewinds it and a later press
    // plays it again.
    anim->autoKill = false;
    auto* door = go->AddComponent<DoorController>();
    door->doorMovementType = Type::Animation;
    door->tweenAnimation = anim;
    door->buttonController = button;
    go->SetActive(true);
    Steps(1);
    EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 0));  // no auto-play
    button->ButtonPressed.Invoke();
    Steps(25);
    const float halfWay = go->transform()->position().y;
    // Four units in one second is 0.08 per step, so 25 steps give 2. The tolerance allows for
    // about one step of difference at the start.
    EXPECT_NEAR(halfWay, 2.0f, 0.1f);
    button->ButtonNotPressed.Invoke();
    Steps(25);
    EXPECT_EQ(go->transform()->position().y, halfWay);
    button->ButtonPressed.Invoke();
    Steps(5);
    EXPECT_GT(go->transform()->position().y, halfWay);
    // The steps played add up to 25 + 5 + 25 = 55, past the 50 the movement lasts; those spent
    // paused do not count.
    Steps(25);
    EXPECT_NEAR(go->transform()->position().y, 4.0f, 1e-4f);
    // A level start puts it back, paused, and a press plays it from the beginning again.
    gm().ChangeGameState(GamePhase::Game);
    EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 0));
    Steps(10);
    EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 0));
    button->ButtonPressed.Invoke();
    Steps(25);
    EXPECT_NEAR(go->transform()->position().y, 2.0f, 0.1f);
}

// A scene-held level is deactivated and activated again; its doors must hear their button and
// the phases again, once each.
TEST_F(ButtonDoorTest, ADoorListensWhileEnabledAndAgainAfterReactivation) {
    DoorController* door = Door(Type::PositionChange, {5, 3, 0});
    Steps(1);
    EXPECT_EQ(button->ButtonPressed.listenerCount(), 2u);  // the fixture's counter and the door
    // Taken while the door is enabled, so the count includes the door and must drop by one when it
    // is switched off.
    const size_t phaseListeners = gm().OnGamePhaseChange.listenerCount();
    door->gameObject()->SetActive(false);
    EXPECT_EQ(button->ButtonPressed.listenerCount(), 1u);
    EXPECT_EQ(button->ButtonNotPressed.listenerCount(), 1u);
    EXPECT_EQ(gm().OnGamePhaseChange.listenerCount(), phaseListeners - 1);
    button->ButtonPressed.Invoke();
    EXPECT_EQ(door->_targetVector, Vector3(5, 0, 0));  // deaf while inactive
    door->gameObject()->SetActive(true);
    // A second round of switching would show a listener that is added on enable but not removed on
    // disable: the count would then exceed 2.
    door->gameObject()->SetActive(false);
    door->gameObject()->SetActive(true);
    EXPECT_EQ(button->ButtonPressed.listenerCount(), 2u);
    EXPECT_EQ(gm().OnGamePhaseChange.listenerCount(), phaseListeners);
    button->ButtonPressed.Invoke();
    EXPECT_EQ(door->_targetVector, Vector3(5, 3, 0));
}

}  // namespace
}  // namespace LevelTesting

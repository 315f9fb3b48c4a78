// The element templates behave as they look: what rests on a button holds it down, a wind
// zone lifts a ball along its arrow, a lifted platform floats.
#include <string>

#include "engine/core/Transform.h"
#include "engine/serial/Resources.h"
#include "game/level/ButtonColliderController.h"
#include "game/level/ButtonController.h"
#include "game/level/DoorController.h"
#include "game/level/Obstacle_WindZone.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTesting {
namespace {

// Common ground for the template tests: a floor, prefabs loaded by path, and a crate that falls.
// Gravity is set here, so the timings and heights below rest on 9.81 downwards.
class TemplateTest : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        Engine::Physics::SetGravity({0, -9.81f, 0});
        // One unit thick and centred at -0.5, so its top lies at y = 0, the height the button is
        // placed at.
        GameObject* floor = Object("Floor", {0, -0.5f, 0});
        Box(floor, {20, 1, 4});
    }
    // Uses EXPECT because a gtest ASSERT can't sit in a function that returns a value. A missing
    // prefab therefore comes back as null, and callers must check before using the result.
    static GameObject* Place(const std::string& path, Vector3 at) {
        GameObject* t = Engine::Resources::Load(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? Engine::Object::Instantiate(t, at, Engine::Quaternion::identity()) : nullptr;
    }
    static GameObject* DynamicCrate(Vector3 at) {
        GameObject* go = Object("Crate", at);
        Box(go, {0.6f, 0.6f, 0.6f});
        Engine::RigidbodyDesc d;
        d.mass = 1;
        go->AddComponent<Engine::Rigidbody>(d);
        return go;
    }
};

TEST_F(TemplateTest, ACrateRestingOnTheButtonSinksWithItsCapAndHoldsTheDoorOpen) {
    GameObject* button = Place("Prefabs/Button", {0, 0, 0});
    GameObject* doorRoot = Place("Prefabs/DoorSlide", {3, 1.3f, 0});
    ASSERT_TRUE(button && doorRoot);
    auto* door = doorRoot->GetComponentInChildren<DoorController>();
    // The two prefabs are loaded separately, so the door is tied to this button by hand, before
    // the first step runs.
    door->buttonController = button->GetComponent<ButtonController>();
    auto* sensor = button->GetComponentInChildren<ButtonColliderController>();
    Steps(1);
    // Read before the crate exists: this is the unpressed height that both the sunk and the
    // released checks measure from.
    const float raised = sensor->transform()->localPosition().y;
    GameObject* crate = DynamicCrate({0, 1.5f, 0});
    Seconds(2.0);
    EXPECT_FALSE(sensor->obsOnButton.empty());
    for (const auto& entry : sensor->obsOnButton)  // the sunk volume takes in no scenery
        EXPECT_EQ(entry.Get(), crate) << entry->name;
    EXPECT_NEAR(sensor->transform()->localPosition().y, raised - 0.4f, 1e-3f);
    // The crate's half height is 0.3, so lying flat with its centre below 0.75 puts its underside
    // below 0.45.
    EXPECT_LT(crate->transform()->position().y, 0.75f);  // it went down with the cap
    EXPECT_GT(door->transform()->localPosition().y, 2.5f);
    // Rising at 4 it is back at its starting height after about 0.8 s, some 4.9 units to the left:
    // clear of the button, away from the door and still over the floor.
    crate->GetComponent<Engine::Rigidbody>()->SetVelocity({-6, 4, 0});  // knocked off
    Seconds(2.0);
    EXPECT_TRUE(sensor->obsOnButton.empty());
    EXPECT_NEAR(sensor->transform()->localPosition().y, raised, 1e-3f);
    EXPECT_LT(door->transform()->localPosition().y, 0.1f);
}

TEST_F(TemplateTest, AWindZoneCarriesABallUpAndALiftedPlatformFloats) {
    GameObject* zone = Place("Prefabs/WindZone", {0, 2, 0});
    GameObject* platform = Place("Prefabs/LiftPlatform", {5, 1, 0});
    ASSERT_TRUE(zone && platform);
    // With radius 0.3 the ball starts just touching the floor, so passing 1.5 can't come from a
    // fall.
    GameObject* ball = Object("Ball", {0, 0.3f, 0});
    Ball(ball, 0.3f);
    Engine::RigidbodyDesc d;
    d.mass = 0.5f;
    ball->AddComponent<Engine::Rigidbody>(d);
    Seconds(1.0);
    EXPECT_GT(ball->transform()->position().y, 1.5f);
    EXPECT_GT(platform->transform()->position().y, 1.5f);
    EXPECT_NEAR(platform->transform()->position().x, 5.0f, 1e-4f);  // it only moves up and down
}

}  // namespace
}  // namespace LevelTesting

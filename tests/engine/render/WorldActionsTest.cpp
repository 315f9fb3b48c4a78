// Script actions aimed at world points: projected through the main camera when they run.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

// Plays a JSON script against a world with one main camera, steps it frame by frame, and keeps the
// pointer positions of the press and the release so that tests can compare them with the camera's
// own projection.
class WorldActionsTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        // At z = -10 the points on the z = 0 plane lie ten units in front of the camera, and [0,
        // 0, -20] lies ten units behind it.
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
    }
    void TearDown() override {
        script.Stop();
        TestWorld::TearDown();
    }
    void Play(const std::string& text) {
        std::string error;
        ASSERT_TRUE(script.Parse(text, "t", error)) << error;
        script.Start();
    }
    /// Runs frames until `seconds`, noting where the pointer went down and came up.
    void RunUntil(double seconds) {
        // The small margin absorbs rounding in the frame times, which could otherwise cost one
        // extra frame.
        while (Time::unscaledTime < seconds - 1e-9) {
            World::RunFrame(Time::FrameTicks);
            if (Input::GetMouseButtonDown(0)) down = Input::mousePosition();
            if (Input::GetMouseButtonUp(0)) up = Input::mousePosition();
        }
    }
    Camera* camera = nullptr;
    Script script;
    Vector3 down{-1, -1, 0}, up{-1, -1, 0};
};

TEST_F(WorldActionsTest, TapWorldPressesWhereTheCameraShowsThePointWhenItRuns) {
    Play(R"([{"at": 0.5, "tapWorld": [1, 2, 0]}])");
    RunUntil(0.25);
    camera->transform()->SetPosition({-2, 1, -8});  // the rig moved after the script was written
    RunUntil(1.0);
    // Projected after the move, so a position worked out when the script was parsed or started
    // would not match.
    const Vector3 expected = camera->WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR(down.x, expected.x, 1e-3f);
    EXPECT_NEAR(down.y, expected.y, 1e-3f);
    EXPECT_NEAR(up.x, expected.x, 1e-3f);
    // The press picks the point again: a ray through it passes through the world point.
    const Ray ray = camera->ScreenPointToRay(down);
    const Vector3 toPoint = Vector3{1, 2, 0} - ray.origin;
    // Removing the part of toPoint that runs along the ray leaves the distance from the point to
    // the ray's line.
    EXPECT_LT((toPoint - ray.direction * Vector3::Dot(toPoint, ray.direction)).magnitude(), 1e-3f);
}

TEST_F(WorldActionsTest, DragWorldRunsFromOneProjectedPointToTheOther) {
    Play(R"([{"at": 0.2, "dragWorld": {"from": [-2, 0, 0], "to": [2, 1, 0], "seconds": 0.3}}])");
    // The drag lasts from 0.2 to 0.5, so 0.35 falls halfway and the pointer must be strictly
    // between the two ends.
    RunUntil(0.35);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "held while dragging";
    const Vector3 from = camera->WorldToScreenPoint({-2, 0, 0}),
                  to = camera->WorldToScreenPoint({2, 1, 0});
    EXPECT_GT(Input::mousePosition().x, from.x);
    EXPECT_LT(Input::mousePosition().x, to.x);
    RunUntil(1.0);
    EXPECT_NEAR(down.x, from.x, 1e-3f);
    EXPECT_NEAR(down.y, from.y, 1e-3f);
    EXPECT_NEAR(up.x, to.x, 1e-3f);
    EXPECT_NEAR(up.y, to.y, 1e-3f);
}

TEST_F(WorldActionsTest, PointsThatCannotBeShownAreSkippedWithAReason) {
    struct Case {
        bool camera;
        const char* reason;
    };
    for (const Case& c : {Case{true, "behind the camera"}, Case{false, "there is no camera"}}) {
        SCOPED_TRACE(c.reason);
        // gtest has already run SetUp once and runs TearDown once at the end, so this order keeps
        // the pairs matched and gives each case a new world.
        TearDown();
        SetUp();
        if (!c.camera) camera->gameObject()->SetActive(false);
        // SetUp leaves these two alone, so they go back to the off-screen -1 that stands for no
        // press.
        down = up = {-1, -1, 0};
        Play(R"([{"at": 0.1, "tapWorld": [0, 0, -20]}])");
        RunUntil(0.5);
        EXPECT_EQ(down.x, -1) << "no press";
        bool logged = false;
        for (const auto& r : Trace::Of("log"))
            logged |= r["text"].get<std::string>().find(c.reason) != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

}  // namespace
}  // namespace Engine::Testing

// The physics step inside frames: how many run, what they see of code moves, and time scale 0.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

using StepTest = PhysicsTest;

TEST_F(StepTest, EachPhysicsStepIsOneStepOfFallAndNoneRunAtTimeScaleZero) {
    GameObject* go = Object("Body", {0, 50, 0});
    Box(go);
    Rigidbody* rb = Body(go);
    // Six headless frames of 1/60 s hold five physics steps of 0.02 s.
    for (int i = 0; i < 6; ++i) World::RunFrame(Time::FrameTicks);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 5 * 0.02f, 1e-4f);
    // Kept to be compared exactly: at time scale 0 the body may not move by even a rounding error.
    const Vector3 frozen = go->transform()->position();
    Time::timeScale = 0;
    for (int i = 0; i < 30; ++i) World::RunFrame(Time::FrameTicks);
    // The time scale is global state, so it is put back before the checks.
    Time::timeScale = 1;
    EXPECT_EQ(go->transform()->position(), frozen);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 5 * 0.02f, 1e-4f);
}

TEST_F(StepTest, AfterARestartAScenePlaysAsInAFreshWorldWithWhatItWasGivenBeforeTheFirstStep) {
    // A box that rested a second (contact caches, sleep timer) is placed anew, and a jointed pair
    // comes in with a velocity and a force before the first step after the restart.
    struct Case {
        const char* what;
        bool history, restart;
    };
    // Plays the scene from an emptied world and returns one line of text per step with the poses
    // of all three objects. The traces can be compared because what differs between runs is the
    // history and the restart, never the scene.
    auto play = [](const Case& c) {
        World::Reset();
        Physics::ResetSettings();
        Floor();
        GameObject* box = Object("Box", {0, 0.5f, 0});
        Box(box);
        Rigidbody* rb = Body(box);
        // After a second of rest the box gets back its starting pose and zero velocities, so only
        // what the simulation remembers internally can still set it apart from a new one.
        if (c.history) {
            Steps(50);
            box->transform()->SetPosition({0, 0.5f, 0});
            box->transform()->SetRotation(Quaternion::identity());
            rb->SetVelocity({0, 0, 0});
            rb->SetAngularVelocity({0, 0, 0});
        }
        // The restart comes before A and B exist, so the velocity and force they are given next
        // must survive until the first step.
        if (c.restart) Time::RestartFixedSteps();
        GameObject* a = Object("A", {-0.2f, 2, 0});
        Box(a, {0.4f, 0.4f, 0.4f});
        Body(a)->SetVelocity({1, 0, 0});
        GameObject* b = Object("B", {0.2f, 2, 0});
        Box(b, {0.4f, 0.4f, 0.4f});
        Body(b)->AddForce({0, 0, 200});
        auto* hinge = a->AddComponent<HingeJoint>();
        hinge->connectedBody = b->GetComponent<Rigidbody>();
        // A's right face, at world x = -0.2 + 0.2 = 0, where it touches B's left face.
        hinge->anchor = {0.2f, 0, 0};
        std::vector<std::string> trace;
        for (int i = 0; i < 60; ++i) {
            Steps(1);
            std::string line;
            for (GameObject* go : {box, a, b}) {
                const Vector3 p = go->transform()->position();
                const Quaternion q = go->transform()->rotation();
                for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
                    char buf[32];
                    // Hexadecimal output writes a float exactly, so equal text means equal values
                    // with no rounding hidden.
                    std::snprintf(buf, sizeof buf, " %a", static_cast<double>(f));
                    line += buf;
                }
            }
            trace.push_back(line);
        }
        return trace;
    };
    // The reference run has neither history nor restart. The first case below shows that a restart
    // alone changes nothing, the second that it also clears what a rested box left behind.
    const std::vector<std::string> fresh = play({"fresh", false, false});
    for (const Case& c : {Case{"restarted in a fresh world", false, true},
                          Case{"restarted after the box rested", true, true}}) {
        const std::vector<std::string> trace = play(c);
        ASSERT_EQ(trace.size(), fresh.size());
        // Compared step by step, so a failure names the first step at which the runs part.
        for (size_t i = 0; i < fresh.size(); ++i)
            ASSERT_EQ(trace[i], fresh[i]) << c.what << ", step " << i;
    }
}

TEST_F(StepTest, StaticColliderMovedByCodeIsWhereTheNextStepSeesIt) {
    GameObject* floor = Floor();
    GameObject* go = Object("Body", {0, 0.5f, 0});
    Box(go);
    Body(go);
    Steps(20);
    ASSERT_NEAR(go->transform()->position().y, 0.5f, 0.02f);
    // The top is now at -2.5 + 0.5 = -2, so the unit box comes to rest with its centre at -1.5.
    floor->transform()->SetPosition({0, -2.5f, 0});  // the floor drops by 2 m
    Steps(60);
    EXPECT_NEAR(go->transform()->position().y, -1.5f, 0.02f)
        << "fell onto the moved floor and rests there";
}

TEST_F(StepTest, SleepingBodyFallsWhenItsSupportGoesOrMoves) {
    struct Case {
        const char* name;
        bool supportHasBody;
        // Run between two steps and touching the support alone: nothing here wakes the body on
        // top, so the engine has to.
        std::function<void(GameObject*)> change;
    };
    const Case cases[] = {
        {"static support destroyed", false, [](GameObject* s) { Object::DestroyImmediate(s); }},
        {"static support deactivated", false, [](GameObject* s) { s->SetActive(false); }},
        {"static support moved aside", false,
         [](GameObject* s) {
             s->transform()->SetPosition({5, 0.5f, 0});
         }},
        {"resting body below destroyed", true, [](GameObject* s) { Object::DestroyImmediate(s); }},
        {"resting body below moved away by code", true,
         [](GameObject* s) {
             s->transform()->SetPosition({5, 0.5f, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Floor();
        GameObject* support = Object("Support", {0, 0.5f, 0});
        Box(support);
        if (c.supportHasBody) Body(support);
        // The support's top is at 1, so this box rests at 1.5. Once the support is gone it should
        // come down to 0.5 on the floor, under the 0.6 checked below.
        GameObject* top = Object("Top", {0, 1.5f, 0});
        Box(top);
        Rigidbody* rb = Body(top);
        Steps(200);
        // A body still awake would fall anyway and prove nothing about waking, so the case stops
        // here if it has not gone to sleep.
        ASSERT_TRUE(rb->IsSleeping());
        c.change(support);
        Steps(50);
        EXPECT_LT(top->transform()->position().y, 0.6f) << "fell to the floor";
    }
}

TEST_F(StepTest, CameraRayThroughTheScreenCentreHitsWhatItLooksAt) {
    GameObject* cam = Object("Main Camera", {0, 1, -10});
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    Box(Object("Target", {0, 1, 0}));
    Box(Object("Beside", {3, 1, 0}));
    RaycastHit hit;
    const Ray centre = camera->ScreenPointToRay({Screen::width / 2.0f, Screen::height / 2.0f, 0});
    ASSERT_TRUE(Physics::Raycast(centre, hit));
    EXPECT_EQ(hit.collider->name(), "Target");
    // A point on the front face of Beside, at z = 0 - 0.5, is projected to the screen and turned
    // back into a ray, so the two conversions must undo each other away from the screen's centre
    // too.
    const Vector3 beside = camera->WorldToScreenPoint({3, 1, -0.5f});
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay({beside.x, beside.y, 0}), hit));
    EXPECT_EQ(hit.collider->name(), "Beside");
}

}  // namespace
}  // namespace Engine::Testing

/*
 * Checks when coroutines and delayed calls run, and what stops them. Tests start routines on a
 * Probe, advance frames or seconds, and read back the frame numbers or step names the routines
 * recorded. Several finish by checking that World::RoutineCount is zero, so that ended or stopped
 * routines leave nothing behind. Invoke is tested against the same switches and, unlike a
 * coroutine, survives the deactivation of its object.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class RoutineTest : public TestWorld {
protected:
    Probe* Make(const std::string& label) {
        auto* go = GameObject::Create(label);
        auto* p = go->AddComponent<Probe>();
        p->label = label;
        return p;
    }
};

// seconds is copied into the coroutine, but frames stays a reference, so the caller's vector must
// outlive the routine.
Coroutine WaitThenMark(float seconds, std::vector<int>& frames) {
    co_await WaitForSeconds(seconds);
    frames.push_back(Time::frameCount);
}

TEST_F(RoutineTest, RunsToTheFirstSuspensionAtOnceAndResumesOnTheRightFrame) {
    Probe* p = Make("r");
    std::vector<int> marks;
    // The closure is kept in a named local because the coroutine reaches its captures through it,
    // without a copy. A temporary closure would be gone by the first resume.
    auto routine = [&]() -> Coroutine {
        marks.push_back(-1);
        co_await NextFrame();
        marks.push_back(Time::frameCount);
        co_await WaitForSeconds(0.5f);
        marks.push_back(Time::frameCount);
        co_await WaitForFixedUpdate();
        marks.push_back(static_cast<int>(Time::fixedStepCount));
    };
    p->StartCoroutine(routine());
    EXPECT_EQ(marks, std::vector<int>{-1});
    Frames(1);
    EXPECT_EQ(marks, (std::vector<int>{-1, 1}));
    // At 60 frames a second, 0.5 s is 30 frames. Counted from frame 1 that ends at frame 31, and
    // these 29 frames stop at 30.
    Frames(29);
    EXPECT_EQ(marks.size(), 2u);
    Frames(1);  // frame 31: 0.5 s after frame 1
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[2], 31);
    int64_t stepsBefore = Time::fixedStepCount;
    Frames(2);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[3], stepsBefore + 1);
    EXPECT_EQ(World::RoutineCount(), 0u);
}

TEST_F(RoutineTest, FreezesAtTimeScaleZero) {
    Probe* p = Make("r");
    std::vector<int> frames;
    p->StartCoroutine(WaitThenMark(0.1f, frames));
    Time::timeScale = 0;
    // A full second of frames adds no scaled time, so the wait of 0.1 s is still whole afterwards
    // and takes the six frames that follow.
    Frames(60);
    EXPECT_TRUE(frames.empty());
    Time::timeScale = 1;
    Frames(6);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    std::vector<int> fa, fb;
    a->StartCoroutine(WaitThenMark(0.1f, fa));
    b->StartCoroutine(WaitThenMark(0.1f, fb));
    a->gameObject()->SetActive(false);
    Object::DestroyImmediate(b->gameObject());
    Frames(20);
    // Switching the object on again must not revive its routine: 20 more frames are well over 0.1
    // s, yet nothing is recorded.
    a->gameObject()->SetActive(true);
    Frames(20);
    EXPECT_TRUE(fa.empty());
    EXPECT_TRUE(fb.empty());
    EXPECT_EQ(World::RoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectFinishesItsStep) {
    Probe* p = Make("self");
    std::vector<std::string> steps;
    auto routine = [&]() -> Coroutine {
        co_await NextFrame();
        // The step already running goes on to its next co_await, and after that the routine is not
        // resumed.
        p->gameObject()->SetActive(false);
        steps.push_back("after deactivate");
        co_await NextFrame();
        steps.push_back("never");
    };
    p->StartCoroutine(routine());
    Frames(3);
    EXPECT_EQ(steps, std::vector<std::string>{"after deactivate"});
}

TEST_F(RoutineTest, StopCoroutineAndNestedRoutines) {
    Probe* p = Make("n");
    std::vector<std::string> steps;
    auto child = [&]() -> Coroutine {
        steps.push_back("child start");
        co_await WaitForSeconds(0.1f);
        steps.push_back("child end");
    };
    auto parent = [&]() -> Coroutine {
        co_await child();
        steps.push_back("parent after child");
    };
    p->StartCoroutine(parent());
    std::vector<int> stopped;
    // Its 0.05 s would be over within the ten frames below, so an empty list shows that the stop
    // took effect.
    RoutineHandle h = p->StartCoroutine(WaitThenMark(0.05f, stopped));
    p->StopCoroutine(h);
    Frames(10);
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(steps, (std::vector<std::string>{"child start", "child end", "parent after child"}));
    EXPECT_EQ(World::RoutineCount(), 0u);
}

TEST_F(RoutineTest, InvokeRunsWhileInactiveAndCancelInvokeTouchesOnlyItsOwnCalls) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    int ranA = 0, ranB = 0;
    a->Invoke([&] { ++ranA; }, 0.5f, "x");
    b->Invoke([&] { ++ranB; }, 0.5f, "x");
    a->gameObject()->SetActive(false);
    EXPECT_TRUE(a->IsInvoking("x"));
    Seconds(0.55);
    EXPECT_EQ(ranA, 1);
    EXPECT_EQ(ranB, 1);
    // These calls carry no name. CancelInvoke on a drops a's pending call, while b's still runs
    // and brings ranB to 2.
    a->Invoke([&] { ++ranA; }, 0.5f);
    b->Invoke([&] { ++ranB; }, 0.5f);
    a->CancelInvoke();
    Seconds(0.6);
    EXPECT_EQ(ranA, 1);
    EXPECT_EQ(ranB, 2);
}

TEST_F(RoutineTest, InvokeByHandlerName) {
    ProbeLog().clear();
    Probe* p = Make("named");
    p->Invoke("Handle", 0.4f);
    // 0.35 s falls short of the 0.4 s delay, and the next 0.1 s passes it at 0.45 s.
    Seconds(0.35);
    EXPECT_TRUE(ProbeLog().empty() || Only("Handle").empty());
    Seconds(0.1);
    EXPECT_EQ(Only("Handle"), std::vector<std::string>{"named.Handle"});
}

}  // namespace
}  // namespace Engine::Testing

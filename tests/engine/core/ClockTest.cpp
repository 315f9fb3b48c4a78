#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class ClockTest : public TestWorld {};

std::vector<int> StepsPerFrame(int frames, int64_t ticks = Time::FrameTicks) {
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
        int64_t before = Time::fixedStepCount;
        World::RunFrame(ticks);
        out.push_back(static_cast<int>(Time::fixedStepCount - before));
    }
    return out;
}

TEST_F(ClockTest, SixtyFramesGiveFiftyStepsInTheSamePatternEverySecond) {
    std::vector<int> first = StepsPerFrame(60);
    std::vector<int> second = StepsPerFrame(60);
    int sum = 0;
    for (int s : first) sum += s;
    EXPECT_EQ(sum, 50);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Time::frameCount, 120);
    EXPECT_FLOAT_EQ(Time::time, 2.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime, 2.0f);
}

TEST_F(ClockTest, TimeScaleZeroStopsStepsAndScaledTimeButNotUnscaledTime) {
    Frames(30);
    float frozen = Time::time;
    int64_t steps = Time::fixedStepCount;
    Time::timeScale = 0;
    Frames(60);
    EXPECT_EQ(Time::fixedStepCount, steps);
    EXPECT_FLOAT_EQ(Time::time, frozen);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime, 1.5f);
    Time::timeScale = 1;
    Frames(60);
    EXPECT_EQ(Time::fixedStepCount, steps + 50);
}

TEST_F(ClockTest, LongFrameIsCappedToAThirdOfASecondOfCatchUp) {
    // A two-second stall in the window: only 1/3 s of scaled time is caught up.
    std::vector<int> steps = StepsPerFrame(1, 600);
    EXPECT_EQ(steps[0], 16);  // 100 ticks hold 16 steps of 6, 4 ticks carry over
    EXPECT_FLOAT_EQ(Time::deltaTime, 100.0f / 300.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime, 2.0f);
}

TEST_F(ClockTest, HalfTimeScaleHalvesTheSteps) {
    Time::timeScale = 0.5f;
    std::vector<int> steps = StepsPerFrame(120);
    int sum = 0;
    for (int s : steps) sum += s;
    EXPECT_EQ(sum, 50);
}

TEST_F(ClockTest, FixedUpdateSeesTheFixedStepAndUpdateTheFrame) {
    float fixedDelta = -1, frameDelta = -1;
    auto* go = GameObject::Create("clock");
    auto* p = go->AddComponent<Probe>();
    p->onUpdate = [&](Probe&) { frameDelta = Time::deltaTime; };
    struct Fixed : Component {
        float* seen;
        void FixedUpdate() override { *seen = Time::deltaTime; }
    };
    go->AddComponent<Fixed>()->seen = &fixedDelta;
    Frames(2);
    EXPECT_FLOAT_EQ(fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(frameDelta, 1.0f / 60.0f);
}

TEST_F(ClockTest, RestartedStepsCountFromTheAskingFrameWhicheverStageAskedAndKeepToScaledTime) {
    // Frames of 5 ticks meet steps of 6 in six phases; a restart asked before a frame's steps
    // (a tap, or between frames) or after them (an update) leaves one pattern from the asking
    // frame on, its first step covering the asking frame's time.
    auto* go = GameObject::Create("restart");
    auto* p = go->AddComponent<Probe>();
    bool askInUpdate = false;
    p->onUpdate = [&](Probe&) {
        if (askInUpdate) Time::RestartFixedSteps();
        askInUpdate = false;
    };
    struct StepTimes : Component {
        std::vector<float> starts;
        void FixedUpdate() override { starts.push_back(Time::fixedTime); }
    };
    auto* steps = go->AddComponent<StepTimes>();
    for (bool inUpdate : {false, true}) {
        for (int phase = 0; phase < 6; ++phase) {
            SCOPED_TRACE(testing::Message()
                         << "phase " << phase << (inUpdate ? ", in an update" : ", before"));
            Frames(phase + 1);
            const float askingFrameBegan = Time::time;
            if (inUpdate) {
                askInUpdate = true;
            } else {
                Time::RestartFixedSteps();
            }
            StepsPerFrame(1);
            const size_t after = steps->starts.size();
            EXPECT_EQ(StepsPerFrame(12), (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0}));
            ASSERT_GT(steps->starts.size(), after);
            EXPECT_FLOAT_EQ(steps->starts[after], askingFrameBegan)
                << "the first step starts where the asking frame began";
            EXPECT_LE(steps->starts.back(), Time::time);
        }
    }
    // Asked inside a step of a long frame (a window's hitch), no further step runs in it.
    struct AskOnce : Component {
        bool ask = false;
        void FixedUpdate() override {
            if (ask) Time::RestartFixedSteps();
            ask = false;
        }
    };
    go->AddComponent<AskOnce>()->ask = true;
    EXPECT_EQ(StepsPerFrame(2, 30), (std::vector<int>{1, 10}));
}

}  // namespace
}  // namespace Engine::Testing

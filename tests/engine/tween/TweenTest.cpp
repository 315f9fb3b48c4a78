/*
 * Exercises the tween engine: easing curves, update clocks, delays, sequences, loops, rotation,
 * shakes and the lifetime of tweens. A test creates tweens through the DO... functions or
 * Tweens::To, advances simulated frames and compares the target with a value worked out by hand,
 * mostly under linear easing. The engine keeps the tweens in a pool, and a Tween or Sequence is
 * just a handle, so dropping it does not stop the motion. Callbacks capture locals by reference,
 * so those locals must outlive the frames that are run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

// Time moves only through the helpers of TestWorld. One frame is 1/60 s while a physics step is
// 0.02 s, and several expected values depend on those two lengths.
class TweenTest : public TestWorld {
protected:
    static Transform* MakeTransform(const char* name = "T") {
        return GameObject::Create(name)->transform();
    }
    /// Runs frames until `pred` holds or `maxFrames` pass; returns the frames run.
    template <class Pred>
    static int FramesUntil(Pred pred, int maxFrames) {
        int n = 0;
        while (!pred() && n < maxFrames) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

/// A fade target that is also an engine component, as the UI's images and texts are.
class FakeImage : public Component, public IAlphaTarget {
public:
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
};

// Pairs an ease with its value at half time: InCubic gives 0.5^3 = 0.125, and OutCubic mirrors it
// as 1 - 0.125 = 0.875.
struct EaseCase {
    Ease ease;
    float atHalf;
};

TEST_F(TweenTest, EasesStartAtZeroEndAtOneAndHaveTheirShapeAtHalfTime) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f}, {Ease::InSine, 0.2928932f},   {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},  {Ease::OutBounce, 0.765625f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_FLOAT_EQ(EaseValue(c.ease, 0), 0);
        EXPECT_FLOAT_EQ(EaseValue(c.ease, 1), 1);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5f);
    }
    // OutElastic overshoots, then settles exactly on the end.
    float peak = 0;
    // Samples the curve in steps of one hundredth, because the overshoot lies somewhere inside the
    // range and not at a point known beforehand.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseValue(Ease::OutElastic, i / 100.0f));
    EXPECT_GT(peak, 1.1f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutElastic, 1), 1);
}

TEST_F(TweenTest, DefaultOutQuadIsThreeQuartersOfTheWayAtHalfTime) {
    Transform* t = MakeTransform();
    bool done = false;
    // No ease is set, so the default applies: OutQuad at half time is 1 - 0.5^2 = 0.75, and 0.75
    // of 8 is 6.
    DOLocalMoveX(t, 8, 1).OnComplete([&] { done = true; });
    Seconds(0.5);
    EXPECT_NEAR(t->localPosition().x, 6.0f, 1e-4f);
    EXPECT_FALSE(done);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(t->localPosition().x, 8.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(Tweens::ActiveCount(), 0);  // auto-killed
}

TEST_F(TweenTest, PhysicsStepTweenMovesOnlyInPhysicsSteps) {
    Transform* t = MakeTransform();
    DOLocalMoveY(t, 1, 1).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
    int framesWithoutStep = 0;
    for (int i = 0; i < 90; ++i) {
        // Taken before the frame so that the counter afterwards tells whether this frame contained
        // a step. Sixty frames hold only 50 steps, so some frames go without.
        int64_t steps = Time::fixedStepCount;
        float before = t->localPosition().y;
        Frames(1);
        bool stepped = Time::fixedStepCount != steps;
        if (!stepped) ++framesWithoutStep;
        // The tween lasts 1 s, which is 50 steps. Later steps no longer move the target, so "moved
        // exactly when stepped" holds only up to there. The comparison counts on the step counter
        // starting at 0.
        if (Time::fixedStepCount <= 50) {
            EXPECT_EQ(t->localPosition().y != before, stepped) << "frame " << i;
            EXPECT_NEAR(t->localPosition().y, static_cast<float>(Time::fixedStepCount) * 0.02f,
                        1e-5f);
        }
    }
    EXPECT_GT(framesWithoutStep, 0);  // the pattern has frames without a step
    EXPECT_FLOAT_EQ(t->localPosition().y, 1.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesFrameAndStepTweensButNotUnscaledOnes) {
    Transform* frame = MakeTransform("frame");
    Transform* fixed = MakeTransform("fixed");
    Transform* unscaled = MakeTransform("unscaled");
    DOLocalMoveX(frame, 1, 1).SetEase(Ease::Linear);
    DOLocalMoveX(fixed, 1, 1).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
    // The bool overload of SetUpdate selects unscaled time, which keeps running while timeScale is
    // 0.
    DOLocalMoveX(unscaled, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    Seconds(0.25);
    Time::timeScale = 0;
    // Remembered instead of written as 0.25, because a quarter of a second is 12.5 physics steps
    // and the step tween cannot stand exactly there.
    float f = frame->localPosition().x, s = fixed->localPosition().x;
    Seconds(0.5);
    EXPECT_FLOAT_EQ(frame->localPosition().x, f);
    EXPECT_FLOAT_EQ(fixed->localPosition().x, s);
    // A quarter second before the freeze and half a second during it add up to 0.75 for the
    // unscaled tween.
    EXPECT_NEAR(unscaled->localPosition().x, 0.75f, 1e-4f);
    Time::timeScale = 1;
    Seconds(0.75);
    EXPECT_FLOAT_EQ(frame->localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(fixed->localPosition().x, 1.0f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenTheTweenStarts) {
    Transform* t = MakeTransform();
    DOLocalMoveX(t, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.0f);
    t->SetLocalPosition({4, 0, 0});  // moved by something else before the tween starts
    // One second in all: half of it is delay, half is motion. From 4 the midpoint to 10 is 7; a
    // start value taken at creation would have given 5.
    Seconds(0.25 + 0.5);
    EXPECT_NEAR(t->localPosition().x, 7.0f, 1e-4f);
}

TEST_F(TweenTest, ZeroDurationAppliesAtOnceAndALaterTweenStartsFromIt) {
    // "Scale to 0 at once, then to 1 over 1 s", issued in the same frame.
    Transform* t = MakeTransform();
    t->SetLocalScale({0.8f, 0.8f, 0.8f});
    DOScale(t, 0, 0);
    DOScale(t, 1, 1).SetEase(Ease::Linear);
    Frames(1);
    // The second tween must begin at the 0 the first one left, so one frame brings it to 1/60.
    // Beginning at 0.8 it would show about 0.803.
    EXPECT_NEAR(t->localScale().x, 1.0f / 60.0f, 1e-5f);
}

TEST_F(TweenTest, SequenceRunsStepsAndCallbacksInOrder) {
    // The music cross-fade: fade out, swap the track, fade in, each child starting from where
    // the one before left the value.
    float volume = 0.6f;
    std::vector<std::string> log;
    Sequence seq = Tweens::NewSequence();
    // Timeline: fade out from 0 to 0.5 s, swap at 0.5, fade in from 0.5 to 1, interval to 1.5,
    // then the late callback. Join starts with the step appended last instead of after it, so the
    // joined child runs from 0.5 to 0.75 and adds nothing to the total.
    seq.Append(Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0, 0.5f)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { log.push_back("out"); }))
        .AppendCallback([&] { log.push_back("swap@" + std::to_string(volume)); })
        .Append(Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 1, 0.5f)
                    .SetEase(Ease::Linear)
                    .OnComplete([&] { log.push_back("in"); }))
        .Join(Tweens::To([] { return 0.0f; }, [&](float) {}, 1, 0.25f).OnComplete([&] {
            log.push_back("joined");
        }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("late"); })
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    Seconds(0.25);
    EXPECT_NEAR(volume, 0.3f, 1e-4f);
    Seconds(0.5);
    // At 0.75 s the second fade is half done. Had it taken its start value when the sequence was
    // built, it would run from 0.6 and stand at 0.8.
    EXPECT_NEAR(volume, 0.5f, 1e-4f);  // half-way back up from 0
    EXPECT_EQ(log, (std::vector<std::string>{"out", "swap@0.000000", "joined"}));
    Seconds(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"out", "swap@0.000000", "joined", "in"}));
    // Ends at 1.55 s, just past the end, where the last callback has to come before the sequence's
    // own OnComplete.
    Seconds(0.3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"out", "swap@0.000000", "joined", "in", "late", "done"}));
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceTakesNothingOnceStartedAndALongFrameRunsEveryStep) {
    std::vector<int> log;
    // The callbacks fall at 0, 0.01 and 0.02 s. Each captures i by value, since the loop variable
    // is gone by the time they run.
    Sequence seq = Tweens::NewSequence();
    for (int i = 0; i < 3; ++i)
        seq.AppendCallback([&log, i] { log.push_back(i); }).AppendInterval(0.01f);
    World::RunFrame(100);  // a stall: everything is due in one go
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
    Sequence late = Tweens::NewSequence().AppendInterval(1);
    Frames(1);
    // The sequence has already started, so this addition is ignored. The wait below outlasts its
    // one-second interval, so a callback that had been accepted would show up as 9.
    late.AppendCallback([&] { log.push_back(9); });
    Seconds(1.5);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
}

TEST_F(TweenTest, LoopingSequencesReplayTheirCallbacksAndYoyoBackToTheStart) {
    Transform* t = MakeTransform();
    int calls = 0, steps = 0;
    Tweens::NewSequence()
        .AppendCallback([&] { ++calls; })
        .Append(DOLocalMoveX(t, 2, 0.5f).SetEase(Ease::Linear))
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++steps; });
    Seconds(0.75);
    // The first loop ends at 0.5 s, so at 0.75 s the opening callback has run for the second time
    // and x is half-way from 0 to 2 again.
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-4f);  // restarted from the child's start value
    Seconds(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(steps, 3);

    Transform* y = MakeTransform("yoyo");
    Tweens::NewSequence()
        .Append(DOLocalMoveY(y, 4, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // Yoyo plays the second loop backwards: 0.25 s into it y has come down from 4 to 2, and at 1 s
    // it is back at 0.
    Seconds(0.75);
    EXPECT_NEAR(y->localPosition().y, 2.0f, 1e-4f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(y->localPosition().y, 0.0f);
}

// The end position depends on the loop count for Yoyo: an even number finishes at the start, 0,
// and an odd one at the target, 1.
struct LoopCase {
    LoopType type;
    int loops;
    float endX;
    int steps;
};

TEST_F(TweenTest, LoopsRestartOrYoyoAndReportEveryLoopAndTheEndOnce) {
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 1, 3}, {LoopType::Yoyo, 2, 0, 2}, {LoopType::Yoyo, 3, 1, 3}};
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        Transform* t = MakeTransform();
        int steps = 0, completes = 0;
        Tween tw = DOLocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        tw.OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        Seconds(0.75);
        EXPECT_NEAR(t->localPosition().x, 0.5f,
                    1e-4f);  // a quarter into the second loop either way
        // Together with the 0.75 s above this runs 0.75 s past the last loop, so a surplus step or
        // a second completion would be counted.
        Seconds(0.5 * c.loops);
        EXPECT_FLOAT_EQ(t->localPosition().x, c.endX);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, KillStopsATweenAndIgnoresStaleHandles) {
    Transform* t = MakeTransform();
    bool completed = false;
    Tween tw = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Seconds(0.5);
    tw.Kill();
    // A plain kill leaves the target where it is, about half-way, and does not call OnComplete.
    float x = t->localPosition().x;
    Seconds(1);
    EXPECT_FLOAT_EQ(t->localPosition().x, x);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tw.IsActive());
    // The slot is reused by the next tween; the old handle must not reach it.
    Tween next = DOLocalMoveY(t, 1, 1);
    tw.Kill();
    tw.Pause();
    Seconds(1);
    EXPECT_FLOAT_EQ(t->localPosition().y, 1.0f);
    // The later tween went inactive by finishing: y reached 1, which it could not have done had
    // the stale Kill or Pause affected it.
    EXPECT_FALSE(next.IsActive());

    Tween done = DOLocalMoveZ(t, 5, 1);
    // No frame has run yet, so the jump to 5 comes from Kill itself, which applies the end value
    // before the tween goes.
    done.Kill(true);  // complete first
    EXPECT_FLOAT_EQ(t->localPosition().z, 5.0f);
}

TEST_F(TweenTest, DestroyedTargetsKillTheirTweensQuietly) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    FakeImage* image = GameObject::Create("img")->AddComponent<FakeImage>();
    bool called = false;
    Tween move = DOLocalMoveX(a->transform(), 1, 1).OnComplete([&] { called = true; });
    Tween fade = DOFade(image, 0, 1).OnComplete([&] { called = true; });
    float value = 0;
    // A tween made of a getter and a setter knows no object. SetTarget ties it to b, so that
    // killing by object, or the death of the object, can find it.
    Tween tied = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1, 1).SetTarget(b);
    Sequence seq = Tweens::NewSequence().Append(DOLocalMoveX(b->transform(), 1, 1)).SetTarget(b);
    Tween other = DOLocalMoveY(b->transform(), 3, 1);
    Seconds(0.25);
    Object::Destroy(a);
    Object::DestroyImmediate(image->gameObject());
    EXPECT_EQ(Tweens::Kill(b->transform()),
              1);  // by target: the transform's own, not a sequence child
    EXPECT_FALSE(other.IsActive());
    // Issued again because the kill above removed it, so that the kill by object has a transform
    // tween to count as its third.
    other = DOLocalMoveY(b->transform(), 3, 1);
    EXPECT_EQ(Tweens::Kill(b), 3);  // the object: the tied float, the sequence and its transform's
    EXPECT_FALSE(other.IsActive());
    // Created after both kills, this one must run to its end at 3, which shows that killing by
    // target has no effect on later tweens of the same object.
    other = DOLocalMoveY(b->transform(), 3, 1);
    float tiedValue = value;
    Seconds(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(tied.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FLOAT_EQ(value, tiedValue);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().y, 3.0f);
    // Nothing is left in the pool once the killed tweens are released.
    EXPECT_EQ(Tweens::PooledCount(), 0);
}

TEST_F(TweenTest, FadeMovesTheAlphaOfImagesAndTexts) {
    GameObject* go = GameObject::Create("label");
    Graphic* graphics[] = {go->AddComponent<Image>(), go->AddComponent<Text>()};
    for (Graphic* g : graphics) {
        g->color = {0.3f, 0.4f, 0.5f, 0.2f};
        DOFade(g, 0.7f, 0.5f).SetEase(Ease::Linear);
    }
    Seconds(0.25);
    // Half-way from 0.2 to 0.7 is 0.45.
    for (Graphic* g : graphics) EXPECT_NEAR(g->color.a, 0.45f, 1e-4f);
    Seconds(0.25);
    for (Graphic* g : graphics) {
        EXPECT_FLOAT_EQ(g->color.a, 0.7f);
        EXPECT_FLOAT_EQ(g->color.r, 0.3f);  // only the alpha moves
    }
}

struct RotateCase {
    float start, end;
    RotateMode mode;
    float travel;  // signed degrees the z angle turns through
};

TEST_F(TweenTest, RotationTravelsTheShortWayByDefaultAndTheWholeAngleBeyond360) {
    // From 350 to 10 the short way is +20, while FastBeyond360 takes the plain difference, 10 -
    // 350 = -340. From 0 to 720 the pose is the same, so Fast does not turn at all.
    const RotateCase cases[] = {
        {0, 540, RotateMode::FastBeyond360, 540},
        {350, 10, RotateMode::Fast, 20},
        {10, 350, RotateMode::Fast, -20},
        {350, 10, RotateMode::FastBeyond360, -340},
        {0, 720, RotateMode::Fast, 0},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
        Transform* t = MakeTransform();
        t->SetLocalEulerAngles({0, 0, c.start});
        Tween tw = DOLocalRotate(t, {0, 0, c.end}, 1, c.mode).SetEase(Ease::Linear);
        float travelled = 0, last = t->localEulerAngles().z;
        bool passed360 = false;
        while (tw.IsActive()) {
            Frames(1);
            float z = t->localEulerAngles().z;
            // Angles are read back within one turn, so each frame adds its signed shortest
            // difference. The quickest case, 540 degrees in one second, turns 9 per frame, well
            // inside the bound below.
            float step = Mathf::DeltaAngle(last, z);
            EXPECT_LT(std::fabs(step), 20.0f);  // smooth, never the long way round in one frame
            travelled += step;
            passed360 = passed360 || travelled > 360.0f;
            last = z;
        }
        EXPECT_NEAR(travelled, c.travel, 0.05f);
        // Compared as a difference of angles, because an end of 540 reads back as 180.
        EXPECT_NEAR(Mathf::DeltaAngle(t->localEulerAngles().z, c.end), 0.0f, 1e-3f);
        EXPECT_EQ(passed360, c.travel > 360);
    }
}

TEST_F(TweenTest, WheelSpinWithOutElasticSettlesOnItsAngleAndCallsBack) {
    Transform* wheel = MakeTransform("wheel");
    bool settled = false;
    float endZ = 0;
    DOLocalRotate(wheel, {0, 0, 613}, 2, RotateMode::FastBeyond360)
        .SetEase(Ease::OutElastic)
        .OnComplete([&] {
            settled = true;
            // Read inside the callback, which shows that the final pose is already applied when
            // OnComplete runs. 613 degrees reads back as 613 - 360 = 253.
            endZ = wheel->localEulerAngles().z;
        });
    Seconds(1.9);
    EXPECT_FALSE(settled);
    Seconds(0.1);
    EXPECT_TRUE(settled);
    EXPECT_NEAR(endZ, 613.0f - 360.0f, 1e-3f);
}

TEST_F(TweenTest, ShakeThatFadesOutEndsAtItsStartRotation) {
    for (bool fadeOut : {true, false}) {
        SCOPED_TRACE(fadeOut);
        Transform* piggy = MakeTransform("piggy");
        const Quaternion start = Quaternion::Euler(10, 20, 30);
        piggy->SetLocalRotation(start);
        Tween shake = DOShakeRotation(piggy, 0.4f, 10, 10, 90, fadeOut);
        float maxAngle = 0;
        while (shake.IsActive()) {
            Frames(1);
            // Keeps the largest deviation from the start, so the loop can prove both that the
            // object moved and that it stayed within bounds.
            maxAngle = std::max(maxAngle, Quaternion::Angle(start, piggy->localRotation()));
        }
        EXPECT_GT(maxAngle, 2.0f);                    // it did shake
        // Up to 10 degrees on each of three axes combine to at most about 10 times the square root
        // of 3, plus a small margin.
        EXPECT_LT(maxAngle, 10.0f * 1.7321f + 0.1f);  // within the strength on every axis
        // Compared exactly, with and without fade-out: the end must restore the stored rotation
        // itself, not something close to it.
        EXPECT_EQ(piggy->localRotation(), start);
    }
}

TEST_F(TweenTest, ShakesFollowTheGameSeed) {
    auto path = [] {
        // Seeding anew for each run makes both runs draw the same random numbers. Each run shakes
        // its own new transform, so both start from the same position.
        Random::InitState(7);
        Transform* t = MakeTransform();
        DOShakePosition(t, 0.5f, 1, 10, 90, false);
        std::vector<float> xs;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            xs.push_back(t->localPosition().x);
        }
        return xs;
    };
    EXPECT_EQ(path(), path());
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensAndResetEmptiesThePool) {
    Transform* t = MakeTransform();
    Tween chain;
    // The callback runs while its own tween is being completed, so the pool has to cope with
    // tweens being added and killed at that moment.
    DOLocalMoveX(t, 1, 0.1f).OnComplete([&] {
        chain = DOLocalMoveX(t, 0, 0.1f);  // the next leg from the callback
        Tweens::Kill(t);                   // ...and a kill-by-target that spares nothing new
        chain = DOLocalMoveX(t, 2, 0.1f).SetEase(Ease::Linear);
    });
    Seconds(0.1);
    // Still 1 after the frame that ran the callback: the tween created in it has not moved the
    // target yet. The extra frame in the next wait allows for that.
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
    Seconds(0.1 + 1.0 / 60);
    EXPECT_FLOAT_EQ(t->localPosition().x, 2.0f);
    // Ten-second tweens are nowhere near finished, so the pool is sure to hold something when
    // Reset is called.
    for (int i = 0; i < 5; ++i) DOLocalMoveY(t, 1, 10);
    EXPECT_GT(Tweens::PooledCount(), 0);
    World::Reset();
    EXPECT_EQ(Tweens::PooledCount(), 0);
}

}  // namespace
}  // namespace Engine::Testing

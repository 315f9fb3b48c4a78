/*
 * Drives the TweenAnimation component through simulated time and checks what it does to its
 * object. Each test fills in the public fields, lets frames run and compares the pose, or a shared
 * value, with what linear easing predicts. The tween itself is built in the component's first
 * frame, so fields and the starting pose have to be set before time advances. Other tests cover
 * pausing, disabling and filling the fields by name through the type registry.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Outline.h"
#include "engine/tween/TweenAnimation.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class TweenAnimationTest : public TestWorld {
protected:
    // Returns a component that has not started yet, so a test can still change the animation type,
    // loops or update type before it runs the first frame.
    static TweenAnimation* MakeDoor(std::vector<Vector3> path, float duration, bool autoPlay) {
        GameObject* go = GameObject::Create("Door");
        auto* anim = go->AddComponent<TweenAnimation>();
        anim->path = std::move(path);
        anim->duration = duration;
        anim->ease = Ease::Linear;
        anim->autoPlay = autoPlay;
        return anim;
    }
};

// Ten units in two seconds is 5 per second: z is 5 after one second, stays there during the pause,
// and reaches 7.5 half a second after play resumes.
TEST_F(TweenAnimationTest, PausedAnimationResumesFromTheSameProgress) {
    TweenAnimation* door = MakeDoor({{0, 0, 10}}, 2, false);
    door->updateType = UpdateType::Fixed;
    Seconds(0.5);
    EXPECT_FLOAT_EQ(door->transform()->localPosition().z, 0.0f);  // no auto-play
    door->DOPlay();
    Seconds(1);
    EXPECT_NEAR(door->transform()->localPosition().z, 5.0f, 1e-4f);
    door->DOPause();
    Seconds(1);
    EXPECT_NEAR(door->transform()->localPosition().z, 5.0f, 1e-4f);
    EXPECT_NEAR(door->tween().Elapsed(), 1.0f, 1e-4f);
    door->DOPlay();
    Seconds(0.5);
    EXPECT_NEAR(door->transform()->localPosition().z, 7.5f, 1e-4f);
}

TEST_F(TweenAnimationTest, PathRunsAtAnEvenSpeedThroughEveryPoint) {
    // Legs of 10 and 5: two thirds of the time on the first.
    TweenAnimation* anim = MakeDoor({{10, 0, 0}, {10, 5, 0}}, 3, true);
    // The path is 15 long and takes 3 s, so the speed is 5 per second: the corner is reached at 2
    // s, and at 2.5 s y is 2.5.
    Seconds(1);
    EXPECT_NEAR(anim->transform()->localPosition().x, 5.0f, 1e-3f);
    Seconds(1);
    EXPECT_NEAR(anim->transform()->localPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(anim->transform()->localPosition().y, 0.0f, 1e-3f);
    Seconds(0.5);
    EXPECT_NEAR(anim->transform()->localPosition().y, 2.5f, 1e-3f);
    Seconds(0.5);
    EXPECT_EQ(anim->transform()->localPosition(), (Vector3{10, 5, 0}));
    EXPECT_FALSE(anim->tween().IsActive());  // auto-kill
}

TEST_F(TweenAnimationTest, WholeAngleRotationPathTurnsThroughEveryLeg) {
    // Two full turns in two legs: the second starts from a pose that reads back as 0 degrees.
    TweenAnimation* anim = MakeDoor({{0, 0, 360}, {0, 0, 720}}, 2, true);
    anim->animationType = TweenAnimationType::LocalRotate;
    anim->rotateMode = RotateMode::FastBeyond360;
    // Euler angles read back within one turn, so the full travel is found by adding up signed
    // changes per frame. At 360 degrees a second a frame turns about 6, far below the 180 where
    // the direction becomes ambiguous.
    float travelled = 0, last = 0;
    do {  // built when the component starts, in the first frame
        Frames(1);
        const float z = anim->transform()->localEulerAngles().z;
        travelled += Mathf::DeltaAngle(last, z);
        last = z;
    } while (anim->tween().IsActive());
    EXPECT_NEAR(travelled, 720.0f, 0.1f);
}

TEST_F(TweenAnimationTest, RelativeRotationYoyoLoopsReturnHome) {
    TweenAnimation* anim = MakeDoor({{0, 90, 0}}, 1, true);
    anim->animationType = TweenAnimationType::LocalRotate;
    anim->isRelative = true;
    // The way out and the way back count as one loop each, so two loops lead from 30 to 120 and
    // home again.
    anim->loops = 2;
    anim->loopType = LoopType::Yoyo;
    anim->transform()->SetLocalEulerAngles({0, 30, 0});
    Seconds(1);
    EXPECT_NEAR(anim->transform()->localEulerAngles().y, 120.0f, 1e-3f);
    Seconds(1);
    EXPECT_NEAR(anim->transform()->localEulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(TweenAnimationTest, ContentFieldsReadByName) {
    const TypeInfo* type = TypeRegistry::Find("TweenAnimation");
    ASSERT_NE(type, nullptr);
    GameObject* go = GameObject::Create("Door");
    auto* anim = static_cast<TweenAnimation*>(go->AddComponent(*type));
    NullReadContext ctx;
    std::string error;
    const std::pair<const char*, nlohmann::json> fields[] = {
        {"animationType", "LocalRotate"},
        {"ease", "OutBounce"},
        {"loopType", "Yoyo"},
        {"rotateMode", "FastBeyond360"},
        {"updateType", "Fixed"},
        {"path", {{0, 0, 540}}},
        {"autoPlay", false},
    };
    for (const auto& [name, value] : fields) {
        const FieldBase* f = type->FindField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->Read(anim, value, ctx, error)) << name << ": " << error;
    }
    EXPECT_EQ(anim->ease, Ease::OutBounce);
    EXPECT_EQ(anim->rotateMode, RotateMode::FastBeyond360);
    EXPECT_EQ(anim->updateType, UpdateType::Fixed);
    EXPECT_FALSE(anim->autoPlay);
    // A name the enum lacks makes Read return false, and the error text quotes it so that the
    // faulty content can be found.
    EXPECT_FALSE(type->FindField("ease")->Read(anim, "Wobbly", ctx, error));
    EXPECT_NE(error.find("Wobbly"), std::string::npos);
}

TEST_F(TweenAnimationTest, DisabledAnimationStandsStillAndResumesWhenEnabledAgain) {
    TweenAnimation* door = MakeDoor({{0, 0, 10}}, 2, true);
    door->updateType = UpdateType::Fixed;
    Seconds(1);
    EXPECT_NEAR(door->transform()->localPosition().z, 5.0f, 1e-4f);
    door->SetEnabled(false);
    Seconds(1);
    EXPECT_NEAR(door->transform()->localPosition().z, 5.0f, 1e-4f) << "a disabled animation does not advance";
    door->SetEnabled(true);
    Seconds(0.5);
    EXPECT_NEAR(door->transform()->localPosition().z, 7.5f, 1e-4f);
    // An inactive object stops it the same way; one paused by DOPause stays paused when enabled.
    door->gameObject()->SetActive(false);
    // Half a second of the tween is left at this point, so it is still alive and IsPlaying can
    // tell whether activation resumed it.
    Seconds(0.25);
    door->gameObject()->SetActive(true);
    EXPECT_TRUE(door->tween().IsPlaying());
    door->DOPause();
    // Enabling may only resume what disabling stopped; otherwise this round trip would undo the
    // explicit DOPause.
    door->SetEnabled(false);
    door->SetEnabled(true);
    EXPECT_FALSE(door->tween().IsPlaying());
}

TEST_F(TweenAnimationTest, OutlineWidthPulsesEveryRimAndLoopsUntilTheWorldResets) {
    GameObject* go = GameObject::Create("Highlight");
    auto* pulse = go->AddComponent<TweenAnimation>();
    pulse->animationType = TweenAnimationType::OutlineWidth;
    // For this type the x of the first point is the target: the scale runs from 1 to 2 in 0.6 s,
    // giving 1.5 at 0.3 s and again at 0.9 s on the way back.
    pulse->path = {{2, 0, 0}};
    pulse->duration = 0.6f;
    pulse->ease = Ease::Linear;
    pulse->loops = -1;
    pulse->loopType = LoopType::Yoyo;
    pulse->updateType = UpdateType::Fixed;
    EXPECT_FLOAT_EQ(Outline::widthScale, 1.0f);
    Seconds(0.3);
    EXPECT_NEAR(Outline::widthScale, 1.5f, 1e-4f);
    Seconds(0.6);
    EXPECT_NEAR(Outline::widthScale, 1.5f, 1e-4f) << "on its way back";
    Seconds(0.3);
    EXPECT_NEAR(Outline::widthScale, 1.0f, 1e-4f);
    // Moves the scale off 1 again, to about 1.17. Without this the check after the reset would
    // pass even if Reset left the static value alone.
    Seconds(0.1);
    World::Reset();
    EXPECT_FLOAT_EQ(Outline::widthScale, 1.0f);
}

}  // namespace
}  // namespace Engine::Testing

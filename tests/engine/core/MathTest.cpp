#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace Engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// Rotation matrices for a left-handed world (x right, y up, z forward): R = Ry * Rx * Rz.
Vector3 ApplyMatrices(Vector3 e, Vector3 v) {
    float x = e.x * Mathf::Deg2Rad, y = e.y * Mathf::Deg2Rad, z = e.z * Mathf::Deg2Rad;
    Vector3 a{v.x * std::cos(z) - v.y * std::sin(z), v.x * std::sin(z) + v.y * std::cos(z), v.z};
    Vector3 b{a.x, a.y * std::cos(x) - a.z * std::sin(x), a.y * std::sin(x) + a.z * std::cos(x)};
    return {b.x * std::cos(y) + b.z * std::sin(y), b.y, -b.x * std::sin(y) + b.z * std::cos(y)};
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    const Vector3 cases[] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {30, 45, 60}, {-20, 170, 10}, {80, -30, 200}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        for (Vector3 v : {Vector3::right(), Vector3::up(), Vector3::forward(), Vector3{1, 2, 3}})
            ExpectNear(q * v, ApplyMatrices(e, v));
    }
    // Known directions: a quarter turn about y turns forward into right.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
}

TEST(MathTest, EulerAnglesRoundTripIntoZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 10, 359}, {0, 270, 0}, {45, 0, 300}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        for (float c : {back.x, back.y, back.z}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LT(c, 360.0f);
        }
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.05f);
    }
    ExpectNear(Quaternion::Euler(-10, -20, -30).eulerAngles(), {350, 340, 330}, 1e-2f);
}

TEST(MathTest, LerpStaysOnTheShorterArcAcrossTheSignFlip) {
    Quaternion a = Quaternion::Euler(0, 170, 0);
    Quaternion b = Quaternion::Euler(0, -170, 0);
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};  // the same rotation, opposite sign
    for (Quaternion target : {b, negB}) {
        Quaternion mid = Quaternion::Lerp(a, target, 0.5f);
        EXPECT_NEAR(mid.eulerAngles().y, 180.0f, 0.05f);
    }
    EXPECT_LT(Quaternion::Angle(Quaternion::Lerp(a, b, 2.0f), b), 0.05f);  // t clamps
}

TEST(MathTest, RangesFollowTheGameDrawRules) {
    Random::InitState(42);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        sawLow |= v == 3;
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    Random::InitState(7);
    int first = Random::Range(0, 1000000);
    Random::Services().NextU32();  // the services' draws never shift the game's
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}

TEST(MathTest, PerlinNoiseIsSmoothAndClamped) {
    float prev = Mathf::PerlinNoise(0.1f, 0.3f);
    for (int i = 1; i < 500; ++i) {
        float v = Mathf::PerlinNoise(0.1f + i * 0.01f, 0.3f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        EXPECT_LT(std::fabs(v - prev), 0.05f);
        prev = v;
    }
}

TEST(MathTest, PerlinNoiseAtDoubleCoordinatesRepeatsAndKeepsFineStepsFarOut) {
    // One period away the double noise samples the same point as the float noise near 0.
    for (double x : {0.37, 12.5, 200.75})
        EXPECT_EQ(Mathf::PerlinNoise(x - 40 * Mathf::NoisePeriod, 3.0),
                  Mathf::PerlinNoise(static_cast<float>(x), 3.0f));
    // Near -10000 a float coordinate moves in steps of about 0.001: advancing by a tenth of
    // that leaves the float noise unchanged, while the double noise follows.
    const double far = -9999.6543;
    const double step = 0.0001;
    const float f0 = Mathf::PerlinNoise(static_cast<float>(far), 3.0f);
    const float f1 = Mathf::PerlinNoise(static_cast<float>(far + step), 3.0f);
    EXPECT_EQ(f0, f1);
    EXPECT_NE(Mathf::PerlinNoise(far, 3.0), Mathf::PerlinNoise(far + step, 3.0));
}

}  // namespace
}  // namespace Engine

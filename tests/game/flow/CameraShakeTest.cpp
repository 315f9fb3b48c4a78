// The view's shake on the game scene's lens: it swings and settles back at rest without touching
// the rig's tilt of the camera, a newer kick starts from rest, the shake switch silences it, and a
// hard landing of the character shakes while the level's own gentle start does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/Quillmoor/AppData.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/CamManager.h"
#include "game/flow/CameraShake.h"
#include "game/flow/LevelData.h"
#include "tests/support/GameFlowFixture.h"

namespace GameFlowTesting {
namespace {

using Engine::Trace;
using Engine::Vector3;

class CameraShakeTest : public GameFlow {
protected:
    static Engine::Transform& lens() { return *CameraShake::I->transform(); }
    static Engine::Transform& cam() {
        return *Engine::GameObject::Find("CamRig")
                    ->GetComponent<CamManager>()
                    ->childCam->transform();
    }
    /// Degrees between the lens and its rest.
    static float Swing() {
        const float w = std::min(1.0f, std::fabs(lens().localRotation().w));
        return 2.0f * std::acos(w) * Engine::Mathf::Rad2Deg;
    }
    static std::vector<float> Shakes() {
        std::vector<float> degrees;
        for (const auto& r : Trace::Of("shake")) degrees.push_back(r["degrees"].get<float>());
        return degrees;
    }
};

TEST_F(CameraShakeTest, TheLensSwingsAndSettlesAtRestWhileTheRigTurnsTheCameraToTheShop) {
    OpenGameScene();
    ASSERT_NE(CameraShake::I, nullptr);
    EXPECT_EQ(Engine::Camera::main()->transform(), &lens()) << "the lens carries the camera";
    Trace::StartCapture();
    CameraShake::Play(CameraShake::Bomb);
    gm().ChangeGameState(GamePhase::Shop);
    float largest = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        largest = std::max(largest, Swing());
    }
    EXPECT_GT(largest, 0.5f);
    EXPECT_LT(largest, 2.0f * CameraShake::Bomb.degrees);
    Seconds(0.5);
    EXPECT_FALSE(CameraShake::I->isShaking());
    EXPECT_LT(Swing(), 1e-3f);
    // The rig's turn ran undisturbed on the camera above the lens.
    const Vector3 e = cam().localEulerAngles();
    EXPECT_NEAR(e.x, 13, 0.01f);
    EXPECT_NEAR(e.y, 270, 0.01f);
    EXPECT_EQ(Shakes(), std::vector<float>{CameraShake::Bomb.degrees});

    // A kick during a shake starts over from rest, so the view ends level again.
    CameraShake::Play(CameraShake::Grenade);
    Frames(4);
    CameraShake::Play(CameraShake::FloorBreak);
    Seconds(CameraShake::FloorBreak.seconds + 0.1);
    EXPECT_LT(Swing(), 1e-3f);

    // The shake switch off: nothing swings, nothing is reported.
    Quillmoor::AppData::Instance().isShakeOn = false;
    Trace::StartCapture();
    CameraShake::Play(CameraShake::Bomb);
    Frames(5);
    EXPECT_LT(Swing(), 1e-6f);
    EXPECT_TRUE(Shakes().empty());
}

TEST_F(CameraShakeTest, AHardLandingShakesTheViewButTheLevelsStartDropDoesNot) {
    OpenGameScene();
    progress().currentLevel = 0;
    gm().StartLevel();
    Seconds(2.0);
    EXPECT_TRUE(Shakes().empty()) << "the character's settling at the start is no blow";
    PlayerManager* player = gm().player0;
    ASSERT_NE(player, nullptr);
    player->ResetPlayer(gm().currentLevel->player0StartPos->position() + Vector3{0, 6, 0});
    Seconds(2.0);
    const std::vector<float> shakes = Shakes();
    ASSERT_FALSE(shakes.empty()) << "a fall of 6 m lands hard";
    EXPECT_FLOAT_EQ(shakes.front(), CameraShake::HardLanding.degrees);
}

}  // namespace
}  // namespace GameFlowTesting

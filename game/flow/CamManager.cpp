/*
 * Aims the camera rig by phase: OnOnGamePhaseChange sets a target position and tilts or turns the
 * camera, and FixedUpdate glides the root towards that target. Two cases are not settled by the
 * phase change alone: the bonus character and the merge tower move, so FixedUpdate renews the
 * target from them each step. Awake must run first, since it records the home position that the
 * other phases return to.
 */
#include "game/flow/CamManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/mergetower/MergeTowerManager.h"
#include "game/sdk/EventContrl.h"
#include "game/sdk/SdkController.h"
#include "game/shop/ShopManager.h"

float CamManager::DistanceFor(float aspect) {
    // A 1080 by 1920 screen has aspect 0.5625, is taken as 0.47 and gives t = 0.07 / 0.12, about
    // 0.583, so the distance is -19 + 4 * 0.583, about -16.67. Aspect 0.46 gives t = 0.5 and -17.
    // Because of the cap, WideDistance only sets the slope and is not reached.
    if (aspect > MaxAspect) aspect = MaxAspect;
    const float t = Engine::Mathf::InverseLerp(0.4f, 0.52f, aspect);
    return Engine::Mathf::Lerp(NarrowDistance, WideDistance, t);
}

void CamManager::Awake() {
    defaultPos = targetPos = transform()->position();
    SetCameraDistance();
}

void CamManager::SetCameraDistance() {
    const float aspect =
        static_cast<float>(Engine::Screen::width) / static_cast<float>(Engine::Screen::height);
    // The same number becomes the camera's local z but the shop's world z, so the two depths agree
    // while the rig stands unturned and unscaled at world z 0.
    const float distance = DistanceFor(aspect);
    if (Engine::GameObject* cam = childCam) {
        const Engine::Vector3 p = cam->transform()->localPosition();
        cam->transform()->SetLocalPosition({p.x, p.y, distance});
    }
    if (Engine::GameObject* display = shop) {
        const Engine::Vector3 p = display->transform()->position();
        display->transform()->SetPosition({p.x, p.y, distance});
    }
}

void CamManager::Start() {
    if (GameManager* gm = GameManager::I)
        gm->OnGamePhaseChange.Add(this, [this](GamePhase phase) { OnOnGamePhaseChange(phase); });
}

void CamManager::Turn(Engine::Vector3 euler, bool sine) {
    Engine::GameObject* cam = childCam;
    if (!cam) return;
    Engine::Tween t = Engine::DOLocalRotate(cam->transform(), euler, TurnSeconds);
    if (sine) t.SetEase(Engine::Ease::InOutSine);
}

void CamManager::OnOnGamePhaseChange(GamePhase phase) {
    if (auto* sound = Quillmoor::SoundManager::instance_sound)
        sound->Play(Enums::SoundId::点击按钮);
    // Switched off for every phase first; only the Game case below turns the pulse on again.
    if (Engine::TweenAnimation* anim = outlineAnimator) {
        anim->SetEnabled(false);
        // The pulse stops wherever it stood; the rims seen outside a level (the shop's slots)
        // keep the width they were designed with.
        Engine::Outline::widthScale = 1.0f;
    }
    GameManager* gm = GameManager::I;
    switch (phase) {
        case GamePhase::Menu:
            targetPos = defaultPos;
            Turn({HomeTilt, 0, 0}, false);
            SdkController::OpenYsAdWhenRead(true);
            break;
        case GamePhase::Game: {
            // The event carries the zero-based counter, so the first level is sent as "0".
            const int counter = SaveLoad::I ? SaveLoad::I->playerProgress.currentLevel : 0;
            EventContrl::Event("start", std::to_string(counter));
            SdkController::OpenYsAdWhenRead(false);
            if (Engine::TweenAnimation* anim = outlineAnimator) anim->SetEnabled(true);
            Turn({HomeTilt, 0, 0}, false);
            // A bonus level leaves the target to the follow of the bonus character.
            if (!gm || !gm->isBonusLevel) targetPos = defaultPos;
            break;
        }
        case GamePhase::End:
            targetPos = defaultPos;
            break;
        // The rig keeps its target here; only the camera turns, a quarter circle to the side.
        case GamePhase::Shop:
            SdkController::OpenYsAdWhenRead(false);
            if (ShopManager::I) ShopManager::I->isshowShopRewardedButton();
            Turn({13, -90, 0}, true);
            break;
        // Nothing to aim here, because FixedUpdate copies the tower's position into the target
        // each step.
        case GamePhase::MergeTower:
            break;
    }
}

void CamManager::FixedUpdate() {
    Engine::Transform* rig = transform();
    // With a step of 0.02 s the rig covers 0.06 of the remaining way, so it slows down as it comes
    // near. The move precedes the target updates below, so a target found in this step takes
    // effect in the next one.
    rig->SetPosition(
        Engine::Vector3::Lerp(rig->position(), targetPos, Engine::Time::deltaTime * FollowRate));
    GameManager* gm = GameManager::I;
    if (!gm) return;
    // The ragdoll's root stays where the level put it while its bodies fall; the torso (entry 0
    // of its bodies) is where the character is.
    if (gm->isBonusLevel && gm->currentGamePhase == GamePhase::Game)
        if (PlayerManager* bonus = gm->bonusChar) {
            Engine::Rigidbody* torso = bonus->rb.empty() ? nullptr : bonus->rb[0].Get();
            const Engine::Vector3 at =
                torso ? torso->transform()->position() : bonus->transform()->position();
            targetPos = at - 3.0f * Engine::Vector3::up();
        }
    // In the merge tower the rig follows the tower's current floor, down to the next one after a
    // break.
    if (gm->currentGamePhase == GamePhase::MergeTower)
        if (const MergeTowerManager* tower = MergeTowerManager::I) targetPos = tower->currentCamPos;
}

UPFLOAT_REGISTER(CamManager, "CamManager") {
    t.Field("childCam", &CamManager::childCam);
    t.Field("shop", &CamManager::shop);
    t.Field("outlineAnimator", &CamManager::outlineAnimator);
}

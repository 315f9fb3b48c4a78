/*
 * Runs a touch scheme in which a press attaches or pops a balloon and a sideways swipe pushes the
 * character. The static choice is read in Awake, so it has to be set before the instance wakes.
 * Update handles the press, hold and release of the pointer, while finger updates arrive
 * separately through the callback added in Start. The two paths meet in isBalloonSelected:
 * SpawnBalloon sets it, the release clears it, and OnFingerUpdate pushes only while it is false.
 */
#include "game/balloons/BalloonManagerV2.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/input/Fingers.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"

using Engine::Physics;
using Engine::RaycastHit;
using Engine::Vector3;

UPFLOAT_REGISTER(BalloonManagerV2, "BalloonManagerV2") {
    t.Field("player", &BalloonManagerV2::player);
    t.Field("cam", &BalloonManagerV2::cam);
    t.Field("balloonTemplate", &BalloonManagerV2::balloonTemplate);
    t.Field("endPointTemplate", &BalloonManagerV2::endPointTemplate);
    t.Field("stickable", &BalloonManagerV2::stickable);
    t.Field("balloonLayer", &BalloonManagerV2::balloonLayer);
    t.Field("arrow", &BalloonManagerV2::arrow);
    t.Field("hiddenWhilePlaying", &BalloonManagerV2::hiddenWhilePlaying);
}

namespace {
// A function-local static belongs to no instance, so the choice can be made before one exists and
// outlives each of them.
bool& Chosen() {
    static bool chosen = false;
    return chosen;
}
}  // namespace

void BalloonManagerV2::PlayInstead(bool value) {
    Chosen() = value;
}
bool BalloonManagerV2::chosen() {
    return Chosen();
}

bool BalloonManagerV2::IsPlaying() {
    return I && I->isActiveAndEnabled();
}

void BalloonManagerV2::Awake() {
    // The run's choice stands for the scene's: unchosen, the scheme is not there at all.
    if (!Chosen()) {
        gameObject()->SetActive(false);
        return;
    }
    // A second instance neither replaces the first nor hides anything.
    if (I) return;
    I = this;
    for (auto& other : hiddenWhilePlaying)
        if (Engine::GameObject* go = other) go->SetActive(false);
}

// Clears the pointer only for its owner, so destroying a duplicate leaves the playing instance
// registered.
void BalloonManagerV2::OnDestroy() {
    if (I == this) I = nullptr;
}

void BalloonManagerV2::Start() {
    if (arrow) arrow->SetActive(false);
    Engine::Fingers::OnFingerUpdate().Add(this,
                                          [this](const Engine::Finger& f) { OnFingerUpdate(f); });
}

// Balloons are tested before bodies, so a press that hits both pops the balloon and attaches
// nothing.
void BalloonManagerV2::Update() {
    const GameManager* gm = GameManager::I;
    if (!gm || gm->currentGamePhase != GamePhase::Game || !cam) return;
    if (Engine::Input::GetMouseButtonDown(0)) {
        const Engine::Ray ray = cam->ScreenPointToRay(Engine::Input::mousePosition());
        RaycastHit hit;
        if (Physics::Raycast(ray, hit, Engine::Mathf::Infinity, balloonLayer.value)) {
            // A touch on a balloon only pops it.
            if (Balloon* balloon = hit.collider->gameObject()->GetComponentInParent<Balloon>())
                balloon->PopThis();
            // Leaves even when the collider has no Balloon above it; the press must not fall
            // through to the body behind.
            return;
        }
        // A static collider has no body for a balloon to pull.
        if (Physics::Raycast(ray, hit, Engine::Mathf::Infinity, stickable.value) && hit.rigidbody)
            SpawnBalloon(hit.rigidbody->transform(), hit.rigidbody, hit.point);
    }
    // Comes after the press handling, so a balloon attached above can get its first OnHold in the
    // same frame. The Ref is tested as well because the flag alone does not show that the balloon
    // still exists.
    if (Engine::Input::GetMouseButton(0) && isBalloonSelected)
        if (Balloon* balloon = currentBalloon) balloon->OnHold();
    // Ends only the hold; currentBalloon keeps naming the last balloon attached.
    if (Engine::Input::GetMouseButtonUp(0)) {
        isBalloonSelected = false;
        if (arrow) arrow->SetActive(false);
    }
}

void BalloonManagerV2::SpawnBalloon(Engine::Transform* pointParent, Engine::Rigidbody* body,
                                    Vector3 hitPoint) {
    Engine::GameObject* source = balloonTemplate;
    if (!source || !pointParent) return;
    Engine::GameObject* made = Engine::Object::Instantiate(source, pointParent->position(),
                                                           Engine::Quaternion::identity());
    // The anchor is a child of the body's transform placed at the touched point, so it follows the
    // body as it moves. Without a template a bare object does the same job.
    Engine::GameObject* anchor = nullptr;
    if (Engine::GameObject* marker = endPointTemplate) {
        anchor = Engine::Object::Instantiate(marker, hitPoint, Engine::Quaternion::identity(),
                                             pointParent);
    } else {
        anchor = Engine::GameObject::Create("EndPoint");
        anchor->transform()->SetParent(pointParent, true);
        anchor->transform()->SetPosition(hitPoint);
    }
    Balloon* balloon = made->GetComponent<Balloon>();
    if (!balloon) return;
    // No collider id, so anything of the balloon's ray mask blocks it; always counted as the
    // character's, so the pop-all button takes it and its anchor goes with it.
    balloon->ConfigThis(anchor->transform(), body, ToolType::Up, 0, true);
    currentBalloon = balloon;
    isBalloonSelected = true;
}

Engine::Rigidbody* BalloonManagerV2::PushedBody() const {
    // An assigned player wins; otherwise the game manager's player0 is looked up on each call, so
    // a change of character is followed.
    PlayerManager* character =
        player ? player.Get() : (GameManager::I ? GameManager::I->player0.Get() : nullptr);
    if (!character) return nullptr;
    // The ragdoll's first body in hierarchy order is its torso; found afresh every touching
    // frame (the worn character changes with the skin), so without building a list.
    return character->gameObject()->GetComponentInChildren<Engine::Rigidbody>();
}

void BalloonManagerV2::OnFingerUpdate(const Engine::Finger& finger) {
    if (isBalloonSelected) return;
    Engine::Rigidbody* body = PushedBody();
    if (!body) return;
    const float d = finger.SwipeScaledDelta().x;
    if (Engine::GameObject* indicator = arrow) {
        indicator->SetActive(true);
        indicator->transform()->SetPosition(body->transform()->position());
        // The sign carries the direction: a swipe of 150 gives a y scale of 0.5, and -150 gives
        // -0.5, which flips the arrow.
        indicator->transform()->SetLocalScale({1, d / ArrowFullSwipe, 1});
    }
    // The same swipe of 150 pushes with 150 / 30 = 5 along x, and a finger at rest adds no force.
    body->AddForce({d / SwipePerNewton, 0, 0}, Engine::ForceMode::Force);
}

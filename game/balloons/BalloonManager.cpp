/*
 * Turns pointer input into balloons, pops, clicks and bomb blasts, and keeps the list of balloons
 * that are alive. Update reads the input during play: in the select scheme one press does
 * everything, while in the drag scheme a press on a tool button sets didHitButton, and the hold
 * and release that follow depend on it. Placement runs through SpawnBalloon to
 * Balloon::ConfigThis, which adds the balloon to aliveBalloons; its pop comes back through
 * ABalloonPopped. Phase changes cancel a drag, clear the list and set the second button's tool.
 */
#include "game/balloons/BalloonManager.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/Quillmoor/SoundController.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManagerV2.h"
#include "game/balloons/OnPointerDownEvent.h"
#include "game/balloons/PlayerManager.h"
#include "game/balloons/PointerSphere.h"
#include "game/flow/CameraShake.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/LevelData.h"
#include "game/flow/SaveLoad.h"
#include "game/level/Clickable.h"
#include "game/ui/Ui_Game.h"

using Engine::Physics;
using Engine::RaycastHit;
using Engine::Vector3;

namespace {

// The collider hit may sit on a child, such as a mesh, so the search goes up through the parents.
Balloon* BalloonOf(const Engine::Collider* c) {
    return c ? c->gameObject()->GetComponentInParent<Balloon>() : nullptr;
}

void PlaySound(Enums::SoundId id) {
    if (auto* sounds = Quillmoor::SoundManager::instance_sound) sounds->Play(id);
}

// Outlines may be null, so fn must test them. Its second argument is true for the level's
// obstacles and false for the players.
template <class Fn>
void ForEachOutline(Fn&& fn) {
    GameManager* gm = GameManager::I;
    if (!gm) return;
    if (LevelData* level = gm->currentLevel)
        for (auto& outline : level->obstacleOutlines) fn(outline.Get(), true);
    for (PlayerManager* player : {gm->player0.Get(), gm->player1.Get()})
        if (player) fn(player->outline.Get(), false);
}

}  // namespace

void BalloonManager::Awake() {
    if (!I) I = this;
}

void BalloonManager::OnDestroy() {
    if (I == this) I = nullptr;
}

void BalloonManager::Start() {
    if (GameManager::I)
        GameManager::I->OnGamePhaseChange.Add(this,
                                              [this](GamePhase p) { OnOnGamePhaseChange(p); });
    ConfigBalloonModel();
}

// Balloons read the skin once, in ConfigThis, so a change shows on the next up balloon and not on
// those already placed.
void BalloonManager::ConfigBalloonModel() {
    if (SaveLoad::I) currentBalloonSkin = SaveLoad::I->mergeTowerSave.toolInUse;
}

bool BalloonManager::IsSelectScheme() {
    return GlobalGameManager::I && GlobalGameManager::I->currentV13AB == V13AB::V13SelectNotDrag;
}

Engine::Ray BalloonManager::TouchRay(Vector3 screenPoint) const {
    return cam->ScreenPointToRay(screenPoint);
}

Engine::Ray BalloonManager::OffsetRay(Vector3 screenPoint) const {
    screenPoint.y += static_cast<float>(OffsetPixels(Engine::Screen::height));
    return cam->ScreenPointToRay(screenPoint);
}

void BalloonManager::Update() {
    const GameManager* gm = GameManager::I;
    // The drag-aim scheme takes the touches when it plays; the list and the skin stay here.
    if (!gm || !cam || BalloonManagerV2::IsPlaying()) return;
    if (gm->currentGamePhase != GamePhase::Game && gm->currentGamePhase != GamePhase::MergeTower)
        return;
    const Vector3 finger = Engine::Input::mousePosition();
    // The press is handled before didHitButton is read, so a press and release seen in the same
    // frame still start and finish a drag.
    if (Engine::Input::GetMouseButtonDown(0)) PointerDown(finger);
    if (IsSelectScheme() || !didHitButton) return;
    if (Engine::Input::GetMouseButton(0)) PointerHeld(finger);
    if (Engine::Input::GetMouseButtonUp(0)) PointerUp(finger);
}

// A direct hit on the balloon layer settles the tap. Otherwise the ray is cast on sphereCastLayer
// to find a point in the scene, and a balloon within PopRadius of it is popped, which forgives a
// near miss.
void BalloonManager::PopAt(const Engine::Ray& touchRay) {
    RaycastHit hit;
    if (Physics::Raycast(touchRay, hit, Engine::Mathf::Infinity, balloonLayer.value)) {
        if (Balloon* balloon = BalloonOf(hit.collider)) balloon->PopThis();
        return;
    }
    if (!Physics::Raycast(touchRay, hit, Engine::Mathf::Infinity, sphereCastLayer.value)) return;
    Engine::Collider* near = nullptr;
    if (Physics::OverlapSphereNonAlloc(hit.point, PopRadius, &near, 1, balloonLayer.value) == 1)
        if (Balloon* balloon = BalloonOf(near)) balloon->PopThis();
}

void BalloonManager::ClickAt(const Engine::Ray& touchRay) {
    RaycastHit hit;
    if (!Physics::Raycast(touchRay, hit, Engine::Mathf::Infinity, stickable.value)) return;
    if (!hit.collider->CompareTag("Clickable")) return;
    if (auto* clickable = hit.collider->GetComponent<Clickable>()) clickable->OnClickThis();
}

void BalloonManager::PointerDown(Vector3 screenPoint) {
    // A press on a button of the screens (the floating piggy, the restart button, a pop-up's
    // buttons) is that button's: the level behind it is not popped, clicked or given a balloon.
    // The drawn tool buttons catch no UI rays, so presses on them go on to their colliders.
    if (Engine::EventSystem::ClickHandlerOf(
            Engine::EventSystem::Raycast({screenPoint.x, screenPoint.y})))
        return;
    const Engine::Ray ray = TouchRay(screenPoint);
    PopAt(ray);
    RaycastHit hit;
    // No mask is given: the nearest collider hit must be the button, so one covered by another
    // collider is not pressed.
    const bool onButton = Physics::Raycast(ray, hit) && hit.collider->CompareTag("button");
    auto* button = onButton ? hit.collider->GetComponent<OnPointerDownEvent>() : nullptr;

    if (IsSelectScheme()) {
        if (button) {
            button->OnHit();
            EnableOutlines();
        }
        ClickAt(ray);
        if (!isToolSellected) return;
        // Any stickable hit ends the tap, even one that SpawnOnHit refuses for want of a body; the
        // wider search is for taps that miss every stickable collider.
        if (Physics::Raycast(ray, hit, Engine::Mathf::Infinity, stickable.value)) {
            SpawnOnHit(hit);
            return;
        }
        // The search centre is moved 0.5 along negative z, so a hit at z 2 is searched around z
        // 1.5.
        if (Physics::Raycast(ray, hit))
            SpawnNear(hit.point + Vector3{0, 0, -0.5f}, TapNearMissRadius);
        return;
    }

    if (button) {
        button->OnHit();
        // PointerHeld and PointerUp run only once this is set, so a press elsewhere never starts a
        // drag.
        didHitButton = true;
        Engine::Haptics::Play(Engine::HapticImpulse::Light);
        if (pointerSphere) pointerSphere->EnableThis(currentToolType);
        EnableOutlines();
    }
    ClickAt(ray);
}

// When the ray hits nothing the sphere stays where it was, and a bomb released then goes off at
// that last point.
void BalloonManager::PointerHeld(Vector3 screenPoint) {
    const Engine::Ray ray = OffsetRay(screenPoint);
    RaycastHit hit;
    const int32_t mask =
        currentToolType == ToolType::Bomb ? dirtWallLayer.value : Physics::DefaultRaycastLayers;
    if (Physics::Raycast(ray, hit, Engine::Mathf::Infinity, mask) && pointerSphere)
        pointerSphere->transform()->SetPosition(hit.point);
}

void BalloonManager::PointerUp(Vector3 screenPoint) {
    DisableOutlines();
    const Engine::Ray ray = OffsetRay(screenPoint);
    if (currentToolType == ToolType::Bomb) {
        PlaySound(Enums::SoundId::炸弹爆炸);
        Engine::Haptics::Play(Engine::HapticImpulse::Heavy);
        const Vector3 at = pointerSphere ? pointerSphere->transform()->position() : Vector3::zero();
        ExplodeArea(at);
        // After the blast, whose dirt draws from the game's generator before the shake does.
        CameraShake::Play(CameraShake::Bomb);
    } else {
        RaycastHit hit;
        // What can hold a balloon is tried first; on a miss, the point hit on sphereCastLayer
        // becomes the centre of the near search.
        if (Physics::Raycast(ray, hit, Engine::Mathf::Infinity, stickable.value))
            SpawnOnHit(hit);
        else if (Physics::Raycast(ray, hit, Engine::Mathf::Infinity, sphereCastLayer.value))
            SpawnNear(hit.point, DragNearMissRadius);
    }
    if (pointerSphere) pointerSphere->DisableThis();
    didHitButton = false;
}

// The balloon is hung on the body, but the id and the player tag come from the collider hit.
// Balloon::FixedUpdate compares that id with its ray's hit, so the balloon is not blocked by the
// collider it was attached to.
bool BalloonManager::SpawnOnHit(const RaycastHit& hit) {
    // A child collider of a compound reports the body it moves with; a static collider has
    // none, and a balloon on it would have nothing to pull.
    if (!hit.rigidbody) return false;
    SpawnBalloon(hit.rigidbody->transform(), hit.rigidbody, hit.point,
                 hit.collider->GetInstanceID(), hit.collider->CompareTag("Player"));
    return true;
}

// Takes the one collider the query returns, without looking for the nearest. The anchor goes on
// its closest point to the search centre, so the string ends on the object and not in the gap
// beside it.
void BalloonManager::SpawnNear(Vector3 point, float radius) {
    Engine::Collider* near = nullptr;
    if (Physics::OverlapSphereNonAlloc(point, radius, &near, 1, stickable.value) != 1) return;
    Engine::Rigidbody* body = near->attachedRigidbody();
    if (!body) return;
    SpawnBalloon(near->transform(), body, near->ClosestPoint(point), near->GetInstanceID(),
                 near->CompareTag("Player"));
}

// In the select scheme, with Up in hand, a second tap on Up puts it down and shows NoButton; a
// third takes it up again, because isToolSellected is then false. The drag scheme just stores the
// tool.
void BalloonManager::ChangeCurrentPuller(ToolType to) {
    if (IsSelectScheme()) {
        const bool deselect = to == currentToolType && isToolSellected;
        isToolSellected = !deselect;
        if (Ui_Game::I) Ui_Game::I->ChangeActiveTool(deselect ? NoButton : static_cast<int>(to));
    }
    currentToolType = to;
}

void BalloonManager::SpawnBalloon(Engine::Transform* pointParent, Engine::Rigidbody* body,
                                  Vector3 hitPoint, int IID, bool isPlayer) {
    if (SoundController::I) SoundController::I->PlaySound(6);
    Engine::Haptics::Play(Engine::HapticImpulse::Light);
    Engine::GameObject* source = balloonTemplate;
    if (!source || !pointParent) return;
    // The balloon starts at the parent's position and not at the hit; Balloon::FixedUpdate then
    // brings it to its place by halves.
    Engine::GameObject* made = Engine::Object::Instantiate(source, pointParent->position(),
                                                           Engine::Quaternion::identity());
    Engine::GameObject* anchor = nullptr;
    if (Engine::GameObject* marker = endPointTemplate)
        anchor = Engine::Object::Instantiate(marker, hitPoint, Engine::Quaternion::identity(),
                                             pointParent);
    else {
        anchor = Engine::GameObject::Create("EndPoint");
        // Parented first, then placed in world space at the hit, so the anchor sits where the
        // marker would and moves with its parent.
        anchor->transform()->SetParent(pointParent, true);
        anchor->transform()->SetPosition(hitPoint);
    }
    if (auto* balloon = made->GetComponent<Balloon>())
        balloon->ConfigThis(anchor->transform(), body, currentToolType, IID, isPlayer);
    // ConfigThis has put the balloon on aliveBalloons by now; checked any earlier, the button
    // would miss it.
    CheckForPlayerBalloonsPopButton();
}

void BalloonManager::ABalloonPopped(Balloon* balloon) {
    auto it = std::find(aliveBalloons.begin(), aliveBalloons.end(), balloon);
    if (it != aliveBalloons.end()) aliveBalloons.erase(it);
    if (GameManager::I) GameManager::I->canShowPopPointer = false;
    CheckForPlayerBalloonsPopButton();
}

void BalloonManager::CheckForPlayerBalloonsPopButton() {
    const bool onPlayer = std::any_of(aliveBalloons.begin(), aliveBalloons.end(),
                                      [](auto& b) { return b && b->isAttachedToThePlayer; });
    if (Ui_Game::I) Ui_Game::I->HideShowPopPlayerBalloons(onPlayer);
}

void BalloonManager::PopCharBalloons() {
    // PopThis calls back into ABalloonPopped, which erases from aliveBalloons; looping over the
    // list itself would break the iteration at the first pop.
    const std::vector<Engine::Ref<Balloon>> copy = aliveBalloons;
    for (Balloon* balloon : copy)
        if (balloon && balloon->isAttachedToThePlayer) balloon->PopThis();
}

void BalloonManager::EnableOutlines() {
    ForEachOutline([](Engine::Outline* outline, bool) {
        if (outline) outline->SetEnabled(true);
    });
}

void BalloonManager::DisableOutlines() {
    ForEachOutline([](Engine::Outline* outline, bool obstacle) {
        if (outline) outline->SetEnabled(false);
        if (obstacle) PlaySound(Enums::SoundId::连接道具球);
    });
}

void BalloonManager::ExplodeArea(Vector3 explosionPos) {
    if (Engine::ParticleSystem* effect = dirtExplodeParticle) {
        effect->transform()->SetPosition(explosionPos);
        effect->Play();
    }
    dirtPieces_ = Physics::OverlapSphere(explosionPos, DirtRadius, dirtPartsLayer.value);
    for (Engine::Collider* piece : dirtPieces_) {
        Engine::Rigidbody* body = piece->attachedRigidbody();
        if (!body) continue;
        // A kinematic body ignores forces, so it is freed before the push.
        body->isKinematic = false;
        body->AddForce({0, 0, static_cast<float>(Engine::Random::Range(10, 20))},
                       Engine::ForceMode::Impulse);
    }
    bombBodies_.assign(BombBodies, nullptr);
    const int found = Physics::OverlapSphereNonAlloc(explosionPos, BombRadius, bombBodies_.data(),
                                                     BombBodies, stickable.value);
    // Colliders of one compound share a body: it is pushed once.
    Engine::Rigidbody* pushed[BombBodies] = {};
    for (int i = 0; i < found; ++i) {
        Engine::Rigidbody* body = bombBodies_[static_cast<size_t>(i)]->attachedRigidbody();
        // Skipped entries leave null in pushed, and a null body is rejected before the search. For
        // colliders of bodies A, A, B the second A is found in the first slot and skipped, leaving
        // A, null, B.
        if (!body || std::find(pushed, pushed + i, body) != pushed + i) continue;
        pushed[i] = body;
        // VelocityChange leaves mass out, so at equal distance a heavy body gains as much speed as
        // a light one.
        body->AddExplosionForce(BombForce, explosionPos, BombRadius, 0,
                                Engine::ForceMode::VelocityChange);
    }
}

void BalloonManager::CancelDrag() {
    // Input is not read outside play, so a release there would never be seen and the next
    // level would start with a drag under way.
    if (!didHitButton) return;
    if (pointerSphere) pointerSphere->DisableThis();
    didHitButton = false;
}

void BalloonManager::OnOnGamePhaseChange(GamePhase phase) {
    if (phase != GamePhase::Game && phase != GamePhase::MergeTower) CancelDrag();
    switch (phase) {
        case GamePhase::End:
            DisableOutlines();
            // Each listening balloon hears End too and pops itself. ABalloonPopped copes with a
            // missing entry, so it does not matter who is told first.
            aliveBalloons.clear();
            break;
        case GamePhase::Game:
            if (IsSelectScheme() && Ui_Game::I) Ui_Game::I->ChangeActiveTool(NoButton);
            if (OnPointerDownEvent* second = secondButtonWithCollider) {
                const LevelData* level =
                    GameManager::I ? GameManager::I->currentLevel.Get() : nullptr;
                // No level counts as a balloon level, which makes the second button Up.
                const SecondToolType kind = level ? level->secondToolType : SecondToolType::balloon;
                second->dr = kind == SecondToolType::bomb     ? ToolType::Bomb
                             : kind == SecondToolType::weight ? ToolType::Down
                                                              : ToolType::Up;
            }
            break;
        case GamePhase::Menu:
            // Undoes the last level's choice, so a bomb or weight does not stay on the button in
            // the menu.
            if (OnPointerDownEvent* second = secondButtonWithCollider) second->dr = ToolType::Up;
            break;
        default:
            break;
    }
}

UPFLOAT_REGISTER(BalloonManager, "BalloonManager") {
    t.Field("cam", &BalloonManager::cam);
    t.Field("balloonTemplate", &BalloonManager::balloonTemplate);
    t.Field("endPointTemplate", &BalloonManager::endPointTemplate);
    t.Field("stickable", &BalloonManager::stickable);
    t.Field("balloonLayer", &BalloonManager::balloonLayer);
    t.Field("dirtWallLayer", &BalloonManager::dirtWallLayer);
    t.Field("dirtPartsLayer", &BalloonManager::dirtPartsLayer);
    t.Field("sphereCastLayer", &BalloonManager::sphereCastLayer);
    t.Field("dirtExplodeParticle", &BalloonManager::dirtExplodeParticle);
    t.Field("currentToolType", &BalloonManager::currentToolType);
    t.Field("pointerSphere", &BalloonManager::pointerSphere);
    t.Field("secondButtonWithCollider", &BalloonManager::secondButtonWithCollider);
    t.Handler("PopCharBalloons", &BalloonManager::PopCharBalloons);
    t.Handler("EnableOutlines", &BalloonManager::EnableOutlines);
    t.Handler("DisableOutlines", &BalloonManager::DisableOutlines);
    t.Handler("ConfigBalloonModel", &BalloonManager::ConfigBalloonModel);
}

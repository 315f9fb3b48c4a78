/*
 * Moves a door between a closed value captured in Awake and an open value set in content. Button
 * events only switch _targetVector between the two, and FixedUpdate closes in on it step by step;
 * an Animation door has its tween played and paused instead. Subscribe runs from both OnEnable and
 * Start and fills in whatever is still missing, while OnDisable drops the subscriptions. A change
 * to the Game phase rewinds Animation doors only.
 */
#include "game/level/DoorController.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenAnimation.h"
#include "game/flow/GameManager.h"
#include "game/level/ButtonController.h"

// The closed value is taken when the door first wakes, not at its start: it listens from its
// enabling on, and a level start raises Game before a fresh instance's doors have started.
void DoorController::Awake() {
    Engine::Transform* tr = transform();
    switch (doorMovementType) {
        case DoorMovementType::PositionChange:
            _startVector = tr->localPosition();
            break;
        case DoorMovementType::RotationChange:
            // World angles, because FixedUpdate blends and writes the world rotation; local ones
            // would turn a closed door under a rotated parent.
            _startVector = tr->eulerAngles();
            break;
        case DoorMovementType::ScaleChange:
            _startVector = tr->localScale();
            break;
        case DoorMovementType::Animation:
            _startVector = tr->position();
            _startRot = tr->rotation();
            break;
    }
    // With the target equal to the closed value, the door stays still until the first press.
    _targetVector = _startVector;
}

void DoorController::OnEnable() {
    Subscribe();
}

void DoorController::Start() {
    Subscribe();
}

void DoorController::OnDisable() {
    Unsubscribe();
}

void DoorController::Subscribe() {
    // An empty token marks what is not yet heard, so the second call from Start adds no duplicate
    // listener.
    if (!pressedToken_) {
        if (ButtonController* button = buttonController) {
            // Remembered apart from buttonController, so Unsubscribe removes the tokens from the
            // button that issued them.
            heardButton_ = button;
            pressedToken_ = button->ButtonPressed.Add(this, [this] { ButtonPressed(); });
            notPressedToken_ = button->ButtonNotPressed.Add(this, [this] { ButtonNotPressed(); });
        }
    }
    if (!phaseToken_ && GameManager::I) {
        heardManager_ = GameManager::I;
        phaseToken_ =
            GameManager::I->OnGamePhaseChange.Add(this, [this](GamePhase p) { OnOnGamePhaseChange(p); });
    }
}

void DoorController::Unsubscribe() {
    if (ButtonController* button = heardButton_) {
        button->ButtonPressed.Remove(pressedToken_);
        button->ButtonNotPressed.Remove(notPressedToken_);
    }
    if (GameManager* manager = heardManager_) manager->OnGamePhaseChange.Remove(phaseToken_);
    heardButton_ = nullptr;
    heardManager_ = nullptr;
    // Cleared tokens let the next OnEnable subscribe again.
    pressedToken_ = notPressedToken_ = phaseToken_ = {};
}

void DoorController::ButtonPressed() {
    if (doorMovementType == DoorMovementType::Animation) {
        if (Engine::TweenAnimation* anim = tweenAnimation) anim->DOPlay();
    } else {
        _targetVector = targetVector;
    }
}

void DoorController::ButtonNotPressed() {
    if (doorMovementType == DoorMovementType::Animation) {
        // Paused where it is; the next press goes on from there.
        if (Engine::TweenAnimation* anim = tweenAnimation) anim->DOPause();
    } else {
        _targetVector = _startVector;
    }
}

void DoorController::FixedUpdate() {
    Engine::Transform* tr = transform();
    switch (doorMovementType) {
        case DoorMovementType::PositionChange:
            // Each step covers 5 % of what is left: with 1 m to go the door moves 0.05 m, then
            // 0.0475 m, slowing as it nears the target. A reversal midway simply continues from
            // the current position.
            tr->SetLocalPosition(
                Engine::Vector3::Lerp(tr->localPosition(), _targetVector, StepFraction));
            break;
        case DoorMovementType::RotationChange:
            tr->SetRotation(Engine::Quaternion::Lerp(
                tr->rotation(), Engine::Quaternion::Euler(_targetVector), StepFraction));
            break;
        case DoorMovementType::ScaleChange:
            tr->SetLocalScale(Engine::Vector3::Lerp(tr->localScale(), _targetVector, StepFraction));
            break;
        case DoorMovementType::Animation:
            break;  // the tween moves the door
    }
}

void DoorController::OnOnGamePhaseChange(GamePhase phase) {
    if (phase == GamePhase::Game) ResetThis();
}

void DoorController::ResetThis() {
    // The other kinds keep their place and target when the phase changes.
    if (doorMovementType != DoorMovementType::Animation) return;
    if (Engine::TweenAnimation* anim = tweenAnimation) {
        // Rewound, not only paused: the next press plays the animation from its beginning.
        anim->DORewind();
        anim->DOPause();
    }
    // Written after the rewind, so the recorded world pose is the last one set here.
    transform()->SetPositionAndRotation(_startVector, _startRot);
}

UPFLOAT_REGISTER(DoorController, "DoorController") {
    t.Field("buttonController", &DoorController::buttonController);
    t.Field("targetVector", &DoorController::targetVector);
    t.Field("tweenAnimation", &DoorController::tweenAnimation);
    t.Field("doorMovementType", &DoorController::doorMovementType);
}

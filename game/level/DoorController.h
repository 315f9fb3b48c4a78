#pragma once
// A door that opens while its pressure button is down: it slides, turns or grows 5 % of the
// remaining way per physics step toward its open or closed value, or plays and pauses a designed
// tween animation.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class TweenAnimation;
}
class ButtonController;
class GameManager;

class DoorController : public Engine::Component {
public:
    enum class DoorMovementType : int32_t {
        PositionChange = 0,  ///< local position
        RotationChange = 1,  ///< world Euler angles (degrees)
        ScaleChange = 2,     ///< local scale
        Animation = 3,       ///< the designed tweenAnimation
    };

    /// Fraction of the remaining way a door moves per physics step.
    static constexpr float StepFraction = 0.05f;

    Engine::Ref<ButtonController> buttonController;
    /// The open value: a local position, Euler angles or a local scale, by doorMovementType.
    Engine::Vector3 targetVector;
    /// The closed value of the same kind; for Animation, the door's world position.
    Engine::Vector3 _startVector;
    Engine::Vector3 _targetVector;  ///< the value the door is moving to
    Engine::Quaternion _startRot;   ///< Animation: the door's world rotation when closed
    /// Animation: the designed tween, with auto-play off in the template.
    Engine::Ref<Engine::TweenAnimation> tweenAnimation;
    DoorMovementType doorMovementType = DoorMovementType::PositionChange;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void ButtonPressed();
    void ButtonNotPressed();
    void ResetThis();
    void OnOnGamePhaseChange(GamePhase phase);
    /// Subscribes whatever is not yet subscribed (the game manager may wake after a scene-held
    /// level's doors).
    void Subscribe();
    void Unsubscribe();

    Engine::Ref<ButtonController> heardButton_;
    Engine::Ref<GameManager> heardManager_;
    Engine::EventToken pressedToken_, notPressedToken_, phaseToken_;
};

template <>
struct Engine::EnumNames<DoorController::DoorMovementType> {
    static constexpr const char* names[] = {"PositionChange", "RotationChange", "ScaleChange",
                                            "Animation"};
};

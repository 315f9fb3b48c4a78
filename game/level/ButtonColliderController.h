#pragma once
// The sensor on a pressure button's cap: every collider inside the cap's trigger volume holds the
// button down, and the cap sinks while it is down.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Collider;
}
class ButtonController;

class ButtonColliderController : public Engine::Component {
public:
    /// How far the cap sinks while the button is down (m, local).
    static constexpr float PressDepth = 0.4f;
    /// Seconds the cap takes to sink or rise.
    static constexpr float MoveSeconds = 0.5f;

    Engine::Ref<ButtonController> buttonController;
    Engine::Vector3 startPos;  ///< the cap's raised local position, recorded at start
    /// One entry per trigger entry, so an object whose collider entered twice must leave twice.
    std::vector<Engine::Ref<Engine::GameObject>> obsOnButton;

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void ButtonMove(bool pressed);
    void Release();
    void EraseEntry(size_t index);

    /// The collider behind each entry of obsOnButton, parallel to it: the engine reports no exit
    /// for a collider that is destroyed, disabled or deactivated, so the sensor looks for itself.
    std::vector<Engine::Ref<Engine::Collider>> entryColliders_;
    Engine::Tween capTween_;
};

#pragma once
// A balloon: a small kinematic body tied by its string to an anchor on a rigid body, pulling that
// body every physics step in its tool's direction with a force that ramps up from nothing. It
// pops when tapped, on a spike, on a wall (up balloons, while the level lets them) and at every
// level start and end; a popped balloon lingers 3 s for its burst, then goes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "game/balloons/ToolType.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class Collider;
class LineRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace Engine

class Balloon : public Engine::Component {
public:
    Engine::Ref<Engine::Rigidbody> rb;  ///< the balloon's own kinematic body, placed every step
    Engine::Ref<Engine::Rigidbody> targetRb;  ///< the body it pulls
    Engine::Ref<Engine::Transform> endPoint;  ///< the anchor on the pulled object
    bool isAlive = false;                     ///< from attach until the pop, never again afterwards
    Engine::Vector3 targetForce;  ///< only its direction is used, by the horizontal tools
    ToolType toolType = ToolType::Up;
    Engine::Ref<Engine::Collider> coll;  ///< solid from attach, off after the pop
    Engine::Ref<Engine::Transform> currentMesh;
    /// Pop bursts: entry 1 for the up tool, entry 0 for every other.
    std::vector<Engine::Ref<Engine::ParticleSystem>> particles;
    std::vector<Engine::Ref<Engine::Transform>> endPoints;  ///< per tool: where the string is tied
    std::vector<Engine::Ref<Engine::Transform>> meshes;     ///< per tool: its look
    Engine::Ref<Engine::Transform> tip;
    Engine::Ref<Engine::LineRenderer> line;  ///< the string: the tip, then the anchor
    Engine::LayerMask balloonRayMask;        ///< colliders that block the balloon
    float upMultiplier = 1;  ///< seconds held (drag-aim placement); sets the mesh scale in OnHold
    Engine::Vector3 rayDirection;
    float baloonTypeMultiplier = 0;  ///< pull scale of the vertical tools
    float cForce = 0;                ///< current pull factor
    float tForce = 0;                ///< the factor cForce ramps towards
    int attachedInstanceID = 0;      ///< the collider it was attached to; 0 when none was given
    bool isAttachedToThePlayer = false;
    std::vector<Engine::Ref<Engine::GameObject>> balloonSkins;  ///< up-balloon looks, one shown

    /// Fraction of the remaining way to tForce that cForce moves each physics step.
    static constexpr float ForceRamp = 0.05f;
    /// Length of the blocking ray from the anchor (m), also how far the balloon floats from it.
    static constexpr float RayLength = 1.0f;
    /// Scaled seconds a popped balloon stays for its burst.
    static constexpr float DestroyDelay = 3.0f;

    /// Attaches a freshly made balloon: `anchor` on the pulled object, `body` to pull, the tool,
    /// the hit collider's instance id and whether that collider is the character's.
    void ConfigThis(Engine::Transform* anchor, Engine::Rigidbody* body, ToolType dr, int IID,
                    bool isPlayer);
    /// Pops it; nothing when it is not alive.
    void PopThis();
    /// Grows the mesh while the finger holds the balloon (drag-aim placement).
    void OnHold();

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void OnOnGamePhaseChange(GamePhase phase);
    /// Listens to phase changes once, from attach or from the set-up call, whichever is first.
    void ListenToPhases();
    bool listening_ = false;
};

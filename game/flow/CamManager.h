#pragma once
// The camera rig of the game scene: a root that glides towards a target, with the camera as a
// child whose local distance and tilt give the view. The distance is fitted to the screen's shape
// once, when the rig is created; each phase change re-aims the rig (home for the menu, the level
// and its end, turned aside to the shop, following the bonus character or the merge tower), and
// also starts the level's statistics and switches the menu's native advertisement.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class TweenAnimation;
}

class CamManager : public Engine::Component {
public:
    /// Screens wider than this (width / height) are framed as this shape.
    static constexpr float MaxAspect = 0.47f;
    /// Camera distances (local z, m) at aspects 0.4 and 0.52 (the fit is capped at MaxAspect).
    static constexpr float NarrowDistance = -19.0f;
    static constexpr float WideDistance = -15.0f;
    /// Seconds of the camera's turn at a phase change.
    static constexpr float TurnSeconds = 0.6f;
    /// The camera's downward tilt (degrees about x) at home: the menu, the level and its end.
    static constexpr float HomeTilt = 9.0f;
    /// Fraction of the remaining way per second of physics time the rig glides.
    static constexpr float FollowRate = 3.0f;

    /// The camera distance (local z, m) for a screen of this width / height.
    static float DistanceFor(float aspect);

    /// Fits the camera's distance to the screen and puts the shop display at that depth.
    void SetCameraDistance();
    /// Where the rig is heading (world, m).
    Engine::Vector3 target() const { return targetPos; }
    /// The rig's home: where it stood when created (world, m).
    Engine::Vector3 home() const { return defaultPos; }

    Engine::Ref<Engine::GameObject> childCam;  ///< the camera, a child of the rig
    Engine::Ref<Engine::GameObject> shop;      ///< the shop display, at the camera's depth
    Engine::Ref<Engine::TweenAnimation>
        outlineAnimator;  ///< the highlight's pulse; on in Game only

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnOnGamePhaseChange(GamePhase phase);

private:
    void Turn(Engine::Vector3 euler, bool sine);

    Engine::Vector3 targetPos;
    Engine::Vector3 defaultPos;
};

#pragma once
// A short rotation shake of the view for the blows the player causes: the bomb, a grenade, a
// hard landing of the character, a merge-tower floor breaking. It lives on the lens, a child of
// the rig's camera that carries the camera itself, so it never fights the rig's tilt tween on
// the camera above it. The settings menu's shake switch (isShakeOn) silences it.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class CameraShake : public Engine::Component {
public:
    static inline CameraShake* I = nullptr;

    /// How hard and how long one kind of blow shakes the view.
    struct Kick {
        float degrees;  ///< the largest swing about each of x and y (z gets half)
        float seconds;
    };
    static constexpr Kick Bomb{1.6f, 0.4f};
    static constexpr Kick Grenade{1.2f, 0.35f};
    static constexpr Kick HardLanding{0.5f, 0.25f};
    static constexpr Kick FloorBreak{2.0f, 0.5f};
    /// Swings per second.
    static constexpr int Vibrato = 24;

    /// Shakes the view by `kick` while the shake switch is on; a newer kick replaces one still
    /// running, from the lens's rest.
    static void Play(Kick kick);
    /// Whether a shake is running.
    bool isShaking() const { return shake_.IsActive(); }

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;

private:
    void Shake(Kick kick);
    /// Stops a running shake and puts the lens back at rest.
    void Settle();

    Engine::Tween shake_;
};

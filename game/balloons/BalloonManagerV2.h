#pragma once
// The drag-aim control scheme, played instead of the tool buttons when the run chooses it: a
// touch on a body attaches an up balloon there, which grows while the finger stays down; a touch
// on a balloon pops it; while no balloon is held, dragging a finger sideways pushes the
// character sideways, shown by an arrow. Its balloons are ordinary balloons, listed by
// BalloonManager, which stays live and only leaves the input to this scheme.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace Engine {
class Camera;
class Rigidbody;
class Transform;
struct Finger;
}  // namespace Engine
class Balloon;
class PlayerManager;

class BalloonManagerV2 : public Engine::Component {
public:
    /// The character the drags push; unset, the one the game manager plays (the skin worn).
    Engine::Ref<PlayerManager> player;
    /// The instance playing this run; null when the tool-button scheme plays.
    static inline BalloonManagerV2* I = nullptr;
    Engine::Ref<Engine::Camera> cam;
    Engine::Ref<Engine::GameObject> balloonTemplate;
    Engine::Ref<Engine::GameObject> endPointTemplate;  ///< the anchor
    Engine::LayerMask stickable;                       ///< bodies that carry balloons
    Engine::LayerMask balloonLayer;
    Engine::Ref<Engine::GameObject> arrow;  ///< the push indicator; its local y points right
    bool isBalloonSelected = false;         ///< the balloon the current touch attached is held
    Engine::Ref<Balloon> currentBalloon;    ///< the balloon last attached
    /// What belongs to the other scheme (the tool buttons), hidden while this one plays.
    std::vector<Engine::Ref<Engine::GameObject>> hiddenWhilePlaying;

    /// Swipe (scaled units) that stretches the arrow to its full length.
    static constexpr float ArrowFullSwipe = 300.0f;
    /// Swipe (scaled units) per newton of push.
    static constexpr float SwipePerNewton = 30.0f;

    /// Chooses the scheme for the run before the game scene loads (the command line's
    /// --placement drag-aim): the scene's instance plays only when chosen, else it deactivates
    /// its object when it wakes.
    static void PlayInstead(bool chosen);
    static bool chosen();
    /// True while a live instance plays: BalloonManager then leaves the input alone.
    static bool IsPlaying();

    /// Attaches an up balloon at `hitPoint`, its anchor under `pointParent`, pulling `body`,
    /// and holds it.
    void SpawnBalloon(Engine::Transform* pointParent, Engine::Rigidbody* body,
                      Engine::Vector3 hitPoint);
    /// The finger service's per-finger update: pushes the character by the finger's sideways
    /// swipe while no balloon is held.
    void OnFingerUpdate(const Engine::Finger& finger);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The body a drag pushes: the character's first body, or null.
    Engine::Rigidbody* PushedBody() const;
};

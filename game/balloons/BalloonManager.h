#pragma once
// Turns the player's touches into the puzzle's actions: choosing a tool, attaching balloons to
// the character and to props, popping balloons, setting off the bomb and tapping clickable props.
// Two control schemes, fixed for the run by the V13 variant: drag (press on a tool button, drag
// the pointer to the target, release) and select (tap a tool button, then tap targets). Holds the
// living balloons in attach order.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "game/balloons/ToolType.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class Camera;
class Collider;
class ParticleSystem;
class Rigidbody;
class Transform;
struct Ray;
struct RaycastHit;
}  // namespace Engine
class Balloon;
class OnPointerDownEvent;
class PointerSphere;

class BalloonManager : public Engine::Component {
public:
    int currentBalloonSkin = 0;  ///< skin of up balloons, from the save's toolInUse
    static inline BalloonManager* I = nullptr;
    Engine::Ref<Engine::Camera> cam;  ///< whose rays select things
    Engine::Ref<Engine::GameObject> balloonTemplate;
    Engine::Ref<Engine::GameObject> endPointTemplate;  ///< the anchor
    Engine::LayerMask stickable;                       ///< bodies that carry balloons
    Engine::LayerMask balloonLayer;
    Engine::LayerMask dirtWallLayer;    ///< what the bomb pointer slides on
    Engine::LayerMask dirtPartsLayer;   ///< loose dirt the bomb throws away
    Engine::LayerMask sphereCastLayer;  ///< the surface whose hit centres the near-miss search
    Engine::Ref<Engine::ParticleSystem> dirtExplodeParticle;
    ToolType currentToolType = ToolType::Up;
    Engine::Ref<PointerSphere> pointerSphere;
    bool didHitButton = false;  ///< a drag began on a tool button and is not finished
    std::vector<Engine::Ref<Balloon>> aliveBalloons;
    Engine::Ref<OnPointerDownEvent> secondButtonWithCollider;  ///< its tool follows the level
    bool isToolSellected = false;                              ///< select scheme: a tool is in hand

    /// Near-miss radius of a release in the drag scheme and of a tap in the select scheme (m).
    static constexpr float DragNearMissRadius = 0.75f;
    static constexpr float TapNearMissRadius = 1.0f;
    /// How far a balloon under the finger may be missed and still pop (m).
    static constexpr float PopRadius = 1.0f;
    /// The bomb: how far it pushes bodies and loosens dirt (m), and how hard (m/s at the centre).
    static constexpr float BombRadius = 2.1f;
    static constexpr float DirtRadius = 1.0f;
    static constexpr float BombForce = 30.0f;
    /// Bodies the bomb pushes at most.
    static constexpr int BombBodies = 10;
    /// ChangeActiveTool's argument for no highlighted button.
    static constexpr int NoButton = 99;

    /// Selects a tool (a tool button was hit).
    void ChangeCurrentPuller(ToolType to);
    /// Attaches a balloon of the current tool: a new anchor at `hitPoint` under `pointParent`,
    /// pulling `body`. `IID` is the hit collider's instance id, `isPlayer` its "Player" tag.
    void SpawnBalloon(Engine::Transform* pointParent, Engine::Rigidbody* body,
                      Engine::Vector3 hitPoint, int IID, bool isPlayer);
    /// Called by every balloon when it pops.
    void ABalloonPopped(Balloon* balloon);
    /// Shows the pop-all button exactly while a living balloon hangs on the character.
    void CheckForPlayerBalloonsPopButton();
    /// Pops every living balloon on the character, oldest first.
    void PopCharBalloons();
    /// Switches the highlight of the selectable bodies (the level's obstacles, the characters).
    void EnableOutlines();
    void DisableOutlines();
    /// Reloads the up-balloon skin from the save.
    void ConfigBalloonModel();
    /// The bomb at a world point: loosens and throws the dirt near it, pushes nearby bodies away.
    void ExplodeArea(Engine::Vector3 explosionPos);

    /// The drag scheme's offset: a ray through the point this far above the finger (pixels).
    static int OffsetPixels(int screenHeight) { return screenHeight / 8; }
    /// Whether the run plays the select scheme.
    static bool IsSelectScheme();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnOnGamePhaseChange(GamePhase phase);
    /// Drops a drag under way: the pointer hides and nothing is attached.
    void CancelDrag();
    void PointerDown(Engine::Vector3 screenPoint);
    void PointerHeld(Engine::Vector3 screenPoint);
    void PointerUp(Engine::Vector3 screenPoint);
    void PopAt(const Engine::Ray& touchRay);
    void ClickAt(const Engine::Ray& touchRay);
    /// Attaches to the body of a ray hit; false (nothing attached) when the hit has no body.
    bool SpawnOnHit(const Engine::RaycastHit& hit);
    /// Attaches to the nearest stickable collider within `radius` of `point`.
    void SpawnNear(Engine::Vector3 point, float radius);
    Engine::Ray TouchRay(Engine::Vector3 screenPoint) const;
    Engine::Ray OffsetRay(Engine::Vector3 screenPoint) const;

    /// Query buffers, kept so a steady frame allocates nothing.
    std::vector<Engine::Collider*> bombBodies_;
    std::vector<Engine::Collider*> dirtPieces_;
};

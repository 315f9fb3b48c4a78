#pragma once
// The floating piggy bank: in some ordinary levels a piggy drifts over the screen for 15 s,
// bouncing off the edges of a box, and every tap adds 10 to its amount. Enough taps let the
// level-end screen offer the level's takings plus the piggy's amount for a video.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class ParticleSystem;
class Text;
class Transform;
}  // namespace Engine

class FloatingPiggyBankManager : public Engine::Component {
public:
    static inline FloatingPiggyBankManager* I = nullptr;

    /// Seconds the piggy stays once it appears.
    static constexpr float LifeSeconds = 15.0f;
    /// Seconds of play before a drawn piggy appears.
    static constexpr float SpawnAfterSeconds = 5.0f;
    /// Shortest time between two taps that both count (s).
    static constexpr float TapInterval = 0.1f;
    /// Amount one accepted tap adds.
    static constexpr int GoldPerTap = 10;
    /// An amount above this before a tap lets the level end offer the piggy.
    static constexpr int OfferAbove = 50;
    /// Levels with a counter up to this never draw a piggy.
    static constexpr int NoPiggyUpToLevel = 5;
    /// Seconds of the grow and shrink tweens.
    static constexpr float ScaleSeconds = 0.4f;

    /// Half-width of the bounce box in the piggy's parent's units; set at start from the screen.
    float with = 0;
    float height = 160;  ///< half-height of the bounce box
    /// Added to the piggy's local position every frame: a unit vector in the x-y plane.
    Engine::Vector3 moveVector;
    Engine::Ref<Engine::Transform> piggy;
    Engine::Ref<Engine::ParticleSystem> gemParticle;  ///< burst on each accepted tap
    int goldCollected = 0;                            ///< the piggy's amount in this level
    float currentGold = 0;                            ///< amount shown, easing to targetGold
    float targetGold = 0;
    Engine::Ref<Engine::Text> timerText;  ///< seconds left
    Engine::Ref<Engine::GameObject> piggyGO;
    Engine::Ref<Engine::GameObject> goldHeaderGO;
    Engine::Ref<Engine::Text> piggyGoldText;
    bool isPiggyAlive = false;  ///< from appearing until the timer runs out or the level ends
    float timeLeft = 0;         ///< seconds before the piggy leaves
    bool canSpawnInThisLevel = false;
    bool didSpawnInThisLevel = false;
    float timeSinceLastClick = 0;  ///< seconds since the last accepted tap, while alive

    /// Half-width of the bounce box for a screen of `width` × `height` pixels.
    static float BoxHalfWidth(float screenWidth, float screenHeight);
    /// The drift direction drawn as (a, b): (a, b, 0) made unit length, or +x when both are 0.
    static Engine::Vector3 DriftFrom(float a, float b);

    void SpawnPiggyBank();
    void HidePiggyBank();
    void OnClickPiggy();
    void OnOnGamePhaseChange(GamePhase phase);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

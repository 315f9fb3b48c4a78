/*
 * Runs a bonus piggy that drifts over the screen in some levels and collects gold from taps. Start
 * works out the drift box and direction and subscribes to phase changes. Entering the Game phase
 * clears the counters and decides whether the piggy may appear; End hides it. Update brings it in
 * once enough level time has passed, then drives the countdown, the gold label and the bouncing
 * while isPiggyAlive is set. OnClickPiggy only raises the target, and Update eases the shown
 * number towards it.
 */
#include "game/shop/FloatingPiggyBankManager.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"

namespace {

void SetText(Engine::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

void ScaleTo(Engine::GameObject* go, float scale, float seconds) {
    if (go) Engine::DOScale(go->transform(), scale, seconds);
}

}  // namespace

float FloatingPiggyBankManager::BoxHalfWidth(float screenWidth, float screenHeight) {
    // A 1080 by 1920 screen gives 300 / 1.778 - 20 = 148.75 units to each side of the centre; a
    // wider screen gives a wider box.
    return 300.0f / (screenHeight / screenWidth) - 20.0f;
}

Engine::Vector3 FloatingPiggyBankManager::DriftFrom(float a, float b) {
    // Both draws at 0 would leave the piggy standing still for the whole run. Divided here, not
    // by Vector3::normalized, which gives zero for any vector shorter than 1e-5.
    const double length = std::hypot(static_cast<double>(a), static_cast<double>(b));
    if (length == 0) return {1, 0, 0};
    // Scales the draw to length 1, so the speed is the same in every direction: 0.3 and 0.4 have
    // length 0.5 and give (0.6, 0.8).
    return {static_cast<float>(a / length), static_cast<float>(b / length), 0};
}

void FloatingPiggyBankManager::Awake() {
    // The first component to wake keeps the pointer; a later one does not replace it.
    if (!I) I = this;
}

void FloatingPiggyBankManager::OnDestroy() {
    if (I == this) I = nullptr;
}

void FloatingPiggyBankManager::Start() {
    with = BoxHalfWidth(static_cast<float>(Engine::Screen::width),
                        static_cast<float>(Engine::Screen::height));
    height = 160;
    const float a = Engine::Random::Range(-1.0f, 1.0f);
    const float b = Engine::Random::Range(-1.0f, 1.0f);
    moveVector = DriftFrom(a, b);
    if (GameManager::I)
        GameManager::I->OnGamePhaseChange.Add(this,
                                              [this](GamePhase p) { OnOnGamePhaseChange(p); });
}

void FloatingPiggyBankManager::OnOnGamePhaseChange(GamePhase phase) {
    if (phase == GamePhase::End) {
        HidePiggyBank();
        return;
    }
    if (phase != GamePhase::Game) return;
    canSpawnInThisLevel = false;
    didSpawnInThisLevel = false;
    if (Engine::GameObject* go = piggyGO)
        go->transform()->SetLocalRotation(Engine::Quaternion::identity());
    SetText(piggyGoldText, "0");
    targetGold = 0;
    goldCollected = 0;
    currentGold = 0;
    const bool bonus = GameManager::I && GameManager::I->isBonusLevel;
    // Without SaveLoad the level counts as 0. The level is compared after the draw below, so early
    // ordinary levels use up a random number too.
    const int counter = SaveLoad::I ? SaveLoad::I->playerProgress.currentLevel : 0;
    // The draw is made only for ordinary levels, as the condition reads.
    canSpawnInThisLevel = !bonus && Engine::Random::Range(0, 4) == 0 && counter > NoPiggyUpToLevel;
}

void FloatingPiggyBankManager::SpawnPiggyBank() {
    timeLeft = LifeSeconds;
    isPiggyAlive = true;
    ScaleTo(piggyGO, 1.0f, ScaleSeconds);
    // The header's full size is 0.4, not 1.
    ScaleTo(goldHeaderGO, 0.4f, ScaleSeconds);
}

void FloatingPiggyBankManager::HidePiggyBank() {
    // Drops at once, while the shrinking takes ScaleSeconds; later calls of Update return early
    // and no longer move the piggy.
    isPiggyAlive = false;
    ScaleTo(piggyGO, 0.0f, ScaleSeconds);
    ScaleTo(goldHeaderGO, 0.0f, ScaleSeconds);
}

void FloatingPiggyBankManager::Update() {
    const float levelTime = GameManager::I ? GameManager::I->timeSinceLevelStart : 0;
    if (canSpawnInThisLevel && !didSpawnInThisLevel && levelTime > SpawnAfterSeconds) {
        // Set before spawning and cleared only when the next Game phase begins, so this path
        // spawns at most once per level.
        didSpawnInThisLevel = true;
        SpawnPiggyBank();
    }
    if (!isPiggyAlive) return;
    const float dt = Engine::Time::deltaTime;
    timeSinceLastClick += dt;
    // Closes a tenth of the gap each frame. With a target of 10 the value runs 1, 1.9, 2.71 and
    // the label shows 1, 2, 3. Rounding up lets the label reach the target although the value only
    // creeps towards it from below.
    currentGold += (targetGold - currentGold) * 0.1f;
    SetText(piggyGoldText, std::to_string(static_cast<int>(std::ceil(currentGold))));
    timeLeft -= dt;
    // The rest of the frame still runs: the piggy shrinks while it drifts on.
    if (timeLeft < 0) HidePiggyBank();
    // Rounds to the nearest second: 2.6 shows 3, and 0.4 already shows 0.
    SetText(timerText, std::to_string(std::lround(timeLeft)));
    Engine::Transform* t = piggy;
    if (!t) return;
    // One local unit per frame, not scaled by the frame time.
    const Engine::Vector3 p = t->localPosition() + moveVector;
    t->SetLocalPosition(p);
    // Forces the sign and does not flip it, so a piggy still outside on the next frame keeps
    // heading inwards and cannot jitter at the edge. With a half width of 148.75, an x of 149.2
    // and a step of 0.6, the step becomes -0.6 and the next x is 148.6.
    if (p.x > with) moveVector.x = -std::abs(moveVector.x);
    if (p.x < -with) moveVector.x = std::abs(moveVector.x);
    if (p.y > height) moveVector.y = -std::abs(moveVector.y);
    if (p.y < -height) moveVector.y = std::abs(moveVector.y);
}

void FloatingPiggyBankManager::OnClickPiggy() {
    // The time compared here advances only in Update while the piggy is alive. A tap that comes
    // too early is dropped whole, without gold, particles or sound.
    if (timeSinceLastClick < TapInterval) return;
    // Looks at the gold before this tap is added, so the tap that first passes OfferAbove does not
    // set the flag; the next accepted one does.
    if (goldCollected > OfferAbove && GameManager::I) GameManager::I->canShowPiggyAtTheEnd = true;
    if (Engine::ParticleSystem* burst = gemParticle) burst->Emit(10);
    if (Engine::Transform* t = piggy) Engine::DOShakeRotation(t, 0.4f, 10.0f, 10, 90.0f, true);
    timeSinceLastClick = 0;
    goldCollected += GoldPerTap;
    targetGold = static_cast<float>(goldCollected);
    if (auto* sound = Quillmoor::SoundManager::instance_sound)
        sound->Play(Enums::SoundId::点击钻石猪);
}

UPFLOAT_REGISTER(FloatingPiggyBankManager, "FloatingPiggyBankManager") {
    t.Field("piggy", &FloatingPiggyBankManager::piggy);
    t.Field("gemParticle", &FloatingPiggyBankManager::gemParticle);
    t.Field("timerText", &FloatingPiggyBankManager::timerText);
    t.Field("piggyGO", &FloatingPiggyBankManager::piggyGO);
    t.Field("goldHeaderGO", &FloatingPiggyBankManager::goldHeaderGO);
    t.Field("piggyGoldText", &FloatingPiggyBankManager::piggyGoldText);
    t.Handler("SpawnPiggyBank", &FloatingPiggyBankManager::SpawnPiggyBank);
    t.Handler("HidePiggyBank", &FloatingPiggyBankManager::HidePiggyBank);
    t.Handler("OnClickPiggy", &FloatingPiggyBankManager::OnClickPiggy);
}

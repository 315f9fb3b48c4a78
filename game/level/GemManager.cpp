/*
 * Turns the character's touch into a single pickup. isAlive gates the trigger and is cleared
 * before anything else in GetGem, so further colliders tagged Player add nothing until ResetGem
 * sets it again. The pickup hides the mesh and leaves the gem's own component in place to be
 * reset.
 */
#include "game/level/GemManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"

void GemManager::OnTriggerEnter(Engine::Collider& other) {
    if (isAlive && other.CompareTag("Player")) GetGem();
}

void GemManager::GetGem() {
    isAlive = false;
    if (Engine::GameObject* look = mesh) look->SetActive(false);
    if (Engine::ParticleSystem* effect = explodeParticle) effect->Play();
    if (auto* sound = Quillmoor::SoundManager::instance_sound)
        sound->Play(Enums::SoundId::获得钻石, false);
    // Without a game manager the level counts as regular: 40 is credited, and no total for the
    // level is kept.
    const bool bonus = GameManager::I && GameManager::I->isBonusLevel;
    Engine::Haptics::Play(bonus ? Engine::HapticImpulse::Light : Engine::HapticImpulse::Success);
    const int amount = bonus ? BonusLevelAmount : RegularLevelAmount;
    if (GameManager::I) GameManager::I->GoldCollectedThisLevel += amount;
    CurrencyManager::GainGem(amount);
}

void GemManager::ResetGem() {
    isAlive = true;
    if (Engine::GameObject* look = mesh) look->SetActive(true);
}

UPFLOAT_REGISTER(GemManager, "GemManager") {
    t.Field("mesh", &GemManager::mesh);
    t.Field("isAlive", &GemManager::isAlive);
    t.Field("explodeParticle", &GemManager::explodeParticle);
}

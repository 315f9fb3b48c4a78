#include "game/ui/UiManager.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/CurrencyManager.h"

void UiManager::Awake() {
    if (!I) I = this;
    // The music runs from the moment the screens exist for the rest of the run.
    if (auto* sound = Quillmoor::SoundManager::instance_sound)
        sound->Play(Enums::SoundId::SoundBGM);
}

void UiManager::OnDestroy() {
    if (I == this) I = nullptr;
}

void UiManager::Start() {
    SetGoldAndGemValues();
}

void UiManager::SetGoldAndGemValues() {
    const float g = static_cast<float>(CurrencyManager::gem());
    ChangeGemValue(g);
    targetGem = g;
    currentGem = g;
}

void UiManager::ChangeGemValue(float targetValue) {
    shownGem_ = static_cast<int>(targetValue);
}

void UiManager::StartGemAnim(int /*changeAmount*/) {
    UpdateGemAmount();
}

void UiManager::UpdateGemAmount() {
    CancelInvoke();
    canLerpGem = true;
    targetGem = static_cast<float>(CurrencyManager::gem());
    Invoke("StopInvoke", 1.0f);
}

void UiManager::StopInvoke() {
    canLerpGem = false;
    ChangeGemValue(targetGem);
}

void UiManager::Update() {
    if (!canLerpGem) return;
    // A fixed fraction of the remaining way per frame, not scaled by the frame time.
    currentGem += (targetGem - currentGem) * 0.1f;
    ChangeGemValue(std::ceil(currentGem));
}

UPFLOAT_REGISTER(UiManager, "UiManager") {
    t.Handler("StopInvoke", &UiManager::StopInvoke);
}

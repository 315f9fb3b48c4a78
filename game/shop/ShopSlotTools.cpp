/*
 * Shows one balloon skin's state and carries out its buttons, working on the merge-tower record. A
 * video click notes the slot in ShopManager, the reward event finds that slot again and sets its
 * ownership flag, and OnClickUse then puts the skin in use. ShopManager::ConfigStore must have
 * assigned Index, and it brings each change back through ConfigThis.
 */
#include "game/shop/ShopSlotTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/SaveLoad.h"
#include "game/shop/ShopManager.h"
#include "services/admediation/AdMediationSdk.h"
#include "services/common/Services.h"

namespace {

void Show(Engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// The merge-tower record when `index` is one of its balloon skins, else null.
MergeTowerSave* Tower(int index) {
    if (!SaveLoad::I || index < 0 || index >= static_cast<int>(MergeTowerSave::ToolCount))
        return nullptr;
    return &SaveLoad::I->mergeTowerSave;
}

}  // namespace

void ShopSlotTools::Start() {
    if (Services::IsInstalled())
        Services::Mediation().onRewardedVideoRewarded.Add(
            this, [this](const Services::AdPlacement& p) { OnRewardedVideoRewarded(p); });
}

void ShopSlotTools::ConfigThis(ShopSlotStatus s) {
    status = s;
    // All four objects are hidden first, so whichever state follows leaves exactly one to show.
    Show(lockedText, false);
    Show(useButton, false);
    Show(inUseText, false);
    Show(buyWithRv, false);
    Engine::ParticleSystem* particle = selectedParticle;
    switch (s) {
        case ShopSlotStatus::ReadyToBuy:
            Show(buyWithRv, true);
            break;
        case ShopSlotStatus::Bought:
            Show(useButton, true);
            if (particle) particle->Stop(true, true);
            break;
        case ShopSlotStatus::inUse:
            Show(inUseText, true);
            // An effect that is already playing is left to run on when the store is configured
            // again.
            if (particle && !particle->isPlaying()) particle->Play();
            break;
        case ShopSlotStatus::Locked:
            Show(lockedText, true);
            break;
    }
}

void ShopSlotTools::OnClickBuyWithRw() {
    if (Services::IsInstalled()) Services::Mediation().ShowRewardedVideo("Shop_Tool");
    // All balloon-skin slots share this one number, so a click on another slot replaces it.
    if (ShopManager::I) ShopManager::I->ClickedRwIndexTools = Index;
}

void ShopSlotTools::OnClickUse() {
    MergeTowerSave* tower = Tower(Index);
    if (!tower) return;
    tower->toolInUse = Index;
    // Called after toolInUse is set: it moves the in-use mark to this slot and saves the record.
    if (ShopManager::I) ShopManager::I->ConfigStore();
    // The balloon manager holds its own copy of the skin number, so it is updated along with the
    // record.
    if (BalloonManager::I) BalloonManager::I->currentBalloonSkin = Index;
}

void ShopSlotTools::OnRewardedVideoRewarded(const Services::AdPlacement& placement) {
    if (placement.placementName != "Shop_Tool") return;
    // Each started slot receives the event; if slot 2 asked last, only slot 2 gets past this line.
    if (!ShopManager::I || ShopManager::I->ClickedRwIndexTools != Index) return;
    MergeTowerSave* tower = Tower(Index);
    if (!tower) return;
    // Set before OnClickUse so that the ConfigStore it triggers already sees the skin as owned.
    tower->canUseThisTool[static_cast<size_t>(Index)] = true;
    OnClickUse();
    if (SaveLoad::I) SaveLoad::I->SaveToJson();
}

UPFLOAT_REGISTER(ShopSlotTools, "ShopSlotTools") {
    t.Field("useButton", &ShopSlotTools::useButton);
    t.Field("inUseText", &ShopSlotTools::inUseText);
    t.Field("lockedText", &ShopSlotTools::lockedText);
    t.Field("buyWithRv", &ShopSlotTools::buyWithRv);
    t.Field("selectedParticle", &ShopSlotTools::selectedParticle);
    t.Handler("OnClickBuyWithRw", &ShopSlotTools::OnClickBuyWithRw);
    t.Handler("OnClickUse", &ShopSlotTools::OnClickUse);
}

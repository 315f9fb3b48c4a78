/*
 * Shows one character skin's state and carries out its buttons. Clicks and video rewards write to
 * the progress record first; Wear then has ShopManager derive all slots again, which comes back
 * here through ConfigThis, and has the character model configured. Index, assigned by
 * ShopManager::ConfigStore, ties the slot to its skin, so the handlers depend on that having run.
 */
#include "game/shop/ShopSlot.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/EventContrl.h"
#include "game/sdk/SDKUseUI.h"
#include "game/sdk/SdkController.h"
#include "game/shop/ShopManager.h"
#include "services/admediation/AdMediationSdk.h"
#include "services/common/Services.h"

namespace {

void Show(Engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// The slot's skin in the progress record, or null when the slot lies past the record's skins.
PlayerProgress* Progress(int index) {
    // Callers index the ownership array with the same number, so a non-null result also means that
    // index is in range.
    if (!SaveLoad::I || index < 0 || index >= static_cast<int>(PlayerProgress::StoreItemCount))
        return nullptr;
    return &SaveLoad::I->playerProgress;
}

// The store shows the new state (and saves), the character puts the skin on.
void Wear() {
    // Callers must set itemInUse before this, since ConfigStore reads it to decide which slot is
    // marked as worn.
    if (ShopManager::I) ShopManager::I->ConfigStore();
    if (GameManager::I) GameManager::I->ConfigCharModel();
}

// The way is "1" for a gem purchase and "2" for a video: buying skin 7 with gems sends skins "7"
// and unlock_way "1".
void SkinEvent(int index, const char* unlockWay) {
    EventContrl::Event(
        "universal_skin_click",
        Services::StatParams{{"skins", std::to_string(index)}, {"unlock_way", unlockWay}});
}

}  // namespace

void ShopSlot::Start() {
    if (Services::IsInstalled())
        Services::Mediation().onRewardedVideoRewarded.Add(
            this, [this](const Services::AdPlacement& p) { OnRewardedVideoRewarded(p); });
    // Channel builds give every skin away: each slot that starts owns its skin and is worn, so
    // the last one to start is what the character wears.
    if (SDKUseUI::IsChannel() || SDKUseUI::IsCommon()) {
        if (PlayerProgress* p = Progress(Index)) {
            p->itemInUse = Index;
            p->isOwnedThisStoreItem[static_cast<size_t>(Index)] = true;
            Wear();
        }
    }
}

void ShopSlot::ConfigThis(ShopSlotStatus s) {
    status = s;
    // Everything is hidden first, so each case below only has to turn on the one object that
    // belongs to it.
    Show(buyButton, false);
    Show(lockedText, false);
    Show(buyWithRwButton, false);
    Show(useButton, false);
    Show(inUseText, false);
    Engine::ParticleSystem* particle = selectedParticle;
    Engine::Outline* outline = charOutline;
    auto stopParticle = [particle] {
        if (particle) particle->Stop(true, true);
    };
    switch (s) {
        case ShopSlotStatus::ReadyToBuy:
            // A gem skin shows its buy button whatever the balance; OnClickBuy checks that. A
            // video skin with no video ready shows the locked label, yet its status stays
            // ReadyToBuy and VideoSkinsOnOffer still counts it.
            if (buyType == BuyType::WithGold)
                Show(buyButton, true);
            else if (SdkController::adReady("skin_mfzs"))
                Show(buyWithRwButton, true);
            else
                Show(lockedText, true);
            if (Engine::Text* t = priceText) t->SetText(std::to_string(price));
            stopParticle();
            if (outline) outline->SetEnabled(false);
            break;
        case ShopSlotStatus::Bought:
            Show(useButton, true);
            stopParticle();
            if (outline) outline->SetEnabled(false);
            break;
        case ShopSlotStatus::inUse:
            Show(inUseText, true);
            // ConfigThis can run again for a worn skin, so an effect already playing is not
            // started a second time.
            if (particle && !particle->isPlaying()) particle->Play();
            if (outline) outline->SetEnabled(false);
            break;
        case ShopSlotStatus::Locked:
            Show(lockedText, true);
            if (outline) outline->SetEnabled(true);
            break;
    }
}

void ShopSlot::OnClickBuy() {
    PlayerProgress* p = Progress(Index);
    // Comes before SpendGem so that a slot without a skin in the record takes no gems.
    if (!p) return;
    if (!CurrencyManager::SpendGem(price)) {
        if (SDKUseUI::Instance) SDKUseUI::Instance->creatShowTips("钻石不足！！");
        return;
    }
    p->itemInUse = Index;
    p->isOwnedThisStoreItem[static_cast<size_t>(Index)] = true;
    Wear();
    if (auto* sound = Quillmoor::SoundManager::instance_sound)
        sound->Play(Enums::SoundId::购买皮肤);
    SkinEvent(Index, "1");
}

void ShopSlot::OnClickBuyWithRw() {
    SdkController::creatVideoAD("skin_mfzs", this, [](ShopSlot& slot) {
        PlayerProgress* p = Progress(slot.Index);
        if (!p) return;
        // Remembered so that OnRewardedVideoRewarded can tell which slot the last granted video
        // belonged to.
        if (ShopManager::I) ShopManager::I->clickedRwIndex = slot.Index;
        p->isOwnedThisStoreItem[static_cast<size_t>(slot.Index)] = true;
        slot.OnClickUse();
        // ConfigStore has already saved if there is a ShopManager; this also keeps the skin when
        // there is none.
        if (SaveLoad::I) SaveLoad::I->SaveToJson();
        SkinEvent(slot.Index, "2");
    });
}

// Does not check ownership itself; ConfigThis shows the use button only for a Bought slot.
void ShopSlot::OnClickUse() {
    PlayerProgress* p = Progress(Index);
    if (!p) return;
    p->itemInUse = Index;
    Wear();
}

void ShopSlot::OnRewardedVideoRewarded(const Services::AdPlacement& placement) {
    if (placement.placementName != "Shop_Skin") return;
    // Each started slot hears the same reward, and this lets one through: with clickedRwIndex at
    // 4, only slot 4 goes on.
    if (!ShopManager::I || ShopManager::I->clickedRwIndex != Index) return;
    PlayerProgress* p = Progress(Index);
    if (!p) return;
    p->isOwnedThisStoreItem[static_cast<size_t>(Index)] = true;
    OnClickUse();
    if (SaveLoad::I) SaveLoad::I->SaveToJson();
}

UPFLOAT_REGISTER(ShopSlot, "ShopSlot") {
    t.Field("price", &ShopSlot::price);
    t.Field("buyType", &ShopSlot::buyType);
    t.Field("priceText", &ShopSlot::priceText);
    t.Field("buyButton", &ShopSlot::buyButton);
    t.Field("buyWithRwButton", &ShopSlot::buyWithRwButton);
    t.Field("useButton", &ShopSlot::useButton);
    t.Field("inUseText", &ShopSlot::inUseText);
    t.Field("lockedText", &ShopSlot::lockedText);
    t.Field("selectedParticle", &ShopSlot::selectedParticle);
    t.Field("charOutline", &ShopSlot::charOutline);
    t.Handler("OnClickBuy", &ShopSlot::OnClickBuy);
    t.Handler("OnClickBuyWithRw", &ShopSlot::OnClickBuyWithRw);
    t.Handler("OnClickUse", &ShopSlot::OnClickUse);
}

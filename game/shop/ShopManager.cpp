/*
 * Runs the skin shop as a view over the two save records. ConfigStore turns the records' offered
 * and owned flags into a state for each slot, marks the two slots in use and saves. It runs on
 * start, whenever the Shop phase begins, and when a slot changes its record and calls back. The
 * rest switches pages, runs the gem video offer and turns the ad banner off or on with the game
 * phase.
 */
#include "game/shop/ShopManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/SdkController.h"
#include "services/admediation/AdMediationSdk.h"
#include "services/common/Services.h"

namespace {

// The state a slot's flags give, before the slot in use is marked.
ShopSlotStatus Derived(bool offered, bool owned) {
    // The offer flag is tested first, so an owned skin that is not offered still comes out as
    // Locked. Offered and owned gives Bought, offered alone gives ReadyToBuy.
    if (!offered) return ShopSlotStatus::Locked;
    return owned ? ShopSlotStatus::Bought : ShopSlotStatus::ReadyToBuy;
}

// Without a save record this is false, so the banner is shown as for a player who still gets ads.
bool NoAds() {
    return SaveLoad::I && SaveLoad::I->playerProgress.isNoAdsActive;
}

}  // namespace

void ShopManager::Awake() {
    // The first manager to wake keeps the static pointer; a later one leaves it alone.
    if (!I) I = this;
}

void ShopManager::OnDestroy() {
    // Clears the pointer only if it is this manager's own, so destroying a second one does not
    // unhook the first.
    if (I == this) I = nullptr;
}

void ShopManager::Start() {
    CheckSlotCounts();
    ConfigStore();
    if (GameManager::I)
        GameManager::I->OnGamePhaseChange.Add(this,
                                              [this](GamePhase p) { OnOnGamePhaseChange(p); });
}

void ShopManager::OnEnable() {
    // Subscribed for as long as the component is enabled; the token is kept because OnDisable
    // needs it to remove this handler.
    if (Services::IsInstalled())
        availabilityToken_ = Services::Mediation().onRewardedVideoAvailabilityChanged.Add(
            this, [this](bool available) { OnRewardedVideoAvailabilityChanged(available); });
}

void ShopManager::OnDisable() {
    if (Services::IsInstalled())
        Services::Mediation().onRewardedVideoAvailabilityChanged.Remove(availabilityToken_);
    availabilityToken_ = {};
}

void ShopManager::CheckSlotCounts() const {
    // The records always hold 20 skins and 9 balloon skins; a scene with fewer slots cannot show
    // a skin past its last slot, so such a skin in use is shown in no slot rather than indexed.
    const std::string& scene = Engine::SceneManager::activeSceneName();
    // Counts are compared in both directions, and a match logs nothing. With 18 slots for 20
    // skins, skins 18 and 19 have no slot.
    if (ShopSlots.size() < PlayerProgress::StoreItemCount)
        Engine::Log::Warning("ShopManager in scene '" + scene +
                             "': " + std::to_string(ShopSlots.size()) + " skin slots for " +
                             std::to_string(PlayerProgress::StoreItemCount) +
                             " skins; a skin worn past them shows in no slot");
    if (ShopSlotTools.size() < MergeTowerSave::ToolCount)
        Engine::Log::Warning(
            "ShopManager in scene '" + scene + "': " + std::to_string(ShopSlotTools.size()) +
            " balloon-skin slots for " + std::to_string(MergeTowerSave::ToolCount) +
            " balloon skins; a balloon skin in use past them shows in no slot");
    if (ShopSlots.size() > PlayerProgress::StoreItemCount)
        Engine::Log::Warning("ShopManager in scene '" + scene + "': " +
                             std::to_string(ShopSlots.size()) + " skin slots, but the records " +
                             "hold " + std::to_string(PlayerProgress::StoreItemCount) +
                             " skins; the slots past them stay locked");
    if (ShopSlotTools.size() > MergeTowerSave::ToolCount)
        Engine::Log::Warning("ShopManager in scene '" + scene +
                             "': " + std::to_string(ShopSlotTools.size()) +
                             " balloon-skin slots, but the records hold " +
                             std::to_string(MergeTowerSave::ToolCount) +
                             " balloon skins; the slots past them stay locked");
}

void ShopManager::ConfigStore() {
    // With no save record the slots keep the state and Index they had.
    if (!SaveLoad::I) return;
    const PlayerProgress& progress = SaveLoad::I->playerProgress;
    const MergeTowerSave& tower = SaveLoad::I->mergeTowerSave;
    for (size_t i = 0; i < ShopSlots.size(); ++i) {
        ShopSlot* slot = ShopSlots[i];
        // An empty entry is skipped but still uses up its position, so the slots after it keep the
        // right skin number.
        if (!slot) continue;
        slot->Index = static_cast<int>(i);
        // Guards the record arrays: a slot past the last skin is Locked without its flags being
        // read.
        const bool known = i < PlayerProgress::StoreItemCount;
        slot->ConfigThis(
            known ? Derived(progress.canOwnThisStoreItem[i], progress.isOwnedThisStoreItem[i])
                  : ShopSlotStatus::Locked);
    }
    for (size_t i = 0; i < ShopSlotTools.size(); ++i) {
        ::ShopSlotTools* slot = ShopSlotTools[i];
        if (!slot) continue;
        slot->Index = static_cast<int>(i);
        const bool known = i < MergeTowerSave::ToolCount;
        slot->ConfigThis(known ? Derived(tower.canOwnThisTool[i], tower.canUseThisTool[i])
                               : ShopSlotStatus::Locked);
    }
    // The skins in use are shown whatever their flags say; one past the scene's slots is shown
    // in none (the load-time warning named the scene).
    const int tool = tower.toolInUse;
    // Comes after the loops because it overrides what they set: an owned balloon skin 3 in use is
    // first shown as Bought, then as inUse. A negative or too large index marks no slot.
    if (tool >= 0 && tool < static_cast<int>(ShopSlotTools.size()))
        if (::ShopSlotTools* slot = ShopSlotTools[static_cast<size_t>(tool)])
            slot->ConfigThis(ShopSlotStatus::inUse);
    const int item = progress.itemInUse;
    if (item >= 0 && item < static_cast<int>(ShopSlots.size()))
        if (ShopSlot* slot = ShopSlots[static_cast<size_t>(item)])
            slot->ConfigThis(ShopSlotStatus::inUse);
    // The slots' use and buy handlers change the record and then call ConfigStore, so this save is
    // what keeps their change.
    SaveLoad::I->SaveToJson();
}

// For page 1 of three, tab 1 gets the focus, tabs 0 and 2 lose it, and the holder slides to
// pagePositions[1]. An index outside the lists leaves all tabs unfocused and the holder where it
// is, though the click sound still plays.
void ShopManager::ChangePage(int to) {
    for (size_t k = 0; k < tapButtons.size(); ++k) {
        ShopTapButton* tab = tapButtons[k];
        if (!tab) continue;
        if (static_cast<int>(k) == to)
            tab->FocusThis();
        else
            tab->UnFocusThis();
    }
    if (auto* sound = Quillmoor::SoundManager::instance_sound)
        sound->Play(Enums::SoundId::点击按钮);
    Engine::GameObject* holder = charHolder;
    if (holder && to >= 0 && to < static_cast<int>(pagePositions.size()))
        Engine::DOLocalMoveZ(holder->transform(), pagePositions[static_cast<size_t>(to)],
                             PageSeconds);
}

void ShopManager::isshowShopRewardedButton() {
    // Governs only whether the button is visible. Whether it can be pressed is set separately in
    // OnRewardedVideoAvailabilityChanged, from the mediation SDK's event.
    if (Engine::Button* offer = shopRewardedButton)
        offer->gameObject()->SetActive(SdkController::adReady("shop_mfzs"));
}

void ShopManager::OnClickShopGoldRw() {
    // The click itself adds no gems; videoGainGem is handed over as the callback that pays them.
    SdkController::creatVideoAD("shop_mfzs", this, &ShopManager::videoGainGem);
}

void ShopManager::videoGainGem() {
    CurrencyManager::GainGem(VideoGems);
}

void ShopManager::OnClickReturn() {
    if (GameManager::I) GameManager::I->ChangeGameState(GamePhase::Menu);
}

void ShopManager::OnOnGamePhaseChange(GamePhase phase) {
    if (phase == GamePhase::Shop) {
        // Derives the slots again on entry, so flags changed during play and the current readiness
        // of skin videos show up.
        ConfigStore();
        if (Services::IsInstalled()) Services::Mediation().HideBanner();
    } else if (!NoAds()) {
        // Runs for each phase other than Shop, not just on leaving the shop.
        if (Services::IsInstalled()) Services::Mediation().DisplayBanner();
    }
}

void ShopManager::OnRewardedVideoAvailabilityChanged(bool available) {
    if (Engine::Button* offer = shopRewardedButton) offer->interactable = available;
}

int ShopManager::VideoSkinsOnOffer() const {
    int count = 0;
    // Starts at 1, so skin 0 is never counted. It reads the states left by the last ConfigStore,
    // and a slot not yet configured is Locked and adds nothing. If slots 0, 3 and 5 are ReadyToBuy
    // for a video and slot 4 for gems, the result is 2.
    for (size_t i = 1; i < ShopSlots.size(); ++i) {
        const ShopSlot* slot = ShopSlots[i].Get();
        if (slot && slot->status == ShopSlotStatus::ReadyToBuy && slot->buyType == BuyType::WithRw)
            ++count;
    }
    return count;
}

UPFLOAT_REGISTER(ShopManager, "ShopManager") {
    t.Field("ShopSlots", &ShopManager::ShopSlots);
    t.Field("ShopSlotTools", &ShopManager::ShopSlotTools);
    t.Field("shopRewardedButton", &ShopManager::shopRewardedButton);
    t.Field("charHolder", &ShopManager::charHolder);
    t.Field("pagePositions", &ShopManager::pagePositions);
    t.Field("tapButtons", &ShopManager::tapButtons);
    t.Handler("ConfigStore", &ShopManager::ConfigStore);
    t.Handler("ChangePage", &ShopManager::ChangePage);
    t.Handler("isshowShopRewardedButton", &ShopManager::isshowShopRewardedButton);
    t.Handler("OnClickShopGoldRw", &ShopManager::OnClickShopGoldRw);
    t.Handler("videoGainGem", &ShopManager::videoGainGem);
    t.Handler("OnClickReturn", &ShopManager::OnClickReturn);
}

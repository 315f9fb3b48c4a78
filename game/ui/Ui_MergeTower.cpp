/*
 * Turns button presses, rewarded videos and floor breaks into changes of the merge-tower record,
 * the tower and this screen. A send spends a stocked puppet or gems and spawns through the tower
 * manager. The two video buttons only ask for a video; what it earns arrives later through the
 * reward event and is told apart by placement name. A floor break starts a delayed coroutine that
 * opens the pop-up, and both a claim and leaving the screen end in CloseRewardPopUp. popUpWait_
 * marks the waiting stage and popUpOpen_ the open one, so HideUi can undo either.
 */
#include "game/ui/Ui_MergeTower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/mergetower/MergeTowerManager.h"
#include "game/ui/UiManager.h"
#include "services/common/Services.h"

namespace {

// Points into the live save data, so a change made through it lasts only once Save has run. Null
// without a save manager.
MergeTowerSave* Record() {
    return SaveLoad::I ? &SaveLoad::I->mergeTowerSave : nullptr;
}
void Save() {
    if (SaveLoad::I) SaveLoad::I->SaveToJson();
}
void SetActive(const Engine::Ref<Engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void SetActive(const Engine::Ref<Engine::Button>& button, bool on) {
    if (button) button->gameObject()->SetActive(on);
}
void ScaleNow(Engine::GameObject* go, float s) {
    if (go) go->transform()->SetLocalScale({s, s, s});
}
void FadeBackdrop(float alpha) {
    if (UiManager::I)
        if (Engine::Image* bg = UiManager::I->bg.Get())
            Engine::DOFade(bg, alpha, Ui_MergeTower::FadeSeconds);
}

}  // namespace

// The first instance holds the static pointer, and only that one clears it in OnDestroy.
void Ui_MergeTower::Awake() {
    if (!I) I = this;
}

void Ui_MergeTower::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_MergeTower::Start() {
    // Never removed by hand: the SDK drops the listeners of a screen that is destroyed.
    if (!Services::IsInstalled()) return;
    auto& ads = Services::Mediation();
    ads.onRewardedVideoAvailabilityChanged.Add(
        this, [this](bool available) { OnRewardedVideoAvailabilityChanged(available); });
    ads.onRewardedVideoRewarded.Add(
        this, [this](const Services::AdPlacement& p) { OnRewardedVideoRewarded(p); });
}

// The hand is switched on here and off by a send, so it returns at the next showing if the record
// is still on floor 0.
void Ui_MergeTower::ShowUi() {
    const MergeTowerSave* record = Record();
    if (record && record->CurrentFloor == 0 && tutorialFinger) {
        ScaleNow(tutorialFinger.Get(), 1);
        tutorialFinger->SetActive(true);
    }
    ShowRv5PuppetButtonIfYouCan();
    UpdatePuppetButtonText();
    transform()->SetLocalScale({1, 1, 1});
}

void Ui_MergeTower::HideUi() {
    // Left with the pop-up open or about to open, the dimmed backdrop would stay over the menu.
    if (popUpWait_) StopCoroutine(popUpWait_);
    popUpWait_ = {};
    // Closing also brings back the send button and the tool row, which would otherwise be missing
    // at the next showing.
    if (popUpOpen_) CloseRewardPopUp();
    transform()->SetLocalScale({0, 0, 0});
}

// The gem price shows under the same condition that makes OnClickSendNewPuppet charge gems: no
// stock left.
void Ui_MergeTower::UpdatePuppetButtonText() {
    const int stock = Record() ? Record()->PuppetAmount : 0;
    if (Engine::Text* label = puppetButtonText.Get()) label->SetText(std::to_string(stock));
    SetActive(buttonGemText, stock <= 0);
}

void Ui_MergeTower::ShowRv5PuppetButtonIfYouCan() {
    SetActive(get5PuppetButton, Record() && Record()->PuppetAmount == 0);
}

void Ui_MergeTower::ShowHideGemAtPuppetSpawner(bool isShow) {
    SetActive(buttonGemText, isShow);
}

void Ui_MergeTower::OnClickSendNewPuppet() {
    SetActive(tutorialFinger, false);
    MergeTowerSave* record = Record();
    MergeTowerManager* tower = MergeTowerManager::I;
    // A full tower takes no more: the stored record holds at most that many puppets, so one more
    // would be cut away at the next start. The stock and the gems stay.
    if (!record || !tower || !tower->isBuilt() || tower->IsFull()) return;
    if (record->PuppetAmount > 0) {
        // With a stock of 1 this leaves 0: the label then reads "0" with the gem price beside it,
        // and the last call of this branch brings up the five-puppets button.
        --record->PuppetAmount;
        UpdatePuppetButtonText();
        tower->SpawnAPuppet(tower->currentSpawnPos, 0, true, true);
        Save();
        ShowRv5PuppetButtonIfYouCan();
    } else if (CurrencyManager::SpendGem(PuppetPrice)) {
        // Reached only when SpendGem reports success; otherwise nothing spawns. The last argument
        // is false for a bought puppet and true for one from the stock.
        tower->SpawnAPuppet(tower->currentSpawnPos, 0, true, false);
    }
}

// Grants nothing itself: the puppets come in OnRewardedVideoRewarded, and a video that earns no
// reward leaves the stock unchanged.
void Ui_MergeTower::OnClickGet5Puppet() {
    if (Services::IsInstalled()) Services::Mediation().ShowRewardedVideo("Get_Five_Puppets");
}

void Ui_MergeTower::OnClickClaim() {
    if (Services::IsInstalled()) Services::Mediation().ShowRewardedVideo("Claim_Tool");
}

// The event reaches every subscriber whatever the placement, so names other than these two are
// ignored here.
void Ui_MergeTower::OnRewardedVideoRewarded(const Services::AdPlacement& placement) {
    if (placement.placementName == "Claim_Tool") {
        GetCurrentItem();
    } else if (placement.placementName == "Get_Five_Puppets") {
        if (MergeTowerSave* record = Record()) record->PuppetAmount += VideoPuppets;
        Save();
        UpdatePuppetButtonText();
    }
}

void Ui_MergeTower::OnRewardedVideoAvailabilityChanged(bool available) {
    if (Engine::Button* b = claimButton.Get()) b->interactable = available;
    if (Engine::Button* b = get5PuppetButton.Get()) b->interactable = available;
}

// Closing the pop-up at the end clears popUpOpen_, so a second reward for the same offer finds
// nothing to give. The range test protects the index into canUseThisTool.
void Ui_MergeTower::GetCurrentItem() {
    MergeTowerSave* record = Record();
    const int skin = currentSkinIndex;
    // Only a pop-up on show has a skin to give.
    if (!record || !popUpOpen_ || skin < 0 || skin >= static_cast<int>(MergeTowerSave::ToolCount))
        return;
    // Sets the skin for the running game; toolInUse below keeps the same choice in the save.
    if (BalloonManager::I) BalloonManager::I->currentBalloonSkin = skin;
    record->canUseThisTool[static_cast<size_t>(skin)] = true;
    record->toolInUse = skin;
    Save();
    CloseRewardPopUp();
}

void Ui_MergeTower::OpenRewardPopUp(int rewardIndex) {
    // A second break within the delay offers its own skin; the first stays offered in the shop.
    if (popUpWait_) StopCoroutine(popUpWait_);
    // The handle is kept so that HideUi or a later break can stop the wait.
    popUpWait_ = StartCoroutine(RewardPopUpAfterTheBreak(rewardIndex));
}

Engine::Coroutine Ui_MergeTower::RewardPopUpAfterTheBreak(int rewardIndex) {
    co_await Engine::WaitForSeconds(PopUpDelay);
    // Cleared as soon as the wait ends, so isPopUpPending turns false and nobody stops a routine
    // that is already opening the pop-up.
    popUpWait_ = {};
    SetActive(getPuppetButton, false);
    SetActive(get5PuppetButton, false);
    SetActive(toolRow, false);
    // Set only after the delay: if an earlier pop-up is still open meanwhile, a claim gives the
    // skin it shows and not the one waiting.
    currentSkinIndex = rewardIndex;
    // Switches every model, so one left from an earlier offer goes away; an index outside the list
    // shows none.
    for (size_t i = 0; i < rewardMeshes.size(); ++i)
        SetActive(rewardMeshes[i], static_cast<int>(i) == rewardIndex);
    ScaleNow(rewardPopUpGO.Get(), 1);
    popUpOpen_ = true;
    FadeBackdrop(PopUpDim);
}

// Doesn't touch a wait in progress; HideUi stops that itself before calling this. The five-puppets
// button returns only if the stock is empty.
void Ui_MergeTower::CloseRewardPopUp() {
    SetActive(getPuppetButton, true);
    ShowRv5PuppetButtonIfYouCan();
    SetActive(toolRow, true);
    FadeBackdrop(0);
    for (const auto& mesh : rewardMeshes) SetActive(mesh, false);
    ScaleNow(rewardPopUpGO.Get(), 0);
    popUpOpen_ = false;
}

// The tower is closed before the phase changes. The pop-up isn't handled here, as its clean-up
// belongs to HideUi.
void Ui_MergeTower::OnClickReturn() {
    if (MergeTowerManager::I) MergeTowerManager::I->CloseMergeTower();
    if (GameManager::I) GameManager::I->ChangeGameState(GamePhase::Menu);
}

// The strings are the names content binds to. The pop-up's state and currentSkinIndex are run-time
// values and aren't registered.
UPFLOAT_REGISTER(Ui_MergeTower, "Ui_MergeTower") {
    t.Base<UiBase>();
    t.Field("rewardPopUpGO", &Ui_MergeTower::rewardPopUpGO);
    t.Field("rewardMeshes", &Ui_MergeTower::rewardMeshes);
    t.Field("getPuppetButton", &Ui_MergeTower::getPuppetButton);
    t.Field("claimButton", &Ui_MergeTower::claimButton);
    t.Field("get5PuppetButton", &Ui_MergeTower::get5PuppetButton);
    t.Field("buttonGemText", &Ui_MergeTower::buttonGemText);
    t.Field("puppetButtonText", &Ui_MergeTower::puppetButtonText);
    t.Field("tutorialFinger", &Ui_MergeTower::tutorialFinger);
    t.Field("toolRow", &Ui_MergeTower::toolRow);
    t.Handler("OnClickSendNewPuppet", &Ui_MergeTower::OnClickSendNewPuppet);
    t.Handler("OnClickGet5Puppet", &Ui_MergeTower::OnClickGet5Puppet);
    t.Handler("OnClickClaim", &Ui_MergeTower::OnClickClaim);
    t.Handler("OnClickReturn", &Ui_MergeTower::OnClickReturn);
    t.Handler("CloseRewardPopUp", &Ui_MergeTower::CloseRewardPopUp);
    t.Handler("OpenRewardPopUp", &Ui_MergeTower::OpenRewardPopUp);
    t.Handler("ShowHideGemAtPuppetSpawner", &Ui_MergeTower::ShowHideGemAtPuppetSpawner);
}

/*
 * Runs the end-of-level screen in two sections: the payout of the level's gold, then the progress
 * bar towards the next skin. ShowUi resets the widgets and starts LevelEndSequence, which fills
 * the first section; the payout buttons lead through OpenSecondSection to the second, and
 * OnClickNoThanks2ndPhase or OnClickShop leaves the screen. Videos asked for by the buttons go
 * through RewardedVideo, which relies on showing_ and section_ to tell whether a reward still
 * applies, so every move between sections has to update section_. ConfigSecondPhase sets
 * secondPhaseType, and OnExitEndSequence uses it to decide whether the skin counter moves on.
 */
#include "game/ui/Ui_EndGame.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoClip.h"
#include "engine/ui/VideoPlayer.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/EventContrl.h"
#include "game/sdk/SDKUseUI.h"
#include "game/sdk/SdkController.h"
#include "game/shop/FloatingPiggyBankManager.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UiManager.h"
#include "game/ui/Ui_Game.h"
#include "game/ui/Ui_LevelEndMultiplier.h"
#include "services/common/Services.h"

namespace {

// Red marks the decline label when the bar is full and declining gives up a finished skin; white
// is for a bar still filling.
constexpr Engine::Color DeclineRed{1.0f, 0.30f, 0.30f, 1};
constexpr Engine::Color DeclineWhite{1, 1, 1, 1};

// Null without a save manager, so callers test the result before using it.
PlayerProgress* Progress() {
    return SaveLoad::I ? &SaveLoad::I->playerProgress : nullptr;
}
int Counter() {
    return SaveLoad::I ? SaveLoad::I->playerProgress.currentLevel : 0;
}
// Falls back to 1, the lowest skin number that has a place in the skins list, where skin n sits at
// n - 1.
int Skin() {
    return SaveLoad::I ? SaveLoad::I->playerProgress.skinToUnlockViaLevelEndProgression : 1;
}
void Save() {
    if (SaveLoad::I) SaveLoad::I->SaveToJson();
}
int Gold() {
    return GameManager::I ? GameManager::I->GoldCollectedThisLevel : 0;
}
void PlaySound(Enums::SoundId id) {
    if (auto* sound = Quillmoor::SoundManager::instance_sound) sound->Play(id);
}
void SetActive(const Engine::Ref<Engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// For refs to components: it switches the whole owning object, not just the component. A
// GameObject ref takes the plain overload above, which wins over a template.
template <class C>
void SetActive(const Engine::Ref<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
Engine::Transform* T(const Engine::Ref<Engine::GameObject>& go) {
    return go ? go->transform() : nullptr;
}
void ScaleNow(Engine::Transform* t, float s) {
    if (!t) return;
    // A tween still running would overwrite the scale set on the next line.
    Engine::DOKill(t);
    t->SetLocalScale({s, s, s});
}
void Scale(Engine::Transform* t, float s, float seconds) {
    if (t) Engine::DOScale(t, s, seconds);
}
void FadeBackdrop(float alpha) {
    if (UiManager::I)
        if (Engine::Image* bg = UiManager::I->bg.Get()) Engine::DOFade(bg, alpha, 0.5f);
}
// The flags are strings because they go into the statistics event as they are. They describe one
// level, so they are reset once that event has been sent.
void ReportFlagsReset() {
    if (GlobalGameManager* g = GlobalGameManager::I) {
        g->Onrestart = "0";
        g->Onskip = "0";
        g->OnDouble = "0";
        g->Onpig = "0";
    }
}
// Keeps a percentage within 0 to 100, so 115 becomes 100 and -5 becomes 0. ConfigSecondPhase tests
// for exactly 100, so an overshoot has to land on that value.
int Clamp100(int v) {
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

}  // namespace

void Ui_EndGame::Awake() {
    if (!I) I = this;
}

void Ui_EndGame::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_EndGame::Start() {
    // Added once for the life of the screen, unlike the availability handler, which comes and goes
    // with OnEnable and OnDisable.
    if (Services::IsInstalled())
        Services::Mediation().onRewardedVideoRewarded.Add(
            this, [this](const Services::AdPlacement& p) { OnRewardedVideoRewarded(p); });
}

void Ui_EndGame::OnEnable() {
    if (!Services::IsInstalled()) return;
    availability_ = Services::Mediation().onRewardedVideoAvailabilityChanged.Add(
        this, [this](bool available) { OnRewardedVideoAvailabilityChanged(available); });
    // Records that availability_ holds a real subscription: when services were absent in OnEnable,
    // OnDisable has nothing to remove.
    availabilityHooked_ = true;
}

void Ui_EndGame::OnDisable() {
    if (availabilityHooked_ && Services::IsInstalled())
        Services::Mediation().onRewardedVideoAvailabilityChanged.Remove(availability_);
    availabilityHooked_ = false;
}

// Asked anew at each use and not stored, so the flag must hold still while the payout shows;
// otherwise the gold text, the buttons and the decline handler would follow different cases.
bool Ui_EndGame::PiggyCase() const {
    return GameManager::I && GameManager::I->canShowPiggyAtTheEnd;
}

int Ui_EndGame::PiggyGold() const {
    return FloatingPiggyBankManager::I ? FloatingPiggyBankManager::I->goldCollected : 0;
}

void Ui_EndGame::ShowUi() {
    // Everything the sequence may bring in is put away first, because the previous showing may
    // have been another payout case with other widgets.
    SetActive(tapToContinue, false);
    SetActive(multiplierRV, false);
    ConfigShopIconNotification();
    ScaleNow(T(goldHolder), 0);
    ScaleNow(T(shopButton), 0);
    if (PiggyCase()) {
        if (Engine::GameObject* pig = piggyMesh.Get()) {
            pig->SetActive(true);
            pig->transform()->SetLocalEulerAngles({0, 0, 0});
        }
        // Level gold and pig gold appear as one sum, for example 120 and 300 as 420, which is also
        // what the collect button's video pays.
        if (Engine::Text* t = goldText1.Get()) t->SetText(std::to_string(Gold() + PiggyGold()));
    } else {
        // The native advertisement takes the banner's place while the payout shows.
        SdkController::creatYsAD(true);
        SetActive(piggyMesh, false);
        if (Engine::Text* t = goldText.Get()) t->SetText(std::to_string(Gold()));
    }
    ScaleNow(secondPhaseBg.Get(), 0);
    // Arms HideUi again, which otherwise returns at once.
    isHidden = false;
    SetActive(firstSection, false);
    SetActive(secondSection, false);
    SetActive(noThanksButton, false);
    SetActive(collectPiggyBankCoinsButton, false);
    PlaySound(Enums::SoundId::胜利结算);
    // Each showing gets its own number, so a video asked for in an earlier one no longer matches
    // in RewardedVideo.
    ++showing_;
    section_ = Section::First;
    // A repeated report of the phase starts the sequence over rather than running it twice.
    if (sequence_) StopCoroutine(sequence_);
    sequence_ = StartCoroutine(LevelEndSequence());
}

Engine::Coroutine Ui_EndGame::LevelEndSequence() {
    // The sum may pass 100 here. A value such as 105 stays until OpenSecondSection clamps it to
    // 100 and configures the section again, which then finds the bar full.
    if (PlayerProgress* p = Progress()) p->currentSkinProgression += ProgressPerWin;
    ConfigSecondPhase();
    co_await Engine::WaitForSeconds(ShowDelaySeconds);

    // Both values are read after the wait and kept, so the choice of widgets here and the decline
    // button at the end follow the same case.
    const int gold = Gold();
    const bool piggy = PiggyCase();
    // Three cases: nothing to pay shows only the tap prompt, a pig offers the collect video, and
    // plain gold offers the multiplier wheel. The video buttons appear only if their placement is
    // ready at this moment.
    if (gold <= 0 && !piggy) {
        SetActive(tapToContinue, true);
    } else if (piggy) {
        SetActive(collectPiggyBankCoinsButton, SdkController::adReady("box_mfzs"));
        Scale(T(goldHolder), 1, 0.6f);
    } else {
        Scale(T(goldHolder), 0.7f, 0.6f);
        SetActive(multiplierRV, true);
        SetActive(coinMultiplierRwButton, SdkController::adReady("double_mfzs"));
        if (Ui_LevelEndMultiplier* wheel = multiplierRV.Get()) wheel->SpinTheWheel();
        SdkController::creatYsAD(true);
        if (SDKUseUI* glue = SDKUseUI::Instance) glue->ShowMoreBtn(true);
    }
    SetActive(firstSection, true);
    // The root was scaled to 0 by HideUi and returns only now, when the section's content is in
    // place.
    ScaleNow(transform(), 1);
    FadeBackdrop(0.7f);
    co_await Engine::WaitForSeconds(DeclineDelaySeconds);

    // With nothing to pay, tapToContinue already leads on and no decline button is needed.
    if (gold > 0 || piggy) SetActive(noThanksButton, true);
    // Clears the handle of the finished run, so ShowUi and HideUi do not try to stop it.
    sequence_ = {};
}

template <class Fn>
void Ui_EndGame::RewardedVideo(const char* placement, Section in, Fn reward) {
    // Copied at the request, because the member may have moved on by the time the video ends.
    const uint32_t asked = showing_;
    SdkController::creatVideoAD(placement, this, [asked, in, reward](Ui_EndGame& screen) {
        // A video that ends after the player left its section (declined, went on, or the screen
        // was hidden) must not pay, leave the screen a second time or claim the next skin.
        if (screen.showing_ != asked || screen.section_ != in) return;
        reward(screen);
    });
}

void Ui_EndGame::OnClickCoinMultiplierRw() {
    RewardedVideo("double_mfzs", Section::First, [](Ui_EndGame& screen) {
        // The flag and the gems come before the way out: with no skins left, that way runs
        // straight on to OnClickNoThanks2ndPhase, which reports the flags, resets them and opens
        // the next level.
        if (GlobalGameManager::I) GlobalGameManager::I->OnDouble = "1";
        if (Ui_LevelEndMultiplier* wheel = screen.multiplierRV.Get())
            CurrencyManager::GainGem(wheel->plusGold);
        screen.OnClickNoThanks1stPhase00();
    });
}

void Ui_EndGame::OnClickCollectPiggyBankCoins() {
    RewardedVideo("box_mfzs", Section::First, [](Ui_EndGame& screen) {
        CurrencyManager::GainGem(Gold() + screen.PiggyGold());
        // Onpig tells three outcomes apart in the statistics: "2" for gold collected by video, "1"
        // for a declined pig and "0" when neither happened.
        if (GlobalGameManager::I) GlobalGameManager::I->Onpig = "2";
        screen.OnClickNoThanks1stPhase();
    });
}

void Ui_EndGame::OnClickNoThanks1stPhase() {
    SdkController::creatYsAD(false);
    if (SDKUseUI* glue = SDKUseUI::Instance) glue->ShowMoreBtn(false);
    // Past the last skin that level ends can unlock there is no bar to fill, so the second section
    // is skipped and the next level opens.
    if (Skin() > LastLevelEndSkin) {
        OnClickNoThanks2ndPhase();
        return;
    }
    OpenSecondSection();
    SdkController::creatAd("level_win", Counter());
}

void Ui_EndGame::OnClickPigNoThank() {
    if (GlobalGameManager::I) GlobalGameManager::I->Onpig = "1";
    SdkController::creatYsAD(false);
    if (Skin() > LastLevelEndSkin) {
        OnClickNoThanks2ndPhase();
        return;
    }
    OpenSecondSection();
    SdkController::creatAd("level_win", Counter());
}

// The way on after the multiplier video. Unlike the two decline handlers it does not ask for the
// level_win placement, so one video is not followed by another advertisement.
void Ui_EndGame::OnClickNoThanks1stPhase00() {
    if (Skin() > LastLevelEndSkin) {
        OnClickNoThanks2ndPhase();
        return;
    }
    OpenSecondSection();
}

// One decline handler for both payouts, choosing by the same test that ShowUi and LevelEndSequence
// use.
void Ui_EndGame::OnClickNoThanksPayout() {
    if (PiggyCase())
        OnClickPigNoThank();
    else
        OnClickNoThanks1stPhase();
}

void Ui_EndGame::OpenSecondSection() {
    SdkController::creatYsAD(false);
    // Lets Update move the bar from now on; OnExitEndSequence stops it again.
    canUpdateSlider = true;
    FadeBackdrop(0.9f);
    if (Ui_Game* game = Ui_Game::I) {
        game->HideTopBarAndLevel();
        if (Engine::GameObject* header = game->bonusHeader.Get())
            Engine::DOScale(header->transform(), 0, 0.1f);
    }
    Scale(T(shopButton), 1, 0.3f);
    Scale(secondPhaseBg.Get(), 1, 0.3f);
    // Must come before ConfigSecondPhase, which would take a value above 100 for an unfinished
    // bar.
    if (PlayerProgress* p = Progress())
        p->currentSkinProgression = Clamp100(p->currentSkinProgression);
    // From here a first-section video that ends late no longer pays, while the second section's
    // videos may.
    section_ = Section::Second;
    ConfigSecondPhase();
    SetActive(firstSection, false);
    SetActive(secondSection, true);
    const int skin = Skin();
    bool matched = false;
    for (size_t i = 0; i < skins.size(); ++i) {
        // Skin numbers start at 1 and list positions at 0, so skin 3 turns on skins[2] and turns
        // the others off.
        const bool on = static_cast<int>(i) + 1 == skin;
        SetActive(skins[i], on);
        matched = matched || (on && skins[i]);
    }
    // A skin without a model has nothing to show: the bar is skipped.
    if (!matched) OnClickNoThanks2ndPhase();
}

// Sets up the second section from the saved progress and can be run again at any time: it changes
// widgets, secondPhaseType and the bar's target, but not the save. LevelEndSequence,
// OpenSecondSection and AddProgress call it after they change the progress.
void Ui_EndGame::ConfigSecondPhase() {
    const int progress = Progress() ? Progress()->currentSkinProgression : 0;
    if (progress == 100) {
        secondPhaseType = SecondPhaseType::CLAIM;
        SetActive(get20MoreButton, false);
        SetActive(claimSkinButton, SdkController::adReady("skin_mfzs"));
        if (Engine::Text* t = noThanksLooseItText.Get()) {
            t->SetText("放弃");
            t->color = DeclineRed;
        }
        SetActive(unlockedText, false);
        SetActive(getNewPuppetTexT, true);
    } else {
        secondPhaseType = SecondPhaseType::filling;
        SetActive(get20MoreButton, SdkController::adReady("buff_mfzs"));
        SetActive(claimSkinButton, false);
        if (Engine::Text* t = noThanksLooseItText.Get()) {
            t->SetText("+0%");
            t->color = DeclineWhite;
        }
        SetActive(unlockedText, true);
        SetActive(getNewPuppetTexT, false);
    }
    // Only the target is set here; Update moves the shown value there, so added progress is seen
    // as a growing bar.
    targetSliderValue = static_cast<float>(progress);
    const int skin = Skin();
    Engine::VideoPlayer* player = videoPlayer.Get();
    // Skins 1 to LastPreviewedSkin have a preview, with skin n at videos[n - 1]. For any other
    // number the image is hidden and the clip is cleared, so the previous skin's film does not
    // stay.
    if (skin >= 1 && skin <= LastPreviewedSkin) {
        SetActive(videoImg, true);
        const size_t at = static_cast<size_t>(skin - 1);
        if (player) {
            // A list shorter than the skin number gives a null clip and not a read past its end.
            player->SetClip(at < videos.size() ? videos[at].Get() : nullptr);
            player->Play();
        }
    } else {
        SetActive(videoImg, false);
        if (player) player->SetClip(nullptr);
    }
}

void Ui_EndGame::Update() {
    if (!canUpdateSlider) return;
    // A fixed fraction of the remaining way per frame, not scaled by the frame time.
    currentSliderValue += (targetSliderValue - currentSliderValue) * 0.1f;
    // Rounding up lets a growing bar reach its target: at 39.2 on the way to 40 it already shows
    // 40. From 0 towards 40 the first frames show 4, 8 and 11.
    const float shown = std::ceil(currentSliderValue);
    if (Engine::Slider* s = skinSlider.Get()) s->SetValue(shown);
    if (Engine::Text* t = skinSliderText.Get())
        t->SetText(std::to_string(static_cast<int>(shown)) + "%");
}

// Clamps before configuring: 90 plus 20 is stored as 100, which turns the section from filling to
// claiming. Nothing is saved to disk here.
void Ui_EndGame::AddProgress(int percent) {
    if (PlayerProgress* p = Progress())
        p->currentSkinProgression = Clamp100(p->currentSkinProgression + percent);
    ConfigSecondPhase();
}

void Ui_EndGame::OnClickGet20percentMoreButton() {
    RewardedVideo("buff_mfzs", Section::Second, [](Ui_EndGame& screen) {
        PlaySound(Enums::SoundId::新角色进度增长);
        screen.AddProgress(ProgressPerVideo);
    });
}

void Ui_EndGame::ClaimSkin() {
    PlayerProgress* p = Progress();
    const int k = Skin();
    // The skin number indexes the store's arrays directly, so it is checked against their size. If
    // it does not fit, nothing is granted but the screen is still left.
    if (p && k >= 0 && static_cast<size_t>(k) < PlayerProgress::StoreItemCount) {
        p->itemInUse = k;
        p->isOwnedThisStoreItem[static_cast<size_t>(k)] = true;
    }
    // Follows the change of itemInUse, so the new choice is already in place when the character
    // model is configured.
    if (GameManager::I) GameManager::I->ConfigCharModel();
    Save();
    OnClickNoThanks2ndPhase();
}

void Ui_EndGame::OnClickClaimSkin() {
    RewardedVideo("skin_mfzs", Section::Second, [](Ui_EndGame& screen) {
        // Read before ClaimSkin, which leaves the screen and thereby moves the counter on: after
        // claiming skin 4 it may already be 5, and the event would name the wrong skin.
        const int k = Skin();
        screen.ClaimSkin();
        EventContrl::Event("universal_skin_click",
                           Services::StatParams{{"skins", std::to_string(k)}, {"unlock_way", "3"}});
    });
}

// Shared end of both ways out. The bool is not used. Call it once per exit, since secondPhaseType
// is not reset here and a second call would move on by one more skin.
void Ui_EndGame::OnExitEndSequence(bool) {
    canUpdateSlider = false;
    // An unfinished bar keeps its progress and its shown value, so the next showing goes on from
    // there.
    if (secondPhaseType != SecondPhaseType::CLAIM) return;
    targetSliderValue = 0;
    currentSliderValue = 0;
    PlayerProgress* p = Progress();
    // The counter moves on whether the skin was claimed or declined. With skin 3 on a full bar,
    // item 3 becomes one the store may offer and the next bar is for skin 4. The counter stops at
    // LastLevelEndSkin + 1, the value that makes the payout buttons skip the second section.
    if (p && p->skinToUnlockViaLevelEndProgression <= LastLevelEndSkin) {
        const int skin = p->skinToUnlockViaLevelEndProgression;
        if (skin >= 0 && static_cast<size_t>(skin) < PlayerProgress::StoreItemCount)
            p->canOwnThisStoreItem[static_cast<size_t>(skin)] = true;
        ++p->skinToUnlockViaLevelEndProgression;
    }
    // Runs after canOwnThisStoreItem has changed, so the store is set up with the new item.
    if (ShopManager::I) ShopManager::I->ConfigStore();
    if (p) p->currentSkinProgression = 0;
    Save();
}

void Ui_EndGame::OnClickNoThanks2ndPhase() {
    // Set first, so a video ending during the steps below finds no section to pay for.
    section_ = Section::None;
    SdkController::creatYsAD(false);
    // Settles the skin and the save before GameManager moves to the next level.
    OnExitEndSequence(false);
    if (GameManager::I) GameManager::I->OnClickNextLevel();
    GlobalGameManager* g = GlobalGameManager::I;
    // Copies the flags while they still describe the finished level; ReportFlagsReset clears them
    // at the end.
    Services::StatParams params{{"level", std::to_string(Counter())},
                                {"restart", g ? g->Onrestart : "0"},
                                {"skip", g ? g->Onskip : "0"},
                                {"double", g ? g->OnDouble : "0"},
                                {"pig", g ? g->Onpig : "0"}};
    // After a bonus level the flag is cleared and no level start is reported. Otherwise the start
    // is reported with numbers from 1, so a counter of 4 is sent as 5.
    if (GameManager::I && GameManager::I->isBonusLevel)
        GameManager::I->isBonusLevel = false;
    else if (Services::IsInstalled())
        Services::Publishing().LevelStarted(int64_t{Counter()} + 1);
    if (GameManager::I) GameManager::I->OpenLevel();
    EventContrl::Event("self_inGame", params);
    ReportFlagsReset();
}

void Ui_EndGame::OnClickShop() {
    section_ = Section::None;
    // Set before the phase changes, so the shop can already see where the player came from when it
    // opens.
    if (ShopManager::I) ShopManager::I->didPlayerComeFromLevelEnd = true;
    // A full bar is settled here as well, so a skin just finished can be on offer in the shop the
    // player is entering.
    OnExitEndSequence(true);
    if (GameManager::I) GameManager::I->ChangeGameState(GamePhase::Shop);
}

// Shows the number of skins on offer for a video as a badge on the shop icon. At 0, or without a
// shop manager, the badge is hidden and its old text does not matter.
void Ui_EndGame::ConfigShopIconNotification() {
    const int count = ShopManager::I ? ShopManager::I->VideoSkinsOnOffer() : 0;
    SetActive(shopIconNotGO, count >= 1);
    if (count >= 1)
        if (Engine::Text* t = shopIconNotText.Get()) t->SetText(std::to_string(count));
}

void Ui_EndGame::HideUi() {
    // Every report of another phase calls this, but the work is done once per showing. Without the
    // test each report would fade the shared backdrop to 0 again, even when another screen had
    // just raised it.
    if (isHidden) return;
    isHidden = true;
    section_ = Section::None;
    // The sequence belongs to the showing: it must not bring the screen back over another phase.
    if (sequence_) StopCoroutine(sequence_);
    sequence_ = {};
    // The preview films only while its section can be seen.
    if (Engine::VideoPlayer* player = videoPlayer.Get()) player->Stop();
    // Left by a way that is not the screen's own (a tester's call, the developer panel): the
    // native advertisement must not stay over the next screen. After the screen's own ways out
    // this asks nothing.
    SdkController::creatYsAD(false);
    FadeBackdrop(0);
    ScaleNow(transform(), 0);
}

// A second route for rewards, reported by the mediation service under its own placement names;
// other names are ignored. It checks the section but has no request to compare with showing_. The
// two gold rewards pay without leaving the section, while ClaimSkin also leaves the screen.
void Ui_EndGame::OnRewardedVideoRewarded(const Services::AdPlacement& placement) {
    const std::string& name = placement.placementName;
    if (name == "End_Level_Winnings") {
        if (section_ == Section::First)
            if (Ui_LevelEndMultiplier* wheel = multiplierRV.Get())
                CurrencyManager::GainGem(wheel->plusGold);
    } else if (name == "Piggy_RV") {
        if (section_ == Section::First) CurrencyManager::GainGem(Gold() + PiggyGold());
    } else if (name == "Skin_Progression") {
        if (section_ == Section::Second) AddProgress(ProgressPerVideo);
    } else if (name == "Unlock_Skin") {
        if (section_ == Section::Second) ClaimSkin();
    }
}

// Changes only whether the two buttons react. Whether they are visible is decided by
// ConfigSecondPhase from the readiness of each placement.
void Ui_EndGame::OnRewardedVideoAvailabilityChanged(bool available) {
    if (Engine::Button* b = get20MoreButton.Get()) b->interactable = available;
    if (Engine::Button* b = claimSkinButton.Get()) b->interactable = available;
}

UPFLOAT_REGISTER(Ui_EndGame, "Ui_EndGame") {
    t.Base<UiBase>();
    t.Field("firstSection", &Ui_EndGame::firstSection);
    t.Field("secondSection", &Ui_EndGame::secondSection);
    t.Field("shopButton", &Ui_EndGame::shopButton);
    t.Field("multiplierRV", &Ui_EndGame::multiplierRV);
    t.Field("coinMultiplierRwButton", &Ui_EndGame::coinMultiplierRwButton);
    t.Field("collectPiggyBankCoinsButton", &Ui_EndGame::collectPiggyBankCoinsButton);
    t.Field("noThanksButton", &Ui_EndGame::noThanksButton);
    t.Field("tapToContinue", &Ui_EndGame::tapToContinue);
    t.Field("goldText", &Ui_EndGame::goldText);
    t.Field("goldText1", &Ui_EndGame::goldText1);
    t.Field("goldHolder", &Ui_EndGame::goldHolder);
    t.Field("piggyMesh", &Ui_EndGame::piggyMesh);
    t.Field("skinSlider", &Ui_EndGame::skinSlider);
    t.Field("skinSliderText", &Ui_EndGame::skinSliderText);
    t.Field("skins", &Ui_EndGame::skins);
    t.Field("get20MoreButton", &Ui_EndGame::get20MoreButton);
    t.Field("claimSkinButton", &Ui_EndGame::claimSkinButton);
    t.Field("noThanksLooseItText", &Ui_EndGame::noThanksLooseItText);
    t.Field("unlockedText", &Ui_EndGame::unlockedText);
    t.Field("getNewPuppetTexT", &Ui_EndGame::getNewPuppetTexT);
    t.Field("secondPhaseBg", &Ui_EndGame::secondPhaseBg);
    t.Field("videos", &Ui_EndGame::videos);
    t.Field("videoPlayer", &Ui_EndGame::videoPlayer);
    t.Field("videoImg", &Ui_EndGame::videoImg);
    t.Field("shopIconNotText", &Ui_EndGame::shopIconNotText);
    t.Field("shopIconNotGO", &Ui_EndGame::shopIconNotGO);
    // Handlers are registered by string, so a renamed method needs its string kept for whatever
    // refers to it by that name.
    t.Handler("OnClickCoinMultiplierRw", &Ui_EndGame::OnClickCoinMultiplierRw);
    t.Handler("OnClickCollectPiggyBankCoins", &Ui_EndGame::OnClickCollectPiggyBankCoins);
    t.Handler("OnClickNoThanks1stPhase", &Ui_EndGame::OnClickNoThanks1stPhase);
    t.Handler("OnClickPigNoThank", &Ui_EndGame::OnClickPigNoThank);
    t.Handler("OnClickNoThanks1stPhase00", &Ui_EndGame::OnClickNoThanks1stPhase00);
    t.Handler("OnClickNoThanksPayout", &Ui_EndGame::OnClickNoThanksPayout);
    t.Handler("OpenSecondSection", &Ui_EndGame::OpenSecondSection);
    t.Handler("ConfigSecondPhase", &Ui_EndGame::ConfigSecondPhase);
    t.Handler("OnClickGet20percentMoreButton", &Ui_EndGame::OnClickGet20percentMoreButton);
    t.Handler("OnClickClaimSkin", &Ui_EndGame::OnClickClaimSkin);
    t.Handler("OnClickNoThanks2ndPhase", &Ui_EndGame::OnClickNoThanks2ndPhase);
    t.Handler("OnClickShop", &Ui_EndGame::OnClickShop);
    t.Handler("ConfigShopIconNotification", &Ui_EndGame::ConfigShopIconNotification);
}

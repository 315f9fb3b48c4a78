/*
 * Drives the menu from saved, remote and per-run state. Each showing recounts the shop badge,
 * replays the drop of newly won puppets and decides the merge-tower button again; the start does
 * the same once and then primes the switch toggles through refreshClick. Switch presses pass
 * through SwitchClicked to the sound manager, while haptics are kept in the merge-tower record.
 * isSettingsOpen guards the settings panel, so the SDK calls and the cross promotion change once
 * per opening or closing. The manager singletons are tested for null before use.
 */
#include "game/ui/Ui_Menu.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/SdkController.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UiManager.h"
#include "services/common/Services.h"

namespace {

Quillmoor::SoundManager* Sound() {
    return Quillmoor::SoundManager::instance_sound;
}
void PlayClick() {
    if (auto* sound = Sound()) sound->Play(Enums::SoundId::点击按钮);
}
// An unset reference gives null, which ScaleNow and SetLocalY skip, so callers can pass the result
// straight on.
Engine::Transform* T(const Engine::Ref<Engine::GameObject>& go) {
    return go ? go->transform() : nullptr;
}
Engine::Transform* T(const Engine::Ref<Engine::Text>& text) {
    return text ? text->transform() : nullptr;
}
void SetActive(const Engine::Ref<Engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void ScaleNow(Engine::Transform* t, float s) {
    if (t) t->SetLocalScale({s, s, s});
}
void SetLocalY(Engine::Transform* t, float y) {
    if (!t) return;
    Engine::Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}
void SetText(const Engine::Ref<Engine::Text>& text, std::string value) {
    if (text) text->SetText(std::move(value));
}
bool InMenu() {
    return GameManager::I && GameManager::I->currentGamePhase == GamePhase::Menu;
}
// Without a save record this is false, so the cross promotion counts as allowed.
bool NoAds() {
    return SaveLoad::I && SaveLoad::I->playerProgress.isNoAdsActive;
}

}  // namespace

// The first instance keeps the static pointer; a later one leaves it alone, and OnDestroy clears
// it only for the instance that holds it.
void Ui_Menu::Awake() {
    if (!I) I = this;
}

void Ui_Menu::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_Menu::Start() {
    if (Services::IsInstalled())
        Services::Publishing().onReady.Add(this, [this] { OnPublishingSdkReady(); });
    ConfigShopIconNotification();
    ConfigMergeRoomButton();
    // The remote configuration usually arrives before the game scene loads, so its ready event
    // has passed: the variant it set decides the button of this first showing too.
    ShowMergeRoomButtonIfYouCan();
    refreshClick();
    ShowHapticState();
    SdkController::OpenYsAdWhenRead(true);
}

// The variant is asked again at each showing, so it has the last word over what
// OnPublishingSdkReady set from the remote value.
void Ui_Menu::ShowUi() {
    ConfigShopIconNotification();
    ConfigMergeRoomButton();
    ScaleNow(transform(), 1);
    ShowMergeRoomButtonIfYouCan();
    ShowHapticState();
}

void Ui_Menu::HideUi() {
    CloseSettingsMenu();
    ScaleNow(transform(), 0);
}

// Exactly the value 1 shows the button; any other number hides it.
void Ui_Menu::OnPublishingSdkReady() {
    if (!Services::IsInstalled()) return;
    SetActive(mergeRoomButtonGO, Services::Publishing().RemoteInt("MergeAndSound", 0) == 1);
    // The boot's ready handler, which runs first, has just set the haptics for the run.
    ShowHapticState();
}

void Ui_Menu::ShowMergeRoomButtonIfYouCan() {
    const bool mergeRoom =
        GlobalGameManager::I && GlobalGameManager::I->currentV20AB == V20AB::v20MergeRoom;
    SetActive(mergeRoomButtonGO, mergeRoom);
}

// Without a shop manager the count is 0 and the badge hides. The text is written only for a
// visible badge, so a hidden one can hold an old number.
void Ui_Menu::ConfigShopIconNotification() {
    const int count = ShopManager::I ? ShopManager::I->VideoSkinsOnOffer() : 0;
    SetActive(shopIconNotGO, count >= 1);
    if (count >= 1) SetText(shopIconNotText, std::to_string(count));
}

void Ui_Menu::Update() {
    // The shop derives its slots' states when it starts, which may come after this screen's
    // start: the first frame counts the badge again on the configured store.
    if (badgeCountedOnStore_) return;
    badgeCountedOnStore_ = true;
    ConfigShopIconNotification();
}

// Treats the saved amount as already holding the newly won puppets, and `fewer` holds back those
// still to land: with 7 saved and 2 falling the label reads "x5", then "x6", then "x7".
void Ui_Menu::WriteMergeRoomCount(int fewer) {
    const int p = SaveLoad::I ? SaveLoad::I->mergeTowerSave.PuppetAmount : 0;
    SetText(mergeRoomCountText, "x" + std::to_string(p - fewer));
}

// Without a figure `landed` runs at once, so the count still reaches its full value. The height is
// reset on each call, which lets the second of two chained drops start from the top again.
void Ui_Menu::DropPlusDude(std::function<void()> landed) {
    Engine::Transform* dude = T(plusDude);
    if (!dude) {
        landed();
        return;
    }
    SetLocalY(dude, PlusDudeStartY);
    Engine::DOLocalMoveY(dude, PlusDudeLandY, 1.0f).OnComplete(std::move(landed));
}

// Only one or two new puppets are animated. Any other number, zero included, writes the full count
// at once and hides the figure.
void Ui_Menu::ConfigMergeRoomButton() {
    Engine::Transform* dude = T(plusDude);
    Engine::Transform* plus = T(mergeRoomPlusText);
    // A showing that comes while the last drop still runs starts it over.
    if (dude) Engine::DOKill(dude);
    if (plus) Engine::DOKill(plus);
    // Both go back to the starting pose before a case is chosen, because a tween stopped midway
    // leaves them where they were.
    SetLocalY(dude, PlusDudeStartY);
    ScaleNow(plus, 0);
    const int n = GameManager::I ? GameManager::I->puppetCollectedLastLevel : 0;
    // Each label reads the saved count when it is written, not when the drop began.
    Engine::Ref<Ui_Menu> self = this;
    if (n == 1) {
        WriteMergeRoomCount(1);
        SetActive(plusDude, true);
        // Runs a second later, so self is tested before the screen is touched.
        DropPlusDude([self] {
            if (self) self->WriteMergeRoomCount(0);
        });
        SetText(mergeRoomPlusText, "+1");
        // The label grows for 1 s, rests for 1 s and shrinks over 0.5 s, 2.5 s in all.
        if (plus)
            Engine::DOScale(plus, 1.0f, 1.0f)
                .SetEase(Engine::Ease::OutBounce)
                .OnComplete([plus = Engine::Ref<Engine::Transform>(plus)] {
                    if (plus) Engine::DOScale(plus.Get(), 0.0f, 0.5f).SetDelay(1.0f);
                });
    } else if (n == 2) {
        WriteMergeRoomCount(2);
        SetActive(plusDude, true);
        // One figure falls twice, the second fall starting when the first lands, so the count
        // rises at 1 s and at 2 s.
        DropPlusDude([self] {
            if (!self) return;
            self->WriteMergeRoomCount(1);
            self->DropPlusDude([self] {
                if (self) self->WriteMergeRoomCount(0);
            });
        });
        SetText(mergeRoomPlusText, "+2");
        // The shrink takes 1 s here, so the label lasts 3 s and outlives both falls.
        if (plus)
            Engine::DOScale(plus, 1.0f, 1.0f)
                .OnComplete([plus = Engine::Ref<Engine::Transform>(plus)] {
                    if (plus) Engine::DOScale(plus.Get(), 0.0f, 1.0f).SetDelay(1.0f);
                });
    } else {
        WriteMergeRoomCount(0);
        SetActive(plusDude, false);
    }
    // Zeroed so that the next call doesn't animate the same puppets again.
    if (GameManager::I) GameManager::I->puppetCollectedLastLevel = 0;
}

// A press on an open panel returns before the click sound and the SDK calls, which
// CloseSettingsMenu later makes with the opposite values.
void Ui_Menu::OpenSettingsMenu() {
    if (isSettingsOpen) return;
    SdkController::creatYsAD(true);
    SdkController::OpenYsAdWhenRead(false);
    PlayClick();
    isSettingsOpen = true;
    if (UiManager::I) SetActive(UiManager::I->crossPromo, false);
    if (Engine::Transform* holder = T(settingsHolder)) {
        // Stops a closing scale that is still running, so that two tweens don't pull the panel in
        // opposite directions.
        Engine::DOKill(holder);
        Engine::DOScale(holder, 1.0f, SettingsOpenSeconds);
    }
}

// The early return lets HideUi call this every time: a panel that is already closed plays no
// click.
void Ui_Menu::CloseSettingsMenu() {
    if (!isSettingsOpen) return;
    PlayClick();
    SdkController::creatYsAD(false);
    SdkController::OpenYsAdWhenRead(true);
    isSettingsOpen = false;
    // The promotion comes back only while the menu is the current phase and ads aren't switched
    // off; if the phase has already changed when the panel closes, it stays hidden.
    if (InMenu() && !NoAds() && UiManager::I) SetActive(UiManager::I->crossPromo, true);
    if (Engine::Transform* holder = T(settingsHolder)) {
        Engine::DOKill(holder);
        Engine::DOScale(holder, 0.0f, SettingsCloseSeconds);
    }
}

// The first call on a toggle that isn't interactable is spent on making it so: newState stays
// untouched and false stops the caller. Later, isOn already holds the state after the press, and
// its inverse is the switch's value: a toggle just turned on gives newState false, which turns
// music off for index 0.
bool Ui_Menu::SwitchClicked(size_t index, bool& newState) {
    Engine::Toggle* toggle = Settingbtn[index].Get();
    if (!toggle) return false;
    if (!toggle->interactable) {
        toggle->interactable = true;
        return false;
    }
    PlayClick();
    newState = !toggle->isOn;
    return true;
}

void Ui_Menu::OnClickMusic() {
    bool on = false;
    if (SwitchClicked(0, on))
        if (auto* sound = Sound()) sound->SetIsMusicOn(on);
}

void Ui_Menu::OnClickSound() {
    bool on = false;
    if (SwitchClicked(1, on))
        if (auto* sound = Sound()) sound->SetIsEffectOn(on);
}

void Ui_Menu::OnClickShake() {
    bool on = false;
    if (SwitchClicked(2, on))
        if (auto* sound = Sound()) sound->SetIsShakeOn(on);
}

// With music on, SetIsOn(false) changes the toggle and its event makes the handler call; with
// music off, SetIsOn(true) changes nothing, so the direct call below makes it. This relies on
// toggles still in their scene state: on interactable ones the direct calls would play clicks.
// Without a sound manager the toggles stay as they were.
void Ui_Menu::refreshClick() {
    Quillmoor::SoundManager* sound = Sound();
    if (!sound) return;
    // Read before the first SetIsOn, since handlers run in between and the direct calls must rest
    // on the same values.
    const bool music = sound->isMusicOn(), effects = sound->isEffectOn(),
               shake = sound->isShakeOn();
    // A toggle that changes calls its handler through its change event; one that stays on gets
    // the call below instead.
    if (Engine::Toggle* t = Settingbtn[0].Get()) t->SetIsOn(!music);
    if (Engine::Toggle* t = Settingbtn[1].Get()) t->SetIsOn(!effects);
    if (Engine::Toggle* t = Settingbtn[2].Get()) t->SetIsOn(!shake);
    if (!music) OnClickMusic();
    if (!effects) OnClickSound();
    if (!shake) OnClickShake();
}

void Ui_Menu::OnClickHapticButton() {
    if (!SaveLoad::I) return;
    // A reference into the save record, so the assignments below are what SaveToJson stores.
    bool& on = SaveLoad::I->mergeTowerSave.isHapticOn;
    // The boot switches haptics off over a saved "on" outside the haptics variant: the button
    // turns what the player feels, so a press always changes it.
    if (on != Engine::Haptics::enabled()) on = Engine::Haptics::enabled();
    // With "on" saved but haptics disabled, the line above makes this false and the inversion
    // makes it true, so the press turns haptics on.
    on = !on;
    Engine::Haptics::SetEnabled(on);
    SaveLoad::I->SaveToJson();
    ShowHapticState();
}

void Ui_Menu::ShowHapticState() {
    SetActive(hapticOffGO, !Engine::Haptics::enabled());
}

void Ui_Menu::OnClickShop() {
    if (GameManager::I) GameManager::I->ChangeGameState(GamePhase::Shop);
}

void Ui_Menu::OnClickMergeRoom() {
    if (GameManager::I) GameManager::I->OpenMergeTower();
}

void Ui_Menu::OnClickPrivacy() {
    SdkController::PrivacyPolicy();
}

void Ui_Menu::OnClickUser() {
    SdkController::UserAgreementBy();
}

// The strings are the names content binds to, so renaming a C++ member must leave its string
// alone. Run-time state such as isSettingsOpen is left out.
UPFLOAT_REGISTER(Ui_Menu, "Ui_Menu") {
    t.Base<UiBase>();
    t.Field("settingsHolder", &Ui_Menu::settingsHolder);
    t.Field("shopIconNotText", &Ui_Menu::shopIconNotText);
    t.Field("shopIconNotGO", &Ui_Menu::shopIconNotGO);
    t.Field("mergeRoomButtonGO", &Ui_Menu::mergeRoomButtonGO);
    t.Field("mergeRoomCountText", &Ui_Menu::mergeRoomCountText);
    t.Field("mergeRoomPlusText", &Ui_Menu::mergeRoomPlusText);
    t.Field("plusDude", &Ui_Menu::plusDude);
    t.Field("Settingbtn", &Ui_Menu::Settingbtn);
    t.Field("hapticOffGO", &Ui_Menu::hapticOffGO);
    t.Handler("OpenSettingsMenu", &Ui_Menu::OpenSettingsMenu);
    t.Handler("CloseSettingsMenu", &Ui_Menu::CloseSettingsMenu);
    t.Handler("OnClickMusic", &Ui_Menu::OnClickMusic);
    t.Handler("OnClickSound", &Ui_Menu::OnClickSound);
    t.Handler("OnClickShake", &Ui_Menu::OnClickShake);
    t.Handler("OnClickHapticButton", &Ui_Menu::OnClickHapticButton);
    t.Handler("OnClickShop", &Ui_Menu::OnClickShop);
    t.Handler("OnClickMergeRoom", &Ui_Menu::OnClickMergeRoom);
    t.Handler("OnClickPrivacy", &Ui_Menu::OnClickPrivacy);
    t.Handler("OnClickUser", &Ui_Menu::OnClickUser);
}

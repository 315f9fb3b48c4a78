/*
 * Routes each phase report to the screens, keeps the gem label in step with the balance and moves
 * the touch marker. Start subscribes to GameManager's phase event, and each report then runs
 * OnOnGamePhaseChange over Uis. A gem change enters at StartGemAnim, which hands over to
 * UpdateGemAmount; from there Update moves currentGem towards targetGem until the delayed
 * StopInvoke clears canLerpGem and writes the exact balance.
 */
#include "game/ui/UiManager.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/SdkController.h"
#include "game/ui/UiBase.h"

namespace {

void PlaySound(Enums::SoundId id) {
    if (auto* sound = Quillmoor::SoundManager::instance_sound) sound->Play(id);
}

// Without a save manager this is false, so the promo shows as if no-ads had not been bought.
bool NoAdsActive() {
    return SaveLoad::I && SaveLoad::I->playerProgress.isNoAdsActive;
}

int SavedLevel() {
    return GlobalGameManager::I ? GlobalGameManager::I->currentLevel() : 0;
}

}  // namespace

void UiManager::Awake() {
    if (!I) I = this;
    // The music runs from the moment the screens exist for the rest of the run.
    PlaySound(Enums::SoundId::SoundBGM);
}

void UiManager::OnDestroy() {
    if (I == this) I = nullptr;
}

void UiManager::Start() {
    if (GameManager::I)
        GameManager::I->OnGamePhaseChange.Add(this,
                                              [this](GamePhase p) { OnOnGamePhaseChange(p); });
    SetGoldAndGemValues();
    SdkController::creatAd("banner", 0);
}

void UiManager::OnOnGamePhaseChange(GamePhase obj) {
    // Switched off for every phase first, so that only the Menu case at the end has to decide
    // anything.
    if (Engine::GameObject* promo = crossPromo.Get()) promo->SetActive(false);
    // Lower positions are hidden before the new phase's screen shows, higher ones after it.
    for (size_t i = 0; i < Uis.size(); ++i) {
        UiBase* screen = Uis[i].Get();
        if (!screen) continue;
        // The position in Uis is the phase value: for Game (1), Uis[1] shows and the others hide.
        // An empty slot is skipped but still takes up its number.
        if (static_cast<int>(i) == static_cast<int>(obj))
            screen->ShowUi();
        else
            screen->HideUi();
    }
    if (obj == GamePhase::Menu && !NoAdsActive())
        if (Engine::GameObject* promo = crossPromo.Get()) promo->SetActive(true);
}

void UiManager::SetGoldAndGemValues() {
    const float g = static_cast<float>(CurrencyManager::gem());
    ChangeGemValue(g);
    // Target and current value are set equal, so a later count starts from this balance and not
    // from 0.
    targetGem = g;
    currentGem = g;
}

void UiManager::ChangeGemValue(float targetValue) {
    shownGem_ = static_cast<int>(targetValue);
    if (Engine::Text* t = gemText.Get()) t->SetText(std::to_string(shownGem_));
}

// The balance must already be changed when this is called: changeAmount only feeds the "+" label
// and the sound, while the count's target is read from CurrencyManager.
void UiManager::StartGemAnim(int changeAmount) {
    Engine::Text* plus = plusGemText.Get();
    if (plus) plus->gameObject()->SetActive(false);
    if (changeAmount <= 0) {
        if (plus) plus->SetText(std::to_string(changeAmount));
    } else {
        if (plus) {
            plus->SetText("+" + std::to_string(changeAmount));
            plus->gameObject()->SetActive(true);
        }
        // The shop's video reward is the one gain with its own sound.
        if (changeAmount == 500) PlaySound(Enums::SoundId::钻石到账);
    }
    UpdateGemAmount();
}

void UiManager::UpdateGemAmount() {
    // Drops the StopInvoke still pending from an earlier change, which would cut this count short.
    // With changes at 0 s and 0.7 s the count ends at 1.7 s, not at 1 s.
    CancelInvoke();
    canLerpGem = true;
    targetGem = static_cast<float>(CurrencyManager::gem());
    Invoke("StopInvoke", GemAnimSeconds);
}

void UiManager::StopInvoke() {
    canLerpGem = false;
    // Needed after a spend: counting down from 100 to 50, currentGem stays a little above 50 and
    // the rounding up in Update would leave 51 on the label.
    ChangeGemValue(targetGem);
}

void UiManager::OnClickRestart() {
    SdkController::creatAd("restart_game", SavedLevel());
    PlaySound(Enums::SoundId::点击按钮);
    if (GameManager::I) GameManager::I->OnClickRestart();
}

void UiManager::OnClickPlayButton() {
    if (GameManager::I) GameManager::I->StartLevel();
}

void UiManager::BgFadeChange(float value) {
    if (Engine::Image* image = bg.Get()) Engine::DOFade(image, value, 0.5f);
}

void UiManager::Update() {
    if (canLerpGem) {
        // A fixed fraction of the remaining way per frame, not scaled by the frame time.
        currentGem += (targetGem - currentGem) * 0.1f;
        ChangeGemValue(std::ceil(currentGem));
    }
    UpdatePointer();
}

void UiManager::UpdatePointer() {
    Engine::GameObject* p = pointer.Get();
    if (!p) return;
    const Engine::Vector3 m = Engine::Input::mousePosition();
    const Engine::Vector2 touch{m.x, m.y};
    auto* rt = p->GetComponent<Engine::RectTransform>();
    // On the press the marker jumps to the finger; without this it would glide in from where it
    // was last released.
    if (Engine::Input::GetMouseButtonDown(0) && rt)
        rt->SetAnchoredPosition(Engine::Ui::ScreenToAnchoredPosition(rt, touch));
    if (Engine::Input::GetMouseButton(0)) {
        p->SetActive(true);
        if (rt) {
            const Engine::Vector2 at = rt->anchoredPosition();
            const Engine::Vector2 to = Engine::Ui::ScreenToAnchoredPosition(rt, touch);
            // Covers a quarter of the remaining way per frame: with the finger 100 units off, the
            // marker has moved 25 after one frame and 43.75 after two.
            rt->SetAnchoredPosition(at + (to - at) * 0.25f);
        }
    }
    if (Engine::Input::GetMouseButtonUp(0)) p->SetActive(false);
}

UPFLOAT_REGISTER(UiManager, "UiManager") {
    t.Field("Uis", &UiManager::Uis);
    t.Field("bg", &UiManager::bg);
    t.Field("gemText", &UiManager::gemText);
    t.Field("plusGemText", &UiManager::plusGemText);
    t.Field("crossPromo", &UiManager::crossPromo);
    t.Field("pointer", &UiManager::pointer);
    t.Handler("StopInvoke", &UiManager::StopInvoke);
    t.Handler("OnClickRestart", &UiManager::OnClickRestart);
    t.Handler("OnClickPlayButton", &UiManager::OnClickPlayButton);
    t.Handler("BgFadeChange", &UiManager::BgFadeChange);
}

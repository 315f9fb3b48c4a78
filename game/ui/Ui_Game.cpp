/*
 * Turns each phase change of the GameManager into a layout of the in-level controls.
 * OnOnGamePhaseChange leads to LayoutForGame, to a reduced layout for the merge tower, or to
 * LayoutOutOfPlay, which slides the screen away. LayoutForGame relies on order: StandardLayout
 * first puts all three buttons back, then the first two levels hide and move some of them. The
 * saved level counter steers the bonus bar, the tutorial and the bonus offer, and FixedUpdate
 * glides the slider towards the target the layout set. Rewarded videos come back through callbacks
 * that skip the level or start a bonus level.
 */
#include "game/ui/Ui_Game.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/LevelData.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/SdkController.h"
#include "game/ui/TutorialText.h"
#include "services/common/Services.h"

namespace {

using Engine::DOScale;

// The saved counter is 0-based: 0 is the first level. Without a SaveLoad it also reads 0, so the
// screen then lays itself out as for the first level.
int Counter() {
    return SaveLoad::I ? SaveLoad::I->playerProgress.currentLevel : 0;
}
bool IsBonus() {
    return GameManager::I && GameManager::I->isBonusLevel;
}
V11AB V11() {
    return GlobalGameManager::I ? GlobalGameManager::I->currentV11AB : V11AB::V11Control;
}
V13AB V13() {
    return GlobalGameManager::I ? GlobalGameManager::I->currentV13AB : V13AB::V13Control;
}
// Passes an unset reference on as null, which the scale and position helpers below accept, so a
// control missing from the scene is skipped.
Engine::Transform* T(const Engine::Ref<Engine::GameObject>& go) {
    return go ? go->transform() : nullptr;
}
// A tween still running on the same transform would write over this value; HideSkipLevelButton
// therefore kills it first.
void ScaleNow(Engine::Transform* t, float s) {
    if (t) t->SetLocalScale({s, s, s});
}
void Scale(Engine::Transform* t, float s, float seconds) {
    if (t) DOScale(t, s, seconds);
}
void SetLocalX(Engine::Transform* t, float x) {
    if (!t) return;
    Engine::Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}
void SetActive(const Engine::Ref<Engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Null for an index past the end as well as for an unset entry, so the loops over three buttons
// also work with shorter lists.
Engine::Transform* AtT(const std::vector<Engine::Ref<Engine::GameObject>>& list, size_t i) {
    return i < list.size() && list[i] ? list[i]->transform() : nullptr;
}
// Takes the 1-based level number, so callers pass the counter plus 1.
void PublishingLevelFailed(int level) {
    if (Services::IsInstalled()) Services::Publishing().LevelFailed(level);
}
/// Where the tap pointer hovers: over the oldest living balloon, or none.
Engine::GameObject* FirstLivingBalloon() {
    if (!BalloonManager::I) return nullptr;
    for (const auto& b : BalloonManager::I->aliveBalloons)
        if (Balloon* balloon = b.Get()) return balloon->gameObject();
    return nullptr;
}

constexpr float ButtonX[3] = {-90, 0, 90};
constexpr float ModelX[3] = {-1.5f, 0, 1.5f};
/// Local Y of the screen while a level is played, and slid down out of play.
constexpr float InPlayY = 0, OutOfPlayY = -30;

}  // namespace

void Ui_Game::Awake() {
    // The first instance keeps the slot. OnDestroy clears it only for its owner, so destroying a
    // duplicate leaves the live screen reachable.
    if (!I) I = this;
}

void Ui_Game::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_Game::Start() {
    // Hooked once and not retried: without a GameManager at this point, Start leaves the screen
    // deaf to phase changes.
    if (GameManager::I)
        GameManager::I->OnGamePhaseChange.Add(this,
                                              [this](GamePhase p) { OnOnGamePhaseChange(p); });
    if (Services::IsInstalled())
        Services::Mediation().onRewardedVideoRewarded.Add(
            this, [this](const Services::AdPlacement& p) { OnRewardedVideoRewarded(p); });
}

void Ui_Game::OnOnGamePhaseChange(GamePhase obj) {
    switch (obj) {
        case GamePhase::Game:
            LayoutForGame();
            break;
        case GamePhase::MergeTower:
            // Stops a pending HideTopBarAndLevel from the level start.
            CancelInvoke();
            ConfigSecondButtonToolPictures();
            HideSkipLevelButton();
            ScaleNow(transform(), 1);
            StandardLayout();
            break;
        default:
            LayoutOutOfPlay(obj);
            break;
    }
}

// Undoes what the other layouts leave behind: the slide and zero scale of LayoutOutOfPlay, and the
// buttons hidden or shifted on the first two levels. Positions and active flags are written at
// once, so a caller that wants a different arrangement must apply it after this call.
void Ui_Game::StandardLayout() {
    Engine::DOLocalMoveY(transform(), InPlayY, 1.0f);
    for (size_t i = 0; i < 3; ++i) Scale(AtT(uiButtons, i), 1, 0.5f);
    for (size_t i = 0; i < 3; ++i) {
        if (i < uiButtons.size()) SetActive(uiButtons[i], true);
        if (i < buttonCubes.size()) SetActive(buttonCubes[i], true);
    }
    for (size_t i = 0; i < 3; ++i) {
        SetLocalX(AtT(uiButtons, i), ButtonX[i]);
        SetLocalX(AtT(buttonCubes, i), ModelX[i]);
    }
}

void Ui_Game::LayoutForGame() {
    // A HideTopBarAndLevel still pending from the previous start.
    CancelInvoke();
    ConfigSecondButtonToolPictures();
    // Drops the previous level's wait and button, so at most one wait is pending and its 15
    // seconds count from this start.
    StopSkipOffer();
    const bool bonus = IsBonus();
    // The offer is decided now: a video that gets ready later in the level does not bring it.
    if (!bonus && SdkController::adReady("pass_mfzs"))
        SkipLevelNumerator = StartCoroutine(ShowHideSkipLevelButton());
    // The shop phase sets the scale of the whole screen to 0; this brings it back.
    ScaleNow(transform(), 1);
    // Has to see the current bonus state: in a bonus level it deactivates the bar, and the scaling
    // further down then shows nothing.
    ConfigBonusProgressionBar(Counter());
    if (bonus) {
        Scale(restartButton, 0, 0.2f);
        Scale(T(bonusHeader), 1, 0.1f);
        Scale(T(levelTextObj), 0, 0.4f);
    } else {
        Scale(T(levelTextObj), 1, 0.4f);
        Scale(restartButton, 1, 0.2f);
        ScaleNow(T(bonusHeader), 0);
    }
    // 0.3 is the bar's shown scale.
    Scale(T(bonusProgressionBar), 0.3f, 0.4f);
    // The label prefers the GlobalGameManager's level and falls back to the saved counter. Either
    // is 0-based, so a value of 0 is shown as level 1.
    const int shownLevel =
        (GlobalGameManager::I ? GlobalGameManager::I->currentLevel() : Counter()) + 1;
    if (Engine::Text* label = levelText.Get()) {
        label->SetText("关卡 " + std::to_string(shownLevel));
        label->gameObject()->SetActive(true);
    }
    StandardLayout();

    const int counter = Counter();
    // The first level's finger goes with the first balloon; a level left before that (a skip)
    // must not carry it into the next.
    SetActive(tutorialFinger, false);
    SetActive(tutorialFingerV2, false);
    if (counter == 1) {
        // Two tools, centred; the pointer shows where to tap to pop the first balloon.
        if (GameManager::I) GameManager::I->canShowPopPointer = true;
        // Half the standard spacing to each side of the centre: the buttons stay 90 apart (-45 and
        // 45) and their models 1.5 apart (-0.75 and 0.75), so each model still sits in its button.
        SetLocalX(AtT(uiButtons, 1), -45);
        SetLocalX(AtT(uiButtons, 2), 45);
        SetLocalX(AtT(buttonCubes, 1), -0.75f);
        SetLocalX(AtT(buttonCubes, 2), 0.75f);
        if (!uiButtons.empty()) SetActive(uiButtons[0], false);
        if (!buttonCubes.empty()) SetActive(buttonCubes[0], false);
    } else if (counter == 0) {
        // One tool, centred, with the finger that shows how to use it.
        SetActive(V13() == V13AB::V13SelectNotDrag ? tutorialFingerV2 : tutorialFinger, true);
        // The rightmost entry is the one tool left; it moves from 90 to the centre, and its model
        // from 1.5.
        SetLocalX(AtT(uiButtons, 2), 0);
        SetLocalX(AtT(buttonCubes, 2), 0);
        for (size_t i = 0; i < 2; ++i) {
            if (i < uiButtons.size()) SetActive(uiButtons[i], false);
            if (i < buttonCubes.size()) SetActive(buttonCubes[i], false);
        }
    }

    for (const auto& ref : tutorialTexts) {
        TutorialText* tt = ref.Get();
        if (!tt) continue;
        // Level is compared with the 0-based counter, so a text with Level 0 belongs to the first
        // level. A bonus level shows none of them, whatever the counter.
        const bool show = tt->Level == counter && !bonus;
        tt->gameObject()->SetActive(show);
        if (show)
            if (Engine::Text* label = tt->text.Get()) Engine::DOFade(label, 1, 1.0f);
    }
    ConfigBonusLevelOffer();
    // The string has to match the handler name registered at the end of the file; rename both
    // together. CancelInvoke at the next level start or merge tower drops the call if it is still
    // pending.
    Invoke("HideTopBarAndLevel", TopBarSeconds);
}

void Ui_Game::LayoutOutOfPlay(GamePhase phase) {
    if (Engine::Text* timer = midLevelTimer.Get()) timer->gameObject()->SetActive(false);
    for (size_t i = 0; i < 3; ++i) Scale(AtT(uiButtons, i), 0, 0.5f);
    Engine::DOLocalMoveY(transform(), OutOfPlayY, 1.0f);
    Scale(restartButton, 0, 0.2f);
    SetActive(tutorialFinger, false);
    SetActive(tutorialFingerV2, false);
    for (const auto& ref : tutorialTexts)
        if (TutorialText* tt = ref.Get()) tt->gameObject()->SetActive(false);
    // Set at once instead of tweened, so the screen is gone before its one-second slide ends. The
    // game and merge tower layouts restore the scale.
    if (phase == GamePhase::Shop) ScaleNow(transform(), 0);
    // After a bonus level the label and the bar keep the state they had during play.
    if (phase == GamePhase::End && !IsBonus()) {
        StopSkipOffer();
        // The level label and bonus bar stand behind the level-end screen.
        Scale(T(levelTextObj), 1, 0.4f);
        Scale(T(bonusProgressionBar), 0.3f, 0.4f);
    }
}

// Covers both stages of the offer: a wait still running is stopped, and a button that has already
// grown in, whose handle is empty by then, is hidden.
void Ui_Game::StopSkipOffer() {
    if (SkipLevelNumerator) StopCoroutine(SkipLevelNumerator);
    SkipLevelNumerator = {};
    HideSkipLevelButton();
}

// Hides all pictures, then shows one. The choice depends on the GameManager's current phase, not
// on the event's argument, so that phase must be set before the event is raised. Outside the game
// phase, or without a level, entry 0 is shown; a tool type beyond the list shows none.
void Ui_Game::ConfigSecondButtonToolPictures() {
    for (const auto& p : secondButtonToolPictures) SetActive(p, false);
    size_t shown = 0;
    if (GameManager::I && GameManager::I->currentGamePhase == GamePhase::Game) {
        if (LevelData* level = GameManager::I->currentLevel.Get())
            shown = static_cast<size_t>(level->secondToolType);
    }
    if (shown < secondButtonToolPictures.size()) SetActive(secondButtonToolPictures[shown], true);
}

void Ui_Game::ConfigBonusProgressionBar(int) {
    Engine::GameObject* bar = bonusProgressionBar.Get();
    // Bonus levels are bought by video in that variant, so there is no bar to fill.
    if (IsBonus() || V11() == V11AB::V11BonusLevelsWithRV) {
        if (bar) bar->SetActive(false);
        return;
    }
    if (bar) bar->SetActive(true);
    // Position in the five-level cycle. Counter 7 gives 2: icons 0 to 2 are lit and the slider's
    // target is 0.4. The highest target is 0.8, at counters such as 4 or 9.
    const int a = Counter() % 5;
    for (size_t i = 0; i < bonusProgressionIcons.size(); ++i)
        SetActive(bonusProgressionIcons[i], static_cast<int>(i) <= a);
    targetBonusSliderV = static_cast<float>(a) * 0.2f;
}

void Ui_Game::ConfigBonusLevelOffer() {
    // Bonus levels are bought by video in this variant; the offer comes at the start of the
    // level before each one the other variants would play (counters 4, 9, 14, ...), while a
    // video is ready. Only the offer's own buttons hide it again.
    if (V11() != V11AB::V11BonusLevelsWithRV || IsBonus() || Counter() % 5 != 4) return;
    if (!SdkController::adReady("double_mfzs")) return;
    if (Engine::GameObject* panel = bonusLevelPopUp.Get()) {
        panel->SetActive(true);
        DOScale(panel->transform(), 1, 0.3f);
    }
    if (Engine::Image* dim = popUpBg.Get()) {
        dim->gameObject()->SetActive(true);
        // While the offer is up the backdrop takes the taps, which keeps them from the controls
        // behind it.
        dim->raycastTarget = true;
        Engine::DOFade(dim, 0.6f, 0.4f);
    }
}

void Ui_Game::HideTopBarAndLevel() {
    Scale(T(levelTextObj), 0, 0.4f);
    Scale(T(bonusProgressionBar), 0, 0.4f);
}

Engine::Coroutine Ui_Game::ShowHideSkipLevelButton() {
    // Game time: the wait stands still while an advertisement has frozen the game.
    co_await Engine::WaitForSeconds(SkipOfferSeconds);
    Scale(T(SkipLevelButton), 1, 0.01f);
    // The wait is over, so the handle is cleared and StopSkipOffer has no finished routine to
    // stop.
    SkipLevelNumerator = {};
}

void Ui_Game::HideSkipLevelButton() {
    if (Engine::Transform* t = T(SkipLevelButton)) {
        // Without this a grow-in tween still running would bring the button back after the scale
        // is set to 0.
        Engine::DOKill(t);
        ScaleNow(t, 0);
    }
}

// The tap itself only asks for the video; hiding the button and skipping the level happen in its
// reward callback.
void Ui_Game::OnClickSkipThisLevel() {
    // Held through a safe reference: the screen may be gone by the time a video ends.
    SdkController::creatVideoAD("pass_mfzs", this, [](Ui_Game& ui) {
        ui.HideSkipLevelButton();
        if (GameManager::I) GameManager::I->SkipThisLevel();
    });
}

void Ui_Game::OnClickBonusLevelRV() {
    SdkController::creatVideoAD("double_mfzs", this, [](Ui_Game& ui) {
        if (!GameManager::I) return;
        // Set before StartLevel, so that the flag is already there when the level starts. The
        // counter is also read before that call: at counter 4, level 5 is reported.
        GameManager::I->isRvWatchedForBonus = true;
        PublishingLevelFailed(Counter() + 1);
        GameManager::I->StartLevel();
        ui.HideBonusLevelRVPanel();
    });
}

void Ui_Game::HideBonusLevelRVPanel() {
    if (Engine::Image* dim = popUpBg.Get()) {
        Engine::DOFade(dim, 0, 0.4f);
        // The faded backdrop stays active, so it has to give up the taps or it would go on
        // blocking the controls invisibly.
        dim->raycastTarget = false;
    }
    if (Engine::GameObject* panel = bonusLevelPopUp.Get()) DOScale(panel->transform(), 0, 0.3f);
}

void Ui_Game::HideShowPopPlayerBalloons(bool canShow) {
    // On the first two levels, counters 0 and 1, the call is ignored for hiding as well as for
    // showing.
    if (V13() != V13AB::V13PopAllBalloons || Counter() < 2) return;
    Scale(T(popPlayerBalloonsButton), canShow ? 1.0f : 0.0f, PopButtonSeconds);
}

void Ui_Game::OnClickPopAllBalloons() {
    if (GameManager::I) GameManager::I->PopCharBalloons();
    Engine::Log::Info("***************");
}

void Ui_Game::ChangeActiveTool(int activeButton) {
    for (size_t i = 0; i < uiButtonsBg.size(); ++i) {
        Engine::Image* bg = uiButtonsBg[i].Get();
        if (!bg) continue;
        // With activeButton 1, background 1 fades to full alpha and the others to 0.1. An index
        // outside the list lights none, just as 99 does.
        const bool lit = activeButton != 99 && static_cast<int>(i) == activeButton;
        Engine::DOFade(bg, lit ? 1.0f : IdleAlpha, FadeSeconds);
    }
}

void Ui_Game::OnRewardedVideoRewarded(const Services::AdPlacement& placement) {
    if (!GameManager::I) return;
    if (placement.placementName == "Skip_Level") {
        // The level start that follows hides the skip button.
        GameManager::I->SkipThisLevel();
    } else if (placement.placementName == "Bonus_Level") {
        GameManager::I->isRvWatchedForBonus = true;
        PublishingLevelFailed(Counter() + 1);
        GameManager::I->StartLevel();
    }
}

void Ui_Game::FixedUpdate() {
    if (Engine::GameObject* ptr = tapPointer.Get()) {
        Engine::GameObject* balloon =
            GameManager::I && GameManager::I->canShowPopPointer ? FirstLivingBalloon() : nullptr;
        if (balloon) {
            ptr->SetActive(true);
            const Engine::Vector3 at = ptr->transform()->position();
            const Engine::Vector3 to = balloon->transform()->position() + Engine::Vector3{0, 0, -2};
            // Covers a fifth of the remaining way each fixed step, so the pointer slows as it
            // nears the balloon and follows it if it moves. The target lies 2 units off the
            // balloon along z.
            ptr->transform()->SetPosition(at + (to - at) * 0.2f);
        } else {
            ptr->SetActive(false);
        }
    }
    // Runs in every phase: the bar glides on behind the other screens.
    currentBonusSliderV += (targetBonusSliderV - currentBonusSliderV) * 0.1f;
    if (Engine::Slider* s = bonusProgressionSlider.Get()) s->SetValue(currentBonusSliderV);
}

// The slider values and the skip-wait handle are not registered: they are running state and start
// from their defaults. The handler names are looked up as text, as the Invoke above does.
UPFLOAT_REGISTER(Ui_Game, "Ui_Game") {
    t.Base<UiBase>();
    t.Field("levelText", &Ui_Game::levelText);
    t.Field("restartButton", &Ui_Game::restartButton);
    t.Field("bonusHeader", &Ui_Game::bonusHeader);
    t.Field("secondButtonToolPictures", &Ui_Game::secondButtonToolPictures);
    t.Field("uiButtonsBg", &Ui_Game::uiButtonsBg);
    t.Field("uiButtons", &Ui_Game::uiButtons);
    t.Field("buttonCubes", &Ui_Game::buttonCubes);
    t.Field("popPlayerBalloonsButton", &Ui_Game::popPlayerBalloonsButton);
    t.Field("levelTextObj", &Ui_Game::levelTextObj);
    t.Field("SkipLevelButton", &Ui_Game::SkipLevelButton);
    t.Field("tutorialFinger", &Ui_Game::tutorialFinger);
    t.Field("tutorialFingerV2", &Ui_Game::tutorialFingerV2);
    t.Field("tutorialTexts", &Ui_Game::tutorialTexts);
    t.Field("tapPointer", &Ui_Game::tapPointer);
    t.Field("bonusProgressionBar", &Ui_Game::bonusProgressionBar);
    t.Field("bonusProgressionIcons", &Ui_Game::bonusProgressionIcons);
    t.Field("bonusProgressionSlider", &Ui_Game::bonusProgressionSlider);
    t.Field("bonusLevelPopUp", &Ui_Game::bonusLevelPopUp);
    t.Field("popUpBg", &Ui_Game::popUpBg);
    t.Field("midLevelTimer", &Ui_Game::midLevelTimer);
    t.Handler("HideTopBarAndLevel", &Ui_Game::HideTopBarAndLevel);
    t.Handler("OnClickSkipThisLevel", &Ui_Game::OnClickSkipThisLevel);
    t.Handler("OnClickBonusLevelRV", &Ui_Game::OnClickBonusLevelRV);
    t.Handler("HideBonusLevelRVPanel", &Ui_Game::HideBonusLevelRVPanel);
    t.Handler("OnClickPopAllBalloons", &Ui_Game::OnClickPopAllBalloons);
    t.Handler("ChangeActiveTool", &Ui_Game::ChangeActiveTool);
    t.Handler("ConfigSecondButtonToolPictures", &Ui_Game::ConfigSecondButtonToolPictures);
    t.Handler("HideShowPopPlayerBalloons", &Ui_Game::HideShowPopPlayerBalloons);
}

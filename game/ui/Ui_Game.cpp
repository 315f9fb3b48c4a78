#include "game/ui/Ui_Game.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/LevelData.h"
#include "game/flow/SaveLoad.h"

void Ui_Game::Awake() {
    if (!I) I = this;
}

void Ui_Game::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_Game::Start() {
    if (GameManager::I)
        GameManager::I->OnGamePhaseChange.Add(this,
                                              [this](GamePhase p) { OnOnGamePhaseChange(p); });
}

void Ui_Game::OnOnGamePhaseChange(GamePhase phase) {
    if (phase == GamePhase::Game || phase == GamePhase::MergeTower)
        ConfigSecondButtonToolPictures();
}

void Ui_Game::ConfigSecondButtonToolPictures() {
    for (auto& picture : secondButtonToolPictures)
        if (picture) picture->SetActive(false);
    const GameManager* gm = GameManager::I;
    const LevelData* level = gm ? gm->currentLevel.Get() : nullptr;
    const size_t shown = gm && gm->currentGamePhase == GamePhase::Game && level
                             ? static_cast<size_t>(level->secondToolType)
                             : 0;
    if (shown < secondButtonToolPictures.size())
        if (Engine::GameObject* picture = secondButtonToolPictures[shown]) picture->SetActive(true);
}

void Ui_Game::ChangeActiveTool(int activeButton) {
    for (size_t i = 0; i < uiButtonsBg.size(); ++i)
        if (Engine::Image* bg = uiButtonsBg[i])
            Engine::DOFade(bg, static_cast<int>(i) == activeButton ? 1.0f : IdleAlpha, FadeSeconds);
}

void Ui_Game::HideShowPopPlayerBalloons(bool canShow) {
    const bool offered =
        GlobalGameManager::I && GlobalGameManager::I->currentV13AB == V13AB::V13PopAllBalloons;
    const int counter = SaveLoad::I ? SaveLoad::I->playerProgress.currentLevel : 0;
    if (!offered || counter < 2) return;
    if (Engine::GameObject* button = popPlayerBalloonsButton)
        Engine::DOScale(button->transform(), canShow ? 1.0f : 0.0f, PopButtonSeconds);
}

void Ui_Game::OnClickPopAllBalloons() {
    if (GameManager::I) GameManager::I->PopCharBalloons();
    Engine::Log::Info("***************");
}

UPFLOAT_REGISTER(Ui_Game, "Ui_Game") {
    t.Field("secondButtonToolPictures", &Ui_Game::secondButtonToolPictures);
    t.Field("uiButtonsBg", &Ui_Game::uiButtonsBg);
    t.Field("popPlayerBalloonsButton", &Ui_Game::popPlayerBalloonsButton);
    t.Field("tutorialFinger", &Ui_Game::tutorialFinger);
    t.Field("tutorialFingerV2", &Ui_Game::tutorialFingerV2);
    t.Handler("OnClickPopAllBalloons", &Ui_Game::OnClickPopAllBalloons);
    t.Handler("ConfigSecondButtonToolPictures", &Ui_Game::ConfigSecondButtonToolPictures);
    t.Handler("ChangeActiveTool", &Ui_Game::ChangeActiveTool);
    t.Handler("HideShowPopPlayerBalloons", &Ui_Game::HideShowPopPlayerBalloons);
}

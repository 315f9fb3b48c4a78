/*
 * Connects the developer panel's controls to the running game and keeps them showing its state.
 * Start fills the level list from GameManager and subscribes to phase changes; after that,
 * enabling the panel or entering the Game phase refreshes the shown level. Values set by code go
 * in without notification, so only a user's choice reaches the handlers, which start levels or
 * reload the scene.
 */
#include "game/sdk/DeveloperConsole.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/SaveLoad.h"

UPFLOAT_REGISTER(DeveloperConsole, "DeveloperConsole") {
    t.Field("levelDropDown", &DeveloperConsole::levelDropDown);
    t.Field("V13ABDropdown", &DeveloperConsole::V13ABDropdown);
    t.Field("toggle", &DeveloperConsole::toggle);
    t.Handler("OnDropDownValueChange", &DeveloperConsole::OnDropDownValueChange);
    t.Handler("SelfExplodeBalloonsToggle", &DeveloperConsole::SelfExplodeBalloonsToggle);
    t.Handler("OnV11DropdownValueChange", &DeveloperConsole::OnV11DropdownValueChange);
    t.Handler("Show", &DeveloperConsole::Show);
    t.Handler("Hide", &DeveloperConsole::Hide);
}

namespace {
constexpr int GameSceneIndex = 1;
}

// Without a GameManager the count is 0, which leaves the list empty and makes the index check
// refuse every choice.
int DeveloperConsole::LevelCount() const {
    return GameManager::I ? static_cast<int>(GameManager::I->levelNumbers.size()) : 0;
}

void DeveloperConsole::Start() {
    if (Engine::Dropdown* levels = levelDropDown.Get()) {
        std::vector<std::string> names;
        // Entries are labelled from 1 but indexed from 0, so the entry "5" is index 4, the same
        // base the saved counter uses.
        for (int i = 1; i <= LevelCount(); ++i) names.push_back(std::to_string(i));
        levels->ClearOptions();
        levels->AddOptions(names);
    }
    // The quiet setter matters here: a notified change could run OnV11DropdownValueChange, which
    // deletes every stored key.
    if (V13ABDropdown && GlobalGameManager::I)
        V13ABDropdown->SetValueWithoutNotify(static_cast<int>(GlobalGameManager::I->currentV19AB));
    if (toggle && GameManager::I) toggle->SetIsOnWithoutNotify(GameManager::I->balloonsSelfExplode);
    if (GameManager::I)
        GameManager::I->OnGamePhaseChange.Add(this,
                                              [this](GamePhase p) { OnOnGamePhaseChange(p); });
    ShowCounter();
}

void DeveloperConsole::OnEnable() {
    // Opened in the middle of a level, the list shows the level playing, so choosing it (or any
    // other) is a change the list reports.
    ShowCounter();
}

void DeveloperConsole::OnOnGamePhaseChange(GamePhase phase) {
    if (phase == GamePhase::Game) ShowCounter();
}

void DeveloperConsole::ShowCounter() {
    // An empty catalogue has no entry to show; the list stays empty. So does a list not filled
    // yet (the panel is shown before its first start).
    const int n = LevelCount();
    if (!levelDropDown || !SaveLoad::I || n == 0 || levelDropDown->options.empty()) return;
    const int counter = SaveLoad::I->playerProgress.currentLevel;
    // The counter can run past the catalogue, so it is wrapped: with 10 levels, 23 selects index
    // 3. Adding n before the second remainder handles negatives, because C++ gives -1 % 10 as -1,
    // which becomes 9.
    levelDropDown->SetValueWithoutNotify(((counter % n) + n) % n);
}

void DeveloperConsole::OnDropDownValueChange(int index) {
    // Only an index the list has moves the counter.
    if (index < 0 || index >= LevelCount() || !SaveLoad::I || !GameManager::I) return;
    // StartLevel follows the counter being set, so the game already holds the chosen level when it
    // starts.
    SaveLoad::I->playerProgress.currentLevel = index;
    GameManager::I->StartLevel();
}

void DeveloperConsole::SelfExplodeBalloonsToggle(bool on) {
    if (GameManager::I) GameManager::I->balloonsSelfExplode = on;
}

void DeveloperConsole::OnV11DropdownValueChange(int) {
    // The order matters: the store is emptied before the records are read again, so they come back
    // without the old progress, and the scene loads last, once both the records and the variant
    // are in place.
    Engine::PlayerPrefs::DeleteAll();
    if (SaveLoad::I) SaveLoad::I->LoadFromJson();
    // The variant comes from the drop-down itself, not from the ignored argument; a negative
    // value, meaning no selection, leaves the current variant unchanged.
    if (GlobalGameManager::I && V13ABDropdown && V13ABDropdown->value >= 0)
        GlobalGameManager::I->currentV19AB = static_cast<V19AB>(V13ABDropdown->value);
    Engine::SceneManager::LoadScene(GameSceneIndex);
}

void DeveloperConsole::Show() {
    gameObject()->SetActive(true);
}
void DeveloperConsole::Hide() {
    gameObject()->SetActive(false);
}

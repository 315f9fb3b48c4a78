#pragma once
// The developer panel: a drop-down of the catalogue's levels that starts the one chosen, the
// balloons' self-explode switch, and the V19 variant, whose change wipes the store and reloads
// the game with fresh progress.
#include "engine/core/Component.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class Dropdown;
class Toggle;
}  // namespace Engine

class DeveloperConsole : public Engine::Component {
public:
    Engine::Ref<Engine::Dropdown> levelDropDown;
    Engine::Ref<Engine::Dropdown> V13ABDropdown;  ///< shows and sets the V19 variant
    Engine::Ref<Engine::Toggle> toggle;           ///< the balloons' self-explode switch

    /// Starts the level of drop-down index `index` (the counter is not saved).
    void OnDropDownValueChange(int index);
    void SelfExplodeBalloonsToggle(bool on);
    /// Deletes every stored key, takes fresh records and the drop-down's V19 value, and reloads
    /// the game scene.
    void OnV11DropdownValueChange(int value);
    void Show();
    void Hide();

    void Start() override;
    void OnEnable() override;

private:
    void OnOnGamePhaseChange(GamePhase phase);
    /// Shows the saved level counter's place in the level list (nothing with an empty list).
    void ShowCounter();
    int LevelCount() const;
};

#pragma once
// The tester panel of test builds, opened by the channel glue's debug button: switches the ads
// off, jumps to a level, notes an amount of gems, hides the spin animation. An entry that is not a
// whole number is refused with a message on the panel and changes nothing.
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class Button;
class Dropdown;
class InputField;
class Text;
class Toggle;
}  // namespace Engine

class DebugScript : public Engine::Component {
public:
    Engine::Ref<Engine::Button> setAd_OkBtn;
    Engine::Ref<Engine::Button> level_OkBtn;
    Engine::Ref<Engine::Button> addGold_OkBtn;
    Engine::Ref<Engine::Button> seletBg_OkBtn;
    Engine::Ref<Engine::Button> CloseBtn;
    Engine::Ref<Engine::Text> adtext;
    Engine::Ref<Engine::InputField> AddGoldInput;
    Engine::Ref<Engine::InputField> JumpLevelInput;
    Engine::Ref<Engine::Toggle> IsADTogle;
    Engine::Ref<Engine::Toggle> IshideSpinTogle;
    Engine::Ref<Engine::Dropdown> SeletWindowBg;
    /// Says why an entry was refused; empty otherwise.
    Engine::Ref<Engine::Text> messageText;

    void OnSetAdOkBtn();
    void OnSetSpinokBtn();
    void OnAddGoldOkBtn();
    void OnAddCoins(int coins);
    void OnlevelOkBtn();
    /// Jumps to a level (1-based): saves the counter and reloads the game; 0 or less does nothing.
    void OnVictoryRestartButton(int level);
    void OnSeletBgOkBtn();
    /// Empties both fields and hides the panel.
    void OnCloseBtn();
    /// Closes this panel and opens the game scene's developer panel.
    void OnDeveloperBtn();

    int addGold() const { return m_addGold; }
    int jumpLevel() const { return m_jumpLevel; }

    /// Reads a whole number as a tester types it: surrounding spaces and a sign allowed, empty is
    /// 0; false for anything else or a number outside the int range.
    static bool ParseEntry(const std::string& text, int& value);

    void Start() override;
    void OnEnable() override;

private:
    /// The field's number, or false with the refusal shown.
    bool ReadField(Engine::InputField* field, int& value);

    int m_addGold = 0;
    int m_jumpLevel = 0;
};

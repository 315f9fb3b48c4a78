/*
 * Turns the tester panel's button presses into changes of ad state, spin state, noted gems or
 * level. Start wires five of the buttons in code, while the registered handlers can also be bound
 * from content. Typed numbers go through ReadField and ParseEntry, and a handler acts only when
 * they succeed, so a refused entry leaves both the panel and its text in place. Accepted amounts
 * and level jumps end in OnCloseBtn, which clears the fields for the next opening.
 */
#include "game/sdk/DebugScript.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/DeveloperConsole.h"
#include "game/sdk/EventManager.h"
#include "game/sdk/SDKUseUI.h"
#include "game/sdk/SdkController.h"

UPFLOAT_REGISTER(DebugScript, "DebugScript") {
    t.Field("setAd_OkBtn", &DebugScript::setAd_OkBtn);
    t.Field("level_OkBtn", &DebugScript::level_OkBtn);
    t.Field("addGold_OkBtn", &DebugScript::addGold_OkBtn);
    t.Field("seletBg_OkBtn", &DebugScript::seletBg_OkBtn);
    t.Field("CloseBtn", &DebugScript::CloseBtn);
    t.Field("adtext", &DebugScript::adtext);
    t.Field("AddGoldInput", &DebugScript::AddGoldInput);
    t.Field("JumpLevelInput", &DebugScript::JumpLevelInput);
    t.Field("IsADTogle", &DebugScript::IsADTogle);
    t.Field("IshideSpinTogle", &DebugScript::IshideSpinTogle);
    t.Field("SeletWindowBg", &DebugScript::SeletWindowBg);
    t.Field("messageText", &DebugScript::messageText);
    t.Handler("OnSetAdOkBtn", &DebugScript::OnSetAdOkBtn);
    t.Handler("OnSetSpinokBtn", &DebugScript::OnSetSpinokBtn);
    t.Handler("OnAddGoldOkBtn", &DebugScript::OnAddGoldOkBtn);
    t.Handler("OnAddCoins", &DebugScript::OnAddCoins);
    t.Handler("OnlevelOkBtn", &DebugScript::OnlevelOkBtn);
    t.Handler("OnVictoryRestartButton", &DebugScript::OnVictoryRestartButton);
    t.Handler("OnSeletBgOkBtn", &DebugScript::OnSeletBgOkBtn);
    t.Handler("OnCloseBtn", &DebugScript::OnCloseBtn);
    t.Handler("OnDeveloperBtn", &DebugScript::OnDeveloperBtn);
}

namespace {
constexpr int DebugSceneIndex = 2;  // the scene that reloads the game

// A panel laid out without one of the buttons still works, since a null button is skipped. The
// lambda calls through a member pointer, so one helper serves all the handlers.
void Bind(Engine::Button* button, DebugScript* owner, void (DebugScript::*handler)()) {
    if (button) button->onClick.AddListener(owner, [owner, handler] { (owner->*handler)(); });
}
}  // namespace

// Writes value only when it returns true, so a caller's number survives a refused entry.
bool DebugScript::ParseEntry(const std::string& text, int& value) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        value = 0;
        return true;
    }
    // One past the last non-blank character; the search above has found one, so this cannot be
    // npos.
    const size_t end = text.find_last_not_of(" \t") + 1;
    const std::string number = text.substr(begin, end - begin);
    size_t digits = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    // A sign with no digits after it is refused.
    if (digits == number.size()) return false;
    // strtoll would stop quietly at the first stray character and read "12abc" as 12, so each
    // character is checked beforehand; this also refuses "1 2".
    for (size_t i = digits; i < number.size(); ++i)
        if (number[i] < '0' || number[i] > '9') return false;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // otherwise refuse a valid number.
    errno = 0;
    const long long v = std::strtoll(number.c_str(), nullptr, 10);
    // Two limits apply: ERANGE catches what exceeds long long, and the comparisons catch what fits
    // there but not in an int, such as 3000000000.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool DebugScript::ReadField(Engine::InputField* field, int& value) {
    // A missing field reads as empty text, which ParseEntry accepts as 0.
    const std::string text = field ? field->text : "";
    if (ParseEntry(text, value)) {
        if (Engine::Text* m = messageText.Get()) m->SetText("");
        return true;
    }
    // A tester's typo must neither crash the game nor jump anywhere: say so and keep the entry.
    if (Engine::Text* m = messageText.Get()) {
        // The message quotes what was typed, so rich text is turned off to show any markup in it
        // literally.
        m->supportRichText = false;
        m->SetText("“" + text + "”不是整数");
    }
    Engine::Log::Warning("DebugScript: \"" + text + "\" is not a whole number; nothing changed");
    return false;
}

void DebugScript::Start() {
    Bind(setAd_OkBtn.Get(), this, &DebugScript::OnSetAdOkBtn);
    Bind(level_OkBtn.Get(), this, &DebugScript::OnlevelOkBtn);
    Bind(addGold_OkBtn.Get(), this, &DebugScript::OnAddGoldOkBtn);
    Bind(seletBg_OkBtn.Get(), this, &DebugScript::OnSeletBgOkBtn);
    Bind(CloseBtn.Get(), this, &DebugScript::OnCloseBtn);
    m_addGold = 0;
}

void DebugScript::OnEnable() {
    // Shows the current background without reporting it as a choice by the tester.
    if (SeletWindowBg) SeletWindowBg->SetValueWithoutNotify(SdkController::nowwindowBgId);
}

void DebugScript::OnSetAdOkBtn() {
    // The toggle means "no ads", the inverse of isAd; a missing toggle counts as off and leaves
    // the ads on.
    const bool noAds = IsADTogle && IsADTogle->isOn;
    SdkController::isAd = !noAds;
    if (adtext) adtext->SetText(noAds ? "无广告状态" : "有广告状态");
}

void DebugScript::OnSetSpinokBtn() {
    const bool on = IshideSpinTogle && IshideSpinTogle->isOn;
    if (SDKUseUI::Instance) SDKUseUI::Instance->isshowSpin = on;
    // Sent after the flag is stored, so a listener that reads isshowSpin already sees the new
    // state.
    EventManager::eventInstance().TriggerEvent<bool>(EventKey::EventHideAni, on);
}

void DebugScript::OnAddGoldOkBtn() {
    int value = 0;
    if (!ReadField(AddGoldInput.Get(), value)) return;
    m_addGold = value;
    OnCloseBtn();
}

void DebugScript::OnAddCoins(int) {
    OnCloseBtn();
}

void DebugScript::OnlevelOkBtn() {
    int value = 0;
    if (!ReadField(JumpLevelInput.Get(), value)) return;
    // An empty field arrives here as 0: it is noted, but OnVictoryRestartButton returns at once
    // and the panel stays open.
    m_jumpLevel = value;
    OnVictoryRestartButton(m_jumpLevel);
}

void DebugScript::OnVictoryRestartButton(int level) {
    if (level <= 0) return;
    if (SaveLoad* save = SaveLoad::I) {
        // The counter is zero-based while testers count from 1, so level 5 is stored as 4. It is
        // saved before the scene load below, so the reloaded game can start from it.
        save->playerProgress.currentLevel = level - 1;
        save->SaveToJson();
    }
    Engine::SceneManager::LoadScene(DebugSceneIndex);
    OnCloseBtn();
}

void DebugScript::OnSeletBgOkBtn() {}

void DebugScript::OnCloseBtn() {
    if (AddGoldInput) AddGoldInput->SetText("");
    if (JumpLevelInput) JumpLevelInput->SetText("");
    if (messageText) messageText->SetText("");
    gameObject()->SetActive(false);
}

void DebugScript::OnDeveloperBtn() {
    // The developer panel belongs to the game scene, which this panel outlives: look it up now.
    for (Engine::GameObject* obj : Engine::World::SceneObjects()) {
        // Objects already destroyed may still be listed, so they are passed over; the first living
        // one with a console is used.
        if (obj->IsDestroyed()) continue;
        if (auto* console = obj->GetComponent<DeveloperConsole>()) {
            // One panel at a time: this one sits on the glue's canvas, above the scene's.
            OnCloseBtn();
            console->Show();
            return;
        }
    }
    Engine::Log::Warning("DebugScript: the scene has no developer panel");
}

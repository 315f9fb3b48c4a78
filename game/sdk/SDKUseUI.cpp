/*
 * Ties the channel SDK to the screen through one component that survives scene loads. Awake claims
 * the shared Instance, from which SdkController takes the rectangles for native advertisements,
 * and wires the two buttons. Update turns the back key into either the SDK's own exit dialog or
 * the game's exit panel. That panel opens and closes through SetexitPanelEnable, which keeps the
 * advertisement swap in step with it. The static predicates need no instance.
 */
#include "game/sdk/SDKUseUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Quillmoor/AppData.h"
#include "game/sdk/SdkController.h"
#include "game/sdk/SdkSettings.h"
#include "services/common/Services.h"

namespace {

// The name is asked of the SDK on each call and not cached, so the predicates follow whatever SDK
// is installed at that moment.
std::string ChannelName() {
    return Services::IsInstalled() ? Services::Channel().Core().ChannelName() : "";
}

}  // namespace

bool SDKUseUI::IsChannel() {
    return ChannelName() == "sucai";
}
bool SDKUseUI::IsCommon() {
    return ChannelName() == "common";
}

bool SDKUseUI::ischannelType(channelType type) {
    switch (type) {
        case channelType::oppo:
            return Services::IsEditor() || ChannelName() == "oppo";
        case channelType::vivo:
            return ChannelName() == "vivo";
        case channelType::ov:
            // Goes through the oppo case, so in the editor this is true whatever channel is
            // reported.
            return ischannelType(channelType::oppo) || ischannelType(channelType::vivo);
        case channelType::none:
            break;
    }
    return false;
}

bool SDKUseUI::IsTest() {
    if (Services::IsEditor()) return true;
    if (Services::IsInstalled()) {
        const std::string id = Services::Channel().Core().ProjectId();
        // If the settings file could not be loaded this list is empty, and then only the editor or
        // the channel test below makes a test build.
        const auto& ids = SdkSettings::Get().testProjectIds;
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
    }
    return IsChannel();
}

void SDKUseUI::Awake() {
    if (Instance && Instance != this) {
        // The glue of an earlier scene lives on; this copy must not answer for it.
        DestroyImmediate(gameObject());
        return;
    }
    Instance = this;
    if (Engine::Button* debug = debugBtn) {
        // Set in both directions, so the state the button was saved with does not matter.
        debug->gameObject()->SetActive(IsTest());
        debug->onClick.AddListener(this, [this] { Ondebug(); });
    }
    if (Engine::Button* more = MoreBtn_op)
        more->onClick.AddListener(this, [] { SdkController::openMoreGame(); });
    // Reached only by the copy that holds Instance; a duplicate has already returned above.
    DontDestroyOnLoad(gameObject());
}

void SDKUseUI::OnDestroy() {
    // A duplicate destroyed in Awake must not clear the pointer to the surviving component, hence
    // the comparison.
    if (Instance == this) Instance = nullptr;
}

void SDKUseUI::Update() {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Escape) || !Services::IsInstalled()) return;
    Services::ChannelPay& pay = Services::Channel().Pay();
    // When the SDK brings its own exit dialog, neither the panel nor its advertisements are
    // touched.
    if (pay.SupportsOwnExitDialog()) {
        pay.OpenExitDialog();
        return;
    }
    SdkController::creatAd("exit_game", 0);
    // Closes the native "mini_video" advertisement before the panel brings up "load_msg"; the call
    // has no effect when "mini_video" was not asked for.
    SdkController::OpenYsAdWhenRead(false);
    SetexitPanelEnable(true);
}

void SDKUseUI::SetexitPanelEnable(bool active) {
    // creatYsAD ignores a repeated value, so a second call with the same value only sets the
    // panel's state again.
    SdkController::creatYsAD(active);
    if (Engine::GameObject* panel = panelExit) panel->SetActive(active);
}

void SDKUseUI::OnExitPanelClick(bool isExit) {
    if (isExit) {
        if (Services::IsInstalled()) Services::Channel().Tool().QuitApplication();
        return;
    }
    SetexitPanelEnable(false);
}

void SDKUseUI::Ondebug() {
    if (Engine::GameObject* panel = debugpenl)
        panel->SetActive(true);
    else
        Engine::Log::Warning("SDKUseUI: there is no debug panel to open");
}

void SDKUseUI::OnClickOpenDaemonScreenDebugDialog() {
    SdkController::OnClickOpenDaemonScreenDebugDialog();
}

void SDKUseUI::CloseDebugPanel() {
    if (Engine::GameObject* panel = debugpenl) panel->SetActive(false);
}

void SDKUseUI::ShowMoreBtn(bool show) {
    if (Engine::Button* more = MoreBtn_op)
        more->gameObject()->SetActive(show && ischannelType(channelType::oppo));
}

void SDKUseUI::creatShowTips(const std::string& text) {
    Engine::GameObject* tpl = showTipsPref;
    if (!tpl) {
        Engine::Log::Warning("SDKUseUI: there is no tip template to show '" + text + "'");
        return;
    }
    Engine::GameObject* tip = Instantiate(tpl, transform());
    // The template may be kept inactive in the scene, so the copy is switched on explicitly.
    tip->SetActive(true);
    // The child count is checked first, so a template without children ends in the warning below
    // and not in a GetChild call on nothing.
    Engine::Transform* first =
        tip->transform()->childCount() > 0 ? tip->transform()->GetChild(0) : nullptr;
    if (auto* label = first ? first->gameObject()->GetComponent<Engine::Text>() : nullptr)
        label->SetText(text);
    else
        Engine::Log::Warning("SDKUseUI: the tip template's first child has no text label");
    // Runs on both paths, so a tip without a label is removed after TipSeconds as well.
    Destroy(tip, TipSeconds);
}

void SDKUseUI::OnApplicationFocus(bool hasFocus) {
    // Saves when focus is lost, not when it returns: a mobile system may end an app in the
    // background without any quit callback.
    if (!hasFocus) Quillmoor::AppData::Instance().SaveData();
}

void SDKUseUI::OnApplicationQuit() {
    Quillmoor::AppData::Instance().SaveData();
}

UPFLOAT_REGISTER(SDKUseUI, "SDKUseUI") {
    t.Field("LoadMsgIMG", &SDKUseUI::LoadMsgIMG);
    t.Field("MiniVideoIMG", &SDKUseUI::MiniVideoIMG);
    t.Field("panelExit", &SDKUseUI::panelExit);
    t.Field("debugpenl", &SDKUseUI::debugpenl);
    t.Field("debugBtn", &SDKUseUI::debugBtn);
    t.Field("MoreBtn_op", &SDKUseUI::MoreBtn_op);
    t.Field("showTipsPref", &SDKUseUI::showTipsPref);
    t.Field("isshowSpin", &SDKUseUI::isshowSpin);
    t.Handler("SetexitPanelEnable", &SDKUseUI::SetexitPanelEnable);
    t.Handler("OnExitPanelClick", &SDKUseUI::OnExitPanelClick);
    t.Handler("Ondebug", &SDKUseUI::Ondebug);
    t.Handler("OnClickOpenDaemonScreenDebugDialog", &SDKUseUI::OnClickOpenDaemonScreenDebugDialog);
    t.Handler("CloseDebugPanel", &SDKUseUI::CloseDebugPanel);
    t.Handler("ShowMoreBtn", &SDKUseUI::ShowMoreBtn);
    t.Handler("creatShowTips", &SDKUseUI::creatShowTips);
}

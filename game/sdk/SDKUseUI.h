#pragma once
// The channel glue on the screen: the two native-advertisement rectangles, the exit panel behind
// the back key, the tester's debug button, the "more games" button and short tips. It lives on the
// channel glue's canvas, which survives scene loads; its static predicates tell what kind of build
// the channel SDK reports.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace Engine {
class Button;
class RectTransform;
}  // namespace Engine

/// Channels with builds of their own.
enum class channelType : int32_t { none = 0, ov = 1, oppo = 2, vivo = 3 };

template <>
struct Engine::EnumNames<channelType> {
    static constexpr const char* names[] = {"none", "ov", "oppo", "vivo"};
};

class SDKUseUI : public Engine::Component {
public:
    static inline SDKUseUI* Instance = nullptr;

    /// Seconds a tip stays on screen.
    static constexpr float TipSeconds = 1.0f;

    Engine::Ref<Engine::RectTransform>
        LoadMsgIMG;  ///< where the native "load_msg" advertisement goes
    Engine::Ref<Engine::RectTransform>
        MiniVideoIMG;  ///< where the native "mini_video" advertisement goes
    Engine::Ref<Engine::GameObject> panelExit;
    Engine::Ref<Engine::GameObject> debugpenl;
    Engine::Ref<Engine::Button> debugBtn;
    Engine::Ref<Engine::Button> MoreBtn_op;
    /// Template of a tip: an object whose first child carries the text label.
    Engine::Ref<Engine::GameObject> showTipsPref;
    bool isshowSpin = true;

    /// The channel SDK reports the channel "sucai".
    static bool IsChannel();
    /// The channel SDK reports the channel "common".
    static bool IsCommon();
    /// oppo: in the editor or the "oppo" channel; vivo: the "vivo" channel; ov: either; none:
    /// never.
    static bool ischannelType(channelType type);
    /// A tester's build: the editor, one of the build's test project ids, or a "sucai" build.
    static bool IsTest();

    /// Shows or hides the exit panel, with the native "load_msg" advertisement in the banner's
    /// place.
    void SetexitPanelEnable(bool active);
    /// The exit panel's buttons: true quits through the channel SDK, false closes the panel.
    void OnExitPanelClick(bool isExit);
    void Ondebug();
    /// The debug panel's buttons: the channel SDK's screen debug dialog, and closing the panel.
    void OnClickOpenDaemonScreenDebugDialog();
    void CloseDebugPanel();
    /// Shows the "more games" button in oppo builds only; false hides it.
    void ShowMoreBtn(bool show);
    /// A copy of the tip template with `text`, for TipSeconds.
    void creatShowTips(const std::string& text);

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
};

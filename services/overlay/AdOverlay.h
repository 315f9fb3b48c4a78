#pragma once
// What the local stand-ins show in a window in place of a phone's advertisements and channel
// pages: a full-screen advertisement with its countdown and a close button, the banner strip at
// the bottom, native advertisements in their rectangles, and the channel's panels (legal pages
// with their text, the exit dialog, "more games"). It is built from the engine's UI on a canvas
// above every game canvas and follows the stand-ins' state each frame; headless runs have none.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/channel/LocalChannel.h"

namespace Engine {
class GameObject;
class Text;
class RectTransform;
}  // namespace Engine

namespace Services {

class LocalAdMediation;
class AdOverlay;

/// The overlay's link to the frame: follows the stand-ins after the game's updates, so an
/// advertisement asked for in an Update is on screen in the same frame.
class AdOverlayView final : public Engine::Component {
public:
    AdOverlay* overlay = nullptr;
    void LateUpdate() override;
};

class AdOverlay final : public ChannelPresenter, FrameClient {
public:
    /// Draws for these stand-ins and becomes the channel's presenter; both must outlive it.
    AdOverlay(LocalChannel& channel, LocalAdMediation& mediation);
    ~AdOverlay() override;

    /// The canvas sorting order: above any canvas of the game.
    static constexpr int SortingOrder = 30000;

    // ChannelPresenter
    void ShowLegalPage(const std::string& title, const std::string& file) override;
    void ShowExitDialog() override;
    void ShowMoreGames() override;

    /// Builds the UI if it is gone (the first frame, a world reset) and makes it match the
    /// stand-ins' state.
    void Sync();
    /// The root object of the overlay's UI (null before the first frame).
    Engine::GameObject* root() const { return root_.Get(); }
    /// The panel's title while one is open, else empty.
    const std::string& panelTitle() const { return panelTitle_; }

private:
    enum class PanelKind : uint8_t { None, Legal, Exit, MoreGames };
    struct Native {
        Engine::Ref<Engine::GameObject> object;
        Engine::Ref<Engine::Text> label;
    };

    void OnFrameBegin() override { Sync(); }
    void OnWorldReset() override;
    void Build();
    void OpenPanel(PanelKind kind, const std::string& title, const std::string& body,
                   const std::string& confirm);
    void ClosePanel();
    void OnCloseFullScreen();
    void OnPanelConfirm();
    void SyncFullScreen();
    void SyncBanner();
    void SyncNatives();

    LocalChannel& channel_;
    LocalAdMediation& mediation_;
    Engine::Ref<Engine::GameObject> root_;
    Engine::Ref<Engine::GameObject> fullScreen_;
    Engine::Ref<Engine::Text> fullTitle_;
    Engine::Ref<Engine::Text> countdown_;
    Engine::Ref<Engine::Text> fullHint_;
    Engine::Ref<Engine::RectTransform> progress_;
    Engine::Ref<Engine::GameObject> banner_;
    Engine::Ref<Engine::Text> bannerLabel_;
    Engine::Ref<Engine::GameObject> nativesRoot_;
    std::vector<Native> natives_;
    Engine::Ref<Engine::GameObject> panel_;
    Engine::Ref<Engine::Text> panelTitleText_;
    Engine::Ref<Engine::Text> panelBody_;
    Engine::Ref<Engine::Text> panelConfirmLabel_;
    Engine::Ref<Engine::GameObject> panelCancel_;
    PanelKind panelKind_ = PanelKind::None;
    std::string panelTitle_;
    std::string panelBodyText_;
    std::string panelConfirmText_;
    bool fullFromChannel_ = false;
};

}  // namespace Services

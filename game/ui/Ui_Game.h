#pragma once
// The in-level screen. So far it carries what the balloons drive: the picture of the level's
// second tool, the tool highlight, the pop-all-balloons button and the first level's tutorial
// fingers; the rest of the screen's layout by phase joins it with the screens.
#include <vector>

#include "engine/core/Component.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class Image;
}

class Ui_Game : public Engine::Component {
public:
    static inline Ui_Game* I = nullptr;

    /// Pictures of the second tool button, by the level's second tool (balloon, weight, bomb).
    std::vector<Engine::Ref<Engine::GameObject>> secondButtonToolPictures;
    /// Backgrounds of the three tool buttons, left to right; their alpha marks the tool in hand.
    std::vector<Engine::Ref<Engine::Image>> uiButtonsBg;
    Engine::Ref<Engine::GameObject> popPlayerBalloonsButton;
    Engine::Ref<Engine::GameObject> tutorialFinger;    ///< first level, drag scheme
    Engine::Ref<Engine::GameObject> tutorialFingerV2;  ///< first level, select scheme

    /// Alpha of a tool background that is not the one in hand.
    static constexpr float IdleAlpha = 0.1f;
    static constexpr float FadeSeconds = 0.2f;
    static constexpr float PopButtonSeconds = 0.25f;

    /// Shows the picture of the level's second tool in play, the balloon's otherwise.
    void ConfigSecondButtonToolPictures();
    /// Lights the background of button `activeButton` (0..2) and dims the others; 99 dims all.
    void ChangeActiveTool(int activeButton);
    /// Grows the pop-all button in (true) or shrinks it away, in the variant that offers it and
    /// from the third level on; otherwise leaves it as the scene has it.
    void HideShowPopPlayerBalloons(bool canShow);
    /// The pop-all button's handler: pops every balloon on the character.
    void OnClickPopAllBalloons();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnOnGamePhaseChange(GamePhase phase);
};

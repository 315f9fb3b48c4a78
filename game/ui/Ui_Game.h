#pragma once
// The in-level screen: the row of tool buttons with their 3D tool models, the level label, the
// restart button, the bonus header and the bar towards the next bonus level, the skip offer that
// shows after 15 s of play, the pop-all button of one variant, the first levels' tutorial finger
// and labels, and the tap pointer of the second level. It lays itself out from the phase event
// (its ShowUi and HideUi do nothing) and carries the rewarded videos that skip a level or buy a
// bonus level.
//
// Choosing a tool is not done here: each tool button reports its own hit to the balloon
// placement manager. This screen places, shows and highlights the buttons.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/flow/GamePhase.h"
#include "game/ui/UiBase.h"

namespace Engine {
class Image;
class Slider;
class Text;
}  // namespace Engine
class TutorialText;
namespace Services {
struct AdPlacement;
}

class Ui_Game : public UiBase {
public:
    static inline Ui_Game* I = nullptr;

    Engine::Ref<Engine::Text> levelText;  ///< "关卡 " and the 1-based level number
    Engine::Ref<Engine::Transform> restartButton;
    Engine::Ref<Engine::GameObject>
        bonusHeader;  ///< shown instead of the level label in a bonus level
    /// The middle button's pictures of the level's second tool, by SecondToolType.
    std::vector<Engine::Ref<Engine::GameObject>> secondButtonToolPictures;
    /// Backgrounds of the tool buttons; their alpha marks the selected tool.
    std::vector<Engine::Ref<Engine::Image>> uiButtonsBg;
    /// The tool buttons, 0 to 2 from left to right in the standard layout.
    std::vector<Engine::Ref<Engine::GameObject>> uiButtons;
    /// A 3D model of each button's tool, drawn in the button by a view of the UI.
    std::vector<Engine::Ref<Engine::GameObject>> buttonCubes;
    Engine::Ref<Engine::GameObject> popPlayerBalloonsButton;
    Engine::Ref<Engine::GameObject> levelTextObj;  ///< holder of the level label
    Engine::Ref<Engine::GameObject> SkipLevelButton;
    Engine::Ref<Engine::GameObject> tutorialFinger;    ///< the first level's finger
    Engine::Ref<Engine::GameObject> tutorialFingerV2;  ///< its look in the select-then-tap variant
    std::vector<Engine::Ref<TutorialText>> tutorialTexts;
    /// Hovers over the first living balloon on the second level, until a balloon pops.
    Engine::Ref<Engine::GameObject> tapPointer;
    Engine::Ref<Engine::GameObject> bonusProgressionBar;
    /// One icon per level of the five-level cycle; icon i is lit from the i-th level on.
    std::vector<Engine::Ref<Engine::GameObject>> bonusProgressionIcons;
    Engine::Ref<Engine::Slider> bonusProgressionSlider;
    float currentBonusSliderV = 0;                    ///< value the slider shows
    float targetBonusSliderV = 0;                     ///< (saved level counter mod 5) x 0.2
    Engine::RoutineHandle SkipLevelNumerator;         ///< the running skip-offer wait, or none
    Engine::Ref<Engine::GameObject> bonusLevelPopUp;  ///< the bonus-level offer panel
    Engine::Ref<Engine::Image> popUpBg;               ///< its dimming backdrop
    Engine::Ref<Engine::Text> midLevelTimer;          ///< only ever hidden here

    /// Alpha of a tool background that is not the one in hand.
    static constexpr float IdleAlpha = 0.1f;
    static constexpr float FadeSeconds = 0.2f;
    static constexpr float PopButtonSeconds = 0.25f;
    /// Seconds of play before the skip offer shows.
    static constexpr float SkipOfferSeconds = 15.0f;
    /// Seconds the level label and bonus bar stay after a level start.
    static constexpr float TopBarSeconds = 4.0f;

    void ShowUi() override {}
    void HideUi() override {}

    void OnOnGamePhaseChange(GamePhase obj);
    /// Lights the background of the selected tool's button; 99 lights none.
    void ChangeActiveTool(int activeButton);
    void ConfigSecondButtonToolPictures();
    /// The argument is not used: the saved counter is read.
    void ConfigBonusProgressionBar(int currentLevel);
    void HideTopBarAndLevel();
    /// The skip offer's wait: 15 s of game time, then the button grows in.
    Engine::Coroutine ShowHideSkipLevelButton();
    void HideSkipLevelButton();
    void OnClickSkipThisLevel();
    void OnClickBonusLevelRV();
    void HideBonusLevelRVPanel();
    /// Grows or shrinks the pop-all button, in the pop-all variant from the third level on.
    void HideShowPopPlayerBalloons(bool canShow);
    void OnClickPopAllBalloons();
    /// The older rewarded path of the ad mediation SDK.
    void OnRewardedVideoRewarded(const Services::AdPlacement& placement);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void StandardLayout();
    void LayoutForGame();
    void LayoutOutOfPlay(GamePhase phase);
    void StopSkipOffer();
    /// Shows the bonus offer panel when this level is the one before a bonus level.
    void ConfigBonusLevelOffer();
};

#pragma once
// The level-end screen, shown after a win. A timed sequence makes it visible 0.9 s after the win
// and then leads through two sections: the payout (the level's gems, with the reward wheel's
// multiplier or the filled piggy bank's coins for a video, or only a prompt to go on when there
// is nothing to pay) and the skin bar (10 % per won level, 20 % more for a video, and at 100 % the
// next character skin to claim by video or to leave to the shop). Leaving the screen opens the
// next level behind the menu, or the shop.
//
// A reward belongs to the section it was asked for in: a video that ends after the player has
// left that section (or the screen) grants nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Routine.h"
#include "game/ui/UiBase.h"

namespace Engine {
class Button;
class Slider;
class Text;
class Transform;
class VideoClip;
class VideoPlayer;
}  // namespace Engine
namespace Services {
struct AdPlacement;
}
class Ui_LevelEndMultiplier;

/// State of the skin-bar section.
enum class SecondPhaseType : int32_t {
    filling = 0,  ///< the bar is below 100 %
    CLAIM = 1,    ///< the bar is full and the skin can be claimed
};
template <>
struct Engine::EnumNames<SecondPhaseType> {
    static constexpr const char* names[] = {"filling", "CLAIM"};
};

class Ui_EndGame : public UiBase {
public:
    static inline Ui_EndGame* I = nullptr;

    bool isHidden = false;                          ///< HideUi has run since the last ShowUi
    Engine::Ref<Engine::GameObject> firstSection;   ///< the payout
    Engine::Ref<Engine::GameObject> secondSection;  ///< the skin bar
    Engine::Ref<Engine::GameObject> shopButton;     ///< scaled in with the second section
    Engine::Ref<Ui_LevelEndMultiplier> multiplierRV;
    Engine::Ref<Engine::Button> coinMultiplierRwButton;
    Engine::Ref<Engine::Button> collectPiggyBankCoinsButton;
    Engine::Ref<Engine::GameObject> noThanksButton;  ///< the payout's decline, 3 s after it shows
    Engine::Ref<Engine::GameObject> tapToContinue;   ///< shown when there is nothing to pay
    Engine::Ref<Engine::Text> goldText;              ///< gems collected in the level
    Engine::Ref<Engine::Text> goldText1;             ///< the piggy-bank payout
    Engine::Ref<Engine::GameObject> goldHolder;
    Engine::Ref<Engine::GameObject> piggyMesh;  ///< the 3D piggy bank of the piggy case
    /// The skin bar, in percent (0 to 100).
    Engine::Ref<Engine::Slider> skinSlider;
    Engine::Ref<Engine::Text> skinSliderText;  ///< the bar's value and "%"
    /// One model per level-end skin: entry i shows character skin i + 1.
    std::vector<Engine::Ref<Engine::GameObject>> skins;
    Engine::Ref<Engine::Button> get20MoreButton;
    Engine::Ref<Engine::Button> claimSkinButton;
    Engine::Ref<Engine::Text> noThanksLooseItText;     ///< label of the skin bar's decline
    Engine::Ref<Engine::GameObject> unlockedText;      ///< caption while the bar fills
    Engine::Ref<Engine::GameObject> getNewPuppetTexT;  ///< caption when the skin can be claimed
    Engine::Ref<Engine::Transform> secondPhaseBg;
    /// Preview clips: entry i previews skin i + 1.
    std::vector<Engine::Ref<Engine::VideoClip>> videos;
    Engine::Ref<Engine::VideoPlayer> videoPlayer;
    Engine::Ref<Engine::GameObject> videoImg;  ///< the preview's surface
    SecondPhaseType secondPhaseType = SecondPhaseType::filling;
    Engine::Ref<Engine::Text> shopIconNotText;  ///< count on the shop button's badge
    Engine::Ref<Engine::GameObject> shopIconNotGO;
    float targetSliderValue = 0;   ///< percent the bar moves towards
    float currentSliderValue = 0;  ///< percent the bar shows, before rounding
    bool canUpdateSlider = false;  ///< the bar glides

    /// Skin-bar percent every won level adds, and a video adds.
    static constexpr int ProgressPerWin = 10;
    static constexpr int ProgressPerVideo = 20;
    /// The last character skin the bar earns.
    static constexpr int LastLevelEndSkin = 12;
    /// Skins with a preview clip: 1 to this.
    static constexpr int LastPreviewedSkin = 4;
    /// Seconds from the win to the screen, and from the screen to the payout's decline.
    static constexpr float ShowDelaySeconds = 0.9f;
    static constexpr float DeclineDelaySeconds = 3.0f;

    /// Where the player is on the screen; a reward is granted only in the section that asked.
    enum class Section : uint8_t { None, First, Second };

    void ShowUi() override;
    void HideUi() override;
    Engine::Coroutine LevelEndSequence();
    void OnClickCoinMultiplierRw();
    void OnClickCollectPiggyBankCoins();
    void OnClickNoThanks1stPhase();
    void OnClickPigNoThank();
    void OnClickNoThanks1stPhase00();
    /// The payout's decline button: the piggy offer's decline in the piggy case, else the
    /// wheel's.
    void OnClickNoThanksPayout();
    void OpenSecondSection();
    void ConfigSecondPhase();
    void OnClickGet20percentMoreButton();
    void OnClickClaimSkin();
    void OnClickNoThanks2ndPhase();
    void OnClickShop();
    /// The common exit; a full bar is used up here. The argument is not used.
    void OnExitEndSequence(bool shopButtonClicked);
    void ConfigShopIconNotification();
    /// The older rewarded path of the ad mediation SDK.
    void OnRewardedVideoRewarded(const Services::AdPlacement& placement);
    void OnRewardedVideoAvailabilityChanged(bool available);

    Section section() const { return section_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Runs `reward` only while the player is still in `in` of the showing that asked.
    template <class Fn>
    void RewardedVideo(const char* placement, Section in, Fn reward);
    /// The claim reward up to leaving the screen (both reward paths share it).
    void ClaimSkin();
    void AddProgress(int percent);
    bool PiggyCase() const;
    int PiggyGold() const;

    Section section_ = Section::None;
    uint32_t showing_ = 0;  ///< counts showings, so a reward knows the one it was asked in
    Engine::RoutineHandle sequence_;
    Engine::EventToken availability_;
    bool availabilityHooked_ = false;
};

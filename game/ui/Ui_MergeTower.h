#pragma once
// The merge-tower screen: the button that drops a new puppet into the tower (from the stock won
// in levels, or for 100 gems once the stock is empty), five more puppets for a video, the reward
// pop-up that offers the balloon skin a floor break unlocked (claimed for a video), the pointing
// hand of the first floor and the way back to the menu.
//
// The pop-up opens 1 s after a floor break and closes through CloseRewardPopUp: after a claim, a
// decline, or when the player leaves the tower. While it is open the send and five-puppets
// buttons are hidden. An unclaimed skin stays offered in the shop.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/ui/UiBase.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine
namespace Services {
struct AdPlacement;
}

class Ui_MergeTower : public UiBase {
public:
    static inline Ui_MergeTower* I = nullptr;

    /// The reward pop-up, shown by scaling to 1 and hidden by scaling to 0.
    Engine::Ref<Engine::GameObject> rewardPopUpGO;
    /// One model per balloon skin index; the pop-up shows the one on offer.
    std::vector<Engine::Ref<Engine::GameObject>> rewardMeshes;
    Engine::Ref<Engine::GameObject> getPuppetButton;  ///< the send-a-puppet button
    Engine::Ref<Engine::Button> claimButton;
    Engine::Ref<Engine::Button> get5PuppetButton;
    /// The gem price on the send button, shown while the stock is empty.
    Engine::Ref<Engine::GameObject> buttonGemText;
    Engine::Ref<Engine::Text> puppetButtonText;  ///< the number of puppets in stock
    /// Shown on the first floor until the first send.
    Engine::Ref<Engine::GameObject> tutorialFinger;
    int currentSkinIndex = 0;  ///< balloon skin offered by the open pop-up
    /// The in-level screen's tool row, which is drawn over the dimmed backdrop: away while the
    /// pop-up is open, so nothing but the pop-up stands out and no balloon is tied behind it.
    Engine::Ref<Engine::GameObject> toolRow;

    /// Gems a puppet costs once the stock is empty.
    static constexpr int PuppetPrice = 100;
    /// Puppets one video gives.
    static constexpr int VideoPuppets = 5;
    /// Seconds from a floor break to its reward pop-up.
    static constexpr float PopUpDelay = 1.0f;
    /// Alpha of the screens' backdrop behind the open pop-up.
    static constexpr float PopUpDim = 0.8f;
    static constexpr float FadeSeconds = 0.5f;

    /// Scales the screen to 1, with the hand on the first floor and the stock shown.
    void ShowUi() override;
    /// Scales the screen to 0; an open or pending pop-up goes with it.
    void HideUi() override;

    /// Drops a value-0 puppet: from the stock, else for PuppetPrice gems, else nothing. A full
    /// tower takes none.
    void OnClickSendNewPuppet();
    /// A video at "Get_Five_Puppets".
    void OnClickGet5Puppet();
    /// A video at "Claim_Tool" for the skin on offer.
    void OnClickClaim();
    /// Empties the tower and goes back to the menu.
    void OnClickReturn();
    /// Offers balloon skin `rewardIndex` (the floor that became current) PopUpDelay seconds
    /// from now.
    void OpenRewardPopUp(int rewardIndex);
    void CloseRewardPopUp();
    /// The skin on offer becomes owned and in use.
    void GetCurrentItem();
    void UpdatePuppetButtonText();
    /// The five-puppets button is there exactly while the stock is empty.
    void ShowRv5PuppetButtonIfYouCan();
    void ShowHideGemAtPuppetSpawner(bool isShow);
    void OnRewardedVideoAvailabilityChanged(bool available);
    void OnRewardedVideoRewarded(const Services::AdPlacement& placement);

    /// Open, or waiting out the delay after a break.
    bool isPopUpOpen() const { return popUpOpen_; }
    bool isPopUpPending() const { return static_cast<bool>(popUpWait_); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Coroutine RewardPopUpAfterTheBreak(int rewardIndex);

    bool popUpOpen_ = false;
    Engine::RoutineHandle popUpWait_;
};

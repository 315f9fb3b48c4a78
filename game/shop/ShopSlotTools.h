#pragma once
// One balloon-skin slot of the shop. Its state is derived from the merge-tower record each time
// the store is configured and is never saved.
#include "engine/core/Component.h"
#include "game/shop/ShopSlotStatus.h"

namespace Engine {
class ParticleSystem;
}
namespace Services {
struct AdPlacement;
}

class ShopSlotTools : public Engine::Component {
public:
    ShopSlotStatus status = ShopSlotStatus::Locked;  ///< derived, never saved
    int Index = 0;  ///< position in ShopManager.ShopSlotTools: the balloon skin it stands for
    Engine::Ref<Engine::GameObject> useButton;
    Engine::Ref<Engine::GameObject> inUseText;
    Engine::Ref<Engine::GameObject> lockedText;
    Engine::Ref<Engine::GameObject> buyWithRv;  ///< the watch-a-video button
    /// Plays while the balloon skin is in use.
    Engine::Ref<Engine::ParticleSystem> selectedParticle;

    /// Stores the state and shows the buttons and labels that belong to it.
    void ConfigThis(ShopSlotStatus s);
    /// Asks the ad mediation SDK for a "Shop_Tool" video; its reward owns and uses the skin.
    void OnClickBuyWithRw();
    /// Uses the balloon skin: balloons made from now on show it.
    void OnClickUse();
    /// The ad mediation SDK's reward: "Shop_Tool" grants the slot whose video was asked last.
    void OnRewardedVideoRewarded(const Services::AdPlacement& placement);

    void Start() override;
};

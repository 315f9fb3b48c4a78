#pragma once
// One character-skin slot of the shop. Its state is derived from the progress record each time
// the store is configured and is never saved; the slot only shows it and acts on its buttons.
#include "engine/core/Component.h"
#include "game/shop/ShopSlotStatus.h"

namespace Engine {
class Outline;
class ParticleSystem;
class Text;
}  // namespace Engine
namespace Services {
struct AdPlacement;
}

class ShopSlot : public Engine::Component {
public:
    ShopSlotStatus status = ShopSlotStatus::Locked;  ///< derived, never saved
    int price = 0;                                   ///< gems
    int Index = 0;  ///< position in ShopManager.ShopSlots: the skin it stands for
    BuyType buyType = BuyType::WithGold;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::GameObject> buyButton;
    Engine::Ref<Engine::GameObject> buyWithRwButton;
    Engine::Ref<Engine::GameObject> useButton;
    Engine::Ref<Engine::GameObject> inUseText;
    Engine::Ref<Engine::GameObject> lockedText;
    /// Plays while the slot's skin is worn.
    Engine::Ref<Engine::ParticleSystem> selectedParticle;
    /// Rim on the slot's model while it is locked; may be absent.
    Engine::Ref<Engine::Outline> charOutline;

    /// Stores the state and shows the buttons and labels that belong to it.
    void ConfigThis(ShopSlotStatus s);
    /// Buys the skin for `price` gems and wears it; too few gems shows a tip and changes nothing.
    void OnClickBuy();
    /// Obtains the skin for a rewarded video ("skin_mfzs") and wears it.
    void OnClickBuyWithRw();
    /// Wears the skin.
    void OnClickUse();
    /// The ad mediation SDK's reward: "Shop_Skin" grants the slot whose video was granted last.
    void OnRewardedVideoRewarded(const Services::AdPlacement& placement);

    void Start() override;
};

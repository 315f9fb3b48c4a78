#pragma once
// The skin shop: character skins (ShopSlot) and balloon skins (ShopSlotTools) on pages switched by
// tabs, the 500-gem video and the banner hidden while the shop is open. The shop keeps nothing of
// its own: ownership, offers and the skins in use live in the two save records, and every slot's
// state is derived from them afresh each time the store is configured.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/flow/GamePhase.h"
#include "game/shop/ShopSlot.h"
#include "game/shop/ShopSlotStatus.h"
#include "game/shop/ShopSlotTools.h"
#include "game/shop/ShopTapButton.h"

namespace Engine {
class Button;
}

class ShopManager : public Engine::Component {
public:
    static inline ShopManager* I = nullptr;

    /// Gems the shop's video pays.
    static constexpr int VideoGems = 500;
    /// Seconds charHolder takes to slide to a page.
    static constexpr float PageSeconds = 0.1f;

    /// Character-skin slots; position i stands for skin i.
    std::vector<Engine::Ref<ShopSlot>> ShopSlots;
    /// Balloon-skin slots; position i stands for balloon skin i.
    std::vector<Engine::Ref<::ShopSlotTools>> ShopSlotTools;
    /// The "500 gems for a video" offer.
    Engine::Ref<Engine::Button> shopRewardedButton;
    int clickedRwIndex = 0;  ///< skin slot whose video reward was granted last
    /// Holds the character models of the skin pages; slides along its local Z by page.
    Engine::Ref<Engine::GameObject> charHolder;
    std::vector<float> pagePositions;                    ///< charHolder's local Z for each page
    std::vector<Engine::Ref<ShopTapButton>> tapButtons;  ///< one tab per page, in page order
    /// Set by the level-end screen when it opens the shop.
    bool didPlayerComeFromLevelEnd = false;
    int ClickedRwIndexTools = 0;  ///< balloon-skin slot whose video was asked last

    /// Derives and shows every slot's state from the save records, then saves both records.
    void ConfigStore();
    /// Shows page `to`: focuses its tab, unfocuses the others, slides charHolder there.
    void ChangePage(int to);
    /// Shows the gem offer only while a video is ready at "shop_mfzs".
    void isshowShopRewardedButton();
    void OnClickShopGoldRw();
    /// The gem offer's reward.
    void videoGainGem();
    void OnClickReturn();
    void OnOnGamePhaseChange(GamePhase phase);
    void OnRewardedVideoAvailabilityChanged(bool available);

    /// Skin slots from position 1 up offered for a video and not yet owned: the shop badge's
    /// count on the menu and the level-end screen.
    int VideoSkinsOnOffer() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// Warns, naming the scene, when its slots do not match the records' skins.
    void CheckSlotCounts() const;

    Engine::EventToken availabilityToken_;
};

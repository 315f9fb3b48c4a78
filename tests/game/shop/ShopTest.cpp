// The shop on the game scene: slot states derived from the save records, buying with gems and by
// video, the mediation rewards, balloon skins, the gem video, the banner, the tabs, channel builds
// and a scene with too few slots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/balloons/BalloonManager.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/SDKUseUI.h"
#include "game/shop/ShopManager.h"
#include "tests/game/shop/ShopFixture.h"

namespace ShopTesting {
namespace {

using Engine::Trace;
using S = ShopSlotStatus;

using ShopTest = ShopWorld;

// The path starts below the screens' canvas, so it has no "Canvas/" in front, unlike the paths in
// played scripts. The number is the slot's index in ShopSlots: SlotPath(12) is the screen object
// of ShopSlots[12].
std::string SlotPath(int k) {
    return "Shop/Pages/Slots/Slot" + std::to_string(k);
}
// Balloon-skin slots are siblings of the skin slots under the same Slots object. They can be
// active in the hierarchy while the other page is in front, so Active on such a path does not tell
// which page is showing.
std::string ToolPath(int k) {
    return "Shop/Pages/Slots/Tool" + std::to_string(k);
}

// The result keeps slot order, so its index is the skin number, and a test can compare the whole
// shop at once. The states are copied as they are now; call it again after a change.
std::vector<S> SkinStates() {
    std::vector<S> out;
    for (const auto& slot : ShopManager::I->ShopSlots) out.push_back(slot->status);
    return out;
}
std::vector<S> ToolStates() {
    std::vector<S> out;
    for (const auto& slot : ShopManager::I->ShopSlotTools) out.push_back(slot->status);
    return out;
}

// Counts only what was traced since the last Trace::StartCapture, which is why tests restart the
// capture just before the tap they measure. A record without an id reads as -1 and matches neither
// of the ids the tests ask for, 1 and 2.
int SoundsOf(int id) {
    int n = 0;
    for (const auto& r : Trace::Of("sound")) n += r.value("id", -1) == id ? 1 : 0;
    return n;
}

/// The "universal_skin_click" events sent, as "skin/way".
std::vector<std::string> SkinClicks() {
    // Both parameters have to be strings, since get<std::string> throws on a number. Skin 12
    // bought with gems gives "12/1", skin 3 earned by video gives "3/2".
    std::vector<std::string> out;
    for (const auto& r : Trace::Of("stat"))
        if (r.value("name", "") == "universal_skin_click")
            out.push_back(r["params"]["skins"].get<std::string>() + "/" +
                          r["params"]["unlock_way"].get<std::string>());
    return out;
}

/// Texts of the tips on show on the channel glue's canvas (its template waits inactive).
std::vector<std::string> Tips() {
    std::vector<std::string> out;
    Engine::Transform* glue = SDKUseUI::Instance->transform();
    for (size_t i = 0; i < glue->childCount(); ++i) {
        Engine::Transform* tip = glue->GetChild(i);
        // The child count is tested first because GetChild(0) below needs a child to exist.
        if (tip->childCount() == 0 || !tip->gameObject()->activeSelf()) continue;
        // A button can carry a text as its first child too, and its label would otherwise be taken
        // for a tip.
        if (tip->gameObject()->GetComponent<Engine::Button>()) continue;
        if (auto* t = tip->GetChild(0)->gameObject()->GetComponent<Engine::Text>())
            if (!tip->gameObject()->IsDestroyed()) out.push_back(t->text);
    }
    return out;
}

/// The meshes of a model's shown parts, by object name and colour (inactive parts left out, the
/// model's own flag aside).
void Looks(Engine::GameObject* go, std::vector<std::string>& out) {
    // Walks depth first and adds a line for each mesh, so two models give equal lists only when
    // their parts come in the same order. The flag of the object passed in is never read: the
    // level's characters that are not worn are inactive themselves and still have to be compared.
    if (auto* r = go->GetComponent<Engine::MeshRenderer>()) {
        const Engine::Color c = r->material.color;
        // Colours are compared to three decimals, so smaller differences do not count. Alpha is
        // left out.
        char hex[64];
        std::snprintf(hex, sizeof hex, "%.3f %.3f %.3f", c.r, c.g, c.b);
        out.push_back(go->name + " " + std::to_string(static_cast<int>(r->mesh)) + " " + hex);
    }
    Engine::Transform* t = go->transform();
    // An inactive child is skipped with everything below it, even parts whose own flag is on.
    for (size_t i = 0; i < t->childCount(); ++i)
        if (Engine::GameObject* child = t->GetChild(i)->gameObject(); child->activeSelf())
            Looks(child, out);
}

TEST_F(ShopTest, AFreshSaveWearsSkinZeroAndBalloonZero_AndLocksWhatIsNotOffered) {
    OpenGameScene();
    ASSERT_EQ(shop().ShopSlots.size(), 20u);
    ASSERT_EQ(shop().ShopSlotTools.size(), 9u);
    // Starts from all locked and marks the exceptions: 0 is worn and 12 to 17 are for sale, which
    // leaves 1 to 11 and also 18 and 19 locked.
    std::vector<S> skins(20, S::Locked);
    skins[0] = S::inUse;
    for (int k = 12; k <= 17; ++k) skins[static_cast<size_t>(k)] = S::ReadyToBuy;
    EXPECT_EQ(SkinStates(), skins);
    std::vector<S> tools(9, S::Locked);
    tools[0] = S::inUse;
    EXPECT_EQ(ToolStates(), tools);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(shop().ShopSlots[i]->Index, static_cast<int>(i));
    // What each state shows, and the particles of the slots in use.
    EXPECT_TRUE(Active(SlotPath(0) + "/InUse"));
    EXPECT_FALSE(Active(SlotPath(0) + "/UseButton"));
    EXPECT_TRUE(Active(SlotPath(1) + "/Locked"));
    EXPECT_TRUE(shop().ShopSlots[1]->charOutline->enabled());
    EXPECT_TRUE(Active(SlotPath(12) + "/BuyButton"));
    EXPECT_EQ(shop().ShopSlots[12]->priceText->text, std::to_string(shop().ShopSlots[12]->price));
    EXPECT_FALSE(shop().ShopSlots[12]->charOutline->enabled());
    EXPECT_TRUE(shop().ShopSlots[0]->selectedParticle->isPlaying());
    EXPECT_FALSE(shop().ShopSlots[12]->selectedParticle->isPlaying());
    EXPECT_TRUE(shop().ShopSlotTools[0]->selectedParticle->isPlaying());
    EXPECT_TRUE(Active(ToolPath(1) + "/Locked"));
    // The menu's shop badge counts the video skins on offer, from position 1 up.
    EXPECT_EQ(shop().VideoSkinsOnOffer(), 0);
    // Both 3 and 4 are put on offer, but 4 is owned as well, so only 3 is left to count. The flags
    // are written straight into the record, so ConfigStore has to run before the slots follow
    // them.
    progress().canOwnThisStoreItem[3] = progress().canOwnThisStoreItem[4] = true;
    progress().isOwnedThisStoreItem[4] = true;
    shop().ConfigStore();
    EXPECT_EQ(shop().VideoSkinsOnOffer(), 1);
}

TEST_F(ShopTest, BuyingWithGems_ExactBalanceBuysAndWears_TooFewShowsTheTipAndChangesNothing) {
    OpenGameScene();
    const int price = shop().ShopSlots[12]->price;
    // With a price of 0 the "one gem short" balance below would be -1 and the test would prove
    // little.
    ASSERT_GT(price, 0);
    ASSERT_EQ(shop().ShopSlots[12]->buyType, BuyType::WithGold);

    // One gem short: the tip, and not a flag, a gem, a sound or an event more.
    progress().gem = price - 1;
    EnterShop();
    // Started after the shop has opened, so that sounds, events or saves from opening it are not
    // mistaken for results of the tap.
    Trace::StartCapture();
    TapUi(SlotPath(12) + "/BuyButton");
    EXPECT_EQ(Tips(), std::vector<std::string>{"钻石不足！！"});
    EXPECT_EQ(progress().gem, price - 1);
    EXPECT_FALSE(progress().isOwnedThisStoreItem[12]);
    EXPECT_EQ(progress().itemInUse, 0);
    EXPECT_EQ(shop().ShopSlots[12]->status, S::ReadyToBuy);
    EXPECT_EQ(SoundsOf(2), 0);
    EXPECT_TRUE(SkinClicks().empty());
    EXPECT_TRUE(Trace::Of("save").empty());

    // Exactly the price: bought, worn at once, nothing left; the old skin is only owned now.
    progress().gem = price;
    // A fresh capture makes the counts below belong to this second tap alone. The shop is still
    // open and the slot still offers its buy button, because the refused purchase left its state
    // as it was.
    Trace::StartCapture();
    TapUi(SlotPath(12) + "/BuyButton");
    EXPECT_EQ(progress().gem, 0);
    EXPECT_TRUE(progress().isOwnedThisStoreItem[12]);
    EXPECT_EQ(progress().itemInUse, 12);
    EXPECT_EQ(shop().ShopSlots[12]->status, S::inUse);
    EXPECT_TRUE(shop().ShopSlots[12]->selectedParticle->isPlaying());
    EXPECT_EQ(shop().ShopSlots[0]->status, S::Bought);
    EXPECT_FALSE(shop().ShopSlots[0]->selectedParticle->isPlaying());
    EXPECT_TRUE(Active(SlotPath(0) + "/UseButton"));
    // player0 refers to one entry of player0s. Wearing a skin moves that reference and swaps which
    // character object is active, so both sides are checked.
    EXPECT_EQ(gm().player0.Get(), gm().player0s[12].Get());
    EXPECT_TRUE(gm().player0s[12]->gameObject()->activeSelf());
    EXPECT_FALSE(gm().player0s[0]->gameObject()->activeSelf());
    EXPECT_EQ(SoundsOf(2), 1);
    EXPECT_EQ(SkinClicks(), std::vector<std::string>{"12/1"});
    EXPECT_FALSE(Trace::Of("save").empty());

    // Back to the first skin with its use button.
    TapUi(SlotPath(0) + "/UseButton");
    EXPECT_EQ(progress().itemInUse, 0);
    EXPECT_EQ(shop().ShopSlots[12]->status, S::Bought);
    EXPECT_EQ(gm().player0.Get(), gm().player0s[0].Get());
}

TEST_F(ShopTest, ASkinByVideoIsOwnedAndWornWhenTheVideoRewards_AndNotWhenItFails) {
    struct Case {
        Services::AdEnding ending;
        bool granted;
    };
    for (const Case c :
         {Case{Services::AdEnding::Earned, true}, Case{Services::AdEnding::Failed, false},
          Case{Services::AdEnding::Skipped, false}}) {
        SCOPED_TRACE(c.granted ? "earned" : "not earned");
        // The test framework has already called SetUp before the body runs, so each case first
        // takes that world down and builds a new one. Otherwise the skin earned in the first case
        // would still be owned in the next two. The last world is left to the framework's own
        // TearDown.
        TearDown();
        SetUp();
        ShopServices settings;
        settings.ending = c.ending;
        // Has to come before OpenGameScene, which installs the default services when it finds
        // none, and those end in a reward.
        InstallServices(settings);
        OpenGameScene();
        // Written before the shop is entered; entering brings the slot up to date, with no
        // ConfigStore call here.
        progress().canOwnThisStoreItem[3] = true;  // the level-end bar offered it
        ASSERT_EQ(shop().ShopSlots[3]->buyType, BuyType::WithRw);
        EnterShop();
        ASSERT_TRUE(Active(SlotPath(3) + "/VideoButton"));
        Trace::StartCapture();
        TapUi(SlotPath(3) + "/VideoButton");
        Seconds(1.5);  // the video plays to its end
        EXPECT_EQ(progress().isOwnedThisStoreItem[3], c.granted);
        EXPECT_EQ(progress().itemInUse, c.granted ? 3 : 0);
        EXPECT_EQ(shop().ShopSlots[3]->status, c.granted ? S::inUse : S::ReadyToBuy);
        // The index is stored when the video rewards, not when the button is pressed: after a
        // failed or skipped video it is still 0.
        EXPECT_EQ(shop().clickedRwIndex, c.granted ? 3 : 0);
        EXPECT_EQ(SkinClicks(),
                  c.granted ? std::vector<std::string>{"3/2"} : std::vector<std::string>{});
        // Sound 2 goes with a purchase in gems; a skin earned by video does not play it.
        EXPECT_EQ(SoundsOf(2), 0);
    }
}

TEST_F(ShopTest, WithNoSkinVideoReadyAVideoSlotShowsItsLockedLabel) {
    ShopServices settings;
    settings.videosReady = false;
    InstallServices(settings);
    OpenGameScene();
    progress().canOwnThisStoreItem[3] = true;
    EnterShop();
    // The state comes from the save record and stays ReadyToBuy. Only what the slot displays
    // depends on a video being ready, so state and label differ here on purpose.
    EXPECT_EQ(shop().ShopSlots[3]->status, S::ReadyToBuy);
    EXPECT_FALSE(Active(SlotPath(3) + "/VideoButton"));
    EXPECT_TRUE(Active(SlotPath(3) + "/Locked"));
    // And no gem video is offered on this visit.
    EXPECT_FALSE(Active("Shop/GemOffer"));
}

TEST_F(ShopTest, TheMediationsSkinRewardGoesToTheSlotOfTheLastGrantedVideoOnly) {
    OpenGameScene();
    // Stands for a video already granted for slot 5, since the mediation's reward names only a
    // placement and the shop takes the slot from this index.
    shop().clickedRwIndex = 5;
    progress().canOwnThisStoreItem[5] = true;
    mediation.Reward("Shop_Tool");  // another placement: no skin
    mediation.Reward("Interstitial_Reward");
    EXPECT_FALSE(progress().isOwnedThisStoreItem[5]);
    EXPECT_EQ(progress().itemInUse, 0);
    mediation.Reward("Shop_Skin");
    EXPECT_TRUE(progress().isOwnedThisStoreItem[5]);
    EXPECT_EQ(progress().itemInUse, 5);
    // Skin 0 is left out because a fresh save wears it, and 5 because it was just granted. The
    // other 18 must not have been touched.
    for (int k = 0; k < 20; ++k) {
        if (k == 0 || k == 5) continue;
        EXPECT_FALSE(progress().isOwnedThisStoreItem[static_cast<size_t>(k)]) << k;
    }
}

TEST_F(ShopTest, ABalloonSkinByVideoIsUsedAtOnceAndShowsBoughtAfterAnotherIsChosen) {
    OpenGameScene();
    tower().canOwnThisTool[4] = true;  // the tower broke floor 3
    EnterShop();
    ASSERT_EQ(shop().ShopSlotTools[4]->status, S::ReadyToBuy);
    // The balloon skins are on the second page, so the tab is pressed and given a moment before
    // one of their buttons is tapped.
    TapUi("Shop/Tabs/Tab1");
    Seconds(0.2);
    ASSERT_TRUE(Active(ToolPath(4) + "/VideoButton"));
    TapUi(ToolPath(4) + "/VideoButton");
    EXPECT_EQ(mediation.calls.back(), "rewarded Shop_Tool");
    // Unlike clickedRwIndex, this index is already set by the press, before any reward.
    EXPECT_EQ(shop().ClickedRwIndexTools, 4);
    mediation.Reward("Shop_Skin");  // not this slot's placement
    EXPECT_FALSE(tower().canUseThisTool[4]);
    mediation.Reward("Shop_Tool");
    EXPECT_TRUE(tower().canUseThisTool[4]);
    EXPECT_EQ(tower().toolInUse, 4);
    EXPECT_EQ(BalloonManager::I->currentBalloonSkin, 4);
    EXPECT_EQ(ToolStates()[4], S::inUse);
    // Balloon skin 0 gives up its place when 4 is taken, as only one is in use at a time.
    EXPECT_EQ(ToolStates()[0], S::Bought);
    Frames(1);
    TapUi(ToolPath(0) + "/UseButton");
    EXPECT_EQ(tower().toolInUse, 0);
    EXPECT_EQ(BalloonManager::I->currentBalloonSkin, 0);
    EXPECT_EQ(ToolStates()[4], S::Bought);
    EXPECT_FALSE(shop().ShopSlotTools[4]->selectedParticle->isPlaying());
}

TEST_F(ShopTest, EachGemVideoAddsExactlyFiveHundred_AndOneThatFailsNothing) {
    OpenGameScene();
    // A balance other than zero shows that the reward is added and not assigned: 7 becomes 507
    // after the first video and 1007 after the second.
    progress().gem = 7;
    EnterShop();
    ASSERT_TRUE(Active("Shop/GemOffer"));
    for (int i = 1; i <= 2; ++i) {
        TapUi("Shop/GemOffer");
        Seconds(1.5);
        EXPECT_EQ(progress().gem, 7 + 500 * i);
    }
    // A new world is needed because the ending of the videos is chosen when the services are
    // installed, before the scene opens.
    TearDown();
    SetUp();
    ShopServices failing;
    failing.ending = Services::AdEnding::Failed;
    InstallServices(failing);
    OpenGameScene();
    progress().gem = 7;
    EnterShop();
    TapUi("Shop/GemOffer");
    Seconds(1.5);
    EXPECT_EQ(progress().gem, 7);
    // The availability event sets whether the offer can be pressed.
    mediation.onRewardedVideoAvailabilityChanged.Invoke(false);
    // The offer's video plays over the local channel, yet its button follows the mediation's
    // availability event.
    EXPECT_FALSE(shop().shopRewardedButton->interactable);
    mediation.onRewardedVideoAvailabilityChanged.Invoke(true);
    EXPECT_TRUE(shop().shopRewardedButton->interactable);
}

TEST_F(ShopTest, TheShopHidesTheBanner_LeavingItShowsItAgainUnlessNoAds) {
    OpenGameScene();
    struct Case {
        GamePhase to;
        bool noAds;
        const char* expected;
    };
    for (const Case c :
         {Case{GamePhase::Menu, false, "displayBanner"},
          Case{GamePhase::Game, false, "displayBanner"},
          Case{GamePhase::MergeTower, false, "displayBanner"}, Case{GamePhase::Menu, true, ""}}) {
        // Set before the shop opens. Hiding is expected in all four cases, with no-ads too; the
        // flag only matters on the way out.
        progress().isNoAdsActive = c.noAds;
        // Cleared before each phase change, so every comparison sees the calls of one change only.
        // The cases share one scene, and each enters the shop from the phase the case before it
        // left.
        mediation.calls.clear();
        gm().ChangeGameState(GamePhase::Shop);
        EXPECT_EQ(mediation.calls, std::vector<std::string>{"hideBanner"});
        mediation.calls.clear();
        gm().ChangeGameState(c.to);
        std::vector<std::string> want;
        if (*c.expected) want.push_back(c.expected);
        EXPECT_EQ(mediation.calls, want) << GamePhaseName(c.to) << (c.noAds ? " with no-ads" : "");
    }
}

TEST_F(ShopTest, ChangePageFocusesOnlyItsTab_AndSlidesTheModelsAndTheirButtonsThere) {
    OpenGameScene();
    EnterShop();
    ASSERT_EQ(shop().tapButtons.size(), 2u);
    ASSERT_EQ(shop().pagePositions.size(), 2u);
    Engine::Transform* holder = shop().charHolder->transform();
    auto* slots = Find("Shop/Pages/Slots")->GetComponent<Engine::RectTransform>();
    // Goes there, back and there again, so both directions are covered and the loop ends on page
    // 1, the page the reopening check below expects.
    for (int page : {1, 0, 1}) {
        Trace::StartCapture();
        TapUi("Shop/Tabs/Tab" + std::to_string(page));
        Seconds(0.5);
        for (int k = 0; k < 2; ++k) {
            ShopTapButton* tab = shop().tapButtons[static_cast<size_t>(k)];
            const bool focused = k == page;
            EXPECT_FLOAT_EQ(tab->focusPointer->transform()->localScale().x, focused ? 1.0f : 0.0f);
            EXPECT_EQ(tab->TapText->color, focused ? tab->enabledColor : tab->disabledColor);
        }
        EXPECT_EQ(SoundsOf(1), 1);
        const float z = shop().pagePositions[static_cast<size_t>(page)];
        EXPECT_NEAR(holder->localPosition().z, z, 1e-4);
        // The models slide along z in the world and their buttons along x on the canvas, at 200
        // canvas units to one world unit: a page position of 3 would put the buttons at 600.
        // Changing one side alone would part the buttons from their models.
        EXPECT_NEAR(slots->anchoredPosition().x, z * 200.0f, 1e-2);
    }
    // The page shown last is kept when the shop opens again.
    gm().ChangeGameState(GamePhase::Menu);
    EnterShop();
    EXPECT_NEAR(holder->localPosition().z, shop().pagePositions[1], 1e-4);
}

TEST_F(ShopTest, TheShopModelsWearTheSkinsOfTheLevelsModels) {
    OpenGameScene();
    // Each slot's model shows the colours and the accessory of the character it sells.
    for (size_t k = 0; k < 20; ++k) {
        // The outline sits on the root of the slot's model, which makes it the way to that model.
        // Slots and characters are matched by index, so both lists must keep the same order.
        Engine::GameObject* shown = shop().ShopSlots[k]->charOutline->gameObject();
        Engine::GameObject* worn = gm().player0s[k]->gameObject();
        std::vector<std::string> a, b;
        Looks(shown, a);
        Looks(worn, b);
        EXPECT_EQ(a, b) << "skin " << k;
        // Two models without any mesh would compare equal, so an empty list has to fail.
        EXPECT_FALSE(a.empty());
    }
}

TEST_F(ShopTest, ChannelBuildsOwnEverySkinAndWearTheLastSlotsSkin) {
    for (const char* channel : {"sucai", "common"}) {
        SCOPED_TRACE(channel);
        TearDown();
        SetUp();
        ShopServices settings;
        settings.channelName = channel;
        InstallServices(settings);
        OpenGameScene();
        // Includes the skins that a fresh save on the "local" channel keeps locked.
        for (int k = 0; k < 20; ++k)
            EXPECT_TRUE(progress().isOwnedThisStoreItem[static_cast<size_t>(k)]) << k;
        // 19 is the last of the 20 slots, counted from 0.
        EXPECT_EQ(progress().itemInUse, 19);
        EXPECT_EQ(gm().player0.Get(), gm().player0s[19].Get());
        EXPECT_EQ(shop().ShopSlots[19]->status, S::inUse);
    }
}

TEST_F(ShopTest, AShopWithFewerSlotsThanSkinsSaysSoAndShowsASkinPastThemInNoSlot) {
    OpenGameScene();
    Trace::StartCapture();
    // A scene that holds only five skin slots and two balloon-skin slots.
    Engine::GameObject* go = Engine::GameObject::Create("SmallShop");
    // Kept inactive while the component is added and its lists are filled, so that it starts with
    // the slots already in place.
    go->SetActive(false);
    auto* small = go->AddComponent<ShopManager>();
    // These are the real shop's own slots, not new ones, so configuring the small shop also
    // changes what the real one shows.
    for (size_t k = 0; k < 5; ++k) small->ShopSlots.push_back(shop().ShopSlots[k]);
    for (size_t k = 0; k < 2; ++k) small->ShopSlotTools.push_back(shop().ShopSlotTools[k]);
    // Skin 12 lies past the five slots, and balloon skin 6 below past the two, so neither choice
    // has a slot that could show it.
    progress().itemInUse = 12;
    tower().toolInUse = 6;
    go->SetActive(true);
    Frames(1);  // it starts and configures its store
    std::vector<std::string> warnings;
    for (const auto& r : Trace::Of("log"))
        if (r["text"].get<std::string>().find("ShopManager in scene 'game'") != std::string::npos)
            warnings.push_back(r["text"].get<std::string>());
    // One warning for each list. The count is asserted because the lines below index both entries.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("5 skin slots for 20 skins"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("2 balloon-skin slots for 9"), std::string::npos) << warnings[1];
    // Configures once more with the same choices: an index past the end has to be passed over, and
    // no other slot may be marked in its place.
    small->ConfigStore();
    for (size_t k = 0; k < 5; ++k) EXPECT_NE(small->ShopSlots[k]->status, S::inUse) << k;
    for (size_t k = 0; k < 2; ++k) EXPECT_NE(small->ShopSlotTools[k]->status, S::inUse) << k;
}

TEST_F(ShopTest, TheReturnButtonGoesBackToTheMenu) {
    OpenGameScene();
    EnterShop();
    Trace::StartCapture();
    TapUi("Shop/ReturnButton");
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Menu);
    Frames(1);
    // The closed screen is recognised by its scale of zero, not by an inactive object, and a frame
    // has to run after the phase change before it is checked.
    EXPECT_FLOAT_EQ(Find("Shop")->transform()->localScale().x, 0.0f);
}

}  // namespace
}  // namespace ShopTesting

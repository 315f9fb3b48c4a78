// The shop played as a player does, through its real buttons: in from the menu's shop button, a
// skin bought with gems and a balloon skin chosen, then the next level, whose character wears the
// skin and whose first up balloon shows the balloon skin.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerProgress.h"
#include "game/flow/SaveLoad.h"
#include "game/shop/ShopManager.h"
#include "tests/game/shop/ShopFixture.h"

namespace ShopTesting {
namespace {

using ShopRoad = ShopWorld;

TEST_F(ShopRoad, BuyASkinAndChooseABalloonSkin_ThenTheNextLevelShowsBoth) {
    OpenGameScene();
    const int price = shop().ShopSlots[12]->price;
    progress().gem = price;
    progress().currentLevel = 1;  // the second level offers the up balloon
    tower().canOwnThisTool[2] = tower().canUseThisTool[2] = true;  // claimed in the tower
    gm().OpenLevel();
    Engine::Trace::StartCapture();
    Play(R"([
        {"at": 0.5, "click": "Canvas/Menu/ShopButton"},
        {"at": 1.5, "click": "Canvas/Shop/Pages/Slots/Slot12/BuyButton"},
        {"at": 2.0, "click": "Canvas/Shop/Tabs/Tab1"},
        {"at": 2.5, "click": "Canvas/Shop/Pages/Slots/Tool2/UseButton"},
        {"at": 3.0, "click": "Canvas/Shop/ReturnButton"},
        {"at": 4.0, "click": "Canvas/Menu/PlayButton"},
        {"at": 4.6, "aim": {"tool": "up", "at": [-2.3, -1.2, 0], "seconds": 0.3}}
    ])",
         5.6);
    for (const auto& r : Engine::Trace::Of("log"))
        EXPECT_EQ(r["text"].get<std::string>().find("script click"), std::string::npos)
            << r["text"];
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Game);

    // The skin: paid, stored and worn by the level's character.
    EXPECT_EQ(progress().gem, 0);
    EXPECT_EQ(progress().itemInUse, 12);
    std::vector<std::string> repairs;
    const PlayerProgress stored =
        PlayerProgress::FromJson(Engine::PlayerPrefs::GetString("PlayerSaveV10"), repairs);
    EXPECT_EQ(stored.itemInUse, 12);
    EXPECT_TRUE(stored.isOwnedThisStoreItem[12]);
    ASSERT_NE(gm().player0.Get(), nullptr);
    EXPECT_EQ(gm().player0.Get(), gm().player0s[12].Get());
    EXPECT_TRUE(gm().player0->gameObject()->activeInHierarchy());

    // The balloon skin: stored, and the up balloon of the level shows its look.
    EXPECT_EQ(tower().toolInUse, 2);
    EXPECT_EQ(BalloonManager::I->currentBalloonSkin, 2);
    Balloon* up = nullptr;
    for (const auto& b : BalloonManager::I->aliveBalloons)
        if (b && b->toolType == ToolType::Up) up = b;
    ASSERT_NE(up, nullptr) << "no up balloon was attached";
    ASSERT_EQ(up->balloonSkins.size(), 9u);
    for (size_t k = 0; k < 9; ++k)
        EXPECT_EQ(up->balloonSkins[k]->activeSelf(), k == 2) << "skin " << k;
}

}  // namespace
}  // namespace ShopTesting

// The merge-tower screen through its drawn buttons, on the game scene with the tower in it:
// sending from the stock and for gems, five puppets by video, the reward pop-up a second after a
// floor break and claiming its balloon skin, the pointing hand, the way back to the menu.
//
// The menu's tower button is not on the menu yet: the tower is entered here the way that button
// enters it, through GameManager.OpenMergeTower.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/mergetower/MergeTowerFloor.h"
#include "game/mergetower/MergeTowerManager.h"
#include "game/mergetower/MergeTowerPuppet.h"
#include "game/ui/UiManager.h"
#include "game/ui/Ui_MergeTower.h"
#include "services/common/Services.h"
#include "tests/game/ui/ScreensFixture.h"

namespace ScreensTesting {
namespace {

constexpr const char* Send = "MergeTower/SendButton";
constexpr const char* Five = "MergeTower/FivePuppetsButton";
constexpr const char* GemPrice = "MergeTower/SendButton/GemPrice";
constexpr const char* PopUp = "MergeTower/RewardPopUp";
constexpr const char* Claim = "MergeTower/RewardPopUp/ClaimButton";

class MergeTowerScreen : public Screens {
protected:
    /// The game scene over `stored` as the player's merge-tower record, `gems` in the purse, and
    /// the tower entered as the menu's button enters it.
    void OpenTower(const MergeTowerSave& stored, int gems = 0) {
        Engine::PlayerPrefs::SetString("MergeContentv1", stored.ToJson());
        OpenGameScene();
        CurrencyManager::SetGem(gems);
        gm().OpenMergeTower();
        Frames(1);
    }
    static MergeTowerSave& record() { return SaveLoad::I->mergeTowerSave; }
    static MergeTowerManager& tower() { return *MergeTowerManager::I; }
    static Ui_MergeTower& screen() { return *Ui_MergeTower::I; }
    static nlohmann::json Stored() {
        return nlohmann::json::parse(Engine::PlayerPrefs::GetString("MergeContentv1"));
    }
    static std::string StockLabel() { return screen().puppetButtonText->text; }
    static bool Active(const char* path) {
        Engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    /// Waits until a rewarded video is ready (the stand-in loads one a second after start).
    void AwaitVideo() {
        for (int i = 0; i < 300 && !screen().claimButton->interactable; ++i) Frames(1);
        ASSERT_TRUE(screen().claimButton->interactable);
    }
    /// A floor break of the current floor, as the merge that reaches its target makes it.
    static void BreakTheFloor() {
        const int target = tower().currentFloor->targetValue;
        const Engine::Vector3 on =
            tower().currentFloor->ground->transform()->position() + Engine::Vector3{0, 1, 0};
        tower().SpawnAPuppet(on, target - 1, true, false);
        MergeTowerPuppet* a = tower().alivePuppets.back().Get();
        tower().SpawnAPuppet(on + Engine::Vector3{1, 0, 0}, target - 1, true, false);
        MergeTowerPuppet* b = tower().alivePuppets.back().Get();
        tower().MergeThese(a, b, on, target);
    }
};

TEST_F(MergeTowerScreen, ShowingTheScreenShowsTheStockTheButtonsAndTheHand) {
    MergeTowerSave stored;
    stored.PuppetAmount = 3;
    OpenTower(stored);
    EXPECT_TRUE(Shown(Send));
    EXPECT_TRUE(Shown("MergeTower/ReturnButton"));
    EXPECT_EQ(StockLabel(), "3");
    EXPECT_FALSE(Active(GemPrice));
    EXPECT_FALSE(Active(Five)) << "videos are offered only for an empty stock";
    EXPECT_TRUE(Active("MergeTower/TutorialFinger")) << "the first floor shows the hand";
    EXPECT_FALSE(Shown(PopUp));
    // Every other phase hides the screen.
    gm().ChangeGameState(GamePhase::Menu);
    Frames(1);
    EXPECT_FALSE(Shown(Send));
}

TEST_F(MergeTowerScreen, SendingTheLastPuppetOfTheStockDropsItAndOffersGemsAndVideos) {
    MergeTowerSave stored;
    stored.PuppetAmount = 1;
    OpenTower(stored, 500);
    TapUi(Send);
    ASSERT_EQ(tower().alivePuppets.size(), 1u);
    MergeTowerPuppet* sent = tower().alivePuppets[0].Get();
    EXPECT_EQ(sent->puppetValue, 0);
    EXPECT_LE(std::fabs(sent->transform()->position().x - tower().currentSpawnPos.x),
              MergeTowerManager::SpawnSpread + 1e-4f);
    EXPECT_EQ(record().PuppetAmount, 0);
    EXPECT_EQ(StockLabel(), "0");
    EXPECT_TRUE(Active(GemPrice));
    EXPECT_TRUE(Active(Five));
    EXPECT_FALSE(Active("MergeTower/TutorialFinger")) << "the first send puts the hand away";
    EXPECT_EQ(CurrencyManager::gem(), 500) << "the stock paid";
    const nlohmann::json saved = Stored();
    EXPECT_EQ(saved["PuppetAmount"], 0);
    EXPECT_EQ(saved["TowerPuppetsAmount"][0], 1);
}

TEST_F(MergeTowerScreen, AnEmptyStockPaysAHundredGemsForAPuppetDroppedAtTheSpawnPoint) {
    OpenTower({}, 150);
    TapUi(Send);
    ASSERT_EQ(tower().alivePuppets.size(), 1u);
    EXPECT_EQ(tower().alivePuppets[0]->transform()->position(), tower().currentSpawnPos);
    EXPECT_EQ(CurrencyManager::gem(), 50);
    EXPECT_EQ(record().PuppetAmount, 0);
    EXPECT_EQ(Stored()["TowerPuppetsAmount"][0], 1);
    // With 50 gems left the button does nothing.
    TapUi(Send);
    EXPECT_EQ(tower().alivePuppets.size(), 1u);
    EXPECT_EQ(CurrencyManager::gem(), 50);
}

TEST_F(MergeTowerScreen, AFullTowerTakesNoMorePuppetsAndKeepsTheStock) {
    MergeTowerSave stored;
    stored.PuppetAmount = 2;
    // 40 puppets: more than the floor lays out apart, so some merge at the first step; the
    // send comes before it, as the button's handler.
    stored.TowerPuppetsAmount = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 0};
    Engine::PlayerPrefs::SetString("MergeContentv1", stored.ToJson());
    OpenGameScene();
    CurrencyManager::SetGem(500);
    gm().OpenMergeTower();
    ASSERT_TRUE(tower().IsFull());
    screen().OnClickSendNewPuppet();
    EXPECT_EQ(tower().alivePuppets.size(), static_cast<size_t>(MergeTowerSave::MaxTowerPuppets));
    EXPECT_EQ(record().PuppetAmount, 2);
    EXPECT_EQ(CurrencyManager::gem(), 500);
}

TEST_F(MergeTowerScreen, AVideoGivesFivePuppetsAndTheOfferStaysUntilASendFromTheStock) {
    OpenTower({});
    EXPECT_FALSE(screen().get5PuppetButton->interactable) << "no video is ready yet";
    TapUi(Five);
    EXPECT_EQ(record().PuppetAmount, 0);
    AwaitVideo();
    TapUi(Five);
    Seconds(6);  // the video plays, the reward comes when it ends
    EXPECT_EQ(record().PuppetAmount, 5);
    EXPECT_EQ(StockLabel(), "5");
    EXPECT_EQ(Stored()["PuppetAmount"], 5);
    EXPECT_FALSE(Active(GemPrice));
    EXPECT_TRUE(Active(Five)) << "still offered until the screen is shown again or a send";
    TapUi(Send);
    EXPECT_EQ(record().PuppetAmount, 4);
    EXPECT_FALSE(Active(Five));
}

TEST_F(MergeTowerScreen, BreakingTheFirstFloorOffersBalloonSkinOneASecondLaterAndAVideoClaimsIt) {
    OpenTower({});
    UiManager& manager = ui();
    BreakTheFloor();
    ASSERT_EQ(record().CurrentFloor, 1);
    Seconds(0.9);
    EXPECT_FALSE(Shown(PopUp)) << "not before a second";
    Seconds(0.2);
    ASSERT_TRUE(Shown(PopUp));
    EXPECT_EQ(screen().currentSkinIndex, 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(screen().rewardMeshes[static_cast<size_t>(i)]->activeSelf(), i == 1) << i;
    EXPECT_FALSE(Active(Send));
    EXPECT_FALSE(Active(Five));
    EXPECT_FALSE(Active("Game/ToolRow")) << "drawn over the backdrop, it would stay undimmed";
    Seconds(0.6);
    EXPECT_NEAR(manager.bg->color.a, Ui_MergeTower::PopUpDim, 1e-3f);

    AwaitVideo();
    TapUi(Claim);
    EXPECT_TRUE(Shown(PopUp)) << "nothing is given before the video ends";
    EXPECT_FALSE(record().canUseThisTool[1]);
    Seconds(6);
    EXPECT_TRUE(record().canUseThisTool[1]);
    EXPECT_EQ(record().toolInUse, 1);
    EXPECT_EQ(BalloonManager::I->currentBalloonSkin, 1);
    const nlohmann::json saved = Stored();
    EXPECT_EQ(saved["toolInUse"], 1);
    EXPECT_EQ(saved["canUseThisTool"][1], true);
    EXPECT_EQ(saved["canOwnThisTool"][1], true);
    EXPECT_FALSE(Shown(PopUp));
    EXPECT_TRUE(Active(Send));
    EXPECT_TRUE(Active(Five)) << "the stock is empty";
    EXPECT_TRUE(Active("Game/ToolRow"));
    EXPECT_NEAR(manager.bg->color.a, 0, 1e-3f);
    EXPECT_FALSE(screen().rewardMeshes[1]->activeSelf());
}

TEST_F(MergeTowerScreen, AnUnwatchedOrDeclinedRewardLeavesTheSkinOfferedNotOwned) {
    // Every claim video is closed before its end.
    Services::Uninstall();
    Services::ServicesConfig config;
    config.publishing.ready = false;
    Services::MediationPlacement skipped;
    skipped.ending = Services::AdEnding::Skipped;
    config.mediation.placements["Claim_Tool"] = skipped;
    local = std::make_unique<Services::LocalServices>(config, std::string());
    Services::Install({&local->channel(), &local->mediation(), &local->publishing(), false});
    OpenTower({});
    BreakTheFloor();
    Seconds(1.1);
    ASSERT_TRUE(Shown(PopUp));
    AwaitVideo();
    TapUi(Claim);
    Seconds(6);
    EXPECT_TRUE(Shown(PopUp)) << "an unwatched video changes nothing";
    EXPECT_FALSE(record().canUseThisTool[1]);
    TapUi("MergeTower/RewardPopUp/Decline");
    EXPECT_FALSE(Shown(PopUp));
    EXPECT_TRUE(Active(Send));
    EXPECT_TRUE(record().canOwnThisTool[1]) << "still offered in the shop";
    EXPECT_FALSE(record().canUseThisTool[1]);
    EXPECT_EQ(record().toolInUse, 0);
}

TEST_F(MergeTowerScreen, TheHandIsOnlyForTheFirstFloor) {
    MergeTowerSave stored;
    stored.CurrentFloor = 1;
    OpenTower(stored);
    EXPECT_FALSE(Active("MergeTower/TutorialFinger"));
}

TEST_F(MergeTowerScreen, ReturnEmptiesTheTowerKeepsItsCountsAndLeavesNoPopUpBehind) {
    MergeTowerSave stored;
    stored.TowerPuppetsAmount[2] = 2;
    OpenTower(stored);
    ASSERT_EQ(tower().alivePuppets.size(), 2u);
    BreakTheFloor();  // the pop-up is due in a second
    TapUi("MergeTower/ReturnButton");
    EXPECT_EQ(gm().currentGamePhase, GamePhase::Menu);
    EXPECT_TRUE(tower().alivePuppets.empty());
    EXPECT_EQ(record().TowerPuppetsAmount[2], 2);
    Seconds(1.5);
    EXPECT_FALSE(screen().isPopUpOpen()) << "a break just before leaving opens nothing later";
    EXPECT_NEAR(ui().bg->color.a, 0, 1e-3f);
    EXPECT_TRUE(Shown("Menu/PlayButton"));
}

TEST_F(MergeTowerScreen, ABalloonDraggedOntoAPuppetInTheTowerDragsItAlongTheFloor) {
    MergeTowerSave stored;
    stored.TowerPuppetsAmount[0] = 1;
    OpenTower(stored);
    Seconds(2.5);  // the camera reaches the floor, the puppet lies down
    MergeTowerPuppet* puppet = tower().alivePuppets[0].Get();
    Engine::Camera* cam = BalloonManager::I->cam.Get();
    auto screenOf = [cam](Engine::Vector3 world) {
        const Engine::Vector3 s = cam->WorldToScreenPoint(world);
        return Engine::Vector2{s.x, s.y};
    };
    // The finger stands one eighth of the screen below the point the balloon goes to.
    Engine::Vector2 finger = screenOf(puppet->rb[1]->transform()->position());
    finger.y -= static_cast<float>(Engine::Screen::height / 8);
    Engine::GameObject* button =
        Engine::GameObject::FindByPath("CamRig/Main Camera/ToolButtons/LeftButton");
    ASSERT_NE(button, nullptr);
    const Engine::Vector2 from = screenOf(button->GetComponent<Engine::Collider>()->worldCenter());
    Engine::Input::PushPointerDown(from);
    Frames(1);
    Engine::Input::PushPointerMove((from + finger) * 0.5f);
    Frames(1);
    Engine::Input::PushPointerMove(finger);
    Frames(1);
    Engine::Input::PushPointerUp(finger);
    Frames(1);
    ASSERT_EQ(puppet->balloonsOnThis.size(), 1u) << "the balloon lists itself on the puppet";
    const float before = puppet->Position().x;
    Seconds(1.5);
    EXPECT_LT(puppet->Position().x, before - 1.5f) << "the left balloon drags it along the floor";
}

}  // namespace
}  // namespace ScreensTesting

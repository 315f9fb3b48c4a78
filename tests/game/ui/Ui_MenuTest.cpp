// The menu on the game scene: the merge-tower button's drop after a win, the settings panel and
// what it hides and brings back, the switches' first state and their later clicks, the haptics
// button, and the remote value that shows or hides the merge-tower button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/Quillmoor/AppData.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/LevelData.h"
#include "game/flow/PlayerProgress.h"
#include "game/flow/SaveLoad.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UiManager.h"
#include "game/ui/Ui_Menu.h"
#include "services/common/Services.h"
#include "services/local/LocalServices.h"
#include "tests/game/ui/ScreensFixture.h"

namespace ScreensTesting {
namespace {

using MenuTest = Screens;

Ui_Menu& menu() {
    return *Ui_Menu::I;
}
int Started(Enums::SoundId id) {
    int n = 0;
    for (const auto& r : Engine::Trace::Of("sound"))
        n += r.contains("id") && r["id"] == static_cast<int>(id);
    return n;
}
int Clicks() {
    return Started(Enums::SoundId::点击按钮);
}
std::string Count() {
    return menu().mergeRoomCountText->text;
}
float DudeY() {
    return menu().plusDude->transform()->localPosition().y;
}
float PlusScale() {
    return menu().mergeRoomPlusText->transform()->localScale().x;
}
/// Saves that wrote the merge-tower record.
int TowerSaves() {
    int n = 0;
    for (const auto& r : Engine::Trace::Of("save"))
        for (const auto& key : r["keys"]) n += key == "MergeContentv1";
    return n;
}
/// Channel requests as "op placement".
std::vector<std::string> ChannelOps() {
    std::vector<std::string> ops;
    for (const auto& r : Engine::Trace::Of("channel"))
        ops.push_back(r["op"].get<std::string>() + " " + r.value("placement", ""));
    return ops;
}
int CountOf(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
}

/// Wins the level at `counter` and comes back to the menu, as the level-end screen does.
void WinAndReturn(int counter) {
    SaveLoad::I->playerProgress.currentLevel = counter;
    GameManager::I->StartLevel();
    const bool two = GameManager::I->currentLevel && GameManager::I->currentLevel->isTwoPlayer;
    GameManager::I->PlayerTouchedTheEnd();
    if (two) GameManager::I->PlayerTouchedTheEnd();
    GameManager::I->OnClickNextLevel();
}

TEST_F(MenuTest, AWinDropsOneFigurePerCharacterOntoTheTowerButtonAndOnlyOnce) {
    OpenGameScene();
    SaveLoad::I->mergeTowerSave.PuppetAmount = 3;
    // The two-character level (L5): the count reads p - 2, the figure drops twice.
    WinAndReturn(4);
    ASSERT_EQ(SaveLoad::I->mergeTowerSave.PuppetAmount, 5);
    EXPECT_EQ(Count(), "x3");
    EXPECT_EQ(menu().mergeRoomPlusText->text, "+2");
    EXPECT_TRUE(menu().plusDude->activeSelf());
    EXPECT_FLOAT_EQ(DudeY(), Ui_Menu::PlusDudeStartY);
    EXPECT_FLOAT_EQ(PlusScale(), 0);
    Seconds(0.5);
    EXPECT_LT(DudeY(), Ui_Menu::PlusDudeStartY);
    EXPECT_GT(DudeY(), Ui_Menu::PlusDudeLandY);
    EXPECT_EQ(Count(), "x3");
    Seconds(0.6);  // 1.1 s: the first figure landed, the second falls from the top again
    EXPECT_EQ(Count(), "x4");
    EXPECT_GT(DudeY(), 10.0f);
    EXPECT_FLOAT_EQ(PlusScale(), 1);
    Seconds(1.0);  // 2.1 s
    EXPECT_EQ(Count(), "x5");
    EXPECT_FLOAT_EQ(DudeY(), Ui_Menu::PlusDudeLandY);
    EXPECT_GT(PlusScale(), 0);
    EXPECT_LT(PlusScale(), 1);
    Seconds(1.0);  // 3.1 s: "+2" has shrunk away
    EXPECT_FLOAT_EQ(PlusScale(), 0);
    EXPECT_EQ(GameManager::I->puppetCollectedLastLevel, 0);

    // Shown again without a win: the count as it stands, no figure, no label.
    GameManager::I->ChangeGameState(GamePhase::Shop);
    GameManager::I->ChangeGameState(GamePhase::Menu);
    EXPECT_EQ(Count(), "x5");
    EXPECT_FALSE(menu().plusDude->activeSelf());
    Seconds(1.5);
    EXPECT_EQ(Count(), "x5");
    EXPECT_FLOAT_EQ(PlusScale(), 0);

    // A one-character level (L1): "+1" and one drop.
    WinAndReturn(0);
    EXPECT_EQ(Count(), "x5");
    EXPECT_EQ(menu().mergeRoomPlusText->text, "+1");
    Seconds(1.1);
    EXPECT_EQ(Count(), "x6");
    EXPECT_FLOAT_EQ(DudeY(), Ui_Menu::PlusDudeLandY);
    EXPECT_NEAR(PlusScale(), 1, 1e-4);
    Seconds(1.6);  // shrinks over 0.5 s after a second
    EXPECT_FLOAT_EQ(PlusScale(), 0);
    EXPECT_EQ(Count(), "x6");
}

TEST_F(MenuTest, TheShopBadgeCountsTheSkinsAVideoCanBuyFromSlotOneUp) {
    // Two level-end skins offered in an earlier run and not bought: counted from the first
    // frame, though the shop configures its slots after the menu starts.
    PlayerProgress stored;
    stored.canOwnThisStoreItem[1] = stored.canOwnThisStoreItem[2] = true;
    Engine::PlayerPrefs::SetString("PlayerSaveV10", stored.ToJson());
    OpenGameScene();
    Frames(1);
    ASSERT_NE(ShopManager::I, nullptr);
    EXPECT_TRUE(menu().shopIconNotGO->activeSelf());
    EXPECT_EQ(menu().shopIconNotText->text, "2");
    EXPECT_TRUE(Shown("Menu/ShopButton/Badge"));

    // One of them bought: one left at the next showing.
    progress().isOwnedThisStoreItem[1] = true;
    ShopManager::I->ConfigStore();
    GameManager::I->ChangeGameState(GamePhase::Menu);
    EXPECT_EQ(menu().shopIconNotText->text, "1");

    // Only slot 0 ready for a video, or nothing at all: no badge.
    progress().isOwnedThisStoreItem[2] = true;
    ShopManager::I->ConfigStore();
    ShopManager::I->ShopSlots[0]->status = ShopSlotStatus::ReadyToBuy;
    ShopManager::I->ShopSlots[0]->buyType = BuyType::WithRw;
    GameManager::I->ChangeGameState(GamePhase::Menu);
    EXPECT_FALSE(menu().shopIconNotGO->activeSelf());
    EXPECT_FALSE(Shown("Menu/ShopButton/Badge"));
}

TEST_F(MenuTest, SettingsOpenOnceHideTheCrossPromotionAndCloseItBackOnlyWithoutNoAds) {
    OpenGameScene();
    Engine::GameObject* promo = ui().crossPromo.Get();
    ASSERT_TRUE(promo->activeSelf());
    Engine::Trace::StartCapture();
    TapUi("Menu/SettingsButton");
    menu().OpenSettingsMenu();  // already open: nothing, not even a click
    Seconds(0.5);
    EXPECT_TRUE(menu().isSettingsOpen);
    EXPECT_FLOAT_EQ(ScaleOf("Menu/Settings"), 1);
    EXPECT_TRUE(Shown("Menu/Settings/Panel/MusicRow/Switch"));
    EXPECT_FALSE(promo->activeSelf());
    EXPECT_EQ(Clicks(), 1);
    TapUi("Menu/Settings/Panel/CloseButton");
    menu().CloseSettingsMenu();
    Seconds(0.3);
    EXPECT_FALSE(menu().isSettingsOpen);
    EXPECT_FLOAT_EQ(ScaleOf("Menu/Settings"), 0);
    EXPECT_TRUE(promo->activeSelf());
    EXPECT_EQ(Clicks(), 2);
    // The native advertisement takes the banner's place while the panel is open; the menu's
    // mini video closes and comes back.
    const std::vector<std::string> ops = ChannelOps();
    EXPECT_EQ(CountOf(ops, "openNative load_msg"), 1);
    EXPECT_EQ(CountOf(ops, "close load_msg"), 1);
    EXPECT_EQ(CountOf(ops, "close mini_video"), 1);
    EXPECT_EQ(CountOf(ops, "openNativeWhenReady mini_video"), 1);

    // With no-ads bought the cross-promotion stays away.
    progress().isNoAdsActive = true;
    menu().OpenSettingsMenu();
    Seconds(0.5);
    // A tap beside the panel, on the dim, closes it too.
    Engine::Input::PushPointerDown({270, 60});
    Frames(1);
    Engine::Input::PushPointerUp({270, 60});
    Frames(1);
    Seconds(0.3);
    EXPECT_FALSE(menu().isSettingsOpen);
    EXPECT_FALSE(promo->activeSelf());

    // Leaving the menu closes an open panel, with its click.
    progress().isNoAdsActive = false;
    menu().OpenSettingsMenu();
    const int before = Clicks();
    GameManager::I->StartLevel();
    EXPECT_FALSE(menu().isSettingsOpen);
    // The panel's closing click and the camera's phase click.
    EXPECT_EQ(Clicks(), before + 2);
    EXPECT_FALSE(promo->activeSelf());
}

TEST_F(MenuTest, TheSwitchesStartAsStoredSilently_ThenEachClickPlaysAndSetsItsSwitch) {
    struct Case {
        bool music, effects, shake;
    };
    for (const Case c : {Case{false, true, false}, Case{true, false, true}}) {
        Quillmoor::AppData& app = Quillmoor::AppData::Instance();
        app.isMusicOn = c.music;
        app.isEffectOn = c.effects;
        app.isShakeOn = c.shake;
        Engine::Trace::StartCapture();
        OpenGameScene();
        Seconds(1.5);
        const bool switches[3] = {c.music, c.effects, c.shake};
        for (size_t i = 0; i < 3; ++i) {
            Engine::Toggle* t = menu().Settingbtn[i].Get();
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->isOn, !switches[i]) << "toggle " << i;
            EXPECT_TRUE(t->interactable) << "toggle " << i;
        }
        EXPECT_EQ(app.isMusicOn, c.music);
        EXPECT_EQ(app.isEffectOn, c.effects);
        EXPECT_EQ(app.isShakeOn, c.shake);
        EXPECT_EQ(Started(Enums::SoundId::SoundBGM), c.music ? 1 : 0);
        EXPECT_EQ(Clicks(), 0) << "the start plays no click";

        // The player's clicks, on the open panel: each plays the click (while effects are on
        // after it) and flips its switch.
        menu().OpenSettingsMenu();
        Seconds(0.5);
        TapUi("Menu/Settings/Panel/MusicRow/Switch");
        TapUi("Menu/Settings/Panel/SoundRow/Switch");
        TapUi("Menu/Settings/Panel/ShakeRow/Switch");
        EXPECT_EQ(app.isMusicOn, !c.music);
        EXPECT_EQ(app.isEffectOn, !c.effects);
        EXPECT_EQ(app.isShakeOn, !c.shake);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(menu().Settingbtn[i]->isOn, switches[i]);
        EXPECT_EQ(Started(Enums::SoundId::SoundBGM), 1) << "music on starts the track";
        EXPECT_EQ(Quillmoor::SoundManager::instance_sound->musicAudio->isPlaying(), !c.music);
    }
}

TEST_F(MenuTest, TheHapticsButtonTurnsWhatThePlayerFeelsAndSavesEachTime) {
    OpenGameScene();
    menu().OpenSettingsMenu();
    Seconds(0.5);
    bool& record = SaveLoad::I->mergeTowerSave.isHapticOn;
    // As the boot leaves them outside the haptics variant: off, in the record too.
    Engine::Haptics::SetEnabled(false);
    ASSERT_FALSE(record);
    const bool first = false;
    Engine::Trace::StartCapture();
    TapUi("Menu/Settings/Panel/HapticRow/Switch");
    EXPECT_EQ(Engine::Haptics::enabled(), !first);
    EXPECT_EQ(record, !first);
    EXPECT_EQ(menu().hapticOffGO->activeSelf(), first);
    EXPECT_EQ(TowerSaves(), 1);
    EXPECT_NE(Engine::PlayerPrefs::GetString("MergeContentv1")
                  .find(std::string("\"isHapticOn\":") + (first ? "false" : "true")),
              std::string::npos);
    TapUi("Menu/Settings/Panel/HapticRow/Switch");
    EXPECT_EQ(Engine::Haptics::enabled(), first);
    EXPECT_EQ(record, first);
    EXPECT_EQ(menu().hapticOffGO->activeSelf(), !first);
    EXPECT_EQ(TowerSaves(), 2);
    EXPECT_EQ(Clicks(), 0) << "the haptics button plays no sound";

    // A saved "on" that the boot switched off: the press turns haptics on, not off again.
    record = true;
    Engine::Haptics::SetEnabled(false);
    menu().OnClickHapticButton();
    EXPECT_TRUE(Engine::Haptics::enabled());
    EXPECT_TRUE(record);
    EXPECT_FALSE(menu().hapticOffGO->activeSelf());
}

class MenuRemoteTest : public Screens {
protected:
    /// The menu shows under `before`; a second later "MergeAndSound" is served as `served`.
    void ServeLate(V20AB before, int served) {
        Services::Uninstall();
        Services::ServicesConfig config;
        config.publishing.ready = true;
        config.publishing.readyAfterSeconds = 1.0;
        config.publishing.remote["MergeAndSound"] = served;
        local = std::make_unique<Services::LocalServices>(config, std::string());
        Services::Install({&local->channel(), &local->mediation(), &local->publishing(), false});
        OpenGameScene();
        GlobalGameManager::I->currentV20AB = before;
        GameManager::I->ChangeGameState(GamePhase::Menu);
        EXPECT_EQ(Shown("Menu/MergeRoomButton"), before == V20AB::v20MergeRoom);
        Seconds(1.2);
        EXPECT_EQ(Shown("Menu/MergeRoomButton"), served == 1) << "at once when served";
        // The variant took the same value, so the next showing agrees.
        GameManager::I->ChangeGameState(GamePhase::Menu);
        EXPECT_EQ(Shown("Menu/MergeRoomButton"), served == 1);
    }
};

TEST_F(MenuRemoteTest, ALateOneShowsTheTowerButtonWhichOpensTheTower) {
    ServeLate(V20AB::v20Control, 1);
    TapUi("Menu/MergeRoomButton");
    EXPECT_EQ(GameManager::I->currentGamePhase, GamePhase::MergeTower);
}

TEST_F(MenuRemoteTest, ALateZeroHidesTheTowerButton) {
    ServeLate(V20AB::v20MergeRoom, 0);
}

}  // namespace
}  // namespace ScreensTesting

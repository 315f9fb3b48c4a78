// The level-end screen on the game scene: the timed sequence and its three payout cases, the
// reward wheel, the skin bar's filling and CLAIM states, the ways out, and rewards that come back
// after the player has moved on.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoClip.h"
#include "engine/ui/VideoPlayer.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/shop/FloatingPiggyBankManager.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UiManager.h"
#include "game/ui/Ui_EndGame.h"
#include "game/ui/Ui_Game.h"
#include "game/ui/Ui_LevelEndMultiplier.h"
#include "game/ui/Ui_LevelEndWheelValue.h"
#include "services/common/Services.h"
#include "tests/game/ui/ScreensFixture.h"

namespace ScreensTesting {
namespace {

// Scene paths looked up by Shown, TapUi and ScaleOf. Tap is the way on when there is nothing to
// decline, NoThanks when gems or piggy coins are on offer, so a test that leaves the payout has to
// know which of the two shows.
constexpr const char* Multiply = "EndGame/FirstSection/Wheel/MultiplyButton";
constexpr const char* Tap = "EndGame/FirstSection/TapToContinue";
constexpr const char* NoThanks = "EndGame/FirstSection/NoThanks";
constexpr const char* Decline = "EndGame/SecondSection/Panel/Decline";
constexpr const char* More = "EndGame/SecondSection/Panel/MoreButton";
constexpr const char* Claim = "EndGame/SecondSection/Panel/ClaimButton";
constexpr const char* Shop = "EndGame/ShopButton";
/// Seconds a rewarded video lasts in these tests.
constexpr double VideoSeconds = 2;

// Drives the screen in a fixed order: Open installs the services and the scene, Win ends a level
// and stops just as the payout appears, SettleWheel lets the spin finish, and ToSecondSection goes
// on to the skin bar. Win starts the trace capture, so the counting helpers below cover what
// happened from that win onward. A win adds 10 to the skin bar, which is why tests pass 80 to
// reach 90 and 90 to reach a full bar.
class Ui_EndGameTest : public Screens {
protected:
    /// Every rewarded placement the screen offers, ready (or not) and earned; the non-rewarded
    /// ones it opens.
    void InstallEndServices(bool videosReady = true) {
        // Install is handed raw pointers into local, and the assignment to local further down
        // destroys whatever it held before. Withdrawing the installed set first keeps the registry
        // from pointing at destroyed services in between.
        Services::Uninstall();
        Services::ServicesConfig config;
        for (const char* name :
             {"pass_mfzs", "double_mfzs", "buff_mfzs", "skin_mfzs", "box_mfzs"}) {
            Services::ChannelPlacement p;
            p.kind = Services::ChannelAdKind::Rewarded;
            p.ready = videosReady;
            // Tests that watch a video to its end wait VideoSeconds plus a margin, so changing the
            // length here needs no change in them.
            p.seconds = VideoSeconds;
            config.channel.placements[name] = p;
        }
        Services::ChannelPlacement banner;
        banner.kind = Services::ChannelAdKind::Banner;
        config.channel.placements["banner"] = banner;
        Services::ChannelPlacement native;
        native.kind = Services::ChannelAdKind::Native;
        config.channel.placements["load_msg"] = native;
        Services::ChannelPlacement win;
        // One second long, so the 1.2 s wait in ToSecondSection outlasts it and the next tap does
        // not land while it is still open.
        win.seconds = 1;
        config.channel.placements["level_win"] = win;
        config.publishing.ready = false;
        local = std::make_unique<Services::LocalServices>(config, std::string());
        Services::Install({&local->channel(), &local->mediation(), &local->publishing(), false});
    }

    // The services go in before the scene opens, so the screen comes up with this set in place.
    // Passing false leaves the five rewarded placements unready, which is the case of no offers at
    // all.
    void Open(bool videosReady = true) {
        InstallEndServices(videosReady);
        OpenGameScene();
    }

    /// Plays a level to its win at `counter` with `gems` picked up and the skin bar at
    /// `skinProgress` before it, and runs the screen until the payout shows.
    void Win(int gems, int skinProgress = 0, int counter = 3, int piggyGems = 0) {
        // This is the value before the win. The level's end adds 10 itself, so 90 here means a
        // full bar in the second section.
        progress().currentSkinProgression = skinProgress;
        StartLevelAt(counter);
        gm().GoldCollectedThisLevel = gems;
        if (piggyGems > 0) {
            // The piggy bank tapped full during the level.
            FloatingPiggyBankManager::I->goldCollected = piggyGems;
            gm().canShowPiggyAtTheEnd = true;
        }
        // The level's gems go into both the level's count and the player's total, because the
        // payout pays only what comes on top. With 40 gems at x3 the total already holds the 40
        // and the video adds 80.
        progress().gem += gems;  // picked up during play
        // Capturing begins after the level has started and just before it ends, so reports made by
        // the start itself do not appear in the counts.
        Engine::Trace::StartCapture();
        gm().EndLevel();
        // The extra 0.05 s gets past the moment the screen shows and no further: the wheel is
        // still spinning and the piggy payout is still counting when this returns. Tests of those
        // states rely on that.
        Seconds(Ui_EndGame::ShowDelaySeconds + 0.05);
    }

    /// Runs until the wheel has settled and the payout's decline shows.
    void SettleWheel() { Seconds(Ui_EndGame::DeclineDelaySeconds); }

    /// Leaves the payout by its decline (or the prompt) and runs until the second section shows
    /// and the win's interstitial (1 s) has closed.
    void ToSecondSection() {
        // The decline is tried first because it shows only when there is something to give up.
        // Without it the prompt is the way on.
        if (Shown(NoThanks))
            TapUi(NoThanks);
        else
            TapUi(Tap);
        Seconds(1.2);
    }

    static Ui_EndGame& end() { return *Ui_EndGame::I; }
    static Ui_LevelEndMultiplier& wheel() { return *end().multiplierRV; }
    static std::string Phase() { return GamePhaseName(gm().currentGamePhase); }

    // Counts trace records of one kind whose field equals the value exactly. It does not look at
    // the operation, so counting a placement includes every channel record that names it, not just
    // openings.
    static int Count(const std::string& kind, const std::string& field, const std::string& value) {
        int n = 0;
        for (const auto& r : Engine::Trace::Of(kind))
            if (r.contains(field) && r[field] == value) ++n;
        return n;
    }
    // Narrower than Count: only records whose operation is open are taken, so a placement that was
    // merely asked about does not count. Missing fields fall back to an empty string and do not
    // match.
    static int Opened(const std::string& placement) {
        int n = 0;
        for (const auto& r : Engine::Trace::Of("channel"))
            if (r.value("op", "") == "open" && r.value("placement", "") == placement) ++n;
        return n;
    }
    static bool SoundPlayed(int id) {
        for (const auto& r : Engine::Trace::Of("sound"))
            if (r.contains("id") && r["id"] == id) return true;
        return false;
    }
    // The level-end report goes out once for each way on to the menu, so this number tells whether
    // that path ran, was skipped, or ran twice.
    static int SelfInGame() { return Count("stat", "name", "self_inGame"); }
};

// The win is played out by hand instead of through Win, because the first frame after EndLevel has
// to be seen while the screen is still hidden.
TEST_F(Ui_EndGameTest, AWinWithNothingToPayShowsOnlyThePromptAndStillAsksForTheNativeAd) {
    Open();
    progress().currentSkinProgression = 0;
    StartLevelAt(3);
    Engine::Trace::StartCapture();
    gm().EndLevel();
    Frames(1);
    // Hidden until 0.9 s after the win, the native ad asked for at once.
    EXPECT_FLOAT_EQ(end().transform()->localScale().x, 0);
    EXPECT_EQ(Count("channel", "placement", "load_msg"), 1);
    Seconds(0.95);
    EXPECT_FLOAT_EQ(end().transform()->localScale().x, 1);
    EXPECT_TRUE(Shown(Tap));
    EXPECT_FALSE(Find("EndGame/FirstSection/Wheel")->activeSelf());
    EXPECT_FALSE(end().piggyMesh->activeSelf());
    // Long enough that a decline which was only late would have appeared, so its absence means it
    // was not offered.
    Seconds(4);
    EXPECT_FALSE(Shown(NoThanks)) << "no decline when there is nothing to decline";
    EXPECT_FALSE(Shown(Multiply));

    ToSecondSection();
    EXPECT_EQ(end().section(), Ui_EndGame::Section::Second);
    EXPECT_EQ(end().secondPhaseType, SecondPhaseType::filling);
    // The bar began at 0 and the win added 10, well short of full, hence the filling state.
    EXPECT_EQ(progress().currentSkinProgression, 10);
}

// The winning segment is not fixed, so the expectations are worked out from the multiplier found
// on the wheel. A result of x3 with 40 gems gives a label of 120 and an extra of 80; x1 would give
// 40 and 0.
TEST_F(Ui_EndGameTest, TheWheelSpinsTwoSecondsWithItsButtonLockedThenOffersTheMultipliedGems) {
    Open();
    Win(40);
    // Spinning: the offer is unknown and cannot be taken.
    EXPECT_TRUE(Find("EndGame/FirstSection/Wheel")->activeSelf());
    EXPECT_TRUE(wheel().isSpinning());
    EXPECT_EQ(wheel().coinText->text, "???");
    EXPECT_EQ(wheel().plusGold, 0);
    EXPECT_FALSE(wheel().RVButton->interactable);
    EXPECT_EQ(wheel().RVButton.Get(), end().coinMultiplierRwButton.Get())
        << "the wheel locks the button that pays its offer";
    // The total is taken before the locked press, so the final comparison would also show gems
    // paid by that press.
    const int before = progress().gem;
    TapUi(Multiply);
    EXPECT_EQ(Opened("double_mfzs"), 0) << "a press during the spin opens no video";

    // Win has already used 0.05 s of the spin, so a wait of the full spin time ends just after it
    // settles.
    Seconds(Ui_LevelEndMultiplier::SpinSeconds);
    EXPECT_EQ(end().goldText->text, "40") << "the level's gems, counted up";
    ASSERT_FALSE(wheel().isSpinning());
    Ui_LevelEndWheelValue* won = wheel().FindWheelPart();
    // The marker is dereferenced from here on, so a missing one has to stop the test and not just
    // fail it.
    ASSERT_NE(won, nullptr);
    const int m = won->multiplier;
    EXPECT_EQ(wheel().plusGold, 40 * (m - 1));
    EXPECT_EQ(wheel().coinText->text, std::to_string(40 * m));
    EXPECT_TRUE(wheel().RVButton->interactable);
    // The winning marker stands under the pointer: within half a segment of the top.
    const Engine::Vector3 centre = wheel().wheel->transform()->position();
    const Engine::Vector3 at = won->transform()->position() - centre;
    EXPECT_GT(at.y, 0);
    // With x as the first argument the angle is measured from straight up, and 57.2958 turns
    // radians into degrees. A marker at (50, 100) from the centre is about 26.6 degrees off and
    // passes; one at (60, 100) is about 31 and fails. The half degree leaves room for rounding.
    EXPECT_LE(std::abs(std::atan2(at.x, at.y)) * 57.2958f, 30.5f);

    // Taken: the video pays the extra only (the 40 are already in), and the screen goes on.
    TapUi(Multiply);
    EXPECT_EQ(Opened("double_mfzs"), 1);
    Seconds(VideoSeconds + 0.2);
    EXPECT_EQ(progress().gem, before + 40 * (m - 1));
    EXPECT_EQ(GlobalGameManager::I->OnDouble, "1");
    EXPECT_EQ(end().section(), Ui_EndGame::Section::Second);
    // Declining the payout does open this interstitial, so a player who has just watched the
    // multiplier's video is not shown a second one.
    EXPECT_EQ(Opened("level_win"), 0) << "the multiplier's way on opens no interstitial";
}

// Compares screen rectangles while the payout and the returning level label are both up, since the
// two belong to different screens and neither layout knows about the other.
TEST_F(Ui_EndGameTest, TheTitleAndThePayoutStandClearOfTheLevelLabelThatComesBack) {
    Open();
    // Played past the top bar's time, so the label had gone and the win brings it back.
    StartLevelAt(3);
    // Waits until the label has shrunk away, which the assertion below confirms. Ending the level
    // earlier would leave the label in place and not test its return.
    Seconds(Ui_Game::TopBarSeconds + 0.5);
    ASSERT_FALSE(Shown("Game/TopBar/Level"));
    gm().GoldCollectedThisLevel = 40;
    gm().EndLevel();
    Seconds(Ui_EndGame::ShowDelaySeconds + 1.2);

    // Two rectangles overlap only if they do so on both axes. The comparisons are strict, so edges
    // that merely touch are clear of each other: spans 0 to 10 and 10 to 20 do not overlap.
    const auto overlap = [](const Engine::Rect& a, const Engine::Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
               b.yMin() < a.yMax();
    };
    Engine::Rect title, gems, label, bar;
    // ScreenRect fills the rectangle through its second argument. Asserting its result stops the
    // test before an unfilled rectangle is compared.
    ASSERT_TRUE(Engine::Ui::ScreenRect(Find("EndGame/FirstSection/Title"), title));
    ASSERT_TRUE(Engine::Ui::ScreenRect(Find("EndGame/FirstSection/Gold"), gems));
    ASSERT_TRUE(Engine::Ui::ScreenRect(Find("Game/TopBar/Level"), label));
    ASSERT_TRUE(Engine::Ui::ScreenRect(Find("Game/TopBar/BonusBar"), bar));
    // A label shrunk to nothing has no area to collide with, so the checks below would prove
    // little without this.
    ASSERT_GT(label.height, 0) << "the label is on show behind the screen";
    ASSERT_GT(gems.height, 0);
    EXPECT_FALSE(overlap(title, label));
    EXPECT_FALSE(overlap(title, bar));
    EXPECT_FALSE(overlap(gems, label));
}

// Places the markers by hand and calls OnSpinEnd directly, so each outcome is chosen and not left
// to the spin. OnSpinEnd works out the offer afresh from the marker heights and the level's 40
// gems.
TEST_F(Ui_EndGameTest, WheelResultsFollowTheTopmostMarker) {
    Open();
    Win(40);
    // The real spin has to be over first, or its own end could come between the cases and the
    // values they set.
    Seconds(Ui_LevelEndMultiplier::SpinSeconds + 0.1);
    auto& values = wheel().values;
    ASSERT_GE(values.size(), 2u);
    struct Case {
        const char* what;
        int multiplierA, multiplierB;
        float yA, yB;
        int plusGold;
        const char* label;
    };
    // The extra is 40 times the multiplier less one, and the label is 40 times the multiplier. In
    // the second row B stands at 500 above A at 100, so x3 counts: 80 extra and a label of 120. In
    // the tie the first marker's x2 counts, giving 40 and 80.
    const Case cases[] = {
        {"multiplier 1 on top gives nothing more", 1, 3, 500, 100, 0, "40"},
        {"40 gems at x3 offer 120 and pay 80", 1, 3, 100, 500, 80, "120"},
        {"two at one height: the earlier wins", 2, 5, 500, 500, 40, "80"},
    };
    // Markers placed in the wheel's own frame, so equal heights are equal to the last bit.
    wheel().wheel->transform()->SetLocalRotation(Engine::Quaternion::identity());
    for (const Case& c : cases) {
        // Sends all markers far below first, so those not used by a case cannot end up topmost.
        for (auto& v : values) v->transform()->SetLocalPosition({0, -1000, 0});
        values[0]->multiplier = c.multiplierA;
        values[1]->multiplier = c.multiplierB;
        // The two stand on opposite sides of the centre by the same distance, so only their
        // heights separate them.
        values[0]->transform()->SetLocalPosition({-50, c.yA, 0});
        values[1]->transform()->SetLocalPosition({50, c.yB, 0});
        wheel().OnSpinEnd();
        EXPECT_EQ(wheel().plusGold, c.plusGold) << c.what;
        EXPECT_EQ(wheel().coinText->text, c.label) << c.what;
    }
}

// Covers both answers to the piggy offer in turn. The level's 40 gems and the bank's 60 coins are
// offered together as 100, and the flag for the report becomes 2 when the video is watched and 1
// when it is declined.
TEST_F(Ui_EndGameTest, AFullPiggyBankOffersTheLevelsGemsAgainAndItsCoinsForAVideo) {
    Open();
    Win(40, 0, 3, 60);
    EXPECT_TRUE(end().piggyMesh->activeSelf());
    EXPECT_FALSE(Find("EndGame/FirstSection/Wheel")->activeSelf()) << "no wheel with the piggy";
    // Read 0.05 s after the screen came up, while the number is still on its way to 100. Waiting
    // before this line would break the comparison.
    const int counting = std::stoi(end().goldText1->text);
    EXPECT_LT(counting, 100) << "the payout counts up";
    Seconds(Ui_EndGame::CountUpSeconds);
    EXPECT_EQ(end().goldText1->text, "100");
    EXPECT_EQ(Count("channel", "placement", "load_msg"), 0) << "the piggy keeps the banner";
    ASSERT_TRUE(Shown("EndGame/FirstSection/CollectButton"));
    const int gems = progress().gem;
    TapUi("EndGame/FirstSection/CollectButton");
    Seconds(VideoSeconds + 0.2);
    // The level's 40 were already in the total, so the video pays them a second time along with
    // the 60 from the bank.
    EXPECT_EQ(progress().gem, gems + 100);
    EXPECT_EQ(GlobalGameManager::I->Onpig, "2");
    EXPECT_EQ(end().section(), Ui_EndGame::Section::Second);

    // Declined: the flag says so, nothing is paid.
    Seconds(1.2);
    // Goes back to the menu before the second win, so the declined case runs on a fresh level with
    // its own offer.
    TapUi(Decline);
    Win(40, 0, 3, 60);
    SettleWheel();
    const int before = progress().gem;
    TapUi(NoThanks);
    EXPECT_EQ(GlobalGameManager::I->Onpig, "1");
    EXPECT_EQ(progress().gem, before);
    EXPECT_EQ(end().section(), Ui_EndGame::Section::Second);
}

// 90 before the win and 10 for it make 100, so the second section opens ready to claim. The test
// then follows the claim through the shop state, the worn character, the next skin and the report.
TEST_F(Ui_EndGameTest, NinetyPercentOpensClaimWithARedDeclineAndClaimingOwnsAndWearsTheSkin) {
    Open();
    Win(0, 90);
    ToSecondSection();
    EXPECT_EQ(end().secondPhaseType, SecondPhaseType::CLAIM);
    EXPECT_EQ(end().noThanksLooseItText->text, "放弃");
    const Engine::Color red = end().noThanksLooseItText->color;
    EXPECT_GT(red.r, 0.9f);
    EXPECT_LT(red.g, 0.5f);
    EXPECT_TRUE(Shown(Claim));
    EXPECT_FALSE(Shown(More));
    EXPECT_TRUE(end().getNewPuppetTexT->activeSelf());
    EXPECT_FALSE(end().unlockedText->activeSelf());
    // The slider and its label glide to the new value, so they are read only after the movement
    // has had time to end.
    Seconds(1.5);
    EXPECT_EQ(end().skinSliderText->text, "100%");
    EXPECT_FLOAT_EQ(end().skinSlider->GetValue(), 100);
    // Skin 1 comes with its preview playing, and its model.
    EXPECT_TRUE(end().videoImg->activeSelf());
    ASSERT_NE(end().videoPlayer->clip.Get(), nullptr);
    // Videos and preview models are indexed from 0 while skins are numbered from 1, so skin 1 uses
    // entry 0. The store arrays checked further down use the skin number itself.
    EXPECT_EQ(end().videoPlayer->clip.Get(), end().videos[0].Get());
    EXPECT_TRUE(end().videoPlayer->isPlaying());
    EXPECT_TRUE(end().skins[0]->activeSelf());
    EXPECT_FALSE(end().skins[1]->activeSelf());

    TapUi(Claim);
    Seconds(VideoSeconds + 0.2);
    EXPECT_EQ(Phase(), "Menu");
    EXPECT_TRUE(progress().isOwnedThisStoreItem[1]);
    EXPECT_TRUE(progress().canOwnThisStoreItem[1]);
    EXPECT_EQ(progress().itemInUse, 1);
    EXPECT_EQ(gm().player0.Get(), gm().player0s[1].Get()) << "the character wears it at once";
    // Claiming moves on to the next skin and empties the bar together. If only one of them
    // changed, the next win would fill the wrong skin or claim at once.
    EXPECT_EQ(progress().skinToUnlockViaLevelEndProgression, 2);
    EXPECT_EQ(progress().currentSkinProgression, 0);
    bool claimed = false;
    for (const auto& r : Engine::Trace::Of("stat"))
        if (r.value("name", "") == "universal_skin_click")
            claimed = r["params"] == nlohmann::json{{"skins", "1"}, {"unlock_way", "3"}};
    EXPECT_TRUE(claimed);
    EXPECT_EQ(SelfInGame(), 1);
    EXPECT_FALSE(end().videoPlayer->isPlaying()) << "the preview stops with the screen";
}

// Declining still uses up the full bar: the skin becomes obtainable but not owned, and the
// progression moves on to skin 2. The second win shows that nothing of the first bar is carried
// over.
TEST_F(Ui_EndGameTest, DecliningAFullBarLeavesTheSkinToTheShopAndTheNextWinShowsTenPercent) {
    Open();
    Win(0, 90);
    ToSecondSection();
    TapUi(Decline);
    EXPECT_EQ(Phase(), "Menu");
    EXPECT_FALSE(progress().isOwnedThisStoreItem[1]);
    EXPECT_TRUE(progress().canOwnThisStoreItem[1]) << "offered in the shop from now on";
    ASSERT_NE(ShopManager::I, nullptr);
    EXPECT_EQ(ShopManager::I->ShopSlots[1]->status, ShopSlotStatus::ReadyToBuy);
    EXPECT_EQ(progress().currentSkinProgression, 0);
    EXPECT_EQ(progress().skinToUnlockViaLevelEndProgression, 2);
    EXPECT_EQ(SelfInGame(), 1);

    // The next win: 10 % of skin 2, the bar gliding up from 0, and the shop's badge counts the
    // skin left to it for a video.
    Win(0, progress().currentSkinProgression);
    EXPECT_TRUE(end().shopIconNotGO->activeSelf());
    EXPECT_EQ(end().shopIconNotText->text, "1");
    ToSecondSection();
    EXPECT_EQ(end().secondPhaseType, SecondPhaseType::filling);
    EXPECT_EQ(end().noThanksLooseItText->text, "+0%");
    Seconds(1.5);
    EXPECT_EQ(end().skinSliderText->text, "10%");
    EXPECT_TRUE(end().skins[1]->activeSelf());
    EXPECT_EQ(end().videoPlayer->clip.Get(), end().videos[1].Get());
}

// Leaving through the shop has the same effect on the skin as declining, but it does not go
// through the path that sends the level-end report.
TEST_F(Ui_EndGameTest, TheShopAtAFullBarUsesItUpWithoutTheLevelEndReport) {
    Open();
    Win(0, 90);
    ToSecondSection();
    EXPECT_FLOAT_EQ(ScaleOf(Shop), 1);
    TapUi(Shop);
    EXPECT_EQ(Phase(), "Shop");
    EXPECT_FALSE(progress().isOwnedThisStoreItem[1]);
    EXPECT_TRUE(progress().canOwnThisStoreItem[1]);
    EXPECT_EQ(progress().currentSkinProgression, 0);
    EXPECT_EQ(progress().skinToUnlockViaLevelEndProgression, 2);
    EXPECT_EQ(SelfInGame(), 0);
}

// The win takes the bar from 80 to 90, and the video's 20 would make 110, which is held at 100.
// The section has to change state where it stands, without a new phase or a second way on.
TEST_F(Ui_EndGameTest, TwentyPercentMoreAtNinetySwitchesToClaimInPlace) {
    Open();
    Win(0, 80);
    ToSecondSection();
    ASSERT_EQ(end().secondPhaseType, SecondPhaseType::filling);
    ASSERT_TRUE(Shown(More));
    TapUi(More);
    EXPECT_EQ(Opened("buff_mfzs"), 1);
    Seconds(VideoSeconds + 0.2);
    EXPECT_EQ(progress().currentSkinProgression, 100) << "90 and 20, clamped";
    EXPECT_EQ(end().secondPhaseType, SecondPhaseType::CLAIM);
    EXPECT_EQ(end().section(), Ui_EndGame::Section::Second);
    EXPECT_EQ(Phase(), "End");
    EXPECT_TRUE(Shown(Claim));
    EXPECT_TRUE(SoundPlayed(14)) << "the progress sound";
}

TEST_F(Ui_EndGameTest, WithEverySkinGoneThePayoutLeadsStraightOnAndTheBarStillCounts) {
    Open();
    // At this value there is no skin left to fill the bar for, so the second section is passed
    // over and the payout leads to the menu.
    progress().skinToUnlockViaLevelEndProgression = 13;
    Win(0, 80);
    TapUi(Tap);
    EXPECT_EQ(Phase(), "Menu") << "no skin bar to show";
    EXPECT_EQ(progress().currentSkinProgression, 90);
    EXPECT_EQ(SelfInGame(), 1);
    // The bar stands at 90 here and this win fills it. It has to go back to 0 with the skin number
    // unchanged, or it would stay full for every later win.
    Win(0, progress().currentSkinProgression);
    TapUi(Tap);
    EXPECT_EQ(progress().currentSkinProgression, 0) << "a full bar is set back with no skin";
    EXPECT_EQ(progress().skinToUnlockViaLevelEndProgression, 13);
    // Only item 0 is owned, which shows that filling the bar granted nothing by a wrong index.
    for (size_t i = 0; i < PlayerProgress::StoreItemCount; ++i)
        EXPECT_EQ(progress().isOwnedThisStoreItem[i], i == 0) << "skin " << i;
}

// Runs a bonus level and then a regular one at the same counter, so the only difference is the
// kind of level.
TEST_F(Ui_EndGameTest, ABonusLevelsFlagIsClearedOnTheWayOnWithoutALevelStartedReport) {
    Open();
    gm().isTestingBonusLevels = true;
    Win(0, 0, 5);
    ASSERT_TRUE(gm().isBonusLevel);
    // The testing flag matters when a level starts. Clearing it here leaves the current level a
    // bonus one and lets the next start be regular.
    gm().isTestingBonusLevels = false;
    ToSecondSection();
    TapUi(Decline);
    EXPECT_EQ(Phase(), "Menu");
    EXPECT_FALSE(gm().isBonusLevel);
    EXPECT_EQ(Count("publishing", "op", "levelStarted"), 0);

    // A regular level's way on reports the next level's start.
    progress().wasLastLevelBonus = true;
    Win(0, 0, 5);
    ASSERT_FALSE(gm().isBonusLevel);
    ToSecondSection();
    TapUi(Decline);
    ASSERT_EQ(Count("publishing", "op", "levelStarted"), 1);
    for (const auto& r : Engine::Trace::Of("publishing")) {
        if (r.value("op", "") == "levelStarted") {
            // Levels are shown one above their counter: counter 5 is level 6, so the next to start
            // is reported as 7. A record without the field reads as 0 and fails.
            EXPECT_EQ(r.value("level", 0), 7);
        }
    }
}

TEST_F(Ui_EndGameTest, TheReportFlagsGoOutWithTheLevelEndReportAndStartOverAtZero) {
    Open();
    GlobalGameManager::I->Onrestart = "1";
    Win(40);
    SettleWheel();
    TapUi(NoThanks);
    Seconds(0.5);
    TapUi(Decline);
    // Stays null if no level-end report was sent, which fails the comparison below.
    nlohmann::json params;
    for (const auto& r : Engine::Trace::Of("stat"))
        if (r.value("name", "") == "self_inGame") params = r["params"];
    // The level played at counter 3 is reported as 4. The restart flag set before the win comes
    // through, and the double flag stays 0 because the multiplier was declined.
    EXPECT_EQ(params,
              (nlohmann::json{
                  {"level", "4"}, {"restart", "1"}, {"skip", "0"}, {"double", "0"}, {"pig", "0"}}));
    EXPECT_EQ(GlobalGameManager::I->Onrestart, "0");
    EXPECT_EQ(Opened("level_win"), 1) << "declining the payout asks for the win's interstitial";
}

// A video's result can arrive after the player has taken another way out. The screen has to ignore
// it then, or the player would get the declined skin or gems and the way on would run again.
TEST_F(Ui_EndGameTest, ARewardThatEndsAfterItsSectionWasLeftGrantsNothing) {
    Open();
    Win(0, 90);
    ToSecondSection();
    // The claim video is running when the player declines instead.
    TapUi(Claim);
    TapUi(Decline);
    ASSERT_EQ(Phase(), "Menu");
    // Read after the decline has already moved on to skin 2, so a late claim would show as a
    // further step.
    const int skin = progress().skinToUnlockViaLevelEndProgression;
    Seconds(VideoSeconds + 0.5);
    EXPECT_EQ(Phase(), "Menu");
    EXPECT_FALSE(progress().isOwnedThisStoreItem[1]) << "declined, then claimed anyway";
    EXPECT_EQ(progress().skinToUnlockViaLevelEndProgression, skin) << "the next skin was claimed";
    EXPECT_EQ(SelfInGame(), 1) << "the way on ran twice";

    // The same for the multiplier: declined while its video plays.
    Win(40);
    SettleWheel();
    const int gems = progress().gem;
    TapUi(Multiply);
    TapUi(NoThanks);
    Seconds(VideoSeconds + 0.5);
    EXPECT_EQ(progress().gem, gems);
    EXPECT_EQ(GlobalGameManager::I->OnDouble, "0");
}

// Raises the mediation SDK's events directly, with no video played, so a reward can arrive in a
// section where it does not belong. Each reward has to be checked against the section and not only
// against its placement name.
TEST_F(Ui_EndGameTest, TheMediationSdksRewardsPayOnlyInTheirSectionAndItsAvailabilityLocksTheBar) {
    Open();
    auto reward = [](const char* name) {
        Services::AdPlacement p;
        p.placementName = name;
        Services::Mediation().onRewardedVideoRewarded.Invoke(p);
    };
    Win(40, 70);
    SettleWheel();
    const int gems = progress().gem;
    reward("End_Level_Winnings");
    EXPECT_EQ(progress().gem, gems + wheel().plusGold);
    reward("Skin_Progression");
    // The win has already taken the bar from 70 to 80. Had the reward been accepted here it would
    // stand at 100.
    EXPECT_EQ(progress().currentSkinProgression, 80) << "the bar's reward in the payout";

    ToSecondSection();
    const int after = progress().gem;
    reward("End_Level_Winnings");
    reward("Piggy_RV");
    EXPECT_EQ(progress().gem, after) << "the payout's rewards after it was left";
    reward("Skin_Progression");
    EXPECT_EQ(progress().currentSkinProgression, 100);
    EXPECT_EQ(end().secondPhaseType, SecondPhaseType::CLAIM);
    Services::Mediation().onRewardedVideoAvailabilityChanged.Invoke(false);
    EXPECT_FALSE(end().claimSkinButton->interactable);
    EXPECT_FALSE(end().get20MoreButton->interactable);
    Services::Mediation().onRewardedVideoAvailabilityChanged.Invoke(true);
    EXPECT_TRUE(end().claimSkinButton->interactable);
    reward("Unlock_Skin");
    EXPECT_EQ(Phase(), "Menu");
    EXPECT_TRUE(progress().isOwnedThisStoreItem[1]);
    // The first claim made skin 2 the next one, so a repeated reward that got through would hand
    // out that skin, which is why item 2 is checked.
    reward("Unlock_Skin");
    EXPECT_FALSE(progress().isOwnedThisStoreItem[2]) << "a second claim after the screen was left";
}

// With no rewarded video ready the offers disappear but the gems are still there to decline, so
// the player must not be left without a way on.
TEST_F(Ui_EndGameTest, NoVideoReadyHidesEveryOfferAndTheWayOnStillWorks) {
    Open(false);
    Win(40);
    SettleWheel();
    EXPECT_FALSE(Shown(Multiply));
    EXPECT_TRUE(Shown(NoThanks));
    ToSecondSection();
    EXPECT_FALSE(Shown(More));
    TapUi(Decline);
    EXPECT_EQ(Phase(), "Menu");
}

TEST_F(Ui_EndGameTest, RepeatedHidingFadesTheBackdropOnce) {
    Open();
    Win(0);
    ToSecondSection();
    TapUi(Decline);  // Menu: the first hide fades the backdrop out
    Seconds(1);
    Engine::Image* bg = ui().bg.Get();
    ASSERT_FLOAT_EQ(bg->color.a, 0);
    // A value that is neither end of the fade. If hiding again started another fade it would move,
    // which a backdrop already at 0 would not show.
    bg->color.a = 0.5f;  // as another screen's fade leaves it
    // Both changes reach a screen that is already hidden; neither may touch the backdrop, which is
    // shared with other screens.
    gm().ChangeGameState(GamePhase::Menu);
    gm().ChangeGameState(GamePhase::Shop);
    Seconds(1);
    EXPECT_FLOAT_EQ(bg->color.a, 0.5f) << "a hidden screen faded the backdrop again";
}

// The new level starts within the 0.9 s before the screen shows. The pending sequence has to be
// dropped, or the payout would open over the level being played.
TEST_F(Ui_EndGameTest, ALevelStartedDuringTheSequenceDoesNotBringTheScreenBack) {
    Open();
    progress().currentSkinProgression = 0;
    StartLevelAt(3);
    gm().EndLevel();
    Frames(1);
    gm().StartLevel();  // a tester's console, before the screen showed
    Seconds(2);
    EXPECT_FLOAT_EQ(end().transform()->localScale().x, 0);
    EXPECT_FALSE(Shown(Tap));
}

}  // namespace
}  // namespace ScreensTesting

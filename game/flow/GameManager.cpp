/*
 * Runs the course of play: it opens the level that fits the saved counter, puts the puppets into
 * it and announces phases through ChangeGameState. StartLevel enters Game, PlayerTouchedTheEnd
 * leads to EndLevel, which moves the counter on and enters End, and OnClickNextLevel returns to
 * Menu. The zero-based currentLevel of the progress record drives the choice of level, the bonus
 * rhythm and the statistics. Advertising callbacks stop and restart game time, and Update keeps
 * the clock that decides when to ask for an interstitial.
 */
#include "game/flow/GameManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Physics.h"
#include "engine/serial/Resources.h"
#include "game/Quillmoor/SoundController.h"
#include "game/balloons/BalloonManager.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/CurrencyManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/LevelChoice.h"
#include "game/flow/LevelData.h"
#include "game/flow/ReviewController.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/EventContrl.h"
#include "services/common/Services.h"

namespace {

PlayerProgress* Progress() {
    return SaveLoad::I ? &SaveLoad::I->playerProgress : nullptr;
}
int Counter() {
    return SaveLoad::I ? SaveLoad::I->playerProgress.currentLevel : 0;
}
bool NoAds() {
    return SaveLoad::I && SaveLoad::I->playerProgress.isNoAdsActive;
}
void Save() {
    if (SaveLoad::I) SaveLoad::I->SaveToJson();
}
// Without a global manager the control group applies, here and in V19.
V11AB V11() {
    return GlobalGameManager::I ? GlobalGameManager::I->currentV11AB : V11AB::V11Control;
}
V19AB V19() {
    return GlobalGameManager::I ? GlobalGameManager::I->currentV19AB : V19AB::v19Control;
}
// Guards the service calls in this class, so a run without installed services simply skips them.
bool Sdks() {
    return Services::IsInstalled();
}

}  // namespace

void GameManager::Awake() {
    if (!I) I = this;
}

void GameManager::OnDestroy() {
    if (I == this) I = nullptr;
}

void GameManager::Start() {
    if (Sdks()) {
        auto& ads = Services::Mediation();
        ads.onBannerLoaded.Add(this, [this] { OnBannerLoaded(); });
        ads.onInterstitialClosed.Add(this, [this] { OnInterstitialClosed(); });
        ads.onInterstitialOpened.Add(this, [this] { OnInterstitialOpened(); });
        ads.onRewardedVideoOpened.Add(this, [this] { OnRewardedVideoOpened(); });
        ads.onRewardedVideoClosed.Add(this, [this] { OnRewardedVideoClosed(); });
    }
    // Applied before the two calls below, because both read the progress record that is handed
    // over here.
    if (SaveLoad::I) startChosenLevel_ = LevelChoice::Apply(*this, SaveLoad::I->playerProgress);
    ConfigCharModel();
    OpenLevel();
}

void GameManager::ChangeGameState(GamePhase to) {
    // Stored before the listeners run, so one that reads currentGamePhase in its callback sees the
    // new phase.
    currentGamePhase = to;
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("phase", {{"phase", GamePhaseName(to)}});
    OnGamePhaseChange.Invoke(to);
}

void GameManager::StartLevel() {
    // A level plays the same whichever frame a tap or the command line starts it on: its physics
    // steps count from the frame it starts in, and what stands in the scene is built where it
    // stands before the puppets are moved (a ragdoll's joints are measured in the pose it is
    // built in), so the first level of a run meets the same puppets as the later ones.
    Engine::Time::RestartFixedSteps();
    Engine::Physics::SyncTransforms();
    timeSinceLastInGameInter = 0;
    timeSinceLevelStart = 0;
    puppetsInTheHole = 0;
    bonusChar = newBonusChar;
    canShowPiggyAtTheEnd = false;
    CheckIfThisIsBonusLevel();
    // The service counts from 1, so counter 0 is reported as level 1. Bonus levels are not
    // reported.
    if (!isBonusLevel && Sdks()) Services::Publishing().LevelStarted(int64_t{Counter()} + 1);
    // The order matters: OpenLevel picks its catalogue by the isBonusLevel decided above,
    // SetPuppetPositions needs the start points of the level opened here, and the phase is
    // announced last so that listeners find the level and the puppets in place.
    OpenLevel();
    if (currentLevel) currentLevel->EnableLevel();
    SetPuppetPositions();
    GoldCollectedThisLevel = 0;
    ChangeGameState(GamePhase::Game);
    LevelChoice::LevelStarted();
}

void GameManager::CheckIfThisIsBonusLevel() {
    if (isTestingBonusLevels) {
        isBonusLevel = true;
    } else if (V11() == V11AB::V11BonusLevelsWithRV) {
        // A watched video pays for one bonus level. The flag is used up here, so the next start is
        // an ordinary level unless it is set again.
        isBonusLevel = isRvWatchedForBonus;
        isRvWatchedForBonus = false;
    } else {
        // At counter 5 the first start gives a bonus level and saves the flag. The bonus does not
        // move the counter, so the next start, still at 5, finds the flag set and gives the
        // ordinary level, whose end clears the flag for counter 10. Counter 0 is excluded by hand,
        // since 0 % 5 is also 0.
        PlayerProgress* p = Progress();
        isBonusLevel =
            p && p->currentLevel != 0 && p->currentLevel % 5 == 0 && !p->wasLastLevelBonus;
        if (isBonusLevel) {
            p->wasLastLevelBonus = true;
            Save();
        }
    }
}

void GameManager::SetPuppetPositions() {
    // Parked in their designed pose at rest, so whatever a level did to them they settle on the
    // hidden floors of the rest positions and sleep there.
    if (player0) player0->Park(player0StartPos);
    if (player1) player1->Park(player1StartPos);
    if (bonusChar) bonusChar->Park(bonusCharStartPos);
    LevelData* level = currentLevel;
    if (!level) return;
    Engine::Transform* start0 = level->player0StartPos;
    Engine::Transform* start1 = level->player1StartPos;
    // The bonus character uses the first puppet's start point, and both ordinary puppets stay
    // parked.
    if (isBonusLevel) {
        if (bonusChar && start0) bonusChar->ResetPlayer(start0->position());
        return;
    }
    if (player0 && start0) player0->ResetPlayer(start0->position());
    if (level->isTwoPlayer && player1 && start1) player1->ResetPlayer(start1->position());
}

void GameManager::PlayerTouchedTheEnd() {
    // Here before is the count without this touch. In a two-player level the first touch (before
    // 0) only counts and the second (before 1) ends the level; testing for exactly 1 keeps a third
    // touch from ending it again.
    const int before = puppetsInTheHole++;
    const bool twoPlayer = currentLevel && currentLevel->isTwoPlayer;
    if (!twoPlayer || before == 1) EndLevel();
}

void GameManager::EndLevel() {
    // Past the catalogue this makes the next OpenLevel draw a new replay template.
    isThereRandomLevel = false;
    // Tested before the counter moves, so it holds for the levels played at counter 5, a bonus
    // level included.
    if (Counter() == 5 && reviewController) reviewController->RequestReview();
    // A bonus level changes neither the counter nor the puppet totals, so the ordinary level of
    // the same counter still follows it.
    if (!isBonusLevel) {
        if (PlayerProgress* p = Progress()) {
            p->wasLastLevelBonus = false;
            // Reported before the increment, so the number matches the one LevelStarted got: 8 for
            // counter 7.
            if (Sdks()) Services::Publishing().LevelCompleted(int64_t{p->currentLevel} + 1);
            ++p->currentLevel;
        }
        const int puppets = currentLevel && currentLevel->isTwoPlayer ? 2 : 1;
        if (SaveLoad::I) SaveLoad::I->mergeTowerSave.PuppetAmount += puppets;
        puppetCollectedLastLevel += puppets;
    }
    Save();
    // Only these two groups ask for an interstitial here, and only after more than 5 seconds of
    // play since the level began or the last one opened. A level finished in 4 seconds shows none.
    const V19AB v19 = V19();
    if ((v19 == V19AB::v19NoMidLevelInter5InterBeforeEnding ||
         v19 == V19AB::v19NoMidLevelInter10InterBeforeEnding) &&
        Sdks() && Services::Publishing().MayShowInterstitialNow() &&
        timeSinceLastInGameInter > 5.0f && !NoAds())
        Services::Mediation().ShowInterstitial();
    if (SoundController::I) SoundController::I->PlaySound(2);
    Engine::Haptics::Play(Engine::HapticImpulse::Success);
    ChangeGameState(GamePhase::End);
    EventContrl::Event("final", std::to_string(Counter()));
}

// Restarts the level as a failed attempt. The gems must go back before StartLevel sets
// GoldCollectedThisLevel to 0. SpendGem takes the whole amount or nothing: with 5 collected and a
// balance of 3, the balance stays 3.
void GameManager::OnClickRestart() {
    if (Sdks()) Services::Publishing().LevelFailed(int64_t{Counter()} + 1);
    // Gems picked up in the failed attempt go back, but only as far as the balance can pay.
    CurrencyManager::SpendGem(GoldCollectedThisLevel);
    if (GlobalGameManager::I) GlobalGameManager::I->Onrestart = "1";
    Save();
    StartLevel();
}

// Reports the level as completed and moves on without the End phase, so no puppets are credited.
// The counter must move before StartLevel, which opens the level it points to.
void GameManager::SkipThisLevel() {
    if (Sdks()) Services::Publishing().LevelCompleted(int64_t{Counter()} + 1);
    if (PlayerProgress* p = Progress()) ++p->currentLevel;
    Save();
    StartLevel();
    if (GlobalGameManager::I) GlobalGameManager::I->Onskip = "1";
}

// Opens no level itself: EndLevel has already moved the counter, and StartLevel opens what it
// points to.
void GameManager::OnClickNextLevel() {
    if (!isBonusLevel) Save();
    ChangeGameState(GamePhase::Menu);
}

void GameManager::OpenMergeTower() {
    ChangeGameState(GamePhase::MergeTower);
}

void GameManager::PopCharBalloons() {
    if (BalloonManager::I) BalloonManager::I->PopCharBalloons();
}

// With itemInUse 2, entry 2 of both lists is activated and becomes player0 and player1, and the
// other entries are hidden. A shorter player1s leaves player1 null. If no index matches, all are
// hidden and the two pointers keep their earlier values.
void GameManager::ConfigCharModel() {
    const int inUse = SaveLoad::I ? SaveLoad::I->playerProgress.itemInUse : 0;
    for (size_t i = 0; i < player0s.size(); ++i) {
        PlayerManager* model0 = player0s[i];
        PlayerManager* model1 = i < player1s.size() ? player1s[i].Get() : nullptr;
        const bool worn = static_cast<int>(i) == inUse;
        if (model0) model0->gameObject()->SetActive(worn);
        if (model1) model1->gameObject()->SetActive(worn);
        if (worn) {
            player0 = model0;
            player1 = model1;
        }
    }
}

void GameManager::DestroyCurrentLevel() {
    // Destroyed at once and not at the end of the frame, so the old level is gone before its
    // successor is created in the same call.
    if (LevelData* level = currentLevel) Engine::Object::DestroyImmediate(level->gameObject());
    currentLevel = nullptr;
}

// Copies a template into the scene and makes it the current level. OpenLevel has destroyed the old
// level by then, so after a failure currentLevel stays null, and callers such as
// SetPuppetPositions check for that.
bool GameManager::OpenTemplate(const std::string& path, bool reset) {
    Engine::GameObject* source = Engine::Resources::Load(path);
    if (!source) return false;
    Engine::GameObject* copy = Engine::Object::Instantiate(source);
    auto* level = copy->GetComponent<LevelData>();
    if (!level) {
        Engine::Log::Error("level template '" + path + "' has no LevelData on its root");
        Engine::Object::DestroyImmediate(copy);
        return false;
    }
    currentLevel = level;
    copy->SetActive(true);
    if (reset) level->ResetThis();
    return true;
}

void GameManager::OpenLevel() {
    if (doNotUseResources) {
        OpenLevelManual();
        return;
    }
    DestroyCurrentLevel();
    const int counter = Counter();
    auto named = [](const std::vector<std::string>& list, const char* what) {
        // An empty list must stop here, because the picks below take a remainder by its size.
        if (list.empty())
            Engine::Log::Error(std::string("GameManager: the catalogue ") + what + " is empty");
        return !list.empty();
    };
    if (isTestingBonusLevels) {
        if (named(bonusLevelNumbers, "bonusLevelNumbers"))
            OpenTemplate("BonusLevels/" + bonusLevelNumbers[counter % bonusLevelNumbers.size()],
                         false);
        return;
    }
    // Counter 5 takes entry 1 and counter 10 entry 2; with 4 names, counter 20 wraps to entry 0.
    if (isBonusLevel) {
        if (named(newBonusLevelNumbers, "newBonusLevelNumbers"))
            OpenTemplate(
                "NewBonuses/" + newBonusLevelNumbers[(counter / 5) % newBonusLevelNumbers.size()],
                true);
        return;
    }
    if (!named(newLevelNumbers, "newLevelNumbers")) return;
    const int count = static_cast<int>(newLevelNumbers.size());
    // With 40 names, counters 0 to 39 play them in order and 40 is the first to replay.
    if (counter < count) {
        OpenTemplate("Levels/" + newLevelNumbers[counter], true);
        return;
    }
    // Past the catalogue: one replay template, kept through previews, restarts and skips.
    if (!isThereRandomLevel) {
        // Used as an index below, so the draw has to stay under count.
        randomLevel = Engine::Random::Range(0, count);
        isThereRandomLevel = true;
    }
    OpenTemplate("Levels/" + newLevelNumbers[randomLevel], true);
}

// Makes the same choice as OpenLevel among levels that already stand in the scene: they are shown
// and hidden instead of copied and destroyed. Since a level may have been played before, show
// resets it each time.
void GameManager::OpenLevelManual() {
    const int counter = Counter();
    auto show = [this](LevelData* level) {
        if (!level) return;
        currentLevel = level;
        level->gameObject()->SetActive(true);
        level->ResetThis();
    };
    auto hideAll = [](const std::vector<Engine::Ref<LevelData>>& list) {
        for (auto& level : list)
            if (level) level->gameObject()->SetActive(false);
    };
    if (isTestingBonusLevels || isBonusLevel) {
        hideAll(levels);
        if (bonusLevels.empty()) return;
        const size_t index = isTestingBonusLevels ? counter % bonusLevels.size()
                                                  : (counter / 5) % bonusLevels.size();
        show(bonusLevels[index]);
        return;
    }
    hideAll(bonusLevels);
    if (levels.empty()) return;
    size_t selected;
    if (counter < static_cast<int>(levels.size())) {
        selected = static_cast<size_t>(counter);
    } else {
        // Shares randomLevel and its flag with OpenLevel, so a replay stays the same until
        // EndLevel clears the flag.
        if (!isThereRandomLevel) {
            randomLevel = Engine::Random::Range(0, static_cast<int>(levels.size()));
            isThereRandomLevel = true;
        }
        selected = static_cast<size_t>(randomLevel);
    }
    // The levels not selected are hidden, because one shown earlier is still in the scene.
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i == selected)
            show(levels[i]);
        else if (levels[i])
            levels[i]->gameObject()->SetActive(false);
    }
}

void GameManager::Update() {
    // A level chosen on the command line starts in the first frame, once every listener of the
    // scene has subscribed.
    if (startChosenLevel_) {
        startChosenLevel_ = false;
        StartLevel();
    }
    // Both clocks stand still outside the Game phase, so time in menus or the shop does not bring
    // an interstitial closer.
    if (currentGamePhase == GamePhase::Game) {
        timeSinceLevelStart += Engine::Time::deltaTime;
        timeSinceLastInGameInter += Engine::Time::deltaTime;
    }
    InGameInterstitialTimer();
}

void GameManager::InGameInterstitialTimer() {
    if (NoAds() || timeSinceLastInGameInter < InGameInterstitialSeconds || isBonusLevel) return;
    const int counter = Counter();
    // Groups with a floor of 5 see none at counters 0 to 4 and can from 5 on; those with a floor
    // of 10 wait until 10. The remaining groups have no floor.
    switch (V19()) {
        case V19AB::v19NoMidLevelInter5:
        case V19AB::v19NoMidLevelInter5InterBeforeEnding:
            if (counter < 5) return;
            break;
        case V19AB::v19NoMidLevelInter10:
        case V19AB::v19NoMidLevelInter10InterBeforeEnding:
            if (counter < 10) return;
            break;
        default:
            break;
    }
    // Reset only when one actually opens, so the request repeats every frame until then.
    if (Sdks() && Services::Publishing().MayShowInterstitialNow())
        Services::Mediation().ShowInterstitial();
}

void GameManager::OnBannerLoaded() {
    Engine::Log::Info("BANNER LOADED");
    if (!Sdks()) return;
    // A banner can finish loading while the shop is open, so the phase is checked on arrival and
    // the banner hidden there.
    if (currentGamePhase == GamePhase::Shop)
        Services::Mediation().HideBanner();
    else if (!NoAds())
        Services::Mediation().DisplayBanner();
}

void GameManager::OnInterstitialClosed() {
    Engine::Time::timeScale = 1;
    // Asks for the next interstitial as soon as this one is done, ahead of the timer's next
    // request.
    if (Sdks()) Services::Mediation().LoadInterstitial();
}

void GameManager::OnInterstitialOpened() {
    timeSinceLastInGameInter = 0;
    // Game time stays stopped until OnInterstitialClosed sets the scale back to 1; the rewarded
    // video pair below works the same way.
    Engine::Time::timeScale = 0;
}

void GameManager::OnRewardedVideoOpened() {
    Engine::Time::timeScale = 0;
}

void GameManager::OnRewardedVideoClosed() {
    Engine::Time::timeScale = 1;
}

UPFLOAT_REGISTER(GameManager, "GameManager") {
    t.Field("reviewController", &GameManager::reviewController);
    t.Field("currentGamePhase", &GameManager::currentGamePhase);
    t.Field("newBonusChar", &GameManager::newBonusChar);
    t.Field("levelNumbers", &GameManager::levelNumbers);
    t.Field("newLevelNumbers", &GameManager::newLevelNumbers);
    t.Field("bonusLevelNumbers", &GameManager::bonusLevelNumbers);
    t.Field("newBonusLevelNumbers", &GameManager::newBonusLevelNumbers);
    t.Field("balloonsSelfExplode", &GameManager::balloonsSelfExplode);
    t.Field("player0StartPos", &GameManager::player0StartPos);
    t.Field("player1StartPos", &GameManager::player1StartPos);
    t.Field("bonusCharStartPos", &GameManager::bonusCharStartPos);
    t.Field("isTestingBonusLevels", &GameManager::isTestingBonusLevels);
    t.Field("player0s", &GameManager::player0s);
    t.Field("player1s", &GameManager::player1s);
    t.Field("doNotUseResources", &GameManager::doNotUseResources);
    t.Field("levels", &GameManager::levels);
    t.Field("bonusLevels", &GameManager::bonusLevels);
    t.Handler("StartLevel", &GameManager::StartLevel);
    t.Handler("EndLevel", &GameManager::EndLevel);
    t.Handler("PlayerTouchedTheEnd", &GameManager::PlayerTouchedTheEnd);
    t.Handler("OnClickRestart", &GameManager::OnClickRestart);
    t.Handler("OnClickNextLevel", &GameManager::OnClickNextLevel);
    t.Handler("SkipThisLevel", &GameManager::SkipThisLevel);
    t.Handler("OpenMergeTower", &GameManager::OpenMergeTower);
    t.Handler("PopCharBalloons", &GameManager::PopCharBalloons);
    t.Handler("ConfigCharModel", &GameManager::ConfigCharModel);
    t.Handler("OpenLevel", &GameManager::OpenLevel);
}

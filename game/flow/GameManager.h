#pragma once
// The spine of the game scene: owns the phase and announces every change of it, and runs the
// life of one level (bonus decision, opening, start, win, restart, skip), the in-level
// interstitial timer, the time scale while an advertisement is open and the character models.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/flow/GamePhase.h"

class LevelData;
class PlayerManager;
class ReviewController;

class GameManager : public Engine::Component {
public:
    static inline GameManager* I = nullptr;

    Engine::Ref<ReviewController> reviewController;  ///< asked for a review at a win at counter 5
    /// Raised with the new phase by every ChangeGameState, changed or not.
    Engine::Event<GamePhase> OnGamePhaseChange;
    GamePhase currentGamePhase = GamePhase::Menu;
    int GoldCollectedThisLevel = 0;  ///< gems picked up in this level; a restart takes them back
    Engine::Ref<PlayerManager> player0;
    Engine::Ref<PlayerManager> player1;
    Engine::Ref<PlayerManager> bonusChar;
    Engine::Ref<PlayerManager> newBonusChar;
    std::vector<std::string> levelNumbers;  ///< the older catalogue; only its length is read
    std::vector<std::string> newLevelNumbers;
    std::vector<std::string> bonusLevelNumbers;
    std::vector<std::string> newBonusLevelNumbers;
    bool isRvWatchedForBonus = false;
    Engine::Ref<LevelData> currentLevel;
    float timeSinceLevelStart = 0;  ///< seconds in phase Game since the level start
    int randomLevel = 0;
    bool isThereRandomLevel = false;  ///< a replay template is chosen until the next win
    int puppetsInTheHole = 0;
    bool balloonsSelfExplode = true;
    bool canShowPopPointer = false;
    Engine::Vector3 player0StartPos;  ///< rest positions of the characters out of play
    Engine::Vector3 player1StartPos;
    Engine::Vector3 bonusCharStartPos;
    bool isBonusLevel = false;
    bool isTestingBonusLevels = false;
    std::vector<Engine::Ref<PlayerManager>> player0s;  ///< one per character skin
    std::vector<Engine::Ref<PlayerManager>> player1s;
    bool doNotUseResources = false;
    std::vector<Engine::Ref<LevelData>> levels;
    std::vector<Engine::Ref<LevelData>> bonusLevels;
    float timeSinceLastInGameInter = 0;  ///< seconds in phase Game since the start or the last interstitial
    bool canShowPiggyAtTheEnd = false;
    int puppetCollectedLastLevel = 0;

    /// Seconds of a level after which an interstitial may interrupt it.
    static constexpr float InGameInterstitialSeconds = 25.0f;

    void ChangeGameState(GamePhase to);
    void StartLevel();
    void EndLevel();
    void PlayerTouchedTheEnd();
    void OnClickRestart();
    void OnClickNextLevel();
    void SkipThisLevel();
    void OpenMergeTower();
    void PopCharBalloons();
    void ConfigCharModel();
    void OpenLevel();
    void OpenLevelManual();
    void CheckIfThisIsBonusLevel();
    void SetPuppetPositions();

    void OnBannerLoaded();
    void OnInterstitialClosed();
    void OnInterstitialOpened();
    void OnRewardedVideoOpened();
    void OnRewardedVideoClosed();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InGameInterstitialTimer();
    /// Opens a fresh instance of the template at `path`; false when there is none.
    bool OpenTemplate(const std::string& path, bool reset);
    void DestroyCurrentLevel();

    bool startChosenLevel_ = false;  ///< a level chosen for this run waits for the first frame
};

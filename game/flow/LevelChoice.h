#pragma once
// A run that opens one catalogue level and starts it at once, as if the player had reached it
// (the command line's --level): the level counter is set for this run only, and the save keeps
// the counter and bonus flag it had, so trying a level never moves the player's progress.
#include <functional>
#include <string>

class GameManager;
struct PlayerProgress;

class LevelChoice {
public:
    /// Asks for the template at `path` ("Levels/L4", "NewBonuses/B1", or "BonusLevels/T1" played
    /// with the bonus-testing switch on); false with `error` when the path names no folder a
    /// level is reached from.
    static bool Request(const std::string& path, std::string& error);
    static bool IsRequested() { return !path_.empty(); }
    static const std::string& path() { return path_; }
    /// Forgets the request (tests, the end of a run).
    static void Clear();

    /// Runs once, in the frame the requested level enters phase Game.
    static inline std::function<void()> onLevelStarted;
    /// Why the request could not be served (the game scene's catalogue has no such level); empty
    /// while all is well.
    static const std::string& fault() { return fault_; }

    /// Called by the game manager before it opens its first level: sets the counter (and the
    /// bonus choice) that reach the requested level. True when the level is to be started now;
    /// false without a request, once it was served, or when the catalogue does not hold it.
    static bool Apply(GameManager& manager, PlayerProgress& progress);
    /// Called by the game manager after a level start.
    static void LevelStarted();
    /// The record as it is to be stored: the counter and bonus flag it had before the request.
    static void KeepStoredProgress(PlayerProgress& toStore);

private:
    static inline std::string path_;
    static inline std::string fault_;
    static inline bool applied_ = false;
    static inline bool started_ = false;
    static inline int storedCounter_ = 0;
    static inline bool storedWasLastLevelBonus_ = false;
};

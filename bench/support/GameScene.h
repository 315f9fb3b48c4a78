#pragma once
// What the benchmarks of the game's own scenes share: a scratch data dir, a fresh world, the game
// scene loaded with the local SDK stand-ins, and heap allocations per frame.
#include <memory>
#include <string>

namespace Services {
class LocalServices;
}

namespace Bench {

/// A quiet log, the assets root, and an empty data dir of the benchmark's own under the system's
/// temporary folder, removed again when this goes.
class Scratch {
public:
    Scratch(const std::string& name, const std::string& assetsRoot);
    ~Scratch();
    /// Empties the data dir again: a run that saved (a level won, a tower filled) leaves the
    /// next run of the same scene a different game.
    void Clear();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

private:
    std::string dir_;
};

/// No scene, no object, nothing kept alive.
void FreshWorld();

/// The local SDK stand-ins of the shipped settings (`noAds`: none shown), installed for the game
/// scene's code; the previous ones are uninstalled and dropped first.
class GameServices {
public:
    GameServices();
    ~GameServices();
    bool Start(const std::string& assetsRoot, bool noAds, std::string& error);
    void Stop();

private:
    std::unique_ptr<Services::LocalServices> services_;
};

/// A fresh world with the physics settings, the build list and scene `scene` loaded, and its
/// first frame run.
bool LoadScene(const std::string& scene, std::string& error);

/// Runs `frames` frames and returns the heap allocations they made, per frame.
long AllocsPerFrame(int frames);

}  // namespace Bench

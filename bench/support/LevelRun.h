#pragma once
// A catalogue level started headless the way `upfloat --headless --level Levels/NAME` starts it,
// with its default seed and no advertisements: the boot scene, the game scene, the level counter
// set to the level. What the level benchmarks share.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Script;
}
namespace Services {
class LocalServices;
}

namespace Bench {

/// The solutions of the default control scheme, in name order (`L1.json`; the other schemes'
/// `L1.select.json` play the same levels).
std::vector<std::string> CatalogueSolutions(const std::string& assetsRoot);

class LevelRun {
public:
    LevelRun();
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    /// Boots a fresh world and runs frames until catalogue level `name` ("L1") enters play;
    /// `script`, when given, starts with the level, as its solution expects.
    bool Start(const std::string& name, Engine::Script* script, std::string& error);
    /// Forgets the level and empties the world.
    void Stop();

private:
    std::unique_ptr<Services::LocalServices> services_;
};

}  // namespace Bench

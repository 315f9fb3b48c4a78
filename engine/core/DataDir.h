#pragma once
// Where the player's data lives: --data-dir, else $UPFLOAT_DATA_DIR, else
// $XDG_DATA_HOME/upfloat, else ~/.local/share/upfloat. Created owner-only.
#include <string>

namespace Engine {

class DataDir {
public:
    /// Picks the folder from an explicit choice (may be empty) and the environment.
    static std::string Choose(const std::string& explicitDir);
    /// Sets and creates the folder (mode 0700); false with `error` set when it cannot be made.
    static bool Set(const std::string& dir, std::string& error);
    static const std::string& Get();
};

}  // namespace Engine

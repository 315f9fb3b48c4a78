#pragma once
// The level checker's look at a level template before it is played: what a catalogue level must
// hold for the game to play it and for the checker to judge it.
#include <string>
#include <vector>

class LevelContentCheck {
public:
    /// Loads the template at `path` ("Levels/L1") and returns one message per fault, empty when
    /// it is sound: it loads (every template and asset it references is there), its root carries
    /// a LevelData with a hole holding a trigger tagged "Finish", the start points its
    /// characters need, every obstacle, resettable body and gem set (a reference to an object
    /// without a rigid body does not load), every texture it draws present, and a box (boundsMin
    /// below boundsMax) that holds the start points, the hole and every body of the level.
    static std::vector<std::string> Faults(const std::string& path);
};

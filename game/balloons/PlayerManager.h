#pragma once
// A character model: the puppet the balloons lift towards the hole. Each skin has its own model
// for each of the two characters; the game manager activates the one worn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Outline;
}

class PlayerManager : public Engine::Component {
public:
    /// The character has counted itself into the hole in this level.
    bool isInTheHole = false;
    /// The character's highlight while a tool is being aimed.
    Engine::Ref<Engine::Outline> outline;

    /// Puts the character at `position` for a new level, out of the hole.
    void ResetPlayer(Engine::Vector3 position);
};

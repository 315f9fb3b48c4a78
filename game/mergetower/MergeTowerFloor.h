#pragma once
// One floor of the merge tower: its ground, where the camera stands and puppets drop while it is
// current, and the target it shows.
#include "engine/core/Component.h"

namespace Engine {
class TextMesh;
}

class MergeTowerFloor : public Engine::Component {
public:
    Engine::Ref<Engine::TextMesh> TEXT;  ///< shows 2^targetValue
    Engine::Ref<Engine::GameObject> ground;
    Engine::Ref<Engine::GameObject> camPos;
    Engine::Ref<Engine::GameObject> spawnPos;
    /// The value a merge must reach to break this floor (the floor shows 2^targetValue).
    int targetValue = 0;

    /// Hides the ground: the floor is broken.
    void CloseThis();

    void Start() override;
    bool Validate(std::string& error) override;
};

#pragma once
// Lets a screen button load a scene by its name.
#include <string>

#include "engine/core/Component.h"

class SceneLoad : public Engine::Component {
public:
    void LoadScene(std::string name);
};

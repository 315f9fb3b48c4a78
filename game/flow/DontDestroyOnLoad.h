#pragma once
// The game's keep-alive component: the first object of a name that carries it survives scene
// loads; a later copy (the game scene's, when it follows the boot scene) destroys its own object
// before any other component on it wakes, so the game scene can also be started alone.
#include "engine/core/KeepAlive.h"

class DontDestroyOnLoad : public Engine::KeepAlive {};

#pragma once
// Marks a row of spikes. Spikes act through the "spike" tag on their colliders: a balloon that
// touches one pops.
#include "engine/core/Component.h"

class Obstacle_Spike : public Engine::Component {};

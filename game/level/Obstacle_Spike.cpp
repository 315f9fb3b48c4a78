/*
 * Registers Obstacle_Spike by name, with no fields to set.
 */
#include "game/level/Obstacle_Spike.h"

#include "engine/core/Reflect.h"

UPFLOAT_REGISTER(Obstacle_Spike, "Obstacle_Spike") {}

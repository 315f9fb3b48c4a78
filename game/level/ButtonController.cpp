/*
 * Registers the signal component under its name, with no fields or handlers.
 */
#include "game/level/ButtonController.h"

#include "engine/core/Reflect.h"

UPFLOAT_REGISTER(ButtonController, "ButtonController") {}

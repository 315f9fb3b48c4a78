/*
 * Registers the screens' base type, which adds no fields or handlers.
 */
#include "game/ui/UiBase.h"

#include "engine/core/Reflect.h"

UPFLOAT_REGISTER(UiBase, "UiBase") {}

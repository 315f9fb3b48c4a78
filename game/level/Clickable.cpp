/*
 * Registers the tap handler by name; being virtual, it runs a derived prop's override.
 */
#include "game/level/Clickable.h"

#include "engine/core/Reflect.h"

UPFLOAT_REGISTER(Clickable, "Clickable") {
    t.Handler("OnClickThis", &Clickable::OnClickThis);
}

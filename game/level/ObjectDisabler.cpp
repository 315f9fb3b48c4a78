/*
 * Switches off the object that carries the component, through a handler that can be bound by name.
 */
#include "game/level/ObjectDisabler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

void ObjectDisabler::DisableThis() {
    gameObject()->SetActive(false);
}

UPFLOAT_REGISTER(ObjectDisabler, "ObjectDisabler") {
    t.Handler("DisableThis", &ObjectDisabler::DisableThis);
}

/*
 * Makes active the one entry of pointers whose index equals the tool's number, and shows or hides
 * the holder. Hiding leaves the entries alone, so the last look stays chosen until the next
 * EnableThis.
 */
#include "game/balloons/PointerSphere.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

void PointerSphere::EnableThis(ToolType dr) {
    for (size_t i = 0; i < pointers.size(); ++i)
        if (Engine::GameObject* look = pointers[i])
            look->SetActive(static_cast<int>(i) == static_cast<int>(dr));
    if (Engine::GameObject* shown = holder) shown->SetActive(true);
}

void PointerSphere::DisableThis() {
    if (Engine::GameObject* shown = holder) shown->SetActive(false);
}

UPFLOAT_REGISTER(PointerSphere, "PointerSphere") {
    t.Field("holder", &PointerSphere::holder);
    t.Field("pointers", &PointerSphere::pointers);
}

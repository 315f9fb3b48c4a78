/*
 * Lists the enabled outlines and returns their shared width factor to 1 on a world reset.
 */
#include "engine/render/Outline.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Registry.h"

namespace Engine {

namespace {
// The comma expression stores true just so that the hook is added during static initialisation.
const bool resetHooked = (World::AddHook(Stage::Reset, [] { Outline::widthScale = 1.0f; }), true);
}  // namespace

void Outline::OnEnable() {
    (void)resetHooked;
    EnabledList<Outline>::Add(this);
}
void Outline::OnDisable() {
    EnabledList<Outline>::Remove(this);
}

UPFLOAT_REGISTER(Outline, "Outline") {
    t.Field("color", &Outline::color);
    t.Field("width", &Outline::width);
}

}  // namespace Engine

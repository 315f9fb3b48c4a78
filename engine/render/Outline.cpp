#include "engine/render/Outline.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace Engine {

void Outline::OnEnable() {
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

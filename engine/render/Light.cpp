/*
 * Keeps each enabled light in a shared list, picks the scene's light from it, and registers the
 * fields that content can set by name.
 */
#include "engine/render/Light.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace Engine {

Vector3 Light::direction() const {
    return transform()->forward();
}

Light* Light::main() {
    // Entries marked destroyed are passed over, so a light on its way out is not returned; with
    // nothing left the result is null.
    for (Light* l : EnabledList<Light>::Items())
        if (!l->IsDestroyed()) return l;
    return nullptr;
}

void Light::OnEnable() {
    EnabledList<Light>::Add(this);
}
void Light::OnDisable() {
    EnabledList<Light>::Remove(this);
}

UPFLOAT_REGISTER(Light, "Light") {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("ambientSky", &Light::ambientSky);
    t.Field("ambientGround", &Light::ambientGround);
    t.Field("ambientIntensity", &Light::ambientIntensity);
}

}  // namespace Engine

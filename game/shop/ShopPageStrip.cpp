/*
 * Copies the character holder's local Z, scaled, into the strip's anchored x in LateUpdate, after
 * the frame's Update calls, and keeps y.
 */
#include "game/shop/ShopPageStrip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void ShopPageStrip::LateUpdate() {
    Engine::Transform* holder = charHolder;
    auto* rt = gameObject()->GetComponent<Engine::RectTransform>();
    if (!holder || !rt) return;
    const Engine::Vector2 at = rt->anchoredPosition();
    // At 200 units per metre, a holder at z = -1.5 puts the strip at x = -300.
    rt->SetAnchoredPosition({holder->localPosition().z * unitsPerMetre, at.y});
}

UPFLOAT_REGISTER(ShopPageStrip, "ShopPageStrip") {
    t.Field("charHolder", &ShopPageStrip::charHolder);
    t.Field("unitsPerMetre", &ShopPageStrip::unitsPerMetre);
}

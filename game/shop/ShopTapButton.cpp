/*
 * Switches one shop tab between its focused and its background look by tweening the marker's scale
 * and setting the label's colour at once. The two handlers mirror each other and keep no state, so
 * calling either twice ends in the same look.
 */
#include "game/shop/ShopTapButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

void ShopTapButton::FocusThis() {
    // Marker and label are tested apart, so a tab that lacks one still changes the other.
    if (Engine::GameObject* marker = focusPointer)
        Engine::DOScale(marker->transform(), 1.0f, FocusSeconds);
    if (Engine::Text* label = TapText) label->color = enabledColor;
}

void ShopTapButton::UnFocusThis() {
    if (Engine::GameObject* marker = focusPointer)
        Engine::DOScale(marker->transform(), 0.0f, FocusSeconds);
    if (Engine::Text* label = TapText) label->color = disabledColor;
}

UPFLOAT_REGISTER(ShopTapButton, "ShopTapButton") {
    t.Field("enabledColor", &ShopTapButton::enabledColor);
    t.Field("disabledColor", &ShopTapButton::disabledColor);
    t.Field("TapText", &ShopTapButton::TapText);
    t.Field("focusPointer", &ShopTapButton::focusPointer);
    t.Handler("FocusThis", &ShopTapButton::FocusThis);
    t.Handler("UnFocusThis", &ShopTapButton::UnFocusThis);
}

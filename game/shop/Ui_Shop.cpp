#include "game/shop/Ui_Shop.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

void Ui_Shop::Awake() {
    if (!I) I = this;
}

void Ui_Shop::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_Shop::ShowUi() {
    Engine::DOScale(transform(), 1.0f, ShowSeconds);
}

void Ui_Shop::HideUi() {
    // A grow still running would bring the screen back.
    Engine::DOKill(transform());
    transform()->SetLocalScale({0, 0, 0});
}

UPFLOAT_REGISTER(Ui_Shop, "Ui_Shop") {
    t.Base<UiBase>();
}

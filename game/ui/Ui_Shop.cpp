/*
 * Shows and hides the shop canvas by scale alone, without deactivating it, and keeps the first
 * instance in the static pointer.
 */
#include "game/ui/Ui_Shop.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

void Ui_Shop::Awake() {
    if (!I) I = this;
}

void Ui_Shop::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_Shop::ShowUi() {
    transform()->SetLocalScale({1, 1, 1});
}

void Ui_Shop::HideUi() {
    transform()->SetLocalScale({0, 0, 0});
}

UPFLOAT_REGISTER(Ui_Shop, "Ui_Shop") {
    t.Base<UiBase>();
}

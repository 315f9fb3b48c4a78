#include "game/ui/Ui_MergeTower.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

void Ui_MergeTower::Awake() {
    if (!I) I = this;
}

void Ui_MergeTower::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_MergeTower::ShowUi() {
    transform()->SetLocalScale({1, 1, 1});
}

void Ui_MergeTower::HideUi() {
    transform()->SetLocalScale({0, 0, 0});
}

UPFLOAT_REGISTER(Ui_MergeTower, "Ui_MergeTower") {
    t.Base<UiBase>();
}

#include "game/ui/Ui_EndGame.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

void Ui_EndGame::Awake() {
    if (!I) I = this;
}

void Ui_EndGame::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_EndGame::ShowUi() {
    transform()->SetLocalScale({1, 1, 1});
}

void Ui_EndGame::HideUi() {
    transform()->SetLocalScale({0, 0, 0});
}

UPFLOAT_REGISTER(Ui_EndGame, "Ui_EndGame") {
    t.Base<UiBase>();
}

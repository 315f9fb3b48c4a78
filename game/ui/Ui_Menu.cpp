#include "game/ui/Ui_Menu.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/flow/GameManager.h"

void Ui_Menu::Awake() {
    if (!I) I = this;
}

void Ui_Menu::OnDestroy() {
    if (I == this) I = nullptr;
}

void Ui_Menu::ShowUi() {
    transform()->SetLocalScale({1, 1, 1});
}

void Ui_Menu::HideUi() {
    transform()->SetLocalScale({0, 0, 0});
}

void Ui_Menu::OnClickShop() {
    if (GameManager::I) GameManager::I->ChangeGameState(GamePhase::Shop);
}

UPFLOAT_REGISTER(Ui_Menu, "Ui_Menu") {
    t.Base<UiBase>();
    t.Handler("OnClickShop", &Ui_Menu::OnClickShop);
}

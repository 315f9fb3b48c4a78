/*
 * Maps each kind of rewarded offer to a placement name and switches the listed objects by that
 * placement's readiness. The SDK is asked once per activation, so a video that becomes ready later
 * shows only after the next one.
 */
#include "game/sdk/adReadyvis.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/sdk/SdkController.h"

const char* PlacementOf(btnType type) {
    switch (type) {
        case btnType::跳关:
            return "pass_mfzs";
        case btnType::转盘奖励:
            return "double_mfzs";
        case btnType::角色进度:
            return "buff_mfzs";
        case btnType::商店界面:
            return "shop_mfzs";
        case btnType::获得皮肤:
            return "skin_mfzs";
        case btnType::获得钻石:
            return "box_mfzs";
        case btnType::None:
            break;
    }
    return "dj_mfzs";
}

void adReadyvis::OnEnable() {
    // Also false without an SDK, which hides the objects.
    const bool ready = SdkController::adReady(PlacementOf(btntype));
    for (const auto& obj : _objVis)
        if (Engine::GameObject* o = obj) o->SetActive(ready);
}

UPFLOAT_REGISTER(adReadyvis, "adReadyvis") {
    t.Field("btntype", &adReadyvis::btntype);
    t.Field("_objVis", &adReadyvis::_objVis);
}

/*
 * Shows or hides its object according to the build's channel whenever it is enabled, fills in the
 * contact label, and passes a button press on to SdkController.
 */
#include "game/sdk/ADAndEvendCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "game/sdk/SdkController.h"
#include "game/sdk/SdkSettings.h"

void ADAndEvendCtrl::OnEnable() {
    if (type == channelType::none) return;
    const bool shown = SDKUseUI::ischannelType(type);
    gameObject()->SetActive(shown);
    if (!shown) return;
    if (Engine::Text* label = obj) {
        const SdkSettings& settings = SdkSettings::Get();
        // The vivo channel has a contact line of its own, and the other channels share
        // contactOther, whichever channel this object belongs to.
        label->SetText(SDKUseUI::ischannelType(channelType::vivo) ? settings.contactVivo
                                                                  : settings.contactOther);
    }
}

void ADAndEvendCtrl::onMoreBtn() {
    SdkController::openMoreGame();
}

UPFLOAT_REGISTER(ADAndEvendCtrl, "ADAndEvendCtrl") {
    // In content "type" names the component, so the channel field goes by "channel" there.
    t.Field("channel", &ADAndEvendCtrl::type);
    t.Field("obj", &ADAndEvendCtrl::obj);
    t.Handler("onMoreBtn", &ADAndEvendCtrl::onMoreBtn);
}

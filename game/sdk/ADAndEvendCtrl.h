#pragma once
// An object of one channel's builds only (the customer-service line, a "more games" link): it
// stays active only in those builds, and its label, when it has one, shows the channel's contact
// line from the build settings.
#include "engine/core/Component.h"
#include "game/sdk/SDKUseUI.h"

namespace Engine {
class Text;
}

class ADAndEvendCtrl : public Engine::Component {
public:
    /// none: the object is left as it is.
    channelType type = channelType::none;
    Engine::Ref<Engine::Text> obj;

    void OnEnable() override;
    void onMoreBtn();
};

#pragma once
// A row of the shop's page content on the screen (the slot cards, their buttons) that slides with
// the character holder, so each page's buttons stay on the models the holder brings into view.
// The holder's local Z (m) becomes the strip's anchored x at `unitsPerMetre`: the shop view's
// frame height over its camera's 2 x orthographicSize.
#include "engine/core/Component.h"

namespace Engine {
class Transform;
}

class ShopPageStrip : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> charHolder;
    float unitsPerMetre = 200;  ///< canvas units per metre of the holder's travel

    void LateUpdate() override;
};

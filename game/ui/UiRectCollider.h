#pragma once
// Keeps a world button's box collider under the UI rect it stands for: every frame the object is
// placed `distance` m in front of the main camera behind the rect's centre, facing the camera,
// and its box is sized to the rect, so a camera ray through any point of the drawn button hits
// it at every screen shape. While the rect is not on show (inactive or scaled to 0) the collider
// is disabled and catches no tap.
// Without a rect it leaves the button as its content placed it.
#include "engine/core/Component.h"

namespace Engine {
class RectTransform;
}

class UiRectCollider : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> uiRect;
    float distance = 5;  ///< m in front of the camera
    float depth = 0.2f;  ///< the box's thickness along the view (m)

    /// Places and sizes the collider now.
    void Place();

    void Start() override { Place(); }
    void LateUpdate() override { Place(); }
    bool Validate(std::string& error) override;
};

#pragma once
// A tool button in the world: an object with a collider tagged "button" that the placement
// manager's camera rays hit; it holds the tool the button selects.
#include "engine/core/Component.h"
#include "game/balloons/ToolType.h"

class OnPointerDownEvent : public Engine::Component {
public:
    ToolType dr = ToolType::Up;

    /// The finger came down on the button: selects its tool.
    void OnHit();
};

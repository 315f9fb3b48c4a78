#pragma once
// A prop the player can tap: the balloon placement manager calls OnClickThis when a tap's ray
// hits a collider tagged "Clickable" whose object carries one.
#include "engine/core/Component.h"

class Clickable : public Engine::Component {
public:
    /// What the prop does when tapped; nothing for a plain clickable prop.
    virtual void OnClickThis() {}
};

#pragma once
// The base of props that react to a tap (a grenade goes off): the placement manager calls
// OnClickThis when a tap's ray meets a collider tagged "Clickable". The base does nothing.
#include "engine/core/Component.h"

class Clickable : public Engine::Component {
public:
    /// What the prop does when tapped; nothing for a plain clickable prop.
    virtual void OnClickThis() {}
};

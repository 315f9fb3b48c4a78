#pragma once
// A pressure button's signal: its sensor raises ButtonPressed at every entry into the button's
// volume and ButtonNotPressed when the last object has left; doors listen to both.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class ButtonController : public Engine::Component {
public:
    Engine::Event<> ButtonPressed;
    Engine::Event<> ButtonNotPressed;
};

#pragma once
// A tutorial label of the in-level screen: shown at the start of the level whose saved counter
// (0-based) is `Level`; the screen fades its text in.
#include <cstdint>

#include "engine/core/Component.h"

namespace Engine {
class Text;
}

class TutorialText : public Engine::Component {
public:
    int32_t Level = 0;
    Engine::Ref<Engine::Text> text;
};

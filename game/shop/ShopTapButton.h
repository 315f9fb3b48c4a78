#pragma once
// One tab of the shop: its label's colour and a marker under it tell which page is shown.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Text;
}

class ShopTapButton : public Engine::Component {
public:
    /// Seconds the marker takes to grow or shrink.
    static constexpr float FocusSeconds = 0.4f;

    Engine::Color enabledColor = Engine::Color::white();
    Engine::Color disabledColor = Engine::Color::gray();
    Engine::Ref<Engine::Text> TapText;
    Engine::Ref<Engine::GameObject> focusPointer;

    /// Grows the marker to 1 and colours the label as the focused tab.
    void FocusThis();
    /// Shrinks the marker to 0 and colours the label as a tab in the background.
    void UnFocusThis();
};

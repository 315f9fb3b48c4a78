#pragma once
// Button: raises onClick when pressed and released over it while interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace Engine

#pragma once
// The drag pointer: shown while a drag from a tool button is under way, with the look of the
// tool in hand.
#include <vector>

#include "engine/core/Component.h"
#include "game/balloons/ToolType.h"

class PointerSphere : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> holder;                 ///< shown while dragging
    std::vector<Engine::Ref<Engine::GameObject>> pointers;  ///< one look per tool

    /// Shows the pointer with the look of `dr` only.
    void EnableThis(ToolType dr);
    void DisableThis();
};

#pragma once
// One marker of the reward wheel, one per segment; it turns with the wheel, and the topmost
// marker after a spin names the segment under the pointer.
#include <cstdint>

#include "engine/core/Component.h"

class Ui_LevelEndWheelValue : public Engine::Component {
public:
    /// The factor this segment gives the level's gems.
    int32_t multiplier = 1;
};

#pragma once
// Experiment variants, fixed for a run by the boot singleton from remote configuration.
#include <cstdint>

enum class V11AB : int32_t {
    V11Control = 0,
    V11BonusLevelsWithRV = 1,
    V11BonusLevelsWithoutRV = 2,
    V11FloatingPiggyBank = 3,
};

enum class V13AB : int32_t {
    V13Control = 0,
    V13NewTools = 1,
    V13Spikes = 2,
    V13SelectNotDrag = 3,
    V13PopAllBalloons = 4,
};

enum class V19AB : int32_t {
    v19Control = 0,
    v19NoMidLevelInter5 = 1,
    v19NoMidLevelInter10 = 2,
    v19NoMidLevelInter5InterBeforeEnding = 3,
    v19NoMidLevelInter10InterBeforeEnding = 4,
};

enum class V20AB : int32_t {
    v20Control = 0,
    v20MergeRoom = 1,
    v20Sound = 2,
    v20Haptic = 3,
};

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

// Content may name a variant value ("V13SelectNotDrag") or give its number.
#include <iterator>
#include <string>

#include "engine/core/FieldCodec.h"

namespace Engine {
template <>
struct EnumNames<V11AB> {
    static constexpr const char* names[] = {"V11Control", "V11BonusLevelsWithRV",
                                            "V11BonusLevelsWithoutRV", "V11FloatingPiggyBank"};
};
template <>
struct EnumNames<V13AB> {
    static constexpr const char* names[] = {"V13Control", "V13NewTools", "V13Spikes",
                                            "V13SelectNotDrag", "V13PopAllBalloons"};
};
template <>
struct EnumNames<V19AB> {
    static constexpr const char* names[] = {
        "v19Control", "v19NoMidLevelInter5", "v19NoMidLevelInter10",
        "v19NoMidLevelInter5InterBeforeEnding", "v19NoMidLevelInter10InterBeforeEnding"};
};
template <>
struct EnumNames<V20AB> {
    static constexpr const char* names[] = {"v20Control", "v20MergeRoom", "v20Sound", "v20Haptic"};
};
}  // namespace Engine

/// The name of a variant value ("v20Sound"), or its number when the value has no name (remote
/// configuration may serve any integer).
template <class E>
std::string VariantName(E value) {
    const auto i = static_cast<int32_t>(value);
    constexpr auto n = std::size(Engine::EnumNames<E>::names);
    return i >= 0 && static_cast<size_t>(i) < n ? Engine::EnumNames<E>::names[i]
                                                : std::to_string(i);
}

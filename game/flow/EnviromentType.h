#pragma once
// The environment a level is dressed in; also the index of its environment object and sky.
#include <cstdint>

#include "engine/core/FieldCodec.h"

enum class EnviromentType : int32_t { Default = 0, Space = 1, Water = 2, Dig = 3 };

template <>
struct Engine::EnumNames<EnviromentType> {
    static constexpr const char* names[] = {"Default", "Space", "Water", "Dig"};
};

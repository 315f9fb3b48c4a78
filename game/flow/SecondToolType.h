#pragma once
// What a level's second tool button gives: balloon the Up tool, weight the Down tool, bomb the
// Bomb tool.
#include <cstdint>

#include "engine/core/FieldCodec.h"

enum class SecondToolType : int32_t { balloon = 0, weight = 1, bomb = 2 };

template <>
struct Engine::EnumNames<SecondToolType> {
    static constexpr const char* names[] = {"balloon", "weight", "bomb"};
};

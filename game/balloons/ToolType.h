#pragma once
// The tools a player pulls with, also the index into every per-tool array (balloon meshes, tips,
// pointer looks).
#include <cstdint>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

enum class ToolType : int32_t { Left = 0, Up = 1, Right = 2, Down = 3, Bomb = 4 };

/// Number of tools, the length of the per-tool arrays.
constexpr int ToolCount = 5;

template <>
struct Engine::EnumNames<ToolType> {
    static constexpr const char* names[] = {"Left", "Up", "Right", "Down", "Bomb"};
};

/// The tool's name as content and scripts write it ("Up").
inline const char* ToolName(ToolType tool) {
    const auto i = static_cast<int32_t>(tool);
    return i >= 0 && i < ToolCount ? Engine::EnumNames<ToolType>::names[i] : "?";
}

/// The world direction a tool pulls in (zero for the bomb).
inline Engine::Vector3 ToolDirection(ToolType tool) {
    switch (tool) {
        case ToolType::Left:
            return {-1, 0, 0};
        case ToolType::Up:
            return {0, 1, 0};
        case ToolType::Right:
            return {1, 0, 0};
        case ToolType::Down:
            return {0, -1, 0};
        default:
            return {0, 0, 0};
    }
}

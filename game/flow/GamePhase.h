#pragma once
// The phase the game is in; also the index of the screen shown for it.
#include <cstdint>

#include "engine/core/FieldCodec.h"

enum class GamePhase : int32_t { Menu = 0, Game = 1, End = 2, Shop = 3, MergeTower = 4 };

/// The phase's name as content and the trace spell it.
const char* GamePhaseName(GamePhase phase);

template <>
struct Engine::EnumNames<GamePhase> {
    static constexpr const char* names[] = {"Menu", "Game", "End", "Shop", "MergeTower"};
};

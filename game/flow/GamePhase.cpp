/*
 * Looks up a phase's name by its number, giving "?" beyond the table.
 */
#include "game/flow/GamePhase.h"

#include <iterator>

const char* GamePhaseName(GamePhase phase) {
    const auto i = static_cast<size_t>(phase);
    return i < std::size(Engine::EnumNames<GamePhase>::names) ? Engine::EnumNames<GamePhase>::names[i] : "?";
}

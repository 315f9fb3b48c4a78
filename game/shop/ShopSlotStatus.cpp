/*
 * Looks up a state's name by its value; values outside the table, negatives included, give "?".
 */
#include "game/shop/ShopSlotStatus.h"

const char* ShopSlotStatusName(ShopSlotStatus status) {
    const auto i = static_cast<size_t>(status);
    return i < std::size(Engine::EnumNames<ShopSlotStatus>::names)
               ? Engine::EnumNames<ShopSlotStatus>::names[i]
               : "?";
}

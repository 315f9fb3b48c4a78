#pragma once
// How a shop slot stands and how it is obtained. Both are read outside the shop too: the menu and
// the level-end screen count the skins offered for a video for their shop badge.
#include <cstdint>

#include "engine/core/FieldCodec.h"

enum class ShopSlotStatus : int32_t { ReadyToBuy = 0, Bought = 1, inUse = 2, Locked = 3 };

enum class BuyType : int32_t { WithGold = 0, WithRw = 1 };

template <>
struct Engine::EnumNames<ShopSlotStatus> {
    static constexpr const char* names[] = {"ReadyToBuy", "Bought", "inUse", "Locked"};
};

template <>
struct Engine::EnumNames<BuyType> {
    static constexpr const char* names[] = {"WithGold", "WithRw"};
};

/// The state's name, for logs and traces.
const char* ShopSlotStatusName(ShopSlotStatus status);

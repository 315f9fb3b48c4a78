#pragma once
// A count of the reparentings of transforms: what caches who is under whom (the physics layer's
// owner of each collider) knows it is stale once the count has moved.
#include <cstdint>

namespace Engine {

/// Bumped by every `Transform::SetParent` that changes a parent.
uint64_t HierarchyVersion();

}  // namespace Engine

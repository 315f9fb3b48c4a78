/*
 * Registers the component and its Puppet field by name, without adding behaviour.
 */
#include "game/mergetower/MergeCollisionDetector.h"

#include "engine/core/Reflect.h"
#include "game/mergetower/MergeTowerPuppet.h"

UPFLOAT_REGISTER(MergeCollisionDetector, "MergeCollisionDetector") {
    t.Field("Puppet", &MergeCollisionDetector::Puppet);
}

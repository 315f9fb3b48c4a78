#pragma once
// Marks a body part of a tower puppet: contacts with it are contacts with `Puppet`.
#include "engine/core/Component.h"

class MergeTowerPuppet;

class MergeCollisionDetector : public Engine::Component {
public:
    Engine::Ref<MergeTowerPuppet> Puppet;  ///< the puppet this part belongs to
};

#pragma once
// VideoClip: a short preview film made of a live model, not of frames: the TweenAnimations of its
// object and everything below it are the film (turning, waving). A clip's object stays inactive
// while no player shows it, so its animations cost nothing; its animations should have auto-play
// off and loop forever, since a player runs them from their start each time it plays the clip.
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class TweenAnimation;

class VideoClip : public Component {
public:
    /// Seconds of one run of the film, for callers that time something to it.
    float length = 2;

    /// The clip's animations, its own and its children's (inactive ones included).
    std::vector<TweenAnimation*> Animations() const;
};

}  // namespace Engine

#pragma once
// Turns taps into balloons and holds the living ones.
#include <vector>

#include "engine/core/Component.h"

class BalloonManager : public Engine::Component {
public:
    static inline BalloonManager* I = nullptr;

    /// Living balloons attached to the characters, oldest first.
    std::vector<Engine::Ref<Engine::GameObject>> charBalloons;

    /// Pops every living balloon on the characters.
    void PopCharBalloons();

    void Awake() override;
    void OnDestroy() override;
};

#pragma once
// The boot singleton: sets the frame rate, starts the publishing SDK, moves on to the game scene
// and holds the experiment variants and the per-level report flags for the whole run.
#include <string>

#include "engine/core/Component.h"
#include "game/flow/Variants.h"

class GlobalGameManager : public Engine::Component {
public:
    static inline GlobalGameManager* I = nullptr;

    V11AB currentV11AB = V11AB::V11Control;
    V13AB currentV13AB = V13AB::V13Control;
    V19AB currentV19AB = V19AB::v19Control;
    V20AB currentV20AB = V20AB::v20Control;
    std::string Onrestart = "0";
    std::string Onskip = "0";
    std::string OnDouble = "0";
    std::string Onpig = "0";

    /// The saved level counter (0-based).
    int currentLevel() const;

    void Awake() override;
    void OnDestroy() override;
};

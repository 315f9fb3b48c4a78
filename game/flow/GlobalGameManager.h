#pragma once
// The boot singleton: sets the frame rate, starts the publishing SDK, moves on to the game scene
// and holds the experiment variants and the per-level report flags for the whole run.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/flow/Variants.h"

class GlobalGameManager : public Engine::Component {
public:
    /// The first instance; later ones register nothing.
    static inline GlobalGameManager* I = nullptr;

    V11AB currentV11AB = V11AB::V11Control;
    V13AB currentV13AB = V13AB::V13Control;
    V19AB currentV19AB = V19AB::v19Control;
    V20AB currentV20AB = V20AB::v20Control;
    std::string Onrestart = "0";
    std::string Onskip = "0";
    std::string OnDouble = "0";
    std::string Onpig = "0";

    /// Seconds after the start at which the game scene is loaded if the publishing SDK is late.
    static constexpr float StartDelaySeconds = 0.4f;

    /// The saved level counter (0-based); 0 while no records are loaded.
    int currentLevel() const;

    /// Moves from the boot scene to the game scene, once.
    void StartTheGame();
    void OnPublishingSdkLoaded(bool success, const std::string& remoteConfigError);
    void OnPublishingSdkReady();

    /// Variant values ("V11", "V13", "V19" or "V20" and an integer) that the registered instance
    /// takes when it wakes, over what its scene set (the command line's --variant).
    static void SetVariantOverrides(std::vector<std::pair<std::string, int>> overrides);
    /// Reads "V13=3" into a variant key and value; false with `error` naming what is wrong.
    static bool ParseVariant(const std::string& text, std::pair<std::string, int>& out,
                             std::string& error);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool started = false;
};

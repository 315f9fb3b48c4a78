#pragma once
// Dresses the scene for the level in play: one environment object and one sky per environment
// type, shown when the level starts; the merge tower always gets the first sky.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Sky.h"
#include "game/flow/GamePhase.h"

class EnviromentManager : public Engine::Component {
public:
    static inline EnviromentManager* I = nullptr;

    std::vector<Engine::Sky> skyBoxes;                         ///< index = environment type
    std::vector<Engine::Ref<Engine::GameObject>> enviroments;  ///< index = environment type

    /// Shows the environment object and sky of the current level only.
    void ChangeEnvironment();
    void OnOnGamePhaseChange(GamePhase phase);

    void Start() override;
    void OnDestroy() override;
};

#pragma once
// A prop that drifts: each local axis follows its own smooth noise, so the prop wanders inside a
// box that starts at its recorded position and reaches positionAmplitude x fbmNorm x
// positionScale along each positive axis.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class RandomMotion : public Engine::Component {
public:
    float positionFrequency = 0.2f;  ///< noise units per second
    float positionAmplitude = 0.5f;  ///< size of the drift (m)
    Engine::Vector3 positionScale{1, 1, 1};  ///< per-axis weight of the drift
    int positionFractalLevel = 3;            ///< the noise's second coordinate
    static constexpr float fbmNorm = 1 / 0.75f;
    Engine::Vector3 initialPosition;  ///< local position the drift is relative to, taken at enabling
    /// Noise time per axis (entries 0 to 2 are used). Double: the start lies as far as -10000,
    /// where a float would advance the drift in visible steps.
    std::vector<double> time;

    /// Draws a new noise start for every entry of time, uniformly from [-10000, 0].
    void RecalculateTime();

    void OnEnable() override;
    void Start() override;
    void Update() override;
};

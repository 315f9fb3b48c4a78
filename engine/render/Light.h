#pragma once
// Light: the sun of the scene and its ambient light.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

/// A directional light (the sun) with the ambient light of the scene. The first enabled light
/// lights the scene; without one a soft default from the upper left is used.
class Light : public Component {
public:
    /// The light of a scene without a Light component.
    struct Defaults {
        static constexpr Color color{1.0f, 0.97f, 0.92f, 1};
        static constexpr float intensity = 1.0f;
        static constexpr float shadowStrength = 0.55f;
        static constexpr Color ambientSky{0.62f, 0.72f, 0.88f, 1};
        static constexpr Color ambientGround{0.55f, 0.5f, 0.45f, 1};
        static constexpr float ambientIntensity = 0.8f;
        static constexpr Vector3 direction{0.35f, -0.8f, 0.5f};  ///< not normalised
    };

    Color color = Defaults::color;
    float intensity = Defaults::intensity;
    bool shadows = true;
    float shadowStrength =
        Defaults::shadowStrength;             ///< 0 no shadow .. 1 only ambient light in shadow
    Color ambientSky = Defaults::ambientSky;  ///< ambient light from above (sRGB)
    Color ambientGround = Defaults::ambientGround;  ///< ambient light from below
    float ambientIntensity = Defaults::ambientIntensity;

    /// Direction the light travels (its transform's forward).
    Vector3 direction() const;
    /// The light that lights the scene, or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine

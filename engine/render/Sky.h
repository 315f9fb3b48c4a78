#pragma once
// Sky: the backdrop behind the scene, a gentle vertical gradient across the screen from the
// bottom colour through the horizon colour to the top colour. A value like Material: content
// writes it inline or as an asset ({"asset": "Skies/Water"} reads
// assets/Resources/Skies/Water.json), and the game switches it at run time by assigning
// RenderSettings::skybox.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace Engine {

struct Sky {
    Color top{0.42f, 0.72f, 0.98f, 1};     ///< colour at the top edge of the screen (sRGB)
    Color horizon{0.78f, 0.9f, 1.0f, 1};   ///< colour at `horizonHeight`
    Color bottom{0.95f, 0.93f, 0.88f, 1};  ///< colour at the bottom edge
    float horizonHeight = 0.35f;  ///< screen height of the horizon colour, 0 bottom .. 1 top
    std::string name;             ///< asset path it came from, for messages

    /// The gradient's colour at a screen height (0 bottom .. 1 top).
    Color Evaluate(float height) const;
    bool operator==(const Sky&) const = default;
};

template <>
struct FieldCodec<Sky> {
    static bool Read(Sky& v, const nlohmann::json& j, ReadContext& ctx, std::string& error);
    static nlohmann::json Write(const Sky& v);
    static void VisitRefs(Sky&, const std::function<void(RefBase&)>&) {}
};

/// What every camera draws behind the scene. The game swaps `skybox` per environment.
struct RenderSettings {
    static inline Sky skybox;
    /// False: cameras clear to their background colour instead of the sky.
    static inline bool drawSky = true;
    /// Restores the defaults (World::Reset).
    static void Reset();
};

/// Sets RenderSettings::skybox from content when it becomes enabled (a scene's starting sky).
class Skybox : public Component {
public:
    Sky material;
    void OnEnable() override;
};

}  // namespace Engine

#pragma once
// Material: how a surface looks. A plain value: assigning one renderer's material from another
// (or from a list of materials in content) copies it, so tinting one body never tints another.
// In content a material is written inline ({"color": "#FF5A5F", "emission": 0.2}) or named as
// an asset ({"asset": "Materials/Red"} reads assets/Resources/Materials/Red.json).
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace Engine {

struct Material {
    Color color{1, 1, 1, 1};  ///< base colour (sRGB); alpha is used when transparent
    std::string texture;  ///< image under the assets folder multiplied with the colour, or empty
    Color emission{0, 0, 0,
                   1};         ///< light the surface gives off itself (sRGB), added after lighting
    bool transparent = false;  ///< blended with what lies behind by the colour's alpha
    float smoothness = 0.35f;  ///< 0 matte .. 1 glossy highlight
    bool unlit = false;        ///< flat colour, no light or shadow
    /// Where the material came from (an asset path), empty for an inline one; for messages.
    std::string name;

    bool operator==(const Material&) const = default;
};

template <>
struct FieldCodec<Material> {
    static bool Read(Material& v, const nlohmann::json& j, ReadContext& ctx, std::string& error);
    static nlohmann::json Write(const Material& v);
    static void VisitRefs(Material&, const std::function<void(RefBase&)>&) {}
};

/// Reads a material asset by its path under assets/Resources (without ".json"); cached.
bool LoadMaterialAsset(const std::string& path, Material& out, std::string& error);

}  // namespace Engine

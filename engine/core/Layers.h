#pragma once
// Layers 0..31 and their names (set from assets/settings/physics.json by the physics area), and
// layer masks as content reads them: a number, or a list of layer names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/FieldCodec.h"

namespace Engine {

class Layers {
public:
    static constexpr int Count = 32;
    /// Layer index of a name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// Name of a layer ("" when unnamed).
    static const std::string& LayerToName(int layer);
    static void SetNames(const std::array<std::string, Count>& names);
    /// The default names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
    static void ResetNames();
};

struct LayerMask {
    int32_t value = 0;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int32_t v) : value(v) {}
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
    constexpr bool operator==(const LayerMask&) const = default;
    /// Mask of the named layers; unknown names are skipped.
    template <class... Names>
    static LayerMask GetMask(Names... names) {
        int32_t v = 0;
        for (std::string_view n : {std::string_view(names)...}) {
            int l = Layers::NameToLayer(n);
            if (l >= 0) v |= (1 << l);
        }
        return LayerMask(v);
    }
};

/// A layer mask in content: an integer, or a list of layer names (an unknown name is a fault).
template <>
struct FieldCodec<LayerMask> {
    static bool Read(LayerMask& v, const nlohmann::json& j, ReadContext&, std::string& error);
    static nlohmann::json Write(LayerMask v) { return v.value; }
    static void VisitRefs(LayerMask&, const std::function<void(RefBase&)>&) {}
};

}  // namespace Engine

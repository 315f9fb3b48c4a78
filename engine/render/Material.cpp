/*
 * Reads and writes materials through one table of named members, so both directions agree on the
 * fields. A material asset takes the same path as an inline one. The table leaves out the
 * material's name, so Write does not pass it on.
 */
#include "engine/render/Material.h"

#include "engine/render/StructCodec.h"

namespace Engine {

namespace {
const std::vector<detail::StructField<Material>>& Fields() {
    using detail::Member;
    static const std::vector<detail::StructField<Material>> f = {
        Member("color", &Material::color),           Member("texture", &Material::texture),
        Member("emission", &Material::emission),     Member("transparent", &Material::transparent),
        Member("smoothness", &Material::smoothness), Member("unlit", &Material::unlit),
    };
    return f;
}
}  // namespace

bool FieldCodec<Material>::Read(Material& v, const nlohmann::json& j, ReadContext& ctx,
                                std::string& error) {
    // Filling a fresh Material leaves v untouched on failure and keeps its old values from mixing
    // with the new ones.
    Material m;
    if (!detail::ReadValueOrAsset(m, j, ctx, Fields(), error)) return false;
    // Content may give any number; 1.4 becomes 1.
    m.smoothness = Mathf::Clamp01(m.smoothness);
    v = m;
    return true;
}

nlohmann::json FieldCodec<Material>::Write(const Material& v) {
    return detail::WriteStruct(v, Fields());
}

bool LoadMaterialAsset(const std::string& path, Material& out, std::string& error) {
    NullReadContext ctx;
    // Wraps the path in the object content would write, so the clamp in Read applies here too.
    return FieldCodec<Material>::Read(out, nlohmann::json{{"asset", path}}, ctx, error);
}

}  // namespace Engine

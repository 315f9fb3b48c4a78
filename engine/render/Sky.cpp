/*
 * Evaluates the sky gradient, reads and writes it as JSON, and manages the sky shared by the whole
 * scene. An enabled Skybox copies its material into RenderSettings, and the world's reset stage
 * restores the defaults.
 */
#include "engine/render/Sky.h"

#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/render/StructCodec.h"

namespace Engine {

namespace {
// Read and Write share this table, so a new field needs one entry here. `name` is not listed.
const std::vector<detail::StructField<Sky>>& Fields() {
    using detail::Member;
    static const std::vector<detail::StructField<Sky>> f = {
        Member("top", &Sky::top), Member("horizon", &Sky::horizon), Member("bottom", &Sky::bottom),
        Member("horizonHeight", &Sky::horizonHeight)};
    return f;
}

struct Hooks {
    Hooks() {
        World::AddHook(Stage::Reset, [] { RenderSettings::Reset(); });
    }
};
const Hooks hooks;
}  // namespace

// With the horizon at 0.35, height 0.175 is half of the lower part; ease(0.5) is 0.5, so the
// result lies midway between bottom and horizon. Clamping `k` away from 0 and 1 keeps both
// divisors above zero.
Color Sky::Evaluate(float height) const {
    float h = Mathf::Clamp01(height);
    float k = Mathf::Clamp(horizonHeight, 0.01f, 0.99f);
    // The same eased blend as the sky shader, so what this says is what the screen shows.
    auto ease = [](float t) { return t * t * (3.0f - 2.0f * t); };
    if (h < k) return Color::Lerp(bottom, horizon, ease(h / k));
    return Color::Lerp(horizon, top, ease((h - k) / (1.0f - k)));
}

bool FieldCodec<Sky>::Read(Sky& v, const nlohmann::json& j, ReadContext& ctx, std::string& error) {
    // Read into a temporary so that a failure leaves `v` unchanged.
    Sky s;
    if (!detail::ReadValueOrAsset(s, j, ctx, Fields(), error)) return false;
    v = s;
    return true;
}

nlohmann::json FieldCodec<Sky>::Write(const Sky& v) {
    return detail::WriteStruct(v, Fields());
}

void RenderSettings::Reset() {
    skybox = Sky{};
    drawSky = true;
}

// Copies the value, so later edits to `material` show only after enabling again. The last Skybox
// enabled wins.
void Skybox::OnEnable() {
    RenderSettings::skybox = material;
}

UPFLOAT_REGISTER(Skybox, "Skybox") {
    t.Field("material", &Skybox::material);
}

}  // namespace Engine

/*
 * Keeps one process-wide set of drawing quality settings, fills it from JSON and derives the
 * shadow filter's numbers from it. Load reads the settings text and hands it to FromText, which
 * checks each field and gives back a whole result or none; only then does Load replace the shared
 * value. Current returns a reference to that shared value and SetCurrent overwrites it, so a
 * reference held across either write sees the new settings.
 */
#include "engine/render/RenderQuality.h"

#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"

namespace Engine {

namespace {
RenderQuality& CurrentQuality() {
    static RenderQuality q;
    return q;
}

struct FilterName {
    const char* name;
    ShadowFilter filter;
};
// Read in both directions: FromText turns names into filters and Describe turns filters into
// names. A filter missing here would be refused in the settings and described by an empty name.
constexpr FilterName FilterNames[] = {
    {"hard", ShadowFilter::Hard}, {"soft4", ShadowFilter::Soft4}, {"soft16", ShadowFilter::Soft16}};
}  // namespace

int RenderQuality::FilterTaps() const {
    switch (shadowFilter) {
        case ShadowFilter::Hard:
            return 1;
        case ShadowFilter::Soft4:
            return 2;
        case ShadowFilter::Soft16:
            return 4;
    }
    return 1;
}

// Divides the fixed edge width by the gaps between taps. At 1024 with Soft4 the span is 3.75 /
// 2048 * 1024 = 1.875 texels over one gap, so 1.875. At 512 with Soft16 it is 0.9375 over three
// gaps, 0.3125, which is raised to 1.
float RenderQuality::TapSpacing() const {
    // The reference edge: three gaps of 1.25 texels on a 2048 map.
    constexpr float ReferenceSpan = 3.0f * 1.25f / 2048.0f;
    const int taps = FilterTaps();
    // A single tap has no neighbour, and the division by taps - 1 below would be by zero.
    if (taps < 2) return 0.0f;
    const float spacing =
        ReferenceSpan * static_cast<float>(shadowMapSize) / static_cast<float>(taps - 1);
    // Closer than a texel, the taps would read the same texels twice.
    return spacing < 1.0f ? 1.0f : spacing;
}

// Sets every field explicitly, so a changed default in the struct does not shift the reference.
RenderQuality RenderQuality::Reference() {
    RenderQuality q;
    q.shadowMapSize = 2048;
    q.shadowFilter = ShadowFilter::Soft16;
    q.levelOfDetail = false;
    q.resolveToWindow = false;
    q.cullShadowCasters = false;
    q.fitShadowToView = false;
    q.litVariants = false;
    q.roundedBoxDetail = false;
    q.uiFillVariants = false;
    return q;
}

std::string RenderQuality::Describe() const {
    std::string filter;
    for (const FilterName& f : FilterNames)
        if (f.filter == shadowFilter) filter = f.name;
    // Rounded boxes are mentioned only when level of detail is on and their own switch is off;
    // without level of detail the switch makes no difference.
    return "shadow map " + std::to_string(shadowMapSize) + ", " + filter +
           (levelOfDetail ? ", level of detail" : ", full detail") +
           (resolveToWindow ? ", resolved into the window" : ", resolved through a copy") +
           (cullShadowCasters ? ", casters in view" : ", every caster") +
           (fitShadowToView ? ", light fitted to the view" : ", light around every caster") +
           (litVariants ? ", lit variants" : ", one lit program") +
           (roundedBoxDetail || !levelOfDetail ? "" : ", rounded boxes in full") +
           (uiFillVariants ? ", UI fill variants" : ", one UI program");
}

bool RenderQuality::FromText(const std::string& text, const std::string& source, RenderQuality& out,
                             std::string& error) {
    auto fail = [&](const std::string& what) {
        error = source + ": " + JsonText::Short(what);
        return false;
    };
    nlohmann::json j;
    if (std::string e; !JsonText::Parse(text, j, e)) return fail(e);
    if (!j.is_object()) return fail("not a JSON object");
    // Work on a copy so that an error in a later field leaves `out` untouched. Fields absent from
    // the text keep the value the caller passed in.
    RenderQuality q = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (it.key() == "shadowMapSize") {
            const bool whole = v.is_number_integer() || v.is_number_unsigned();
            const long long n = whole ? v.get<long long>() : 0;
            // A power of two shares no bit with the number below it: 1024 & 1023 is 0, while 1000
            // & 999 is 992 and is refused. A size written as 1024.0 is a floating-point number in
            // JSON and fails the `whole` test.
            if (!whole || n < 256 || n > 4096 || (n & (n - 1)) != 0)
                return fail("shadowMapSize: expected 256, 512, 1024, 2048 or 4096, got " +
                            JsonText::Brief(v));
            q.shadowMapSize = static_cast<int>(n);
        } else if (it.key() == "shadowFilter") {
            bool known = false;
            // Asking a non-string value for a string would throw, so the type is tested first; a
            // wrong type and an unknown name then share the error below.
            if (v.is_string())
                for (const FilterName& f : FilterNames)
                    if (v.get<std::string>() == f.name) q.shadowFilter = f.filter, known = true;
            if (!known)
                return fail("shadowFilter: expected \"hard\", \"soft4\" or \"soft16\", got " +
                            JsonText::Brief(v));
        } else if (it.key() == "levelOfDetail") {
            if (!v.is_boolean())
                return fail("levelOfDetail: expected true or false, got " + JsonText::Brief(v));
            q.levelOfDetail = v.get<bool>();
        } else {
            // Only the three keys above are accepted; the other switches can be changed from code
            // alone, and a misspelt key fails the load.
            return fail("unknown field \"" + it.key() + "\"");
        }
    }
    out = q;
    return true;
}

bool RenderQuality::Load(std::string& error) {
    std::string text;
    bool found = false;
    if (!Assets::ReadOptional("settings/render.json", text, found, error)) return false;
    if (!found) return true;  // no file: the defaults
    // Starts from the defaults, not the current quality, so a second Load does not carry over
    // fields that the file no longer names.
    RenderQuality q = RenderQuality{};
    if (!FromText(text, "settings/render.json", q, error)) return false;
    CurrentQuality() = q;
    return true;
}

const RenderQuality& RenderQuality::Current() {
    return CurrentQuality();
}

void RenderQuality::SetCurrent(const RenderQuality& q) {
    CurrentQuality() = q;
}

}  // namespace Engine

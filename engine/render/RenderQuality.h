#pragma once
// How much the renderer spends on shadows: the size of the shadow map and how many filtered taps
// soften its edges. Read from settings/render.json at boot, before the window opens; a window
// opened later draws with whatever was set last.
#include <string>

namespace Engine {

enum class ShadowFilter {
    Hard,    ///< one filtered tap: a one-texel ramp at the edge
    Soft4,   ///< 2x2 filtered taps
    Soft16,  ///< 4x4 filtered taps
};

struct RenderQuality {
    /// Texels along a side of the square shadow map: a power of two from 256 to 4096.
    int shadowMapSize = 1024;
    ShadowFilter shadowFilter = ShadowFilter::Soft4;
    /// Round meshes small on screen drawn with fewer triangles (see MeshDetailFor); off, every
    /// mesh has its full detail.
    bool levelOfDetail = true;
    /// The multisampled scene resolved straight into the window's framebuffer where its format
    /// allows (checked at GL start); off, always through a single-sampled copy. The pixels are
    /// the same either way; the copy costs a pass over the frame. Not in the settings file: it
    /// is for measuring the two paths side by side.
    bool resolveToWindow = true;
    /// Only the casters whose shadow can fall on a receiver in view are drawn into the shadow
    /// map (the pixels are the same); off, every caster on the camera's layers. Not in the
    /// settings file either.
    bool cullShadowCasters = true;
    /// The light's box fitted to the receivers the camera sees; off, around every caster on
    /// the camera's layers (far-off scenery stretches it until a level's own meshes miss the
    /// map). Not in the settings file: it is for measuring the two side by side.
    bool fitShadowToView = true;
    /// Each mesh drawn with a lit program built for just what it needs (texture, unlit, shadow
    /// read), instead of one that branches on uniforms for each pixel; the pixels are the same.
    bool litVariants = true;
    /// The UI's quads drawn with a program for their fill (shape, glyph, sprite) instead of
    /// one that chooses per pixel; the pixels are the same.
    bool uiFillVariants = true;
    /// With levelOfDetail, rounded boxes too (off: only the round shapes, the former way).
    bool roundedBoxDetail = true;

    /// Taps along one side of the filter's grid (1, 2 or 4).
    int FilterTaps() const;
    /// Distance between neighbouring taps, in texels of this map. The edge is kept as wide in
    /// the world as the 4x4 grid on a 2048 map draws it, so a cheaper setting changes the cost
    /// and the smoothness of the ramp, not the size of the penumbra.
    float TapSpacing() const;

    /// The richer look the shipped default was cut down from, kept for comparing the two.
    static RenderQuality Reference();
    /// A line for logs and benchmarks: "shadow map 1024, soft4, level of detail".
    std::string Describe() const;

    /// Parses the settings file's text into `out`; a missing field keeps its default. False with
    /// `error` ("settings/render.json: shadowMapSize: ...") and `out` untouched on a bad file.
    static bool FromText(const std::string& text, const std::string& source, RenderQuality& out,
                         std::string& error);
    /// Reads settings/render.json from the assets root into the renderer's quality (no file:
    /// the defaults). False with `error` on a bad file, which changes nothing.
    static bool Load(std::string& error);
    /// The quality the next GL start uses.
    static const RenderQuality& Current();
    static void SetCurrent(const RenderQuality& q);
};

}  // namespace Engine

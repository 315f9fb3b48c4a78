#pragma once
// UiMesh: what the canvases draw this frame, as screen-space triangles in batches that share a
// texture. Built without GL (headless tests read it); the GL side only uploads and draws it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiGeometry.h"

namespace Engine {

class Sprite;

enum class UiTextureKind : uint8_t { None, FontPage, Sprite };

struct UiTexture {
    UiTextureKind kind = UiTextureKind::None;
    int page = 0;                    ///< font atlas page
    const Sprite* sprite = nullptr;  ///< sprite pixels
    bool operator==(const UiTexture&) const = default;
};

/// How the fragment shader colours a vertex's triangle.
enum class UiFill : uint8_t {
    Shape = 0,   ///< flat colour inside a rounded box (radius 0: a rectangle), soft when asked
    Glyph = 1,   ///< colour times the font atlas coverage
    Sprite = 2,  ///< colour times the sprite, clipped to the rounded box
};

struct UiVertex {
    float x, y;          ///< screen pixels, origin bottom-left
    float u, v;          ///< texture coordinates
    float r, g, b, a;    ///< straight (not premultiplied) colour
    float lx, ly;        ///< position from the box centre (px), for the box distance
    float hw, hh;        ///< half size of the box (px)
    float radius, soft;  ///< corner radius and edge softness (px)
    float fill;          ///< a UiFill
};

struct UiBatch {
    UiTexture texture;
    uint32_t first = 0;  ///< first vertex
    uint32_t count = 0;  ///< vertices (a multiple of 6)
};

class UiMesh {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;

    void Clear() {
        vertices.clear();
        batches.clear();
    }
    /// A rounded box over local rect `r` mapped by `m`; radius and softness in pixels. A shape
    /// with softness spreads that far outside the rect (soft shadows).
    void AddBox(const Affine2& m, Rect r, Color color, float radiusPx, float softPx,
                const Sprite* sprite = nullptr);
    /// A glyph quad: four screen corners (lower-left, upper-left, upper-right, lower-right) and
    /// the atlas texel rect (u0, v0 top-left, u1, v1 bottom-right).
    void AddGlyph(const Vector2 corners[4], float u0, float v0, float u1, float v1, Color color,
                  int page);

private:
    void Begin(UiTexture texture);
};

namespace Ui {
/// Fills `mesh` with every enabled canvas in drawing order.
void BuildMesh(UiMesh& mesh);
}  // namespace Ui

}  // namespace Engine

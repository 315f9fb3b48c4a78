#pragma once
// UiMesh: what the canvases draw this frame, as screen-space triangles in batches that share a
// texture. Built without GL (headless tests read it); the GL side only uploads and draws it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiGeometry.h"

namespace Engine {

class Camera;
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
    bool clipped = false;
    Rect clip;  ///< screen pixels drawn into, when clipped (a RectMask2D above)
};

/// A camera's view drawn inside the UI (a UiModelView): after the batches before `batch` and
/// under the rest, so UI drawn later in the hierarchy covers it.
struct UiViewPass {
    uint32_t batch = 0;
    const Camera* camera = nullptr;
    Rect viewport;  ///< screen pixels the camera's frame is fitted to (may reach off screen)
    Rect clip;      ///< screen pixels drawn into: the view's rect within the screen and masks
};

class UiMesh {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    std::vector<UiViewPass> views;

    void Clear() {
        vertices.clear();
        batches.clear();
        views.clear();
        clipped_ = false;
        breakBatch_ = false;
    }
    /// A rounded box over local rect `r` mapped by `m`; radius and softness in pixels. A shape
    /// with softness spreads that far outside the rect (soft shadows).
    void AddBox(const Affine2& m, Rect r, Color color, float radiusPx, float softPx,
                const Sprite* sprite = nullptr);
    /// The part `part` (local units, inside `r`) of a rounded box over `r`: the corners stay
    /// those of the whole box, so a fill cuts the shape rather than squeezing it.
    void AddBoxPart(const Affine2& m, Rect r, Rect part, Color color, float radiusPx,
                    const Sprite* sprite = nullptr);
    /// A fan from `centre` through `points` (local units, inside `r`) cut out of the rounded box
    /// over `r`: a radial fill.
    void AddBoxFan(const Affine2& m, Rect r, Vector2 centre, const Vector2* points, size_t count,
                   Color color, float radiusPx, const Sprite* sprite = nullptr);
    /// A glyph quad: four screen corners (lower-left, upper-left, upper-right, lower-right) and
    /// the atlas texel rect (u0, v0 top-left, u1, v1 bottom-right).
    void AddGlyph(const Vector2 corners[4], float u0, float v0, float u1, float v1, Color color,
                  int page);
    /// A camera view at this point of the drawing order; nothing when the clip is empty.
    void AddView(const Camera& camera, Rect viewport, Rect clip);

    /// The clip that later shapes get (a mask's screen rect), and whether there is one.
    bool clipped() const { return clipped_; }
    Rect clip() const { return clip_; }
    void SetClip(bool on, Rect r) {
        clipped_ = on;
        clip_ = r;
    }

private:
    void Begin(UiTexture texture);
    /// A vertex at local point `lp` of the box over `r`.
    static UiVertex BoxVertex(const Affine2& m, Rect r, Vector2 lp, Color color, float radiusPx,
                              float softPx, bool sprite);
    bool clipped_ = false;
    Rect clip_;
    bool breakBatch_ = false;  // a view was added: the next shape starts a batch
};

namespace Ui {
/// Fills `mesh` with every enabled canvas in drawing order.
void BuildMesh(UiMesh& mesh);
/// The screen-space bounds (pixels) of a rect mapped by `m`.
Rect ScreenBounds(const Affine2& m, Rect r);
/// The overlap of two rects (zero size when they do not meet).
Rect Intersect(Rect a, Rect b);
}  // namespace Ui

}  // namespace Engine

/*
 * Turns the canvas hierarchy into one list of screen-space vertices cut into batches. BuildMesh
 * clears the mesh and walks down from each root canvas, and the graphics met on the way append
 * their shapes through the Add methods. A shape first calls Begin to join or open a batch, then
 * appends its vertices and raises that batch's count by six per quad, the step in which the GL
 * side reads them. The clip and the pending batch break are mesh state shared by the whole walk,
 * so Walk puts the clip back when it leaves an object.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// Looks at the last batch only, since joining an earlier one would change the drawing order. The
// caller must append its vertices right after this call and add them to the back batch's count.
void UiMesh::Begin(UiTexture texture) {
    // The clip rects are compared only when clipping is on; a rect left over from an earlier mask
    // does not split unclipped batches.
    if (!batches.empty() && !breakBatch_ && batches.back().clipped == clipped_ &&
        (!clipped_ || batches.back().clip == clip_)) {
        UiBatch& last = batches.back();
        // Untextured shapes join any batch; a textured quad needs its own texture bound.
        if (last.texture == texture || texture.kind == UiTextureKind::None) return;
        // The shapes already in the batch ignore the texture, so it can still take one. Shape,
        // sprite A, shape thus make one batch, and a glyph after them opens a second.
        if (last.texture.kind == UiTextureKind::None) {
            last.texture = texture;
            return;
        }
    }
    breakBatch_ = false;
    batches.push_back({texture, static_cast<uint32_t>(vertices.size()), 0, clipped_, clip_});
}

void UiMesh::AddView(const Camera& camera, Rect viewport, Rect clip) {
    // The walk's mask narrows the view's clip here, because a view pass carries no clipped flag of
    // its own.
    if (clipped_) clip = Ui::Intersect(clip, clip_);
    if (clip.width <= 0 || clip.height <= 0 || viewport.width <= 0 || viewport.height <= 0) return;
    // The index is that of the next batch: with three batches so far the view gets 3 and is drawn
    // after batch 2. The camera is kept by pointer and must live until the mesh is drawn.
    views.push_back({static_cast<uint32_t>(batches.size()), &camera, viewport, clip});
    // Without the break, a later shape could join the batch before the view and end up under it.
    breakBatch_ = true;
}

void UiMesh::AddBox(const Affine2& m, Rect r, Color color, float radiusPx, float softPx,
                    const Sprite* sprite) {
    if (color.a <= 0 || m.IsDegenerate()) return;
    UiTexture tex;
    if (sprite) {
        tex.kind = UiTextureKind::Sprite;
        tex.sprite = sprite;
    }
    Begin(tex);
    const float scale = m.linearScale();
    const float hw = r.width * 0.5f * scale, hh = r.height * 0.5f * scale;
    // The radius cannot exceed half the shorter side: a 100 by 40 px box asked for 30 gets 20.
    const float radius = std::clamp(radiusPx, 0.0f, std::min(hw, hh));
    // Softness is in pixels but the quad is grown in local units: 8 px at scale 2 is a pad of 4.
    // The degenerate check above keeps the divisor from being zero.
    const float pad = softPx > 0 ? softPx / scale : 0.0f;  // local units
    const Vector2 c = r.center();
    const Rect q{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
    const Vector2 lp[4] = {
        {q.xMin(), q.yMin()}, {q.xMin(), q.yMax()}, {q.xMax(), q.yMax()}, {q.xMax(), q.yMin()}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2 s = m.Apply(lp[i]);
        // Sprite coordinates run over the rect itself, v = 0 at the top row of the image.
        const float u = r.width > 0 ? (lp[i].x - r.x) / r.width : 0;
        const float vv = r.height > 0 ? 1.0f - (lp[i].y - r.y) / r.height : 0;
        // The offsets from the centre stay in the box's own axes, scaled to pixels but not
        // rotated, so the shader's rounded box turns with the quad.
        v[i] = {s.x,
                s.y,
                u,
                vv,
                color.r,
                color.g,
                color.b,
                color.a,
                (lp[i].x - c.x) * scale,
                (lp[i].y - c.y) * scale,
                hw,
                hh,
                radius,
                softPx,
                static_cast<float>(sprite ? UiFill::Sprite : UiFill::Shape)};
    }
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back(v[i]);
    batches.back().count += 6;
}

// Texture coordinates and box distance are taken from the whole rect `r`, wherever `lp` lies in
// it, which lets partial shapes keep the full box's corners and image placement.
UiVertex UiMesh::BoxVertex(const Affine2& m, Rect r, Vector2 lp, Color color, float radiusPx,
                           float softPx, bool sprite) {
    const float scale = m.linearScale();
    const float hw = r.width * 0.5f * scale, hh = r.height * 0.5f * scale;
    const Vector2 c = r.center();
    const Vector2 s = m.Apply(lp);
    return {s.x,
            s.y,
            r.width > 0 ? (lp.x - r.x) / r.width : 0,
            r.height > 0 ? 1.0f - (lp.y - r.y) / r.height : 0,
            color.r,
            color.g,
            color.b,
            color.a,
            (lp.x - c.x) * scale,
            (lp.y - c.y) * scale,
            hw,
            hh,
            std::clamp(radiusPx, 0.0f, std::min(hw, hh)),
            softPx,
            static_cast<float>(sprite ? UiFill::Sprite : UiFill::Shape)};
}

// A part covering the left 30 of a rect 100 wide gets u from 0 to 0.3, and its cut edge stays
// straight.
void UiMesh::AddBoxPart(const Affine2& m, Rect r, Rect part, Color color, float radiusPx,
                        const Sprite* sprite) {
    if (color.a <= 0 || m.IsDegenerate() || part.width <= 0 || part.height <= 0) return;
    UiTexture tex;
    if (sprite) tex = {UiTextureKind::Sprite, 0, sprite};
    Begin(tex);
    const Vector2 lp[4] = {{part.xMin(), part.yMin()},
                           {part.xMin(), part.yMax()},
                           {part.xMax(), part.yMax()},
                           {part.xMax(), part.yMin()}};
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices.push_back(BoxVertex(m, r, lp[i], color, radiusPx, 0, sprite != nullptr));
    batches.back().count += 6;
}

// The fan is not closed: 4 points give 3 triangles, or 18 vertices, so a full turn must repeat its
// first point at the end.
void UiMesh::AddBoxFan(const Affine2& m, Rect r, Vector2 centre, const Vector2* points,
                       size_t count, Color color, float radiusPx, const Sprite* sprite) {
    if (color.a <= 0 || m.IsDegenerate() || count < 2) return;
    UiTexture tex;
    if (sprite) tex = {UiTextureKind::Sprite, 0, sprite};
    Begin(tex);
    const bool sp = sprite != nullptr;
    for (size_t i = 0; i + 1 < count; ++i) {
        // Each fan triangle as a quad with one empty half, so batches stay in whole quads.
        const UiVertex a = BoxVertex(m, r, centre, color, radiusPx, 0, sp);
        const UiVertex b = BoxVertex(m, r, points[i], color, radiusPx, 0, sp);
        const UiVertex c = BoxVertex(m, r, points[i + 1], color, radiusPx, 0, sp);
        for (const UiVertex& v : {a, b, c, a, c, c}) vertices.push_back(v);
        batches.back().count += 6;
    }
}

void UiMesh::AddGlyph(const Vector2 corners[4], float u0, float v0, float u1, float v1, Color color,
                      int page) {
    if (color.a <= 0) return;
    Begin({UiTextureKind::FontPage, page, nullptr});
    // Ordered like the corners, lower-left first, so the first pair takes v1, the bottom of the
    // texel rect.
    const float uv[4][2] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i].x,
                corners[i].y,
                uv[i][0],
                uv[i][1],
                color.r,
                color.g,
                color.b,
                color.a,
                0,
                0,
                0,
                0,
                0,
                0,
                static_cast<float>(UiFill::Glyph)};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back(v[i]);
    batches.back().count += 6;
}

namespace Ui {
// Rotation can make any corner the outermost, so all four are compared: a 10 by 10 square turned
// 45 degrees is about 14.1 wide.
Rect ScreenBounds(const Affine2& m, Rect r) {
    const Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                          m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Spans 0 to 10 and 20 to 30 would give a width of -10; it is held at 0, which AddView treats
    // as empty.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {
// Draws the object's own graphics in component order, then its children, so children cover their
// parent.
void Walk(UiMesh& mesh, const GameObject* obj, const UiNode& laidOut) {
    if (laidOut.toScreen.IsDegenerate()) return;  // scaled to 0: nothing below shows
    UiNode node = laidOut;
    if (const Selectable* s = obj->GetComponent<Selectable>(); s && s->visualScale() != 1) {
        const float v = s->visualScale();
        node.toScreen = node.toScreen * Affine2::Scale({v, v});  // about the pivot
    }
    for (size_t i = 0, n = obj->componentCount(); i < n; ++i)
        if (auto* g = dynamic_cast<Graphic*>(obj->componentAt(i));
            g && g->isActiveAndEnabled() && !g->IsDestroyed())
            g->Populate(mesh, node);
    // Taken after the object's own graphics were added: a mask clips its children, not the
    // graphics beside it.
    const bool wasClipped = mesh.clipped();
    const Rect oldClip = mesh.clip();
    if (const RectMask2D* m = obj->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled()) {
        // The clip is an upright screen rect, so a rotated mask clips to its bounds.
        const Rect r = ScreenBounds(node.toScreen, node.rect);
        mesh.SetClip(true, wasClipped ? Intersect(oldClip, r) : r);
    }
    obj->transform()->ForEachChild([&](Transform* child) {
        const GameObject* c = child->gameObject();
        if (c->activeInHierarchy() && !c->IsDestroyed()) Walk(mesh, c, ChildNode(node, c));
    });
    // Siblings visited next must not inherit this object's mask.
    mesh.SetClip(wasClipped, oldClip);
}
}  // namespace

void BuildMesh(UiMesh& mesh) {
    mesh.Clear();
    // Built every drawn frame: the list of canvases keeps its buffer.
    static std::vector<Canvas*> roots;
    Canvas::RootCanvases(roots);
    for (Canvas* c : roots) Walk(mesh, c->gameObject(), c->RootNode());
}
}  // namespace Ui

}  // namespace Engine

#include "engine/ui/UiMesh.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void UiMesh::Begin(UiTexture texture) {
    if (!batches.empty()) {
        UiBatch& last = batches.back();
        // Untextured shapes join any batch; a textured quad needs its own texture bound.
        if (last.texture == texture || texture.kind == UiTextureKind::None) return;
        if (last.texture.kind == UiTextureKind::None) {
            last.texture = texture;
            return;
        }
    }
    batches.push_back({texture, static_cast<uint32_t>(vertices.size()), 0});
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
    const float radius = std::clamp(radiusPx, 0.0f, std::min(hw, hh));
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

void UiMesh::AddGlyph(const Vector2 corners[4], float u0, float v0, float u1, float v1, Color color,
                      int page) {
    if (color.a <= 0) return;
    Begin({UiTextureKind::FontPage, page, nullptr});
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
namespace {
void Walk(UiMesh& mesh, const GameObject* obj, const UiNode& node) {
    if (node.toScreen.IsDegenerate()) return;  // scaled to 0: nothing below shows
    for (size_t i = 0, n = obj->componentCount(); i < n; ++i)
        if (auto* g = dynamic_cast<Graphic*>(obj->componentAt(i));
            g && g->isActiveAndEnabled() && !g->IsDestroyed())
            g->Populate(mesh, node);
    obj->transform()->ForEachChild([&](Transform* child) {
        const GameObject* c = child->gameObject();
        if (c->activeInHierarchy() && !c->IsDestroyed()) Walk(mesh, c, ChildNode(node, c));
    });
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

/*
 * Keeps a shared list of enabled canvases, works out each one's scale and root geometry from the
 * current screen size, and hands out the top-level ones in drawing order. OnEnable and OnDisable
 * maintain the list and a world reset empties it. RootCanvases filters and sorts it afresh on each
 * call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

UPFLOAT_REGISTER(Canvas, "Canvas") {
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("sortingOrder", &Canvas::sortingOrder);
}

namespace {
std::vector<Ref<Canvas>>& Live() {
    static std::vector<Ref<Canvas>> v;
    return v;
}
struct Hooks {
    Hooks() {
        World::AddHook(Stage::Reset, [] { Live().clear(); });
    }
};
const Hooks hooks;
}  // namespace

float Canvas::ScaleFor(Vector2 screenPixels, Vector2 reference) {
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    return std::min(screenPixels.x / reference.x, screenPixels.y / reference.y);
}

float Canvas::scaleFactor() const {
    return ScaleFor({static_cast<float>(Screen::width), static_cast<float>(Screen::height)},
                    referenceResolution);
}

UiNode Canvas::RootNode() const {
    UiNode n;
    n.canvas = const_cast<Canvas*>(this);
    // The floor keeps the divisions below finite when a screen dimension is 0.
    const float s = std::max(scaleFactor(), 1e-6f);
    n.canvasScale = s;
    const float w = static_cast<float>(Screen::width) / s,
                h = static_cast<float>(Screen::height) / s;
    // The origin is the canvas centre. A 1080x2400 screen with the default reference gives s = 1
    // and a rect from (-540, -1200) to (540, 1200), which toScreen maps to pixels 0..1080 and
    // 0..2400.
    n.rect = {-w * 0.5f, -h * 0.5f, w, h};
    n.toScreen =
        Affine2::Translate({Screen::width * 0.5f, Screen::height * 0.5f}) * Affine2::Scale({s, s});
    return n;
}

void Canvas::OnEnable() {
    auto& v = Live();
    // Removing this canvas before adding it keeps it listed once.
    std::erase_if(v, [&](const Ref<Canvas>& r) { return !r || r.Get() == this; });
    v.push_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(Live(), [&](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    RootCanvases(out);
    return out;
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (const Ref<Canvas>& r : Live()) {
        Canvas* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        bool nested = false;
        // A disabled canvas above does not count, so the one below it is then returned as a root.
        for (Transform* p = c->transform()->parent(); p && !nested; p = p->parent())
            if (Canvas* above = p->gameObject()->GetComponent<Canvas>(); above && above->enabled())
                nested = true;
        if (!nested) out.push_back(c);
    }
    // Instance ids are unique, so the order is total and a plain sort (no scratch buffer) is stable.
    std::sort(out.begin(), out.end(), [](const Canvas* x, const Canvas* y) {
        if (x->sortingOrder != y->sortingOrder) return x->sortingOrder < y->sortingOrder;
        return x->GetInstanceID() < y->GetInstanceID();
    });
}

}  // namespace Engine

/*
 * Places a camera's picture in the UI by recording a view pass in the mesh, with no vertices of
 * its own. The picture may be fitted to another object's rect, while the clip comes from this one.
 */
#include "engine/ui/UiModelView.h"

#include "engine/core/Camera.h"
#include "engine/core/Reflect.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiMesh.h"

namespace Engine {

UPFLOAT_REGISTER(UiModelView, "UiModelView") {
    t.Field("camera", &UiModelView::camera);
    t.Field("frame", &UiModelView::frame);
    t.Field("raycastTarget", &UiModelView::raycastTarget);
}

void UiModelView::Populate(UiMesh& mesh, const UiNode& node) {
    const Camera* cam = camera.Get();
    if (!cam || cam->IsDestroyed()) return;
    UiNode frameNode = node;
    if (const RectTransform* f = frame.Get()) {
        if (!f->gameObject()->activeInHierarchy() || !Ui::ComputeNode(f->gameObject(), frameNode))
            return;
        if (frameNode.toScreen.IsDegenerate()) return;
    }
    // A view wholly off screen gets an empty clip here, and AddView then records nothing.
    const Rect screen{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    mesh.AddView(*cam, Ui::ScreenBounds(frameNode.toScreen, frameNode.rect),
                 Ui::Intersect(Ui::ScreenBounds(node.toScreen, node.rect), screen));
}

}  // namespace Engine

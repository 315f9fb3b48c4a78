#pragma once
// UiModelView: 3D models drawn inside the UI. What `camera` sees (the meshes and particles on
// its culling mask) is drawn at this object's place in the canvas's drawing order, clipped to
// this object's rect (and any mask above), so UI drawn before it lies under the models and UI
// drawn after it covers them.
//
// The camera's frame is fitted to the screen rect of `frame` (this object when none): its view
// height (2 x orthographicSize for an orthographic camera) spans that rect's height. A frame
// shared by several views keeps their models in one coordinate system, so a model moved in the
// world lines up with a UI object moved by the same amount in the frame. A view scaled to 0 draws
// nothing; one half scaled clips its models to the smaller rect.
//
// The camera may be disabled (it then never becomes the main camera); the main camera's culling
// mask should leave out the layers the views draw.
#include "engine/ui/Graphic.h"

namespace Engine {

class Camera;

class UiModelView : public Graphic {
public:
    Ref<Camera> camera;
    Ref<RectTransform> frame;

    UiModelView() { raycastTarget = false; }

    void Populate(UiMesh& mesh, const UiNode& node) override;
};

}  // namespace Engine

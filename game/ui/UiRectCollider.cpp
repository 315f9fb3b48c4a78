#include "game/ui/UiRectCollider.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"

UPFLOAT_REGISTER(UiRectCollider, "UiRectCollider") {
    t.Field("uiRect", &UiRectCollider::uiRect);
    t.Field("distance", &UiRectCollider::distance);
    t.Field("depth", &UiRectCollider::depth);
}

bool UiRectCollider::Validate(std::string& error) {
    if (!(distance > 0)) {
        error = "distance: must be positive (m in front of the camera)";
        return false;
    }
    return true;
}

void UiRectCollider::Place() {
    auto* box = GetComponent<Engine::BoxCollider>();
    Engine::RectTransform* rt = uiRect.Get();
    // Without a rect the button stays where its content put it.
    if (!box || !rt) return;
    Engine::Camera* cam = Engine::Camera::main();
    Engine::Rect r;
    if (!cam || !Engine::Ui::ScreenRect(rt->gameObject(), r) || r.width <= 0 || r.height <= 0) {
        box->SetEnabled(false);
        return;
    }
    const Engine::Vector2 c = r.center();
    const Engine::Vector3 centre = cam->ScreenToWorldPoint({c.x, c.y, distance});
    const float w = (cam->ScreenToWorldPoint({r.xMax(), c.y, distance}) -
                     cam->ScreenToWorldPoint({r.xMin(), c.y, distance}))
                        .magnitude();
    const float h = (cam->ScreenToWorldPoint({c.x, r.yMax(), distance}) -
                     cam->ScreenToWorldPoint({c.x, r.yMin(), distance}))
                        .magnitude();
    // A button where it stood is left alone: a pose written anew reads as a move to the
    // physics layer, which places the collider again.
    // It is compared where it is kept, under its parent (the camera, for the tool buttons).
    const Engine::Quaternion facing = cam->transform()->rotation();
    Engine::Transform* t = transform();
    const Engine::Transform* parent = t->parent();
    const Engine::Vector3 local = parent ? parent->InverseTransformPoint(centre) : centre;
    const Engine::Quaternion localFacing =
        (parent ? Engine::Quaternion::Inverse(parent->rotation()) * facing : facing).normalized();
    if (!(t->localPosition() == local) || !(t->localRotation() == localFacing))
        t->SetPositionAndRotation(centre, facing);
    const Engine::Vector3 s = t->lossyScale();
    auto safe = [](float v) { return std::abs(v) > 1e-6f ? std::abs(v) : 1.0f; };
    box->center = {0, 0, 0};
    box->size = {w / safe(s.x), h / safe(s.y), depth / safe(s.z)};
    box->SetEnabled(true);
}

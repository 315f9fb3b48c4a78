/*
 * Keeps the list of enabled cameras and converts between world, viewport and screen points. Screen
 * pixels first become -1..1 across the view, are scaled by its half height and the aspect, and are
 * then turned and moved by the camera's transform; the way back runs through worldToCameraMatrix.
 * The half height is orthographicSize in a parallel view, and depth times the tangent of half the
 * field of view in perspective.
 */
#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {
// Cameras stand in the order they were enabled, which decides main when none has the tag.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> v;
    return v;
}
}  // namespace

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        // A destroyed camera can still be in the list, so it is passed over here.
        if (c->IsDestroyed()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    // A screen without height counts as square, which avoids a division by zero.
    return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    return ProjectionFor(aspect());
}

Matrix4x4 Camera::ProjectionFor(float viewAspect) const {
    if (orthographic)
        return Matrix4x4::Orthographic(std::max(orthographicSize, 1e-4f), viewAspect, nearClipPlane,
                                       farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, viewAspect, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Built with unit scale, so a scaled object does not stretch what its camera sees.
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one()).inverse();
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    // On a screen 800 wide, x = 600 gives 2 * 600 / 800 - 1 = 0.5, halfway from the centre to the
    // right edge.
    float nx = 2.0f * screenPoint.x / static_cast<float>(std::max(1, Screen::width)) - 1.0f;
    float ny = 2.0f * screenPoint.y / static_cast<float>(std::max(1, Screen::height)) - 1.0f;
    Quaternion r = transform()->rotation();
    if (orthographic) {
        // Parallel rays share one direction, so the screen point shifts the origin instead.
        const Vector3 offset{nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane};
        return Ray(transform()->position() + r * offset, r * Vector3::forward());
    }
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // With z at 1, multiplying by nearClipPlane puts the origin exactly on the near plane.
    Vector3 dirView{nx * t * aspect(), ny * t, 1.0f};
    Vector3 origin = transform()->position() + r * (dirView * nearClipPlane);
    return Ray(origin, r * dirView);
}

// With a 90 degree field of view and aspect 1, a point at (1, 0, 2) in camera space gives nx = 1 /
// 2 = 0.5, so x is 0.75. Behind the camera z is negative and x and y come out mirrored, so callers
// should look at z before using them.
Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(worldPoint);
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        return {v.x / (h * aspect()) * 0.5f + 0.5f, v.y / h * 0.5f + 0.5f, v.z};
    }
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point level with the camera has no projection; the centre stands in for it and avoids
    // dividing by nearly zero.
    if (std::fabs(v.z) < 1e-6f) return {0.5f, 0.5f, v.z};
    float nx = v.x / (v.z * t * aspect());
    float ny = v.y / (v.z * t);
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    Vector3 vp = WorldToViewportPoint(worldPoint);
    return {vp.x * static_cast<float>(Screen::width), vp.y * static_cast<float>(Screen::height), vp.z};
}

// Undoes WorldToScreenPoint. The depth is measured along the camera's forward axis, not along the
// ray, so in perspective a depth of 0 gives the camera's own position whatever x and y are.
Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    float nx = 2.0f * screenPoint.x / static_cast<float>(std::max(1, Screen::width)) - 1.0f;
    float ny = 2.0f * screenPoint.y / static_cast<float>(std::max(1, Screen::height)) - 1.0f;
    if (orthographic) {
        const Vector3 v{nx * orthographicSize * aspect(), ny * orthographicSize, screenPoint.z};
        return transform()->position() + transform()->rotation() * v;
    }
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    Vector3 v{nx * t * aspect() * screenPoint.z, ny * t * screenPoint.z, screenPoint.z};
    return transform()->position() + transform()->rotation() * v;
}

bool Camera::Validate(std::string& error) {
    // Written as negated comparisons so that NaN, for which every comparison is false, is refused
    // too.
    if (!(fieldOfView > 0 && fieldOfView < 180)) {
        error =
            "fieldOfView: must be between 0 and 180 degrees, got " + std::to_string(fieldOfView);
        return false;
    }
    if (!(nearClipPlane > 0)) {
        error = "nearClipPlane: must be positive, got " + std::to_string(nearClipPlane);
        return false;
    }
    // Runs after near is known to be positive, so passing it makes far positive as well.
    if (!(farClipPlane > nearClipPlane)) {
        error = "farClipPlane: must be beyond nearClipPlane, got " + std::to_string(farClipPlane);
        return false;
    }
    return true;
}

UPFLOAT_REGISTER(Camera, "Camera") {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("cullingMask", &Camera::cullingMask);
}

}  // namespace Engine

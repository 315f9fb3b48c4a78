#pragma once
// Camera: a perspective view of the world looking along its +z. Rays from screen points and
// projections agree with what the renderer draws.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace Engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;     ///< vertical, degrees
    float nearClipPlane = 0.3f;    ///< m
    float farClipPlane = 1000.0f;  ///< m
    Color backgroundColor{0.45f, 0.7f, 0.95f, 1.0f};
    float depth = 0;  ///< drawing order among cameras
    /// Parallel projection: the view is 2 x orthographicSize m high whatever the distance.
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half the view's height (m), when orthographic
    /// Layers this camera draws; the main camera leaves out the layers that UI views draw.
    LayerMask cullingMask{-1};

    /// The enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();

    /// Screen width / height.
    float aspect() const;
    Matrix4x4 projectionMatrix() const;
    /// The projection for a view of another shape (width / height), such as a UI rect.
    Matrix4x4 ProjectionFor(float viewAspect) const;
    /// World to camera space (camera at the origin looking along +z).
    Matrix4x4 worldToCameraMatrix() const;
    /// A ray from the near plane through a screen point (pixels, origin bottom-left).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    /// Screen point (pixels, origin bottom-left) of a world point; z is the depth in metres.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    /// World point at screen position (x, y) and depth z in metres.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    /// A view needs a field of view between 0 and 180 degrees and 0 < near < far.
    bool Validate(std::string& error) override;
};

}  // namespace Engine

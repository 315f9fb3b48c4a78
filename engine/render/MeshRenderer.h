#pragma once
// MeshRenderer: draws one procedural mesh with a material at its object's transform. Inactive
// objects and disabled renderers are not drawn (mesh variants are switched by active flags).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::Box;
    float roundness = 0.15f;  ///< rounded box: edge radius as a fraction of the size
    Vector3 size{1, 1, 1};    ///< the mesh's extent multiplier in local space
    Vector3 center{0, 0, 0};  ///< the mesh's offset in local space (m)
    Material material;        ///< assigned by value: `renderer->material = other;` copies
    bool castShadows = true;
    bool receiveShadows = true;

    MeshKey meshKey() const { return {mesh, roundness}; }
    /// Mesh space to world space (the transform times size and centre).
    Matrix4x4 meshToWorldMatrix() const;
    /// World-space axis-aligned bounds of the drawn mesh.
    void GetWorldBounds(Vector3& min, Vector3& max) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine

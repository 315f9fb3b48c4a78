/*
 * Places a procedural mesh in the world by its size, centre and transform, derives its world
 * bounds, and lists the enabled renderers.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace Engine {

Matrix4x4 MeshRenderer::meshToWorldMatrix() const {
    // Size applies first, then centre, then the object's transform. With size 2 and centre (0, 1,
    // 0), the mesh point (0.5, 0.5, 0) becomes (1, 2, 0) in the object's space.
    return transform()->localToWorldMatrix() * Matrix4x4::TRS(center, Quaternion::identity(), size);
}

void MeshRenderer::GetWorldBounds(Vector3& min, Vector3& max) const {
    const Mesh& m = ProceduralMesh(meshKey());
    Matrix4x4 w = meshToWorldMatrix();
    min = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    max = -min;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: 5 takes the largest x and z and the smallest y. The
        // result encloses the turned box, not the mesh itself, so a 1 m sphere turned 45 degrees
        // about y is reported about 1.41 m wide.
        Vector3 c{(i & 1) ? m.boundsMax.x : m.boundsMin.x, (i & 2) ? m.boundsMax.y : m.boundsMin.y,
                  (i & 4) ? m.boundsMax.z : m.boundsMin.z};
        Vector3 p = w.MultiplyPoint3x4(c);
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
}

void MeshRenderer::OnEnable() {
    EnabledList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    EnabledList<MeshRenderer>::Remove(this);
}

UPFLOAT_REGISTER(MeshRenderer, "MeshRenderer") {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("roundness", &MeshRenderer::roundness);
    t.Field("size", &MeshRenderer::size);
    t.Field("center", &MeshRenderer::center);
    t.Field("material", &MeshRenderer::material);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace Engine

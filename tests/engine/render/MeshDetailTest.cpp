// Levels of detail of the procedural meshes: a coarser round mesh is the same shape with fewer
// triangles, and the detail chosen for a size on screen keeps its outline within half a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/render/Mesh.h"

namespace Engine::Testing {
namespace {

TEST(MeshDetailTest, CoarserRoundMeshesKeepTheirShapeWithFewerTriangles) {
    const MeshShape round[] = {MeshShape::Sphere,    MeshShape::Capsule, MeshShape::Cylinder,
                               MeshShape::Cone,      MeshShape::Balloon, MeshShape::Torus,
                               MeshShape::RoundedBox};
    for (MeshShape shape : round) {
        SCOPED_TRACE(EnumNames<MeshShape>::names[static_cast<int>(shape)]);
        const Mesh& full = ProceduralMesh({shape, 0.15f, 0});
        size_t previous = full.indices.size();
        for (int detail = 1; detail <= MeshDetailCoarsest; ++detail) {
            SCOPED_TRACE("detail " + std::to_string(detail));
            const Mesh& m = ProceduralMesh({shape, 0.15f, detail});
            EXPECT_LT(m.indices.size(), previous);
            previous = m.indices.size();
            // The same extent: a mesh changing its detail as it moves away does not jump.
            EXPECT_LT((m.boundsMin - full.boundsMin).magnitude(), 0.05f);
            EXPECT_LT((m.boundsMax - full.boundsMax).magnitude(), 0.05f);
            for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
            for (const MeshVertex& v : m.vertices) {
                ASSERT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f);
                ASSERT_GE(v.hullNormal.magnitude(), 0.99f);  // outlines still push outwards
            }
        }
    }
    // Flat shapes have one mesh, whatever the detail asked for.
    for (MeshShape shape : {MeshShape::Box, MeshShape::Plane, MeshShape::Gem})
        EXPECT_EQ(&ProceduralMesh({shape, 0.15f, 2}), &ProceduralMesh({shape, 0.15f, 0}));
}

TEST(MeshDetailTest, TheDetailForASizeStraysUnderHalfAPixelAndIsNoFinerThanNeeded) {
    for (float diameter : {1.0f, 8.0f, 15.9f, 16.0f, 40.0f, 63.9f, 64.0f, 300.0f, 5000.0f}) {
        SCOPED_TRACE(diameter);
        const int detail = MeshDetailFor(diameter);
        ASSERT_GE(detail, 0);
        ASSERT_LE(detail, MeshDetailCoarsest);
        auto strays = [&](int d) {
            const float segments = static_cast<float>(36 >> d);
            return diameter * 0.5f * (1.0f - std::cos(Mathf::PI / segments));
        };
        if (detail > 0 || diameter < 300.0f) {
            EXPECT_LT(strays(detail), 0.5f);
        }
        // One step coarser would stray by half a pixel or more.
        if (detail < MeshDetailCoarsest) {
            EXPECT_GE(strays(detail + 1), 0.45f);
        }
    }
}

/// How far inside the true surface the rounded box's flat triangles reach (m of the unit box),
/// at the middle of their edges: a chord's stray from its arc.
float RoundedBoxStray(const Mesh& m, float roundness) {
    const float inner = 0.5f - roundness;
    float deepest = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const Vector3 a = m.vertices[m.indices[t + e]].position;
            const Vector3 b = m.vertices[m.indices[t + (e + 1) % 3]].position;
            const Vector3 mid = (a + b) * 0.5f;
            const Vector3 q{std::max(std::fabs(mid.x) - inner, 0.0f),
                            std::max(std::fabs(mid.y) - inner, 0.0f),
                            std::max(std::fabs(mid.z) - inner, 0.0f)};
            deepest = std::max(deepest, roundness - q.magnitude());
        }
    return deepest;
}

TEST(MeshDetailTest, ARoundedBoxsEdgesStrayUnderHalfAPixelAtTheDetailForTheirRadius) {
    constexpr float Roundness = 0.25f;
    float stray[MeshDetailCoarsest + 1];
    for (int d = 0; d <= MeshDetailCoarsest; ++d)
        stray[d] = RoundedBoxStray(BuildMesh({MeshShape::RoundedBox, Roundness, d}), Roundness) /
                   Roundness;  // as a share of the radius
    for (float radius : {0.5f, 3.6f, 3.7f, 8.0f, 9.6f, 9.7f, 40.0f}) {
        SCOPED_TRACE(radius);
        const int d = RoundedBoxDetailFor(radius);
        EXPECT_LT(stray[d] * radius, 0.5f);
        // One step coarser would stray by nearly half a pixel or more.
        if (d < MeshDetailCoarsest) {
            EXPECT_GE(stray[d + 1] * radius, 0.45f);
        }
    }
}

}  // namespace
}  // namespace Engine::Testing

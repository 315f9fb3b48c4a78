#pragma once
// Procedural meshes: every shape the game's content draws is built here from a few numbers, so
// levels need no model files. Shapes are centred on the origin with y up; sizes in metres.
#include <cstdint>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace Engine {

/// The built-in shapes. Sizes at scale 1: box 1 m cube; sphere 1 m across; capsule and cylinder
/// 2 m tall and 1 m across along y; plane 10 m square facing +y; rounded box 1 m cube with
/// rounded edges; balloon 1 m across and 1.2 m tall with its knot at the bottom (see
/// BalloonKnotPoint); gem 1 m across, faceted; cone 1 m across and 1 m tall; torus 1 m across.
enum class MeshShape : uint8_t {
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Plane,
    RoundedBox,
    Balloon,
    Gem,
    Cone,
    Torus
};

template <>
struct EnumNames<MeshShape> {
    static constexpr const char* names[] = {"box",   "sphere",     "capsule", "cylinder",
                                            "plane", "roundedBox", "balloon", "gem",
                                            "cone",  "torus"};
};

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    /// Direction in which an outline hull pushes this vertex: the averaged normal of every face
    /// meeting at the position, lengthened so that each face moves out by one unit.
    Vector3 hullNormal;
    Vector2 uv;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    /// Triangles; seen from outside, a triangle's cross product points outwards.
    std::vector<uint32_t> indices;
    Vector3 boundsMin, boundsMax;
};

/// Levels of detail of the round shapes: at `MeshDetailCoarsest` they have a quarter of the
/// full segments around and along.
constexpr int MeshDetailCoarsest = 2;

/// What selects one procedural mesh.
struct MeshKey {
    MeshShape shape = MeshShape::Box;
    float roundness = 0.15f;  ///< rounded box: edge radius as a fraction of the size (0..0.5)
    /// 0 the full mesh; each step up halves the segments of a round shape (sphere, capsule,
    /// cylinder, cone, balloon, torus) or cuts the steps of a rounded box's edges (10 a quarter
    /// turn, then 4, then 2). The flat shapes have one mesh for every detail.
    int detail = 0;
    bool operator==(const MeshKey&) const = default;
};

/// The coarsest detail whose outline strays less than half a pixel from the true curve, for a
/// mesh `diameterPx` pixels across on screen. Small meshes get few triangles: a software
/// rasteriser shades a whole block of pixels for each sliver it touches.
int MeshDetailFor(float diameterPx);
/// The same for a rounded box whose edges are rounded `radiusPx` pixels on screen.
int RoundedBoxDetailFor(float radiusPx);

/// The mesh for a key, built on first use and kept for the run.
const Mesh& ProceduralMesh(MeshKey key);
/// Builds a mesh without caching it.
Mesh BuildMesh(MeshKey key);

/// Where a string is tied to the balloon shape (the bottom of its knot), in mesh space.
constexpr Vector3 BalloonKnotPoint{0, -0.68f, 0};

}  // namespace Engine

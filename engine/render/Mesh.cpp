/*
 * Builds each shape as vertices and triangles from a few numbers and caches the result. Round
 * shapes sweep a profile of radius and height around y, boxes and the plane are laid out as grids,
 * and the gem and torus place their vertices directly. A builder appends to the mesh, so several
 * pieces can make up one shape. BuildMesh then runs Finish, which needs the positions and normals
 * in place to settle triangle order, outline directions and bounds. ProceduralMesh puts the cache
 * in front of BuildMesh.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace Engine {

namespace {

// One row of a Lathe profile, which the sweep turns into a ring of vertices.
struct ProfilePoint {
    float r, y;
    Vector2 normal;  ///< outward, in (r, y)
};

void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

/// A surface of revolution around y from a profile listed top to bottom.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    // Indices are offset by the vertices already present, so a piece can be added to a mesh that
    // has others.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const int rows = static_cast<int>(profile.size());
    for (int i = 0; i < rows; ++i) {
        const ProfilePoint& p = profile[static_cast<size_t>(i)];
        // The last column repeats the first at a full turn: the positions meet, but u is 1 there
        // instead of 0, so a texture does not run backwards across the seam. With 36 segments a
        // row has 37 vertices.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            float c = std::cos(phi), s = std::sin(phi);
            MeshVertex v;
            v.position = {p.r * c, p.y, p.r * s};
            v.normal = Vector3{p.normal.x * c, p.normal.y, p.normal.x * s}.normalized();
            v.uv = {static_cast<float>(j) / static_cast<float>(segments),
                    rows > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(rows - 1) : 0.0f};
            m.vertices.push_back(v);
        }
    }
    // Vertex j of row i lies at base + i * stride + j. Each cell between two rows becomes two
    // triangles; where a row has radius 0, one of them collapses to no area.
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = base + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
            AddTriangle(m, a, a + 1, a + stride);
            AddTriangle(m, a + 1, a + stride + 1, a + stride);
        }
}

/// Fills in normals of a smooth profile from its tangents.
std::vector<ProfilePoint> SmoothProfile(const std::vector<Vector2>& pts) {
    std::vector<ProfilePoint> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The tangent runs from the previous point to the next, and at either end from the point
        // itself. Turning it by a quarter gives the normal, which is outward only because the
        // profile runs top to bottom: a tangent of (0, -1) at the equator gives (1, 0).
        Vector2 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < pts.size() ? i + 1 : i];
        Vector2 t = next - prev;
        out.push_back({pts[i].x, pts[i].y, Vector2{-t.y, t.x}.normalized()});
    }
    // The poles face straight up or down.
    if (!out.empty() && out.front().r < 1e-4f) out.front().normal = {0, 1};
    // A one-sided tangent would tilt the normal here and leave a visible point at the pole.
    if (!out.empty() && out.back().r < 1e-4f) out.back().normal = {0, -1};
    return out;
}

std::vector<Vector2> Ellipse(Vector2 centre, float rx, float ry, int steps) {
    std::vector<Vector2> pts;
    for (int i = 0; i <= steps; ++i) {
        // The angle runs from 0 at the top to half a turn at the bottom, which gives steps + 1
        // points in the order Lathe and SmoothProfile expect.
        float th = Mathf::PI * static_cast<float>(i) / static_cast<float>(steps);
        pts.push_back({centre.x + rx * std::sin(th), centre.y + ry * std::cos(th)});
    }
    return pts;
}

void Disc(Mesh& m, float r, float y, bool up, int segments) {
    // Both rows carry the same vertical normal, so the disc shades flat. The order of centre and
    // rim is swapped for the lower side to turn its triangles over.
    Vector2 n{0, up ? 1.0f : -1.0f};
    if (up)
        Lathe(m, {{0, y, n}, {r, y, n}}, segments);
    else
        Lathe(m, {{r, y, n}, {0, y, n}}, segments);
}

/// One face of a cube grid: vertices at normal * 0.5 + u * a + v * b for every a, b in coords.
void GridFace(Mesh& m, Vector3 n, Vector3 u, Vector3 v, const std::vector<float>& coords) {
    // Vertex (i, j) lies at base + i * k + j, with i along u and j along v. Two coordinates give
    // one square of two triangles; 12 give 121 squares.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const size_t k = coords.size();
    for (size_t i = 0; i < k; ++i)
        for (size_t j = 0; j < k; ++j) {
            MeshVertex vx;
            vx.position = n * 0.5f + u * coords[i] + v * coords[j];
            vx.normal = n;
            vx.uv = {coords[i] + 0.5f, coords[j] + 0.5f};
            m.vertices.push_back(vx);
        }
    for (size_t i = 0; i + 1 < k; ++i)
        for (size_t j = 0; j + 1 < k; ++j) {
            uint32_t a = base + static_cast<uint32_t>(i * k + j);
            AddTriangle(m, a, a + static_cast<uint32_t>(k), a + 1);
            AddTriangle(m, a + static_cast<uint32_t>(k), a + static_cast<uint32_t>(k) + 1, a + 1);
        }
}

// Each row holds a face's normal, u and v, chosen so that the cross product of u and v is the
// normal. GridFace winds its triangles by that rule.
const Vector3 kFaces[6][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

void Box(Mesh& m) {
    for (const auto& f : kFaces) GridFace(m, f[0], f[1], f[2], {-0.5f, 0.5f});
}

void RoundedBox(Mesh& m, float roundness, int detail) {
    // The lower limit keeps the radius above zero; at the upper limit of 0.5 the inner box shrinks
    // to a point and the shape becomes a sphere.
    const float r = Mathf::Clamp(roundness, 0.01f, 0.5f);
    const float inner = 0.5f - r;
    // Grid lines across each rounded band: a quarter turn of an edge is twice as many steps.
    const int band = detail == 0 ? 5 : (detail == 1 ? 2 : 1);
    // Lines crowd into the rounded bands and leave the flat middle as one wide cell. A roundness
    // of 0.15 at full detail gives -0.5, -0.47 and so on to -0.35, then 0.35 up to 0.5. When inner
    // is about 0 the two middle lines would coincide, so only one is added.
    std::vector<float> coords;
    for (int i = 0; i < band; ++i) coords.push_back(-0.5f + r * static_cast<float>(i) / band);
    coords.push_back(-inner);
    if (inner > 1e-4f) coords.push_back(inner);
    for (int i = band - 1; i >= 0; --i) coords.push_back(0.5f - r * static_cast<float>(i) / band);
    for (const auto& f : kFaces) GridFace(m, f[0], f[1], f[2], coords);
    for (MeshVertex& v : m.vertices) {
        // q is the nearest point of the inner box, and the vertex is moved to distance r from it.
        // With r = 0.15 the corner (0.5, 0.5, 0.5) has q at 0.35 on each axis and lands at about
        // 0.437, while a vertex on the flat part stays where it was.
        Vector3 q{Mathf::Clamp(v.position.x, -inner, inner),
                  Mathf::Clamp(v.position.y, -inner, inner),
                  Mathf::Clamp(v.position.z, -inner, inner)};
        Vector3 d = (v.position - q).normalized();
        if (d.sqrMagnitude() < 0.5f) d = v.normal;
        v.position = q + d * r;
        v.normal = d;
    }
}

void Gem(Mesh& m) {
    const int n = 8;
    const float tableR = 0.3f, tableY = 0.28f, girdleR = 0.5f, girdleY = 0.04f, culetY = -0.5f;
    auto ring = [&](float r, float y, int k) {
        // The half step of 22.5 degrees turns flat sides, not corners, towards the x and z axes.
        float a = 2.0f * Mathf::PI * static_cast<float>(k) / n + Mathf::PI / n;
        return Vector3{r * std::cos(a), y, r * std::sin(a)};
    };
    auto face = [&](std::initializer_list<Vector3> pts) {
        // A face has its own vertices and one normal taken from its first three points, which
        // keeps the edges between facets sharp. The points must be flat and convex, since they are
        // split as a fan: four give the triangles 0, 1, 2 and 0, 2, 3.
        std::vector<Vector3> p(pts);
        Vector3 nrm = Vector3::Cross(p[1] - p[0], p[2] - p[0]).normalized();
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (Vector3 q : p) m.vertices.push_back({q, nrm, {}, {q.x + 0.5f, q.z + 0.5f}});
        for (uint32_t i = 1; i + 1 < p.size(); ++i) AddTriangle(m, base, base + i, base + i + 1);
    };
    Vector3 centre{0, tableY, 0};
    for (int k = 0; k < n; ++k) {
        face({centre, ring(tableR, tableY, k), ring(tableR, tableY, k + 1)});
        face({ring(tableR, tableY, k), ring(girdleR, girdleY, k), ring(girdleR, girdleY, k + 1),
              ring(tableR, tableY, k + 1)});
        face({ring(girdleR, girdleY, k), Vector3{0, culetY, 0}, ring(girdleR, girdleY, k + 1)});
    }
}

void Torus(Mesh& m, int segments, int detail) {
    const float major = 0.35f, minor = 0.15f;
    // 16, 8 or 4 steps around the tube. The outer radius is major + minor = 0.5, which makes the
    // ring 1 m across.
    const int tube = 16 >> detail;
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // Both loops include their end value, so the seams around the ring and around the tube have
    // doubled vertices with a texture coordinate of 1.
    for (int i = 0; i <= segments; ++i) {
        float phi = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        Vector3 dir{std::cos(phi), 0, std::sin(phi)};
        for (int j = 0; j <= tube; ++j) {
            float th = 2.0f * Mathf::PI * static_cast<float>(j) / tube;
            Vector3 nrm = dir * std::cos(th) + Vector3::up() * std::sin(th);
            m.vertices.push_back({dir * major + nrm * minor,
                                  nrm,
                                  {},
                                  {static_cast<float>(i) / static_cast<float>(segments),
                                   static_cast<float>(j) / tube}});
        }
    }
    const uint32_t stride = tube + 1;
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < tube; ++j) {
            uint32_t a = base + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
            AddTriangle(m, a, a + stride, a + 1);
            AddTriangle(m, a + 1, a + stride, a + stride + 1);
        }
}

void Balloon(Mesh& m, int segments, int detail) {
    // An egg: a sphere whose lower half is stretched and pinched towards the knot.
    std::vector<Vector2> body;
    const int steps = 28 >> detail;
    for (int i = 0; i <= steps; ++i) {
        float th = Mathf::PI * static_cast<float>(i) / steps;
        float c = std::cos(th), s = std::sin(th);
        // Zero in the upper half, so only the lower half is pinched. At c = -0.8 and s = 0.6 the
        // radius falls from 0.3 to about 0.254, and y is -0.46.
        float below = std::max(0.0f, -c);
        float r = 0.5f * s * (1.0f - 0.3f * below * below * below);
        float y = 0.06f + 0.5f * c * (c < 0 ? 1.3f : 1.0f);
        body.push_back({r, y});
    }
    Lathe(m, SmoothProfile(body), segments);
    // The knot spans y from -0.56 to -0.68 and overlaps the body, which ends at -0.59. Its lowest
    // point must match BalloonKnotPoint. The minimum counts keep it round at the coarsest detail,
    // where halving would leave 2 steps and 4 segments.
    Lathe(m, SmoothProfile(Ellipse({0, -0.62f}, 0.075f, 0.06f, std::max(4, 10 >> detail))),
          std::max(6, segments / 2));
}

/// Orients every triangle outwards (by its vertices' normals), fills in hull normals and bounds.
void Finish(Mesh& m) {
    // Swapping two corners reverses a triangle that opposes its vertex normals, so a builder with
    // correct normals may list corners in either order. Collapsed triangles have a zero cross
    // product and stay as they are.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &c = m.vertices[m.indices[t + 2]];
        Vector3 cr = Vector3::Cross(b.position - a.position, c.position - a.position);
        if (Vector3::Dot(cr, a.normal + b.normal + c.normal) < 0)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    // Faces meeting at one position: their distinct normals decide the hull direction.
    using Key = std::tuple<long, long, long>;
    auto keyOf = [](Vector3 p) {
        // Rounding to a ten-thousandth of a unit lets vertices at the same place match despite
        // small float differences, such as the two ends of a seam.
        return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<Key, std::vector<Vector3>> normalsAt;
    for (const MeshVertex& v : m.vertices) {
        auto& list = normalsAt[keyOf(v.position)];
        bool seen = false;
        // Normals within about 2.5 degrees of a listed one count as the same, so a face is not
        // weighted by how many vertices it has at the position.
        for (Vector3 n : list) seen = seen || Vector3::Dot(n, v.normal) > 0.999f;
        if (!seen) list.push_back(v.normal);
    }
    m.boundsMin = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    m.boundsMax = -m.boundsMin;
    for (MeshVertex& v : m.vertices) {
        const auto& list = normalsAt[keyOf(v.position)];
        Vector3 sum;
        for (Vector3 n : list) sum += n;
        Vector3 d = sum.normalized();
        // Normals that cancel out give no direction, so the vertex's own normal is used.
        if (d.sqrMagnitude() < 0.5f) d = v.normal;
        float minDot = 1.0f;
        for (Vector3 n : list) minDot = std::min(minDot, Vector3::Dot(d, n));
        // At a cube corner d is (1, 1, 1) / 1.732 and its dot product with each face normal is
        // 0.577, so the hull normal becomes (1, 1, 1) and each face moves out by one. The lower
        // limit of 0.34 keeps sharp tips from shooting out more than about 2.9 times the rim
        // width.
        v.hullNormal = d * (1.0f / Mathf::Clamp(minDot, 0.34f, 1.0f));
        m.boundsMin = Vector3::Min(m.boundsMin, v.position);
        m.boundsMax = Vector3::Max(m.boundsMax, v.position);
    }
}

}  // namespace

int MeshDetailFor(float diameterPx) {
    // A chord of an n-gon strays r (1 - cos(pi / n)) from its circle: under half a pixel for
    // 9 segments up to 16 px across, for 18 up to 64 px.
    if (diameterPx < 16.0f) return 2;
    // The limits are exclusive: exactly 16 px already gets detail 1, and exactly 64 px the full
    // mesh.
    if (diameterPx < 64.0f) return 1;
    return 0;
}

int RoundedBoxDetailFor(float radiusPx) {
    // The deepest a flat triangle's edge cuts under the rounded surface (the corners, where three
    // bands meet, are the coarsest): 13.4 % of the radius with 2 steps a quarter turn, 5.1 % with
    // 4, 0.97 % with 10. Under half a pixel up to a radius of 3.7 px, then 9.7 px.
    if (radiusPx < 3.7f) return 2;
    if (radiusPx < 9.7f) return 1;
    return 0;
}

Mesh BuildMesh(MeshKey key) {
    Mesh m;
    // An out-of-range detail would make the shifts below meaningless. The valid ones give 36, 18
    // or 9 segments and 24, 12 or 6 arc steps.
    const int detail = std::clamp(key.detail, 0, MeshDetailCoarsest);
    const int seg = 36 >> detail;
    const int arc = 24 >> detail;  // steps of a half circle in a profile
    switch (key.shape) {
        case MeshShape::Box:
            Box(m);
            break;
        case MeshShape::RoundedBox:
            RoundedBox(m, key.roundness, detail);
            break;
        case MeshShape::Sphere:
            Lathe(m, SmoothProfile(Ellipse({0, 0}, 0.5f, 0.5f, arc)), seg);
            break;
        case MeshShape::Capsule: {
            std::vector<Vector2> pts = Ellipse({0, 0.5f}, 0.5f, 0.5f, arc);
            // Both halves keep their equator row, and the gap between those two rows becomes the
            // straight side. The tolerance below keeps the lower equator when rounding puts it
            // just above -0.5.
            pts.resize(static_cast<size_t>(arc / 2 + 1));  // top half down to the equator
            for (Vector2 p : Ellipse({0, -0.5f}, 0.5f, 0.5f, arc)) {
                if (p.y <= -0.5f + 1e-4f) pts.push_back(p);
            }
            std::vector<ProfilePoint> prof;
            for (Vector2 p : pts) {
                // Normals point away from the centre of the nearer half sphere, so both equator
                // rows face straight out and the side shades as a true cylinder.
                Vector2 c{0, p.y >= 0.5f - 1e-4f ? 0.5f : (p.y <= -0.5f + 1e-4f ? -0.5f : p.y)};
                prof.push_back({p.x, p.y, (p - c).normalized()});
            }
            prof.front().normal = {0, 1};
            prof.back().normal = {0, -1};
            Lathe(m, prof, seg);
            break;
        }
        case MeshShape::Cylinder:
            // Caps and side do not share vertices, so the rim has a separate normal for each and
            // stays a hard edge.
            Disc(m, 0.5f, 1.0f, true, seg);
            Lathe(m, {{0.5f, 1.0f, {1, 0}}, {0.5f, -1.0f, {1, 0}}}, seg);
            Disc(m, 0.5f, -1.0f, false, seg);
            break;
        case MeshShape::Cone: {
            // The side runs by (0.5, -1) in radius and height, and (1, 0.5) is perpendicular to
            // it. The tip keeps this slanted normal instead of pointing up.
            Vector2 n = Vector2{1.0f, 0.5f}.normalized();
            Lathe(m, {{0, 0.5f, n}, {0.5f, -0.5f, n}}, seg);
            Disc(m, 0.5f, -0.5f, false, seg);
            break;
        }
        case MeshShape::Plane:
            // A zero normal puts the grid at y = 0, and axes of length 10 stretch it from -5 to 5.
            // The real normals must be set before Finish, which orients the triangles by them.
            GridFace(m, {0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {-0.5f, 0.5f});
            for (MeshVertex& v : m.vertices) v.normal = Vector3::up();
            break;
        case MeshShape::Balloon:
            Balloon(m, seg, detail);
            break;
        case MeshShape::Gem:
            Gem(m);
            break;
        case MeshShape::Torus:
            Torus(m, seg, detail);
            break;
    }
    Finish(m);
    return m;
}

const Mesh& ProceduralMesh(MeshKey key) {
    static std::map<std::tuple<int, int, int>, std::unique_ptr<Mesh>> cache;
    // Roundness is cached in thousandths, so 0.15 and 0.1502 share the mesh built for whichever
    // came first. Other shapes ignore roundness and use 0.
    int r = key.shape == MeshShape::RoundedBox
                ? static_cast<int>(std::lround(key.roundness * 1000.0f))
                : 0;
    switch (key.shape) {
        case MeshShape::Box:
        case MeshShape::Plane:
        case MeshShape::Gem:
            key.detail = 0;  // one mesh for every detail
            break;
        default:
            key.detail = std::clamp(key.detail, 0, MeshDetailCoarsest);
    }
    // Entries are never replaced or removed, so a returned reference stays valid while later calls
    // add meshes.
    auto& slot = cache[{static_cast<int>(key.shape), r, key.detail}];
    if (!slot) slot = std::make_unique<Mesh>(BuildMesh(key));
    return *slot;
}

}  // namespace Engine

/*
 * Small value types passed by copy, with most arithmetic inline and the longer routines defined in
 * Math.cpp. Scalar helpers in Mathf support the vectors, vectors support quaternions, and both
 * feed the matrices. Angles are degrees at the interface, except in Mathf's Sin and Cos, which
 * take radians. Products of rotations or matrices apply the right operand first. Quaternion
 * operations that rotate or invert expect unit length, which the factory functions supply for
 * usable input.
 */
#pragma once
// Value types of the game's world: vectors, rotations, colours, rays and 4x4 matrices.
// World axes: x right, y up, z away from the camera (left-handed, as the game was designed).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest normal float, not the gap between 1 and the next float, so it is far too small
    // to serve as a general comparison tolerance.
    static constexpr float Epsilon = 1.17549435e-38f;
    static constexpr float Infinity = __builtin_inff();

    // NaN fails both comparisons and passes through unchanged. The lower bound is tested first.
    static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    /// Linear blend from a to b, t clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // t outside [0, 1] extrapolates: from 0 to 10 at 1.5 gives 15.
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float v) {
        // Bounds may run downwards: a = 10, b = 0, v = 7.5 gives -2.5 / -10 = 0.25.
        return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        // Landing on the target when it is within reach prevents overshoot and jitter around it. A
        // negative maxDelta moves away from the target.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    /// Angle difference from a to b wrapped to (-180, 180] degrees.
    static float DeltaAngle(float a, float b) {
        // fmod leaves a value between -360 and 360, so one correction either way is enough. From
        // 350 to 10 is -340, which becomes 20.
        float d = std::fmod(b - a, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    }
    static float Repeat(float t, float length) {
        // floor makes negative input wrap upwards, unlike fmod: t = -1 with length 3 gives 2. The
        // clamp catches results that rounding pushes just outside the range. length must be above
        // zero.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Zero counts as positive, so the result is 1 or -1 and never 0.
    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static constexpr float Abs(float v) { return v < 0 ? -v : v; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Sin(float v) { return std::sin(v); }
    static float Cos(float v) { return std::cos(v); }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static bool Approximately(float a, float b) {
        // The tolerance grows with the values: around 1000 it is about 0.001. The tiny floor is
        // what lets 0 equal 0, since the comparison is strict.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
    }
    // In the default rounding mode halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and
    // 2.5 gives 2.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    // Rounds down rather than towards zero as a plain cast does: -0.5 gives -1. The result must
    // fit an int.
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    /// Smooth 2D noise, clamped to [0, 1]; 0.5 on integer lattice points.
    static float PerlinNoise(float x, float y);
    /// The same noise at double-precision coordinates: it repeats every NoisePeriod units, so
    /// far from the origin it is reduced in double before it is sampled.
    static float PerlinNoise(double x, double y);
    /// The noise's period along each axis.
    static constexpr double NoisePeriod = 256.0;
};

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares components exactly; for computed values, test the distance against a tolerance
    // instead.
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Vectors no longer than 1e-5 become zero, as dividing by so small a length would give a
    // meaningless direction or NaN.
    Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Clamping keeps the result on the segment between a and b.
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be given wherever a Vector3 is expected; z becomes 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // There is no range check: every index other than 0 and 1 selects z.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    // Explicit because the conversion drops z.
    explicit constexpr operator Vector2() const { return {x, y}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, which is enough for comparing lengths; the limit compared against
    // must be squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction, or zero for a (near) zero vector.
    Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the operands flips the result. With these axes right x up gives
    // forward, and up x forward gives right.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    // Multiplies component by component, which differs from both Dot and Cross.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // t beyond [0, 1] continues along the line past either end.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative: m <= maxDelta then fails even at the
        // target, and the division below would be 0 / 0.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float m = v.magnitude();
        // Shorter vectors come back unchanged. (3, 4, 0) limited to 2 has length 5 and becomes
        // (1.2, 1.6, 0).
        return m > maxLength && m > 0 ? v / m * maxLength : v;
    }
    /// Unsigned angle between two vectors in degrees.
    static float Angle(Vector3 a, Vector3 b) {
        // One root of the product replaces two separate lengths, and neither vector needs to be
        // normalized.
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // A zero vector has no direction, so the angle is reported as 0 instead of dividing by
        // zero.
        if (d < 1e-15f) return 0.0f;
        // Rounding can take the cosine of parallel vectors just past 1, and acos would then return
        // NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float s = onNormal.sqrMagnitude();
        // Dividing by the squared length means onNormal may have any usable length: (3, 4, 0) on
        // (2, 0, 0) has dot 6 and s = 4, so 1.5 * 2 gives (3, 0, 0). A near-zero onNormal gives
        // zero.
        return s < 1e-15f ? Vector3{} : onNormal * (Dot(v, onNormal) / s);
    }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Carries homogeneous coordinates for Matrix4x4: w = 1 lets translation act on a point, w = 0
// keeps it off a direction.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
};

/// A rotation. Euler angles are degrees, applied z, then x, then y.
struct Quaternion {
    // The default is the identity rotation, not four zeros.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares the stored numbers, so q and -q differ here although they rotate alike; Angle
    // treats them as equal.
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // The right operand acts first: (a * b) * v equals a * (b * v).
    constexpr Quaternion operator*(Quaternion r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    /// Rotates a vector.
    constexpr Vector3 operator*(Vector3 v) const {
        // Expands q * v * inverse(q) into two cross products, which is cheaper than two quaternion
        // products. It holds for unit quaternions only; another length would distort the vector.
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // For unit quaternions this is the cosine of half the angle between them, and a negative sign
    // means one should be negated to take the shorter way.
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quaternion Normalize(Quaternion q) {
        float m = std::sqrt(Dot(q, q));
        // A quaternion near zero has no usable rotation, so identity replaces it.
        if (m < 1e-12f) return identity();
        return {q.x / m, q.y / m, q.z / m, q.w / m};
    }
    Quaternion normalized() const { return Normalize(*this); }
    // Negating the vector part is the conjugate, which equals the inverse only at unit length.
    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 a = axis.normalized();
        // Quaternions store half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707). The
        // axis is normalized first, so its length does not affect the angle.
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    static Quaternion Euler(float ex, float ey, float ez) {
        // Read from right to left this turns about z, then x, then y. eulerAngles undoes exactly
        // this order, so the two must change together.
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
               AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    /// Normalized lerp along the shorter arc; t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Turns at an even rate along the shorter arc, unlike Lerp, whose speed varies a little on
    // wide arcs; t is clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    /// Angle between two rotations in degrees.
    static float Angle(Quaternion a, Quaternion b) {
        // The absolute value makes q and -q count as the same rotation, so the result stays within
        // 0 to 180.
        float d = std::fabs(Dot(a, b));
        // The dot product gives half the angle, hence the doubling. Rotations closer than about
        // 0.16 degrees read as 0, which keeps rounding noise out of acos.
        return d > 0.999999f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
    }
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float angle = Angle(from, to);
        // Avoids dividing by zero and finishes on the exact target once Angle reads 0.
        if (angle == 0.0f) return to;
        // Turns the step into a fraction of the arc: 30 degrees out of 90 is t = 1/3. The cap at 1
        // prevents overshoot.
        return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
    }
    // The shortest turn that carries one direction onto the other; lengths do not matter, since
    // both are normalized inside.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Rotation whose forward (z) looks along forward with up as close to upwards as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
};

// Channels are not clamped, so sums and scaling can leave [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Scales alpha along with the colour channels; to change brightness alone, alpha has to be
    // restored afterwards.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static constexpr Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  ///< unit length
    // A default ray has a zero direction, so GetPoint returns the origin for any finite distance.
    constexpr Ray() = default;
    // Normalizing here makes GetPoint's distance a true length: with direction (0, 0, 5),
    // GetPoint(2) lies 2 units away, not 10. Code that writes direction directly must keep it unit
    // length.
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Column-major 4x4 matrix (m[col * 4 + row]), as OpenGL reads it.
struct Matrix4x4 {
    // Starts as identity, so code that fills only some entries must clear the others first.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Arguments are row then column, while storage runs down the columns: the x translation (0, 3)
    // is m[12].
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    static constexpr Matrix4x4 identity() { return {}; }
    Matrix4x4 operator*(const Matrix4x4& o) const {
        // The product is built in a separate matrix, so m = m * m reads unmodified operands. The
        // right operand acts first on a vector.
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
                r(rr, c) = s;
            }
        return r;
    }
    Vector4 operator*(Vector4 v) const {
        return {(*this)(0, 0) * v.x + (*this)(0, 1) * v.y + (*this)(0, 2) * v.z + (*this)(0, 3) * v.w,
                (*this)(1, 0) * v.x + (*this)(1, 1) * v.y + (*this)(1, 2) * v.z + (*this)(1, 3) * v.w,
                (*this)(2, 0) * v.x + (*this)(2, 1) * v.y + (*this)(2, 2) * v.z + (*this)(2, 3) * v.w,
                (*this)(3, 0) * v.x + (*this)(3, 1) * v.y + (*this)(3, 2) * v.z + (*this)(3, 3) * v.w};
    }
    /// Transforms a point (with the projective divide).
    Vector3 MultiplyPoint(Vector3 p) const {
        Vector4 r = (*this) * Vector4{p.x, p.y, p.z, 1};
        // Where w is 0 the point has no finite image; the coordinates are then left undivided.
        float w = r.w != 0 ? r.w : 1.0f;
        return {r.x / w, r.y / w, r.z / w};
    }
    // Skips the divide, which suits matrices whose bottom row is 0, 0, 0, 1, such as those from
    // TRS. Perspective results need MultiplyPoint.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        Vector4 r = (*this) * Vector4{p.x, p.y, p.z, 1};
        return {r.x, r.y, r.z};
    }
    Vector3 MultiplyVector(Vector3 v) const {
        // With w = 0 the translation column drops out, while rotation and scale still apply, so a
        // unit vector may not stay unit length.
        Vector4 r = (*this) * Vector4{v.x, v.y, v.z, 0};
        return {r.x, r.y, r.z};
    }
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    /// Perspective projection for a camera looking along +z; depth maps near..far to -1..1.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    /// Orthographic projection of a box `halfHeight` m high each side of the axis, `aspect`
    /// times as wide, looking along +z; depth maps near..far to -1..1.
    static Matrix4x4 Orthographic(float halfHeight, float aspect, float nearZ, float farZ);
    // Works for any invertible matrix, projections included.
    Matrix4x4 inverse() const;
    // For a pure rotation matrix this equals the inverse at far lower cost; scale or translation
    // breaks that.
    Matrix4x4 transpose() const {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) r(rr, c) = (*this)(c, rr);
        return r;
    }
};

}  // namespace Engine

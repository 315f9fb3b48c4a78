/*
 * Holds the longer routines behind the value types: noise sampling, conversions between rotations,
 * angles and axes, interpolation, and the building and inverting of matrices. Rotations are
 * brought back to unit length before they are returned. Degenerate input, such as a zero direction
 * or a singular matrix, is mostly caught by a threshold test and given a fixed fallback such as
 * identity.
 */
#include "engine/core/Math.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace Engine {

float Mathf::PerlinNoise(float x, float y) {
    // stb's noise lies in about [-1, 1]; the game expects [0, 1].
    return Clamp01(stb_perlin_noise3(x, y, 0.0f, 0, 0, 0) * 0.5f + 0.5f);
}

float Mathf::PerlinNoise(double x, double y) {
    // A float near 10000 steps by about 0.001, a third of what a slow drift advances per frame;
    // reduced into one period first, the coordinate keeps its fine steps.
    auto reduce = [](double v) {
        // fmod keeps the sign of its input, so -1 stays -1 and the next line lifts it to 255, the
        // same point of the pattern.
        double r = std::fmod(v, NoisePeriod);
        return static_cast<float>(r < 0 ? r + NoisePeriod : r);
    };
    // The reduced values are floats, so this picks the float overload and does not call itself.
    return PerlinNoise(reduce(x), reduce(y));
}

namespace {
float WrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360 in float; this brings it to 0 and
    // keeps the range half open.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix of R = Ry * Rx * Rz, read back from the rows that isolate each angle.
    Quaternion q = Normalize(*this);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // For this rotation order m12 is minus the sine of x. Rounding can push it slightly past 1,
    // where asin would return NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // The limit is reached at about 89.2 degrees of pitch, where the terms used for y and z both
    // shrink towards zero and their ratio loses meaning.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: z folds into y.
        ey = std::atan2(-m20, m00);
        // At x = 90 only the difference of y and z can be seen, so y = 30, z = 10 reads back as y
        // = 20, z = 0. The angles differ from those put in, but the rotation is the same.
        ez = 0;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping one when the dot product is negative makes the
    // blend take the shorter way.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(th) close to zero and the weights below unstable; over so
    // small an arc a normalized lerp is almost the same.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    // The weights follow the arc, which gives an even turning speed. With th = 60 degrees and t =
    // 0.5 both are 0.5 / 0.866 = 0.577.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 f = from.normalized(), t = to.normalized();
    float d = Vector3::Dot(f, t);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, so the general formula has
    // no axis. Any perpendicular axis serves for a half turn: right is tried first, then up when f
    // itself lies along right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), f);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), f);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(f, t);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which normalize to the
    // half-angle form. At 90 degrees that is 1 and 1, giving 0.707 each. A zero input vector ends
    // here as identity.
    return Normalize({c.x, c.y, c.z, 1 + d});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(upwards, f).normalized();
    // When upwards is parallel to f there is no right axis to derive, so the shortest turn from +z
    // is used and the roll is whatever that gives.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times a component known to be large, since a small one would
    // magnify rounding errors. Identity has trace 3, so s = 4 and w = 1; a half turn about y has
    // trace -1 and takes the m11 branch, where s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    // Scale is applied first, then rotation, then translation: each of the first three columns is
    // a scaled axis after rotation, and the fourth is the position.
    Vector3 cx = q * Vector3{s.x, 0, 0}, cy = q * Vector3{0, s.y, 0}, cz = q * Vector3{0, 0, s.z};
    r(0, 0) = cx.x; r(1, 0) = cx.y; r(2, 0) = cx.z; r(3, 0) = 0;
    r(0, 1) = cy.x; r(1, 1) = cy.y; r(2, 1) = cy.z; r(3, 1) = 0;
    r(0, 2) = cz.x; r(1, 2) = cz.y; r(2, 2) = cz.z; r(3, 2) = 0;
    r(0, 3) = t.x; r(1, 3) = t.y; r(2, 3) = t.z; r(3, 3) = 1;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    Matrix4x4 r;
    float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    // A new matrix starts as identity, so the diagonal has to be cleared; a 1 left at (3, 3) would
    // be added to every w.
    for (float& v : r.m) v = 0;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    // Copies view z into w, so the later divide shrinks distant points. With near 1 and far 3, row
    // 2 gives 2z - 3: z = 1 becomes -1 / 1 = -1, and z = 3 becomes 3 / 3 = 1.
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
    Matrix4x4 r;
    for (float& v : r.m) v = 0;
    r(0, 0) = 1.0f / (halfHeight * aspect);
    r(1, 1) = 1.0f / halfHeight;
    r(2, 2) = 2.0f / (farZ - nearZ);
    // With near 1 and far 3, depth is z - 2, so it runs from -1 to 1 with no divide; w stays 1.
    r(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    const float* a = m;
    float inv[16];
    // Each entry is a signed 3x3 cofactor, already placed in transposed position, so dividing by
    // the determinant is all that remains.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of the cofactor result times the first column of the source gives the
    // determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A singular matrix, such as a TRS with a zero scale on one axis, yields identity. The test is
    // for exact zero, so a nearly singular matrix still gets divided and gives very large entries.
    if (det == 0) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

}  // namespace Engine

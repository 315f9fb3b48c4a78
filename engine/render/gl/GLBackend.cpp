#include "engine/render/gl/GLBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/core/Assets.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Registry.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Sky.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/text/Font.h"

namespace Engine {

namespace {

Vector3 Linear(Color c) {
    auto f = [](float v) { return std::pow(std::max(v, 0.0f), 2.2f); };
    return {f(c.r), f(c.g), f(c.b)};
}

struct Program {
    GLuint id = 0;
    uint64_t pass = 0;  ///< the lit pass whose camera and light it holds
    std::map<std::string, GLint> locations;
    GLint operator[](const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        locations.emplace(name, loc);
        return loc;
    }
};

bool Build(Program& p, const char* name, const char* vs, const char* fs, bool gles,
           std::string& error) {
    p.id = GL::BuildProgram(name, vs, fs, gles, error);
    return p.id != 0;
}

void SetMat4(GLint loc, const Matrix4x4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}
void SetMat3(GLint loc, const Matrix4x4& m) {
    // The normal matrix: inverse transpose of the upper 3x3.
    Matrix4x4 n = m.inverse().transpose();
    float a[9] = {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
    glUniformMatrix3fv(loc, 1, GL_FALSE, a);
}
void SetVec3(GLint loc, Vector3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
void SetColor(GLint loc, Color c) {
    glUniform4f(loc, c.r, c.g, c.b, c.a);
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

struct SpriteVtx {
    float x, y, z, u, v, r, g, b, a;
};

/// A run of sprite vertices drawn with one state.
struct SpriteBatch {
    GLint first = 0;
    GLsizei count = 0;
    int mode = 0;  // 0 soft disc, 1 glyph, 2 flat, 3 textured
    GLuint texture = 0;
    bool additive = false;
};

struct LightParams {
    Color color = Light::Defaults::color, ambientSky = Light::Defaults::ambientSky,
          ambientGround = Light::Defaults::ambientGround;
    float intensity = Light::Defaults::intensity, shadowStrength = Light::Defaults::shadowStrength,
          ambientIntensity = Light::Defaults::ambientIntensity;
    bool shadows = true;
    Vector3 dir = Light::Defaults::direction.normalized();
};

LightParams ReadLight() {
    LightParams L;
    if (Light* light = Light::main()) {
        L.color = light->color;
        L.ambientSky = light->ambientSky;
        L.ambientGround = light->ambientGround;
        L.intensity = light->intensity;
        L.shadowStrength = light->shadowStrength;
        L.ambientIntensity = light->ambientIntensity;
        L.shadows = light->shadows;
        if (light->direction().sqrMagnitude() > 1e-6f) L.dir = light->direction().normalized();
    }
    return L;
}

struct DrawItem {
    MeshRenderer* renderer;
    const Mesh* mesh;
    Matrix4x4 model;
    float distance;
    bool visible = true;  ///< inside the camera's frustum (a caster outside it still casts)
    Vector3 lo{}, hi{};   ///< the world box
    bool casts = false;   ///< drawn into this frame's shadow map
    bool onMap = true;    ///< lies on this frame's shadow map (off it, the shadow is not read)
    bool shades = false;  ///< its shadow can fall on a receiver in view (drawn or not)
};

/// What a lit pass (the scene, or a UI view) draws every mesh under.
struct LitPass {
    Matrix4x4 viewProj, lightVP;
    Vector3 camPos;
    LightParams light;
    bool shadows = false;
    float normalBias = 0.03f;   ///< metres off the surface a receiver reads the map
    float depthBias = 0.0015f;  ///< in the map's depth, 0..1 across the light's box
    uint64_t number = 0;
};

struct LitVariant {
    Program program;
    bool failed = false;
};

/// A rectangle of the shadow map's clip space (x and y, -1..1 across the map).
struct MapRect {
    float x0 = Mathf::Infinity, y0 = Mathf::Infinity, x1 = -Mathf::Infinity, y1 = -Mathf::Infinity;
    bool empty() const { return x0 > x1 || y0 > y1; }
    bool Overlaps(const MapRect& o) const {
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

/// Where a world box falls on the map of `lightVP` (an orthographic view), widened by `pad`.
MapRect OnMap(const Matrix4x4& lightVP, Vector3 lo, Vector3 hi, float pad) {
    MapRect r;
    for (int i = 0; i < 8; ++i) {
        const Vector3 c = lightVP.MultiplyPoint3x4(
            {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        r.x0 = std::min(r.x0, c.x - pad);
        r.y0 = std::min(r.y0, c.y - pad);
        r.x1 = std::max(r.x1, c.x + pad);
        r.y1 = std::max(r.y1, c.y + pad);
    }
    return r;
}

/// False when a world box lies wholly outside one plane of the frustum of `viewProj`: such a
/// mesh adds nothing to the picture, only vertex work (a UI view sees every model on its layers,
/// wherever they stand). The box is widened a little for outline rims and particles' spread.
bool InFrustum(const Matrix4x4& viewProj, Vector3 lo, Vector3 hi) {
    const Vector3 pad = (hi - lo) * 0.05f + Vector3{0.05f, 0.05f, 0.05f};
    lo = lo - pad;
    hi = hi + pad;
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        const Vector4 c =
            viewProj * Vector4{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f};
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

/// The mesh of `r` at the detail its size on screen asks for: the world box's diagonal seen
/// `viewportHeight` pixels high through `cam`.
const Mesh& MeshOnScreen(const MeshRenderer& r, const Camera& cam, float viewportHeight, Vector3 lo,
                         Vector3 hi, const RenderQuality& quality) {
    MeshKey key = r.meshKey();
    if (!quality.levelOfDetail || (key.shape == MeshShape::RoundedBox && !quality.roundedBoxDetail))
        return ProceduralMesh(key);
    const float across = (hi - lo).magnitude();
    float pixels;
    if (cam.orthographic) {
        pixels = across * viewportHeight / (2.0f * std::max(cam.orthographicSize, 1e-4f));
    } else {
        const Vector3 fwd = cam.transform()->rotation() * Vector3::forward();
        const float depth = Vector3::Dot((lo + hi) * 0.5f - cam.transform()->position(), fwd);
        // Reaching past the camera's plane, a mesh may fill the screen.
        const float nearest = depth - across * 0.5f;
        pixels = nearest <= 0.01f
                     ? Mathf::Infinity
                     : across * viewportHeight /
                           (2.0f * std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f) * nearest);
    }
    // A rounded box's edge is rounded by at most its roundness times its diagonal.
    key.detail = key.shape == MeshShape::RoundedBox
                     ? RoundedBoxDetailFor(Mathf::Clamp(key.roundness, 0.01f, 0.5f) * pixels)
                     : MeshDetailFor(pixels);
    return ProceduralMesh(key);
}

/// The scene's colour format when the window's framebuffer takes a resolve of it straight:
/// single-sampled, unsigned normalised, 8 bits a channel (with or without alpha), storing the
/// values it is given. 0 when it does not.
GLenum WindowResolveFormat(bool gles) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    const GLenum back = gles ? GL_BACK : GL_BACK_LEFT;
    auto get = [&](GLenum pname) {
        GLint v = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, pname, &v);
        return v;
    };
    const GLint r = get(GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE),
                g = get(GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE),
                b = get(GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE),
                a = get(GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE),
                type = get(GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE),
                encoding = get(GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING);
    // A desktop window is often sRGB-capable; with GL_FRAMEBUFFER_SRGB off (the renderer never
    // turns it on) it stores what it is given, as a linear one does.
    const bool storesAsGiven = encoding == GL_LINEAR ||
                               (!gles && encoding == GL_SRGB && !glIsEnabled(GL_FRAMEBUFFER_SRGB));
    // A context without a queryable window framebuffer reports an error here, not a format.
    if (glGetError() != GL_NO_ERROR || sampleBuffers != 0 || r != 8 || g != 8 || b != 8 ||
        (a != 8 && a != 0) || type != GL_UNSIGNED_NORMALIZED || !storesAsGiven)
        return 0;
    return a == 8 ? GL_RGBA8 : GL_RGB8;
}

/// World to the light's space: the light looks along +z.
Matrix4x4 LightView(Vector3 dir) {
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    return Matrix4x4::TRS(Vector3::zero(), Quaternion::LookRotation(dir, up), Vector3::one())
        .inverse();
}

/// The light's orthographic box: a square `radius` across either way of (x, y) in the light's
/// space, its depth from z0 to z1.
struct ShadowBox {
    float x = 0, y = 0, radius = 1, z0 = -1, z1 = 1;
};

Matrix4x4 LightViewProjection(const Matrix4x4& lightView, const ShadowBox& b) {
    Matrix4x4 proj;
    for (float& v : proj.m) v = 0;
    const float depth = std::max(b.z1 - b.z0, 1e-3f);
    proj(0, 0) = 1.0f / b.radius;
    proj(0, 3) = -b.x / b.radius;
    proj(1, 1) = 1.0f / b.radius;
    proj(1, 3) = -b.y / b.radius;
    proj(2, 2) = 2.0f / depth;
    proj(2, 3) = -(b.z0 + b.z1) / depth;
    proj(3, 3) = 1.0f;
    return proj * lightView;
}

/// The corners of a world box in the light's space, as a box there.
void InLightSpace(const Matrix4x4& lightView, Vector3 lo, Vector3 hi, Vector3& outLo,
                  Vector3& outHi) {
    outLo = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    outHi = -outLo;
    for (int i = 0; i < 8; ++i) {
        const Vector3 c = lightView.MultiplyPoint3x4(
            {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        outLo = Vector3::Min(outLo, c);
        outHi = Vector3::Max(outHi, c);
    }
}

/// How far from the camera a receiver still gets its shadow: past it the view's box would
/// spread one map over more than a player can make out.
constexpr float ShadowDistance = 60.0f;
constexpr float MaxShadowRadius = 40.0f;
/// A fitted box's texels are a centimetre or two, far finer than a mesh's facets: the read is
/// moved off the surface and its depth pulled towards the light by fixed distances instead, so
/// the faceted walls the light grazes (a hole's sides) stay clear of acne.
constexpr float MinNormalBias = 0.04f;
constexpr float DepthBias = 0.05f;

/// The world box of what `cam` sees up to ShadowDistance.
void FrustumBox(const Camera& cam, Vector3& lo, Vector3& hi) {
    const float farZ = std::min(cam.farClipPlane, cam.nearClipPlane + ShadowDistance);
    const Matrix4x4 proj =
        cam.orthographic
            ? Matrix4x4::Orthographic(std::max(cam.orthographicSize, 1e-4f), cam.aspect(),
                                      cam.nearClipPlane, farZ)
            : Matrix4x4::Perspective(cam.fieldOfView, cam.aspect(), cam.nearClipPlane, farZ);
    const Matrix4x4 inv = (proj * cam.worldToCameraMatrix()).inverse();
    lo = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    hi = -lo;
    for (int i = 0; i < 8; ++i) {
        const Vector4 c =
            inv * Vector4{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f};
        const Vector3 p = Vector3{c.x, c.y, c.z} * (1.0f / c.w);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
}

/// The radius of a fitted box, rounded up to a step of a quarter octave: the texel's size (and
/// so where shadows' edges fall) changes only when the view's extent crosses a step.
float SteppedRadius(float r) {
    const float steps = std::ceil(std::log2(std::max(r, 1.0f)) * 4.0f);
    return std::min(std::exp2(steps / 4.0f), MaxShadowRadius);
}

}  // namespace

struct GLBackend::Impl {
    bool gles = false;
    Program lit, shadow, outline, sky, sprite;
    std::map<const Mesh*, GpuMesh> meshes;
    std::map<std::string, GLuint> textures;
    GLuint white = 0, emptyVao = 0;
    GLuint shadowTex = 0, shadowFbo = 0;
    RenderQuality quality;  // fixed at Init: the shadow map is made once
    bool mapRead = false;   // a receiver in view lies on this frame's shadow map
    LitPass litPass;
    LitVariant litVariants[8];  // by key: textured 1, unlit 2, shadowed 4
    Program* boundLit = nullptr;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    // Single-sampled copy of the scene: GLES resolves a multisampled framebuffer only into one of
    // the same format, which the window's framebuffer need not be. Where it is (checked at Init),
    // the scene resolves straight into the window and the copy is never made: on a software
    // rasteriser that saves a pass over every pixel of the frame.
    GLuint resolveFbo = 0, resolveColor = 0;
    bool resolveToWindow = false, resolveChecked = false;
    GLenum sceneFormat = GL_RGBA8;
    int fboW = 0, fboH = 0, samples = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    size_t spriteCapacity = 0;
    // One texture per page of the game font's atlas, re-uploaded when the page's version moves.
    std::vector<GLuint> glyphPages;
    std::vector<uint64_t> glyphVersions;
    std::vector<SpriteVtx> spriteVerts;
    std::vector<SpriteBatch> batches;
    std::vector<DrawItem> opaque, transparent;
    std::vector<TextQuad> quads;
    std::vector<std::pair<float, ParticleSystem*>> systems;

    ~Impl() {
        for (auto& [m, g] : meshes) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
        for (auto& [p, t] : textures) glDeleteTextures(1, &t);
        GLuint progs[] = {lit.id, shadow.id, outline.id, sky.id, sprite.id};
        for (GLuint p : progs) glDeleteProgram(p);
        for (const LitVariant& v : litVariants) glDeleteProgram(v.program.id);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &shadowTex);
        if (!glyphPages.empty())
            glDeleteTextures(static_cast<GLsizei>(glyphPages.size()), glyphPages.data());
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteFramebuffers(1, &resolveFbo);
        glDeleteRenderbuffers(1, &resolveColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &spriteVao);
        glDeleteBuffers(1, &spriteVbo);
    }

    GpuMesh& Upload(const Mesh& m) {
        auto it = meshes.find(&m);
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, hullNormal)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(m.indices.size());
        glBindVertexArray(0);
        return meshes.emplace(&m, g).first->second;
    }

    void BeginBatch(int mode, GLuint tex, bool additive) {
        if (!batches.empty()) {
            SpriteBatch& b = batches.back();
            if (b.mode == mode && b.texture == tex && b.additive == additive) return;
        }
        batches.push_back({static_cast<GLint>(spriteVerts.size()), 0, mode, tex, additive});
    }

    /// a-b-c-d around the quad; colour ca at a and d, cb at b and c.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ua, Vector2 ub, Vector2 uc,
              Vector2 ud, Color ca, Color cb) {
        auto v = [&](Vector3 p, Vector2 uv, Color col) {
            spriteVerts.push_back({p.x, p.y, p.z, uv.x, uv.y, col.r, col.g, col.b, col.a});
        };
        v(a, ua, ca);
        v(b, ub, cb);
        v(c, uc, cb);
        v(a, ua, ca);
        v(c, uc, cb);
        v(d, ud, ca);
        batches.back().count += 6;
    }

    /// The particles on the camera's layers, farthest system first, into the sprite stream.
    void AddParticles(const Camera& cam, RenderStats& stats) {
        const Vector3 camPos = cam.transform()->position();
        const Quaternion camRot = cam.transform()->rotation();
        const Vector3 camFwd = camRot * Vector3::forward();
        systems.clear();
        for (ParticleSystem* p : EnabledList<ParticleSystem>::Items())
            if (!p->IsDestroyed() && p->particleCount() > 0 &&
                cam.cullingMask.Contains(p->gameObject()->layer))
                systems.push_back({Vector3::Dot(p->transform()->position() - camPos, camFwd), p});
        std::sort(systems.begin(), systems.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        const Vector3 right = camRot * Vector3::right(), up = camRot * Vector3::up();
        for (auto& [dist, p] : systems) {
            GLuint tex = p->material.texture.empty() ? 0 : Texture(p->material.texture);
            BeginBatch(tex ? 3 : 0, tex, p->additive);
            const bool local = !p->worldSpace;
            Matrix4x4 toWorld =
                local ? p->transform()->localToWorldMatrix() : Matrix4x4::identity();
            for (const Particle& q : p->particles()) {
                float f = q.age / q.lifetime;
                Color c = q.color * p->ColorAt(f) * p->material.color;
                float half = q.size * p->SizeAt(f) * 0.5f;
                Vector3 c0 = local ? toWorld.MultiplyPoint3x4(q.position) : q.position;
                Vector3 rx = right * half, uy = up * half;
                Quad(c0 - rx - uy, c0 + rx - uy, c0 + rx + uy, c0 - rx + uy, {0, 0}, {1, 0}, {1, 1},
                     {0, 1}, c, c);
                ++stats.particles;
            }
        }
    }

    /// Draws the sprite stream (lines, particles, labels) built since it was last cleared.
    void DrawSprites(const Matrix4x4& viewProj, RenderStats& stats) {
        if (!spriteVerts.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
            const size_t bytes = spriteVerts.size() * sizeof(SpriteVtx);
            if (bytes > spriteCapacity) {
                spriteCapacity = std::max(bytes, spriteCapacity * 2);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity), nullptr,
                             GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), spriteVerts.data());
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glUseProgram(sprite.id);
            SetMat4(sprite["uViewProj"], viewProj);
            glUniform1i(sprite["uTexture"], 0);
            glBindVertexArray(spriteVao);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            for (const SpriteBatch& b : batches) {
                if (b.count == 0) continue;
                glUniform1i(sprite["uMode"], b.mode);
                glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : white);
                if (b.additive)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDrawArrays(GL_TRIANGLES, b.first, b.count);
                ++stats.drawCalls;
            }
        }
    }

    GLuint Texture(const std::string& path) {
        if (path.empty()) return white;
        auto it = textures.find(path);
        if (it != textures.end()) return it->second;
        std::string error;
        std::string full = Assets::Resolve(Assets::Root(), path, error);
        int w = 0, h = 0, n = 0;
        unsigned char* px = full.empty() ? nullptr : stbi_load(full.c_str(), &w, &h, &n, 4);
        GLuint t = white;
        if (!px) {
            Log::Warning("texture '" + path + "' cannot be read" +
                         (error.empty() ? "" : ": " + error) + "; drawing it white");
        } else {
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            stbi_image_free(px);
        }
        textures.emplace(path, t);
        return t;
    }

    GLuint GlyphPage(int page) {
        while (static_cast<int>(glyphPages.size()) <= page) {
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glyphPages.push_back(t);
            glyphVersions.push_back(0);
        }
        return glyphPages[static_cast<size_t>(page)];
    }

    void UploadGlyphPages(const Font& font) {
        const auto& pages = font.pages();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (size_t i = 0; i < pages.size() && i < glyphPages.size(); ++i) {
            const FontAtlasPage& p = pages[i];
            if (glyphVersions[i] == p.version || p.pixels.empty()) continue;
            glyphVersions[i] = p.version;
            glBindTexture(GL_TEXTURE_2D, glyphPages[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, p.width, p.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         p.pixels.data());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    /// The lit program with the camera and light set; depth test and writes on, back faces culled.
    void BeginLit(const Matrix4x4& viewProj, Vector3 camPos, const LightParams& L, bool shadows,
                  const Matrix4x4& lightVP, float normalBias, float depthBias) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // our meshes wind outwards in a left-handed world
        litPass = {viewProj, lightVP,    camPos,    L,
                   shadows,  normalBias, depthBias, litPass.number + 1};
        boundLit = nullptr;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
    }

    /// The program `d` is drawn with: the one that branches on every uniform, or the variant
    /// built for just what `d` needs. A program is bound at most once a pass in a row, and gets
    /// the pass's camera and light the first time it is bound in the pass.
    Program& LitFor(const DrawItem& d, GLuint tex) {
        Program* p = &lit;
        if (quality.litVariants) {
            const bool unlit = d.renderer->material.unlit;
            const bool shadowed =
                !unlit && litPass.shadows && d.renderer->receiveShadows && d.onMap;
            const int key = (tex != white ? 1 : 0) | (unlit ? 2 : 0) | (shadowed ? 4 : 0);
            LitVariant& v = litVariants[key];
            if (!v.program.id && !v.failed) {
                const std::string defines =
                    "#define VARIANT\n#define TEXTURED " + std::to_string(key & 1) +
                    "\n#define UNLIT " + std::to_string((key >> 1) & 1) + "\n#define SHADOWED " +
                    std::to_string((key >> 2) & 1) + "\n#define SHADOW_TAPS " +
                    std::to_string(quality.FilterTaps()) + "\n";
                std::string error;
                v.program.id =
                    GL::BuildProgram("lit variant", GLShaders::LitVertex,
                                     (defines + GLShaders::LitFragment).c_str(), gles, error);
                // The general program draws the same pixels, only slower.
                if (!v.program.id) {
                    Log::Error(error);
                    v.failed = true;
                }
            }
            if (v.program.id) p = &v.program;
        }
        if (p != boundLit) {
            glUseProgram(p->id);
            boundLit = p;
            if (p->pass != litPass.number) {
                p->pass = litPass.number;
                SetPassUniforms(*p);
            }
        }
        return *p;
    }

    void SetPassUniforms(Program& p) {
        const LightParams& L = litPass.light;
        SetMat4(p["uViewProj"], litPass.viewProj);
        SetMat4(p["uLightViewProj"], litPass.lightVP);
        glUniform1f(p["uNormalBias"], litPass.normalBias);
        glUniform1f(p["uDepthBias"], litPass.depthBias);
        SetVec3(p["uLightDir"], L.dir);
        SetVec3(p["uLightColor"], Linear(L.color) * L.intensity);
        SetVec3(p["uAmbientSky"], Linear(L.ambientSky) * L.ambientIntensity);
        SetVec3(p["uAmbientGround"], Linear(L.ambientGround) * L.ambientIntensity);
        glUniform1f(p["uShadowStrength"], Mathf::Clamp01(L.shadowStrength));
        glUniform1i(p["uShadows"], litPass.shadows ? 1 : 0);
        const float texel = 1.0f / static_cast<float>(quality.shadowMapSize);
        glUniform2f(p["uShadowTexel"], texel, texel);
        glUniform1i(p["uShadowTaps"], quality.FilterTaps());
        glUniform1f(p["uShadowSpacing"], quality.TapSpacing());
        SetVec3(p["uCameraPos"], litPass.camPos);
        glUniform1i(p["uTexture"], 0);
        glUniform1i(p["uShadowMap"], 1);
    }

    void DrawLit(const DrawItem& d, RenderStats& stats) {
        if (!d.visible) return;
        const Material& mat = d.renderer->material;
        GpuMesh& g = Upload(*d.mesh);
        GLuint tex = Texture(mat.texture);
        Program& p = LitFor(d, tex);
        SetMat4(p["uModel"], d.model);
        SetMat3(p["uNormalMat"], d.model);
        SetColor(p["uColor"], mat.color);
        SetVec3(p["uAlbedo"], Linear(mat.color));
        glUniform3f(p["uEmission"], mat.emission.r, mat.emission.g, mat.emission.b);
        SetVec3(p["uEmissionLinear"], Linear(mat.emission));
        glUniform1f(p["uSmoothness"], mat.smoothness);
        glUniform1i(p["uUnlit"], mat.unlit ? 1 : 0);
        glUniform1i(p["uReceiveShadows"], d.renderer->receiveShadows ? 1 : 0);
        glUniform1i(p["uHasTexture"], tex != white ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.meshes;
    }

    /// Marks the casters whose shadow can fall on a receiver the camera sees. The lit shader
    /// reads the map only under a receiver it draws (one off the map is lit without a read),
    /// so a caster outside those texels changes no pixel: the game scene's far-off scenery (the
    /// shop's display, the tower's floors) is not drawn into the map of a level. `mapRead` is
    /// false when no receiver in view lies on the map at all: then it is not drawn.
    void MarkCasters(const Matrix4x4& lightVP, float radius, float normalBias) {
        // How far from its own texel a receiver reads, in the map's clip units (2 across): the
        // normal offset, the filter's taps, and the 2x2 comparison of each tap; with room over.
        const float texel = 2.0f / static_cast<float>(quality.shadowMapSize);
        const float reach =
            normalBias / radius +
            (static_cast<float>(quality.FilterTaps()) * quality.TapSpacing() + 2.0f) * texel;
        MapRect seen;
        for (auto* list : {&opaque, &transparent})
            for (DrawItem& d : *list) {
                d.onMap = false;
                if (!d.visible || !d.renderer->receiveShadows) continue;
                MapRect r = OnMap(lightVP, d.lo, d.hi, reach);
                r.x0 = std::max(r.x0, -1.0f);
                r.y0 = std::max(r.y0, -1.0f);
                r.x1 = std::min(r.x1, 1.0f);
                r.y1 = std::min(r.y1, 1.0f);
                if (r.empty()) continue;
                d.onMap = true;
                seen.x0 = std::min(seen.x0, r.x0);
                seen.y0 = std::min(seen.y0, r.y0);
                seen.x1 = std::max(seen.x1, r.x1);
                seen.y1 = std::max(seen.y1, r.y1);
            }
        mapRead = !seen.empty();
        for (auto* list : {&opaque, &transparent})
            for (DrawItem& d : *list)
                d.casts = d.shades = mapRead && d.renderer->castShadows &&
                                     OnMap(lightVP, d.lo, d.hi, 0.0f).Overlaps(seen);
        if (!quality.cullShadowCasters) {
            for (auto* list : {&opaque, &transparent})
                for (DrawItem& d : *list) {
                    d.casts = d.renderer->castShadows;
                    d.onMap = true;
                }
            mapRead = true;
        }
    }

    /// The light's box around what the camera sees: the receivers in view, each clipped to the
    /// view's frustum (up to ShadowDistance), so a level's own floors and walls get the map's
    /// texels whatever scenery stands on the camera's layers far off. The box's radius moves in
    /// steps and its centre in whole texels, so shadows' edges hold still as the camera moves.
    /// Its depth is set later, from the casters marked in it.
    ShadowBox FitToView(const Camera& cam, const Matrix4x4& lightView) const {
        Vector3 flo, fhi;
        FrustumBox(cam, flo, fhi);
        Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, hi = -lo;
        for (auto* list : {&opaque, &transparent})
            for (const DrawItem& d : *list) {
                if (!d.visible || !d.renderer->receiveShadows) continue;
                const Vector3 clo = Vector3::Max(d.lo, flo), chi = Vector3::Min(d.hi, fhi);
                if (clo.x > chi.x || clo.y > chi.y || clo.z > chi.z) continue;
                Vector3 llo, lhi;
                InLightSpace(lightView, clo, chi, llo, lhi);
                lo = Vector3::Min(lo, llo);
                hi = Vector3::Max(hi, lhi);
            }
        ShadowBox box;
        if (lo.x > hi.x) return box;  // no receiver in view: MarkCasters finds none on the map
        box.radius = SteppedRadius(std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f);
        const float texel = 2.0f * box.radius / static_cast<float>(quality.shadowMapSize);
        box.x = std::round((lo.x + hi.x) * 0.5f / texel) * texel;
        box.y = std::round((lo.y + hi.y) * 0.5f / texel) * texel;
        box.z0 = lo.z - 1.0f;
        box.z1 = hi.z + 1.0f;
        return box;
    }

    void ResizeScene(int w, int h) {
        if (w == fboW && h == fboH && sceneFbo) return;
        fboW = w;
        fboH = h;
        if (!sceneFbo) glGenFramebuffers(1, &sceneFbo);
        if (!sceneColor) glGenRenderbuffers(1, &sceneColor);
        if (!sceneDepth) glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, sceneFormat, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("the scene framebuffer is incomplete at " + std::to_string(w) + "x" +
                       std::to_string(h));
        if (samples > 0 && !resolveToWindow) MakeResolveCopy();
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }

    /// The single-sampled copy the scene resolves into when the window's framebuffer cannot take
    /// the resolve, at the scene's size.
    void MakeResolveCopy() {
        if (!resolveFbo) glGenFramebuffers(1, &resolveFbo);
        if (!resolveColor) glGenRenderbuffers(1, &resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, sceneFormat, fboW, fboH);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveColor);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("the resolve framebuffer is incomplete at " + std::to_string(fboW) + "x" +
                       std::to_string(fboH));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
};

GLBackend::GLBackend() = default;
GLBackend::~GLBackend() = default;

bool GLBackend::Init(std::string& error) {
    impl_ = std::make_unique<Impl>();
    Impl& s = *impl_;
    gles_ = s.gles = !epoxy_is_desktop_gl();
    int version = epoxy_gl_version();
    if ((gles_ && version < 30) || (!gles_ && version < 33)) {
        error = "OpenGL " + std::string(gles_ ? "ES 3.0" : "3.3") +
                " or newer is needed, this context has " + std::to_string(version / 10) + "." +
                std::to_string(version % 10);
        impl_.reset();
        return false;
    }
    using namespace GLShaders;
    if (!Build(s.lit, "lit", LitVertex, LitFragment, gles_, error) ||
        !Build(s.shadow, "shadow", ShadowVertex, ShadowFragment, gles_, error) ||
        !Build(s.outline, "outline", OutlineVertex, FlatFragment, gles_, error) ||
        !Build(s.sky, "sky", SkyVertex, SkyFragment, gles_, error) ||
        !Build(s.sprite, "sprite", GLShaders::SpriteVertex, SpriteFragment, gles_, error)) {
        impl_.reset();
        return false;
    }
    s.quality = RenderQuality::Current();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = s.samples = std::min(4, static_cast<int>(maxSamples));
    while (glGetError() != GL_NO_ERROR) {
    }
    if (s.samples > 0 && s.quality.resolveToWindow) {
        if (const GLenum format = WindowResolveFormat(gles_)) {
            s.resolveToWindow = true;
            s.sceneFormat = format;
        }
    }
    resolvesToWindow_ = s.resolveToWindow;

    const uint8_t whitePx[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePx);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const int ShadowSize = s.quality.shadowMapSize;
    glGenTextures(1, &s.shadowTex);
    glBindTexture(GL_TEXTURE_2D, s.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowSize, ShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is not supported";
        impl_.reset();
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &s.emptyVao);
    glGenVertexArrays(1, &s.spriteVao);
    glGenBuffers(1, &s.spriteVbo);
    glBindVertexArray(s.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
    const GLsizei stride = sizeof(SpriteVtx);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        impl_.reset();
        return false;
    }
    return true;
}

namespace {

/// The state the UI and service overlays are drawn in, after a world pass: no buffers or
/// textures bound, no depth or culling, alpha blending on.
void HandBackOverlayState() {
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace

void GLBackend::Lap(double PassTimes::*pass) {
    if (!timing_) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    stats_.passes.*pass += std::chrono::duration<double, std::milli>(now - lap_).count();
    lap_ = now;
}

void GLBackend::DrawScene() {
    Impl& s = *impl_;
    stats_ = {};
    if (timing_) {
        glFinish();  // what the last frame left queued is not this frame's
        lap_ = std::chrono::steady_clock::now();
    }
    const int w = std::max(1, Screen::width), h = std::max(1, Screen::height);
    s.ResizeScene(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Camera* cam = Camera::main();
    Color bg = cam ? cam->backgroundColor : Color::black();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glStencilMask(0xFF);
    // The sky covers every pixel: clearing the colour under it first would only cost a pass
    // over every sample.
    glClear((RenderSettings::drawSky ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT |
            GL_STENCIL_BUFFER_BIT);

    // Sky
    if (RenderSettings::drawSky) {
        const Sky& sky = RenderSettings::skybox;
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(s.sky.id);
        glUniform3f(s.sky["uTop"], sky.top.r, sky.top.g, sky.top.b);
        glUniform3f(s.sky["uHorizon"], sky.horizon.r, sky.horizon.g, sky.horizon.b);
        glUniform3f(s.sky["uBottom"], sky.bottom.r, sky.bottom.g, sky.bottom.b);
        glUniform1f(s.sky["uHorizonHeight"], Mathf::Clamp(sky.horizonHeight, 0.01f, 0.99f));
        glBindVertexArray(s.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
    }
    Lap(&PassTimes::clear);
    if (!cam) {
        HandBackOverlayState();
        return;
    }

    const Matrix4x4 view = cam->worldToCameraMatrix();
    const Matrix4x4 viewProj = cam->projectionMatrix() * view;
    const Vector3 camPos = cam->transform()->position();
    const Quaternion camRot = cam->transform()->rotation();
    const Vector3 camFwd = camRot * Vector3::forward();

    // What is drawn: opaque front to back, transparent back to front.
    s.opaque.clear();
    s.transparent.clear();
    Vector3 bmin{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, bmax = -bmin;
    for (MeshRenderer* r : EnabledList<MeshRenderer>::Items()) {
        if (r->IsDestroyed() || !cam->cullingMask.Contains(r->gameObject()->layer)) continue;
        Vector3 lo, hi;
        r->GetWorldBounds(lo, hi);
        const bool visible = InFrustum(viewProj, lo, hi);
        if (!visible && !r->castShadows) continue;
        const Mesh& m = MeshOnScreen(*r, *cam, static_cast<float>(h), lo, hi, s.quality);
        Matrix4x4 model = r->meshToWorldMatrix();
        Vector3 c = model.MultiplyPoint3x4((m.boundsMin + m.boundsMax) * 0.5f);
        DrawItem item{r, &m, model, Vector3::Dot(c - camPos, camFwd), visible, lo, hi};
        (r->material.transparent ? s.transparent : s.opaque).push_back(item);
        if (r->castShadows) {
            bmin = Vector3::Min(bmin, lo);
            bmax = Vector3::Max(bmax, hi);
        }
    }
    std::sort(s.opaque.begin(), s.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    std::sort(s.transparent.begin(), s.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    // Light and shadow map
    const LightParams L = ReadLight();
    const Vector3 lightDir = L.dir;
    const bool shadows = L.shadows && L.shadowStrength > 0 && bmin.x <= bmax.x;
    Matrix4x4 lightVP;
    float texelWorld = 0.02f, normalBias = 0.03f, depthBias = 0.0015f;
    if (shadows) {
        const Matrix4x4 lightView = LightView(lightDir);
        const int size = s.quality.shadowMapSize;
        ShadowBox box;
        if (s.quality.fitShadowToView) {
            box = s.FitToView(*cam, lightView);
        } else {
            // Around every caster on the camera's layers, seen or not.
            const Vector3 centre = lightView.MultiplyPoint3x4((bmin + bmax) * 0.5f);
            box.radius = std::clamp((bmax - bmin).magnitude() * 0.5f, 1.0f, MaxShadowRadius);
            box = {centre.x, centre.y, box.radius, centre.z - 2.0f * box.radius,
                   centre.z + 2.0f * box.radius};
        }
        lightVP = LightViewProjection(lightView, box);
        texelWorld = 2.0f * box.radius / static_cast<float>(size);
        normalBias = texelWorld * 1.5f;
        if (s.quality.fitShadowToView) normalBias = std::max(normalBias, MinNormalBias);
        s.MarkCasters(lightVP, box.radius, normalBias);
        if (s.quality.fitShadowToView && s.mapRead) {
            // The map's depth spans just what is drawn into it and read from it; a caster
            // outside the marked ones lies off the texels read, so clipping it changes nothing.
            float z0 = Mathf::Infinity, z1 = -Mathf::Infinity;
            for (auto* list : {&s.opaque, &s.transparent})
                for (const DrawItem& d : *list) {
                    if (!d.shades && !(d.onMap && d.visible)) continue;
                    Vector3 lo, hi;
                    InLightSpace(lightView, d.lo, d.hi, lo, hi);
                    z0 = std::min(z0, lo.z);
                    z1 = std::max(z1, hi.z);
                }
            // Whole metres, so the depth's scale holds still while things move a little.
            box.z0 = std::floor(z0) - 1.0f;
            box.z1 = std::ceil(z1) + 1.0f;
            lightVP = LightViewProjection(lightView, box);
            depthBias = DepthBias / (box.z1 - box.z0);
        }
    }
    if (shadows && s.mapRead) {
        const int size = s.quality.shadowMapSize;
        glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
        glViewport(0, 0, size, size);
        glDepthMask(GL_TRUE);  // the sky pass turned depth writes off, and a clear obeys the mask
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(s.shadow.id);
        for (auto* list : {&s.opaque, &s.transparent})
            for (const DrawItem& d : *list) {
                if (!d.casts) continue;
                GpuMesh& g = s.Upload(*d.mesh);
                SetMat4(s.shadow["uLightMVP"], lightVP * d.model);
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                ++stats_.drawCalls;
                ++stats_.shadowCasters;
            }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
        glViewport(0, 0, w, h);
    }
    Lap(&PassTimes::shadow);

    // Lit meshes
    s.BeginLit(viewProj, camPos, L, shadows, lightVP, normalBias, depthBias);

    auto drawLit = [&](const DrawItem& d) { s.DrawLit(d, stats_); };
    glDisable(GL_BLEND);
    for (const DrawItem& d : s.opaque) drawLit(d);
    Lap(&PassTimes::opaque);

    // Outlines: the back faces of a pushed-out hull peek out around the silhouette. Each body's
    // own silhouette is first marked in the stencil, so the hulls of its parts never show on the
    // body itself (eyes on a face, the joints between limbs), only around it.
    if (!EnabledList<Outline>::Items().empty()) {
        glUseProgram(s.outline.id);
        SetMat4(s.outline["uViewProj"], viewProj);
        SetVec3(s.outline["uCameraPos"], camPos);
        SetVec3(s.outline["uCameraForward"], camFwd);
        const float perDepth = 2.0f * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f) / 1920.0f;
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        int mark = 0;
        // The drawn meshes of an outlined body: the enabled renderers on its object or below.
        // A walk up from each drawn renderer allocates nothing, unlike collecting children.
        auto below = [](const MeshRenderer* r, const Transform* root) {
            for (const Transform* t = r->transform(); t; t = t->parent())
                if (t == root) return true;
            return false;
        };
        auto drawParts = [&](Outline* o, float widthPerDepth) {
            glUniform1f(s.outline["uWidthPerDepth"], widthPerDepth);
            for (const auto* list : {&s.opaque, &s.transparent})
                for (const DrawItem& d : *list) {
                    if (!d.visible || !below(d.renderer, o->transform())) continue;
                    GpuMesh& g = s.Upload(*d.mesh);
                    const Matrix4x4& model = d.model;
                    SetMat4(s.outline["uModel"], model);
                    SetMat3(s.outline["uNormalMat"], model);
                    glBindVertexArray(g.vao);
                    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
                    ++stats_.drawCalls;
                    if (widthPerDepth > 0) ++stats_.outlines;
                }
        };
        for (Outline* o : EnabledList<Outline>::Items()) {
            if (o->IsDestroyed()) continue;
            if (++mark > 255) {
                glClear(GL_STENCIL_BUFFER_BIT);
                mark = 1;
            }
            // The silhouette, occluded parts included: no colour, no depth.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDepthMask(GL_FALSE);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glStencilFunc(GL_ALWAYS, mark, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            drawParts(o, 0);
            // The rim outside it, hidden by what stands in front.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            glStencilFunc(GL_NOTEQUAL, mark, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            SetColor(s.outline["uColor"], o->color);
            drawParts(o, std::max(0.0f, o->width * Outline::widthScale) * perDepth);
            glCullFace(GL_BACK);
        }
        glDisable(GL_STENCIL_TEST);
    }
    Lap(&PassTimes::outline);

    // Transparent meshes
    if (!s.transparent.empty()) {
        s.boundLit = nullptr;  // the outlines took the program
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& d : s.transparent) drawLit(d);
    }
    Lap(&PassTimes::transparent);

    // Sprites: lines, particles and labels, built on the CPU into one stream.
    s.spriteVerts.clear();
    s.batches.clear();
    auto beginBatch = [&](int mode, GLuint tex, bool additive) {
        s.BeginBatch(mode, tex, additive);
    };
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ua, Vector2 ub, Vector2 uc,
                    Vector2 ud, Color ca, Color cb) { s.Quad(a, b, c, d, ua, ub, uc, ud, ca, cb); };

    for (LineRenderer* line : EnabledList<LineRenderer>::Items()) {
        if (line->IsDestroyed() || line->positionCount() < 2 ||
            !cam->cullingMask.Contains(line->gameObject()->layer))
            continue;
        beginBatch(2, 0, false);
        const int n = line->positionCount();
        const Color tint = line->material.color;
        for (int i = 0; i + 1 < n; ++i) {
            Vector3 p0 = line->WorldPoint(i), p1 = line->WorldPoint(i + 1);
            float f0 = static_cast<float>(i) / static_cast<float>(n - 1);
            float f1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            Vector3 along = (p1 - p0).normalized();
            Vector3 side =
                Vector3::Cross(along, (camPos - (p0 + p1) * 0.5f).normalized()).normalized();
            float w0 = Mathf::Lerp(line->startWidth, line->endWidth, f0) * 0.5f;
            float w1 = Mathf::Lerp(line->startWidth, line->endWidth, f1) * 0.5f;
            Color c0 = Color::Lerp(line->startColor, line->endColor, f0) * tint;
            Color c1 = Color::Lerp(line->startColor, line->endColor, f1) * tint;
            quad(p0 - side * w0, p1 - side * w1, p1 + side * w1, p0 + side * w0, {0, 0}, {1, 0},
                 {1, 1}, {0, 1}, c0, c1);
        }
    }

    s.AddParticles(*cam, stats_);

    Font* font = nullptr;
    for (TextMesh* t : EnabledList<TextMesh>::Items()) {
        if (t->IsDestroyed() || t->text.empty() ||
            !cam->cullingMask.Contains(t->gameObject()->layer))
            continue;
        float tw, th;
        if (!t->Layout(s.quads, tw, th)) continue;
        font = Font::Default();
        Matrix4x4 m = t->transform()->localToWorldMatrix();
        // A rim is the glyphs drawn in the rim colour at offsets around a circle under the fill
        // (the coverage atlas has no room around a glyph to grow it in the shader); sixteen
        // offsets keep its edge round at the sizes labels are seen at.
        constexpr int RimCopies = 16;
        const float r = t->outlineColor.a > 0 ? t->characterSize * 0.05f : 0.0f;
        const int passes = r > 0 ? RimCopies + 1 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const bool fill = pass == passes - 1;
            const float angle = static_cast<float>(pass) * 2.0f * Mathf::PI / RimCopies;
            const float ox = fill ? 0 : r * std::cos(angle);
            const float oy = fill ? 0 : r * std::sin(angle);
            const Color col = fill ? t->color : t->outlineColor;
            for (const TextQuad& q : s.quads) {
                beginBatch(1, s.GlyphPage(q.page), false);
                Vector3 a = m.MultiplyPoint3x4({q.x0 + ox, q.y0 + oy, 0}),
                        b = m.MultiplyPoint3x4({q.x1 + ox, q.y0 + oy, 0});
                Vector3 c = m.MultiplyPoint3x4({q.x1 + ox, q.y1 + oy, 0}),
                        d = m.MultiplyPoint3x4({q.x0 + ox, q.y1 + oy, 0});
                quad(a, b, c, d, {q.u0, q.v1}, {q.u1, q.v1}, {q.u1, q.v0}, {q.u0, q.v0}, col, col);
            }
        }
    }
    // Pages are uploaded after every label is laid out: layout rasterises the glyphs it meets.
    if (font) s.UploadGlyphPages(*font);

    s.DrawSprites(viewProj, stats_);
    Lap(&PassTimes::sprites);
    HandBackOverlayState();
}

void GLBackend::DrawView(const Camera& cam, PixelRect viewport, PixelRect clip) {
    Impl& s = *impl_;
    if (viewport.w <= 0 || viewport.h <= 0 || clip.w <= 0 || clip.h <= 0) return;
    glViewport(viewport.x, viewport.y, viewport.w, viewport.h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.x, clip.y, clip.w, clip.h);
    // The view stands on the UI under it, not in the world's depth.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    const Matrix4x4 viewProj =
        cam.ProjectionFor(static_cast<float>(viewport.w) / static_cast<float>(viewport.h)) *
        cam.worldToCameraMatrix();
    const Vector3 camPos = cam.transform()->position();
    const Vector3 camFwd = cam.transform()->rotation() * Vector3::forward();
    s.opaque.clear();
    s.transparent.clear();
    for (MeshRenderer* r : EnabledList<MeshRenderer>::Items()) {
        if (r->IsDestroyed() || !cam.cullingMask.Contains(r->gameObject()->layer)) continue;
        Vector3 lo, hi;
        r->GetWorldBounds(lo, hi);
        if (!InFrustum(viewProj, lo, hi)) continue;
        const Mesh& m = MeshOnScreen(*r, cam, static_cast<float>(viewport.h), lo, hi, s.quality);
        Matrix4x4 model = r->meshToWorldMatrix();
        Vector3 c = model.MultiplyPoint3x4((m.boundsMin + m.boundsMax) * 0.5f);
        DrawItem item{r, &m, model, Vector3::Dot(c - camPos, camFwd)};
        (r->material.transparent ? s.transparent : s.opaque).push_back(item);
    }
    std::sort(s.opaque.begin(), s.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    std::sort(s.transparent.begin(), s.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    // Models in the UI get the world's light but no shadows: the shadow map is the world's.
    s.BeginLit(viewProj, camPos, ReadLight(), false, Matrix4x4::identity(), 0.03f, 0.0015f);
    glDisable(GL_BLEND);
    for (const DrawItem& d : s.opaque) s.DrawLit(d, stats_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& d : s.transparent) s.DrawLit(d, stats_);
    // Its particles too (a burst over a model), with the view's own projection.
    s.spriteVerts.clear();
    s.batches.clear();
    s.AddParticles(cam, stats_);
    s.DrawSprites(viewProj, stats_);

    HandBackOverlayState();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, std::max(1, Screen::width), std::max(1, Screen::height));
}

void GLBackend::Present() {
    Impl& s = *impl_;
    Lap(&PassTimes::overlay);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
    if (s.resolveToWindow) {
        // The format check said yes; a driver that still refuses the first resolve gets the copy
        // from then on, that frame included. Errors of earlier calls are not the resolve's.
        if (!s.resolveChecked)
            while (glGetError() != GL_NO_ERROR) {
            }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s.fboW, s.fboH, 0, 0, s.fboW, s.fboH, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        const bool refused = !s.resolveChecked && glGetError() != GL_NO_ERROR;
        s.resolveChecked = true;
        if (!refused) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Lap(&PassTimes::present);
            return;
        }
        Log::Warning(
            "the window's framebuffer refused the scene's resolve; drawing through a copy");
        s.resolveToWindow = false;
        resolvesToWindow_ = false;
        s.MakeResolveCopy();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
    }
    if (s.resolveFbo) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.resolveFbo);
        glBlitFramebuffer(0, 0, s.fboW, s.fboH, 0, 0, s.fboW, s.fboH, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolveFbo);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.fboW, s.fboH, 0, 0, s.fboW, s.fboH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Lap(&PassTimes::present);
}

}  // namespace Engine

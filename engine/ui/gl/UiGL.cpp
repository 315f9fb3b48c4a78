// Draws the canvases over the 3D scene on the renderer's GL context: the UI's GL backend.
//
// The canvases are turned into one screen-space mesh per frame (UiMesh, no GL), which is
// uploaded into a single stream buffer and drawn batch by batch. Font atlas pages and sprites
// become textures on first use; a page is uploaded again when its version changes.
#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/text/Font.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiMesh.h"

namespace Engine {
namespace {

// Between the 3D scene and the present: the UI is drawn over the world, before the resolve.
constexpr int UiOrder = 500;

constexpr const char* VertexSource = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBox;    // position from the box centre, half size (px)
layout(location = 4) in vec3 aShape;  // corner radius, softness (px), fill
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vBox;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vBox = aBox;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* FragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vBox;
in vec3 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
// Signed distance (px) to a rounded box: negative inside.
float BoxDistance(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - (halfSize - vec2(radius));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
// With FILL defined, the program draws that fill alone: a software rasteriser runs both sides of
// a branch for every pixel, so a shape would pay for the texture fetches of the other fills.
#ifdef FILL
#define FILL_OF_VERTEX FILL
#else
#define FILL_OF_VERTEX int(vShape.z + 0.5)
#endif
void main() {
    int fill = FILL_OF_VERTEX;
    if (fill == 1) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
        return;
    }
    float d = BoxDistance(vBox.xy, vBox.zw, vShape.x);
    // Hard edges get one pixel of antialiasing; shadows fade over their softness.
    float coverage = vShape.y > 0.0 ? 1.0 - smoothstep(-vShape.y, vShape.y, d) : clamp(0.5 - d, 0.0, 1.0);
    vec4 c = vColor;
    if (fill == 2) {
        // Sprites are stored premultiplied, so filtering never pulls in the colour of clear
        // texels (dark fringes); the colour is straightened again after the filter.
        vec4 t = texture(uTexture, vUv);
        c *= vec4(t.rgb / max(t.a, 1.0 / 255.0), t.a);
    }
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

struct Texture {
    GLuint id = 0;
    uint64_t version = 0;
};

/// A program and its uniforms' places.
struct UiProgram {
    GLuint id = 0;
    GLint screen = -1, texture = -1;
    bool failed = false;
};

constexpr int FillKinds = 3;  // UiFill's values

// GL names are never deleted: the UI draws for the life of the context, and the context takes
// them with it when the process ends.
class UiGL {
public:
    void Draw() {
        if (!Renderer::hasGL()) {
            // The context went away (or never came): its objects went with it.
            if (ready_) Forget();
            return;
        }
        // A window closed and opened between two frames: the names are of the old context.
        if (ready_ && context_ != Renderer::contextGeneration()) Forget();
        if (failed_) return;
        if (!ready_ && !Init()) return;
        Ui::BuildMesh(mesh_);
        uploaded_ = false;

        if (mesh_.vertices.empty() && mesh_.views.empty()) return;

        size_t nextView = 0;
        bool bound = false;
        for (size_t i = 0; i <= mesh_.batches.size(); ++i) {
            // Views recorded before batch i are drawn between batch i - 1 and batch i.
            for (; nextView < mesh_.views.size() && mesh_.views[nextView].batch <= i; ++nextView) {
                if (bound) Unbind();
                bound = false;
                const UiViewPass& v = mesh_.views[nextView];
                Renderer::DrawView(*v.camera, Pixels(v.viewport), Pixels(v.clip));
            }
            if (i == mesh_.batches.size()) break;
            const UiBatch& b = mesh_.batches[i];
            if (b.count == 0) continue;
            if (!bound) {
                Bind();
                bound = true;
            }
            if (b.clipped) {
                const PixelRect c = Pixels(b.clip);
                glEnable(GL_SCISSOR_TEST);
                glScissor(c.x, c.y, c.w, c.h);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
            if (!fillVariants_) {
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first),
                             static_cast<GLsizei>(b.count));
                continue;
            }
            // Runs of quads of one fill, each with the program of its fill.
            const uint32_t end = b.first + b.count;
            for (uint32_t run = b.first; run < end;) {
                const int fill = FillOf(run);
                uint32_t next = run + 6;
                while (next < end && FillOf(next) == fill) next += 6;
                Use(ProgramFor(fill));
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run),
                             static_cast<GLsizei>(next - run));
                run = next;
            }
        }
        if (bound) Unbind();
    }

    int FillOf(uint32_t vertex) const {
        return static_cast<int>(mesh_.vertices[vertex].fill + 0.5f);
    }

    /// The program of one fill, built on first use; the general one if it does not build.
    UiProgram& ProgramFor(int fill) {
        if (fill < 0 || fill >= FillKinds) return general_;
        UiProgram& p = fills_[fill];
        if (!p.id && !p.failed) {
            std::string error;
            const std::string source =
                "#define FILL " + std::to_string(fill) + "\n" + FragmentSource;
            p.id = GL::BuildProgram("ui fill", VertexSource, source.c_str(), Renderer::isGLES(),
                                    error);
            if (!p.id) {
                Log::Error("UI " + error);
                p.failed = true;
                return general_;
            }
            p.screen = glGetUniformLocation(p.id, "uScreen");
            p.texture = glGetUniformLocation(p.id, "uTexture");
        }
        return p;
    }

    void Use(UiProgram& p) {
        if (&p == used_) return;
        used_ = &p;
        glUseProgram(p.id);
        glUniform2f(p.screen, static_cast<float>(Screen::width),
                    static_cast<float>(Screen::height));
        glUniform1i(p.texture, 0);
    }

    /// The program, the vertex stream with this frame's mesh, texture unit 0.
    void Bind() {
        used_ = nullptr;
        Use(general_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        if (!uploaded_) {
            const size_t bytes = mesh_.vertices.size() * sizeof(UiVertex);
            if (bytes > capacity_) {
                capacity_ = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr,
                             GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                            mesh_.vertices.data());
            uploaded_ = true;
        }
    }

    /// Leaves the state the renderer handed over.
    static void Unbind() {
        glDisable(GL_SCISSOR_TEST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindVertexArray(0);
        glUseProgram(0);
    }

    /// Whole pixels covering a rect.
    static PixelRect Pixels(Rect r) {
        const int x0 = static_cast<int>(std::floor(r.xMin())),
                  y0 = static_cast<int>(std::floor(r.yMin()));
        const int x1 = static_cast<int>(std::ceil(r.xMax())),
                  y1 = static_cast<int>(std::ceil(r.yMax()));
        return {x0, y0, x1 - x0, y1 - y0};
    }

    /// Drops GL names without deleting them (their context is gone).
    void Forget() {
        general_ = {};
        for (UiProgram& p : fills_) p = {};
        used_ = nullptr;
        vao_ = vbo_ = white_ = 0;
        pages_.clear();
        sprites_.clear();
        capacity_ = 0;
        ready_ = false;
    }

private:
    bool Init() {
        std::string error;
        general_.id =
            GL::BuildProgram("ui", VertexSource, FragmentSource, Renderer::isGLES(), error);
        if (!general_.id) {
            // Without its shader the UI cannot draw; say so once and keep the game running.
            Log::Error("UI " + error);
            failed_ = true;
            return false;
        }
        general_.screen = glGetUniformLocation(general_.id, "uScreen");
        general_.texture = glGetUniformLocation(general_.id, "uTexture");
        fillVariants_ = RenderQuality::Current().uiFillVariants;

        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const GLsizei stride = sizeof(UiVertex);
        auto attrib = [&](GLuint index, GLint size, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset));
        };
        attrib(0, 2, offsetof(UiVertex, x));
        attrib(1, 2, offsetof(UiVertex, u));
        attrib(2, 4, offsetof(UiVertex, r));
        attrib(3, 4, offsetof(UiVertex, lx));
        attrib(4, 3, offsetof(UiVertex, radius));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);

        // Untextured batches sample this, so every batch runs the same shader path.
        const uint8_t white[4] = {255, 255, 255, 255};
        white_ = NewTexture(GL_RGBA8, GL_RGBA, 1, 1, white);
        context_ = Renderer::contextGeneration();
        ready_ = true;
        return true;
    }

    static GLuint NewTexture(GLint internal, GLenum format, int w, int h, const uint8_t* pixels) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    }

    /// Premultiplied and mipmapped: icons are often drawn well below their pixel size.
    static GLuint SpriteTexture(const Sprite& sprite) {
        std::vector<uint8_t> px = sprite.pixels();
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                px[i + k] = static_cast<uint8_t>((px[i + k] * px[i + 3] + 127) / 255);
        GLuint id = NewTexture(GL_RGBA8, GL_RGBA, sprite.width(), sprite.height(), px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        return id;
    }

    GLuint TextureFor(const UiTexture& t) {
        if (t.kind == UiTextureKind::FontPage) {
            Font* font = Font::Default();
            if (!font || t.page < 0 || static_cast<size_t>(t.page) >= font->pages().size())
                return white_;
            const FontAtlasPage& page = font->pages()[static_cast<size_t>(t.page)];
            Texture& tex = pages_[t.page];
            if (!tex.id) {
                tex.id = NewTexture(GL_R8, GL_RED, page.width, page.height, page.pixels.data());
                tex.version = page.version;
            } else if (tex.version != page.version) {
                glBindTexture(GL_TEXTURE_2D, tex.id);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.width, page.height, GL_RED,
                                GL_UNSIGNED_BYTE, page.pixels.data());
                tex.version = page.version;
            }
            return tex.id;
        }
        if (t.kind == UiTextureKind::Sprite && t.sprite) {
            // Keyed by instance id, never by address: a sprite made in code may die and another
            // take its place in memory.
            Texture& tex = sprites_[t.sprite->GetInstanceID()];
            if (!tex.id && t.sprite->width() > 0 && t.sprite->height() > 0)
                tex.id = SpriteTexture(*t.sprite);
            return tex.id ? tex.id : white_;
        }
        return white_;
    }

    UiMesh mesh_;
    UiProgram general_;           ///< every fill, chosen per vertex
    UiProgram fills_[FillKinds];  ///< one fill each
    UiProgram* used_ = nullptr;   ///< bound since the last Bind
    bool fillVariants_ = true;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    size_t capacity_ = 0;
    uint64_t context_ = 0;  ///< the GL start the names belong to
    std::map<int, Texture> pages_;
    std::map<uint64_t, Texture> sprites_;
    bool ready_ = false, failed_ = false, uploaded_ = false;
};

UiGL& Backend() {
    static UiGL b;
    return b;
}

struct Hooks {
    Hooks() {
        World::AddHook(
            Stage::Render, [] { Backend().Draw(); }, UiOrder);
    }
};
const Hooks hooks;

}  // namespace
}  // namespace Engine

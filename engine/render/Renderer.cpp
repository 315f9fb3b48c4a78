/*
 * Connects the engine's frame to an optional OpenGL backend. Two hooks registered during static
 * initialisation draw the scene and later present it, leaving room between them for overlays. Each
 * looks the backend up when it runs, so InitGL and ShutdownGL take effect without registering
 * again, and with no backend the calls do nothing or report none. Statistics are copied out after
 * each hook.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <memory>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/gl/GLBackend.h"

namespace Engine {

namespace {
std::unique_ptr<GLBackend>& Backend() {
    static std::unique_ptr<GLBackend> b;
    return b;
}
bool skipDrawing = false;
bool passTiming = false;
uint64_t generation = 0;
RenderStats& LastStats() {
    static RenderStats s;
    return s;
}

struct Hooks {
    Hooks() {
        World::AddHook(
            Stage::Render,
            [] {
                if (auto& b = Backend(); b && !skipDrawing) {
                    b->DrawScene();
                    // Copied here as well as after the present, so code running between the two
                    // hooks already reads this frame's scene counts.
                    LastStats() = b->stats();
                }
            },
            Renderer::SceneOrder);
        World::AddHook(
            Stage::Render,
            [] {
                if (auto& b = Backend(); b && !skipDrawing) {
                    b->Present();
                    LastStats() = b->stats();  // with the UI's views and the passes' times
                }
            },
            Renderer::PresentOrder);
    }
};
const Hooks hooks;
}  // namespace

// The new backend is published, and the generation raised, only after Init succeeds; a failure
// leaves both as they were. The pass timing choice is kept outside the backend, so it can be made
// before GL starts and survives a restart.
bool Renderer::InitGL(std::string& error) {
    auto b = std::make_unique<GLBackend>();
    if (!b->Init(error)) return false;
    b->SetPassTiming(passTiming);
    ++generation;
    Backend() = std::move(b);
    return true;
}

void Renderer::ShutdownGL() {
    Backend().reset();
    LastStats() = {};
}

void Renderer::SetSkipDrawing(bool skip) {
    skipDrawing = skip;
}

void Renderer::SetPassTiming(bool on) {
    passTiming = on;
    if (auto& b = Backend()) b->SetPassTiming(on);
}

uint64_t Renderer::contextGeneration() {
    return generation;
}

bool Renderer::hasGL() {
    return Backend() != nullptr;
}
bool Renderer::isGLES() {
    return Backend() && Backend()->gles();
}
int Renderer::msaaSamples() {
    return Backend() ? Backend()->samples() : 0;
}
bool Renderer::resolvesToWindow() {
    return Backend() && Backend()->resolvesToWindow();
}
void Renderer::DrawView(const Camera& camera, PixelRect viewport, PixelRect clip) {
    if (auto& b = Backend(); b && !skipDrawing) b->DrawView(camera, viewport, clip);
}

const RenderStats& Renderer::stats() {
    return LastStats();
}

// GL delivers the bottom row first, so the rows are copied in reverse: with height 3, output row 0
// comes from row 2. Leaves framebuffer 0 bound and the pack alignment at 1.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!Backend()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // At least one pixel each way, so the buffers indexed below are never empty.
    width = std::max(1, Screen::width);
    height = std::max(1, Screen::height);
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // Rows must be packed without padding to match the `row` stride used in the copy.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<size_t>(y) * row]);
    return true;
}

bool Renderer::WriteScreenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(px, w, h)) {
        error = "a screenshot needs a window with OpenGL";
        return false;
    }
    // The frame is opaque whatever alpha the blending left behind.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        error = "cannot write the screenshot '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace Engine

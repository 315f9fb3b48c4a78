#pragma once
// Renderer: draws the world through the main camera once per frame, in the Render stage.
// Without a GL context (headless) it draws nothing and every visual component keeps its state,
// so the same game code runs with and without a window.
//
// The frame on a GL context, in Stage::Render hook order:
//   SceneOrder (0)       the 3D scene into the scene framebuffer (multisampled): sky, opaque
//                        meshes with shadows, outlines, transparent meshes, lines, particles,
//                        3D labels.
//   between 1 and 999    free for overlays (the UI). On entry the scene framebuffer is bound,
//                        the viewport covers the whole drawable (Screen::width x height), depth
//                        test off, depth writes off, blending on (SRC_ALPHA, ONE_MINUS_SRC_ALPHA),
//                        face culling off, scissor off, no program, vertex array or texture
//                        bound (texture unit 0 active). Leave the same state behind.
//   PresentOrder (1000)  the scene framebuffer is resolved into the window's framebuffer, which
//                        stays bound; the window shows it at the swap.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Camera;

/// A rectangle of whole screen pixels, origin bottom-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// Milliseconds of one frame spent in each pass, with pass timing on (see SetPassTiming).
struct PassTimes {
    double clear = 0;        ///< the clear and the sky
    double shadow = 0;       ///< the shadow map
    double opaque = 0;       ///< lit opaque meshes
    double outline = 0;      ///< outline silhouettes and rims
    double transparent = 0;  ///< lit transparent meshes
    double sprites = 0;      ///< lines, particles and labels: built, uploaded, drawn
    double overlay = 0;      ///< everything between the scene and the present (the UI, its views)
    double present = 0;      ///< the resolve into the window's framebuffer
};

struct RenderStats {
    int drawCalls = 0;      ///< GL draw calls of the last frame
    int meshes = 0;         ///< mesh renderers drawn
    int particles = 0;      ///< particles drawn
    int outlines = 0;       ///< meshes drawn with a rim
    int shadowCasters = 0;  ///< meshes drawn into the shadow map
    PassTimes passes;       ///< zero unless pass timing is on
};

class Renderer {
public:
    static constexpr int SceneOrder = 0;
    static constexpr int PresentOrder = 1000;

    /// Starts drawing with OpenGL on the current context (GL 3.3 core or GLES 3.0). False with
    /// `error` when the context is too old or a shader does not build.
    static bool InitGL(std::string& error);
    /// Releases every GL object (while the context is still current) and goes back to drawing
    /// nothing.
    static void ShutdownGL();
    static bool hasGL();
    /// Counts GL starts. Names a GL user made under an earlier count belong to a context that is
    /// gone (a window closed and opened again): in the new one they may name other objects.
    static uint64_t contextGeneration();
    /// Frames run while skipping draw nothing (a screenshot of a later frame needs only that one).
    static void SetSkipDrawing(bool skip);
    /// True on a GLES context.
    static bool isGLES();
    /// Multisample count of the scene framebuffer (0 without multisampling).
    static int msaaSamples();
    /// True when the multisampled scene resolves straight into the window's framebuffer; false
    /// when it goes through a single-sampled copy (the window's format differs, or the quality
    /// setting asks for the copy).
    static bool resolvesToWindow();

    static const RenderStats& stats();
    /// Waits for the GL at the end of every pass and times it into stats().passes. The waits
    /// take away the overlap of the CPU with the rasteriser, so a timed frame is slower than a
    /// plain one: this says where the time goes, not what a frame costs.
    static void SetPassTiming(bool on);

    /// From an overlay (the UI): draws the meshes on `camera`'s culling mask through its
    /// projection fitted to `viewport`, only inside `clip`, over what is drawn so far (the depth
    /// inside `clip` is cleared first). Leaves the overlay state behind. Nothing without GL.
    static void DrawView(const Camera& camera, PixelRect viewport, PixelRect clip);

    /// Reads the window's framebuffer after the frame was presented (before the swap): RGBA,
    /// top row first. False without a GL context.
    static bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Writes the window's framebuffer as a PNG. False with `error` set.
    static bool WriteScreenshot(const std::string& path, std::string& error);
};

}  // namespace Engine

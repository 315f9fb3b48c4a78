// The cost of drawing the game's own frames on SDL's offscreen driver (Mesa's software
// rasteriser on a machine without a GPU): the menu, a level in play with balloons on the puppet,
// the level-end screen, and the merge tower with 20 puppets, each at 540x960 and 1080x1920.
// Every frame is waited on with glFinish, so its time is its whole cost, simulation included.
//
// Each frame is drawn with the shipped quality (settings/render.json) and, in the same run, with
// the reference look it replaced (a 2048 map, 4x4 taps), so the two figures share the machine's
// load. Run with LP_NUM_THREADS=4: the rasteriser's threads stand for a mid-range phone's GPU.
#include <epoxy/gl.h>
#include "bench/support/AllocCounter.h"
#include "bench/support/GameScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/balloons/BalloonManager.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/mergetower/MergeTowerManager.h"

namespace {
using namespace Engine;

constexpr int WarmFrames = 20, TimedFrames = 60;
Bench::GameServices services;

bool Settle(int frames) {
    // Settling frames are simulated, not drawn: only the measured ones need pixels.
    Renderer::SetSkipDrawing(true);
    for (int i = 0; i < frames; ++i) World::RunFrame(Time::FrameTicks);
    Renderer::SetSkipDrawing(false);
    return true;
}

bool Menu(std::string& error) {
    if (!services.Start(UPFLOAT_SOURCE_ASSETS, true, error) || !Bench::LoadScene("1", error))
        return false;
    Settle(120);
    if (!GameManager::I || GameManager::I->currentGamePhase != GamePhase::Menu)
        return error = "the game scene did not open on the menu", false;
    return true;
}

bool InPlay(std::string& error) {
    if (!Menu(error)) return false;
    GameManager::I->StartLevel();
    Settle(60);
    PlayerManager* player = GameManager::I->player0.Get();
    if (!player || !BalloonManager::I) return error = "no puppet or balloon manager in play", false;
    // Three balloons on the puppet, pulling up, left and right, as a player would attach them.
    const ToolType tools[] = {ToolType::Up, ToolType::Left, ToolType::Right};
    int attached = 0;
    for (const auto& body : player->rb) {
        if (!body || attached == 3) continue;
        BalloonManager::I->currentToolType = tools[attached++];
        Transform* t = body->gameObject()->transform();
        const Collider* collider = body->gameObject()->GetComponent<Collider>();
        BalloonManager::I->SpawnBalloon(t, body.Get(), t->position(),
                                        collider ? collider->GetInstanceID() : 0, true);
    }
    Settle(10);
    if (GameManager::I->currentGamePhase != GamePhase::Game)
        return error = "the level ended before it was measured", false;
    return true;
}

bool LevelEnd(std::string& error) {
    if (!Menu(error)) return false;
    GameManager::I->StartLevel();
    Settle(60);
    GameManager::I->PlayerTouchedTheEnd();
    Settle(150);  // the end screen's entrance has played
    if (GameManager::I->currentGamePhase != GamePhase::End)
        return error = "the level did not end", false;
    return true;
}

bool MergeTower(std::string& error) {
    if (!Menu(error)) return false;
    GameManager::I->OpenMergeTower();
    Settle(60);
    MergeTowerManager* tower = MergeTowerManager::I;
    if (!tower) return error = "the merge tower did not open", false;
    // Neighbours of different values, so they stand side by side rather than merging.
    for (int i = 0; i < 20; ++i) {
        tower->SpawnAPuppet(tower->currentSpawnPos + Vector3{0, 0.8f * static_cast<float>(i), 0},
                            i % 2 == 0 ? 0 : 1 + i % 5, false, true);
        Settle(8);
    }
    Settle(120);
    return true;
}

struct Shot {
    const char* name;
    std::function<bool(std::string&)> build;
};
const Shot Shots[] = {
    {"menu", Menu}, {"in_play", InPlay}, {"level_end", LevelEnd}, {"merge_tower", MergeTower}};

struct Figure {
    double frameMs = 0;
    int drawCalls = 0;
    RenderStats stats;
    long allocsPerFrame = 0;
    int extra = 0;  ///< the balloons or puppets alive at the end
};

void DrawFrame() {
    World::RunFrame(Time::FrameTicks);
    glFinish();
    Window::Swap();
}

bool Measure(const Shot& shot, Figure& out, std::string& error) {
    if (!shot.build(error)) return false;
    for (int i = 0; i < WarmFrames; ++i) DrawFrame();  // shaders compiled, meshes uploaded
    std::vector<double> times;
    const long before = Bench::Allocations();
    for (int i = 0; i < TimedFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        DrawFrame();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    const long allocs = Bench::Allocations() - before;
    std::nth_element(times.begin(), times.begin() + TimedFrames / 2, times.end());
    out.frameMs = times[TimedFrames / 2];
    out.drawCalls = Renderer::stats().drawCalls;
    out.stats = Renderer::stats();
    out.allocsPerFrame = allocs / TimedFrames;
    if (MergeTowerManager::I)
        out.extra = static_cast<int>(MergeTowerManager::I->alivePuppets.size());
    else if (BalloonManager::I)
        out.extra = static_cast<int>(BalloonManager::I->aliveBalloons.size());
    return true;
}

bool Open(int width, int height, const RenderQuality& quality, std::string& error) {
    RenderQuality::SetCurrent(quality);
    WindowDesc desc;
    desc.width = width;
    desc.height = height;
    desc.hidden = true;
    return Window::Open(desc, error);
}
}  // namespace

int main(int argc, char** argv) {
    // Arguments, when given, name the frames to measure ("in_play", ...); else all of them.
    auto chosen = [&](const char* name) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0) return true;
        return false;
    };
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Bench::Scratch scratch("render-frame", UPFLOAT_SOURCE_ASSETS);
    std::string error;
    if (!RenderQuality::Load(error)) {
        std::fprintf(stderr, "render_frame: %s\n", error.c_str());
        return 1;
    }
    const RenderQuality shipped = RenderQuality::Current();
    RenderQuality reference;
    reference.shadowMapSize = 2048;
    reference.shadowFilter = ShadowFilter::Soft16;

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("renderer_threads %s\n",
                threads ? threads : std::to_string(std::thread::hardware_concurrency()).c_str());
    std::printf("shipped shadow map %d, %d taps a side; reference 2048, 4 taps a side\n",
                shipped.shadowMapSize, shipped.FilterTaps());
    std::printf("%-12s %-10s %9s %9s %6s %7s %6s\n", "frame", "size", "frame_ms", "ref_ms", "ratio",
                "draws", "allocs");
    const int sizes[][2] = {{540, 960}, {1080, 1920}};
    for (const auto& size : sizes) {
        for (const Shot& shot : Shots) {
            if (!chosen(shot.name)) continue;
            Figure figures[2];
            const RenderQuality* qualities[2] = {&shipped, &reference};
            for (int q = 0; q < 2; ++q) {
                if (!Open(size[0], size[1], *qualities[q], error) ||
                    !Measure(shot, figures[q], error)) {
                    std::fprintf(stderr, "render_frame: %s: %s\n", shot.name, error.c_str());
                    return 1;
                }
                if (q == 0 && size[0] == 540 && std::strcmp(shot.name, "menu") == 0)
                    std::printf("renderer %s\n",
                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
                Bench::FreshWorld();
                services.Stop();
                Window::Close();
            }
            std::printf(
                "%-12s %4dx%-5d %9.2f %9.2f %6.2f %7d %6ld  (%d alive, %d meshes, %d particles)\n",
                shot.name, size[0], size[1], figures[0].frameMs, figures[1].frameMs,
                figures[0].frameMs / figures[1].frameMs, figures[0].drawCalls,
                figures[0].allocsPerFrame, figures[0].extra, figures[0].stats.meshes,
                figures[0].stats.particles);
            std::fflush(stdout);
        }
    }
    return 0;
}

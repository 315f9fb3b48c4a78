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
#include <ctime>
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
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/mergetower/MergeTowerManager.h"
#include "game/mergetower/MergeTowerPuppet.h"

namespace {
using namespace Engine;

constexpr int WarmFrames = 20, TimedFrames = 60, PassFrames = 20;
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
    // Twenty puppets of mixed values that stay twenty: two of one value that met would merge
    // into one, and the frame would show fewer than it is named for.
    for (int i = 0; i < 20; ++i) {
        tower->SpawnAPuppet(tower->currentSpawnPos + Vector3{0, 0.8f * static_cast<float>(i), 0},
                            i % 2 == 0 ? 0 : 1 + i % 5, false, true);
        for (const auto& puppet : tower->alivePuppets)
            if (puppet) puppet->CanMerge = false;
        Settle(8);
    }
    Settle(120);
    return true;
}

/// The balloons on the puppet.
int PuppetBalloons() {
    if (!BalloonManager::I) return 0;
    int n = 0;
    for (const auto& b : BalloonManager::I->aliveBalloons)
        if (b && b->isAlive && b->isAttachedToThePlayer) ++n;
    return n;
}

int TowerPuppets() {
    return MergeTowerManager::I ? static_cast<int>(MergeTowerManager::I->alivePuppets.size()) : 0;
}

struct Shot {
    const char* name;
    std::function<bool(std::string&)> build;
    /// What must stay in the picture through every measured frame, and how many of it.
    int (*alive)() = nullptr;
    int atLeast = 0;
    const char* what = "";
};
const Shot Shots[] = {{"menu", Menu},
                      {"in_play", InPlay, PuppetBalloons, 3, "balloons on the puppet"},
                      {"level_end", LevelEnd},
                      {"merge_tower", MergeTower, TowerPuppets, 20, "tower puppets"}};

struct Figure {
    double frameMs = 0;
    double cpuMs = 0;  ///< CPU time per frame, all threads
    int drawCalls = 0;
    RenderStats stats;
    long allocsPerFrame = 0;
    int extra = 0;     ///< the fewest balloons or puppets alive in a measured frame
    PassTimes passes;  ///< medians of frames timed pass by pass, when asked for
};

void DrawFrame() {
    World::RunFrame(Time::FrameTicks);
    glFinish();
    Window::Swap();
}

/// CPU time of every thread of the process, the rasteriser's included (ms): unlike the wall
/// clock, it grows little when other programs load the machine.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

bool Measure(const Shot& shot, bool passes, const std::string& screenshot, Figure& out,
             std::string& error) {
    if (!shot.build(error)) return false;
    for (int i = 0; i < WarmFrames; ++i) DrawFrame();  // shaders compiled, meshes uploaded
    std::vector<double> times;
    out.extra = shot.alive ? shot.alive() : 0;
    const long before = Bench::Allocations();
    const double cpuBefore = ProcessCpuMs();
    for (int i = 0; i < TimedFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        DrawFrame();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (shot.alive) out.extra = std::min(out.extra, shot.alive());
    }
    const long allocs = Bench::Allocations() - before;
    out.cpuMs = (ProcessCpuMs() - cpuBefore) / TimedFrames;
    // A frame that lost what it is meant to show measures a cheaper picture than the one named.
    if (shot.alive && out.extra < shot.atLeast)
        return error = "only " + std::to_string(out.extra) + " " + shot.what +
                       " in a measured frame, " + std::to_string(shot.atLeast) + " expected",
               false;
    out.frameMs = Median(times);
    out.drawCalls = Renderer::stats().drawCalls;
    out.stats = Renderer::stats();
    out.allocsPerFrame = allocs / TimedFrames;
    // The frame after the timed ones, before the pass timing's: the same moment of the game in
    // every look.
    if (!screenshot.empty()) {
        World::RunFrame(Time::FrameTicks);
        if (!Renderer::WriteScreenshot(screenshot, error)) return false;
        Window::Swap();
    }
    if (passes) {
        // Afterwards, so the waits of the pass timing change none of the figures above.
        Renderer::SetPassTiming(true);
        std::vector<double> each[8];
        for (int i = 0; i < PassFrames; ++i) {
            DrawFrame();
            const PassTimes& t = Renderer::stats().passes;
            const double ms[8] = {t.clear,       t.shadow,  t.opaque,  t.outline,
                                  t.transparent, t.sprites, t.overlay, t.present};
            for (int k = 0; k < 8; ++k) each[k].push_back(ms[k]);
        }
        Renderer::SetPassTiming(false);
        double* into[8] = {&out.passes.clear,   &out.passes.shadow,      &out.passes.opaque,
                           &out.passes.outline, &out.passes.transparent, &out.passes.sprites,
                           &out.passes.overlay, &out.passes.present};
        for (int k = 0; k < 8; ++k) *into[k] = Median(each[k]);
    }
    return true;
}

/// The reference named `name` for the shipped quality `shipped` into `out` (when given); false
/// for an unknown name.
bool WithoutChange(const std::string& name, const RenderQuality& shipped, RenderQuality* out) {
    RenderQuality q = shipped;
    if (name == "former")
        q = RenderQuality::Reference();
    else if (name == "copy")
        q.resolveToWindow = false;
    else if (name == "every-caster")
        q.cullShadowCasters = false;
    else if (name == "scene-box") {
        // The shadows as they were before the box was fitted to the view.
        q.fitShadowToView = false;
        q.shadowMapSize = 1024;
        q.shadowFilter = ShadowFilter::Soft4;
    } else if (name == "hard" || name == "soft4" || name == "soft16")
        q.shadowFilter = name == "hard"    ? ShadowFilter::Hard
                         : name == "soft4" ? ShadowFilter::Soft4
                                           : ShadowFilter::Soft16;
    else if (name == "map512" || name == "map1024" || name == "map2048")
        q.shadowMapSize = std::atoi(name.c_str() + 3);
    else if (name == "one-lit-program")
        q.litVariants = false;
    else if (name == "full-rounded-boxes")
        q.roundedBoxDetail = false;
    else if (name == "one-ui-program")
        q.uiFillVariants = false;
    else if (name == "before")
        q.cullShadowCasters = q.litVariants = q.roundedBoxDetail = q.uiFillVariants = false;
    else
        return false;
    if (out) *out = q;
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

int Usage() {
    std::fprintf(
        stderr,
        "usage: bench_render_frame [FRAME...] [--size WxH] [--rounds N] [--passes]\n"
        "                          [--reference former|copy|CHANGE|before] [--screenshot DIR]\n"
        "  FRAME     menu, in_play, level_end, merge_tower (default: all)\n"
        "  --size    only this size (default: 540x960 and 1080x1920)\n"
        "  --rounds  measure each figure N times, alternating the two looks, and print\n"
        "            the medians (default 1)\n"
        "  --passes  also time each pass of the shipped look's frame\n"
        "  --reference  what the shipped look is measured against: the former, richer\n"
        "            look drawn the former way (default), the shipped look resolved\n"
        "            through a copy, or the shipped look without one change:\n"
        "            scene-box (the light's box around every caster, a 1024 map and\n"
        "            soft4, as before it was fitted to the view), every-caster,\n"
        "            one-lit-program, full-rounded-boxes,\n"
        "            one-ui-program; or without all of them: before; or with another\n"
        "            shadow filter or map size: hard, soft4, soft16, map512,\n"
        "            map1024, map2048\n"
        "  --screenshot DIR  also writes each frame of both as a PNG into DIR\n");
    return 2;
}

int main(int argc, char** argv) {
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> sizes;
    int rounds = 1;
    bool passes = false;
    std::string against = "former", shots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string error;
        if (arg == "--passes") {
            passes = true;
        } else if (arg == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            if (!ParseWindowSize(argv[++i], w, h, error)) {
                std::fprintf(stderr, "render_frame: %s\n", error.c_str());
                return 2;
            }
            sizes.emplace_back(w, h);
        } else if (arg == "--reference" && i + 1 < argc) {
            against = argv[++i];
            if (!WithoutChange(against, RenderQuality{}, nullptr)) return Usage();
        } else if (arg == "--screenshot" && i + 1 < argc) {
            shots = argv[++i];
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
            if (rounds < 1 || rounds > 100) return Usage();
        } else if (std::any_of(std::begin(Shots), std::end(Shots),
                               [&](const Shot& s) { return arg == s.name; })) {
            names.push_back(arg);
        } else {
            return Usage();
        }
    }
    if (sizes.empty()) sizes = {{540, 960}, {1080, 1920}};
    auto chosen = [&](const char* name) {
        return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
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
    WithoutChange(against, shipped, &reference);

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("renderer_threads %s\n",
                threads ? threads : std::to_string(std::thread::hardware_concurrency()).c_str());
    std::printf("shipped: %s\nreference: %s\nrounds %d\n", shipped.Describe().c_str(),
                reference.Describe().c_str(), rounds);
    std::printf("%-12s %-10s %9s %9s %6s %7s %7s %6s %7s %7s %6s %6s\n", "frame", "size",
                "frame_ms", "ref_ms", "ratio", "cpu_ms", "ref_cpu", "ratio", "draws", "ref_dr",
                "allocs", "alive");
    bool namedRenderer = false;
    for (const auto& [width, height] : sizes) {
        for (const Shot& shot : Shots) {
            if (!chosen(shot.name)) continue;
            std::vector<double> ms[2], cpu[2];
            Figure figures[2];
            const RenderQuality* qualities[2] = {&shipped, &reference};
            for (int round = 0; round < rounds; ++round)
                for (int q = 0; q < 2; ++q) {
                    Figure f;
                    // Pass times for the shipped look, once: they need frames of their own.
                    const bool timePasses = passes && q == 0 && round == 0;
                    scratch.Clear();  // every run starts from the same fresh save
                    std::string shotPath;
                    if (!shots.empty() && round == 0)
                        shotPath = shots + "/render-" + shot.name + "-" +
                                   (q == 0 ? std::string("shipped") : against) + "-" +
                                   std::to_string(width) + "x" + std::to_string(height) + ".png";
                    if (!Open(width, height, *qualities[q], error) ||
                        !Measure(shot, timePasses, shotPath, f, error)) {
                        std::fprintf(stderr, "render_frame: %s: %s\n", shot.name, error.c_str());
                        return 1;
                    }
                    if (!namedRenderer) {
                        std::printf(
                            "renderer %s; the shipped look's scene resolved %s\n",
                            reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                            Renderer::resolvesToWindow() ? "into the window" : "through a copy");
                        namedRenderer = true;
                    }
                    Bench::FreshWorld();
                    services.Stop();
                    Window::Close();
                    ms[q].push_back(f.frameMs);
                    cpu[q].push_back(f.cpuMs);
                    if (round == 0) figures[q] = f;
                    figures[q].extra = std::min(figures[q].extra, f.extra);
                    figures[q].allocsPerFrame =
                        std::max(figures[q].allocsPerFrame, f.allocsPerFrame);
                }
            const double frame = Median(ms[0]), ref = Median(ms[1]);
            const double cpuMs = Median(cpu[0]), refCpu = Median(cpu[1]);
            std::printf("%-12s %4dx%-5d %9.2f %9.2f %6.2f %7.2f %7.2f %6.2f %7d %7d %6ld %6d\n",
                        shot.name, width, height, frame, ref, frame / ref, cpuMs, refCpu,
                        cpuMs / refCpu, figures[0].drawCalls, figures[1].drawCalls,
                        figures[0].allocsPerFrame, figures[0].extra);
            if (passes) {
                const PassTimes& t = figures[0].passes;
                std::printf(
                    "  passes_ms clear %.2f shadow %.2f opaque %.2f outline %.2f "
                    "transparent %.2f sprites %.2f overlay %.2f present %.2f\n",
                    t.clear, t.shadow, t.opaque, t.outline, t.transparent, t.sprites, t.overlay,
                    t.present);
            }
            std::fflush(stdout);
        }
    }
    return 0;
}

// Boot to menu: the boot scene, the publishing SDK's start and the game scene, headless, until
// the game scene is up (warm: the save records already exist). And the cost of one effect
// request on a warm pool, with the heap allocations it makes.
//
// Then the cold start of the game as a whole process, from exec to the first frame of the menu
// (read off its trace), headless and in an offscreen window, with the publishing
// stand-in's ready delay set to 0 (a phone waits for its SDK however fast we are); and the peak
// resident memory of a windowed run of play (level L1 from its start with its solution, then the
// level-end screen) against a window over an empty scene: what the game itself holds. The run of
// play is also made, in turns, with the former memory settings (a copy of the assets whose
// settings/audio.json holds every clip converted in memory, none streamed).
//
// Headless, the start ends with the first trace record of the menu's first frame. In a window it
// ends when that frame has been swapped in (the game says so in its trace): the first draw of
// each state is where the driver compiles its shaders, and the player waits for it. Windowed
// starts run with Mesa's on-disk shader cache in a folder of the bench's own, warm (filled by an
// earlier start, as on every start of a phone after the first) and cold (emptied before each
// start, as on the first start after an install), in turns with the floor: bench_gl_floor, an
// SDL window and GL context that draws one frame with one trivial program, none of the game in it.
//
// bench_boot_to_menu [benchmark flags] [--cold-rounds=N] [--play-seconds=S] [--cold-only]
//                    [--app=PATH ...]   (other builds of the game: each is started in turns)
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeepAlive.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/Quillmoor/SoundManager.h"
#include "services/local/LocalServices.h"

namespace {
using namespace Engine;

void FreshWorld() {
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
}

void BM_BootToMenu(benchmark::State& state) {
    Log::SetQuiet(true);
    const std::string dir = (std::filesystem::temp_directory_path() /
                             ("upfloat-bench-boot-" + std::to_string(getpid())))
                                .string();
    std::filesystem::create_directories(dir);
    std::string error;
    DataDir::Set(dir, error);
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshWorld();
        auto services = std::make_unique<Services::LocalServices>(Services::ServicesConfig{}, "");
        state.ResumeTiming();
        if (!SceneManager::ReadBuildList(error) || !SceneManager::LoadSceneNow(0, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        frames = 0;
        while (SceneManager::activeSceneIndex() != 1 && frames < 600) {
            World::RunFrame(Time::FrameTicks);
            ++frames;
        }
        state.PauseTiming();
        FreshWorld();
        services.reset();
        state.ResumeTiming();
    }
    // Frames of 1/60 s until the game scene is up: the publishing SDK's ready delay decides it.
    state.counters["frames_to_menu"] = static_cast<double>(frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BootToMenu)->Unit(benchmark::kMillisecond);

void BM_EffectOnWarmPool(benchmark::State& state) {
    FreshWorld();
    AudioClip* clip =
        AudioClip::Create("bench-pop", std::vector<int16_t>(2205), 1, 22050);  // 0.1 s
    auto* manager = GameObject::Create("SoundManager")->AddComponent<Quillmoor::SoundManager>();
    manager->soundInfos = {{Enums::SoundId::戳破道具球, Enums::SoundType::SoundEffect, clip}};
    for (int i = 0; i < 8; ++i) manager->Play(Enums::SoundId::戳破道具球);  // a pool of eight
    for (int i = 0; i < 12; ++i) World::RunFrame(Time::FrameTicks);         // all idle again
    long plays = 0, playAllocs = 0;
    for (auto _ : state) {
        const long before = Bench::Allocations();
        manager->Play(Enums::SoundId::戳破道具球);
        playAllocs += Bench::Allocations() - before;
        ++plays;
        if (plays % 8 == 0) {
            state.PauseTiming();
            for (int i = 0; i < 12; ++i) World::RunFrame(Time::FrameTicks);
            state.ResumeTiming();
        }
    }
    state.counters["pool_sources"] = static_cast<double>(manager->effectAudios.size());
    state.counters["allocs_per_play"] =
        static_cast<double>(playAllocs) / static_cast<double>(plays);
    FreshWorld();
}
BENCHMARK(BM_EffectOnWarmPool);

// ---- the cold start, a process of its own -------------------------------------------------------

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A child `upfloat` with its stdout on a pipe; line-buffered through stdbuf, so each trace
/// record reaches the pipe in the frame it is written in.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

extern "C" char** environ;

/// The game program that is started (--app=PATH, else the one built beside this bench).
std::string gApp = UPFLOAT_APP;
/// Where the children's stderr goes, shown when one fails.
std::string gChildLog = "/dev/null";

void ShowChildLog() {
    std::ifstream in(gChildLog);
    std::string line;
    while (std::getline(in, line)) std::fprintf(stderr, "  %s\n", line.c_str());
}

/// Where Mesa keeps its shader cache for a child ("": the user's own cache, whatever it holds).
std::string gShaderCache;

bool Spawn(const std::vector<std::string>& args, bool windowed, Child& child,
           const std::string& program = gApp) {
    std::vector<std::string> argv = {"stdbuf", "-oL", program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
            std::strncmp(*e, "MESA_SHADER_CACHE_DIR=", 22) != 0)
            env.emplace_back(*e);
    if (windowed) env.emplace_back("SDL_VIDEODRIVER=offscreen");
    if (!gShaderCache.empty()) env.emplace_back("MESA_SHADER_CACHE_DIR=" + gShaderCache);
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, gChildLog.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawnp(&child.pid, "stdbuf", &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    child.out = fds[0];
    return true;
}

/// Reads the child's trace until the first record of the frame after the game scene finished
/// loading: the frame the menu's components start in, the first one the menu answers a tap in
/// (its time goes to `menuFrame`). With `shown`, reads on until the game tells that frame is on
/// screen. False when the pipe closes first.
bool ReadUntilMenu(const Child& child, Clock::time_point& menuFrame, bool shown) {
    std::string pending;
    char chunk[4096];
    long gameFrame = -1;
    bool begun = false;
    for (;;) {
        const ssize_t n = read(child.out, chunk, sizeof chunk);
        if (n <= 0) return false;
        const auto now = Clock::now();
        pending.append(chunk, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const nlohmann::json record = nlohmann::json::parse(
                pending.begin(), pending.begin() + static_cast<long>(end), nullptr, false);
            pending.erase(0, end + 1);
            if (!record.is_object() || !record.contains("frame")) continue;  // a plain log line
            const long frame = record.value("frame", -1L);
            if (!begun && gameFrame >= 0 && frame > gameFrame) {
                begun = true;
                menuFrame = now;
                if (!shown) return true;
            }
            if (begun && record.value("kind", "") == "log" &&
                record.value("text", "") == "scene 'game': first frame on screen")
                return true;
            if (record.value("kind", "") == "scene" && record.value("name", "") == "game")
                gameFrame = frame;
        }
    }
}

/// Waits for the child to end; its peak resident memory in MB, negative when it failed.
double Reap(Child& child) {
    close(child.out);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    child.pid = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct ColdSetup {
    std::string root;          ///< scratch folder of the whole run
    std::string services;      ///< the shipped stand-in settings with the ready delay at 0
    std::string emptyAssets;   ///< the shipped assets with a build list of one empty scene
    std::string formerAssets;  ///< the shipped assets with the former memory settings
};

bool PrepareCold(ColdSetup& setup, std::string& error) {
    // A folder of this run's own: another run of the bench on the machine would lock its data
    // dirs and empty it when it ends.
    setup.root =
        (fs::temp_directory_path() / ("upfloat-bench-cold-" + std::to_string(getpid()))).string();
    fs::remove_all(setup.root);
    fs::create_directories(setup.root);
    const fs::path assets = UPFLOAT_SOURCE_ASSETS;
    std::ifstream in(assets / "settings" / "services.json");
    nlohmann::json services = nlohmann::json::parse(in, nullptr, false, true);
    if (services.is_discarded() || !services.contains("publishing")) {
        error = "cannot read the shipped services settings";
        return false;
    }
    services["publishing"]["readyAfterSeconds"] = 0;
    setup.services = (fs::path(setup.root) / "services.json").string();
    std::ofstream(setup.services) << services.dump(2);
    // The empty scene's world: the same assets, one scene with a camera.
    const fs::path empty = fs::path(setup.root) / "assets";
    fs::create_directories(empty / "scenes");
    // A copy, not links: the game refuses an asset path that leads out of its folder.
    for (const auto& e : fs::directory_iterator(assets))
        if (e.path().filename() != "scenes")
            fs::copy(e.path(), empty / e.path().filename(), fs::copy_options::recursive);
    std::ofstream(empty / "scenes" / "build.json")
        << R"({ "scenes": [ { "name": "empty", "file": "scenes/empty.json" } ] })";
    std::ofstream(empty / "scenes" / "empty.json")
        << R"({ "objects": [ { "name": "Main Camera", "tag": "MainCamera",)"
           R"( "transform": { "position": [0, 1, -10], "rotation": [0, 0, 0] },)"
           R"( "components": [ { "type": "Camera", "fieldOfView": 60 } ] } ] })";
    setup.emptyAssets = empty.string();
    const fs::path former = fs::path(setup.root) / "former-assets";
    fs::copy(assets, former, fs::copy_options::recursive);
    std::ofstream(former / "settings" / "audio.json") << R"({ "streamedFromSeconds": 1e9 })";
    setup.formerAssets = former.string();
    gChildLog = (fs::path(setup.root) / "child.log").string();
    return true;
}

double MsSince(Clock::time_point t0, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - t0).count();
}

/// Milliseconds from exec to the menu's frame (in a window: to that frame on screen; the start
/// of the frame goes to `frameBegins`), or a negative number when it never came.
double BootMs(const ColdSetup& setup, bool windowed, const std::string& dataDir,
              double* frameBegins = nullptr) {
    std::vector<std::string> args = {"--data-dir", dataDir, "--services", setup.services,
                                     "--trace",    "-",     "--seconds",  "30"};
    if (!windowed) args.insert(args.begin(), "--headless");
    Child child;
    const auto t0 = Clock::now();
    if (!Spawn(args, windowed, child)) return -1;
    Clock::time_point begins;
    const bool menu = ReadUntilMenu(child, begins, windowed);
    const double ms = MsSince(t0, Clock::now());
    kill(child.pid, SIGKILL);
    Reap(child);
    if (frameBegins) *frameBegins = menu ? MsSince(t0, begins) : -1;
    return menu ? ms : -1;
}

/// Milliseconds from exec to bench_gl_floor's frame on screen, or negative when it failed.
double FloorMs() {
    Child child;
    const auto t0 = Clock::now();
    if (!Spawn({}, true, child, UPFLOAT_GL_FLOOR)) return -1;
    std::string text;
    char chunk[256];
    ssize_t n;
    while (text.find("frame\n") == std::string::npos &&
           (n = read(child.out, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(n));
    const double ms = MsSince(t0, Clock::now());
    const bool drawn = text.find("frame\n") != std::string::npos;
    return Reap(child) >= 0 && drawn ? ms : -1;
}

/// The shader cache folder for a warm start (kept) or a cold one (emptied first).
void UseShaderCache(const ColdSetup& setup, bool warm) {
    gShaderCache =
        (fs::path(setup.root) / (warm ? "shader-cache-warm" : "shader-cache-cold")).string();
    if (!warm) fs::remove_all(gShaderCache);
}

/// Peak resident MB of a windowed run with `args`, or negative when it failed.
double PeakRssMb(std::vector<std::string> args) {
    Child child;
    if (!Spawn(args, true, child)) return -1;
    char chunk[4096];
    while (read(child.out, chunk, sizeof chunk) > 0) {
    }
    return Reap(child);
}

/// One build's figures over the rounds.
struct Figures {
    std::string app;
    std::vector<double> headless, warm, warmBegins, cold, coldBegins, play, formerPlay, empty;
};

/// One round of starts of `f.app`: headless, windowed with the shader cache warm and cold.
void StartRound(const ColdSetup& setup, const std::string& data, Figures& f) {
    gApp = f.app;
    double begins = 0;
    gShaderCache.clear();
    f.headless.push_back(BootMs(setup, false, data));
    UseShaderCache(setup, true);
    f.warm.push_back(BootMs(setup, true, data, &begins));
    f.warmBegins.push_back(begins);
    UseShaderCache(setup, false);
    f.cold.push_back(BootMs(setup, true, data, &begins));
    f.coldBegins.push_back(begins);
}

bool AllRan(const std::vector<double>& v) {
    return !v.empty() && *std::min_element(v.begin(), v.end()) >= 0;
}

int ColdStart(int rounds, double playSeconds, const std::vector<std::string>& apps) {
    ColdSetup setup;
    std::string error;
    if (!PrepareCold(setup, error)) {
        std::fprintf(stderr, "boot_to_menu: %s\n", error.c_str());
        return 1;
    }
    // A returning player's start: the first run writes the save records. The warm cache is
    // filled by a start of each build's own first.
    const std::string data = (fs::path(setup.root) / "data").string();
    std::vector<Figures> builds;
    for (const std::string& app : apps) {
        gApp = app;
        gShaderCache.clear();
        const bool headless = BootMs(setup, false, data) >= 0;
        UseShaderCache(setup, true);
        if (!headless || BootMs(setup, true, data) < 0) {
            std::fprintf(stderr, "boot_to_menu: %s never reached the menu:\n", app.c_str());
            ShowChildLog();
            return 1;
        }
        builds.emplace_back().app = app;
    }
    std::vector<double> floorWarm, floorCold;
    for (int i = 0; i < rounds; ++i) {
        for (Figures& f : builds) StartRound(setup, data, f);
        UseShaderCache(setup, true);
        floorWarm.push_back(FloorMs());
        UseShaderCache(setup, false);
        floorCold.push_back(FloorMs());
    }
    for (const Figures& f : builds)
        for (const auto* v : {&f.headless, &f.warm, &f.cold})
            if (!AllRan(*v)) {
                std::fprintf(stderr, "boot_to_menu: a start of %s never drew its first frame:\n",
                             f.app.c_str());
                ShowChildLog();
                return 1;
            }
    if (!AllRan(floorWarm) || !AllRan(floorCold)) {
        std::fprintf(stderr, "boot_to_menu: the floor never drew:\n");
        ShowChildLog();
        return 1;
    }
    std::printf("floor_ms windowed %.0f, shader cache warm; %.0f cold (bench_gl_floor)\n",
                Median(floorWarm), Median(floorCold));
    for (const Figures& f : builds) {
        if (builds.size() > 1) std::printf("%s:\n", f.app.c_str());
        std::printf("boot_ms headless %.0f (to the menu's first frame)\n", Median(f.headless));
        std::printf(
            "boot_ms windowed %.0f, shader cache warm (to the menu's frame on screen; the "
            "frame begins at %.0f)\n",
            Median(f.warm), Median(f.warmBegins));
        std::printf("boot_ms windowed_cold_cache %.0f (the frame begins at %.0f)\n", Median(f.cold),
                    Median(f.coldBegins));
    }
    std::printf("(medians of %d starts each, in turns)\n", rounds);
    std::fflush(stdout);

    UseShaderCache(setup, true);
    char secondsText[32];
    std::snprintf(secondsText, sizeof secondsText, "%g", playSeconds);
    const std::string seconds = secondsText;
    const std::string solution =
        (fs::path(UPFLOAT_SOURCE_ASSETS) / "solutions" / "Levels" / "L1.json").string();
    for (int i = 0; i < std::max(1, rounds / 2); ++i)
        for (Figures& f : builds) {
            gApp = f.app;
            f.play.push_back(PeakRssMb({"--data-dir", data, "--services", setup.services, "--level",
                                        "Levels/L1", "--script", solution, "--seconds", seconds}));
            f.formerPlay.push_back(PeakRssMb(
                {"--data-dir", data, "--services", setup.services, "--assets", setup.formerAssets,
                 "--level", "Levels/L1", "--script", solution, "--seconds", seconds}));
            f.empty.push_back(
                PeakRssMb({"--data-dir", (fs::path(setup.root) / "empty-data").string(), "--assets",
                           setup.emptyAssets, "--scene", "empty", "--seconds", seconds}));
        }
    bool ok = true;
    for (const Figures& f : builds) {
        const double p = Median(f.play), former = Median(f.formerPlay), e = Median(f.empty);
        if (!AllRan(f.play) || !AllRan(f.formerPlay) || !AllRan(f.empty)) {
            std::fprintf(stderr, "boot_to_menu: a windowed run of %s failed:\n", f.app.c_str());
            ShowChildLog();
            ok = false;
        }
        if (builds.size() > 1) std::printf("%s:\n", f.app.c_str());
        std::printf(
            "peak_rss_mb play %.1f (%s s)\npeak_rss_mb empty %.1f\nrss_over_empty_mb %.1f\n"
            "peak_rss_mb play_former_settings %.1f\nrss_over_empty_mb former_settings %.1f\n"
            "(medians of %zu runs each, in turns)\n",
            p, seconds.c_str(), e, p - e, former, former - e, f.play.size());
    }
    fs::remove_all(setup.root);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int rounds = 5;
    double playSeconds = 60;
    bool coldOnly = false;
    std::vector<std::string> apps;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--cold-rounds=", 0) == 0)
            rounds = std::max(1, std::atoi(a.c_str() + 14));
        else if (a.rfind("--play-seconds=", 0) == 0)
            playSeconds = std::atof(a.c_str() + 15);
        else if (a == "--cold-only")
            coldOnly = true;
        else if (a.rfind("--app=", 0) == 0)
            apps.push_back(a.substr(6));
        else {
            std::fprintf(stderr, "boot_to_menu: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (!coldOnly) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (apps.empty()) apps.push_back(UPFLOAT_APP);
    return ColdStart(rounds, playSeconds, apps);
}

// upfloat: boots the engine, loads the first scene and runs the frame loop, in a window or
// headless.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/LevelCheckRun.h"
#include "app/LevelChecker.h"
#include "app/Options.h"
#include "app/ServicesSetup.h"
#include "app/WindowLoop.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Script.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderQuality.h"
#include "game/balloons/BalloonManagerV2.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/LevelChoice.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

std::string FindAssets(const std::string& chosen) {
    namespace fs = std::filesystem;
    if (!chosen.empty()) return chosen;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "assets" / "scenes" / "build.json")) return (p / "assets").string();
    }
    if (fs::exists(fs::path(UPFLOAT_SOURCE_ASSETS) / "scenes" / "build.json")) return UPFLOAT_SOURCE_ASSETS;
    return "assets";
}

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "upfloat: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Engine;
    Options opt;
    if (int code = ParseCommandLine(argc, argv, opt); code >= 0) return code;

    std::string error;
    if (opt.checkLevels) {
        // The checker itself runs no game: each level is played by a process of its own.
        Assets::SetRoot(FindAssets(opt.assets));
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return LevelChecker::Run(opt, Assets::Root(), ec ? std::string(argv[0]) : self.string());
    }
    if (!opt.tracePath.empty() && !Trace::OpenFile(opt.tracePath, error)) return Fail(error, 2);

    Engine::Script script;
    if (!opt.scriptPath.empty() && !script.LoadFile(opt.scriptPath, error)) return Fail(error, 2);

    if (!DataDir::Set(DataDir::Choose(opt.dataDir), error)) return Fail(error, 1);
    // Taken before anything loads, so a second run on the same data dir stops here, untouched.
    if (!PlayerPrefs::Open(DataDir::Get(), error)) return Fail(error, 1);
    Assets::SetRoot(FindAssets(opt.assets));
    if (!opt.level.empty()) {
        if (!LevelChoice::Request(opt.level, error)) return Fail(error, 2);
        const auto file = std::filesystem::path(Assets::Root()) / "Resources" / (opt.level + ".json");
        if (!std::filesystem::exists(file))
            return Fail("--level " + opt.level + ": there is no such template in the assets' Resources folder", 2);
    }
    Random::InitState(opt.seed);
    if (opt.deviceId) SystemInfo::SetDeviceIdOverride(*opt.deviceId);
    std::vector<std::pair<std::string, int>> variants;
    for (const std::string& v : opt.variants) {
        std::pair<std::string, int> parsed;
        if (!GlobalGameManager::ParseVariant(v, parsed, error)) return Fail(error, 2);
        variants.push_back(parsed);
    }
    GlobalGameManager::SetVariantOverrides(std::move(variants));
    BalloonManagerV2::PlayInstead(opt.placement == "drag-aim");
    ServicesSetup services;
    if (int code = services.Start(opt); code >= 0) return code;
    if (!opt.headless) {
        if (!RenderQuality::Load(error)) return Fail(error, 1);
        if (int code = OpenGameWindow(opt); code >= 0) return code;
        services.ShowInWindow();
    }
    // Only a window that is played is heard and rumbles; screenshots replay headless frames.
    const bool live = !opt.headless && opt.screenshotPath.empty();
    if (live) {
        if (!Audio::LoadSettings(error)) return Fail(error, 1);
        if (!Audio::OpenDevice(error)) Log::Warning(error + "; the game runs silent");
        Haptics::UseRumble(true);
    }

    if (!Physics::LoadSettings(error)) return Fail(error, 1);
    if (!SceneManager::ReadBuildList(error)) return Fail(error, 1);
    std::optional<LevelCheckRun> check;
    if (!opt.checkReport.empty()) check.emplace(opt.level);
    // A name stays right when the build list is reordered; an index is what a device build uses.
    const auto& scenes = SceneManager::BuildList();
    int sceneIndex = -1;
    if (!opt.scene.empty() && opt.scene.find_first_not_of("0123456789") == std::string::npos) {
        if (opt.scene.size() < 6) sceneIndex = std::stoi(opt.scene);
        if (sceneIndex < 0 || sceneIndex >= static_cast<int>(scenes.size()))
            return Fail("--scene " + opt.scene + ": the build list has " + std::to_string(scenes.size()) + " scenes",
                        2);
    } else {
        for (size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].name == opt.scene) sceneIndex = static_cast<int>(i);
        if (sceneIndex < 0) {
            std::string names;
            for (const auto& info : scenes) names += (names.empty() ? "" : ", ") + info.name;
            return Fail("--scene " + opt.scene + ": no scene of that name in the build list (" + names + ")", 2);
        }
    }
    if (!SceneManager::LoadSceneNow(sceneIndex, error)) {
        // A failed build leaves its objects marked dead; they must go before the process's
        // statics do.
        World::Reset();
        return Fail(error, 1);
    }

    long frames;
    if (opt.frames) frames = *opt.frames;
    else if (!opt.headless && !opt.seconds) frames = -1;  // a window runs until it is closed
    else if (opt.seconds) frames = static_cast<long>(*opt.seconds * 60.0 + 0.5);
    else if (!opt.scriptPath.empty()) frames = static_cast<long>((script.lastActionSeconds() + 2.0) * 60.0 + 0.5);
    else frames = 600;
    // A headless run of a chosen level counts its frames from the level's start, as its script
    // does, so a length means the same play however long the boot takes.
    const bool fromLevelStart = LevelChoice::IsRequested() && opt.headless;
    long levelStartFrame = -1, frame = 0;
    if (LevelChoice::IsRequested())
        LevelChoice::onLevelStarted = [&] {
            levelStartFrame = frame;
            script.StartAt(Time::unscaledTicks);
            if (check) check->LevelStarted();
        };
    else
        script.Start();
    int code = 0;
    if (opt.headless) {
        // Booting to the game scene takes a few seconds; a level that has not started long after
        // that never will.
        const long startLimit = 60 * 60;
        for (frame = 0; !services.QuitRequested(); ++frame) {
            if (fromLevelStart ? levelStartFrame >= 0 && frame - levelStartFrame >= frames : frame >= frames) break;
            World::RunFrame(Time::FrameTicks);
            // A checker's run has learnt all it can once the level is won.
            if (check && check->Won()) break;
            if (!LevelChoice::fault().empty()) {
                code = 2;
                std::fprintf(stderr, "upfloat: %s\n", LevelChoice::fault().c_str());
                break;
            }
            if (fromLevelStart && levelStartFrame < 0 && frame >= startLimit) {
                code = 1;
                std::fprintf(stderr, "upfloat: --level %s: the level had not started after %ld s\n",
                             opt.level.c_str(), startLimit / 60);
                break;
            }
        }
    } else {
        code = RunWindowLoop(opt, frames, [&services] {
            return services.QuitRequested() || !LevelChoice::fault().empty();
        });
        if (!LevelChoice::fault().empty()) {
            std::fprintf(stderr, "upfloat: %s\n", LevelChoice::fault().c_str());
            code = 2;
        }
    }
    script.Stop();
    LevelChoice::onLevelStarted = nullptr;
    // Looked at after the run, from the template the game loaded, so the run is the very one
    // --level plays.
    if (check) check->CheckContent();
    if (check && !check->Write(opt.checkReport, error)) {
        std::fprintf(stderr, "upfloat: %s\n", error.c_str());
        if (code == 0) code = 1;
    }

    // The game hears its end as on a phone (the channel glue saves the app settings then),
    // whether the window was closed, the game quit itself or a headless run reached its end.
    Application::ReportQuit();
    // A clean quit keeps what changed since the last save; a killed process loses it.
    PlayerPrefs::Save();
    World::Reset();
    if (live) {
        Haptics::UseRumble(false);
        Audio::CloseDevice();
    }
    if (!opt.headless) CloseGameWindow();
    Trace::CloseFile();
    return code;
}

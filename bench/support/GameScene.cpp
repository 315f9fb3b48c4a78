#include "bench/support/GameScene.h"

#include <filesystem>

#include "bench/support/AllocCounter.h"
#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/KeepAlive.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "services/common/Services.h"
#include "services/local/LocalServices.h"

namespace Bench {
using namespace Engine;

Scratch::Scratch(const std::string& name, const std::string& assetsRoot)
    : dir_((std::filesystem::temp_directory_path() / ("upfloat-bench-" + name)).string()) {
    // Set before the steps below so that they run with the log already quiet.
    Log::SetQuiet(true);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::string error;
    DataDir::Set(dir_, error);
    Assets::SetRoot(assetsRoot);
}

void Scratch::Clear() {
    // Errors are dropped here and in the destructor, where a throw would end the program; the
    // constructor's calls do throw.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    std::filesystem::create_directories(dir_, ignored);
}

Scratch::~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void FreshWorld() {
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
}

GameServices::GameServices() = default;

GameServices::~GameServices() {
    Stop();
}

bool GameServices::Start(const std::string& assetsRoot, bool noAds, std::string& error) {
    // Because the old services go first, a config that fails to load leaves none installed.
    Stop();
    ::Services::ServicesConfig config;
    if (!::Services::LoadServicesConfig(assetsRoot + "/settings/services.json", config, error))
        return false;
    config.noAds = noAds;
    services_ = std::make_unique<::Services::LocalServices>(config, "");
    ::Services::Install(
        {&services_->channel(), &services_->mediation(), &services_->publishing(), false});
    return true;
}

void GameServices::Stop() {
    // Makes a second call harmless, as when the destructor follows an explicit Stop.
    if (!services_) return;
    ::Services::Uninstall();
    // Install was given pointers into this object, so it is destroyed only after Uninstall.
    services_.reset();
}

bool LoadScene(const std::string& scene, std::string& error) {
    FreshWorld();
    if (!Physics::LoadSettings(error) || !SceneManager::ReadBuildList(error)) return false;
    // A name made only of digits is a build index: "1" loads scene 1, while "Level1" is looked up
    // by name.
    const bool byIndex =
        !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    if (!(byIndex ? SceneManager::LoadSceneNow(std::stoi(scene), error)
                  : SceneManager::LoadSceneNow(scene, error)))
        return false;
    World::RunFrame(Time::FrameTicks);
    return true;
}

long AllocsPerFrame(int frames) {
    const long before = Allocations();
    for (int i = 0; i < frames; ++i) World::RunFrame(Time::FrameTicks);
    // Whole division: 599 allocations over 300 frames give 1, and fewer than one a frame give 0.
    // `frames` must not be 0.
    return (Allocations() - before) / frames;
}

}  // namespace Bench

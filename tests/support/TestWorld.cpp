/*
 * Gives each test freshly reset engine state, a fixed random seed, its own data folder and a
 * running trace capture. The engine is reached through static calls, so it is reset both before
 * and after a test. Temp folders outlive their test: one static list collects them and deletes
 * them at program exit.
 */
#include "tests/support/TestWorld.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <sys/wait.h>

#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/KeepAlive.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace Engine::Testing {

namespace {
struct TempDirList {
    std::vector<std::string> dirs;
    ~TempDirList() {
        std::error_code ec;
        // With the error code, a failed removal doesn't throw out of the destructor and the loop
        // goes on.
        for (auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
};
std::vector<std::string>& TempDirs() {
    static TempDirList list;
    return list.dirs;
}
}  // namespace

std::string SourceAssets() { return UPFLOAT_SOURCE_ASSETS; }
std::string UpfloatBinary() { return UPFLOAT_BINARY; }

std::string MakeTempDir(const std::string& hint) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("upfloat-" + hint + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* made = ::mkdtemp(buf.data());
    if (!made) return {};
    TempDirs().push_back(made);
    return made;
}

int RunCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    int status = ::pclose(p);
    // Exit code 3 gives 3; a shell ended by a signal gives -1, like a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TestWorld::SetUp() {
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
    Random::InitState(1);
    Assets::SetRoot(SourceAssets());
    // Layer names and the collision matrix, as the game loads them before its first scene.
    std::string settingsError;
    // Marks the test as failed but lets the rest of SetUp run.
    if (!Physics::LoadSettings(settingsError)) ADD_FAILURE() << settingsError;
    dataDir = MakeTempDir("data");
    std::string error;
    DataDir::Set(dataDir, error);
    Log::SetQuiet(true);
    Trace::StartCapture();
}

void TestWorld::TearDown() {
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
    Trace::StopCapture();
}

void TestWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) World::RunFrame(Time::FrameTicks);
}

// Rounds to the nearest frame: 0.33 s is 19.8 frames, so 20 run.
void TestWorld::Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

}  // namespace Engine::Testing

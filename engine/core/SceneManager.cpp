/*
 * Holds the list of scenes and switches between them. LoadScene only records a request; a hook at
 * the end of the frame runs ProcessPendingLoad, which passes it to LoadSceneNow. That finds the
 * scene and calls Build, which clears the old objects and runs either a registered code scene or
 * the file loader. All of this shares one SceneState, so the list and the loaders must be set
 * before a load is asked for.
 */
#include "engine/core/SceneManager.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
struct SceneState {
    std::vector<SceneInfo> build;
    SceneManager::FileLoader fileLoader;
    std::map<std::string, std::function<void()>> codeScenes;
    // A value of -1 means the pending request goes by name instead.
    int pendingIndex = -1;
    std::string pendingName;
    bool pending = false;
    int activeIndex = -1;
    std::string activeName;
    bool hooked = false;
};
SceneState& S() {
    static SceneState s;
    return s;
}

// Called by every load function; the flag ensures the hook is added only once.
void EnsureHooked() {
    if (S().hooked) return;
    S().hooked = true;
    World::AddHook(Stage::FrameEnd, [] { SceneManager::ProcessPendingLoad(); }, -1000);
}

// The pointer leads into the build list and is invalid once SetBuildList replaces it.
const SceneInfo* FindScene(int index) {
    for (const SceneInfo& s : S().build)
        if (s.index == index) return &s;
    return nullptr;
}
const SceneInfo* FindScene(const std::string& name) {
    for (const SceneInfo& s : S().build)
        if (s.name == name) return &s;
    return nullptr;
}

// The old scene's objects are gone and the new scene counts as active before its content loads, so
// scene code can already query the active name. A failure does not bring the old scene back.
bool Build(const SceneInfo& info, std::string& error) {
    SceneState& s = S();
    World::DestroySceneObjects();
    s.activeIndex = info.index;
    s.activeName = info.name;
    {
        ConstructionScope scope;
        auto code = s.codeScenes.find(info.name);
        // Code wins over a file when both exist under one name.
        if (code != s.codeScenes.end()) {
            code->second();
        } else if (s.fileLoader) {
            if (!s.fileLoader(info, error)) return false;
        } else {
            error = "no loader for scene files (scene '" + info.name + "')";
            return false;
        }
    }
    Trace::Emit("scene", {{"index", info.index}, {"name", info.name}});
    return true;
}
}  // namespace

// Collects entries in a local list and installs it only when all are valid, so any error leaves
// the current list in place. A scene's index is its position in the array.
bool SceneManager::ReadBuildList(std::string& error) {
    std::string path = Assets::Root() + "/scenes/build.json";
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    if (std::string e; !JsonText::Parse(text.str(), j, e)) {
        error = path + ": " + e;
        return false;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        error = path + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}";
        return false;
    }
    std::vector<SceneInfo> list;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
            !e["file"].is_string()) {
            error = path + ": /scenes/" + std::to_string(i) + " needs \"name\" and \"file\" strings";
            return false;
        }
        const std::string name = e["name"].get<std::string>(), file = e["file"].get<std::string>();
        const std::string at = path + ": /scenes/" + std::to_string(i);
        // Lookup by name returns the first match, so a second scene of the same name could not be
        // reached by it.
        for (const SceneInfo& before : list)
            if (before.name == name) {
                error = at + "/name: \"" + JsonText::Short(name, 60) + "\" is already scene " +
                        std::to_string(before.index);
                return false;
            }
        // Scenes live in the scenes folder; a path out of it is refused now, not when it loads.
        const std::string folder = "scenes/";
        std::string resolveError;
        // The prefix is tested first, then the rest is resolved within the folder: "scenes/a.json"
        // is checked as "a.json". With a wrong prefix Resolve is not called and resolveError stays
        // empty.
        if (file.compare(0, folder.size(), folder) != 0 ||
            Assets::Resolve(Assets::Root() + "/scenes", file.substr(folder.size()), resolveError)
                .empty()) {
            error = at + "/file: \"" + JsonText::Short(file, 200) +
                    "\" is not a file in the scenes folder" +
                    (resolveError.empty() ? "" : " (" + resolveError + ")");
            return false;
        }
        list.push_back({static_cast<int>(i), name, file});
    }
    SetBuildList(std::move(list));
    return true;
}

// Indices are renumbered from 0 by position, whatever the caller put in them.
void SceneManager::SetBuildList(std::vector<SceneInfo> scenes) {
    for (size_t i = 0; i < scenes.size(); ++i) scenes[i].index = static_cast<int>(i);
    S().build = std::move(scenes);
}
const std::vector<SceneInfo>& SceneManager::BuildList() { return S().build; }
void SceneManager::SetFileLoader(FileLoader loader) { S().fileLoader = std::move(loader); }

// A name already listed keeps its index and gets this code as its content. A new name goes to the
// end: after scenes 0 to 2 it becomes 3, replacing the placeholder 0 below.
void SceneManager::RegisterCodeScene(const std::string& name, std::function<void()> build) {
    S().codeScenes[name] = std::move(build);
    if (!FindScene(name)) {
        auto list = S().build;
        list.push_back({0, name, ""});
        SetBuildList(std::move(list));
    }
}

// The last valid request in a frame wins, while an unknown scene is logged and leaves an earlier
// request standing.
void SceneManager::LoadScene(int buildIndex) {
    EnsureHooked();
    if (!FindScene(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    S().pending = true;
    S().pendingIndex = buildIndex;
    S().pendingName.clear();
}

void SceneManager::LoadScene(const std::string& name) {
    EnsureHooked();
    if (!FindScene(name)) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return;
    }
    S().pending = true;
    S().pendingIndex = -1;
    S().pendingName = name;
}

bool SceneManager::LoadSceneNow(int buildIndex, std::string& error) {
    EnsureHooked();
    const SceneInfo* info = FindScene(buildIndex);
    if (!info) {
        error = "no scene with build index " + std::to_string(buildIndex);
        return false;
    }
    // Copied because building a scene may change the build list, for example through
    // RegisterCodeScene, and free the entry behind info.
    SceneInfo copy = *info;
    return Build(copy, error);
}

bool SceneManager::LoadSceneNow(const std::string& name, std::string& error) {
    EnsureHooked();
    const SceneInfo* info = FindScene(name);
    if (!info) {
        error = "no scene named '" + name + "'";
        return false;
    }
    SceneInfo copy = *info;
    return Build(copy, error);
}

void SceneManager::ProcessPendingLoad() {
    SceneState& s = S();
    if (!s.pending) return;
    // Cleared before loading, so a LoadScene call made while the new scene is built stays pending
    // for the next run.
    s.pending = false;
    std::string error;
    bool ok = s.pendingIndex >= 0 ? LoadSceneNow(s.pendingIndex, error) : LoadSceneNow(s.pendingName, error);
    if (!ok) Log::Error("scene load failed: " + error);
}

bool SceneManager::HasPendingLoad() { return S().pending; }
int SceneManager::activeSceneIndex() { return S().activeIndex; }
const std::string& SceneManager::activeSceneName() { return S().activeName; }

// Forgets the request, the active scene and the code scenes, but keeps the build list, the file
// loader and the hook flag.
void SceneManager::Reset() {
    SceneState& s = S();
    s.pending = false;
    s.activeIndex = -1;
    s.activeName.clear();
    s.codeScenes.clear();
}

}  // namespace Engine

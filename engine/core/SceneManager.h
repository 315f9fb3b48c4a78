#pragma once
// Scenes by build index and by name. The build list comes from assets/scenes/build.json; a scene
// is built by the content loader from its file, or by a function registered from code (tests).
// LoadScene asks for a load at the end of the frame: every object not kept alive is destroyed
// and the new scene is built and woken in scene order.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

struct SceneInfo {
    int index = -1;
    std::string name;
    std::string file;  ///< relative to the assets folder
};

class SceneManager {
public:
    /// Builds a scene's objects from its file; false with `error` set on a content fault.
    using FileLoader = std::function<bool(const SceneInfo& scene, std::string& error)>;

    /// Reads assets/scenes/build.json ({"scenes": [{"name": ..., "file": ...}, ...]}).
    static bool ReadBuildList(std::string& error);
    static void SetBuildList(std::vector<SceneInfo> scenes);
    static const std::vector<SceneInfo>& BuildList();
    static void SetFileLoader(FileLoader loader);
    /// A scene built by code instead of its file (takes precedence).
    static void RegisterCodeScene(const std::string& name, std::function<void()> build);

    /// Loads at the end of this frame.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    /// Loads now (start-up and tests); false with `error` set when the scene cannot be built.
    static bool LoadSceneNow(int buildIndex, std::string& error);
    static bool LoadSceneNow(const std::string& name, std::string& error);
    /// Runs a pending load (the frame's last step).
    static void ProcessPendingLoad();
    static bool HasPendingLoad();

    static int activeSceneIndex();
    static const std::string& activeSceneName();
    static void Reset();
};

}  // namespace Engine

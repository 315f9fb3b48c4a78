#pragma once
// Assets: content loaded by path (templates, clips, materials, fonts). Each engine area
// registers a loader for its asset type; Load caches by type and path. Paths are relative to the
// assets folder and may not leave it.
#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/Object.h"

namespace Engine {

class Assets {
public:
    /// Loads the asset at a relative path; returns null with `error` set on a fault.
    using Loader = std::function<Object*(const std::string& path, std::string& error)>;

    /// The assets folder (absolute or relative to the working directory).
    static void SetRoot(std::string folder);
    static const std::string& Root();
    /// Full file path of a relative asset path, or empty with `error` when it leaves `base`.
    static std::string Resolve(const std::string& base, const std::string& relative, std::string& error);
    /// Reads a file under the assets folder that may be absent (a settings file whose defaults
    /// stand without it): false with `error` when the path leaves the folder, true with `text`
    /// empty and `found` false when there is no file.
    static bool ReadOptional(const std::string& relative, std::string& text, bool& found,
                             std::string& error);

    static void RegisterLoader(std::type_index type, Loader loader);
    static bool HasLoader(std::type_index type);
    /// Loads (or returns the cached) asset of `type` at `path`.
    static Object* Load(std::type_index type, const std::string& path, std::string& error);
    template <class T>
    static T* Load(const std::string& path, std::string& error) {
        return dynamic_cast<T*>(Load(typeid(T), path, error));
    }
    /// Forgets cached assets (they are owned by their loaders' areas).
    static void ClearCache();
};

}  // namespace Engine

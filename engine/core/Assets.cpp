/*
 * Finds assets through a cache and a table of loaders, both keyed by type, and turns relative
 * paths into file paths that stay inside a base folder. Load hands its path to the loader as
 * given; Resolve is a separate step, which ReadOptional takes itself.
 */
#include "engine/core/Assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace Engine {

namespace {
struct AssetState {
    std::string root = "assets";
    std::map<std::type_index, Assets::Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, RefBase> cache;
};
AssetState& A() {
    static AssetState a;
    return a;
}
}  // namespace

void Assets::SetRoot(std::string folder) {
    A().root = std::move(folder);
    // The same relative path may name another file under the new root, so old entries must go.
    A().cache.clear();
}
const std::string& Assets::Root() { return A().root; }

std::string Assets::Resolve(const std::string& base, const std::string& relative, std::string& error) {
    namespace fs = std::filesystem;
    fs::path rel(relative);
    if (relative.empty() || rel.is_absolute() || rel.has_root_name()) {
        error = "path '" + relative + "' must be relative";
        return {};
    }
    // Every \"..\" is refused, even in \"a/../b\", which would end up inside the folder.
    for (const auto& part : rel)
        if (part == "..") {
            error = "path '" + relative + "' leaves its folder";
            return {};
        }
    fs::path full = fs::path(base) / rel;
    // A symbolic link inside the folder could still point out of it.
    std::error_code ec;
    fs::path canonBase = fs::weakly_canonical(base, ec);
    // A trailing slash leaves an empty last component, which the comparison below would fail to
    // find in the full path.
    if (!canonBase.has_filename()) canonBase = canonBase.parent_path();  // "dir/" names "dir"
    fs::path canonFull = fs::weakly_canonical(full, ec);
    // Whole components: "Resources2" is not inside "Resources".
    const bool inside = !ec && std::mismatch(canonBase.begin(), canonBase.end(), canonFull.begin(), canonFull.end())
                                       .first == canonBase.end();
    if (!ec && !inside) {
        error = "path '" + relative + "' leaves its folder";
        return {};
    }
    // The joined path is returned, not the canonical one, which serves only for the check.
    return full.string();
}

// Registering a type again replaces its loader; assets already cached stay.
void Assets::RegisterLoader(std::type_index type, Loader loader) { A().loaders[type] = std::move(loader); }
bool Assets::HasLoader(std::type_index type) { return A().loaders.count(type) > 0; }

Object* Assets::Load(std::type_index type, const std::string& path, std::string& error) {
    AssetState& a = A();
    // The type is part of the key, so one path can be cached as several kinds of asset.
    auto key = std::make_pair(type, path);
    auto it = a.cache.find(key);
    if (it != a.cache.end()) {
        if (Object* o = it->second.GetObject()) return o;
        // The reference no longer yields an object, so the entry is dropped and the asset loaded
        // afresh.
        a.cache.erase(it);
    }
    auto l = a.loaders.find(type);
    if (l == a.loaders.end()) {
        error = "no loader for assets of this type (" + std::string(type.name()) + ")";
        return nullptr;
    }
    Object* o = l->second(path, error);
    // A failed load is not cached, so the next call tries the loader again.
    if (o) a.cache[key] = RefBase(o);
    return o;
}

void Assets::ClearCache() { A().cache.clear(); }

bool Assets::ReadOptional(const std::string& relative, std::string& text, bool& found,
                          std::string& error) {
    text.clear();
    found = false;
    // A separate string leaves the caller's `error` untouched unless the path is refused.
    std::string resolveError;
    const std::string file = Resolve(Root(), relative, resolveError);
    if (file.empty()) {
        error = resolveError;
        return false;
    }
    std::ifstream in(file);
    // A file that cannot be opened for another reason also counts as absent.
    if (!in) return true;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    found = true;
    return true;
}

}  // namespace Engine

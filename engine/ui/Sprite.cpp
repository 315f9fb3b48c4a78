#include "engine/ui/Sprite.h"

#include <map>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/core/Assets.h"

namespace Engine {

namespace {
// Sprites live for the run: images are few and small, and references to them never dangle.
std::map<std::string, std::unique_ptr<Sprite>>& Loaded() {
    static std::map<std::string, std::unique_ptr<Sprite>> m;
    return m;
}

struct Loader {
    Loader() {
        Assets::RegisterLoader(typeid(Sprite),
                               [](const std::string& path, std::string& error) -> Object* {
                                   std::string full = Assets::Resolve(Assets::Root(), path, error);
                                   if (full.empty()) return nullptr;
                                   return Sprite::LoadFile(full, error);
                               });
    }
};
const Loader loader;
}  // namespace

Sprite::Sprite(int w, int h, std::vector<uint8_t> rgba, std::string sourceName)
    : width_(w), height_(h), pixels_(std::move(rgba)), name_(std::move(sourceName)) {}

Sprite* Sprite::LoadFile(const std::string& path, std::string& error) {
    if (auto it = Loaded().find(path); it != Loaded().end()) return it->second.get();
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = "image '" + path +
                "': " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
        return nullptr;
    }
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    auto s = std::make_unique<Sprite>(w, h, std::move(rgba), path);
    Sprite* raw = s.get();
    Loaded()[path] = std::move(s);
    return raw;
}

}  // namespace Engine

/*
 * Loads PNG images as sprites and hands out their pixels on request. The loader registered at
 * start-up resolves an asset path and passes it to LoadFile, which keeps one sprite per path in a
 * map that owns it. LoadFile decodes the image once to learn its size and prove it readable, then
 * stores only the encoded bytes; pixels() decodes those afresh on each call. A sprite built from
 * raw pixels bypasses the map and returns a copy of what it was given.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
// Sprites live for the run: images are few and small, and references to them never dangle.
std::map<std::string, std::unique_ptr<Sprite>>& Loaded() {
    // Built on first use, so a load made during static initialisation still finds the map ready.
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
    // A repeated path gets the sprite already loaded, without touching the disk. Failures are not
    // recorded, so a path that failed is tried again.
    if (auto it = Loaded().find(path); it != Loaded().end()) return it->second.get();
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    const uintmax_t length = regular ? std::filesystem::file_size(path, ec) : 0;
    std::ifstream in(path, std::ios::binary);
    // On failure file_size returns the largest uintmax_t; checking ec first keeps that from
    // becoming the buffer's size.
    std::vector<uint8_t> bytes(ec ? 0 : static_cast<size_t>(length));
    if (!regular || ec || !in ||
        !in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        error = "image '" + path + "': cannot be read";
        return nullptr;
    }
    // Decoded whole once here, so a broken image is refused while the content loads rather
    // than when it is first drawn.
    int w = 0, h = 0, channels = 0;
    unsigned char* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        error = "image '" + path +
                "': " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
        return nullptr;
    }
    stbi_image_free(data);
    auto s = std::make_unique<Sprite>(w, h, std::vector<uint8_t>{}, path);
    s->encoded_ = std::move(bytes);
    Sprite* raw = s.get();
    Loaded()[path] = std::move(s);
    return raw;
}

std::vector<uint8_t> Sprite::pixels() const {
    if (encoded_.empty()) return pixels_;
    // Widened to size_t before multiplying, so the product is not computed in int. A 64 × 32 image
    // gives 8192 bytes.
    const size_t size = static_cast<size_t>(width_) * height_ * 4;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(encoded_.data(), static_cast<int>(encoded_.size()),
                                                &w, &h, &channels, 4);
    // The copy below reads exactly size bytes, so the decoded dimensions must match the stored
    // ones.
    if (!data || w != width_ || h != height_) {
        // The same bytes decoded once already; only running out of memory lands here.
        if (data) stbi_image_free(data);
        Log::Warning("image '" + name_ + "': cannot be decoded again; drawn transparent");
        return std::vector<uint8_t>(size, 0);
    }
    std::vector<uint8_t> rgba(data, data + size);
    stbi_image_free(data);
    return rgba;
}

}  // namespace Engine

#pragma once
// Sprite: an RGBA image asset for UI images, read from a PNG under the assets folder
// ({"asset": "Textures/Icon.png"} in content).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Sprite final : public Object {
public:
    /// Reads a PNG (or any format stb_image reads); null with `error` set.
    static Sprite* LoadFile(const std::string& path, std::string& error);
    /// A sprite from RGBA pixels (row 0 at the top), owned by the caller.
    Sprite(int w, int h, std::vector<uint8_t> rgba, std::string sourceName = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    const std::string& name() const { return name_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string name_;
};

}  // namespace Engine

#pragma once
// Sprite: an RGBA image asset for UI images, read from a PNG under the assets folder
// ({"asset": "Textures/Icon.png"} in content). A sprite read from a file keeps only its file's
// bytes, a small fraction of its pixels; they are decoded again whenever they are asked for (the
// UI uploads them once per GL context), so no copy of them stays on the CPU beside the GPU's.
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
    /// RGBA, row 0 at the top: width × height × 4 bytes.
    std::vector<uint8_t> pixels() const;
    const std::string& name() const { return name_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;   ///< a sprite made from pixels
    std::vector<uint8_t> encoded_;  ///< a sprite read from a file: the file's bytes
    std::string name_;
};

}  // namespace Engine

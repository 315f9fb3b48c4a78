// The content loader: any scene file loads or fails with a message, and a failed load leaves
// nothing built.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/serial/ContentLoader.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
/// A scratch assets folder for this process, removed again when it ends.
struct Scratch {
    std::string root;
    Scratch() {
        namespace fs = std::filesystem;
        const fs::path dir =
            fs::temp_directory_path() / ("upfloat-fuzz-content-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "Resources");
        root = dir.string();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

std::string Root() {
    static const Scratch scratch;
    return scratch.root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine;
    const std::string root = Root();
    Assets::SetRoot(root);
    std::ofstream(root + "/scenes/f.json", std::ios::binary | std::ios::trunc)
        << FuzzSupport::Text(data, size);
    ContentLoader::ClearCache();
    std::string error;
    const bool ok = ContentLoader::LoadScene("scenes/f.json", error);
    if (!ok && (error.empty() || !World::SceneObjects().empty())) std::abort();
    if (error.size() > 4096) std::abort();  // messages never grow with the input
    World::Reset();
    return 0;
}

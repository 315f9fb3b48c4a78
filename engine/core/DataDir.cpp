/*
 * Picks the player's data folder, creates it and remembers its path for the whole process; the
 * remembered path is empty until a Set succeeds.
 */
#include "engine/core/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace Engine {

namespace {
std::string& Current() {
    static std::string d;
    return d;
}
}  // namespace

std::string DataDir::Choose(const std::string& explicitDir) {
    if (!explicitDir.empty()) return explicitDir;
    // A variable that is set but empty counts as unset, here and below, so the next choice is
    // tried.
    if (const char* e = std::getenv("UPFLOAT_DATA_DIR"); e && *e) return e;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/upfloat";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/upfloat";
    return ".upfloat-data";
}

bool DataDir::Set(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Asked before creation, so that a folder which was already there keeps its own permissions.
    bool existed = fs::exists(dir, ec);
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "data dir '" + dir + "' cannot be created" + (ec ? ": " + ec.message() : "");
        return false;
    }
    // Saves are the player's own: nobody else on the machine reads them.
    if (!existed) ::chmod(dir.c_str(), 0700);
    Current() = dir;
    return true;
}

const std::string& DataDir::Get() { return Current(); }

}  // namespace Engine

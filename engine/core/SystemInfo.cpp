/*
 * Answers the identifier of this install. An override comes first, then the value cached for the
 * current data dir, and only then the file in that dir, which is read or, when missing or
 * malformed, replaced by a fresh random draw. When the file cannot be written, the drawn value
 * still serves for this run.
 */
#include "engine/core/SystemInfo.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>

#include <sys/stat.h>

#include "engine/core/DataDir.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

std::optional<std::string>& Override() {
    static std::optional<std::string> id;
    return id;
}

/// The identifier read or made for a data dir, so the file is touched once per dir.
struct Cached {
    std::string dir;
    std::string id;
};
Cached& Cache() {
    static Cached c;
    return c;
}

bool IsWellFormed(const std::string& id) {
    if (id.size() != 32) return false;
    for (char ch : id)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
    return true;
}

std::string Draw() {
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // One 32-bit word gives eight digits, lowest four bits first: 0x1F gives "f1000000".
        uint32_t word = device();
        for (int k = 0; k < 8; ++k, word >>= 4) id += digits[word & 0xF];
    }
    return id;
}

std::string ReadOrMake(const std::string& dir) {
    if (dir.empty()) {
        Log::Warning("device id: no data dir is set; this run uses an identifier that is not kept");
        return Draw();
    }
    const std::string path = dir + "/device-id";
    {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line)) {
            if (IsWellFormed(line)) return line;
            Log::Warning("device id: " + path +
                         " does not hold 32 lower-case hexadecimal digits; a new one is drawn");
        }
    }
    const std::string id = Draw();
    // The new text goes to a side file and is renamed over the old one, so a run cut short cannot
    // leave a half-written identifier under the final name.
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << id << '\n';
        // The text sits in a buffer until flushed, so a full disk would go unnoticed without this.
        if (!out.flush()) {
            Log::Warning("device id: cannot write " + temp +
                         "; this run uses an identifier that is not kept");
            return id;
        }
    }
    ::chmod(temp.c_str(), 0600);
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        Log::Warning("device id: cannot replace " + path +
                     "; this run uses an identifier that is not kept");
    return id;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    if (Override()) return *Override();
    Cached& c = Cache();
    const std::string& dir = DataDir::Get();
    // An identifier that could not be kept is cached too, so it stays the same until the data dir
    // changes.
    if (c.id.empty() || c.dir != dir) c = {dir, ReadOrMake(dir)};
    return c.id;
}

void SystemInfo::SetDeviceIdOverride(std::string id) {
    if (id.empty())
        Override().reset();
    else
        Override() = std::move(id);
}

}  // namespace Engine

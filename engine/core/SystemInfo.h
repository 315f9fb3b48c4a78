#pragma once
// What the platform tells about the device. The device identifier is a random identifier of this
// install, drawn once and kept in the data dir: a hardware id would follow the player across apps.
#include <string>

namespace Engine {

class SystemInfo {
public:
    /// The identifier of this install: 32 lower-case hexadecimal digits kept in
    /// <data dir>/device-id, or the override when one is set.
    static std::string deviceUniqueIdentifier();
    /// Answers `id` instead (the command line's --device-id; "-1" is what a platform answers
    /// when it has no identifier). An empty `id` removes the override.
    static void SetDeviceIdOverride(std::string id);
};

}  // namespace Engine

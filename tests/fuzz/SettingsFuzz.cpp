// The settings readers (the SDK stand-ins' settings and the physics settings): any file is
// taken or refused with one short message, and a refused physics file changes nothing.
#include <cstdlib>

#include "engine/physics/Physics.h"
#include "services/local/ServicesConfig.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzSupport::Text(data, size);
    Services::ServicesConfig config;
    std::string error;
    if (!Services::ParseServicesConfig(text, "fuzz.json", config, error) &&
        (error.empty() || error.size() > 4096))
        std::abort();
    Engine::Physics::ResetSettings();
    const Engine::Vector3 before = Engine::Physics::gravity();
    error.clear();
    if (!Engine::Physics::LoadSettingsFromText(text, "fuzz.json", error)) {
        if (error.empty() || error.size() > 4096) std::abort();
        if (!(Engine::Physics::gravity() == before)) std::abort();
    }
    Engine::Physics::ResetSettings();
    return 0;
}

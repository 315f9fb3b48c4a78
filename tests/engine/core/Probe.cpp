/*
 * Registers Probe's copyable fields and its handlers under string names; the onUpdate and onAwake
 * callbacks are left out.
 */
#include "tests/engine/core/Probe.h"

#include "engine/core/Reflect.h"

namespace Engine::Testing {
UPFLOAT_REGISTER(Probe, "Probe") {
    t.Field("label", &Probe::label);
    t.Field("other", &Probe::other);
    t.Field("peer", &Probe::peer);
    t.Field("value", &Probe::value);
    t.Handler("Handle", &Probe::Handle);
    t.Handler("HandleInt", &Probe::HandleInt);
}
}  // namespace Engine::Testing

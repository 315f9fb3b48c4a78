/*
 * Checks that haptic impulses leave trace records whatever backend is in use, and that none appear
 * while haptics are disabled. Impulses are played through Haptics and read back from the "haptic"
 * trace.
 */
#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "engine/haptics/Haptics.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class HapticsTest : public TestWorld {};

TEST_F(HapticsTest, EveryImpulseIsOneRecordWhileEnabledAndNoneWhileDisabled) {
    Haptics::SetEnabled(false);
    for (HapticImpulse i : {HapticImpulse::Light, HapticImpulse::Heavy, HapticImpulse::Success})
        Haptics::Play(i);
    Frames(1);
    Haptics::SetEnabled(true);
    for (HapticImpulse i : {HapticImpulse::Light, HapticImpulse::Heavy, HapticImpulse::Success})
        Haptics::Play(i);
    std::vector<std::string> seen;
    // Records come in two shapes: a played impulse has an "impulse" key, a switch has "enabled"
    // instead. Both become strings, so one comparison covers content and order.
    for (const Trace::Record& r : Trace::Of("haptic"))
        seen.push_back(r.contains("impulse")
                           ? r["impulse"].get<std::string>()
                           : std::string("enabled=") + (r["enabled"].get<bool>() ? "1" : "0"));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"enabled=0", "enabled=1", "light", "heavy", "success"}));
    EXPECT_STREQ(Haptics::backendName(), "log");  // headless: no controller is touched
}

TEST_F(HapticsTest, RumbleWithoutAControllerStillRecordsEveryImpulse) {
    Haptics::UseRumble(true);
    EXPECT_STREQ(Haptics::backendName(), "rumble");
    Haptics::Play(HapticImpulse::Success);  // its second pulse is due a little later
    Haptics::Play(HapticImpulse::Heavy);
    // Gives the second pulse time to fall due while rumble is still in use. The count stays at
    // two, one for each Play and not for each pulse.
    Seconds(0.3);
    Haptics::UseRumble(false);
    EXPECT_EQ(Trace::Of("haptic").size(), 2u);
    EXPECT_STREQ(Haptics::backendName(), "log");
}

}  // namespace
}  // namespace Engine::Testing

// The keyed event bus: one signature per key, handlers in order, refusals logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/sdk/EventManager.h"
#include "tests/support/TestWorld.h"

namespace {

// Exercises the shared event bus by adding, triggering and removing handlers and by counting the
// refusals it logs. The bus is a singleton that outlives each test's world, and the handlers here
// capture locals by reference, so it is cleared before and after every test. A key is bound to one
// signature for as long as it has living handlers.
class EventManagerTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        bus().Clear();
    }
    void TearDown() override {
        bus().Clear();
        TestWorld::TearDown();
    }
    static EventManager& bus() { return EventManager::eventInstance(); }
    static size_t Refusals() {
        size_t n = 0;
        // Picks out the bus's own messages by its name in the text, so log lines from elsewhere do
        // not count.
        for (const auto& r : Engine::Trace::Of("log"))
            n += r["text"].get<std::string>().find("EventManager") != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(EventManagerTest, AKeyCallsItsHandlersInOrderAndRefusesAnotherSignature) {
    std::vector<std::string> calls;
    bus().AddEventListener<bool>(EventKey::EventHideAni,
                                 [&](bool on) { calls.push_back(on ? "a on" : "a off"); });
    // The returned handle identifies this one handler for the removal further down.
    const auto second = bus().AddEventListener<bool>(
        EventKey::EventHideAni, [&](bool on) { calls.push_back(on ? "b on" : "b off"); });
    bus().AddEventListener<int, float, std::string>(EventKey::EventRefreshBg, [&](int i, float f,
                                                                                  std::string s) {
        calls.push_back(std::to_string(i) + " " + std::to_string(static_cast<int>(f)) + " " + s);
    });
    // The key already holds bool handlers, so an int handler gets a false handle, one log line and
    // no place in the list.
    EXPECT_FALSE(bus().AddEventListener<int>(EventKey::EventHideAni,
                                             [&](int) { calls.push_back("wrong"); }));
    EXPECT_EQ(Refusals(), 1u);

    bus().TriggerEvent<bool>(EventKey::EventHideAni, true);
    bus().TriggerEvent<int, float, std::string>(EventKey::EventRefreshBg, 3, 2.0f, "bg");
    bus().TriggerEvent<int>(EventKey::EventHideAni, 1);  // refused: no handler takes an int
    EXPECT_EQ(Refusals(), 2u);
    bus().TriggerEvent<bool>(EventKey::EventIsKic, true);  // nobody listens: nothing, no log
    EXPECT_EQ(Refusals(), 2u);
    EXPECT_EQ(calls, (std::vector<std::string>{"a on", "b on", "3 2 bg"}));

    calls.clear();
    // Removes only the handler behind this handle; the first one still answers the next trigger.
    bus().RemoveEventListener<bool>(EventKey::EventHideAni, second);
    bus().TriggerEvent<bool>(EventKey::EventHideAni, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a off"}));
    EXPECT_EQ(bus().HandlerCount(EventKey::EventHideAni), 1u);
}

TEST_F(EventManagerTest, AKeyWhoseHandlersAllWentTakesANewSignature) {
    int got = 0;
    auto* owner = Engine::GameObject::Create("Listener");
    bus().AddEventListener<bool>(
        EventKey::EventChangeBtnType, [&](bool) { got = -1; }, owner);
    // Destroying the owner is all that ends this handler; nobody removes it from the bus.
    Engine::Object::DestroyImmediate(owner);
    bus().TriggerEvent<bool>(EventKey::EventChangeBtnType, true);
    EXPECT_EQ(got, 0);  // a destroyed owner's handler is never called
    // With its last bool handler dead, the key is free again, so an int signature is accepted
    // without a refusal.
    EXPECT_TRUE(bus().AddEventListener<int>(EventKey::EventChangeBtnType, [&](int v) { got = v; }));
    bus().TriggerEvent<int>(EventKey::EventChangeBtnType, 4);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(Refusals(), 0u);
}

}  // namespace

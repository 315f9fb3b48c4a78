/*
 * Checks that an event calls its listeners in the order they were added and stays consistent when
 * a listener changes the list during a dispatch. Additions wait for the next Invoke, while
 * removals and destroyed owners count at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class EventTest : public TestWorld {};

TEST_F(EventTest, ListenersRunInSubscriptionOrderAndAreRemovedByToken) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    EventToken b = e.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.Invoke(1);
    e.Remove(b);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
}

TEST_F(EventTest, AddDuringDispatchTakesEffectNextTime) {
    Event<> e;
    int late = 0;
    bool added = false;
    e.Add([&] {
        if (!added) {
            added = true;
            // The flag lets this run once; without it each Invoke would add another listener and
            // the second count would not be 1.
            e.Add([&] { ++late; });
        }
    });
    e.Invoke();
    EXPECT_EQ(late, 0);
    e.Invoke();
    EXPECT_EQ(late, 1);
}

TEST_F(EventTest, ListenerRemovedOrDestroyedDuringDispatchIsNotCalled) {
    Event<> e;
    std::vector<std::string> calls;
    auto* owner = GameObject::Create("owner")->AddComponent<Probe>();
    // Declared before the first listener, which captures it by reference, and filled in below
    // before Invoke runs.
    EventToken second;
    e.Add([&] {
        calls.push_back("first");
        e.Remove(second);
        Object::DestroyImmediate(owner->gameObject());
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Add(owner, [&] { calls.push_back("owned"); });
    e.Add([&] { calls.push_back("last"); });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "first", "last"}));
    // Of four listeners, one was removed by token and one went with its owner.
    EXPECT_EQ(e.listenerCount(), 2u);
}

}  // namespace
}  // namespace Engine::Testing

/*
 * Pins down when and in which order components receive their lifecycle hooks as objects are
 * loaded, cloned, switched, moved and destroyed. Tests build probes, advance the world with Frames
 * or Seconds, and compare the entries collected in the shared ProbeLog, which is often cleared
 * right before the step under test so that setup hooks don't count. Two small components stand
 * beside Probe and override fewer callbacks, which shows how the walks treat classes that lack
 * some of them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

/// Has an Update of its own and leaves FixedUpdate and LateUpdate to the base; can enable
/// another component from its Start.
class UpdateOnly : public Component {
public:
    std::string label;
    Ref<Probe> enableInStart;
    // Writes no log entry, so a check on Only("Start") sees the probes alone.
    void Start() override {
        // A reference left unset skips the call, so tests that need just the Update can use this
        // class too.
        if (Probe* p = enableInStart.Get()) p->SetEnabled(true);
    }
    void Update() override { ProbeLog().push_back(label + ".Update"); }
};

/// Gains a LateUpdate its base class leaves out.
class UpdateAndLateUpdate : public UpdateOnly {
public:
    void LateUpdate() override { ProbeLog().push_back(label + ".LateUpdate"); }
};

class LifecycleTest : public TestWorld {
protected:
    // ProbeLog is a static that outlives each test, so entries left by an earlier one would spoil
    // the exact comparisons here unless the log is emptied.
    void SetUp() override {
        TestWorld::SetUp();
        ProbeLog().clear();
    }
    // The active flag is set before the component is added, so a probe made with active false gets
    // no Awake or OnEnable here. The label comes last: a hook that fires inside AddComponent is
    // logged with an empty label, as ".Awake".
    static Probe* Make(const std::string& label, Transform* parent = nullptr, bool active = true) {
        GameObject* go = GameObject::Create(label);
        if (parent) go->transform()->SetParent(parent, false);
        go->SetActive(active);
        Probe* p = go->AddComponent<Probe>();
        p->label = label;
        return p;
    }
};

TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeAnyStartAndStartsInCreationOrder) {
    SceneManager::RegisterCodeScene("three", [] {
        for (const char* n : {"a", "b", "c"}) {
            auto* go = GameObject::Create(n);
            go->AddComponent<Probe>()->label = n;
        }
    });
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("three", error)) << error;
    // Labels are set after AddComponent in the builder, so the hooks ran at the scope's end.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                                    "c.Awake", "c.OnEnable"}));
    ProbeLog().clear();
    Frames(1);
    EXPECT_EQ(Only("Start"), (std::vector<std::string>{"a.Start", "b.Start", "c.Start"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateAndNeverInsideInstantiate) {
    Probe* p = Make("tpl");
    // Lets the template have its own Start first, so a Start logged after the clear can come from
    // the copy alone.
    Frames(1);
    ProbeLog().clear();
    GameObject* copy = Object::Instantiate(p->gameObject());
    // The label is a copied field, so without a new one the copy would log as "tpl" and could not
    // be told from the template.
    copy->GetComponent<Probe>()->label = "copy";
    EXPECT_TRUE(Only("Start").empty());
    Frames(2);
    auto starts = Only("Start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], "copy.Start");
    auto& log = ProbeLog();
    auto s = std::find(log.begin(), log.end(), "copy.Start");
    auto u = std::find(log.begin(), log.end(), "copy.Update");
    EXPECT_LT(s, u);
}

TEST_F(LifecycleTest, AwakeOnlyWhenFirstActiveInTheHierarchy) {
    Probe* parent = Make("parent", nullptr, false);
    Probe* child = Make("child", parent->transform());
    EXPECT_TRUE(ProbeLog().empty());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    // The child's own flag was true all along. Switching on the parent is enough to wake both, the
    // parent first.
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));
    ProbeLog().clear();
    // Awake belongs to the first activation, so going off and on again must not repeat it.
    parent->gameObject()->SetActive(false);
    parent->gameObject()->SetActive(true);
    EXPECT_TRUE(Only("Awake").empty());
}

TEST_F(LifecycleTest, DisableAndEnableCascadeThroughTheSubtreeOnlyForActiveChildren) {
    Probe* root = Make("root");
    Probe* mid = Make("mid", root->transform());
    Probe* leaf = Make("leaf", mid->transform());
    Probe* off = Make("off", mid->transform(), false);
    // leaf is a disabled component on an active object, and off is an enabled component on an
    // inactive object. Between them they cover both reasons for the cascade to pass a probe by.
    leaf->SetEnabled(false);
    ProbeLog().clear();
    root->gameObject()->SetActive(false);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"root.OnDisable", "mid.OnDisable"}));
    ProbeLog().clear();
    mid->gameObject()->SetActive(false);  // under an inactive parent: nothing changes
    mid->gameObject()->SetActive(true);
    EXPECT_TRUE(ProbeLog().empty());
    // mid was switched back on while root was off, so its own flag is true and the cascade reaches
    // it again; leaf and off stay silent.
    root->gameObject()->SetActive(true);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"root.OnEnable", "mid.OnEnable"}));
    EXPECT_FALSE(off->gameObject()->activeInHierarchy());
}

TEST_F(LifecycleTest, ComponentDisabledAtCreationStartsWhenFirstEnabled) {
    Probe* p = Make("late");
    p->SetEnabled(false);
    // Several frames pass first, to show that the Start waits for the component to be enabled and
    // not for some number of frames.
    Frames(3);
    EXPECT_TRUE(Only("Start").empty());
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Only("Start"), (std::vector<std::string>{"late.Start"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    Probe* off = Make("offParent", nullptr, false);
    Probe* p = Make("mover");
    ProbeLog().clear();
    // Nobody calls SetActive on mover: the move alone changes its state in the hierarchy and
    // brings OnDisable, while its own flag stays true.
    p->transform()->SetParent(off->transform());
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"mover.OnDisable"}));
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
    EXPECT_TRUE(p->gameObject()->activeSelf());
}

TEST_F(LifecycleTest, DestroyRemovesAfterTheFrameUpdatesAndBeforeRendering) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Ref<Probe> ref = b;
    bool sawDestroyedAtRender = false;
    // The static flag keeps a repeated run in the same process from adding a second hook. The
    // hook's lambda captures nothing and reads the static atRender, so it stays valid when this
    // test's locals are gone and each run can plug in its own check.
    static bool renderHooked = false;
    static std::function<void()> atRender;
    if (!renderHooked) {
        renderHooked = true;
        World::AddHook(Stage::Render, [] {
            if (atRender) atRender();
        });
    }
    atRender = [&] { sawDestroyedAtRender = !ref; };
    Frames(1);
    // a was made before b and updates first, so the destroy is requested while b's callbacks for
    // this frame are still due.
    a->onUpdate = [&](Probe&) { Object::Destroy(b->gameObject()); };
    ProbeLog().clear();
    Frames(1);
    // The lambda holds references to locals of this test, so it has to be dropped before they go
    // out of scope, or a later render would use dangling references.
    atRender = nullptr;
    EXPECT_TRUE(sawDestroyedAtRender);
    EXPECT_FALSE(ref);
    // b still got its Update and LateUpdate in the frame it was destroyed.
    EXPECT_EQ(Only("LateUpdate"), (std::vector<std::string>{"a.LateUpdate", "b.LateUpdate"}));
    EXPECT_EQ(Only("OnDestroy"), (std::vector<std::string>{"b.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    Probe* p = Make("balloon");
    Ref<GameObject> ref = p->gameObject();
    Object::Destroy(p->gameObject(), 3.0f);
    // Scaled time reaches 1.0 s, stands still for the 5 s at scale 0, then gains 1.95 s. At 2.95 s
    // the 3 s delay is not over yet; the last 0.1 s brings it to 3.05 s.
    Seconds(1.0);
    Time::timeScale = 0;
    Seconds(5.0);
    EXPECT_TRUE(ref);
    Time::timeScale = 1;
    Seconds(1.95);
    EXPECT_TRUE(ref);
    Seconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateInsideCallbacksSkipsNothingAndCrashesNothing) {
    // Three siblings update in order; the first destroys the parent of the second mid-walk, the
    // third destroys itself from inside its own Update.
    Probe* first = Make("first");
    Probe* parent = Make("parent");
    Probe* second = Make("second", parent->transform());
    Probe* third = Make("third");
    Probe* fourth = Make("fourth");
    Frames(1);
    ProbeLog().clear();
    Ref<GameObject> parentRef = parent->gameObject();
    // Destroying the parent takes second along before its turn in the same walk, so second.Update
    // must be missing while third and fourth still run. The lambda runs again in the following
    // frame, when its target is already gone.
    first->onUpdate = [parentRef](Probe&) { Object::DestroyImmediate(parentRef.Get()); };
    // Probe::Update writes its entry before calling onUpdate, so third.Update is still logged in
    // the frame that destroys it.
    third->onUpdate = [](Probe& self) { Object::DestroyImmediate(self.gameObject()); };
    Ref<Probe> secondRef = second;
    Frames(1);
    EXPECT_FALSE(secondRef);
    auto updates = Only("Update");
    EXPECT_EQ(updates, (std::vector<std::string>{"first.Update", "third.Update", "fourth.Update"}));
    EXPECT_EQ(Only("OnDestroy"), (std::vector<std::string>{"parent.OnDestroy", "second.OnDestroy", "third.OnDestroy"}));
    (void)fourth;
    Frames(1);
    // The log was not cleared in between: three updates from the frame before and two from this
    // one make five.
    EXPECT_EQ(Only("Update").size(), 5u);  // first and fourth again
}

TEST_F(LifecycleTest, EachCallbackWalksOnlyItsOwnersInCreationOrderAsTheyComeAndGo) {
    // A class without a FixedUpdate or LateUpdate sits between probes; a probe waits disabled.
    Probe* a = Make("a");
    auto* b = GameObject::Create("b")->AddComponent<UpdateOnly>();
    b->label = "b";
    Probe* c = Make("c");
    c->SetEnabled(false);
    Probe* d = Make("d");
    Frames(3);
    ProbeLog().clear();
    Frames(1);
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"a.Update", "b.Update", "d.Update"}));
    EXPECT_EQ(Only("LateUpdate"), (std::vector<std::string>{"a.LateUpdate", "d.LateUpdate"}));
    // Enabled late, made mid-frame, destroyed: each walk keeps creation order.
    c->SetEnabled(true);
    Probe* e = nullptr;
    // e is captured by reference, so the null check holds across frames and a single probe is
    // made. It comes into being during an Update walk and gets its first Update in the next frame.
    a->onUpdate = [&e](Probe&) {
        if (!e) e = Make("e");
    };
    Ref<Probe> dRef = d;
    // This destroy is deferred, so d still updates in the coming frame and is missing from the one
    // after.
    Object::Destroy(d->gameObject());
    ProbeLog().clear();
    Frames(1);
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "d.Update"}));
    ProbeLog().clear();
    Frames(1);
    EXPECT_FALSE(dRef);
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "e.Update"}));
    EXPECT_EQ(Only("LateUpdate"), (std::vector<std::string>{"a.LateUpdate", "c.LateUpdate", "e.LateUpdate"}));
}

TEST_F(LifecycleTest, CallbackOfASubclassOnlyIsWalkedInItsPlaceAcrossItsObjectSwitchedOffAndOn) {
    Make("a");
    auto* b = GameObject::Create("b")->AddComponent<UpdateAndLateUpdate>();
    b->label = "b";
    Make("c");
    Frames(2);
    const std::vector<std::string> all{"a.LateUpdate", "b.LateUpdate", "c.LateUpdate"};
    ProbeLog().clear();
    Frames(1);
    EXPECT_EQ(Only("LateUpdate"), all);
    // Switched off for frames in which the walks drop what has no callback, then on again.
    b->gameObject()->SetActive(false);
    ProbeLog().clear();
    Frames(2);
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"a.Update", "c.Update", "a.Update", "c.Update"}));
    // b has to come back between a and c, where its creation put it, and not at the end of the
    // walk.
    b->gameObject()->SetActive(true);
    ProbeLog().clear();
    Frames(1);
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
    EXPECT_EQ(Only("LateUpdate"), all);
}

TEST_F(LifecycleTest, ComponentEnabledByALaterComponentsStartStartsBeforeItsFirstUpdate) {
    Probe* early = Make("early");
    early->SetEnabled(false);
    auto* late = GameObject::Create("late")->AddComponent<UpdateOnly>();
    late->label = "late";
    late->enableInStart = early;
    Frames(1);
    // The starts had passed it when it was enabled: it starts at their next walk, still before
    // its first update.
    EXPECT_TRUE(Only("Start").empty());
    // early is enabled by now, but its Update is held back as well until its Start has run.
    EXPECT_EQ(Only("Update"), (std::vector<std::string>{"late.Update"}));
    Frames(1);
    const auto& log = ProbeLog();
    const auto start = std::find(log.begin(), log.end(), "early.Start");
    const auto update = std::find(log.begin(), log.end(), "early.Update");
    ASSERT_NE(start, log.end());
    EXPECT_LT(start - log.begin(), update - log.begin());
    // The log has not been cleared since the fixture's setup, so it covers all three frames and
    // would reveal a second Start.
    Frames(1);
    EXPECT_EQ(Only("Start"), (std::vector<std::string>{"early.Start"}));
}

}  // namespace
}  // namespace Engine::Testing

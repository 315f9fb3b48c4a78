/*
 * Checks what Object::Instantiate carries over from a template: references between objects,
 * placement in the world, active state and field values. Each test builds a template out of
 * GameObjects, in most cases with Probe components, clones it and compares the clone with the
 * template or with the shared ProbeLog. The field checks depend on Probe's registration, which
 * lists label, other, peer and value but not its callbacks.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class InstantiateTest : public TestWorld {};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(InstantiateTest, InternalReferencesAreRemappedAndOutsideOnesKept) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    Probe* rp = root->AddComponent<Probe>();
    Probe* cp = child->AddComponent<Probe>();
    rp->other = child;      // inside the copy
    rp->peer = cp;          // inside, a component
    cp->other = outside;    // outside the copy
    cp->peer = rp;
    rp->value = 7;

    GameObject* copy = Object::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "root(Clone)");
    Probe* crp = copy->GetComponent<Probe>();
    GameObject* cchild = copy->transform()->Find("child")->gameObject();
    Probe* ccp = cchild->GetComponent<Probe>();
    EXPECT_EQ(crp->value, 7);
    EXPECT_EQ(crp->other.Get(), cchild);
    EXPECT_EQ(crp->peer.Get(), ccp);
    EXPECT_EQ(ccp->other.Get(), outside);
    EXPECT_EQ(ccp->peer.Get(), crp);
    EXPECT_NE(crp->GetInstanceID(), rp->GetInstanceID());
    // The original is untouched.
    EXPECT_EQ(rp->peer.Get(), cp);
}

TEST_F(InstantiateTest, ChildPlacedAtAWorldPositionUnderARotatedScaledParentLandsThere) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 30));
    // The turned parent with uneven scale makes local and world coordinates differ, so a target
    // stored as a local position without conversion would miss.
    parent->transform()->SetLocalScale({2, 0.5f, 3});
    GameObject* tpl = GameObject::Create("tpl");
    Vector3 target{-4, 5, 6};
    Quaternion rot = Quaternion::Euler(10, 20, 30);
    GameObject* copy = Object::Instantiate(tpl, target, rot, parent->transform());
    ExpectNear(copy->transform()->position(), target);
    // The angle between the rotations is compared instead of their components, because a
    // quaternion and its negation describe the same rotation.
    EXPECT_LT(Quaternion::Angle(copy->transform()->rotation(), rot), 0.05f);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
}

TEST_F(InstantiateTest, CopiesOfAnInactiveTemplateObjectStayInactiveAndSleep) {
    GameObject* tpl = GameObject::Create("tpl");
    tpl->AddComponent<Probe>()->label = "t";
    tpl->SetActive(false);
    // Drops whatever the template logged itself, so the entries that follow come from the copy.
    ProbeLog().clear();
    GameObject* copy = Object::Instantiate(tpl);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(ProbeLog().empty());
    copy->SetActive(true);
    // The label already reads "t" when Awake is logged, so the fields have to be copied before the
    // hooks run.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
}

TEST_F(InstantiateTest, UnregisteredFieldsKeepTheirDefaults) {
    GameObject* tpl = GameObject::Create("tpl");
    Probe* p = tpl->AddComponent<Probe>();
    p->onUpdate = [](Probe&) {};
    p->label = "kept";
    Probe* c = Object::Instantiate(tpl)->GetComponent<Probe>();
    EXPECT_EQ(c->label, "kept");
    // onUpdate is not among Probe's registered fields, so the copy keeps an empty std::function.
    EXPECT_FALSE(static_cast<bool>(c->onUpdate));
}

}  // namespace
}  // namespace Engine::Testing

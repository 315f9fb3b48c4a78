/*
 * Gives physics tests a world to build in, a way to step it and a log of what its objects are
 * told. A test builds objects with the static helpers, which attach a component to the object
 * passed in and return it, then moves time on with Steps. Recorder is added to an object as a
 * component; its trigger and collision callbacks append entries stamped with the fixed step count,
 * to be read once the steps have run. Physics settings are shared by the whole process, so they
 * are reset both before and after a test, and a changed gravity does not reach the next one.
 */
#pragma once
// A headless world stepped one physics step at a time, and small builders for bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {

/// Writes down every report its object gets.
class Recorder final : public Component {
public:
    struct Entry {
        std::string kind;   ///< "enter", "exit", "collision"
        std::string other;  ///< the other collider's object
        std::string self;   ///< collision: this side's collider's object
        Vector3 relativeVelocity;
        int step = 0;
        std::string otherRoot;  ///< the root object above the other collider
    };
    std::vector<Entry> log;
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : log) n += e.kind == kind;
        return n;
    }
    void OnTriggerEnter(Collider& other) override {
        log.push_back({"enter", other.name(), {}, {}, Step(), {}});
    }
    void OnTriggerExit(Collider& other) override {
        log.push_back({"exit", other.name(), {}, {}, Step(), {}});
    }
    void OnCollisionEnter(const Collision& c) override {
        // Taken from the first contact alone; it stays empty when the report has no contacts or
        // the contact names no collider on this side.
        std::string self = c.contacts.empty() || !c.contacts[0].thisCollider
                               ? ""
                               : c.contacts[0].thisCollider->name();
        // A report without a collider is still logged, with empty names, so Count includes it.
        log.push_back({"collision", c.collider ? c.collider->name() : "", self, c.relativeVelocity,
                       Step(),
                       c.collider ? c.collider->transform()->root()->gameObject()->name : ""});
    }

private:
    static int Step() { return static_cast<int>(Time::fixedStepCount); }
};

class PhysicsTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Physics::ResetSettings();
    }
    void TearDown() override {
        TestWorld::TearDown();
        Physics::ResetSettings();
    }

    /// Runs n physics steps (one per frame of one step's length).
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) World::RunFrame(Time::FixedTicks);
    }

    static GameObject* Object(const std::string& name, Vector3 position,
                              Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        // Set after parenting and as a world position, so a child lands at the given point
        // wherever its parent stands.
        go->transform()->SetPosition(position);
        return go;
    }
    static Rigidbody* Body(GameObject* go, float mass = 1.0f, bool gravity = true) {
        RigidbodyDesc d;
        d.mass = mass;
        d.useGravity = gravity;
        // No angular drag, so the body itself does not damp a spin or swing under test.
        d.angularDrag = 0;
        return go->AddComponent<Rigidbody>(d);
    }
    static BoxCollider* Box(GameObject* go, Vector3 size = {1, 1, 1}, bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    static SphereCollider* Ball(GameObject* go, float radius = 0.5f, bool trigger = false) {
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    /// A static floor whose top is at y = 0.
    static GameObject* Floor() {
        // Without a Rigidbody the box is static. A unit box at rest on it has its centre at y =
        // 0.5.
        GameObject* f = Object("Floor", {0, -0.5f, 0});
        Box(f, {40, 1, 40});
        return f;
    }
};

}  // namespace Engine::Testing

#pragma once
// A headless world for level elements: a game manager without a catalogue (so nothing opens on
// its own), the save records, and builders for bodies and triggers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "tests/support/TestWorld.h"

namespace LevelTesting {

using Engine::GameObject;
using Engine::Vector3;

class LevelWorld : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Engine::Physics::SetGravity({0, 0, 0});
        GameObject::Create("SaveLoad")->AddComponent<SaveLoad>();
        GameObject* go = GameObject::Create("GameManager");
        go->SetActive(false);
        go->AddComponent<GameManager>()->doNotUseResources = true;
        go->SetActive(true);
    }
    void TearDown() override {
        TestWorld::TearDown();
        Engine::Physics::ResetSettings();
    }

    static GameManager& gm() { return *GameManager::I; }
    /// Runs n physics steps (one per frame of one step's length).
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Engine::World::RunFrame(Engine::Time::FixedTicks);
    }
    static GameObject* Object(const std::string& name, Vector3 position,
                              Engine::Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->SetPosition(position);
        return go;
    }
    static Engine::Rigidbody* Body(GameObject* go, float mass = 1.0f, bool kinematic = false) {
        Engine::RigidbodyDesc d;
        d.mass = mass;
        d.useGravity = false;
        d.isKinematic = kinematic;
        d.angularDrag = 0;
        return go->AddComponent<Engine::Rigidbody>(d);
    }
    static Engine::BoxCollider* Box(GameObject* go, Vector3 size = {1, 1, 1}, bool trigger = false) {
        auto* c = go->AddComponent<Engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    static Engine::SphereCollider* Ball(GameObject* go, float radius = 0.5f, bool trigger = false) {
        auto* c = go->AddComponent<Engine::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    /// A small kinematic body that code places, as a crate held by a test.
    static GameObject* Crate(const std::string& name, Vector3 position) {
        GameObject* go = Object(name, position);
        Body(go, 1.0f, true);
        Box(go, {0.4f, 0.4f, 0.4f});
        return go;
    }
};

}  // namespace LevelTesting

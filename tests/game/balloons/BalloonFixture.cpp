/*
 * Helpers that let a test open the balloon scene, act on it through pointer events or an input
 * script, and read back what happened. Open comes first, since the other helpers use the managers
 * the scene creates. Input helpers queue events and then run frames so that the game takes them
 * up. Results are read from the list of live balloons or counted in the trace, and TearDown undoes
 * the state that would outlast a test.
 */
#include "tests/game/balloons/BalloonFixture.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GlobalGameManager.h"

namespace BalloonTesting {

using Engine::Vector2;
using Engine::Vector3;

namespace {
// One script is shared by all tests in the process, which is why TearDown has to stop it.
Engine::Script& ActiveScript() {
    static Engine::Script s;
    return s;
}
}  // namespace

// Stops the script and clears the overrides while the world still exists; the base class takes it
// down last.
void BalloonScene::TearDown() {
    ActiveScript().Stop();
    GlobalGameManager::SetVariantOverrides({});
    TestWorld::TearDown();
}

// A negative v13 leaves the overrides untouched; otherwise they are set before the load, so the
// scene starts with them. A failed ASSERT leaves only this helper, not the calling test.
void BalloonScene::Open(int v13, bool start) {
    if (v13 >= 0) GlobalGameManager::SetVariantOverrides({{"V13", v13}});
    std::string error;
    ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("balloons", error)) << error;
    Frames(1);
    ASSERT_NE(BalloonManager::I, nullptr);
    ASSERT_NE(GameManager::I, nullptr);
    if (start) {
        gm().StartLevel();
        Frames(2);
    }
}

void BalloonScene::Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::World::RunFrame(6);
}

// A missing object is recorded as a failure but does not stop the test, so the result can be null.
Engine::GameObject* BalloonScene::Find(const std::string& path) {
    Engine::GameObject* go = Engine::GameObject::FindByPath(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
}

Engine::Rigidbody* BalloonScene::Body(const std::string& path) {
    Engine::GameObject* go = Find(path);
    return go ? go->GetComponent<Engine::Rigidbody>() : nullptr;
}

Vector2 BalloonScene::Screen(Vector3 world) {
    const Vector3 s = BalloonManager::I->cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vector2 BalloonScene::FingerFor(Vector3 world) {
    // The division is done in integers before the cast: a height of 1334 gives 166, not 166.75.
    Vector2 s = Screen(world);
    // One eighth of the screen height in whole pixels, worked out here and not by the game.
    s.y -= static_cast<float>(Engine::Screen::height / 8);
    return s;
}

// Aims at the centre of the button's collider, which need not be where its transform is.
Vector2 BalloonScene::ButtonScreen(const std::string& name) {
    Engine::GameObject* button = Find("Main Camera/ToolButtons/" + name);
    return Screen(button->GetComponent<Engine::Collider>()->worldCenter());
}

// Press and release are both queued before a frame runs.
void BalloonScene::Tap(Vector2 at) {
    Engine::Input::PushPointerDown(at);
    Engine::Input::PushPointerUp(at);
    Frames(2);
}

// Each event gets a frame of its own, so the game sees the press, two moves and the release one
// after another. The first move goes halfway: from (100, 200) to a finger at (300, 600) it is
// (200, 400).
void BalloonScene::Drag(const std::string& button, Vector2 finger) {
    const Vector2 from = ButtonScreen(button);
    Engine::Input::PushPointerDown(from);
    Frames(1);
    Engine::Input::PushPointerMove((from + finger) * 0.5f);
    Frames(1);
    Engine::Input::PushPointerMove(finger);
    Frames(1);
    Engine::Input::PushPointerUp(finger);
    Frames(1);
}

// A script longer than `seconds` is still running on return and goes on with later frames until
// TearDown stops it.
void BalloonScene::Play(const std::string& script, double seconds) {
    std::string error;
    ASSERT_TRUE(ActiveScript().Parse(script, "test", error)) << error;
    ActiveScript().Start();
    Seconds(seconds);
}

// Gravity is off, so the body stays where it was put until something acts on it.
Engine::Rigidbody* BalloonScene::FreeBody(Vector3 at, float mass, std::string tag) {
    Engine::GameObject* go = Engine::GameObject::Create("FreeBody");
    go->layer = Engine::Layers::NameToLayer("Stickable");
    go->tag = std::move(tag);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<Engine::BoxCollider>();
    box->size = {1, 1, 1};
    Engine::RigidbodyDesc d;
    d.mass = mass;
    d.useGravity = false;
    return go->AddComponent<Engine::Rigidbody>(d);
}

Engine::GameObject* BalloonScene::StaticBox(Vector3 at, Vector3 size, std::string tag, int layer) {
    Engine::GameObject* go = Engine::GameObject::Create("StaticBox");
    go->layer = layer;
    go->tag = std::move(tag);
    go->transform()->SetPosition(at);
    go->AddComponent<Engine::BoxCollider>()->size = size;
    return go;
}

// The tool is set first because SpawnBalloon is not told it directly. A body without a collider
// passes 0 as the collider id. The result is the last entry in the live list, or null if the list
// is empty.
Balloon* BalloonScene::Attach(Engine::Rigidbody* body, ToolType tool, Vector3 at) {
    bm().currentToolType = tool;
    auto* collider = body->GetComponent<Engine::Collider>();
    bm().SpawnBalloon(body->transform(), body, at, collider ? collider->GetInstanceID() : 0,
                      body->CompareTag("Player"));
    return bm().aliveBalloons.empty() ? nullptr : bm().aliveBalloons.back().Get();
}

// Entries whose balloon is gone test false and are left out, so the result can be shorter than the
// manager's list.
std::vector<Balloon*> BalloonScene::Alive() {
    std::vector<Balloon*> out;
    for (auto& b : bm().aliveBalloons)
        if (b) out.push_back(b);
    return out;
}

// Counts the trace records of `kind` whose `field` equals `value`; records without that field are
// skipped and not treated as faults.
int BalloonScene::Count(const std::string& kind, const std::string& field, int value) {
    int n = 0;
    for (const auto& r : Engine::Trace::Of(kind))
        if (r.contains(field) && r[field] == value) ++n;
    return n;
}

int BalloonScene::Count(const std::string& kind, const std::string& field,
                        const std::string& value) {
    int n = 0;
    for (const auto& r : Engine::Trace::Of(kind))
        if (r.contains(field) && r[field] == value) ++n;
    return n;
}

}  // namespace BalloonTesting

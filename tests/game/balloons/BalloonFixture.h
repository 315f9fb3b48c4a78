#pragma once
// The balloons scene (the tool buttons on the camera, the placement manager, a level of props
// and the ragdoll, a bomb level) loaded headless, with helpers to touch the screen and to make
// bodies and balloons from code.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"
#include "tests/support/TestWorld.h"

namespace Engine {
class Rigidbody;
class GameObject;
}  // namespace Engine

namespace BalloonTesting {

class BalloonScene : public Engine::Testing::TestWorld {
protected:
    void TearDown() override;

    /// Loads the scene (with the V13 variant given, -1 for the scene's own) and runs its first
    /// frame; `start` then starts the level.
    void Open(int v13 = -1, bool start = true);

    static BalloonManager& bm() { return *BalloonManager::I; }
    static GameManager& gm() { return *GameManager::I; }

    /// One frame of exactly one physics step (6 ticks), so step counts are exact.
    static void Steps(int n);
    /// The object of the scene at a path ("PropsLevel/Crate").
    static Engine::GameObject* Find(const std::string& path);
    static Engine::Rigidbody* Body(const std::string& path);

    /// Screen pixels of a world point through the manager's camera.
    static Engine::Vector2 Screen(Engine::Vector3 world);
    /// The finger position whose drag-scheme offset ray passes through `world`.
    static Engine::Vector2 FingerFor(Engine::Vector3 world);
    /// Screen centre of the tool button carrying `tool`.
    static Engine::Vector2 ButtonScreen(const std::string& name);

    /// A press, a frame, a release and a frame at one screen point.
    static void Tap(Engine::Vector2 at);
    /// Drag scheme: press on a tool button, move to `finger` and release there.
    static void Drag(const std::string& button, Engine::Vector2 finger);
    /// Runs a script from now on for `seconds` of frames.
    static void Play(const std::string& script, double seconds);

    /// A dynamic body without gravity far from the level, on the stickable layer.
    static Engine::Rigidbody* FreeBody(Engine::Vector3 at, float mass = 1.0f,
                                       std::string tag = "Untagged");
    /// A static box of the given tag and layer.
    static Engine::GameObject* StaticBox(Engine::Vector3 at, Engine::Vector3 size,
                                         std::string tag = "Untagged", int layer = 0);
    /// Attaches a balloon of `tool` to `body` with its anchor at `at`, as a tap would.
    static Balloon* Attach(Engine::Rigidbody* body, ToolType tool, Engine::Vector3 at);
    /// Living balloons of the manager.
    static std::vector<Balloon*> Alive();
    /// Trace records of one kind with a field equal to a value.
    static int Count(const std::string& kind, const std::string& field, int value);
    static int Count(const std::string& kind, const std::string& field, const std::string& value);
};

}  // namespace BalloonTesting

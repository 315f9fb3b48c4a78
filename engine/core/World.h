#pragma once
// World: the engine's owner of every object and the runner of the lifecycle. Game code uses the
// public surface of GameObject, Component and Object; World is for the engine's own areas and
// tests (hooks into the frame, resets, counts).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class Component;
class GameObject;

/// Points of the frame where engine areas plug in, in the order they run.
enum class Stage : uint8_t {
    FrameBegin,       ///< input is read, services deliver their pending events
    FixedTweens,      ///< inside a physics step, after FixedUpdate
    PhysicsSimulate,  ///< inside a physics step: the solver
    PhysicsReport,    ///< inside a physics step: trigger enters and exits, collision enters
    FrameTweens,      ///< after LateUpdate
    Render,           ///< after the frame's destruction
    FrameEnd,         ///< after a pending scene load
    Reset,            ///< World::Reset, after every object is destroyed: areas drop their state
    Count
};

/// Builds objects without waking them: everything created inside the scope gets its Awake /
/// OnEnable when the scope ends, in creation order (scene loads, copies).
class ConstructionScope {
public:
    explicit ConstructionScope(bool templates = false);
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
    /// Ends the scope early; objects are woken now.
    void Finish();

private:
    bool finished_ = false;
    bool outerTemplates_ = false;  ///< restored when a nested scope ends (a template loaded mid-scene)
};

class World {
public:
    /// Adds a hook; hooks of one stage run in ascending `order`, then in the order added.
    static void AddHook(Stage stage, std::function<void()> fn, int order = 0);
    /// Runs one frame of `realTicks` unscaled ticks (5 headless).
    static void RunFrame(int64_t realTicks = 5);
    /// Destroys every object, clears pending work and hooks' state and resets the clock.
    static void Reset();

    /// Live game objects (templates excluded) in creation order.
    static std::vector<GameObject*> SceneObjects();
    static std::vector<GameObject*> RootObjects();
    static size_t ObjectCount();
    /// Destroys every scene object not kept alive (scene loads).
    static void DestroySceneObjects();

    // Used by the engine's own classes.
    static void RegisterObject(std::unique_ptr<GameObject> obj);
    static void RegisterComponent(Component* c);
    /// The per-frame and per-step callbacks, each walked over its own list of components.
    enum class Walk : uint8_t { FixedUpdate, Update, LateUpdate, Count };
    /// `c`'s class leaves `walk`'s callback to the base, which does nothing: the walk drops it.
    static void LeaveOutOfWalk(Component* c, Walk walk);
    static void OnHierarchyActiveChanged(GameObject* obj, bool becameActive);
    static void EnableChanged(Component* c);
    static void DestroyNow(Object* obj);
    static void DestroyLater(Object* obj, float delay);
    static bool constructing();
    static bool constructingTemplates();
    static void NoteConstructed(GameObject* obj);
    static double NowScaledTicks();
    static void RunStage(Stage stage);

    // Routines and timed calls.
    static RoutineHandle StartRoutine(Component* owner, Coroutine routine);
    static void StopRoutine(RoutineHandle handle);
    static void StopRoutines(Component* owner);
    static void StopRoutinesOfObject(GameObject* obj);
    static void Suspend(Coroutine::Handle h, WaitKind kind, double untilTicks);
    static void AddTimedCall(Component* owner, std::function<void()> fn, float seconds,
                             float repeat, std::string name);
    static void CancelTimedCalls(Component* owner, const std::string* name);
    static bool HasTimedCall(const Component* owner, const std::string* name);
    static size_t RoutineCount();
    /// Calls fn for every enabled component on an active object, in creation order; components
    /// made or destroyed under the walk are not visited.
    static void ForEachEnabled(const std::function<void(Component&)>& fn);
    /// Depth of engine walks over child lists; removals leave holes while it is non-zero.
    static int& HierarchyWalkDepth();
};

}  // namespace Engine

/*
 * Owns every game object and drives the frame: physics steps, starts, updates, routines, timed
 * calls, destruction, then rendering. All state sits in one WorldState. Callbacks may create,
 * disable or destroy anything, so destruction first marks things dead and leaves the memory in
 * place; Compact frees it later, when no guarded walk is running. Objects made inside a
 * ConstructionScope stay inactive until the outermost scope finishes, while others are live at
 * once. A component gets Awake and OnEnable on activation, and Start just before the next step or
 * update that finds it enabled.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

// A started routine. It lives on the heap behind a unique_ptr because the coroutine promises keep
// a raw pointer to it, which must survive growth of the routine list.
struct RoutineState {
    uint64_t id = 0;
    RefBase owner;
    GameObject* object = nullptr;
    // The outermost coroutine frame, the one destroyed when the routine ends.
    Coroutine::Handle root;
    // The innermost frame, where the next resume continues; it differs from root while one
    // coroutine awaits another.
    Coroutine::Handle current;
    WaitKind kind = WaitKind::None;
    // Scaled ticks at which a wait for seconds ends; unused by the other waits.
    double until = 0;
    // Frame and step in which the wait began; one of them has to move on before a frame or step
    // wait ends.
    int frameSuspended = 0;
    int64_t stepSuspended = 0;
    // Set by a stop. A routine that is running at that moment is destroyed once it gives control
    // back.
    bool stopped = false;
    bool running = false;
    bool finished = false;
};

namespace {

struct Hook {
    int order;
    uint64_t seq;
    std::function<void()> fn;
};

struct TimedCall {
    uint64_t seq;
    RefBase owner;
    std::function<void()> fn;
    double due;
    double repeatTicks;  // < 0: once
    std::string name;
    // Cancelled calls stay in the list until RunTimedCalls has finished its pass, since that pass
    // holds indices into it.
    bool cancelled = false;
};

struct PendingDestroy {
    RefBase target;
    double due;
};

struct WorldState {
    /// Room for the timed calls a scene keeps going (a counter's animation, delayed effects), so
    /// one started in play allocates nothing.
    static constexpr size_t TimedCallCapacity = 64;
    WorldState() {
        timed.reserve(TimedCallCapacity);
        dueScratch.reserve(TimedCallCapacity);
    }

    std::vector<std::unique_ptr<GameObject>> objects;
    // Not owned: each component belongs to its game object. The list keeps creation order, as does
    // pendingStart.
    std::vector<Component*> components;
    /// For each walk, the components in creation order less those whose class leaves its
    /// callback to the base and those of templates, which never run: a frame walks only what
    /// may do something.
    std::array<std::vector<Component*>, static_cast<size_t>(World::Walk::Count)> walks;
    // Set when a component has been marked to leave that walk's list but is still in it.
    std::array<bool, static_cast<size_t>(World::Walk::Count)> walkLeftOut{};
    std::array<int, static_cast<size_t>(World::Walk::Count)> walkDepths{};
    std::vector<Component*> pendingStart;
    /// A component was registered or enabled before its start since the starts last ran: until
    /// then the pending list holds only components that wait to be enabled, and walking it each
    /// step and frame would find nothing to start.
    bool startsMaybe = false;
    // Scratch lists for RunPendingStarts, kept here so their capacity is reused.
    std::vector<Component*> pendingKeep;
    std::vector<Component*> startWork;
    std::array<std::vector<Hook>, static_cast<size_t>(Stage::Count)> hooks;
    uint64_t hookSeq = 0;
    std::vector<std::unique_ptr<RoutineState>> routines;
    uint64_t nextRoutineId = 0;
    std::vector<TimedCall> timed;
    std::vector<size_t> dueScratch;
    uint64_t timedSeq = 0;
    std::vector<PendingDestroy> destroyQueue;
    // Counts of the dead still in memory; at zero, Compact skips its sweeps.
    size_t deadObjects = 0;
    size_t deadComponents = 0;
    int constructDepth = 0;
    bool constructTemplates = false;
    std::vector<GameObject*> constructed;
    // Above zero while callbacks may run over child or component lists: Compact then does nothing
    // and removed children leave holes.
    int walkDepth = 0;
    bool routinesDirty = false;
};

WorldState& W() {
    // Never destroyed: the areas' singletons (the physics world among them) add their hooks here,
    // so they are made after it and go first when the process exits, and objects still standing
    // then (exit() called from inside a frame, as Xlib does when the X server goes away) would be
    // torn down against them. A clean quit destroys every object with World::Reset first.
    static WorldState& w = *new WorldState;
    return w;
}

bool Alive(const Object* o) { return o && !o->IsDestroyed(); }

// Counts by scope, so the early returns in the walks below cannot leave the depth raised.
struct WalkGuard {
    WalkGuard() { ++W().walkDepth; }
    ~WalkGuard() { --W().walkDepth; }
};

}  // namespace

struct WorldAccess {
    static void WakeAndEnable(Component* c);
    static void Activate(GameObject* o);
    static void Deactivate(GameObject* o);
    static void DestroyObject(GameObject* o);
    static void DestroyComponent(Component* c);
    static void Collect(GameObject* o, std::vector<GameObject*>& out);
    static void RunPendingStarts();
    template <class Fn>
    static void ForEachRunning(World::Walk walk, Fn&& fn);
    static void Compact();
};

void WorldAccess::WakeAndEnable(Component* c) {
    if (!Alive(c)) return;
    // The flag is set before the call, so an Awake that leads back here does not run twice.
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed its own component.
        if (!Alive(c)) return;
    }
    if (c->enabled_ && !c->hookEnabled_ && c->gameObject()->activeInHierarchy()) {
        // Set before OnEnable, so that a disable from inside it is seen and answered with
        // OnDisable.
        c->hookEnabled_ = true;
        if (!c->started_) W().startsMaybe = true;
        c->OnEnable();
    }
}


// Wakes an object, then its children, parent first. Does nothing for templates, for objects
// switched off themselves, and for those already active.
void WorldAccess::Activate(GameObject* o) {
    if (!Alive(o) || !o->activeSelf_ || o->activeInHierarchy_ || o->isTemplate_) return;
    WalkGuard guard;
    o->activeInHierarchy_ = true;
    // The count is taken first: outside construction, a component added by a callback is woken by
    // RegisterComponent, as the object is already marked active.
    const size_t n = o->components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = o->components_[i].get();
        if (c == o->transform_) continue;
        WorldAccess::WakeAndEnable(c);
        // A callback may have destroyed or deactivated the object, and then the rest must not be
        // woken.
        if (!Alive(o) || !o->activeInHierarchy_) return;
    }
    auto& kids = o->transform_->children_;
    for (size_t i = 0; i < kids.size(); ++i) {
        Transform* t = kids[i];
        if (!t || !Alive(t)) continue;
        Activate(t->gameObject());
        if (!Alive(o) || !o->activeInHierarchy_) return;
    }
}

// The reverse of Activate for the flags, though in the same order, parent before children. Only
// components that had OnEnable get OnDisable.
void WorldAccess::Deactivate(GameObject* o) {
    if (!Alive(o) || !o->activeInHierarchy_) return;
    WalkGuard guard;
    o->activeInHierarchy_ = false;
    const size_t n = o->components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = o->components_[i].get();
        if (!Alive(c) || !c->hookEnabled_) continue;
        c->hookEnabled_ = false;
        c->OnDisable();
    }
    // Runs after the callbacks; a routine started from OnDisable was already refused because the
    // object is marked inactive.
    World::StopRoutinesOfObject(o);
    auto& kids = o->transform_->children_;
    for (size_t i = 0; i < kids.size(); ++i) {
        Transform* t = kids[i];
        if (t && Alive(t)) Deactivate(t->gameObject());
    }
}

void WorldAccess::Collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* t : o->transform_->children_)
        if (t && Alive(t)) Collect(t->gameObject(), out);
}

// Runs OnDisable, stops the routines, runs OnDestroy if Awake ever ran, and marks the component
// dead. The memory stays until Compact.
void WorldAccess::DestroyComponent(Component* c) {
    if (!Alive(c)) return;
    if (c == c->gameObject()->transform()) {
        Log::Error("a Transform cannot be destroyed; destroy its game object instead");
        return;
    }
    if (c->hookEnabled_) {
        c->hookEnabled_ = false;
        c->OnDisable();
    }
    // The callback may have destroyed the component itself; the inner call then did the remaining
    // steps.
    if (!Alive(c)) return;
    World::StopRoutines(c);
    if (c->awoken_) c->OnDestroy();
    if (!Alive(c)) return;
    c->dead_ = true;
    ObjectTable::MarkDead(c);
    ++W().deadComponents;
}

// Works in three passes over the whole subtree: disable, OnDestroy, mark dead. A component's
// OnDestroy can therefore still reach other objects of the tree that are not yet marked.
void WorldAccess::DestroyObject(GameObject* root) {
    if (!Alive(root)) return;
    WalkGuard guard;
    std::vector<GameObject*> tree;
    Collect(root, tree);
    // Unlinked before any callback, so code walking the parent's children no longer meets this
    // tree.
    if (Transform* p = root->transform_->parent_) p->RemoveChild(root->transform_);
    root->transform_->parent_ = nullptr;
    for (GameObject* o : tree) {
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (Alive(c) && c->hookEnabled_) {
                    c->hookEnabled_ = false;
                    c->OnDisable();
                }
            }
        }
        World::StopRoutinesOfObject(o);
    }
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (Alive(c) && c->awoken_ && !c->dead_) c->OnDestroy();
        }
    for (GameObject* o : tree) {
        for (auto& c : o->components_)
            if (!c->dead_) {
                c->dead_ = true;
                ObjectTable::MarkDead(c.get());
                ++W().deadComponents;
            }
        if (!o->dead_) {
            o->dead_ = true;
            ObjectTable::MarkDead(o);
            ++W().deadObjects;
        }
    }
}

// ---- construction ---------------------------------------------------------------------------

ConstructionScope::ConstructionScope(bool templates) {
    WorldState& w = W();
    outerTemplates_ = w.constructTemplates;
    // The outermost scope sets the kind. An inner one can switch templates on but not off, so what
    // is built inside a template is a template too.
    if (w.constructDepth == 0) w.constructTemplates = templates;
    else if (templates) w.constructTemplates = true;
    ++w.constructDepth;
}

ConstructionScope::~ConstructionScope() { Finish(); }

void ConstructionScope::Finish() {
    if (finished_) return;
    finished_ = true;
    WorldState& w = W();
    // Only the outermost scope goes on to wake objects.
    if (--w.constructDepth > 0) {
        // A template loaded while a scene is being built must not turn the rest of the scene
        // into templates.
        w.constructTemplates = outerTemplates_;
        return;
    }
    bool templates = w.constructTemplates;
    w.constructTemplates = false;
    std::vector<GameObject*> built;
    // Taken out before waking anything: an Awake may open a scope of its own, which then fills an
    // empty list.
    built.swap(w.constructed);
    if (templates) return;
    // A scene holds thousands of objects: their parents are looked up in a sorted copy.
    std::vector<GameObject*> sorted(built);
    std::sort(sorted.begin(), sorted.end());
    for (GameObject* o : built) {
        if (!Alive(o) || o->activeInHierarchy()) continue;
        Transform* p = o->transform()->parent();
        // Construction roots: wake those whose parent is already live and active (or none).
        bool parentBuilt = p && std::binary_search(sorted.begin(), sorted.end(), p->gameObject());
        // Its parent was built in the same scope, and Activate reaches it from there, so parents
        // wake before their children.
        if (parentBuilt) continue;
        if (!p || p->gameObject()->activeInHierarchy()) WorldAccess::Activate(o);
    }
}

bool World::constructing() { return W().constructDepth > 0; }
bool World::constructingTemplates() { return W().constructDepth > 0 && W().constructTemplates; }

// Takes ownership. Under construction the object waits inactive for the scope to finish; otherwise
// it is active from the start.
void World::RegisterObject(std::unique_ptr<GameObject> obj) {
    WorldState& w = W();
    GameObject* raw = obj.get();
    if (w.constructDepth > 0) {
        raw->isTemplate_ = w.constructTemplates;
        raw->activeInHierarchy_ = false;
        w.constructed.push_back(raw);
    } else {
        raw->activeInHierarchy_ = true;
    }
    w.objects.push_back(std::move(obj));
}

void World::RegisterComponent(Component* c) {
    WorldState& w = W();
    w.components.push_back(c);
    // Templates are kept out of the walks but stay in the component list, through which Compact
    // drops the dead.
    if (!c->gameObject()->isTemplate())
        for (auto& list : w.walks) list.push_back(c);
    w.pendingStart.push_back(c);
    w.startsMaybe = true;
    c->inPendingStart_ = true;
    GameObject* o = c->gameObject();
    // In the other cases Activate wakes it later.
    if (o->activeInHierarchy() && w.constructDepth == 0) WorldAccess::WakeAndEnable(c);
}

void World::OnHierarchyActiveChanged(GameObject* obj, bool becameActive) {
    if (becameActive) WorldAccess::Activate(obj);
    else WorldAccess::Deactivate(obj);
}

// Compares the wanted state with the one last announced, so OnEnable and OnDisable alternate.
// Before Awake or on an inactive object nothing happens; WakeAndEnable reads the flag later.
void World::EnableChanged(Component* c) {
    if (!Alive(c) || !c->awoken_ || !c->gameObject()->activeInHierarchy()) return;
    if (c->enabled_ && !c->hookEnabled_) {
        c->hookEnabled_ = true;
        if (!c->started_) W().startsMaybe = true;
        c->OnEnable();
    } else if (!c->enabled_ && c->hookEnabled_) {
        c->hookEnabled_ = false;
        c->OnDisable();
    }
}

void World::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) WorldAccess::DestroyObject(go);
    else if (auto* c = dynamic_cast<Component*>(obj)) WorldAccess::DestroyComponent(c);
    else if (obj && !obj->IsDestroyed()) {
        obj->dead_ = true;
        ObjectTable::MarkDead(obj);
    }
}

// Queues the target with its due time in scaled ticks: a delay of 0.5 s is 150 ticks from now. A
// negative delay counts as zero and falls due at the next run of the queue.
void World::DestroyLater(Object* obj, float delay) {
    W().destroyQueue.push_back({RefBase(obj), NowScaledTicks() + std::max(0.0f, delay) * Time::TicksPerSecond});
}

void World::NoteConstructed(GameObject*) {}

// Inside a physics step this is the end of that step, because RunFixedStep moves fixedStepsTicks
// before any callback; scaledTicks does not advance until the frame's steps are done.
double World::NowScaledTicks() {
    return Time::inFixedTimeStep ? Time::fixedStepsTicks : Time::scaledTicks;
}

int& World::HierarchyWalkDepth() { return W().walkDepth; }

void World::ForEachEnabled(const std::function<void(Component&)>& fn) {
    WorldState& w = W();
    WalkGuard guard;  // a handler may destroy anything; the list is compacted afterwards
    // Components registered by a handler are not visited. Reading by index keeps the loop valid
    // when the list grows.
    const size_t n = w.components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = w.components[i];
        if (c->dead_ || !c->hookEnabled_) continue;
        fn(*c);
    }
}

// ---- hooks ------------------------------------------------------------------------------------

void World::AddHook(Stage stage, std::function<void()> fn, int order) {
    auto& list = W().hooks[static_cast<size_t>(stage)];
    list.push_back({order, ++W().hookSeq, std::move(fn)});
    // Lower orders run first; equal orders run as they were added.
    std::stable_sort(list.begin(), list.end(), [](const Hook& a, const Hook& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
}

void World::RunStage(Stage stage) {
    auto& list = W().hooks[static_cast<size_t>(stage)];
    for (size_t i = 0; i < list.size(); ++i) list[i].fn();
}

// ---- routines ---------------------------------------------------------------------------------

namespace {
// Frees the coroutine frame but leaves the entry in the list, since callers are often looping over
// it; CompactRoutines erases it later.
void DestroyRoutine(RoutineState& r) {
    if (r.root) {
        r.root.destroy();
        r.root = {};
    }
    r.current = {};
    r.finished = true;
    W().routinesDirty = true;
}

void ResumeRoutine(RoutineState& r) {
    if (r.finished || r.stopped) return;
    // Cleared so that after the resume it tells what this run asked for.
    r.kind = WaitKind::None;
    r.running = true;
    r.current.resume();
    r.running = false;
    // A stop during the run could not destroy the frame while it was executing, so it is done
    // here.
    if (r.stopped || r.root.done() || r.kind == WaitKind::Done) DestroyRoutine(r);
}
}  // namespace

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        // The parent owns this frame and destroys it once it resumes; transfer, never nest.
        if (p.routine) p.routine->current = p.parent;
        return p.parent;
    }
    // The outermost coroutine has ended; ResumeRoutine sees this and destroys it.
    if (p.routine) p.routine->kind = WaitKind::Done;
    return std::noop_coroutine();
}

// Links an awaited coroutine to its parent and routine, then returns its handle so that it starts
// at once within the same resume.
std::coroutine_handle<> Coroutine::await_suspend(Handle parent) {
    RoutineState* r = parent.promise().routine;
    handle_.promise().parent = parent;
    handle_.promise().routine = r;
    if (r) r->current = handle_;
    return handle_;
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    // Counted in scaled ticks, so 0.5 s is 150 ticks and a time scale of 0 holds the wait.
    World::Suspend(h, WaitKind::Seconds, World::NowScaledTicks() + static_cast<double>(seconds) * Time::TicksPerSecond);
}
void WaitForFixedUpdate::await_suspend(Coroutine::Handle h) const { World::Suspend(h, WaitKind::FixedUpdate, 0); }
void NextFrame::await_suspend(Coroutine::Handle h) const { World::Suspend(h, WaitKind::Frame, 0); }

// Records what the routine waits for; ResumeWaiting compares these values with the clock later.
void World::Suspend(Coroutine::Handle h, WaitKind kind, double untilTicks) {
    RoutineState* r = h.promise().routine;
    assert(r && "a routine must be started with StartCoroutine before it can wait");
    if (!r) return;
    r->current = h;
    r->kind = kind;
    r->until = untilTicks;
    r->frameSuspended = Time::frameCount;
    r->stepSuspended = Time::fixedStepCount;
}

RoutineHandle World::StartRoutine(Component* owner, Coroutine routine) {
    WorldState& w = W();
    // The frame is ours from here on, so a refused start has to destroy it.
    Coroutine::Handle h = routine.Release();
    if (!h) return {};
    if (!Alive(owner) || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("StartCoroutine on an inactive object is ignored");
        h.destroy();
        return {};
    }
    auto r = std::make_unique<RoutineState>();
    r->id = ++w.nextRoutineId;
    r->owner.Reset(owner);
    r->object = owner->gameObject();
    r->root = h;
    r->current = h;
    h.promise().routine = r.get();
    RoutineState* raw = r.get();
    // Listed before its first run, so the body can already be found by the stop functions. The raw
    // pointer stays good even if that run starts more routines.
    w.routines.push_back(std::move(r));
    RoutineHandle handle{raw->id};
    // Runs up to the first wait right away, inside the caller.
    ResumeRoutine(*raw);
    return handle;
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& r : W().routines)
        if (r->id == handle.id && !r->finished) {
            r->stopped = true;
            // A routine that stops itself only gets the flag here; destroying its frame would pull
            // it from under the running code.
            if (!r->running) DestroyRoutine(*r);
        }
}

void World::StopRoutines(Component* owner) {
    for (auto& r : W().routines)
        if (!r->finished && r->owner.RawObject() == owner) {
            r->stopped = true;
            if (!r->running) DestroyRoutine(*r);
        }
}

void World::StopRoutinesOfObject(GameObject* obj) {
    for (auto& r : W().routines)
        if (!r->finished && r->object == obj) {
            r->stopped = true;
            if (!r->running) DestroyRoutine(*r);
        }
}

size_t World::RoutineCount() {
    size_t n = 0;
    for (auto& r : W().routines) n += r->finished ? 0 : 1;
    return n;
}

namespace {
// Resumes each waiting routine whose wait has ended, at most once per pass. The fixed stage
// handles only waits for a physics step, the frame stage the other two kinds.
void ResumeWaiting(bool fixedStage) {
    WorldState& w = W();
    // Routines started during the pass have already had their first run and are left for the next
    // pass.
    const size_t n = w.routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& r = *w.routines[i];
        if (r.finished || r.stopped || r.running) continue;
        if (!Alive(r.owner.GetObject())) {
            DestroyRoutine(r);
            continue;
        }
        bool ready = false;
        if (fixedStage) {
            // RunFixedStep raises the count first, so a wait begun in an earlier step or frame
            // ends now, while one begun in this step waits for the next.
            ready = r.kind == WaitKind::FixedUpdate && r.stepSuspended < Time::fixedStepCount;
        } else if (r.kind == WaitKind::Frame) {
            ready = r.frameSuspended < Time::frameCount;
        } else if (r.kind == WaitKind::Seconds) {
            // The small margin absorbs rounding from fractional time scales. There is no frame
            // check: a wait of 0 s begun in Update ends in the same frame.
            ready = World::NowScaledTicks() + 1e-6 >= r.until;
        }
        if (ready) ResumeRoutine(r);
    }
}

void CompactRoutines() {
    WorldState& w = W();
    if (!w.routinesDirty) return;
    std::erase_if(w.routines, [](const std::unique_ptr<RoutineState>& r) { return r->finished; });
    w.routinesDirty = false;
}
}  // namespace

// ---- timed calls ------------------------------------------------------------------------------

void World::AddTimedCall(Component* owner, std::function<void()> fn, float seconds, float repeat, std::string name) {
    WorldState& w = W();
    // A repeat of zero is raised to 0.001 s, or 0.3 ticks, to keep the due time moving; a negative
    // repeat means once and is stored as -1.
    w.timed.push_back({++w.timedSeq, RefBase(owner), std::move(fn),
                       NowScaledTicks() + std::max(0.0f, seconds) * Time::TicksPerSecond,
                       repeat >= 0 ? std::max(repeat, 0.001f) * Time::TicksPerSecond : -1.0, std::move(name)});
}

// A null name matches all calls of the owner. Entries are only marked, as this may be called from
// a timed call.
void World::CancelTimedCalls(Component* owner, const std::string* name) {
    for (TimedCall& t : W().timed)
        if (t.owner.RawObject() == owner && (!name || t.name == *name)) t.cancelled = true;
}

// A call that runs once is already marked cancelled while its function runs, so it is not counted
// from inside it.
bool World::HasTimedCall(const Component* owner, const std::string* name) {
    for (const TimedCall& t : W().timed)
        if (!t.cancelled && t.owner.RawObject() == owner && t.owner.GetObject() && (!name || t.name == *name))
            return true;
    return false;
}

namespace {
void RunTimedCalls() {
    WorldState& w = W();
    if (w.timed.empty()) return;
    double now = World::NowScaledTicks() + 1e-6;
    w.dueScratch.clear();
    // The due calls are picked before any runs, so calls added meanwhile wait for the next pass.
    for (size_t i = 0; i < w.timed.size(); ++i)
        if (!w.timed[i].cancelled && w.timed[i].due <= now) w.dueScratch.push_back(i);
    // Earlier due times run first; ties run in the order they were added.
    std::sort(w.dueScratch.begin(), w.dueScratch.end(), [&](size_t a, size_t b) {
        const TimedCall& x = w.timed[a];
        const TimedCall& y = w.timed[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (size_t k = 0; k < w.dueScratch.size(); ++k) {
        size_t i = w.dueScratch[k];
        // A call earlier in this pass may have cancelled it.
        if (w.timed[i].cancelled) continue;
        if (!w.timed[i].owner.GetObject()) {
            w.timed[i].cancelled = true;
            continue;
        }
        std::function<void()> fn = w.timed[i].fn;  // the list may grow while it runs
        // Counted from the due time, not from now, so the rhythm holds: due at 100 with a period
        // of 30 and run at 103, it is next due at 130. Updated before the call so that the
        // function can cancel itself.
        if (w.timed[i].repeatTicks >= 0) w.timed[i].due += w.timed[i].repeatTicks;
        else w.timed[i].cancelled = true;
        fn();
    }
    std::erase_if(w.timed, [](const TimedCall& t) { return t.cancelled || !t.owner.GetObject(); });
}

// ---- the frame ---------------------------------------------------------------------------------

}  // namespace

void WorldAccess::RunPendingStarts() {
    WorldState& w = W();
    if (w.pendingStart.empty() || !w.startsMaybe) return;
    // Enabled during these starts, a component already passed starts on the next call.
    w.startsMaybe = false;
    w.startWork.clear();
    // Components registered by a Start go into the emptied list and are started by the next call.
    w.startWork.swap(w.pendingStart);
    w.pendingKeep.clear();
    for (size_t i = 0; i < w.startWork.size(); ++i) {
        Component* c = w.startWork[i];
        // Dead and already started components drop out of the list here.
        if (!Alive(c) || c->started_) continue;
        if (!c->hookEnabled_) {
            w.pendingKeep.push_back(c);  // starts when first enabled
            continue;
        }
        c->started_ = true;
        c->inPendingStart_ = false;
        c->Start();
    }
    // Creation order: what still waits comes before what was created during these starts.
    w.pendingKeep.insert(w.pendingKeep.end(), w.pendingStart.begin(), w.pendingStart.end());
    w.pendingStart.swap(w.pendingKeep);
    w.pendingKeep.clear();
    w.startWork.clear();
}

template <class Fn>
void WorldAccess::ForEachRunning(World::Walk walk, Fn&& fn) {
    WorldState& w = W();
    const auto k = static_cast<size_t>(walk);
    std::vector<Component*>& list = w.walks[k];
    // While this is above zero the left-out components stay listed, so a nested walk of the same
    // kind cannot shift entries under an outer one.
    ++w.walkDepths[k];
    // What is made during the walk waits for the next one.
    const size_t n = list.size();
    // The second test covers a callback that shortens the list.
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (c->dead_ || !c->started_ || !c->hookEnabled_) continue;
        // The callback may destroy the component; its memory stays readable, as Compact has not
        // run.
        fn(c);
    }
    --w.walkDepths[k];
    if (w.walkLeftOut[k] && w.walkDepths[k] == 0) {
        // One bit per walk, as set by LeaveOutOfWalk: walk number 2 has the value 4.
        const uint8_t bit = static_cast<uint8_t>(1u << k);
        std::erase_if(list, [bit](const Component* c) { return (c->leftOutOfWalks_ & bit) != 0; });
        w.walkLeftOut[k] = false;
    }
}

// Marks the component only; the walk's list drops it when the outermost walk of that kind ends.
void World::LeaveOutOfWalk(Component* c, Walk walk) {
    const auto k = static_cast<size_t>(walk);
    c->leftOutOfWalks_ |= static_cast<uint8_t>(1u << k);
    W().walkLeftOut[k] = true;
}

namespace {
void RunDestroyQueue() {
    WorldState& w = W();
    if (w.destroyQueue.empty()) return;
    double now = World::NowScaledTicks() + 1e-6;
    // The size is read each time round, so a destroy without delay queued by an OnDestroy is
    // carried out in this same pass.
    for (size_t i = 0; i < w.destroyQueue.size(); ++i) {
        if (w.destroyQueue[i].due > now) continue;
        Object* o = w.destroyQueue[i].target.GetObject();
        // Cleared before the destroy, because its callbacks may grow the queue and move the
        // entries. The empty target also marks the entry for removal below.
        w.destroyQueue[i].target.Reset(nullptr);
        if (o) World::DestroyNow(o);
    }
    std::erase_if(w.destroyQueue, [](const PendingDestroy& d) { return !d.target.GetObject(); });
}

}  // namespace

void WorldAccess::Compact() {
    WorldState& w = W();
    // An outer loop may still hold indices or pointers into these lists.
    if (w.walkDepth > 0) return;
    if (w.deadComponents > 0) {
        // The lists of raw pointers are swept before the owners free the components, since the
        // sweep reads each component's dead flag.
        std::erase_if(w.components, [](Component* c) { return c->IsDestroyed(); });
        for (auto& list : w.walks)
            std::erase_if(list, [](Component* c) { return c->IsDestroyed(); });
        std::erase_if(w.pendingStart, [](Component* c) { return c->IsDestroyed(); });
        for (auto& o : w.objects)
            if (!o->IsDestroyed())
                std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
        w.deadComponents = 0;
    }
    if (w.deadObjects > 0) {
        // Dead objects go last and take their remaining components with them, which the lists
        // above no longer name.
        std::erase_if(w.objects, [](const std::unique_ptr<GameObject>& o) { return o->IsDestroyed(); });
        w.deadObjects = 0;
    }
    CompactRoutines();
}

namespace {
// Runs one physics step. With fixedStepsTicks at 12, fixedTime becomes 0.04 s, the start of the
// step, and fixedStepsTicks moves on to 18, its end. Callbacks see the step's time and deltaTime,
// which RunFrame replaces with the frame's values afterwards.
void RunFixedStep() {
    ++Time::fixedStepCount;
    Time::inFixedTimeStep = true;
    Time::fixedTime = static_cast<float>(Time::fixedStepsTicks / Time::TicksPerSecond);
    Time::fixedStepsTicks += static_cast<double>(Time::FixedTicks);
    Time::time = Time::fixedTime;
    Time::deltaTime = Time::fixedDeltaTime;
    WorldAccess::RunPendingStarts();
    WorldAccess::ForEachRunning(World::Walk::FixedUpdate, [](Component* c) { c->FixedUpdate(); });
    World::RunStage(Stage::FixedTweens);
    World::RunStage(Stage::PhysicsSimulate);
    World::RunStage(Stage::PhysicsReport);
    // Comes after the physics report, so a routine that waited for the step finds its results.
    ResumeWaiting(true);
    Time::inFixedTimeStep = false;
}
}  // namespace

void World::RunFrame(int64_t realTicks) {
    WorldState& w = W();
    // A negative time counts as none; the clock does not run backwards.
    realTicks = std::max<int64_t>(realTicks, 0);
    ++Time::frameCount;
    Time::unscaledTicks += realTicks;
    Time::unscaledDeltaTime = static_cast<float>(realTicks) / Time::TicksPerSecond;
    Time::unscaledTime = static_cast<float>(static_cast<double>(Time::unscaledTicks) / Time::TicksPerSecond);
    // Only scaled time is capped: at time scale 1, a frame of 250 ticks adds 250 to the unscaled
    // clock but 100 here.
    double scaled = static_cast<double>(std::min(realTicks, Time::MaxCatchUpTicks)) * std::max(0.0f, Time::timeScale);

    // Noted before FrameBegin, where a restart resets the step clock to this value.
    Time::frameStartTicks = Time::scaledTicks;

    RunStage(Stage::FrameBegin);

    Time::fixedStepsBegun = true;
    Time::fixedAccumulator += scaled;
    // Frames of 5 ticks leave 5, then 10 - 6 = 4, 3, 2, 1 and 0 in the accumulator: five steps in
    // six frames. The margin lets a sum a hair below 6 still count, and a restart asked inside a
    // step ends the loop.
    while (!Time::fixedRestartAsked &&
           Time::fixedAccumulator + 1e-9 >= static_cast<double>(Time::FixedTicks)) {
        Time::fixedAccumulator -= static_cast<double>(Time::FixedTicks);
        RunFixedStep();
    }

    // Advanced only after the steps, which ran on their own clock.
    Time::scaledTicks += scaled;
    Time::time = static_cast<float>(Time::scaledTicks / Time::TicksPerSecond);
    Time::deltaTime = static_cast<float>(scaled / Time::TicksPerSecond);

    WorldAccess::RunPendingStarts();
    WorldAccess::ForEachRunning(World::Walk::Update, [](Component* c) { c->Update(); });
    ResumeWaiting(false);
    RunTimedCalls();
    WorldAccess::ForEachRunning(World::Walk::LateUpdate, [](Component* c) { c->LateUpdate(); });
    RunStage(Stage::FrameTweens);
    // Destruction and clean-up come before Render, so that stage works on what is left.
    RunDestroyQueue();
    WorldAccess::Compact();
    RunStage(Stage::Render);
    RunStage(Stage::FrameEnd);
    // A restart asked from the steps on counts this whole frame as the first of the new steps.
    if (Time::fixedRestartAsked) {
        Time::fixedRestartAsked = false;
        // For a frame from tick 100 to 105 this leaves 5 in the accumulator and the step clock at
        // 100, so after 5 more ticks the first new step starts at 100.
        Time::fixedAccumulator = Time::scaledTicks - Time::frameStartTicks;
        Time::fixedStepsTicks = Time::frameStartTicks;
        ++Time::fixedRestarts;
    }
    Time::fixedStepsBegun = false;
    // A restart asked between frames then begins from the present time.
    Time::frameStartTicks = Time::scaledTicks;
    (void)w;
}

// ---- queries and reset ---------------------------------------------------------------------------

std::vector<GameObject*> World::SceneObjects() {
    std::vector<GameObject*> out;
    for (auto& o : W().objects)
        if (!o->IsDestroyed() && !o->isTemplate()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::RootObjects() {
    std::vector<GameObject*> out;
    for (auto& o : W().objects)
        if (!o->IsDestroyed() && !o->isTemplate() && !o->transform()->parent()) out.push_back(o.get());
    return out;
}

size_t World::ObjectCount() {
    size_t n = 0;
    for (auto& o : W().objects) n += (!o->IsDestroyed() && !o->isTemplate()) ? 1 : 0;
    return n;
}

void World::DestroySceneObjects() {
    // Destroying a root takes its whole subtree, so a kept root keeps its children. RootObjects
    // returns a copy, which callbacks that create objects do not disturb.
    for (GameObject* o : RootObjects())
        if (!o->dontDestroyOnLoad()) DestroyNow(o);
    W().destroyQueue.clear();
    WorldAccess::Compact();
}

// Empties the world but leaves the registered hooks in place, so the areas need not add them
// again.
void World::Reset() {
    WorldState& w = W();
    // Routines go first, so no coroutine frame outlives the objects it may refer to.
    for (auto& r : w.routines) DestroyRoutine(*r);
    w.routines.clear();
    w.timed.clear();
    w.destroyQueue.clear();
    // Scene objects get their OnDestroy; templates are dropped with them.
    for (GameObject* o : RootObjects()) DestroyNow(o);
    // RootObjects leaves templates out, so their roots are destroyed here; as they were never
    // woken, they get no OnDestroy.
    for (auto& o : w.objects)
        if (!o->IsDestroyed() && !o->transform()->parent()) DestroyNow(o.get());
    // Compact returns at once while this is above zero.
    w.walkDepth = 0;
    WorldAccess::Compact();
    w.objects.clear();
    w.components.clear();
    for (auto& list : w.walks) list.clear();
    w.walkLeftOut = {};
    w.pendingStart.clear();
    w.startsMaybe = false;
    w.constructed.clear();
    w.constructDepth = 0;
    // Areas drop their state once every component has said goodbye to them.
    RunStage(Stage::Reset);
    // The clock is reset last, so the Reset hooks still see the old time.
    Time::Reset();
}

}  // namespace Engine

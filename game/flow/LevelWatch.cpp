/*
 * Compares each watched body's centre of mass on either side of a physics step. BeforeStep stores
 * it, AfterStep tests the new one against the box and the path between the two against the walls,
 * and findings go into lists in the one State behind S(). Begin installs the hooks and replaces
 * that State, so it must come before any finding can appear. End clears only the active flag,
 * which both hooks check first.
 */
#include "game/flow/LevelWatch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/balloons/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelData.h"

namespace {

// The escaped and passed flags are set once and last for the whole watch, so a body adds at most
// one entry for the box and one for walls.
struct Watched {
    Engine::Ref<Engine::Rigidbody> body;
    Engine::Vector3 before;  ///< centre of mass at the start of the current step
    bool character = false;
    bool moving = false;   ///< dynamic and in play at the start of the current step
    bool escaped = false;  ///< out of the box (or thrown out of the play plane): no more looked at
    bool passed = false;
};

struct State {
    bool active = false;
    bool box = false;
    int64_t startTicks = 0;
    Engine::Vector3 boxMin, boxMax;
    std::vector<Watched> bodies;
    std::vector<Engine::Ref<Engine::Collider>> walls;
    std::vector<LevelWatch::Escape> escapes;
    std::vector<LevelWatch::Escape> thrown;
    std::vector<LevelWatch::WallPass> passes;
};

State& S() {
    static State state;
    return state;
}

// Kinematic bodies are not moved by forces or collisions, so an obstacle still frozen by LevelData
// is not judged.
bool InPlay(const Engine::Rigidbody& body) {
    return body.isActiveAndEnabled() && !body.isKinematic;
}

// The faces count as inside: a point with x equal to hi.x has not left.
bool Inside(Engine::Vector3 p, Engine::Vector3 lo, Engine::Vector3 hi) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

double Seconds() {
    return static_cast<double>(Engine::Time::unscaledTicks - S().startTicks) /
           static_cast<double>(Engine::Time::TicksPerSecond);
}

void BeforeStep() {
    State& s = S();
    if (!s.active) return;
    for (Watched& w : s.bodies) {
        Engine::Rigidbody* body = w.body;
        // Set anew in each step, so AfterStep never uses a stale position for a body that was
        // inactive or kinematic when the step began.
        w.moving = body && InPlay(*body);
        if (w.moving) w.before = body->worldCenterOfMass();
    }
}

// A wall the centre of mass entered within the step: a body resting on or pressed against a
// wall keeps its centre outside it, so only a move through it (or deep into it) is found.
Engine::Collider* WallEntered(const Engine::Rigidbody& body, Engine::Vector3 from,
                              Engine::Vector3 to) {
    const Engine::Vector3 move = to - from;
    const float length = move.magnitude();
    // A body that hardly moved gives the ray no usable direction.
    if (length <= 1e-6f) return nullptr;
    const Engine::Ray ray(from, move);
    const int layer = body.gameObject()->layer;
    for (auto& ref : S().walls) {
        Engine::Collider* wall = ref;
        // Walls are collected once in Begin, so by now one may be gone, switched off or turned
        // into a trigger.
        if (!wall || !wall->isActiveAndEnabled() || wall->isTrigger) continue;
        if (wall->attachedRigidbody() == &body) continue;
        // Layers set to ignore each other let bodies through by design, so that is no finding.
        if (Engine::Physics::GetIgnoreLayerCollision(layer, wall->gameObject()->layer)) continue;
        float distance = 0;
        Engine::Vector3 normal;
        // Returns the first wall hit in list order, which need not be the nearest.
        if (wall->RaycastShape(ray, length, distance, normal) && distance <= length) return wall;
    }
    return nullptr;
}

void AfterStep() {
    State& s = S();
    if (!s.active) return;
    for (Watched& w : s.bodies) {
        Engine::Rigidbody* body = w.body;
        if (!body || !w.moving || !InPlay(*body)) continue;
        const Engine::Vector3 now = body->worldCenterOfMass();
        if (s.box && !w.escaped && !Inside(now, s.boxMin, s.boxMax)) {
            w.escaped = true;
            // Putting z on the box's own face leaves only x and y to decide. With a box from (-5,
            // 0, -1) to (5, 10, 1), a prop at (2, 3, 4) becomes (2, 3, -1), which is inside, so it
            // was thrown; one at (7, 3, 4) is still outside and counts as an escape.
            const Engine::Vector3 flat(now.x, now.y, s.boxMin.z);
            auto& list = !w.character && Inside(flat, s.boxMin, s.boxMax) ? s.thrown : s.escapes;
            list.push_back({body->gameObject()->Path(), Seconds(), now});
        }
        // Runs whether or not the body has left the box, so one body can be in both kinds of list.
        if (!w.passed)
            if (Engine::Collider* wall = WallEntered(*body, w.before, now)) {
                w.passed = true;
                s.passes.push_back({body->gameObject()->Path(), wall->gameObject()->Path(),
                                    Seconds(), w.before, now});
            }
    }
}

void Hook() {
    // The hooks stay installed after End, so a second Begin must not add them again or each step
    // would be handled twice.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    // Around the solver's own hook (order 0), so a move by code between steps is never taken
    // for a move of the step.
    Engine::World::AddHook(Engine::Stage::PhysicsSimulate, BeforeStep, -1);
    Engine::World::AddHook(Engine::Stage::PhysicsSimulate, AfterStep, 1);
    Engine::World::AddHook(Engine::Stage::Reset, [] { LevelWatch::End(); });
}

}  // namespace

void LevelWatch::Begin(Engine::GameObject& level, const std::vector<Engine::Rigidbody*>& characters,
                       Engine::Vector3 boxMin, Engine::Vector3 boxMax) {
    Hook();
    State& s = S();
    s = State{};
    s.active = true;
    // Only two zero corners mean no box; (0, 0, 0) to (5, 5, 5) is a real one.
    s.box = !(boxMin == Engine::Vector3{} && boxMax == Engine::Vector3{});
    s.startTicks = Engine::Time::unscaledTicks;
    s.boxMin = boxMin;
    s.boxMax = boxMax;
    for (Engine::Rigidbody* body : level.GetComponentsInChildren<Engine::Rigidbody>(true)) {
        Watched w;
        w.body = body;
        s.bodies.push_back(w);
    }
    for (Engine::Rigidbody* body : characters) {
        if (!body) continue;
        // A character's body may already be in the list from the level's own children; it is then
        // only marked, so it is neither tested nor counted twice.
        const auto same = [body](const Watched& w) { return w.body.Get() == body; };
        auto it = std::find_if(s.bodies.begin(), s.bodies.end(), same);
        if (it == s.bodies.end()) {
            Watched w;
            w.body = body;
            it = s.bodies.insert(s.bodies.end(), w);
        }
        it->character = true;
    }
    for (Engine::GameObject* obj : Engine::GameObject::FindGameObjectsWithTag("wall"))
        for (Engine::Collider* c : obj->GetComponents<Engine::Collider>()) s.walls.emplace_back(c);
}

bool LevelWatch::BeginLevel(GameManager& manager) {
    LevelData* level = manager.currentLevel;
    if (!level) return false;
    std::vector<Engine::Rigidbody*> characters;
    const auto add = [&characters](PlayerManager* player) {
        // Characters that are absent or not alive are left out of the watch.
        if (!player || !player->isAlive) return;
        for (auto& rb : player->rb)
            if (rb) characters.push_back(rb);
    };
    add(manager.player0);
    add(manager.player1);
    add(manager.bonusChar);
    Begin(*level->gameObject(), characters, level->boundsMin, level->boundsMax);
    return true;
}

void LevelWatch::End() {
    S().active = false;
}

bool LevelWatch::watching() {
    return S().active;
}

bool LevelWatch::hasBox() {
    return S().box;
}

// The reference points into the shared State, so the next Begin empties the list behind it; copy
// it to keep the findings.
const std::vector<LevelWatch::Escape>& LevelWatch::escapes() {
    return S().escapes;
}

const std::vector<LevelWatch::Escape>& LevelWatch::thrown() {
    return S().thrown;
}

const std::vector<LevelWatch::WallPass>& LevelWatch::wallPasses() {
    return S().passes;
}

int LevelWatch::bodyCount() {
    return static_cast<int>(S().bodies.size());
}

#pragma once
// Watches a level in play for the level checker: every body of the level and of the characters
// in play must stay inside the level's box, and none may pass through a wall, that is make a
// move within one physics step whose path from its centre of mass before the step to the one
// after enters a collider tagged "wall" (what a body too fast for its collision detection does).
// A prop of the level that leaves through the box's front or back (its depth, z) was thrown out
// of the play plane, as the grenade and the bomb throw props by design: that is noted, not an
// escape; a character leaving the box any way, or a prop leaving it sideways, up or down, is.
// One watch at a time; it runs inside the physics steps from Begin to End.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace Engine
class GameManager;

class LevelWatch {
public:
    /// A body whose centre of mass was outside the box after a step (the first time only).
    struct Escape {
        std::string body;          ///< the body's object path
        double seconds = 0;        ///< since Begin (unscaled)
        Engine::Vector3 position;  ///< its centre of mass then (world)
    };
    /// A body that entered a wall within one step (the first time for each body).
    struct WallPass {
        std::string body;
        std::string wall;  ///< the wall's object path
        double seconds = 0;
        Engine::Vector3 from, to;  ///< its centre of mass before and after the step (world)
    };

    /// Starts watching the bodies under `level` (the level's instance root) and `characters`
    /// (the playing characters' bodies) against every collider tagged "wall" that lives now and,
    /// unless both corners are zero (no box), the box from `boxMin` to `boxMax`. Forgets an
    /// earlier watch's findings.
    static void Begin(Engine::GameObject& level, const std::vector<Engine::Rigidbody*>& characters,
                      Engine::Vector3 boxMin, Engine::Vector3 boxMax);
    /// The same for the level in play of `manager`: its bodies, its box and the bodies of the
    /// characters that play it. False when no level is in play.
    static bool BeginLevel(GameManager& manager);
    /// Stops watching; the findings stay readable.
    static void End();
    static bool watching();
    /// The watched level gives a box (else nothing can leave it).
    static bool hasBox();

    static const std::vector<Escape>& escapes();
    /// Props of the level thrown out through the box's front or back (not escapes).
    static const std::vector<Escape>& thrown();
    static const std::vector<WallPass>& wallPasses();
    /// Bodies watched (for the report; a watch of nothing proves nothing).
    static int bodyCount();
};

#pragma once
// The level checker's look at a level template before it is played: what a catalogue level must
// hold for the game to play it and for the checker to judge it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

/// What the camera shows of a level from its home position, fitted to a screen of some shape.
struct HomeView {
    /// The narrowest screen the camera's fit is made for (width / height 1:2.5): what every
    /// player sees of a level.
    static constexpr float NarrowAspect = 0.4f;

    Engine::Matrix4x4 lensToWorld;  ///< the lens's space (looking along +z) to world
    Engine::Matrix4x4 worldToLens;
    float halfWidthPerDepth = 0;  ///< half the width seen, per metre of depth
    float nearClip = 0;           ///< m

    /// The home view of the scene's main camera and the rig it stands on, on a screen of
    /// `aspect` (width / height); none without a main camera under a CamManager.
    static std::optional<HomeView> OfScene(float aspect);
    /// True when the point lies within the view's width; `left` and `right` are the world x of
    /// the view's edges at the point's height and depth.
    bool Sees(Engine::Vector3 world, float& left, float& right) const;
};

class LevelContentCheck {
public:
    /// Loads the template at `path` ("Levels/L1") and returns one message per fault, empty when
    /// it is sound: it loads (every template and asset it references is there), its root carries
    /// a LevelData with a hole holding a trigger tagged "Finish", the start points its
    /// characters need, every obstacle, resettable body and gem set (a reference to an object
    /// without a rigid body does not load), every texture it draws present, and a box (boundsMin
    /// below boundsMax) that holds the start points, the hole and every body of the level. With
    /// a `view`, the start points and the hole's "Finish" trigger (its section in the play
    /// plane) lie within its width: a regular level is played from the home view.
    static std::vector<std::string> Faults(const std::string& path, const HomeView* view = nullptr);
};

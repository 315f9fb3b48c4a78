/*
 * Inspects one level template without playing it and returns its problems as readable lines.
 * Faults checks the references on LevelData, the textures that renderers name, and whether the
 * bodies, start points and hole lie inside the level's box. Given a HomeView, it also tests that
 * the finish trigger and start points fall within the width the camera shows. OfScene builds that
 * view from the loaded scene's camera rig, as the rig would stand at home for a given aspect, so
 * it needs that scene's camera; without a view only the visibility tests are skipped.
 */
#include "game/flow/LevelContentCheck.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serial/Resources.h"
#include "game/balloons/LevelEndHole.h"
#include "game/flow/CamManager.h"
#include "game/flow/LevelData.h"
#include "game/level/GemManager.h"

namespace {

std::string Point(Engine::Vector3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

std::string Fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The faces count as inside, so a point exactly on the limit passes.
bool Inside(Engine::Vector3 p, Engine::Vector3 lo, Engine::Vector3 hi) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// The template's own path of an object, without the root's name (the level's name).
std::string Named(const Engine::GameObject& obj, const Engine::GameObject& root) {
    // Built from the object upwards, putting each parent in front: Trigger under Hole gives
    // "Hole/Trigger". The root itself would give an empty path, so its name is used instead.
    std::string path;
    for (const Engine::Transform* t = obj.transform(); t && t->gameObject() != &root;
         t = t->parent())
        path = t->gameObject()->name + (path.empty() ? "" : "/") + path;
    return path.empty() ? root.name : path;
}

// Reports each empty slot by index; an empty list is no fault.
template <class T>
void EntriesSet(const std::vector<Engine::Ref<T>>& list, const char* field,
                std::vector<std::string>& out) {
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i])
            out.push_back(std::string("LevelData.") + field + "[" + std::to_string(i) +
                          "] is not set");
}

// Textures are read only when drawn, so the loader never sees a missing one: a headless run
// would pass a level the window draws white.
template <class T>
void TexturesPresent(const Engine::GameObject& root, std::vector<std::string>& out) {
    // Inactive children are included, since they may be switched on during play.
    for (const T* drawn : root.GetComponentsInChildren<T>(true)) {
        const std::string& texture = drawn->material.texture;
        // No texture name means there is no file to look for.
        if (texture.empty()) continue;
        std::string error;
        const std::string file = Engine::Assets::Resolve(Engine::Assets::Root(), texture, error);
        std::error_code ec;
        // The error_code form makes a failed file query count as missing instead of throwing.
        if (file.empty() || !std::filesystem::is_regular_file(file, ec))
            out.push_back(Named(*drawn->gameObject(), root) + ": its texture '" + texture +
                          "' is not in the assets" + (error.empty() ? "" : " (" + error + ")"));
    }
}

// The points of a trigger the player must see: its section through its centre, parallel to the
// play plane (a box's four corners there; another shape's centre).
std::vector<Engine::Vector3> Section(const Engine::Collider& trigger) {
    // Corners are taken in the trigger's local space and then transformed, so its rotation and
    // scale are respected. A box of size (2, 4, 1) centred at the origin gives x of -1 and 1 and y
    // of -2 and 2, at z 0.
    const Engine::Transform& t = *trigger.transform();
    const auto* box = dynamic_cast<const Engine::BoxCollider*>(&trigger);
    if (!box) return {t.TransformPoint(trigger.center)};
    const Engine::Vector3 c = box->center, h = box->size * 0.5f;
    return {t.TransformPoint({c.x - h.x, c.y - h.y, c.z}),
            t.TransformPoint({c.x + h.x, c.y - h.y, c.z}),
            t.TransformPoint({c.x - h.x, c.y + h.y, c.z}),
            t.TransformPoint({c.x + h.x, c.y + h.y, c.z})};
}

std::string Aspect(float aspect) {
    char text[32];
    std::snprintf(text, sizeof text, "1:%.2g", 1.0f / aspect);
    return text;
}

}  // namespace

// Gives no view when the main camera is missing or orthographic, when no CamManager sits above it,
// or when that has no child camera. Nothing in the scene is moved; the pose is worked out in
// matrices.
std::optional<HomeView> HomeView::OfScene(float aspect) {
    const Engine::Camera* lens = Engine::Camera::main();
    if (!lens || lens->orthographic) return std::nullopt;
    const CamManager* rig = nullptr;
    // The search starts at the lens's own object and climbs, stopping at the nearest CamManager.
    for (const Engine::Transform* t = lens->transform(); t && !rig; t = t->parent())
        rig = t->gameObject()->GetComponent<CamManager>();
    const Engine::GameObject* cam = rig ? rig->childCam.Get() : nullptr;
    if (!cam) return std::nullopt;
    // The rig at home, the camera at the distance fitted to the screen and tilted as in a level,
    // the lens where it sits on the camera.
    const Engine::Transform* rigAt = rig->transform();
    const Engine::Transform* camAt = cam->transform();
    const Engine::Vector3 local = camAt->localPosition();
    // The lens's pose relative to the camera object does not depend on where the rig stands now,
    // so it can be carried over to the home pose.
    const Engine::Matrix4x4 lensOnCam =
        camAt->worldToLocalMatrix() * lens->transform()->localToWorldMatrix();
    HomeView view;
    // Read from right to left: lens to camera, camera to rig, rig to world. The camera keeps its
    // local x, y and scale, while its distance and tilt are replaced by the home values.
    view.lensToWorld = Engine::Matrix4x4::TRS(rig->home(), rigAt->rotation(), rigAt->lossyScale()) *
                       Engine::Matrix4x4::TRS({local.x, local.y, CamManager::DistanceFor(aspect)},
                                              Engine::Quaternion::Euler(CamManager::HomeTilt, 0, 0),
                                              camAt->localScale()) *
                       lensOnCam;
    view.worldToLens = view.lensToWorld.inverse();
    // The field of view is vertical, so the aspect turns half the height into half the width. At
    // 60 degrees and aspect 0.5 this is about 0.577 * 0.5 = 0.289, or 2.89 units to each side at
    // depth 10.
    view.halfWidthPerDepth = std::tan(lens->fieldOfView * Engine::Mathf::Deg2Rad * 0.5f) * aspect;
    view.nearClip = lens->nearClipPlane;
    return view;
}

// Tests depth and sideways position only; height is not considered. Both limits are filled in even
// when the answer is false, because the fault messages print them.
bool HomeView::Sees(Engine::Vector3 world, float& left, float& right) const {
    const Engine::Vector3 v = worldToLens.MultiplyPoint3x4(world);
    // Depth is held at zero for a point behind the lens, so the width never turns negative; left
    // and right then coincide.
    const float half = std::max(v.z, 0.0f) * halfWidthPerDepth;
    // The edges are taken at the point's own height and depth and turned back into world x, the
    // axis a level's author can compare with.
    left = lensToWorld.MultiplyPoint3x4({-half, v.y, v.z}).x;
    right = lensToWorld.MultiplyPoint3x4({half, v.y, v.z}).x;
    return v.z > nearClip && std::fabs(v.x) <= half;
}

// Returns early when there is no template or no LevelData, as nothing further can be read. A null
// view leaves out the visibility tests alone.
std::vector<std::string> LevelContentCheck::Faults(const std::string& path, const HomeView* view) {
    std::vector<std::string> out;
    std::string error;
    Engine::GameObject* root = Engine::Resources::Load(path, error);
    if (!root) {
        out.push_back("does not load: " + error);
        return out;
    }
    const LevelData* level = root->GetComponent<LevelData>();
    if (!level) {
        out.push_back("its root carries no LevelData");
        return out;
    }

    const LevelEndHole* hole = level->hole;
    if (!hole) {
        out.push_back("LevelData.hole is not set");
    } else {
        const Engine::Collider* finish = nullptr;
        // Keeps the first match. Inactive children are searched as well, so activeSelf is what
        // stops a switched-off trigger from counting.
        for (const Engine::Collider* c :
             hole->gameObject()->GetComponentsInChildren<Engine::Collider>(true))
            if (!finish && c->isTrigger && c->CompareTag("Finish") && c->gameObject()->activeSelf())
                finish = c;
        if (!finish) out.push_back("the hole has no trigger tagged \"Finish\"");
        if (finish && view)
            for (const Engine::Vector3 p : Section(*finish))
                if (float left, right; !view->Sees(p, left, right)) {
                    out.push_back("the hole's \"Finish\" trigger reaches " + Point(p) +
                                  ", outside the home view (a " + Aspect(HomeView::NarrowAspect) +
                                  " screen shows x " + Fixed(left) + ".." + Fixed(right) +
                                  " there)");
                    // One corner out of view is enough; the others would only repeat the fault for
                    // the same trigger.
                    break;
                }
    }
    if (!level->player0StartPos)
        out.push_back("LevelData.player0StartPos (the start point) is not set");
    if (level->isTwoPlayer && !level->player1StartPos)
        out.push_back("a two-character level without LevelData.player1StartPos");
    // A one-character level puts null in the second slot, and an unset start point is null too;
    // both are passed over here, the required ones having been reported above.
    if (view)
        for (const Engine::Transform* start :
             {level->player0StartPos.Get(),
              level->isTwoPlayer ? level->player1StartPos.Get() : nullptr})
            if (float left, right; start && !view->Sees(start->position(), left, right))
                out.push_back("the start point " + Named(*start->gameObject(), *root) + " at " +
                              Point(start->position()) + " lies outside the home view (a " +
                              Aspect(HomeView::NarrowAspect) + " screen shows x " + Fixed(left) +
                              ".." + Fixed(right) + " there)");
    EntriesSet(level->obstacles, "obstacles", out);
    EntriesSet(level->resettableObjects, "resettableObjects", out);
    EntriesSet(level->gems, "gems", out);
    TexturesPresent<Engine::MeshRenderer>(*root, out);
    TexturesPresent<Engine::LineRenderer>(*root, out);
    TexturesPresent<Engine::ParticleSystem>(*root, out);

    const Engine::Vector3 lo = level->boundsMin, hi = level->boundsMax;
    // A box left at zero is reported as absent, not as three bad axes. The position checks need a
    // box, so they are skipped while the faults found so far are kept.
    if (lo == Engine::Vector3{} && hi == Engine::Vector3{}) {
        out.push_back("no box: LevelData.boundsMin and boundsMax are both zero");
        return out;
    }
    const char* axes[] = {"x", "y", "z"};
    bool box = true;
    // All three axes are examined before giving up. The negated comparison also rejects equal
    // limits and NaN, which a plain "lo >= hi" would let through.
    for (int i = 0; i < 3; ++i)
        if (!(lo[i] < hi[i])) {
            out.push_back(std::string("LevelData.boundsMin is not below boundsMax along ") +
                          axes[i]);
            box = false;
        }
    if (!box) return out;
    const std::string boxText = Point(lo) + " to " + Point(hi);
    // Tests a single point, the object's position, so a shape may reach beyond the box while its
    // origin is inside.
    const auto within = [&](const Engine::GameObject& obj, Engine::Vector3 p, const char* what) {
        if (!Inside(p, lo, hi))
            out.push_back(std::string(what) + " " + Named(obj, *root) + " at " + Point(p) +
                          " lies outside the box " + boxText);
    };
    if (const Engine::Transform* t = level->player0StartPos)
        within(*t->gameObject(), t->position(), "the start point");
    // A second start point in a one-character level is ignored, even if it is set.
    if (const Engine::Transform* t = level->player1StartPos; t && level->isTwoPlayer)
        within(*t->gameObject(), t->position(), "the start point");
    if (hole) within(*hole->gameObject(), hole->transform()->position(), "the hole");
    // Bodies on inactive objects are held to the box too, and each one outside gets its own line.
    for (const Engine::Rigidbody* body : root->GetComponentsInChildren<Engine::Rigidbody>(true))
        within(*body->gameObject(), body->transform()->position(), "the body");
    return out;
}

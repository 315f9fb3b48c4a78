#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace Engine {

namespace {

struct PointerState {
    Ref<GameObject> downHandler;   // took OnPointerDown
    Ref<GameObject> clickHandler;  // will take OnPointerClick on a release over it
    Vector2 pressPosition;
    bool pressed = false;
    bool strayed = false;  // the pointer left the tap's slop at some point of the press
};
PointerState& P() {
    static PointerState p;
    return p;
}

void RaycastWalk(GameObject* obj, const UiNode& node, Vector2 p, const Rect* clip,
                 GameObject*& top) {
    if (node.toScreen.IsDegenerate()) return;
    if (!clip || clip->Contains(p))
        for (size_t i = 0, n = obj->componentCount(); i < n; ++i) {
            auto* g = dynamic_cast<Graphic*>(obj->componentAt(i));
            if (g && g->raycastTarget && g->isActiveAndEnabled() && !g->IsDestroyed() &&
                Ui::NodeContains(node, p)) {
                top = obj;  // later in drawing order wins
                break;
            }
        }
    Rect masked;
    if (const RectMask2D* m = obj->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled()) {
        const Rect r = Ui::ScreenBounds(node.toScreen, node.rect);
        masked = clip ? Ui::Intersect(*clip, r) : r;
        clip = &masked;
    }
    obj->transform()->ForEachChild([&](Transform* child) {
        GameObject* c = child->gameObject();
        if (c->activeInHierarchy() && !c->IsDestroyed())
            RaycastWalk(c, Ui::ChildNode(node, c), p, clip, top);
    });
}
/// The nearest object from `obj` up with an enabled component implementing H.
template <class H>
GameObject* HandlerOf(GameObject* obj) {
    for (GameObject* o = obj; o;
         o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr) {
        for (size_t i = 0, n = o->componentCount(); i < n; ++i) {
            Component* c = o->componentAt(i);
            if (dynamic_cast<H*>(c) && c->isActiveAndEnabled() && !c->IsDestroyed()) return o;
        }
    }
    return nullptr;
}

/// Calls `fn` on every enabled H of `obj` (handlers may destroy anything, so walk by index).
template <class H, class F>
void Execute(GameObject* obj, F fn) {
    if (!obj) return;
    for (size_t i = 0; i < obj->componentCount(); ++i) {
        Component* c = obj->componentAt(i);
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) fn(*h);
        if (obj->IsDestroyed()) return;
    }
}

/// A release this close to its press (a share of the screen's shorter side) is a tap that did
/// not move.
constexpr float TapSlop = 0.01f;

bool StayedPut(Vector2 press, Vector2 release) {
    const float slop = TapSlop * static_cast<float>(std::min(Screen::width, Screen::height));
    return (release - press).sqrMagnitude() <= slop * slop;
}

/// Catches the pointer at its own centre: a button hidden, scaled to 0, masked away or covered
/// by something on top since the press takes no click.
bool OnShow(GameObject* obj) {
    UiNode node;
    if (!obj->activeInHierarchy() || !Ui::ComputeNode(obj, node) || node.toScreen.IsDegenerate())
        return false;
    return HandlerOf<IPointerClickHandler>(
               EventSystem::Raycast(node.toScreen.Apply(node.rect.center()))) == obj;
}

Vector2 PointerPosition() {
    Vector3 m = Input::mousePosition();
    return {m.x, m.y};
}

void ScriptClick(const nlohmann::json& action) {
    const std::string path = action["click"].get<std::string>();
    GameObject* obj = GameObject::FindByPath(path);
    if (!obj) {
        Log::Error("script click: no object at \"" + path + "\"");
        return;
    }
    if (!obj->activeInHierarchy()) {
        Log::Error("script click: \"" + path + "\" is inactive");
        return;
    }
    UiNode node;
    if (!Ui::ComputeNode(obj, node)) {
        Log::Error("script click: \"" + path + "\" is not under a canvas");
        return;
    }
    if (node.toScreen.IsDegenerate()) {
        Log::Error("script click: \"" + path + "\" is scaled to 0");
        return;
    }
    const Vector2 at = node.toScreen.Apply(node.rect.center());
    GameObject* hit = EventSystem::Raycast(at);
    GameObject* wanted = EventSystem::ClickHandlerOf(obj);
    const bool inside = hit && (hit == obj || hit->transform()->IsChildOf(obj->transform()));
    if (!hit || (!inside && (!wanted || EventSystem::ClickHandlerOf(hit) != wanted))) {
        Log::Error("script click: \"" + path + "\" cannot be hit at its centre" +
                   (hit ? " (\"" + hit->Path() + "\" is on top)" : " (it catches no pointer)"));
        return;
    }
    Input::PushPointerDown(at);
    Input::PushPointerUp(at);
}

struct Hooks {
    Hooks() {
        // After input is read (-100), before the frame's updates.
        World::AddHook(
            Stage::FrameBegin, [] { EventSystem::Process(); }, -50);
        World::AddHook(Stage::Reset, [] { EventSystem::Reset(); });
        Script::RegisterAction(
            "click",
            [](const nlohmann::json& a, std::string& error) {
                const nlohmann::json& v = a["click"];
                if (!v.is_string() || v.get<std::string>().empty()) {
                    error =
                        "\"click\" must be the path of a UI object, such as "
                        "\"Canvas/Menu/PlayButton\"";
                    return false;
                }
                return true;
            },
            ScriptClick);
    }
};
const Hooks hooks;

}  // namespace

GameObject* EventSystem::Raycast(Vector2 screenPoint) {
    GameObject* top = nullptr;
    // Asked every frame the pointer is over the screen: the list of canvases keeps its buffer.
    static std::vector<Canvas*> roots;
    Canvas::RootCanvases(roots);
    for (Canvas* c : roots) RaycastWalk(c->gameObject(), c->RootNode(), screenPoint, nullptr, top);
    return top;
}

GameObject* EventSystem::ClickHandlerOf(GameObject* obj) {
    return HandlerOf<IPointerClickHandler>(obj);
}

bool EventSystem::IsPointerOverUi() {
    return Raycast(PointerPosition()) != nullptr;
}

GameObject* EventSystem::pressedObject() {
    PointerState& s = P();
    if (!s.pressed) return nullptr;
    if (GameObject* d = s.downHandler.Get()) return d;
    return s.clickHandler.Get();
}

void EventSystem::Process() {
    PointerState& s = P();
    const Vector2 pos = PointerPosition();
    if (Input::GetMouseButtonDown(0)) {
        GameObject* hit = Raycast(pos);
        s.pressed = true;
        s.pressPosition = pos;
        s.downHandler = HandlerOf<IPointerDownHandler>(hit);
        s.clickHandler = HandlerOf<IPointerClickHandler>(hit);
        PointerEventData e{pos, pos, hit};
        Execute<IPointerDownHandler>(s.downHandler.Get(),
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    }
    if (s.pressed && !StayedPut(s.pressPosition, pos)) s.strayed = true;
    if (Input::GetMouseButtonUp(0) && s.pressed) {
        GameObject* hit = Raycast(pos);
        PointerEventData e{pos, s.pressPosition, hit};
        GameObject* down = s.downHandler.Get();
        GameObject* click = s.clickHandler.Get();
        const bool strayed = s.strayed;
        s = PointerState{};
        // Up goes to whatever took the press, wherever the pointer is now.
        if (down) Execute<IPointerUpHandler>(down, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // A click needs the release over what was pressed, or a finger that stayed put all the
        // press, released over nothing or over the panel the button sits on, with the button
        // still on show: a button that grows or slides in under a tap moved, not the finger.
        GameObject* over = HandlerOf<IPointerClickHandler>(hit);
        const auto overItsPanel = [&] {
            return !hit || click->transform()->IsChildOf(hit->transform());
        };
        if (click && !click->IsDestroyed() &&
            (over == click || (!over && !strayed && overItsPanel() && OnShow(click))))
            Execute<IPointerClickHandler>(click,
                                          [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
}

void EventSystem::Reset() {
    P() = PointerState{};
}

}  // namespace Engine

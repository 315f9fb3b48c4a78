#pragma once
// Builds small UI trees from code on a headless world of a chosen screen size.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {

class UiFixture : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        SetScreen(1080, 1920);
    }
    void TearDown() override {
        TestWorld::TearDown();
        SetScreen(540, 960);
    }
    static void SetScreen(int w, int h) {
        Screen::width = w;
        Screen::height = h;
    }
    static GameObject* MakeCanvas(const std::string& name = "Canvas") {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>();
        return go;
    }
    /// A child with a rect of `size` anchored at `anchor` (both corners), pivot in the centre.
    static GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 anchor,
                                Vector2 size, Vector2 pos = {0, 0}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchorsAndSize(anchor, size);
        rt->SetAnchoredPosition(pos);
        return go;
    }
    /// A rect with an Image, which makes it a raycast target.
    static GameObject* MakeImage(const std::string& name, GameObject* parent, Vector2 anchor,
                                 Vector2 size, Vector2 pos = {0, 0}) {
        GameObject* go = MakeRect(name, parent, anchor, size, pos);
        go->AddComponent<Image>();
        return go;
    }
    /// Screen pixel of a point given in canvas units from the lower-left of a 1080x1920 canvas.
    static Vector2 Px(float x, float y) {
        const float s = Canvas::ScaleFor(
            {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, {1080, 1920});
        return {x * s, y * s};
    }
    static void Press(Vector2 p) { Input::PushPointerDown(p); }
    static void Release(Vector2 p) { Input::PushPointerUp(p); }
    /// A press and a release at the same point, over two frames.
    static void Tap(Vector2 p) {
        Press(p);
        Frames(1);
        Release(p);
        Frames(1);
    }
};

}  // namespace Engine::Testing

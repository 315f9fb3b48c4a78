// What reaches the screen: pixels of real frames on the offscreen GL driver.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sky.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

constexpr Color Dark{0.1f, 0.1f, 0.1f, 1};

int Byte(float c) {
    return static_cast<int>(std::lround(Mathf::Clamp01(c) * 255.0f));
}

void ExpectColor(Rgb p, Color c, int tolerance, const std::string& what) {
    EXPECT_NEAR(p.r, Byte(c.r), tolerance) << what;
    EXPECT_NEAR(p.g, Byte(c.g), tolerance) << what;
    EXPECT_NEAR(p.b, Byte(c.b), tolerance) << what;
}

float Luminance(Rgb p) {
    return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
}

/// Angle between two hues (degrees, 0..180).
float HueDistance(float a, float b) {
    float d = std::fabs(a - b);
    return d > 180 ? 360 - d : d;
}

/// The frame `draw` makes, presented both ways, the window reopened between them: resolved
/// straight into the window's framebuffer, which Mesa's 8-bit window takes, and through the
/// single-sampled copy. The two must be the same to the bit.
void ExpectResolveIntoTheWindowMatchesTheCopy(const std::function<void()>& reopen,
                                              const std::function<std::vector<uint8_t>()>& draw) {
    const RenderQuality shipped = RenderQuality::Current();
    std::vector<uint8_t> frames[2];
    for (bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "resolved into the window" : "resolved through a copy");
        RenderQuality q = shipped;
        q.resolveToWindow = direct;
        RenderQuality::SetCurrent(q);
        Window::Close();
        reopen();
        ASSERT_TRUE(Renderer::hasGL());
        EXPECT_EQ(Renderer::resolvesToWindow(), direct);
        frames[direct ? 0 : 1] = draw();
    }
    RenderQuality::SetCurrent(shipped);
    ASSERT_EQ(frames[0].size(), frames[1].size());
    EXPECT_TRUE(frames[0] == frames[1]) << "the two ways of presenting drew different pixels";
}

/// What the renderer skips to go faster, each of which must leave the frame as it was: the
/// frame `draw` makes with the shipped quality, and with each change undone, the window reopened
/// for each. Returns the shipped frame's stats.
RenderStats ExpectEveryShortcutDrawsTheSameFrame(
    const std::function<void()>& reopen, const std::function<std::vector<uint8_t>()>& draw) {
    struct Change {
        const char* name;
        void (*undo)(RenderQuality&);
    };
    const Change changes[] = {
        {"every caster drawn into the shadow map",
         [](RenderQuality& q) { q.cullShadowCasters = false; }},
        {"one lit program for every mesh", [](RenderQuality& q) { q.litVariants = false; }},
        {"one UI program for every fill", [](RenderQuality& q) { q.uiFillVariants = false; }},
    };
    const RenderQuality shipped = RenderQuality::Current();
    Window::Close();
    reopen();
    const std::vector<uint8_t> frame = draw();
    const RenderStats stats = Renderer::stats();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        RenderQuality q = shipped;
        c.undo(q);
        RenderQuality::SetCurrent(q);
        Window::Close();
        reopen();
        const std::vector<uint8_t> former = draw();
        EXPECT_TRUE(former == frame) << "the shortcut drew different pixels";
    }
    RenderQuality::SetCurrent(shipped);
    Window::Close();
    reopen();
    return stats;
}

/// A lit floor in view, shadowed by a caster above the view (its shadow falls in it), a caster
/// far off to the side (its shadow falls nowhere seen), and meshes of each kind the lit pass
/// draws apart: unlit, not receiving shadows, transparent.
class DrawTest : public RenderTest {
protected:
    static void ShadowsFromOutsideTheView() {
        MakeCamera();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({60, 30, 0});
        sun->AddComponent<Light>()->shadows = true;
        MakeMesh("Floor", MeshShape::Box, {0, -2.1f, 2}, {20, 0.2f, 20}, {0.8f, 0.8f, 0.8f, 1});
        MakeMesh("Above", MeshShape::Box, {-2, 6, -2}, {1.5f, 0.5f, 1.5f}, {0.9f, 0.3f, 0.3f, 1});
        MakeMesh("Glowing", MeshShape::Sphere, {-1, -1.2f, 1}, {1, 1, 1}, {0.4f, 0.2f, 0.6f, 1})
            ->material.emission = {0.25f, 0.19f, 0.5f, 1};
        MakeMesh("FarOff", MeshShape::Sphere, {30, 0, 0}, {2, 2, 2}, {0.3f, 0.9f, 0.3f, 1});
        MakeMesh("Unlit", MeshShape::Sphere, {-3, -1, 3}, {1, 1, 1}, {1, 0.8f, 0, 1}, true);
        MakeMesh("NoShadow", MeshShape::RoundedBox, {2, -1.5f, 4}, {1, 1, 1}, {0.3f, 0.5f, 0.9f, 1})
            ->receiveShadows = false;
        MakeMesh("Glass", MeshShape::Sphere, {0.5f, -1, 0}, {1, 1, 1}, {0.5f, 0.9f, 1, 0.5f})
            ->material.transparent = true;
        // Over it a UI of each fill: a panel with a soft shadow, a label, a panel over both.
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto rect = [&](const char* name, Vector2 size, Vector2 pos) {
            GameObject* go = GameObject::Create(name);
            go->transform()->SetParent(canvas->transform(), false);
            auto* rt = go->AddComponent<RectTransform>();
            rt->SetAnchorsAndSize({0.5f, 0.5f}, size);
            rt->SetAnchoredPosition(pos);
            return go;
        };
        Image* panel = rect("Panel", {700, 300}, {0, 500})->AddComponent<Image>();
        panel->color = {1, 1, 1, 0.8f};
        panel->shadowColor = {0, 0, 0, 0.3f};
        Text* label = rect("Label", {700, 200}, {0, 500})->AddComponent<Text>();
        label->text = "Upfloat 关卡 8";
        label->fontSize = 90;
        label->color = {0.1f, 0.1f, 0.1f, 1};
        rect("Over", {200, 400}, {200, 450})->AddComponent<Image>()->color = {1, 0.7f, 0.1f, 0.6f};
    }
};

TEST_F(DrawTest, ShortcutsDrawTheFrameOfTheFormerWay) {
    int shadowed = 0;
    const RenderStats stats = ExpectEveryShortcutDrawsTheSameFrame(
        [] { OpenWindow(false); },
        [&] {
            TestWorld::SetUp();
            ShadowsFromOutsideTheView();
            Draw();
            // The caster above the view darkens the floor where its shadow falls, and only
            // there: the frames compared hold a shadow to lose.
            const Vector3 light = GameObject::Find("Sun")->GetComponent<Light>()->direction();
            const Vector3 above = GameObject::Find("Above")->transform()->position();
            const Vector3 shadow = above + light * ((above.y + 2.0f) / -light.y);
            shadowed = Luminance(AtWorld(shadow)) < 0.9f * Luminance(AtWorld({-4, -2, 0})) ? 1 : 0;
            TestWorld::TearDown();
            return pixels;
        });
    EXPECT_EQ(shadowed, 1) << "no shadow of the caster above the view";
    // The one far off is left out of the map; the caster above the view is drawn into it.
    EXPECT_EQ(stats.shadowCasters, 6) << "every caster but the one far off";
}

// Scenery on the camera's layers far off (the shop's display, the tower's floors beside a
// level) must not stretch the light's box until the meshes in view miss the map.
TEST_F(DrawTest, CasterInViewShadowsItsFloorWithSceneryFarOff) {
    // Looking down on the floor, as a level's camera does.
    Transform* cam = MakeCamera()->transform();
    cam->SetPosition({0, 4, -8});
    cam->SetEulerAngles({35, 0, 0});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({60, 30, 0});
    sun->AddComponent<Light>()->shadows = true;
    MakeMesh("Floor", MeshShape::Box, {0, -2.1f, 2}, {20, 0.2f, 20}, {0.8f, 0.8f, 0.8f, 1});
    MakeMesh("Crate", MeshShape::Box, {-0.5f, 0.5f, 1}, {1.5f, 0.4f, 1.5f}, {0.9f, 0.6f, 0.3f, 1});
    MakeMesh("Tower", MeshShape::Box, {150, 0, 30}, {10, 30, 10}, {0.5f, 0.5f, 0.9f, 1});
    Draw();
    const Vector3 light = sun->GetComponent<Light>()->direction();
    const Vector3 crate = GameObject::Find("Crate")->transform()->position();
    const Vector3 under = crate + light * ((crate.y + 2.0f) / -light.y);
    const Rgb shade = AtWorld(under), lit = AtWorld({-4, -2, 0});
    EXPECT_LT(Luminance(shade), 0.9f * Luminance(lit))
        << "no shadow of the crate: " << shade.r << "," << shade.g << "," << shade.b;
    // The far-off tower shades nothing in view, so it is not drawn into the map.
    EXPECT_EQ(Renderer::stats().shadowCasters, 2);
}

TEST_F(DrawTest, ShowcaseShowsSkyObjectsAndLabelWhereTheyAre) {
    std::string error;
    ASSERT_TRUE(SceneManager::ReadBuildList(error)) << error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("showcase", error)) << error;
    Renderer::SetSkipDrawing(true);
    Frames(29);
    Renderer::SetSkipDrawing(false);
    Draw();

    // The top of the screen is the scene's sky.
    const float top = 1.0f - 0.5f / static_cast<float>(Screen::height);
    ExpectColor(At(270, 959.5f), RenderSettings::skybox.Evaluate(top), 3, "sky at the top");

    // Each prop shows its own colour where the camera projects its centre: drawing and camera
    // maths agree, and lighting keeps colours recognisable.
    const char* props[] = {"Crate", "Barrel", "Ball", "Balloon", "Puppet/Ragdoll/Torso", "Floor"};
    for (const char* name : props) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        const Color c = go->GetComponent<MeshRenderer>()->material.color;
        Vector3 point = go->transform()->position();
        if (std::string(name) == "Floor")
            point += Vector3{1.5f, 0.3f, -1.2f};  // its top, clear of props
        const Rgb p = AtWorld(point);
        EXPECT_LT(HueDistance(Hue(p.r, p.g, p.b), Hue(c.r, c.g, c.b)), 15.0f)
            << name << " drew " << p.r << "," << p.g << "," << p.b;
        EXPECT_GT(Saturation(p.r, p.g, p.b), 0.25f) << name;
    }

    // The label's block holds pixels of its fill and of its rim; without the label, none.
    GameObject* title = GameObject::Find("Title");
    ASSERT_NE(title, nullptr);
    TextMesh* label = title->GetComponent<TextMesh>();
    std::vector<TextQuad> quads;
    float w = 0, h = 0;
    ASSERT_TRUE(label->Layout(quads, w, h));
    const Vector3 centre = title->transform()->position();
    const Vector3 lo = Camera::main()->WorldToScreenPoint(centre - Vector3{w / 2, h / 2, 0});
    const Vector3 hi = Camera::main()->WorldToScreenPoint(centre + Vector3{w / 2, h / 2, 0});
    auto countInBlock = [&](Color c, int tolerance) {
        int n = 0;
        for (float y = lo.y; y <= hi.y; y += 1)
            for (float x = lo.x; x <= hi.x; x += 1) {
                Rgb p = At(x, y);
                if (std::abs(p.r - Byte(c.r)) <= tolerance &&
                    std::abs(p.g - Byte(c.g)) <= tolerance &&
                    std::abs(p.b - Byte(c.b)) <= tolerance)
                    ++n;
            }
        return n;
    };
    const int area = static_cast<int>((hi.x - lo.x) * (hi.y - lo.y));
    ASSERT_GT(area, 1000) << "the label is too small to probe";
    EXPECT_GT(countInBlock(label->color, 12), area / 20) << "fill";
    EXPECT_GT(countInBlock(label->outlineColor, 12), area / 40) << "rim";
    label->SetEnabled(false);
    Draw();
    EXPECT_EQ(countInBlock(label->color, 12), 0) << "white left behind by a disabled label";
}

TEST_F(DrawTest, SkyGradientIsWhatEvaluateSaysAndSwitchesAtRunTime) {
    MakeCamera();
    Sky sky;
    sky.top = {0.9f, 0.2f, 0.2f, 1};
    sky.horizon = {0.2f, 0.8f, 0.3f, 1};
    sky.bottom = {0.2f, 0.3f, 0.9f, 1};
    sky.horizonHeight = 0.4f;
    RenderSettings::skybox = sky;
    RenderSettings::drawSky = true;
    Draw();
    for (float h : {0.02f, 0.2f, 0.39f, 0.5f, 0.75f, 0.98f}) {
        const float y = h * static_cast<float>(Screen::height);
        const float centre = (std::floor(y) + 0.5f) / static_cast<float>(Screen::height);
        ExpectColor(At(100, y), sky.Evaluate(centre), 3, "height " + std::to_string(h));
    }

    RenderSettings::skybox.top = {1.0f, 0.9f, 0.1f, 1};
    Draw();
    ExpectColor(At(100, 959.5f), RenderSettings::skybox.Evaluate(1.0f), 3, "sky switched");

    RenderSettings::drawSky = false;
    Draw();
    ExpectColor(At(100, 959.5f), Dark, 2, "camera background without a sky");
}

TEST_F(DrawTest, ScreenCornersShowWhatTheCameraProjectsThere) {
    // Objects placed through the camera's inverse projection near each corner land there: the
    // drawing uses the camera's field of view and the screen's aspect ratio.
    Camera* cam = MakeCamera();
    struct Case {
        float x, y;
        Color color;
    };
    const Case cases[] = {{60, 60, {1, 0, 0, 1}},
                          {480, 60, {0, 1, 0, 1}},
                          {60, 900, {0, 0, 1, 1}},
                          {480, 900, {1, 1, 0, 1}},
                          {270, 480, {1, 0, 1, 1}}};
    for (const Case& c : cases)
        MakeMesh("marker", MeshShape::Sphere, cam->ScreenToWorldPoint({c.x, c.y, 10}),
                 {0.4f, 0.4f, 0.4f}, c.color, true);
    Draw();
    for (const Case& c : cases)
        ExpectColor(At(c.x, c.y), c.color, 2,
                    "marker at " + std::to_string(c.x) + "," + std::to_string(c.y));
}

TEST_F(DrawTest, ShadowDarkensTheFloorUnderABoxOnlyWhenOn) {
    for (bool shadows : {true, false}) {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        TestWorld::SetUp();
        MakeCamera();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
        Light* light = sun->AddComponent<Light>();
        light->shadows = shadows;
        light->shadowStrength = 1;
        MakeMesh("Floor", MeshShape::Box, {0, -2.1f, 2}, {20, 0.2f, 20}, {0.8f, 0.8f, 0.8f, 1});
        MakeMesh("Box", MeshShape::Box, {0, 0, 0}, {1.5f, 1, 1.5f}, {0.8f, 0.3f, 0.3f, 1});
        Draw();
        const float under = Luminance(AtWorld({0, -2, 0})), lit = Luminance(AtWorld({3, -2, 0}));
        if (shadows)
            EXPECT_LT(under, lit * 0.8f) << under << " vs " << lit;
        else
            EXPECT_NEAR(under, lit, lit * 0.03f);
        TestWorld::TearDown();
    }
}

TEST_F(DrawTest, SceneResolvedIntoTheWindowIsTheFrameOfTheCopy) {
    ExpectResolveIntoTheWindowMatchesTheCopy([] { OpenWindow(false); },
                                             [this] {
                                                 TestWorld::SetUp();
                                                 StillScene();
                                                 Draw();
                                                 TestWorld::TearDown();
                                                 return pixels;
                                             });
}

TEST_F(DrawTest, OutlineRimFollowsItsEnabledFlag) {
    MakeCamera();
    MeshRenderer* ball =
        MakeMesh("Ball", MeshShape::Sphere, {0, 0, 0}, {1, 1, 1}, {0, 0.8f, 0, 1}, true);
    Outline* rim = ball->gameObject()->AddComponent<Outline>();
    rim->color = {1, 0, 0, 1};
    rim->width = 20;  // pixels of a 1920-high screen: 10 here
    // An eye on the body: its own hull must not draw a rim on the face around it.
    MeshRenderer* eye =
        MakeMesh("Eye", MeshShape::Sphere, {0, 0, -0.5f}, {0.2f, 0.2f, 0.2f}, {0, 0, 0, 1}, true);
    eye->transform()->SetParent(ball->transform());
    const Vector3 c = Camera::main()->WorldToScreenPoint({0, 0, 0});
    const float radius = Camera::main()->WorldToScreenPoint({0.5f, 0, 0}).x - c.x;
    const float eyeRadius = Camera::main()->WorldToScreenPoint({0.1f, 0, -0.5f}).x - c.x;
    Draw();
    ExpectColor(At(c.x + radius + 4, c.y), rim->color, 2, "rim beside the silhouette");
    for (float dx = 2; dx <= 16; dx += 1)  // past the eye's edge by about a rim's width
        ExpectColor(At(c.x + eyeRadius + dx, c.y), ball->material.color, 2,
                    "the body beside its eye");
    rim->SetEnabled(false);
    Draw();
    ExpectColor(At(c.x + radius + 4, c.y), Dark, 2, "no rim when disabled");
}

TEST_F(DrawTest, MaterialsAreValuesAndHiddenVariantsAreNotDrawn) {
    MakeCamera();
    MeshRenderer* a =
        MakeMesh("A", MeshShape::Box, {-1.5f, 0, 0}, {1, 1, 1}, {0.9f, 0.2f, 0.2f, 1}, true);
    MeshRenderer* b = MakeMesh("B", MeshShape::Box, {1.5f, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}, true);
    b->material = a->material;
    a->material.color = {0.2f, 0.2f, 0.9f, 1};  // swaps A only
    MeshRenderer* hidden = MakeMesh("C", MeshShape::Box, {0, 2, 0}, {1, 1, 1}, {1, 1, 1, 1}, true);
    MeshRenderer* disabled =
        MakeMesh("D", MeshShape::Box, {0, -2, 0}, {1, 1, 1}, {1, 1, 1, 1}, true);
    hidden->gameObject()->SetActive(false);
    disabled->SetEnabled(false);
    Draw();
    ExpectColor(AtWorld({-1.5f, 0, 0}), {0.2f, 0.2f, 0.9f, 1}, 2, "A after its swap");
    ExpectColor(AtWorld({1.5f, 0, 0}), {0.9f, 0.2f, 0.2f, 1}, 2, "B keeps its copy");
    ExpectColor(AtWorld({0, 2, 0}), Dark, 2, "inactive object");
    ExpectColor(AtWorld({0, -2, 0}), Dark, 2, "disabled renderer");
    hidden->gameObject()->SetActive(true);
    Draw();
    ExpectColor(AtWorld({0, 2, 0}), {1, 1, 1, 1}, 2, "variant shown again");
}

TEST_F(DrawTest, TexturesTintTheSurfaceAndUnreadableOnesDrawWhite) {
    struct Case {
        const char* texture;
        bool drawn;  // false: logged and drawn as if untextured
    };
    const Case cases[] = {{"Textures/Gem.png", true},
                          {"Textures/NoSuchImage.png", false},
                          {"../../outside/the/assets.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        TestWorld::SetUp();
        MakeCamera();
        MeshRenderer* box =
            MakeMesh("Box", MeshShape::Box, {0, 0, 0}, {3, 3, 0.1f}, {1, 1, 1, 1}, true);
        box->material.texture = c.texture;
        Draw();
        const Rgb p = AtWorld({0, 0, 0});
        if (c.drawn) {
            EXPECT_NEAR(Hue(p.r, p.g, p.b), 205, 20) << "the gem's blue";
        } else {
            ExpectColor(p, {1, 1, 1, 1}, 2, "white");
            bool logged = false;
            for (const auto& r : Trace::Of("log"))
                logged |= r["text"].get<std::string>().find(c.texture) != std::string::npos;
            EXPECT_TRUE(logged) << "the log names the texture";
        }
        TestWorld::TearDown();
    }
}

TEST_F(DrawTest, TransparentSurfacesShowWhatLiesBehind) {
    MakeCamera();
    MakeMesh("Back", MeshShape::Box, {0, 0, 3}, {3, 3, 0.2f}, {1, 0, 0, 1}, true);
    MeshRenderer* glass =
        MakeMesh("Glass", MeshShape::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 0.5f}, true);
    glass->material.transparent = true;
    Draw();
    ExpectColor(AtWorld({0, 0, 0}), {0.5f, 0, 0.5f, 1}, 4, "half blue over red");
}

TEST_F(DrawTest, ParticlesAndLinesDrawWhereTheyAre) {
    MakeCamera();
    GameObject* fx = GameObject::Create("Sparks");
    fx->transform()->SetPosition({1, 1, 0});
    ParticleSystem* ps = fx->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->shape = ParticleShape::Point;
    ps->startSpeed = {0, 0};
    ps->startSize = {0.8f, 0.8f};
    ps->startLifetime = {5, 5};
    ps->startColors = {{1, 0.9f, 0, 1}};
    ps->Emit(5);
    GameObject* string = GameObject::Create("String");
    LineRenderer* line = string->AddComponent<LineRenderer>();
    line->positions = {{-3, -2, 0}, {3, -2, 0}};
    line->startWidth = line->endWidth = 0.2f;
    line->startColor = line->endColor = {0, 1, 0.5f, 1};
    Draw();
    ExpectColor(AtWorld({1, 1, 0}), {1, 0.9f, 0, 1}, 4, "particles");
    ExpectColor(AtWorld({0, -2, 0}), {0, 1, 0.5f, 1}, 2, "line");
    ps->Clear();
    line->SetEnabled(false);
    Draw();
    ExpectColor(AtWorld({1, 1, 0}), Dark, 2, "particles cleared");
    ExpectColor(AtWorld({0, -2, 0}), Dark, 2, "line disabled");
}

TEST_F(DrawTest, LabelAnchorPlacesTheTextBlock) {
    // An upper-left anchor hangs the block below and to the right of the object.
    MakeCamera();
    GameObject* go = GameObject::Create("Label");
    TextMesh* t = go->AddComponent<TextMesh>();
    t->text = "关卡 12\n金币";
    t->anchor = TextAnchor::UpperLeft;
    t->characterSize = 1.0f;
    t->color = {1, 1, 1, 1};
    Draw();
    const Vector3 o = Camera::main()->WorldToScreenPoint({0, 0, 0});
    int right = 0, wrong = 0;
    for (int y = 0; y < Screen::height; y += 2)
        for (int x = 0; x < Screen::width; x += 2) {
            Rgb p = At(static_cast<float>(x), static_cast<float>(y));
            if (p.r < 200) continue;
            const bool belowRight =
                static_cast<float>(x) >= o.x - 2 && static_cast<float>(y) <= o.y + 2;
            (belowRight ? right : wrong) += 1;
        }
    EXPECT_GT(right, 200);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

// The phone's API: every shader and the frame's framebuffers work on a GLES 3.0 context too.
class GlesDrawTest : public RenderTest {
protected:
    static void SetUpTestSuite() { OpenWindow(true); }
};

TEST_F(GlesDrawTest, ShowcaseDrawsOnGles) {
    ASSERT_TRUE(Renderer::isGLES());
    std::string error;
    ASSERT_TRUE(SceneManager::ReadBuildList(error)) << error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("showcase", error)) << error;
    Draw();
    ExpectColor(At(270, 959.5f), RenderSettings::skybox.Evaluate(1 - 0.5f / 960), 3, "sky");
    GameObject* ball = GameObject::Find("Ball");
    const Color c = ball->GetComponent<MeshRenderer>()->material.color;
    const Rgb p = AtWorld(ball->transform()->position());
    EXPECT_LT(HueDistance(Hue(p.r, p.g, p.b), Hue(c.r, c.g, c.b)), 15.0f);
    EXPECT_GT(Renderer::msaaSamples(), 0) << "edges are multisampled";
}

TEST_F(GlesDrawTest, SceneResolvedIntoTheWindowIsTheFrameOfTheCopy) {
    ExpectResolveIntoTheWindowMatchesTheCopy([] { OpenWindow(true); },
                                             [this] {
                                                 TestWorld::SetUp();
                                                 StillScene();
                                                 Draw();
                                                 TestWorld::TearDown();
                                                 return pixels;
                                             });
}

}  // namespace
}  // namespace Engine::Testing

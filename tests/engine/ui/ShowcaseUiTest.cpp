// The UI scene from content: handlers bound in the template, the script's click by path, and
// the drawing in a real (offscreen) window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/input/Script.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine::Testing {
namespace {

class ShowcaseUi : public UiFixture {
protected:
    void LoadUiScene() {
        std::string error;
        ASSERT_TRUE(SceneManager::ReadBuildList(error)) << error;
        ASSERT_TRUE(SceneManager::LoadSceneNow("ui", error)) << error;
    }
    static GameObject* Find(const std::string& path) {
        for (GameObject* root : World::RootObjects())
            if (root->name == "ShowcaseUi")
                return path.empty() ? root : root->transform()->Find(path)->gameObject();
        return nullptr;
    }
    static std::string GemText() { return Find("TopBar/Gems/Amount")->GetComponent<Text>()->text; }
    /// Plays a script to its end.
    void Play(const std::string& json) {
        Script script;
        std::string error;
        ASSERT_TRUE(script.Parse(json, "test script", error)) << error;
        script.Start();
        Seconds(script.lastActionSeconds() + 0.1);
        script.Stop();
    }
    static std::string LoggedErrors() {
        std::string all;
        for (const auto& r : Trace::Of("log")) all += r["text"].get<std::string>() + "\n";
        return all;
    }
};

TEST_F(ShowcaseUi, ScriptClicksReachTheHandlersBoundInContent) {
    LoadUiScene();
    ASSERT_EQ(GemText(), "1250");
    auto* toggle = Find("Panel/MusicRow/Switch")->GetComponent<Toggle>();
    auto* lit = Find("Panel/MusicRow/Switch/On")->GetComponent<Image>();
    ASSERT_TRUE(toggle->isOn);
    ASSERT_TRUE(lit->enabled());

    Play(R"([{"at": 0.1, "click": "ShowcaseUi/Panel/ClaimButton"},
             {"at": 0.2, "click": "ShowcaseUi/Panel/MusicRow/Switch"}])");
    EXPECT_EQ(GemText(), "1750");  // the button's onClick, bound to the label's SetText
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(lit->enabled());  // the switch shows its off face
    EXPECT_EQ(LoggedErrors(), "");
}

TEST_F(ShowcaseUi, AClickThatCannotLandSaysWhyAndDoesNothing) {
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"no such object", [] {}, "ShowcaseUi/Panel/Nope", "no object at"},
        {"panel scaled to 0",
         [] {
             Find("Panel")->transform()->SetLocalScale({0, 0, 0});
         },
         "ShowcaseUi/Panel/ClaimButton", "scaled to 0"},
        {"panel inactive", [] { Find("Panel")->SetActive(false); }, "ShowcaseUi/Panel/ClaimButton",
         "inactive"},
        {"covered by a later target",
         [] {
             // Drawn after the panel, so it takes the press.
             MakeImage("Cover", Find(""), {0.5f, 0.5f}, {1080, 1920});
         },
         "ShowcaseUi/Panel/ClaimButton", "(\"ShowcaseUi/Cover\" is on top)"},
        {"a label that catches no pointer", [] {}, "ShowcaseUi/Tip", "catches no pointer"},
    };
    for (const Case& c : cases) {
        World::Reset();
        Trace::StartCapture();
        LoadUiScene();
        c.before();
        Play(std::string(R"([{"at": 0.1, "click": ")") + c.path + "\"}]");
        EXPECT_EQ(GemText(), "1250") << c.what;
        const std::string log = LoggedErrors();
        EXPECT_NE(log.find("script click"), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
    }
}

// Renders the UI scene in an offscreen window at both window sizes and finds the labels' ink
// where their layout puts it.
TEST_F(ShowcaseUi, TextPixelsAreWhereTheLabelsAre) {
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{540, 960}, Size{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const std::string dir = MakeTempDir("ui-shot");
        const std::string png = dir + "/ui.png";
        const std::string res = std::to_string(size.w) + "x" + std::to_string(size.h);
        // The GL driver keeps allocations until exit; leaks are checked by the headless tests.
        const std::string cmd = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" +
                                UpfloatBinary() + "' --assets '" + SourceAssets() +
                                "' --data-dir '" + dir + "' --scene ui --window " + res +
                                " --screenshot '" + png + "' --at 0.2";
        std::string out;
        ASSERT_EQ(RunCommand(cmd, out), 0) << out;
        std::string error;
        Sprite* shot = Sprite::LoadFile(png, error);
        ASSERT_TRUE(shot) << error;
        ASSERT_EQ(shot->width(), size.w);
        ASSERT_EQ(shot->height(), size.h);

        // The same layout, headless.
        World::Reset();
        SetScreen(size.w, size.h);
        LoadUiScene();
        Frames(1);

        const std::vector<uint8_t> shotPixels = shot->pixels();
        auto pixel = [&](int x, int yUp) {  // yUp: pixels from the bottom, like the layout
            const int y = shot->height() - 1 - std::clamp(yUp, 0, shot->height() - 1);
            const uint8_t* p = &shotPixels[(static_cast<size_t>(y) * shot->width() +
                                            std::clamp(x, 0, shot->width() - 1)) *
                                           4];
            return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
        };
        auto white = [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
        auto yellow = [](Color c) { return c.r > 0.85f && c.g > 0.7f && c.b < 0.5f; };
        // Fraction of pixels in a screen box (pixels, bottom-left origin) that pass `test`.
        auto share = [&](Rect box, auto test) {
            int hit = 0, all = 0;
            for (int y = static_cast<int>(box.yMin()); y < static_cast<int>(box.yMax()); ++y)
                for (int x = static_cast<int>(box.xMin()); x < static_cast<int>(box.xMax());
                     ++x, ++all)
                    hit += test(pixel(x, y)) ? 1 : 0;
            return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.0f;
        };
        // Screen box of glyphs [from, to) of a label.
        auto inkBox = [&](const std::string& path, size_t from, size_t to) {
            GameObject* obj = Find(path);
            UiNode node;
            EXPECT_TRUE(Ui::ComputeNode(obj, node));
            const TextLayout& l = obj->GetComponent<Text>()->layout();
            EXPECT_GE(l.glyphs.size(), to) << path;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (size_t i = from; i < std::min(to, l.glyphs.size()); ++i) {
                const Rect& q = l.glyphs[i].quad;
                const Vector2 a = node.toScreen.Apply({q.xMin(), q.yMin()}),
                              b = node.toScreen.Apply({q.xMax(), q.yMax()});
                x0 = std::min(x0, a.x), y0 = std::min(y0, a.y), x1 = std::max(x1, b.x),
                y1 = std::max(y1, b.y);
            }
            return Rect{x0, y0, x1 - x0, y1 - y0};
        };

        // "关卡 12": white ink over "关卡", yellow ink over the number, neither in the sky above.
        const Rect words = inkBox("TopBar/Level", 0, 2), number = inkBox("TopBar/Level", 2, 4);
        EXPECT_GT(share(words, white), 0.15f);
        EXPECT_EQ(share(words, yellow), 0.0f);
        EXPECT_GT(share(number, yellow), 0.15f);
        const Rect sky{words.x, words.yMax() + words.height * 0.5f, number.xMax() - words.x,
                       words.height};
        EXPECT_EQ(share(sky, white), 0.0f);
        EXPECT_EQ(share(sky, yellow), 0.0f);

        // "钻石不足！！" in white on the dark tip: ink over the glyphs, none in the pill's margins.
        const Rect tip = inkBox("Tip/Label", 0, 6);
        EXPECT_GT(share(tip, white), 0.1f);
        const float margin = 30.0f * size.w / 1080.0f;
        EXPECT_EQ(share(Rect{tip.x - 2 * margin, tip.y, margin, tip.height}, white), 0.0f);
        EXPECT_EQ(share(Rect{tip.xMax() + margin, tip.y, margin, tip.height}, white), 0.0f);

        // The button's face is its own green left of its label.
        const Rect label = inkBox("Panel/ClaimButton/Label", 0, 2);
        const Color face =
            pixel(static_cast<int>(label.x - 4 * margin), static_cast<int>(label.center().y));
        EXPECT_NEAR(face.r, 0x46 / 255.0f, 0.03f);
        EXPECT_NEAR(face.g, 0xC4 / 255.0f, 0.03f);
        EXPECT_NEAR(face.b, 0x6E / 255.0f, 0.03f);
    }
}

}  // namespace
}  // namespace Engine::Testing

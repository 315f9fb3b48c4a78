// The video player: a clip of live animations shown on a UI surface while it plays.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/UiModelView.h"
#include "engine/ui/VideoClip.h"
#include "engine/ui/VideoPlayer.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine::Testing {
namespace {

// Each test starts with a surface and a player aimed at it but no clip, so a test makes its own
// clips and hands them over.
class VideoPlayerTest : public UiFixture {
protected:
    /// A clip whose child turns a full turn about Y every 2 s, forever; inactive until played.
    static VideoClip* MakeClip(const std::string& name) {
        GameObject* root = GameObject::Create(name);
        auto* clip = root->AddComponent<VideoClip>();
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(root->transform(), false);
        auto* turn = model->AddComponent<TweenAnimation>();
        turn->animationType = TweenAnimationType::LocalRotate;
        turn->path = {{0, 360, 0}};
        // The end angle of 360 is the same pose as 0, so a shortest-way rotation would not move at
        // all; this mode keeps the full turn.
        turn->rotateMode = RotateMode::FastBeyond360;
        turn->duration = 2;
        turn->ease = Ease::Linear;
        turn->loops = -1;
        turn->autoPlay = false;
        // Switched off last, once the child is in place, so an active root later shows that the
        // player turned it on.
        root->SetActive(false);
        return clip;
    }
    static float TurnOf(VideoClip* clip) {
        // Relies on the model being the root's first child, as MakeClip builds it; the angle is in
        // degrees.
        return clip->transform()->GetChild(0)->localEulerAngles().y;
    }

    void SetUp() override {
        UiFixture::SetUp();
        GameObject* canvas = MakeCanvas();
        surface =
            MakeRect("Surface", canvas, {0.5f, 0.5f}, {400, 400})->AddComponent<UiModelView>();
        player = GameObject::Create("Player")->AddComponent<VideoPlayer>();
        player->targetView = surface;
        // One frame passes before the test body, which expects the surface to be off already.
        Frames(1);
    }

    UiModelView* surface = nullptr;
    VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PlayShowsTheClipFromItsStartAndStopRewindsAndHidesIt) {
    VideoClip* clip = MakeClip("Wave");
    EXPECT_FALSE(surface->enabled()) << "no film, no surface";
    player->Play();
    EXPECT_FALSE(player->isPlaying()) << "nothing to play without a clip";

    player->SetClip(clip);
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(clip->gameObject()->activeSelf());
    EXPECT_TRUE(surface->enabled());
    Seconds(0.5);
    // 360 degrees in 2 s is 180 a second, so half a second gives 90.
    EXPECT_NEAR(TurnOf(clip), 90, 1);
    Seconds(2);
    // 2.5 s in all is one whole turn plus the same 90.
    EXPECT_NEAR(TurnOf(clip), 90, 1) << "it loops";

    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(clip->gameObject()->activeSelf());
    EXPECT_FALSE(surface->enabled());
    // Read before the next Play, so the rewind has to come from Stop itself.
    EXPECT_NEAR(TurnOf(clip), 0, 1e-3) << "rewound to its first pose";
    player->Play();
    Seconds(0.25);
    // 0.25 s at 180 a second; resuming from the old pose would give about 135.
    EXPECT_NEAR(TurnOf(clip), 45, 1) << "played again from its start";
}

TEST_F(VideoPlayerTest, AnotherClipStopsTheOneBeforeAndADisabledPlayerStops) {
    VideoClip* first = MakeClip("First");
    VideoClip* second = MakeClip("Second");
    player->SetClip(first);
    player->Play();
    Seconds(0.5);
    // Swapped in mid-play: the old clip is hidden, and the new one waits for its own Play.
    player->SetClip(second);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(player->isPlaying());
    player->Play();
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_FALSE(first->gameObject()->activeSelf());

    // Only the component is disabled, with no call to Stop.
    player->SetEnabled(false);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(second->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Engine::Testing

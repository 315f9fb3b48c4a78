/*
 * Runs a clip by activating its object and restarting its tweens, and reverses that on stop. Play
 * and Stop keep the playing flag and the surface view in step.
 */
#include "engine/ui/VideoPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/UiModelView.h"
#include "engine/ui/VideoClip.h"

namespace Engine {

UPFLOAT_REGISTER(VideoPlayer, "VideoPlayer") {
    t.Field("clip", &VideoPlayer::clip);
    t.Field("targetView", &VideoPlayer::targetView);
    t.Field("playOnAwake", &VideoPlayer::playOnAwake);
    t.Handler("Play", &VideoPlayer::Play);
    t.Handler("Stop", &VideoPlayer::Stop);
}

// If Play was called before Start, the surface is left on.
void VideoPlayer::Start() {
    if (playOnAwake)
        Play();
    else if (!playing_)
        ShowSurface(false);
}

void VideoPlayer::SetClip(VideoClip* value) {
    if (value == clip.Get()) return;
    // Must run while `clip` still holds the old clip, or the new one would be rewound and hidden
    // instead.
    Stop();
    clip = value;
}

void VideoPlayer::Play() {
    VideoClip* c = clip.Get();
    if (!c) {
        Stop();
        return;
    }
    c->gameObject()->SetActive(true);
    for (TweenAnimation* a : c->Animations()) a->DORestart();
    playing_ = true;
    ShowSurface(true);
}

void VideoPlayer::Stop() {
    if (VideoClip* c = clip.Get()) {
        // Back to the first pose before hiding, so the next play starts from it.
        for (TweenAnimation* a : c->Animations()) a->DORewind();
        c->gameObject()->SetActive(false);
    }
    playing_ = false;
    ShowSurface(false);
}

// Stop hides the clip's object even when this player never started it, hence the check.
void VideoPlayer::OnDisable() {
    if (playing_) Stop();
}

void VideoPlayer::OnDestroy() {
    if (playing_) Stop();
}

void VideoPlayer::ShowSurface(bool on) {
    if (UiModelView* view = targetView.Get()) view->SetEnabled(on);
}

}  // namespace Engine

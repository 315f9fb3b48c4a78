#pragma once
// VideoPlayer: plays one VideoClip at a time on a surface of the UI. Playing shows the clip's
// object and runs its animations from their start; stopping rewinds them and hides the object
// again, so a clip shows only while a player plays it. The surface is the UiModelView whose camera
// films the clip's stage; it is switched on while a clip plays and off otherwise.
//
// Giving the player another clip stops the one it had; a player disabled or destroyed stops too.
#include "engine/core/Component.h"

namespace Engine {

class UiModelView;
class VideoClip;

class VideoPlayer : public Component {
public:
    /// The clip the player holds (none: nothing to play). Change it with SetClip.
    Ref<VideoClip> clip;
    /// Where the film shows (none: the clip plays unseen, as headless).
    Ref<UiModelView> targetView;
    /// Plays the clip when the component is first enabled.
    bool playOnAwake = false;

    /// Holds `value` from now on; the clip held before stops if it was playing.
    void SetClip(VideoClip* value);
    /// Plays the held clip from its start (again, when it already plays); nothing without one.
    void Play();
    /// Rewinds and hides the held clip.
    void Stop();
    /// A clip is playing.
    bool isPlaying() const { return playing_; }

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowSurface(bool on);
    bool playing_ = false;
};

}  // namespace Engine

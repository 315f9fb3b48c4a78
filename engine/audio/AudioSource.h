#pragma once
// AudioSource: plays clips on an object. Play starts its own clip (looping or once); PlayOneShot
// mixes another clip over whatever it plays without touching it. What plays is tracked by the
// engine from the clips' lengths in unscaled time, so a run behaves the same with a sound
// device, with a silent one, or headless with none.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    /// May change while the clip plays: switched off, the clip ends at the end of this round.
    bool loop = false;
    /// 0..1; also scales the one-shots playing on the source. Changes reach what is sounding by
    /// the next frame (SetVolume: at once).
    float volume = 1;
    /// Plays the clip when the source becomes enabled and active.
    bool playOnAwake = false;

    /// Starts the clip from its beginning (also when paused or already playing). A source that is
    /// not active and enabled plays nothing.
    void Play();
    /// Plays `oneShot` once over what the source plays; `volumeScale` multiplies `volume`.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    /// Holds the clip and the one-shots where they are.
    void Pause();
    void UnPause();
    /// Stops the clip and every one-shot.
    void Stop();
    /// The source's own clip is playing (not paused, not finished); one-shots do not count.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    /// Seconds into the clip.
    float time() const { return static_cast<float>(position_); }
    /// One-shots still sounding.
    int playingOneShots() const { return static_cast<int>(oneShots_.size()); }
    /// Applies a changed `volume` to what is sounding now.
    void SetVolume(float value);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Moves every sound on the source on by `seconds` (the audio system calls it per frame);
    /// false once nothing plays.
    bool Advance(double seconds);
    /// The device closed: what sounds keeps its state but is no longer heard anywhere.
    void ForgetVoices();

private:
    struct OneShot {
        const AudioClip* clip;
        double position;
        float scale;
        int handle;
    };
    void Register();
    bool playing_ = false;
    bool paused_ = false;
    bool registered_ = false;
    bool playedLoop_ = false;  ///< the voice was started looping
    float appliedVolume_ = 1;
    const AudioClip* playingClip_ = nullptr;
    double position_ = 0;
    int handle_ = -1;
    std::vector<OneShot> oneShots_;
};

}  // namespace Engine

/*
 * Plays one clip of its own and a list of one-shots, and works out where each stands by adding up
 * the seconds given to Advance, not by asking the device. Play and PlayOneShot start voices and
 * register the source with Audio; Advance then ends what has run its length and returns false when
 * nothing is left. A voice is known here only by its handle, with -1 for none. Volumes go to the
 * device through Clamp01, while the fields keep the raw values.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace Engine {

UPFLOAT_REGISTER(AudioSource, "AudioSource") {
    t.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Handler("Play", &AudioSource::Play)
        .Handler("Stop", &AudioSource::Stop);
}

namespace {
// NaN would pass through std::clamp unchanged, so it is caught first. Infinity also gives 0, not
// 1.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void AudioSource::Register() {
    // Sounds may start while others still play; the flag keeps the source from being tracked
    // twice.
    if (registered_) return;
    registered_ = true;
    Audio::Track(this);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + name() +
                     "': cannot play while the source is disabled or inactive");
        return;
    }
    AudioClip* c = clip.Get();
    // The old voice must stop before handle_ is overwritten, as nothing else here remembers it.
    if (playing_) Audio::StopVoice(handle_);
    playing_ = false;
    paused_ = false;
    handle_ = -1;
    position_ = 0;
    if (!c) return;
    // A source paused with one-shots still held resumes them when it plays again.
    for (OneShot& s : oneShots_) Audio::PauseVoice(s.handle, false);
    playing_ = true;
    playingClip_ = c;
    // Notes how the voice was started, so that Advance can tell when `loop` has been switched on
    // since.
    playedLoop_ = loop;
    appliedVolume_ = volume;
    handle_ = Audio::StartVoice(*c, loop, Clamp01(volume));
    Register();
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + name() +
                     "': cannot play while the source is disabled or inactive");
        return;
    }
    // The scale may exceed 1, as only the product is clamped: volume 0.4 with scale 2 sounds at
    // 0.8, and volume 0.8 with scale 2 at 1.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    const int handle = Audio::StartVoice(*oneShot, false, Clamp01(volume * scale));
    // Advance stands still while the source is paused, so a voice started now has to be held as
    // well.
    if (paused_) Audio::PauseVoice(handle, true);
    oneShots_.push_back({oneShot, 0.0, scale, handle});
    Register();
}

void AudioSource::Pause() {
    // An idle source does not become paused, so a one-shot started on it later is heard at once.
    if (paused_ || (!playing_ && oneShots_.empty())) return;
    paused_ = true;
    if (playing_) Audio::PauseVoice(handle_, true);
    for (OneShot& s : oneShots_) Audio::PauseVoice(s.handle, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (playing_) Audio::PauseVoice(handle_, false);
    for (OneShot& s : oneShots_) Audio::PauseVoice(s.handle, false);
}

void AudioSource::Stop() {
    if (playing_) Audio::StopVoice(handle_);
    for (OneShot& s : oneShots_) Audio::StopVoice(s.handle);
    oneShots_.clear();
    playing_ = false;
    paused_ = false;
    handle_ = -1;
    position_ = 0;
    if (registered_) {
        registered_ = false;
        Audio::Untrack(this);
    }
}

void AudioSource::SetVolume(float value) {
    volume = value;
    // Records the raw value, which is what Advance compares with, so the same change is not
    // applied again next frame.
    appliedVolume_ = value;
    if (playing_) Audio::SetVoiceVolume(handle_, Clamp01(volume));
    for (OneShot& s : oneShots_) Audio::SetVoiceVolume(s.handle, Clamp01(volume * s.scale));
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::ForgetVoices() {
    // Positions and flags stay, so Advance goes on counting and the sounds still end on time.
    handle_ = -1;
    for (OneShot& s : oneShots_) s.handle = -1;
}

bool AudioSource::Advance(double seconds) {
    // Game code may set `volume` directly (a fade's setter does); what sounds follows it.
    if (volume != appliedVolume_) SetVolume(volume);
    // Returning true keeps a held source alive although nothing moves.
    if (paused_) return true;
    if (playing_) {
        const double length = playingClip_->length();
        position_ += seconds;
        if (position_ >= length) {
            // A clip of zero length ends even when looping, since fmod by zero would make the
            // position NaN.
            if (loop && length > 0) {
                // Keeps the overshoot: in a 2 s clip, 1.9 s plus a step of 0.3 s gives 2.2 and
                // wraps to 0.2. A step longer than several rounds wraps too.
                position_ = std::fmod(position_, length);
                if (!playedLoop_) {
                    // Looping was switched on while the clip played once: go round again.
                    Audio::StopVoice(handle_);
                    handle_ = Audio::StartVoice(*playingClip_, true, Clamp01(volume));
                    playedLoop_ = true;
                }
            } else {
                // The voice may have been started looping and `loop` switched off since, so it has
                // to be stopped explicitly.
                Audio::StopVoice(handle_);
                playing_ = false;
                handle_ = -1;
                position_ = 0;
            }
        }
    }
    std::erase_if(oneShots_, [seconds](OneShot& s) {
        s.position += seconds;
        if (s.position < s.clip->length()) return false;
        Audio::StopVoice(s.handle);
        return true;
    });
    if (playing_ || !oneShots_.empty()) return true;
    // Cleared so that the next Play or PlayOneShot tracks the source again.
    registered_ = false;
    return false;
}

}  // namespace Engine

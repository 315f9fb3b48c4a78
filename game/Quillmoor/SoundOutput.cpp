/*
 * Plays nothing but keeps time: Play works out the tick at which a clip ends, and isPlaying
 * compares that tick with the clock, so no update per frame is needed. Sources ask the output that
 * made them for clip lengths and add their one-shots to its counts.
 */
#include "game/Quillmoor/SoundOutput.h"

#include "engine/core/Time.h"

namespace Quillmoor {

namespace {

SoundOutput* installed = nullptr;

int64_t Now() { return Engine::Time::unscaledTicks; }

class SilentSource final : public SoundSource {
public:
    explicit SilentSource(SilentSoundOutput& output) : output_(output) {}

    const std::string& clip() const override { return clip_; }
    // Playback stops first, so the old clip's end tick is never applied to the new one.
    void SetClip(const std::string& clipName) override {
        Stop();
        clip_ = clipName;
    }
    bool loop() const override { return loop_; }
    void SetLoop(bool value) override { loop_ = value; }
    float volume() const override { return volume_; }
    void SetVolume(float value) override { volume_ = value < 0 ? 0 : value > 1 ? 1 : value; }
    bool isPlaying() const override { return playing_ && (loop_ || Now() < endTicks_); }
    void Play() override {
        if (clip_.empty()) return;
        playing_ = true;
        const float length = output_.ClipLength(clip_);
        // Adding 0.5 rounds to the nearest tick. An unknown clip has length 0, so unless it loops
        // it is over at once.
        endTicks_ = Now() + static_cast<int64_t>(length * Engine::Time::TicksPerSecond + 0.5f);
    }
    void Pause() override { playing_ = false; }
    void Stop() override { playing_ = false; }
    void PlayOneShot(const std::string& clipName) override {
        if (!clipName.empty()) ++output_.oneShots[clipName];
    }

private:
    SilentSoundOutput& output_;
    std::string clip_;
    bool loop_ = false;
    float volume_ = 1;
    bool playing_ = false;
    int64_t endTicks_ = 0;
};

}  // namespace

std::unique_ptr<SoundSource> SilentSoundOutput::NewSource() { return std::make_unique<SilentSource>(*this); }

float SilentSoundOutput::ClipLength(const std::string& clipName) {
    auto it = lengths.find(clipName);
    return it == lengths.end() ? 0.0f : it->second;
}

SoundOutput& SoundOutput::Current() {
    // Made on first use and kept while another output is installed, so its lengths and counts
    // survive a switch.
    static SilentSoundOutput silent;
    return installed ? *installed : silent;
}

void SoundOutput::Install(SoundOutput* output) { installed = output; }

}  // namespace Quillmoor

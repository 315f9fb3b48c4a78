#pragma once
// What the two sound paths need from the engine's audio: sources that hold a clip (known by its
// name), loop, have a volume, play, pause and stop, and a one-shot that mixes a clip over what a
// source already plays. The engine's audio area is not part of the build yet; until it is, the
// silent output below stands in for it, tracking playback from clip lengths in unscaled time as
// an output without a device does, so pools and fades behave the same headless.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Quillmoor {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    /// Name of the clip the source holds; empty when it holds none.
    virtual const std::string& clip() const = 0;
    virtual void SetClip(const std::string& clipName) = 0;
    virtual bool loop() const = 0;
    virtual void SetLoop(bool value) = 0;
    virtual float volume() const = 0;
    /// 0 (silent) .. 1.
    virtual void SetVolume(float value) = 0;
    /// Playing its clip (a one-shot does not count).
    virtual bool isPlaying() const = 0;
    /// Plays the clip from its start (nothing without a clip).
    virtual void Play() = 0;
    /// Holds the playback where it is; Play after Pause starts over.
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    /// Plays `clipName` once over whatever the source plays, at the source's volume.
    virtual void PlayOneShot(const std::string& clipName) = 0;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual std::unique_ptr<SoundSource> NewSource() = 0;
    /// Length of a clip in seconds; 0 for a clip the output does not know.
    virtual float ClipLength(const std::string& clipName) = 0;

    /// The output in use: the installed one, else a silent one.
    static SoundOutput& Current();
    /// Makes `output` the one in use (null: back to the silent one); it must outlive its sources.
    static void Install(SoundOutput* output);
};

/// No device: a source "plays" for its clip's length of unscaled time (for ever when looping).
class SilentSoundOutput final : public SoundOutput {
public:
    std::unique_ptr<SoundSource> NewSource() override;
    float ClipLength(const std::string& clipName) override;

    /// Clip lengths in seconds by name.
    std::map<std::string, float> lengths;
    /// One-shots played, by clip name, over the output's life (what a listener would have heard).
    std::map<std::string, int> oneShots;
};

}  // namespace Quillmoor

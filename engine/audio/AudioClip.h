#pragma once
// AudioClip: a sound held in memory as 16-bit PCM, read from a WAV file under the assets folder
// ({"asset": "audio/click.wav"} in content). Clips live for the run and are never copied; a
// clip's identity for the game is its name, the file name without its extension.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class AudioClip final : public Object {
public:
    /// Reads a WAV file (16-bit PCM, mono or stereo); cached by path. Null with `error` naming
    /// the file and what is wrong with it.
    static AudioClip* LoadFile(const std::string& path, std::string& error);
    /// Parses the bytes of a WAV file; `source` names it in messages. Null with `error` set.
    /// The clip is owned by the caller.
    static std::unique_ptr<AudioClip> ParseWav(const std::vector<uint8_t>& bytes,
                                               const std::string& name, const std::string& source,
                                               std::string& error);
    /// A clip made in code (tests, tools); kept for the run like loaded clips.
    static AudioClip* Create(std::string name, std::vector<int16_t> samples, int channels,
                             int frequency);

    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);

    const std::string& name() const { return name_; }
    /// Seconds.
    float length() const { return length_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Sample frames (one sample per channel each).
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    /// Interleaved samples.
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    std::string name_;
    std::vector<int16_t> samples_;
    int channels_ = 1;
    int frequency_ = 44100;
    float length_ = 0;
};

/// The 44-byte header of a 16-bit PCM WAV file holding `sampleCount` samples.
std::vector<uint8_t> WavHeader(size_t sampleCount, int channels, int frequency);
/// The bytes of a 16-bit PCM WAV file holding `samples` (interleaved).
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int frequency);

}  // namespace Engine

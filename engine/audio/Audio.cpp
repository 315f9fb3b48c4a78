#include "engine/audio/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Engine {

/// Where voices are heard. Handles are the backend's own; -1 is a voice nobody hears.
struct Audio::Backend {
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    virtual int Start(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void SetVolume(int handle, float volume) = 0;
    virtual void Pause(int handle, bool paused) = 0;
    virtual void Stop(int handle) = 0;
    virtual int Sounding() const = 0;
};

namespace {

/// SDL2_mixer: every voice gets a mixer channel of its own until the engine says it ended, so a
/// channel is never reused under a voice that the engine still counts.
class MixerBackend final : public Audio::Backend {
public:
    explicit MixerBackend(bool dummy) : dummy_(dummy) { channels_ = Mix_AllocateChannels(32); }
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
    }
    std::string name() const override { return dummy_ ? "sdl2_mixer/dummy" : "sdl2_mixer"; }

    int Start(const AudioClip& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) return -1;
        int channel;
        if (!free_.empty()) {
            channel = free_.back();
            free_.pop_back();
        } else if (next_ < channels_) {
            channel = next_++;
        } else {
            channels_ = Mix_AllocateChannels(channels_ * 2);
            channel = next_++;
        }
        Mix_Volume(channel, ToMixer(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            free_.push_back(channel);
            return -1;
        }
        return channel;
    }
    void SetVolume(int handle, float volume) override {
        if (handle >= 0) Mix_Volume(handle, ToMixer(volume));
    }
    void Pause(int handle, bool paused) override {
        if (handle < 0) return;
        if (paused)
            Mix_Pause(handle);
        else
            Mix_Resume(handle);
    }
    void Stop(int handle) override {
        if (handle < 0) return;
        Mix_HaltChannel(handle);
        free_.push_back(handle);
    }
    int Sounding() const override { return Mix_Playing(-1); }

private:
    static int ToMixer(float volume) {
        return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    Mix_Chunk* Chunk(const AudioClip& clip) {
        if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
        // The mixer converts a WAV image to the device's format itself.
        std::vector<uint8_t> wav = EncodeWav(clip.samples(), clip.channels(), clip.frequency());
        Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk)
            Log::Warning("audio: clip '" + clip.name() + "' cannot be mixed: " + Mix_GetError());
        chunks_[&clip] = chunk;
        return chunk;
    }

    bool dummy_;
    int channels_ = 0;
    int next_ = 0;
    std::vector<int> free_;
    std::map<const AudioClip*, Mix_Chunk*> chunks_;
};

struct State {
    std::unique_ptr<Audio::Backend> backend;  // null: nothing is heard
    std::vector<AudioSource*> sources;        // sources with something sounding
    bool advancing = false;
};

State& S() {
    static State s;
    return s;
}

void AdvanceAll() {
    State& s = S();
    const double dt = Time::unscaledDeltaTime;
    if (dt <= 0) return;
    s.advancing = true;
    for (size_t i = 0; i < s.sources.size(); ++i) {
        AudioSource* src = s.sources[i];
        if (src && !src->Advance(dt)) s.sources[i] = nullptr;
    }
    s.advancing = false;
    std::erase(s.sources, nullptr);
}

struct Hooks {
    Hooks() {
        World::AddHook(Stage::FrameBegin, [] { AdvanceAll(); });
        World::AddHook(Stage::Reset, [] {
            // Every source stopped as it was destroyed; anything left is forgotten.
            S().sources.clear();
        });
    }
};
const Hooks hooks;

bool OpenMixer(std::string& error, bool probe) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // A driver that lists no output device at all has nothing to open; trying anyway only fills
    // the terminal with the sound library's own complaints. (-1: the driver cannot tell.)
    if (probe && SDL_GetNumAudioDevices(0) == 0) {
        error =
            std::string("the ") + SDL_GetCurrentAudioDriver() + " driver lists no output device";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

bool Audio::OpenDevice(std::string& error) {
    State& s = S();
    if (s.backend) return true;
    std::string why;
    if (OpenMixer(why, true)) {
        const char* driver = SDL_GetCurrentAudioDriver();
        s.backend = std::make_unique<MixerBackend>(driver && std::string(driver) == "dummy");
        return true;
    }
    // No sound card: the dummy driver keeps the mixer (and its timing) working, silently.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dummyWhy;
    if (OpenMixer(dummyWhy, false)) {
        Log::Info("audio: no sound device (" + why + "); playing on the silent dummy driver");
        s.backend = std::make_unique<MixerBackend>(true);
        return true;
    }
    error =
        "audio: no sound device (" + why + "), and the dummy driver failed too (" + dummyWhy + ")";
    return false;
}

void Audio::CloseDevice() {
    State& s = S();
    if (!s.backend) return;
    // Sources keep their state; from now on nobody hears them, and a device opened later never
    // gets the old device's handles.
    s.backend.reset();
    for (AudioSource* src : s.sources)
        if (src) src->ForgetVoices();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string Audio::backendName() {
    return S().backend ? S().backend->name() : "null";
}

int Audio::PlayingVoices() {
    int n = 0;
    for (AudioSource* src : S().sources)
        if (src) n += (src->isPlaying() ? 1 : 0) + (src->isPaused() ? 0 : src->playingOneShots());
    return n;
}

int Audio::DeviceVoices() {
    return S().backend ? S().backend->Sounding() : 0;
}

int Audio::StartVoice(const AudioClip& clip, bool loop, float volume) {
    return S().backend ? S().backend->Start(clip, loop, volume) : -1;
}
void Audio::SetVoiceVolume(int handle, float volume) {
    if (S().backend) S().backend->SetVolume(handle, volume);
}
void Audio::PauseVoice(int handle, bool paused) {
    if (S().backend) S().backend->Pause(handle, paused);
}
void Audio::StopVoice(int handle) {
    if (S().backend) S().backend->Stop(handle);
}

void Audio::Track(AudioSource* source) {
    S().sources.push_back(source);
}

void Audio::Untrack(AudioSource* source) {
    auto& v = S().sources;
    auto it = std::find(v.begin(), v.end(), source);
    if (it == v.end()) return;
    if (S().advancing)
        *it = nullptr;  // compacted after the walk
    else
        v.erase(it);
}

}  // namespace Engine

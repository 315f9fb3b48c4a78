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
#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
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

/// Clips at least this long are streamed (Audio::SetStreamedFrom).
double gStreamedFrom = 5.0;

/// The handle of the voice on the mixer's music stream; mixer channels count from 0.
constexpr int kStreamHandle = 1 << 30;

/// A clip read as the bytes of a WAV file, its header made up front and its samples read in
/// place: the mixer's music player decodes from it a piece at a time, so the clip is never
/// copied.
struct ClipWav {
    std::vector<uint8_t> header;
    const AudioClip* clip;
    Sint64 size;
    Sint64 pos = 0;

    static ClipWav& Of(SDL_RWops* rw) { return *static_cast<ClipWav*>(rw->hidden.unknown.data1); }

    static SDL_RWops* Open(const AudioClip& clip) {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        const size_t sampleCount = clip.samples().size();
        auto* wav =
            new ClipWav{WavHeader(sampleCount, clip.channels(), clip.frequency()), &clip, 0};
        wav->size = static_cast<Sint64>(wav->header.size() + sampleCount * 2);
        rw->hidden.unknown.data1 = wav;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = [](SDL_RWops* r) { return Of(r).size; };
        rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
            ClipWav& w = Of(r);
            const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? w.pos : w.size;
            const Sint64 to = base + offset;
            if (to < 0) return SDL_SetError("seek before the start of a clip");
            w.pos = std::min(to, w.size);
            return w.pos;
        };
        rw->read = [](SDL_RWops* r, void* out, size_t size, size_t count) -> size_t {
            ClipWav& w = Of(r);
            if (size == 0) return 0;
            const size_t want = std::min<size_t>(size * count, static_cast<size_t>(w.size - w.pos));
            auto* dst = static_cast<uint8_t*>(out);
            const int16_t* samples = w.clip->samples().data();
            for (size_t i = 0; i < want; ++i, ++w.pos) {
                const auto at = static_cast<size_t>(w.pos);
                if (at < w.header.size()) {
                    dst[i] = w.header[at];
                } else {
                    const size_t b = at - w.header.size();
                    const auto v = static_cast<uint16_t>(samples[b / 2]);
                    dst[i] = static_cast<uint8_t>((b & 1) ? v >> 8 : v);  // little-endian
                }
            }
            return want / size;
        };
        rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
        rw->close = [](SDL_RWops* r) {
            delete &Of(r);
            SDL_FreeRW(r);
            return 0;
        };
        return rw;
    }
};

/// SDL2_mixer: every voice gets a mixer channel of its own until the engine says it ended, so a
/// channel is never reused under a voice that the engine still counts. A long clip (the music)
/// goes to the mixer's music stream while that is free, which converts it to the device's format
/// a piece at a time as it plays: as a channel's chunk it would be held whole at the device's
/// rate and channels, and its conversion takes several times that again.
class MixerBackend final : public Audio::Backend {
public:
    explicit MixerBackend(bool dummy) : dummy_(dummy) { channels_ = Mix_AllocateChannels(32); }
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
        for (auto& [clip, music] : music_) Mix_FreeMusic(music);
    }
    std::string name() const override { return dummy_ ? "sdl2_mixer/dummy" : "sdl2_mixer"; }

    int Start(const AudioClip& clip, bool loop, float volume) override {
        if (!streaming_ && clip.length() >= gStreamedFrom)
            if (Mix_Music* music = Music(clip)) {
                Mix_VolumeMusic(ToMixer(volume));
                Mix_ResumeMusic();  // a stream halted while paused would start paused
                if (Mix_PlayMusic(music, loop ? -1 : 1) == 0) {
                    Mix_VolumeMusic(ToMixer(volume));
                    streaming_ = true;
                    return kStreamHandle;
                }
                Log::Warning("audio: clip '" + clip.name() +
                             "' cannot be streamed: " + Mix_GetError());
            }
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
        if (handle == kStreamHandle)
            Mix_VolumeMusic(ToMixer(volume));
        else if (handle >= 0)
            Mix_Volume(handle, ToMixer(volume));
    }
    void Pause(int handle, bool paused) override {
        if (handle < 0) return;
        if (handle == kStreamHandle) {
            if (paused)
                Mix_PauseMusic();
            else
                Mix_ResumeMusic();
        } else if (paused)
            Mix_Pause(handle);
        else
            Mix_Resume(handle);
    }
    void Stop(int handle) override {
        if (handle < 0) return;
        if (handle == kStreamHandle) {
            Mix_HaltMusic();
            streaming_ = false;
            return;
        }
        Mix_HaltChannel(handle);
        free_.push_back(handle);
    }
    int Sounding() const override { return Mix_Playing(-1) + Mix_PlayingMusic(); }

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

    Mix_Music* Music(const AudioClip& clip) {
        if (auto it = music_.find(&clip); it != music_.end()) return it->second;
        SDL_RWops* rw = ClipWav::Open(clip);
        Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music)
            Log::Warning("audio: clip '" + clip.name() + "' cannot be streamed: " + Mix_GetError());
        music_[&clip] = music;
        return music;
    }

    bool dummy_;
    bool streaming_ = false;  ///< a voice holds the music stream
    int channels_ = 0;
    int next_ = 0;
    std::vector<int> free_;
    std::map<const AudioClip*, Mix_Chunk*> chunks_;
    std::map<const AudioClip*, Mix_Music*> music_;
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

void Audio::SetStreamedFrom(double seconds) {
    gStreamedFrom = seconds;
}

bool Audio::SettingsFromText(const std::string& text, const std::string& source,
                             std::string& error) {
    auto fail = [&](const std::string& what) {
        error = source + ": " + JsonText::Short(what);
        return false;
    };
    nlohmann::json j;
    if (std::string e; !JsonText::Parse(text, j, e)) return fail(e);
    if (!j.is_object()) return fail("not a JSON object");
    double streamedFrom = gStreamedFrom;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (it.key() == "streamedFromSeconds") {
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
                return fail("streamedFromSeconds: expected a number of seconds, 0 or more, got " +
                            JsonText::Brief(v));
            streamedFrom = v.get<double>();
        } else {
            return fail("unknown field \"" + it.key() + "\"");
        }
    }
    gStreamedFrom = streamedFrom;
    return true;
}

bool Audio::LoadSettings(std::string& error) {
    std::string text;
    bool found = false;
    if (!Assets::ReadOptional("settings/audio.json", text, found, error)) return false;
    return !found || SettingsFromText(text, "settings/audio.json", error);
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

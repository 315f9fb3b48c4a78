#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

/// A quiet sine of `seconds` at 22 050 Hz.
AudioClip* Tone(const std::string& name, double seconds, int channels = 1) {
    const int rate = 22050;
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(3000 * std::sin(0.05 * static_cast<double>(i)));
    return AudioClip::Create(name, std::move(s), channels, rate);
}

class AudioTest : public TestWorld {
protected:
    static AudioSource* Source(const char* name = "S") { return GameObject::Create(name)->AddComponent<AudioSource>(); }
};

/// The effect pool of a sound manager: reuse the first idle source holding a clip of that name,
/// else grow.
struct EffectPool {
    GameObject* root = GameObject::Create("EffectRoot");
    std::vector<AudioSource*> sources;
    AudioSource* Play(AudioClip* clip) {
        AudioSource* chosen = nullptr;
        for (AudioSource* s : sources)
            if (!s->isPlaying() && s->clip && s->clip->name() == clip->name()) {
                chosen = s;
                break;
            }
        if (!chosen) sources.push_back(chosen = root->AddComponent<AudioSource>());
        if (!chosen->clip || chosen->clip->name() != clip->name()) chosen->clip = clip;
        chosen->loop = false;
        chosen->Play();
        return chosen;
    }
};

TEST_F(AudioTest, PoolKeepsQuickPlaysOnSeparateSourcesAndReusesTheFirstOnceTheyEnd) {
    AudioClip* pop = Tone("pop", 0.3);
    EffectPool pool;
    AudioSource* first = pool.Play(pop);
    Frames(2);
    pool.Play(pop);
    Frames(2);
    pool.Play(pop);
    ASSERT_EQ(pool.sources.size(), 3u);
    for (AudioSource* s : pool.sources) EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Audio::PlayingVoices(), 3);
    Seconds(0.3);
    for (AudioSource* s : pool.sources) EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(pool.Play(pop), first);
    EXPECT_EQ(pool.sources.size(), 3u);
    EXPECT_EQ(Audio::backendName(), "null");
}

TEST_F(AudioTest, PlayRunsForTheClipsLengthInUnscaledTimeAndLoopsWrap) {
    AudioSource* once = Source("once");
    once->clip = Tone("chime", 0.5);
    AudioSource* looped = Source("music");
    looped->clip = Tone("music", 0.5);
    looped->loop = true;
    once->Play();
    looped->Play();
    Time::timeScale = 0;  // an advertisement freezes the game, not its sound
    Seconds(0.25);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 0.25f, 1e-4f);
    Seconds(0.3);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.05f, 1e-3f);
}

TEST_F(AudioTest, OneShotMixesOverTheClipWithoutStoppingIt) {
    AudioSource* src = Source();
    src->clip = Tone("music", 2);
    src->loop = true;
    src->Play();
    Frames(3);
    const float before = src->time();
    src->PlayOneShot(Tone("thud", 0.2));
    src->PlayOneShot(Tone("thud", 0.2));
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), before);  // not restarted
    EXPECT_EQ(src->playingOneShots(), 2);
    EXPECT_EQ(Audio::PlayingVoices(), 3);
    Seconds(0.2);
    EXPECT_EQ(src->playingOneShots(), 0);
    EXPECT_TRUE(src->isPlaying());
    // A source with nothing of its own plays one-shots too (the indexed sound player).
    AudioSource* bare = Source("bare");
    bare->PlayOneShot(Tone("grenade", 0.1));
    EXPECT_FALSE(bare->isPlaying());
    EXPECT_EQ(bare->playingOneShots(), 1);
}

TEST_F(AudioTest, PauseHoldsEverythingStopAndDisableEndIt) {
    AudioSource* src = Source();
    src->clip = Tone("whoosh", 1);
    src->Play();
    src->PlayOneShot(Tone("click", 0.5));
    Seconds(0.25);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    Seconds(1);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25f, 1e-4f);
    EXPECT_EQ(src->playingOneShots(), 1);
    Seconds(0.25);
    EXPECT_EQ(src->playingOneShots(), 0);
    src->Play();  // from the start again
    EXPECT_FLOAT_EQ(src->time(), 0.0f);
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->Play();  // an inactive source plays nothing
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(Audio::PlayingVoices(), 0);
    // Destroying a playing source leaves nothing behind.
    AudioSource* doomed = Source("doomed");
    doomed->clip = Tone("pop", 1);
    doomed->Play();
    Object::DestroyImmediate(doomed->gameObject());
    Seconds(0.1);
    EXPECT_EQ(Audio::PlayingVoices(), 0);
}

std::vector<uint8_t> Wav(double seconds, int channels = 1) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * 8000) * channels, 100);
    return EncodeWav(s, channels, 8000);
}

struct BadWav {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
};

TEST_F(AudioTest, BrokenWavFilesAreRefusedWithAClearMessage) {
    std::vector<uint8_t> good = Wav(0.5, 2);
    std::vector<uint8_t> eightBit = good;
    eightBit[34] = 8;
    std::vector<uint8_t> midFrame = good;
    midFrame.resize(good.size() - 2);
    midFrame[40] = static_cast<uint8_t>(midFrame[40] - 2);  // declared size no longer whole frames
    std::vector<uint8_t> float32 = good;
    float32[20] = 3;
    const BadWav cases[] = {
        {"cut in the samples", std::vector<uint8_t>(good.begin(), good.end() - 1000),
         "truncated: the data chunk declares 16000 bytes but only 15000 follow"},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "truncated"},
        {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36), "truncated: no data chunk"},
        {"not a WAV", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file"},
        {"8-bit", eightBit, "only 16-bit samples"},
        {"float", float32, "only PCM"},
        {"half a frame", midFrame, "inside a sample frame"},
    };
    const std::string dir = MakeTempDir("wav");
    for (const BadWav& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/" + c.what + ".wav";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    static_cast<std::streamsize>(c.bytes.size()));
        std::string error;
        EXPECT_EQ(AudioClip::LoadFile(path, error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    const std::string path = dir + "/win.wav";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(good.data()),
                                                static_cast<std::streamsize>(good.size()));
    std::string error;
    AudioClip* clip = AudioClip::LoadFile(path, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "win");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST_F(AudioTest, TheDummyDeviceMixesTheSameSoundsAsHeadless) {
    // What a window build does on a machine without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(Audio::OpenDevice(error)) << error;
    EXPECT_EQ(Audio::backendName(), "sdl2_mixer/dummy");
    EffectPool pool;
    AudioClip* pop = Tone("pop", 0.2, 2);
    for (int i = 0; i < 40; ++i) pool.Play(pop);  // more voices than the first channel block
    pool.sources[0]->PlayOneShot(Tone("tick", 0.1));
    pool.sources[1]->SetVolume(0.3f);
    pool.sources[2]->Pause();
    EXPECT_EQ(Audio::PlayingVoices(), 40);
    Seconds(0.2);
    EXPECT_EQ(Audio::PlayingVoices(), 0);  // the paused one is held, not sounding
    pool.sources[2]->Stop();
    EXPECT_EQ(pool.Play(pop), pool.sources[0]);
    Audio::CloseDevice();
    EXPECT_EQ(Audio::backendName(), "null");
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace Engine::Testing

/*
 * Exercises sources, clips, WAV loading and the mixer, first with no device open and then through
 * SDL drivers that need no sound card. Most tests build sine clips in memory and advance the
 * engine's clock, so playing states and positions can be checked against exact times. The tests
 * that capture through the disk driver sleep instead, because the device mixes in real time, and
 * then read the peaks back from the file. The SDL environment variables, the open device and the
 * streaming threshold are shared by the whole process, so the tests that change them put them back
 * at their end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

/// A quiet sine of `seconds` at 22 050 Hz.
AudioClip* Tone(const std::string& name, double seconds, int channels = 1) {
    const int rate = 22050;
    // The cast drops a fraction of a frame before the multiplication, so the buffer holds whole
    // frames: 0.5 s in stereo is 11025 frames and 22050 samples.
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate) * channels);
    // The phase follows the sample index, not the frame, so the two channels of a stereo tone get
    // neighbouring points of one wave. The tests using it need sound of a known length, not a true
    // pitch.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(3000 * std::sin(0.05 * static_cast<double>(i)));
    return AudioClip::Create(name, std::move(s), channels, rate);
}

class AudioTest : public TestWorld {
protected:
    // Each call makes an object of its own, so a test can deactivate or destroy one source without
    // touching another.
    static AudioSource* Source(const char* name = "S") {
        return GameObject::Create(name)->AddComponent<AudioSource>();
    }
};

/// The effect pool of a sound manager: reuse the first idle source holding a clip of that name,
/// else grow.
struct EffectPool {
    GameObject* root = GameObject::Create("EffectRoot");
    // Kept in order of creation and never shrunk; the order decides which idle source is reused
    // first.
    std::vector<AudioSource*> sources;
    // Matches clips by name, not by pointer, so two clips of one name share sources. A paused
    // source also reports that it is not playing, so it counts as idle here.
    AudioSource* Play(AudioClip* clip) {
        AudioSource* chosen = nullptr;
        for (AudioSource* s : sources)
            if (!s->isPlaying() && s->clip && s->clip->name() == clip->name()) {
                chosen = s;
                break;
            }
        // The inner assignment sets chosen as well as storing it, so the lines below work on the
        // new source.
        if (!chosen) sources.push_back(chosen = root->AddComponent<AudioSource>());
        // A reused source already holds a clip of this name, so in practice this fills the empty
        // clip of a source just added.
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
    // Two frames are far shorter than the 0.3 s clip, so the earlier source is still busy and the
    // pool has to grow.
    Frames(2);
    pool.Play(pop);
    Frames(2);
    pool.Play(pop);
    ASSERT_EQ(pool.sources.size(), 3u);
    for (AudioSource* s : pool.sources) EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Audio::PlayingVoices(), 3);
    // This is the full length of the clip started last, so the two started 2 and 4 frames earlier
    // have ended as well.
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
    // 0.55 s have now passed: the single play ended at 0.5 s, while the loop wrapped and stands at
    // 0.55 - 0.5 = 0.05 s.
    Seconds(0.3);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.05f, 1e-3f);
    // Looping switched while playing: the music ends with this round, the chime goes round.
    looped->loop = false;
    once->Play();
    once->loop = true;
    // The music goes from 0.05 to 0.45 s, just short of its end. The next 0.2 s carry it past 0.5
    // s and take the restarted chime to 0.6 s, which wraps to 0.1 s.
    Seconds(0.4);
    EXPECT_TRUE(looped->isPlaying());
    Seconds(0.2);
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 0.1f, 1e-3f);
}

TEST_F(AudioTest, OneShotMixesOverTheClipWithoutStoppingIt) {
    AudioSource* src = Source();
    src->clip = Tone("music", 2);
    src->loop = true;
    src->Play();
    Frames(3);
    // The position is read with no frame run before the comparison, so a difference could come
    // only from the one-shots disturbing the clip.
    const float before = src->time();
    src->PlayOneShot(Tone("thud", 0.2));
    src->PlayOneShot(Tone("thud", 0.2));
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), before);  // not restarted
    EXPECT_EQ(src->playingOneShots(), 2);
    // One voice for the looping clip and one for each one-shot; the same sound played twice is not
    // merged.
    EXPECT_EQ(Audio::PlayingVoices(), 3);
    Seconds(0.2);
    EXPECT_EQ(src->playingOneShots(), 0);
    EXPECT_TRUE(src->isPlaying());
    // A source with nothing of its own plays one-shots too (the indexed sound player).
    AudioSource* bare = Source("bare");
    bare->PlayOneShot(Tone("grenade", 0.1));
    // isPlaying speaks only for the source's own clip, so code waiting for one-shots to end has to
    // ask playingOneShots.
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
    // Longer than the 0.75 s left of the clip and the 0.25 s left of the click, so both would have
    // ended had the pause not held them.
    Seconds(1);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25f, 1e-4f);
    EXPECT_EQ(src->playingOneShots(), 1);
    // Uses up the last 0.25 s of the click, while the 1 s clip stands at 0.5 s and still plays;
    // the Play that follows therefore restarts a running clip.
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
    // The clip lasts 1 s, so after 0.1 s it would still be counted if destroying its object had
    // not ended its voice.
    Seconds(0.1);
    EXPECT_EQ(Audio::PlayingVoices(), 0);
}

std::vector<uint8_t> Wav(double seconds, int channels = 1) {
    // Parentheses choose the constructor taking a count and a value, so each sample is 100; braces
    // would make a short list of numbers instead.
    std::vector<int16_t> s(static_cast<size_t>(seconds * 8000) * channels, 100);
    return EncodeWav(s, channels, 8000);
}

struct BadWav {
    // Serves both as the trace label and as the file name, so it must be unique and valid in a
    // path.
    const char* what;
    std::vector<uint8_t> bytes;
    // A part of the expected error, not the whole text.
    const char* message;
};

TEST_F(AudioTest, BrokenWavFilesAreRefusedWithAClearMessage) {
    // 0.5 s at 8000 Hz in stereo is 4000 frames of 4 bytes, so 16000 bytes of samples follow the
    // 44-byte header. The broken cases are cut or patched from these bytes at fixed header
    // offsets.
    std::vector<uint8_t> good = Wav(0.5, 2);
    std::vector<uint8_t> eightBit = good;
    // Low byte of the bits-per-sample field.
    eightBit[34] = 8;
    // The bytes and the declared size shrink together, from 16000 to 15998, so the file is not
    // truncated; 15998 / 4 leaves half a frame, which is what must be refused.
    std::vector<uint8_t> midFrame = good;
    midFrame.resize(good.size() - 2);
    midFrame[40] = static_cast<uint8_t>(midFrame[40] - 2);  // declared size no longer whole frames
    std::vector<uint8_t> float32 = good;
    // Low byte of the format tag, where 1 is PCM and 3 is IEEE float. The sample size stays at 16
    // bits, so only the tag can cause the refusal.
    float32[20] = 3;
    const BadWav cases[] = {
        {"cut in the samples", std::vector<uint8_t>(good.begin(), good.end() - 1000),
         "truncated: the data chunk declares 16000 bytes but only 15000 follow"},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "truncated"},
        {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36),
         "truncated: no data chunk"},
        {"not a WAV", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file"},
        {"empty", {}, "not a WAV file"},
        {"8-bit", eightBit, "only 16-bit samples"},
        {"float", float32, "only PCM"},
        {"half a frame", midFrame, "inside a sample frame"},
    };
    const std::string dir = MakeTempDir("wav");
    for (const BadWav& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/" + c.what + ".wav";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before LoadFile reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        std::string error;
        EXPECT_EQ(AudioClip::LoadFile(path, error), nullptr);
        // The message must name the file as well as the fault, so that a broken asset can be found
        // from the log.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    {
        std::string error;
        EXPECT_EQ(AudioClip::LoadFile(dir, error), nullptr);  // a folder
        EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    }
    // The unpatched bytes must load, which shows that the refusals above come from the edits. The
    // clip's name is the file name without folder or extension.
    const std::string path = dir + "/win.wav";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()),
               static_cast<std::streamsize>(good.size()));
    std::string error;
    AudioClip* clip = AudioClip::LoadFile(path, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "win");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST_F(AudioTest, ContentNamesClipsByAssetPathAndABrokenOneFailsTheLoad) {
    namespace fs = std::filesystem;
    const std::string root = MakeTempDir("content");
    Assets::SetRoot(root);
    auto write = [&](const std::string& rel, const std::vector<uint8_t>& bytes) {
        fs::create_directories((fs::path(root) / rel).parent_path());
        std::ofstream(fs::path(root) / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    write("audio/ding.wav", Wav(0.25));
    std::vector<uint8_t> cut = Wav(0.25);
    // Half of 4044 bytes is 2022, so the header stays whole and the cut falls in the samples.
    cut.resize(cut.size() / 2);
    write("audio/cut.wav", cut);
    // Writes a scene with one speaker using the given clip over the same file each time, loads it
    // at once, and returns an empty string on success or the error text.
    auto load = [&](const std::string& clip) {
        const std::string scene = R"({"objects": [{"name": "Speaker", "components": [
            {"type": "AudioSource", "clip": {"asset": ")" +
                                  clip + R"("}, "playOnAwake": true, "volume": 0.5}]}]})";
        write("scenes/s.json", std::vector<uint8_t>(scene.begin(), scene.end()));
        SceneManager::SetBuildList({{0, "s", "scenes/s.json"}});
        std::string error;
        return SceneManager::LoadSceneNow(0, error) ? std::string() : error;
    };
    ASSERT_EQ(load("audio/ding.wav"), "");
    AudioSource* src = nullptr;
    for (GameObject* o : World::SceneObjects())
        if (o->name == "Speaker") src = o->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->clip->name(), "ding");
    EXPECT_TRUE(src->isPlaying());
    Seconds(0.25);
    EXPECT_FALSE(src->isPlaying());
    // The error has to lead from the scene to the clip file and on to the cause, so all three are
    // looked for.
    const std::string error = load("audio/cut.wav");
    EXPECT_NE(error.find("scenes/s.json"), std::string::npos) << error;
    EXPECT_NE(error.find("cut.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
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
    // 40 pooled plays plus one one-shot, less the paused source.
    EXPECT_EQ(Audio::PlayingVoices(), 40);
    Seconds(0.2);
    EXPECT_EQ(Audio::PlayingVoices(), 0);  // the paused one is held, not sounding
    pool.sources[2]->Stop();
    EXPECT_EQ(pool.Play(pop), pool.sources[0]);
    Audio::CloseDevice();
    EXPECT_EQ(Audio::backendName(), "null");
    EXPECT_TRUE(pool.sources[0]->isPlaying());  // still counted, no longer heard
    pool.sources[0]->Stop();
    // A device opened again starts clean: a sound still running from the last one holds no
    // channel of it, so stopping that sound cannot cut a new one short.
    AudioSource* before = Source("before");
    AudioSource* after = Source("after");
    before->clip = after->clip =
        Tone("music", 3, 2);  // long enough to outlast any stall of the test
    ASSERT_TRUE(Audio::OpenDevice(error)) << error;
    before->Play();
    Audio::CloseDevice();
    ASSERT_TRUE(Audio::OpenDevice(error)) << error;
    after->Play();
    // The sound begun on the closed device is still running for the engine but is not counted
    // here; only the new one has a channel.
    EXPECT_EQ(Audio::DeviceVoices(), 1);
    before->Stop();
    EXPECT_EQ(Audio::DeviceVoices(), 1);
    Audio::CloseDevice();
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, ADeviceThatCannotOpenFallsBackToTheDummyDriverWithOneLogLine) {
    // A machine without a sound card: the requested driver is not there at all.
    setenv("SDL_AUDIODRIVER", "no-such-sound-card", 1);
    std::string error;
    ASSERT_TRUE(Audio::OpenDevice(error)) << error;
    EXPECT_EQ(Audio::backendName(), "sdl2_mixer/dummy");
    std::vector<std::string> lines;
    // Other systems may log too, so only lines mentioning audio are counted.
    for (const Trace::Record& r : Trace::Of("log"))
        if (r["text"].get<std::string>().find("audio") != std::string::npos)
            lines.push_back(r["text"].get<std::string>());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("dummy"), std::string::npos) << lines[0];
    AudioSource* src = Source();
    src->clip = Tone("pop", 0.2);
    src->Play();
    EXPECT_EQ(Audio::DeviceVoices(), 1);  // mixed, silently
    Seconds(0.2);
    EXPECT_FALSE(src->isPlaying());
    Audio::CloseDevice();
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, TheDeviceHearsTheClipAtTheSourcesVolume) {
    // SDL's disk driver stands in for a sound card: the mixed output lands in a file.
    const std::string out = MakeTempDir("mix") + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::string error;
    ASSERT_TRUE(Audio::OpenDevice(error)) << error;
    EXPECT_EQ(Audio::backendName(), "sdl2_mixer");
    // 0.5 s of a 441 Hz sine, 50 samples to a period. At a level of 16000 and volume 0.5 the
    // capture should peak near 8000.
    std::vector<int16_t> tone(22050 / 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(
            16000 * std::sin(2 * 3.14159265 * 441 * static_cast<double>(i) / 22050));
    AudioSource* src = Source();
    src->clip = AudioClip::Create("tone", tone, 1, 22050);
    src->volume = 0.5f;
    src->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the device mixes in real time
    // Closing ends the mixing and finishes the capture, so it must come before the file is read.
    Audio::CloseDevice();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44100u);  // the device ran
    int peak = 0;
    // The bound skips an odd byte at the end, and memcpy reads each sample without relying on
    // alignment.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, &bytes[i], 2);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_NEAR(peak, 8000, 400);  // heard, at half the clip's level
}

/// Samples of a stereo 16-bit capture, taken 10 ms at a time: the loudest of each stretch.
std::vector<int> PeaksPer10Ms(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> peaks;
    // 10 ms at 44100 Hz: 441 frames of 2 channels of 2 bytes, 1764 bytes. A shorter rest at the
    // end is dropped, and an empty file gives no peaks.
    const size_t window = 441 * 2 * 2;
    for (size_t at = 0; at + window <= bytes.size(); at += window) {
        int peak = 0;
        for (size_t i = at; i < at + window; i += 2) {
            int16_t v;
            std::memcpy(&v, &bytes[i], 2);
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

TEST_F(AudioTest, AStreamedClipLoopsWithoutAGapPausesAndFollowsTheVolume) {
    const std::string out = MakeTempDir("stream") + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // Lowered so that the 0.3 s clip below counts as long enough to stream.
    Audio::SetStreamedFrom(0.2);
    std::string error;
    ASSERT_TRUE(Audio::OpenDevice(error)) << error;
    // 132 whole periods, about 0.3 s: several rounds in the capture, and the wave runs on
    // smoothly over the loop point (a jump there would ring in the resampler).
    std::vector<int16_t> tone(132 * 50);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(
            16000 * std::sin(2 * 3.14159265 * 441 * static_cast<double>(i) / 22050));
    AudioSource* music = Source("Music");
    music->clip = AudioClip::Create("music", tone, 1, 22050);
    music->loop = true;
    music->volume = 0.5f;
    music->Play();
    EXPECT_EQ(Audio::DeviceVoices(), 1);
    // Another long clip while the stream is taken is mixed from memory, as short ones are.
    AudioSource* second = Source("Second");
    second->clip = Tone("second", 0.5);
    // Silent, so that it takes a voice without changing the peaks measured in the capture.
    second->volume = 0;
    second->Play();
    EXPECT_EQ(Audio::DeviceVoices(), 2);
    second->Stop();
    EXPECT_EQ(Audio::DeviceVoices(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    music->Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    music->UnPause();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    music->Stop();
    EXPECT_EQ(Audio::DeviceVoices(), 0);
    Audio::CloseDevice();
    Audio::SetStreamedFrom(5);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    // The capture: tone, silence while paused, tone again. Runs of 10 ms stretches.
    const std::vector<int> peaks = PeaksPer10Ms(out);
    std::vector<std::pair<bool, int>> runs;  // loud?, stretches
    for (int p : peaks) {
        // A 10 ms stretch holds over four periods of the 441 Hz tone, so while it sounds the peak
        // is near 8000, well above this limit.
        const bool loud = p > 2000;
        // A change of state opens a run at zero and the next line counts the stretch: peaks 0,
        // 8000, 8000, 0 become one quiet, two loud, one quiet.
        if (runs.empty() || runs.back().first != loud) runs.push_back({loud, 0});
        ++runs.back().second;
    }
    if (!runs.empty() && !runs.front().first) runs.erase(runs.begin());  // before the first note
    ASSERT_GE(runs.size(), 3u);
    // Well past a round of the clip: the loop went round with no stretch of silence.
    EXPECT_TRUE(runs[0].first);
    // One round of the clip is about 30 stretches, so 45 in a row must cross the loop point. The
    // 800 ms of sleep leave room for a slow start.
    EXPECT_GE(runs[0].second, 45);
    EXPECT_FALSE(runs[1].first);
    EXPECT_GE(runs[1].second, 15);  // held while paused
    EXPECT_TRUE(runs[2].first);     // and on again
    int peak = 0;
    for (int p : peaks) peak = std::max(peak, p);
    EXPECT_NEAR(peak, 8000, 400);  // at half the clip's level
}

TEST_F(AudioTest, AudioSettingsAreReadOrRefusedByName) {
    struct Case {
        const char* text;
        const char* error;  // "" when accepted
    } cases[] = {
        {R"({ "streamedFromSeconds": 2.5 })", ""},
        {R"({})", ""},
        {R"({ "streamedFromSeconds": -1 })", "streamedFromSeconds"},
        {R"({ "streamedFromSeconds": "5" })", "streamedFromSeconds"},
        {R"({ "streamFrom": 5 })", "unknown field \"streamFrom\""},
        {R"([5])", "not a JSON object"},
        {R"({ "streamedFromSeconds": )", "settings/audio.json"},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool ok = Audio::SettingsFromText(c.text, "settings/audio.json", error);
        EXPECT_EQ(ok, *c.error == 0) << c.text << ": " << error;
        if (!ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the file name.
            EXPECT_EQ(error.rfind("settings/audio.json", 0), 0u) << error;
        }
    }
    // The threshold outlives the test, so it goes back to the value the streaming test also
    // restores.
    Audio::SetStreamedFrom(5);
}

}  // namespace
}  // namespace Engine::Testing

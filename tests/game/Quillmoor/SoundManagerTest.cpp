// The sound manager without a sound device: the effect pool, the music cross-fade, the
// switches and the master volume.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/Quillmoor/AppData.h"
#include "game/Quillmoor/SoundManager.h"
#include "tests/support/TestWorld.h"

namespace {

using Enums::SoundId;
using Enums::SoundType;
using Quillmoor::SoundManager;

// The clip lengths carry the timing of the tests: pop lasts 1 second, so it is idle after a wait
// of 1.2, while the two 30 second tracks outlast every test.
class SoundManagerTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        pop = Clip("pop", 1.0f);
        click = Clip("click", 0.2f);
        music = Clip("music", 30.0f);
        other = Clip("other", 30.0f);
        Engine::GameObject* go = Engine::GameObject::Create("SoundManager");
        manager = go->AddComponent<SoundManager>();
        // The first and last entries share an id but not a clip, so a request for that id that
        // plays "click" instead of "pop" shows that the lookup has stopped taking the first match.
        manager->soundInfos = {
            {SoundId::戳破道具球, SoundType::SoundEffect, pop},
            {SoundId::点击按钮, SoundType::SoundEffect, click},
            {SoundId::SoundBGM, SoundType::SoundMusic, music},
            {SoundId::戳破道具球, SoundType::SoundEffect, click}};  // a later entry is never used
    }

    /// A silent mono clip of `seconds`.
    static Engine::AudioClip* Clip(const std::string& clipName, float seconds) {
        // Samples are seconds times frequency: 0.2 seconds gives 1600, 30 seconds gives 240000.
        const int frequency = 8000;
        return Engine::AudioClip::Create(
            clipName, std::vector<int16_t>(static_cast<size_t>(seconds * frequency)), 1, frequency);
    }

    /// Sound trace records of `id`.
    static int Started(SoundId id) {
        // Not every "sound" record need have an "id", so its presence is tested before it is read.
        int n = 0;
        for (const auto& r : Engine::Trace::Of("sound"))
            n += r.contains("id") && r["id"] == static_cast<int>(id);
        return n;
    }

    Engine::AudioClip* pop = nullptr;
    Engine::AudioClip* click = nullptr;
    Engine::AudioClip* music = nullptr;
    Engine::AudioClip* other = nullptr;
    SoundManager* manager = nullptr;
};

// No frame has run yet: both roots and the music source must exist as soon as the component is
// added. The pool starts empty although spare sources are already waiting.
TEST_F(SoundManagerTest, TheManagerBuildsItsTwoRootsAndALoopingMusicChannel) {
    ASSERT_TRUE(manager->musicRoot);
    ASSERT_TRUE(manager->effectRoot);
    EXPECT_EQ(manager->musicRoot->name, "MusicRoot");
    EXPECT_EQ(manager->effectRoot->name, "EffectRoot");
    EXPECT_EQ(manager->musicRoot->transform()->parent(), manager->transform());
    EXPECT_TRUE(manager->musicAudio->loop);
    EXPECT_TRUE(manager->effectAudios.empty());
    EXPECT_EQ(SoundManager::instance_sound, manager);
}

TEST_F(SoundManagerTest, QuickRepeatsGrowThePoolAndALaterRequestReusesTheFirstSource) {
    // The requests are two frames apart and pop lasts a second, so none has finished when the next
    // comes, and each needs its own source.
    for (int i = 0; i < 3; ++i) {
        manager->Play(SoundId::戳破道具球);
        Frames(2);
    }
    // A reference, so the later checks see the pool as it then is.
    const auto& pool = manager->effectAudios;
    ASSERT_EQ(pool.size(), 3u);
    for (const auto& s : pool) {
        EXPECT_EQ(s->clip->name(), "pop");
        EXPECT_TRUE(s->isPlaying());
    }
    // All three sources are idle after this. The fourth request must restart the first one and
    // leave the pool at three.
    Seconds(1.2);
    manager->Play(SoundId::戳破道具球);
    ASSERT_EQ(pool.size(), 3u);
    EXPECT_TRUE(pool[0]->isPlaying());
    EXPECT_FALSE(pool[1]->isPlaying());
    EXPECT_EQ(Started(SoundId::戳破道具球), 4);
    // An idle source holding another clip is not taken over.
    manager->Play(SoundId::点击按钮);
    ASSERT_EQ(pool.size(), 4u);
    EXPECT_EQ(pool[3]->clip->name(), "click");
}

TEST_F(SoundManagerTest, ThePoolTakesTheSparesMadeAtWakeAndStillGrowsPastThem) {
    // The spares are idle sources on the effect root; the pool takes them before it makes any.
    auto sources = [this] {
        return manager->effectRoot->GetComponents<Engine::AudioSource>().size();
    };
    ASSERT_EQ(sources(), SoundManager::SpareEffectSources);
    // Two more than the spares, so the requests use up every spare and then force two new sources.
    // All of them come without a frame between, so no source falls idle and is reused.
    const size_t overlapping = SoundManager::SpareEffectSources + 2;
    // Set before any request, so both the spares and the sources made later have to take up the
    // volume.
    manager->SetVolume(0.5f);
    for (size_t i = 0; i < overlapping; ++i) manager->Play(SoundId::戳破道具球);
    const auto& pool = manager->effectAudios;
    ASSERT_EQ(pool.size(), overlapping);
    // An equal count shows that the spares were really used: had the pool made all its own
    // sources, the root would hold more than this.
    EXPECT_EQ(sources(), overlapping);
    for (const auto& s : pool) {
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(s->clip->name(), "pop");
        EXPECT_FLOAT_EQ(s->volume, 0.5f);
    }
    EXPECT_EQ(Started(SoundId::戳破道具球), static_cast<int>(overlapping));
}

TEST_F(SoundManagerTest, TheFirstTrackFadesInAndTheLoadedTrackIsNotRestarted) {
    manager->Play(SoundId::SoundBGM);
    // The checks follow the fade: at 0.3 seconds there is no clip yet, at 0.6 the clip is loaded
    // and still quiet, at 1.2 it has reached full volume.
    Seconds(0.3);
    EXPECT_FALSE(manager->musicAudio->clip);  // still fading out the silence
    Seconds(0.3);
    EXPECT_EQ(manager->musicAudio->clip->name(), "music");
    EXPECT_TRUE(manager->musicAudio->isPlaying());
    EXPECT_LT(manager->musicAudio->volume, 0.5f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(manager->musicAudio->volume, 1.0f);
    EXPECT_FALSE(manager->sq.IsActive());
    // The track is already loaded, so this request must change nothing: still one start, and the
    // volume stays at 1.
    manager->Play(SoundId::SoundBGM);
    EXPECT_FALSE(manager->sq.IsActive());
    Seconds(1.2);
    EXPECT_EQ(Started(SoundId::SoundBGM), 1);
    EXPECT_FLOAT_EQ(manager->musicAudio->volume, 1.0f);
}

TEST_F(SoundManagerTest, ChangingTrackFadesTheOldOneOutFirst) {
    // The table has only one music entry, so a second track is added under another id.
    manager->soundInfos.push_back({SoundId::转盘, SoundType::SoundMusic, other});
    manager->Play(SoundId::SoundBGM);
    Seconds(1.2);
    manager->Play(SoundId::转盘);
    // Falls inside the fade-out: the old clip is still loaded and its volume lies strictly between
    // 0 and 1.
    Seconds(0.25);
    EXPECT_EQ(manager->musicAudio->clip->name(), "music");
    EXPECT_LT(manager->musicAudio->volume, 1.0f);
    EXPECT_GT(manager->musicAudio->volume, 0.0f);
    Seconds(1.0);
    EXPECT_EQ(manager->musicAudio->clip->name(), "other");
    EXPECT_TRUE(manager->musicAudio->isPlaying());
    EXPECT_EQ(Started(SoundId::转盘), 1);  // the new track started from its beginning
    EXPECT_LT(manager->musicAudio->time(), 1.0f);
}

// The switch stops playback, not loading. The track is put on the channel without a start record,
// so that switching on can play it at once, without a new request.
TEST_F(SoundManagerTest, MusicOffLoadsTheTrackWithoutPlayingAndSwitchingOnPlaysIt) {
    manager->SetIsMusicOn(false);
    manager->Play(SoundId::SoundBGM);
    Seconds(1.2);
    EXPECT_EQ(manager->musicAudio->clip->name(), "music");
    EXPECT_FALSE(manager->musicAudio->isPlaying());
    EXPECT_EQ(Started(SoundId::SoundBGM), 0);
    manager->SetIsMusicOn(true);
    EXPECT_TRUE(manager->musicAudio->isPlaying());
    EXPECT_EQ(Started(SoundId::SoundBGM), 1);
    manager->SetIsMusicOn(true);  // already playing: not restarted
    EXPECT_EQ(Started(SoundId::SoundBGM), 1);
    manager->SetIsMusicOn(false);
    EXPECT_FALSE(manager->musicAudio->isPlaying());
    EXPECT_FALSE(Quillmoor::AppData::Instance().isMusicOn);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("AppData"));  // a switch does not save by itself
}

// A request made while effects are off is lost, not postponed: its callback does not run even
// after they are switched on again.
TEST_F(SoundManagerTest, EffectsOffDropRequestsAndTheirCallbacks) {
    int called = 0;
    manager->SetIsEffectOn(false);
    manager->Play(SoundId::戳破道具球, false, [&called] { ++called; });
    Seconds(2);
    EXPECT_TRUE(manager->effectAudios.empty());
    EXPECT_EQ(called, 0);
    manager->SetIsEffectOn(true);
    manager->Play(SoundId::戳破道具球, false, [&called] { ++called; });
    // Pop lasts 1 second: at 0.9 the callback has not run, at 1.2 it has run once, and the further
    // wait shows that it does not repeat.
    Seconds(0.9);
    EXPECT_EQ(called, 0);
    Seconds(0.3);
    EXPECT_EQ(called, 1);
    Seconds(2);
    EXPECT_EQ(called, 1);
}

// The id in the first request has no table entry, so playing it adds no source and pausing it
// stops nothing. Pausing the looping pop must leave the click beside it running.
TEST_F(SoundManagerTest, MissingEntriesAreSilentAndPauseHitsOnlyTheClipOfTheId) {
    manager->Play(SoundId::飞钻石);
    EXPECT_TRUE(manager->effectAudios.empty());
    manager->Play(SoundId::戳破道具球, true);
    manager->Play(SoundId::点击按钮);
    manager->PauseSound(SoundId::戳破道具球);
    manager->PauseSound(SoundId::飞钻石);
    const auto& pool = manager->effectAudios;
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_TRUE(pool[0]->loop);
    EXPECT_TRUE(pool[1]->isPlaying());
}

TEST_F(SoundManagerTest, VolumeReachesTheMusicAndEveryPooledSource) {
    manager->Play(SoundId::戳破道具球);
    manager->Play(SoundId::戳破道具球);
    manager->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(Quillmoor::AppData::Instance().volume, 0.25f);
    // The music source takes the volume at once, even with no track loaded.
    EXPECT_FLOAT_EQ(manager->musicAudio->volume, 0.25f);
    for (const auto& s : manager->effectAudios) EXPECT_FLOAT_EQ(s->volume, 0.25f);
    manager->Play(SoundId::点击按钮);
    EXPECT_FLOAT_EQ(manager->effectAudios.back()->volume, 0.25f);
    manager->Play(SoundId::SoundBGM);
    // The fade-in has to end at the set volume 0.25 and not at 1.
    Seconds(1.2);
    EXPECT_FLOAT_EQ(manager->musicAudio->volume, 0.25f);
}

}  // namespace

// The indexed sound player: silent unless the merge-tower record's sound switch is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/Quillmoor/SoundController.h"
#include "game/flow/SaveLoad.h"
#include "tests/support/TestWorld.h"

namespace {

// Sets up a controller with six sources next to a SaveLoad, whose record holds the switch that
// PlaySound obeys. The tests read results from the sources' one-shot counts and from the "sound"
// trace.
class SoundControllerTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        save = Engine::GameObject::Create("SaveLoad")->AddComponent<SaveLoad>();
        Engine::GameObject* go = Engine::GameObject::Create("Sounds");
        controller = go->AddComponent<SoundController>();
        // Sources 0, 1 and 4 carry no clip, as in a scene that leaves slots empty.
        for (int i = 0; i < 6; ++i) {
            Engine::AudioSource* s = Engine::GameObject::Create("Source" + std::to_string(i))
                                         ->AddComponent<Engine::AudioSource>();
            // Each clip is 8000 samples at 8000 Hz, one second, so shots started without a frame
            // between them are still playing when they are counted.
            if (i == 2 || i == 3 || i == 5)
                s->clip = Engine::AudioClip::Create("clip" + std::to_string(i),
                                                    std::vector<int16_t>(8000), 1, 8000);
            controller->SoundAudioSources.push_back(s);
        }
    }

    // The index is not checked; it must be within 0 to 5.
    int OneShots(int index) const {
        return controller->SoundAudioSources[static_cast<size_t>(index)]->playingOneShots();
    }

    SaveLoad* save = nullptr;
    SoundController* controller = nullptr;
};

TEST_F(SoundControllerTest, TheSwitchOfANewRecordSilencesEverySource) {
    // Guards the premise: with the switch on by default, the silence below would have another
    // cause or none.
    ASSERT_FALSE(save->mergeTowerSave.isSoundOn);
    for (int i = 0; i < 6; ++i) controller->PlaySound(i);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(OneShots(i), 0) << i;
    EXPECT_TRUE(Engine::Trace::Of("sound").empty());
}

TEST_F(SoundControllerTest, WithTheSwitchOnAnIndexPlaysItsClipOnceOverWhatItPlays) {
    save->mergeTowerSave.isSoundOn = true;
    Engine::AudioSource* five = controller->SoundAudioSources[5].Get();
    five->loop = true;
    // Source 5 already loops its own clip, so the later request shows that a one-shot is laid over
    // it and does not stop it.
    five->Play();
    controller->PlaySound(2);
    controller->PlaySound(2);
    controller->PlaySound(5);
    controller->SoundAudioSources[3]->gameObject()->SetActive(false);
    controller->PlaySound(3);   // a source on an inactive object
    controller->PlaySound(4);   // a source without a clip
    controller->PlaySound(11);  // no such source
    controller->PlaySound(-1);
    EXPECT_EQ(OneShots(2), 2);
    EXPECT_EQ(OneShots(5), 1);
    EXPECT_TRUE(five->isPlaying());
    EXPECT_EQ(OneShots(3), 0);
    EXPECT_EQ(OneShots(4), 0);
    // The records are two for index 2 and one for index 5, in call order. The four refused
    // requests leave none, and neither does the direct five->Play().
    const auto sounds = Engine::Trace::Of("sound");
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[2]["controller"], 5);
}

// The change must reach both the record in memory and the stored text. PlaySound then works at
// once, with no reload in between.
TEST_F(SoundControllerTest, ChangingTheSettingWritesTheRecordAndSavesIt) {
    controller->ChangeSoundSettings(true);
    EXPECT_TRUE(save->mergeTowerSave.isSoundOn);
    EXPECT_NE(Engine::PlayerPrefs::GetString("MergeContentv1").find("\"isSoundOn\":true"),
              std::string::npos);
    controller->PlaySound(3);
    EXPECT_EQ(OneShots(3), 1);
}

}  // namespace

// The indexed sound player: silent unless the merge-tower record's sound switch is on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/Quillmoor/SoundController.h"
#include "game/Quillmoor/SoundOutput.h"
#include "game/flow/MergeTowerSave.h"
#include "game/flow/SaveRecordsPort.h"
#include "tests/support/TestWorld.h"

namespace {

MergeTowerSave record;
bool saved = false;

class SoundControllerTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        record = MergeTowerSave{};
        saved = false;
        SaveRecordsPort::SetProvider({[] { return &record; }, [] { return 0; }, [] { saved = true; }});
        Quillmoor::SoundOutput::Install(&output);
        Engine::GameObject* go = Engine::GameObject::Create("Sounds");
        go->SetActive(false);
        controller = go->AddComponent<SoundController>();
        controller->SoundAudioSources = {"", "", "audio/win", "audio/thud1", "", "audio/thud3"};
        go->SetActive(true);
    }
    void TearDown() override {
        TestWorld::TearDown();
        Quillmoor::SoundOutput::Install(nullptr);
        SaveRecordsPort::SetProvider({});
    }
    Quillmoor::SilentSoundOutput output;
    SoundController* controller = nullptr;
};

TEST_F(SoundControllerTest, TheSwitchOfANewRecordSilencesEverySource) {
    for (int i = 0; i < 6; ++i) controller->PlaySound(i);
    EXPECT_TRUE(output.oneShots.empty());
    EXPECT_TRUE(Engine::Trace::Of("sound").empty());
}

TEST_F(SoundControllerTest, WithTheSwitchOnAnIndexPlaysItsSourcesClipOnce) {
    record.isSoundOn = true;
    controller->PlaySound(2);
    controller->PlaySound(2);
    controller->PlaySound(5);
    controller->PlaySound(4);   // a source without a clip
    controller->PlaySound(11);  // no such source
    controller->PlaySound(-1);
    EXPECT_EQ(output.oneShots, (std::map<std::string, int>{{"audio/win", 2}, {"audio/thud3", 1}}));
    const auto sounds = Engine::Trace::Of("sound");
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[2]["controller"], 5);
}

TEST_F(SoundControllerTest, ChangingTheSettingWritesTheRecordAndSavesIt) {
    controller->ChangeSoundSettings(true);
    EXPECT_TRUE(record.isSoundOn);
    EXPECT_TRUE(saved);
    controller->PlaySound(3);
    EXPECT_EQ(output.oneShots.at("audio/thud1"), 1);
}

TEST(SoundControllerAlone, WithoutRecordsNothingPlaysOrChanges) {
    Quillmoor::SilentSoundOutput output;
    Quillmoor::SoundOutput::Install(&output);
    SaveRecordsPort::SetProvider({});
    SoundController c;
    c.SoundAudioSources = {"audio/win"};
    c.PlaySound(0);
    c.ChangeSoundSettings(true);
    EXPECT_TRUE(output.oneShots.empty());
    Quillmoor::SoundOutput::Install(nullptr);
}

}  // namespace

// The sound table and the indexed sources as a scene writes them: ids by their names, clips by
// asset path, and the faults a scene can make in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/serial/ContentLoader.h"
#include "game/Quillmoor/SoundController.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/SaveLoad.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::SceneManager;

// Builds a small asset tree in a temporary folder: a build list with the single scene "game",
// three clips and, through Load, the scene file itself. Each test supplies only the sound objects
// it is about.
class SoundContentTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        assets = Engine::Testing::MakeTempDir("sound-assets");
        std::filesystem::create_directories(assets + "/scenes");
        std::filesystem::create_directories(assets + "/audio");
        Write("scenes/build.json", R"({"scenes": [{"name": "game", "file": "scenes/game.json"}]})");
        const auto wav = Engine::EncodeWav(std::vector<int16_t>(11025), 1, 22050);  // half a second
        // The same silent samples are written under three names, so the tests tell the clips apart
        // by name alone.
        for (const char* clip : {"click", "win", "music"}) {
            std::ofstream out(assets + "/audio/" + clip + ".wav", std::ios::binary);
            out.write(reinterpret_cast<const char*>(wav.data()),
                      static_cast<std::streamsize>(wav.size()));
        }
        // From here on asset paths such as audio/click.wav are looked up in the temporary folder.
        Engine::Assets::SetRoot(assets);
    }

    // The path is relative to the asset folder and its directory must exist, since a stream
    // creates none. An existing file is replaced, and the temporary stream closes at the end of
    // the statement, so the text is on disk before anything reads it.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(assets + "/" + path) << text;
    }

    /// Loads a game scene whose sound objects are `objects`; false with `error` on a fault.
    bool Load(const std::string& objects, std::string& error) {
        // `objects` is one or more JSON objects separated by commas, without the enclosing
        // brackets. A SaveLoad object is put in front of them because the sound controller's
        // switch lives in the record it holds.
        Write(
            "scenes/game.json",
            R"({"objects": [ { "name": "SaveLoad", "components": [ { "type": "SaveLoad" } ] }, )" +
                objects + "]}");
        // The scene is loaded only if the build list was read, so `error` keeps the first fault.
        // Index 0 is the only entry in build.json.
        return SceneManager::ReadBuildList(error) && SceneManager::LoadSceneNow(0, error);
    }

    // Has no trailing slash; the code that uses it adds one.
    std::string assets;
};

// Covers both ways to write an enum value: the first two entries use names, the third the numbers
// 12 and 1. The source list has two empty slots, and its third slot refers to an object by the id
// "win", which is declared only later, in the children.
const char* const SoundObjects = R"(
  { "name": "SoundManager",
    "components": [ { "type": "SoundManager", "soundInfos": [
      { "id": "SoundBGM", "type": "SoundMusic", "clip": { "asset": "audio/music.wav" } },
      { "id": "点击按钮", "type": "SoundEffect", "clip": { "asset": "audio/click.wav" } },
      { "id": 12, "type": 1, "clip": { "asset": "audio/win.wav" } } ] } ] },
  { "name": "SoundController",
    "components": [ { "type": "SoundController",
                      "SoundAudioSources": [ null, null, { "ref": "win", "component": "AudioSource" } ] } ],
    "children": [ { "name": "Win", "id": "win",
                    "components": [ { "type": "AudioSource", "clip": { "asset": "audio/win.wav" } } ] } ] })";

TEST_F(SoundContentTest, ASceneSoundTableAndIndexedSourcesPlay) {
    std::string error;
    ASSERT_TRUE(Load(SoundObjects, error)) << error;
    auto* manager = Quillmoor::SoundManager::instance_sound;
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->soundInfos.size(), 3u);
    // The entry was written as the bare number 12 and must read as this enumerator.
    EXPECT_EQ(manager->soundInfos[2].id, Enums::SoundId::胜利结算);
    manager->Play(Enums::SoundId::点击按钮);
    manager->Play(Enums::SoundId::SoundBGM);
    // The music clip is not on its channel at once; the silence before it is faded out first,
    // which takes more than 0.3 but less than 0.6 seconds. The half-second click has ended by
    // then, but its source still holds the clip.
    Seconds(0.6);
    EXPECT_EQ(manager->effectAudios.at(0)->clip->name(), "click");
    EXPECT_EQ(manager->musicAudio->clip->name(), "music");
    EXPECT_TRUE(manager->musicAudio->isPlaying());

    ASSERT_NE(SoundController::I, nullptr);
    // The switch is off in a new record, and the controller would stay silent.
    SaveLoad::I->mergeTowerSave.isSoundOn = true;
    SoundController::I->PlaySound(2);
    // Slot 0 is null in the scene; the request must pass without a sound or a trace record.
    SoundController::I->PlaySound(0);
    EXPECT_EQ(SoundController::I->SoundAudioSources[2]->playingOneShots(), 1);
    int controllerSounds = 0;
    // The manager writes "sound" records too, so only those with a "controller" member are
    // counted. The two calls above leave one, from slot 2.
    for (const auto& r : Engine::Trace::Of("sound")) controllerSounds += r.contains("controller");
    EXPECT_EQ(controllerSounds, 1);
}

// The rows are an unknown id, an unknown type, an unknown member and a missing clip file. Each
// message must quote the faulty part and also name the soundInfos list, so that a scene's author
// can find the entry.
TEST_F(SoundContentTest, FaultsInTheSoundTableNameTheEntry) {
    struct Case {
        const char* entry;
        const char* inMessage;
    };
    const Case cases[] = {
        {R"({ "id": "没有", "type": "SoundEffect" })", "没有"},
        {R"({ "id": "SoundBGM", "type": "SoundLoud" })", "SoundLoud"},
        {R"({ "id": "SoundBGM", "kind": "SoundMusic" })", "kind"},
        {R"({ "id": "SoundBGM", "clip": { "asset": "audio/missing.wav" } })", "missing.wav"},
    };
    for (const Case& c : cases) {
        // A fresh string for each row, so a message left from the previous one cannot satisfy the
        // checks.
        std::string error;
        EXPECT_FALSE(Load(
            std::string(
                R"({ "name": "SoundManager", "components": [ { "type": "SoundManager", "soundInfos": [ )") +
                c.entry + " ] } ] }",
            error))
            << c.entry;
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << c.entry << " -> " << error;
        EXPECT_NE(error.find("soundInfos"), std::string::npos) << c.entry << " -> " << error;
    }
}

}  // namespace

namespace {

// The game's own sound objects: every id has a clip, the music is on the music channel, and the
// indexes the game plays carry clips.
using GameSounds = Engine::Testing::TestWorld;

// Unlike the tests above, this one writes no assets of its own but loads the game's sound
// template, so it fails when an id is added without a table entry and a clip.
TEST_F(GameSounds, TheGamesSoundTableCoversEveryIdAndTheControllersIndexes) {
    std::string error;
    Engine::GameObject* sounds =
        Engine::Object::Instantiate(Engine::ContentLoader::LoadTemplate("Prefabs/Sounds", error));
    ASSERT_NE(sounds, nullptr) << error;
    auto* manager = Quillmoor::SoundManager::instance_sound;
    ASSERT_NE(manager, nullptr);
    // Walks the name table, which relies on the enumerators counting up from 0 without gaps.
    for (int id = 0; id < static_cast<int>(std::size(Engine::EnumNames<Enums::SoundId>::names));
         ++id) {
        const Quillmoor::SoundInfo* entry = nullptr;
        // Takes the first entry of an id and ignores later ones, as the manager does when it
        // plays.
        for (const auto& info : manager->soundInfos)
            if (static_cast<int>(info.id) == id && !entry) entry = &info;
        ASSERT_NE(entry, nullptr) << Engine::EnumNames<Enums::SoundId>::names[id];
        EXPECT_TRUE(entry->clip) << Engine::EnumNames<Enums::SoundId>::names[id];
        // Id 0 alone belongs on the music channel; the rest must be effects.
        EXPECT_EQ(entry->type,
                  id == 0 ? Enums::SoundType::SoundMusic : Enums::SoundType::SoundEffect)
            << Engine::EnumNames<Enums::SoundId>::names[id];
    }
    ASSERT_NE(SoundController::I, nullptr);
    for (int index : {2, 3, 4, 5, 6, 11}) {
        // The size is asserted before the element is touched: index 11 needs a list of at least 12
        // slots. Slots outside the list of indexes are not checked and may be empty.
        ASSERT_LT(static_cast<size_t>(index), SoundController::I->SoundAudioSources.size());
        const auto& source = SoundController::I->SoundAudioSources[static_cast<size_t>(index)];
        ASSERT_TRUE(source) << index;
        EXPECT_TRUE(source->clip) << index;
    }
}

}  // namespace

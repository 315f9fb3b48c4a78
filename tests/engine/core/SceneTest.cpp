/*
 * Checks scene changes: what survives a load, when a requested load takes effect, and how an
 * unknown scene is refused. The fixture registers two scenes built in code, each with a "Boot"
 * object that carries KeepAlive, so loading one after the other produces a duplicate. The outcome
 * is read from object lookups, Probe's log and the "scene" trace records.
 */
#include <gtest/gtest.h>

#include "engine/core/KeepAlive.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class SceneTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Emptying the list first makes the indices follow the registrations below: game,
        // registered second, is the scene that LoadScene(1) asks for.
        SceneManager::SetBuildList({});
        SceneManager::RegisterCodeScene("boot", [] {
            GameObject* boot = GameObject::Create("Boot");
            boot->AddComponent<KeepAlive>();
            boot->AddComponent<Probe>()->label = "boot";
            GameObject::Create("BootOnly");
        });
        SceneManager::RegisterCodeScene("game", [] {
            // This second "Boot" must disappear when loaded after the boot scene and stay when
            // game is loaded alone. The label "copy" tells its Awake from the first one's.
            GameObject* copy = GameObject::Create("Boot");
            copy->AddComponent<KeepAlive>();
            copy->AddComponent<Probe>()->label = "copy";
            GameObject::Create("Level");
        });
    }
};

TEST_F(SceneTest, LoadKeepsKeptAliveObjectsAndASecondKeepAliveDestroysItself) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("boot", error)) << error;
    Ref<GameObject> boot = GameObject::Find("Boot");
    ASSERT_TRUE(boot);
    ProbeLog().clear();
    SceneManager::LoadScene(1);
    EXPECT_TRUE(GameObject::Find("BootOnly"));  // the load waits for the end of the frame
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_TRUE(boot);
    EXPECT_FALSE(GameObject::Find("BootOnly"));
    EXPECT_TRUE(GameObject::Find("Level"));
    int boots = 0;
    // Find returns a single object and would hide a duplicate, so the matches are counted, each
    // adding one.
    for (GameObject* o : World::SceneObjects()) boots += o->name == "Boot";
    EXPECT_EQ(boots, 1);
    // The copy never woke its other components.
    EXPECT_TRUE(Only("Awake").empty());
    auto scenes = Trace::Of("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["index"], 1);
    EXPECT_EQ(scenes[1]["name"], "game");
}

TEST_F(SceneTest, TheGameSceneStartedAloneKeepsItsOwnCopy) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("game", error)) << error;
    GameObject* boot = GameObject::Find("Boot");
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(boot->dontDestroyOnLoad());
    EXPECT_EQ(Only("Awake"), std::vector<std::string>{"copy.Awake"});
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAMessage) {
    std::string error;
    // Just two scenes are registered, so index 7 lies out of range, and the message has to name
    // it.
    EXPECT_FALSE(SceneManager::LoadSceneNow(7, error));
    EXPECT_NE(error.find("7"), std::string::npos);
}

}  // namespace
}  // namespace Engine::Testing

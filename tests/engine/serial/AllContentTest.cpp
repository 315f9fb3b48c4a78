/*
 * Walks the content in two passes, scenes by build index and then templates by path, with EXPECT
 * inside the loops so that one bad file does not hide the faults of the rest.
 */
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/serial/ContentLoader.h"
#include "engine/serial/Resources.h"
#include "tests/support/TestWorld.h"

namespace Engine {
namespace {

using AllContent = Testing::TestWorld;

// Every scene of the build list and every template under Resources/ loads without a fault.
TEST_F(AllContent, EverySceneAndTemplateLoads) {
    std::string error;
    ASSERT_TRUE(SceneManager::ReadBuildList(error)) << error;
    ASSERT_FALSE(SceneManager::BuildList().empty());
    for (const SceneInfo& scene : SceneManager::BuildList()) {
        EXPECT_TRUE(SceneManager::LoadSceneNow(scene.index, error)) << error;
        EXPECT_FALSE(World::RootObjects().empty()) << scene.file << " is empty";
        // Clears the scene just loaded, so the root object check for the next one cannot pass on
        // leftovers.
        World::Reset();
    }
    for (const std::string& path : ContentLoader::TemplatePaths()) {
        GameObject* t = Resources::Load(path, error);
        EXPECT_NE(t, nullptr) << error;
        if (t) {
            EXPECT_TRUE(t->isTemplate()) << path;
        }
    }
}

}  // namespace
}  // namespace Engine

// The grenade template among balloons: a tap near three balloons pops all three.
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/serial/Resources.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/level/Obstacle_Grenade.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTesting {
namespace {

// Taps a grenade made from its template in the loaded balloon scene and checks which balloons pop.
// Each balloon sits on a floating crate and is spawned through the balloon manager, which keeps
// the list of living ones. Three lie close to the grenade with different tools and one lies out of
// reach, so distance alone must decide.
class GrenadeBalloonTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        std::string error;
        ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow("balloons", error)) << error;
        Frames(1);
        ASSERT_NE(BalloonManager::I, nullptr);
        GameManager::I->StartLevel();
        Frames(2);
    }
    /// A floating crate on the stickable layer with a balloon of `tool` on its top.
    static Balloon* CrateWithBalloon(Vector3 at, ToolType tool) {
        GameObject* go = GameObject::Create("Crate");
        go->layer = Engine::Layers::NameToLayer("Stickable");
        go->transform()->SetPosition(at);
        go->AddComponent<Engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        Engine::RigidbodyDesc d;
        d.useGravity = false;
        auto* body = go->AddComponent<Engine::Rigidbody>(d);
        BalloonManager& bm = *BalloonManager::I;
        // SpawnBalloon takes no tool argument, so the wanted one has to be the current one before
        // the call.
        bm.ChangeCurrentPuller(tool);
        const size_t before = bm.aliveBalloons.size();
        // The crate is 0.5 high, so 0.25 above its centre is the middle of its top face.
        bm.SpawnBalloon(go->transform(), body, at + Vector3(0, 0.25f, 0),
                        go->GetComponent<Engine::Collider>()->GetInstanceID(), false);
        EXPECT_EQ(bm.aliveBalloons.size(), before + 1);
        return bm.aliveBalloons.back();
    }
};

TEST_F(GrenadeBalloonTest, ATapNearThreeBalloonsPopsThemAllWhateverTheirToolButNotAFarOne) {
    const Vector3 at{40, 0, 0};
    Engine::GameObject* t = Engine::Resources::Load("Prefabs/Grenade");
    ASSERT_NE(t, nullptr);
    GameObject* go = Engine::Object::Instantiate(t, at, Engine::Quaternion::identity());
    // Without gravity the grenade stays at the point from which the distances are measured.
    go->GetComponent<Engine::Rigidbody>()->useGravity = false;
    std::vector<Engine::Ref<Balloon>> near = {CrateWithBalloon(at + Vector3(-1.2f, 0, 0), ToolType::Left),
                                              CrateWithBalloon(at + Vector3(1.2f, -0.5f, 0), ToolType::Right),
                                              CrateWithBalloon(at + Vector3(0, -1.6f, 0), ToolType::Up)};
    // This balloon starts about 4.5 units from the grenade; the others start within 1.4.
    Engine::Ref<Balloon> far = CrateWithBalloon(at + Vector3(4.5f, 0, 0), ToolType::Up);
    Frames(2);
    for (auto& b : near) {
        ASSERT_TRUE(b);
        // The frames just run may have moved the balloons, so their distance is checked again
        // right before the tap.
        ASSERT_LT((b->transform()->position() - at).magnitude(), 3.0f);
    }
    go->GetComponent<Obstacle_Grenade>()->OnClickThis();
    for (auto& b : near) EXPECT_FALSE(b->isAlive);
    EXPECT_TRUE(far->isAlive);
    // The one left is the far balloon, so the popped ones have also left the manager's list.
    EXPECT_EQ(BalloonManager::I->aliveBalloons.size(), 1u);
}

}  // namespace
}  // namespace LevelTesting

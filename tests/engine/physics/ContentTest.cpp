// Physics in content: registered types, faults that name the object and field, and the settings
// file.
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/serial/ContentLoader.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

// Adds scene loading to the physics fixture, so that a test can write its objects as JSON and then
// look at the error or at the objects built from them.
class PhysicsContentTest : public PhysicsTest {
protected:
    /// Loads a scene of the given objects from a fresh assets folder; returns the load error.
    std::string LoadObjects(const std::string& objects) {
        const std::string root = MakeTempDir("physics-content");
        // Opening a file for writing does not create its folder, so the folder has to exist first.
        std::filesystem::create_directories(root + "/scenes");
        // Takes the objects as JSON text, several of them separated by commas. The stream is a
        // temporary, closed at the end of this statement, so the file is complete before the
        // loader opens it.
        std::ofstream(root + "/scenes/test.json") << "{\"objects\": [" << objects << "]}";
        // The loader is given a path relative to this root.
        Assets::SetRoot(root);
        std::string error;
        ConstructionScope scope;
        if (ContentLoader::LoadScene("scenes/test.json", error)) return "";
        return error;
    }
};

TEST_F(PhysicsContentTest, BadValuesAreLoadErrorsNamingTheObjectAndField) {
    struct Case {
        const char* name;
        const char* objects;
        // Pieces of text that all have to occur in the error, in whatever order: the object's
        // name, the field, and for some cases the path or the bad value.
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {"box of zero size",
         R"({"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, 0, 1]}]})",
         {"Crate", "size", "/objects/0/components/0"}},
        {"negative sphere radius",
         R"({"name": "Gem", "components": [{"type": "SphereCollider", "radius": -0.2}]})",
         {"Gem", "radius"}},
        {"capsule of zero height",
         R"({"name": "Arm", "components": [{"type": "CapsuleCollider", "height": 0}]})",
         {"Arm", "height"}},
        {"massless body",
         R"({"name": "Rock", "components": [{"type": "Rigidbody", "mass": 0}]})",
         {"Rock", "mass"}},
        {"unknown layer", R"({"name": "Zone", "layer": "Nowhere"})", {"Zone", "Nowhere", "layer"}},
        {"joint without its connected body",
         R"({"name": "Knee", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint"}]})",
         {"Knee", "connectedBody"}},
        {"joint connected to its own body",
         R"({"name": "Elbow", "id": "elbow", "components": [{"type": "Rigidbody"},
             {"type": "HingeJoint", "connectedBody": {"ref": "elbow"}}]})",
         {"Elbow", "connectedBody", "own body"}},
        {"unknown constraint flag",
         R"({"name": "Door", "components": [{"type": "Rigidbody", "constraints": ["FreezeW"]}]})",
         {"constraints", "FreezeW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case may have left, so that the object count checked at the end
        // speaks for this load alone.
        World::Reset();
        const std::string error = LoadObjects(c.objects);
        ASSERT_FALSE(error.empty()) << "must not load";
        for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
        EXPECT_EQ(World::ObjectCount(), 0u) << "nothing of a failed file stays";
    }
}

TEST_F(PhysicsContentTest, JointNamingABodyFurtherDownLoads) {
    // The shin's joint names an id that the list defines only in its second object, so the
    // reference cannot be resolved while the shin is being read and has to wait until the thigh is
    // there.
    const std::string error = LoadObjects(R"(
        {"name": "Shin", "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider", "radius": 0.1, "height": 0.4},
          {"type": "CharacterJoint", "connectedBody": {"ref": "thigh"}, "swing1Limit": 30}]},
        {"name": "Thigh", "id": "thigh", "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider", "radius": 0.1, "height": 0.4}]})");
    EXPECT_EQ(error, "");
    GameObject* shin = GameObject::Find("Shin");
    ASSERT_NE(shin, nullptr);
    auto* joint = shin->GetComponent<CharacterJoint>();
    ASSERT_NE(joint, nullptr);
    // Compares the pointers: the joint must hold the very Rigidbody in the scene, not an equal
    // one.
    EXPECT_EQ(joint->connectedBody.Get(), GameObject::Find("Thigh")->GetComponent<Rigidbody>());
    EXPECT_EQ(joint->swing1Limit, 30.0f);
}

TEST_F(PhysicsContentTest, SettingsFileSetsLayersMatrixAndGravity) {
    std::string error;
    ASSERT_TRUE(Physics::LoadSettingsFromText(
        R"({"layers": ["Default", "", "Ignore Raycast", "", "", "", "", "", "Player", "Props"],
            "ignoreCollisions": [["Player", "Props"]], "gravity": [0, -3, 0]})",
        "physics.json", error))
        << error;
    // A layer's number is its place in the list, counted from 0 with the unnamed places included:
    // "Player" is 8 and "Props" is 9. The file names the ignored pair once, and it holds in both
    // orders.
    EXPECT_EQ(Layers::NameToLayer("Props"), 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_EQ(Physics::gravity(), Vector3(0, -3, 0));
    // An ignored pair does not touch: a body on "Player" falls through a floor on "Props".
    GameObject* floor = Floor();
    floor->layer = 9;
    // The ball starts 10 cm above the floor. Stopped by it, the centre would rest at 0.5; under
    // the gravity of 3 just loaded it drops about 1.5 m in a second, to around -0.9.
    GameObject* ball = Object("Ball", {0, 0.6f, 0});
    ball->layer = 8;
    Body(ball);
    Ball(ball, 0.5f);
    Steps(50);
    EXPECT_LT(ball->transform()->position().y, -0.5f);

    struct Bad {
        const char* text;
        const char* mentions;
    };
    // The two integers above 2^32 would wrap to accepted values if cut to 32 bits: 4294967297 to 1
    // substep and 4294967298 to layer 2. They have to be refused at their full size. Likewise
    // -1e39 is a valid double that does not fit a float.
    const Bad bad[] = {
        {R"({"ignoreCollisions": [["Player", "Nowhere"]]})", "Nowhere"},
        {R"({"gravity": [0, -9.81]})", "gravity"},
        {R"({"substeps": 0})", "substeps"},
        {R"({"layers": ["A", "A"]})", "layers[1]"},
        {R"({"gravty": [0, 0, 0]})", "gravty"},
        {R"({"gravity": [0, -1e39, 0]})", "gravity: expected [x, y, z] of finite numbers"},
        {R"({"gravity": [0, -1e400, 0]})", "not valid JSON: number overflow"},
        {R"({"substeps": 4294967297})", "substeps: expected an integer from 1 to 16"},
        {R"({"ignoreCollisions": [[4294967298, 0]]})", "unknown layer 4294967298"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        std::string e;
        EXPECT_FALSE(Physics::LoadSettingsFromText(b.text, "physics.json", e));
        EXPECT_NE(e.find("physics.json"), std::string::npos) << e;
        EXPECT_NE(e.find(b.mentions), std::string::npos) << e;
        // The bad files are loaded on top of the good one, whose layers and gravity must still
        // stand after each of them. The file with two layers called "A" would lose "Props" if
        // names were stored before the whole list is checked.
        EXPECT_EQ(Layers::NameToLayer("Props"), 9) << "a bad file changes nothing";
        EXPECT_EQ(Physics::gravity(), Vector3(0, -3, 0));
    }
}

TEST_F(PhysicsContentTest, ShippedSettingsFileLoads) {
    std::string error;
    // Only asks that the file is accepted, so its values can be tuned without touching this test.
    EXPECT_TRUE(Physics::LoadSettings(error)) << error;
}

}  // namespace
}  // namespace Engine::Testing

/*
 * Loads scenes, templates and the build list from JSON files written into a temporary assets
 * folder. A test writes its files, loads them through LoadScene, ReadBuildList or Resources::Load,
 * and then checks the built objects or the error text, which should name the file and, once the
 * JSON parses, the place in it. ContentLoader keeps a cache, so a test that replaces template
 * files under the same paths has to clear it first. The probe component receives the loaded
 * values, and its Awake counter tells scene objects from templates.
 */
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serial/ContentLoader.h"
#include "engine/serial/Resources.h"
#include "tests/support/TestWorld.h"

namespace Engine {

/// A component with one field of each kind the loader treats differently.
class LoadProbe : public Component {
public:
    int count = 0;
    float radius = 1.0f;
    std::string label;
    Ref<GameObject> target;
    // The JSON names an object, and the loader looks up the LoadProbe on it. An object without one
    // is a fault, as the "reference of the wrong type" case shows.
    Ref<LoadProbe> peer;
    std::vector<Ref<GameObject>> list;
    Ref<GameObject> prefab;
    Ref<LoadProbe> prefabProbe;
    // Expected to be 1 on a scene object and 0 on a template, which shows whether an object was
    // woken and that it was not woken twice.
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// These names are the keys that content files use. The Awake counter is left out, so no file can
// set it.
UPFLOAT_REGISTER(LoadProbe, "LoadProbe") {
    t.Field("count", &LoadProbe::count);
    t.Field("radius", &LoadProbe::radius);
    t.Field("label", &LoadProbe::label);
    t.Field("target", &LoadProbe::target);
    t.Field("peer", &LoadProbe::peer);
    t.Field("list", &LoadProbe::list);
    t.Field("prefab", &LoadProbe::prefab);
    t.Field("prefabProbe", &LoadProbe::prefabProbe);
}

namespace {

class ContentTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        root = Testing::MakeTempDir("content");
        Assets::SetRoot(root);
        // Tests reuse template paths such as Prefabs/Gem in different folders, so an entry cached
        // under the old root must not answer for the new one.
        ContentLoader::ClearCache();
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(root) / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // anything loads it. An existing file is replaced.
        std::ofstream(p) << text;
    }
    /// Loads scenes/s.json as scene 0; the error text or "" on success.
    std::string LoadScene(const std::string& text) {
        Write("scenes/s.json", text);
        // Sets the list directly instead of reading scenes/build.json, so these tests need no such
        // file and index 0 is the scene just written.
        SceneManager::SetBuildList({{0, "s", "scenes/s.json"}});
        std::string error;
        return SceneManager::LoadSceneNow(0, error) ? "" : error;
    }
    std::string root;
};

// Returns the first scene object of that name, inactive ones included, or null if there is none,
// which is why callers assert on the result before using it.
GameObject* Named(const std::string& name) {
    for (GameObject* o : World::SceneObjects())
        if (o->name == name) return o;
    return nullptr;
}

// One piece of broken content with the message it must give. The template files are written before
// the scene that uses them.
struct FaultCase {
    const char* what;
    std::map<std::string, std::string> files;  // besides scenes/s.json
    std::string scene;
    const char* expected;  // the message after the assets folder's path
};

TEST_F(ContentTest, ContentFaultsNameTheFileAndTheJsonPath) {
    // JSON paths count from 0, so /children/2 is the third child, and a fault inside a template
    // names the template's file and not only the scene's. The number cases fail at different
    // stages: 1e400 is beyond a double, whose limit is about 1.8e308, so the parser refuses it and
    // no JSON path is given. 1e39 fits a double but not a float, whose limit is about 3.4e38, so
    // it is refused at its field.
    const FaultCase cases[] = {
        {"unknown type", {}, R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "/scenes/s.json: /objects/0/components/0/type: unknown component type 'Nope'"},
        {"unknown field", {}, R"({"objects": [{"components": [{"type": "LoadProbe", "radios": 2}]}]})",
         "/scenes/s.json: /objects/0/components/0/radios: unknown field of LoadProbe"},
        {"wrong value type",
         {{"Resources/Levels/L1.json",
           R"({"children": [{}, {}, {"components": [{"type": "LoadProbe", "radius": "big"}]}]})"}},
         R"({"objects": [{"template": "Levels/L1"}]})",
         "/Resources/Levels/L1.json: /children/2/components/0/radius: expected a number"},
        {"wrong element type", {}, R"({"objects": [{"id": "a", "components": [{"type": "LoadProbe", "list": [{"ref": "a"}, 3]}]}]})",
         "/scenes/s.json: /objects/0/components/0/list/1: expected null"},
        {"dangling reference", {}, R"({"objects": [{"components": [{"type": "LoadProbe", "target": {"ref": "ghost"}}]}]})",
         "/scenes/s.json: /objects/0/components/0/target: no object with id 'ghost' in this file"},
        {"dangling reference in a list", {},
         R"({"objects": [{"id": "a", "components": [{"type": "LoadProbe", "list": [{"ref": "a"}, {"ref": "b"}]}]}]})",
         "/scenes/s.json: /objects/0/components/0/list/1: no object with id 'b' in this file"},
        {"reference of the wrong type", {},
         R"({"objects": [{"id": "a"}, {"components": [{"type": "LoadProbe", "peer": {"ref": "a"}}]}]})",
         "/scenes/s.json: /objects/1/components/0/peer: object 'a' has no LoadProbe"},
        {"missing template", {}, R"({"objects": [{"children": [{"template": "Prefabs/None"}]}]})",
         "/scenes/s.json: /objects/0/children/0/template: template 'Prefabs/None' not found"},
        {"cycle of template instances",
         {{"Resources/Prefabs/A.json", R"({"children": [{"template": "Prefabs/B"}]})"},
          {"Resources/Prefabs/B.json", R"({"template": "Prefabs/A"})"}},
         R"({"objects": [{"template": "Prefabs/A"}]})",
         "/Resources/Prefabs/B.json: /template: a cycle of template instances: Prefabs/A -> Prefabs/B -> Prefabs/A"},
        {"path escaping the resources folder", {}, R"({"objects": [{"template": "../scenes/s"}]})",
         "/scenes/s.json: /objects/0/template: template path '../scenes/s' is not inside assets/Resources/"},
        {"asset path escaping the resources folder", {},
         R"({"objects": [{"components": [{"type": "LoadProbe", "prefab": {"asset": "/etc/passwd"}}]}]})",
         "/scenes/s.json: /objects/0/components/0/prefab: template path '/etc/passwd' is not inside assets/Resources/"},
        {"unknown object key", {}, R"({"objects": [{"nmae": "x"}]})", "/scenes/s.json: /objects/0/nmae: unknown key of an object"},
        {"unknown layer", {}, R"({"objects": [{"layer": "Lava"}]})", "/scenes/s.json: /objects/0/layer: unknown layer \"Lava\""},
        {"duplicate id", {}, R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/scenes/s.json: /objects/1/id: duplicate id 'a'"},
        {"override of a missing object", {{"Resources/Prefabs/G.json", R"({"children": [{"id": "spark"}]})"}},
         R"({"objects": [{"template": "Prefabs/G", "overrides": [{"object": "sprak", "active": false}]}]})",
         "/scenes/s.json: /objects/0/overrides/0/object: template 'Prefabs/G' has no object with id 'sprak'"},
        {"components on an instance", {{"Resources/Prefabs/G.json", "{}"}},
         R"({"objects": [{"template": "Prefabs/G", "components": []}]})",
         "/scenes/s.json: /objects/0/components: an instance takes its components from its template"},
        {"not JSON", {}, "{\"objects\": [\n  {\"name\": }\n]}", "/scenes/s.json: not valid JSON at line 2"},
        // Numbers that do not fit their field are refused, never wrapped or taken as infinity.
        {"number beyond double range", {}, R"({"objects": [{"components": [{"type": "LoadProbe", "radius": 1e400}]}]})",
         "/scenes/s.json: not valid JSON: number overflow"},
        {"float beyond float range", {}, R"({"objects": [{"components": [{"type": "LoadProbe", "radius": -1e39}]}]})",
         "/scenes/s.json: /objects/0/components/0/radius: number out of range"},
        {"integer beyond int range", {}, R"({"objects": [{"components": [{"type": "LoadProbe", "count": 4294967298}]}]})",
         "/scenes/s.json: /objects/0/components/0/count: integer out of range"},
        {"huge unsigned integer", {},
         R"({"objects": [{"components": [{"type": "LoadProbe", "count": 18446744073709551614}]}]})",
         "/scenes/s.json: /objects/0/components/0/count: integer out of range"},
        {"position beyond float range", {}, R"({"objects": [{"transform": {"position": [0, 1e39, 0]}}]})",
         "/scenes/s.json: /objects/0/transform/position: [1]: number out of range"},
        {"field of view of 0", {}, R"({"objects": [{"components": [{"type": "Camera", "fieldOfView": 0}]}]})",
         "/scenes/s.json: /objects/0/components/0: Camera on 'GameObject': fieldOfView: must be between 0 and 180"},
        {"negative field of view", {}, R"({"objects": [{"components": [{"type": "Camera", "fieldOfView": -60}]}]})",
         "/scenes/s.json: /objects/0/components/0: Camera on 'GameObject': fieldOfView: must be between 0 and 180 degrees, got -60"},
        {"far plane before the near one", {},
         R"({"objects": [{"components": [{"type": "Camera", "nearClipPlane": 5, "farClipPlane": 1}]}]})",
         "/scenes/s.json: /objects/0/components/0: Camera on 'GameObject': farClipPlane: must be beyond nearClipPlane"},
        {"nesting too deep", {}, std::string(R"({"objects": [{"name": )") + std::string(5000, '['),
         "/scenes/s.json: nested deeper than 256 levels"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty folder, so a file left by an earlier case cannot hide a
        // missing one. Write creates the folders again.
        std::filesystem::remove_all(root);
        // Two cases write different text to Prefabs/G: first a template with a "spark" child, then
        // an empty object. Without this the second could be given the first one's template.
        ContentLoader::ClearCache();
        for (const auto& [path, text] : c.files) Write(path, text);
        std::string error = LoadScene(c.scene);
        // Searches the message instead of comparing its start, because a fault inside a template
        // may follow the place in the scene that asked for the template.
        EXPECT_NE(error.find(root + c.expected), std::string::npos)
            << "got: " << error << "\nwanted: " << c.expected;
        // The scene asks for A, A holds B, and B is an instance of A again, so the fault is found
        // in B.json. The message must also name the scene entry where the chain began.
        if (std::string(c.what) == "cycle of template instances") {
            EXPECT_NE(error.find("/scenes/s.json: /objects/0/template: "), std::string::npos) << error;
        }
        EXPECT_TRUE(World::SceneObjects().empty()) << "a failed load leaves nothing built";
    }
}

TEST_F(ContentTest, NamesAndKeysOfAnyLengthGiveAShortMessage) {
    // Far longer than the limit checked below, so a message that quoted the name in full would
    // fail.
    const std::string huge(100000, 'q');
    // The expected texts stop after three letters, so the test does not fix where the loader cuts
    // the name, only that the place and the beginning survive.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"objects": [{"components": [{"type": ")" + huge + R"("}]}]})",
         "/scenes/s.json: /objects/0/components/0/type: unknown component type 'qqq"},
        {R"({"objects": [{")" + huge + R"(": 1}]})", "/scenes/s.json: /objects/0/qqq"},
    };
    for (const auto& [scene, expected] : cases) {
        SCOPED_TRACE(expected);
        std::filesystem::remove_all(root);
        ContentLoader::ClearCache();
        const std::string error = LoadScene(scene);
        // Prints just the first part, so a failure here does not flood the test output with the
        // very text under test.
        EXPECT_NE(error.find(root + expected), std::string::npos) << error.substr(0, 300);
        // The limit leaves room for the folder, the JSON path and a shortened name, but not for
        // 100000 letters.
        EXPECT_LT(error.size(), 2000u);
    }
}

TEST_F(ContentTest, BuildListRefusesScenesOutsideTheScenesFolderAndRepeatedNames) {
    struct Case {
        const char* what;
        const char* list;
        const char* expected;  // after the assets folder's path; "" for a good list
    };
    // Names must differ, but two scenes may share one file, as the good list does.
    // "scenes/../settings/x.json" begins with the right folder and still leaves it, so checking
    // the first letters of the path is not enough.
    const Case cases[] = {
        {"a good list", R"({"scenes": [{"name": "a", "file": "scenes/s.json"}, {"name": "b", "file": "scenes/s.json"}]})",
         ""},
        {"two scenes of one name",
         R"({"scenes": [{"name": "a", "file": "scenes/s.json"}, {"name": "a", "file": "scenes/t.json"}]})",
         "/scenes/build.json: /scenes/1/name: \"a\" is already scene 0"},
        {"a file leaving the scenes folder", R"({"scenes": [{"name": "a", "file": "scenes/../settings/x.json"}]})",
         "/scenes/build.json: /scenes/0/file: \"scenes/../settings/x.json\" is not a file in the scenes folder"},
        {"a file outside the scenes folder", R"({"scenes": [{"name": "a", "file": "Resources/Levels/L1.json"}]})",
         "/scenes/build.json: /scenes/0/file: \"Resources/Levels/L1.json\" is not a file in the scenes folder"},
        {"an absolute path", R"({"scenes": [{"name": "a", "file": "/etc/passwd"}]})",
         "/scenes/build.json: /scenes/0/file: \"/etc/passwd\" is not a file in the scenes folder"},
        {"a number beyond range", R"({"scenes": [{"name": "a", "file": "scenes/s.json", "x": 1e400}]})",
         "/scenes/build.json: not valid JSON: number overflow"},
    };
    // The loop below rewrites only build.json, so this scene file stays in place for all the
    // cases.
    Write("scenes/s.json", R"({"objects": []})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("scenes/build.json", c.list);
        std::string error;
        const bool ok = SceneManager::ReadBuildList(error);
        if (!*c.expected) {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok);
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix: the message has to open with the file's path.
        EXPECT_EQ(error.rfind(root + c.expected, 0), 0u) << error;
    }
}

TEST_F(ContentTest, ResourcesLoadRefusesPathsLeavingTheResourcesFolder) {
    // The file exists, so a loader that followed the path out of the folder would find something
    // to load.
    Write("scenes/secret.json", "{}");
    std::filesystem::create_directories(std::filesystem::path(root) / "Resources");
    // "Link/secret" has no ".." in it, so only resolving the link reveals that the file lies in
    // the scenes folder.
    std::filesystem::create_symlink(std::filesystem::path(root) / "scenes", std::filesystem::path(root) / "Resources/Link");
    // A sibling whose name merely starts with the folder's own is outside it too.
    Write("Resources2/secret.json", "{}");
    // Compared as plain text, ".../Resources2/secret.json" begins with ".../Resources" and would
    // pass. The check has to respect whole folder names.
    std::filesystem::create_symlink(std::filesystem::path(root) / "Resources2", std::filesystem::path(root) / "Resources/Near");
    // The absolute path matters because joining one to a folder with std::filesystem drops the
    // folder and keeps only the absolute path.
    for (const char* path : {"../scenes/secret", "/etc/passwd", "Link/secret", "Near/secret", ""}) {
        std::string error;
        EXPECT_EQ(Resources::Load(path, error), nullptr) << path;
        EXPECT_NE(error.find("is not inside assets/Resources/"), std::string::npos) << error;
    }
}

TEST_F(ContentTest, SceneBuildsObjectsFieldsAndReferences) {
    // The leading comment shows that content files may hold comments. The root has no "name", so
    // it takes the file's name, Gem, and its child can be reached by id from the scene that uses
    // the template.
    Write("Resources/Prefabs/Gem.json", R"(// a gem
        { "tag": "Gem", "components": [ { "type": "LoadProbe", "count": 7 } ],
          "children": [ { "name": "Shine", "id": "shine" } ] })");
    // The first object refers to "later", which is defined after it, and to "gem1/shine", which
    // exists only once the template instance is built. References therefore have to be resolved
    // after the objects are there.
    std::string error = LoadScene(R"({ "objects": [
        { "name": "Hole", "id": "hole", "tag": "Finish", "layer": "Water", "active": true,
          "transform": { "position": [0, -3.5, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
          "components": [ { "type": "LoadProbe", "count": 3, "radius": 0.5, "label": "坑 \"one\"",
                            "target": { "ref": "later" }, "peer": { "ref": "later" },
                            "list": [ { "ref": "gem1/shine" }, null, { "ref": "hole" } ],
                            "prefab": { "asset": "Prefabs/Gem" }, "prefabProbe": { "asset": "Prefabs/Gem" } } ],
          "children": [ { "template": "Prefabs/Gem", "id": "gem1", "transform": { "position": [2, 1, 0] } } ] },
        { "name": "Later", "id": "later", "active": false, "layer": 3,
          "components": [ { "type": "LoadProbe", "enabled": false } ] } ] })");
    ASSERT_EQ(error, "");
    GameObject* hole = Named("Hole");
    GameObject* later = Named("Later");
    ASSERT_TRUE(hole && later);
    EXPECT_EQ(hole->tag, "Finish");
    // The scene gives the layer by name here, and "Water" stands for 4. The other object gives the
    // number 3, which is taken as it is.
    EXPECT_EQ(hole->layer, 4);
    EXPECT_EQ(later->layer, 3);
    EXPECT_FALSE(later->activeSelf());
    EXPECT_FALSE(later->GetComponent<LoadProbe>()->enabled());
    EXPECT_NEAR(hole->transform()->position().y, -3.5f, 1e-6f);
    // Rotation is given in degrees around each axis, and the wider tolerance allows for rounding
    // in the conversion to a rotation and back.
    EXPECT_NEAR(hole->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(hole->transform()->localScale().x, 2.0f, 1e-6f);

    LoadProbe* p = hole->GetComponent<LoadProbe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->radius, 0.5f);
    // Text beyond ASCII and escaped quotes must come through unchanged.
    EXPECT_EQ(p->label, "坑 \"one\"");
    EXPECT_EQ(p->target.Get(), later) << "references may point forwards";
    EXPECT_EQ(p->peer.Get(), later->GetComponent<LoadProbe>()) << "a component field takes the object's component";
    // The null entry keeps its place in the list, so the reference after it stays at index 2.
    ASSERT_EQ(p->list.size(), 3u);
    GameObject* gem = hole->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(gem->name, "Gem");
    EXPECT_EQ(gem->tag, "Gem");
    // The position in the scene entry is relative to the parent. Hole is moved, turned and scaled
    // by 2, so the world position would be a different one.
    EXPECT_NEAR(gem->transform()->localPosition().x, 2.0f, 1e-6f);
    EXPECT_EQ(p->list[0].Get(), gem->transform()->GetChild(0)->gameObject()) << "a reference into an instance";
    EXPECT_EQ(p->list[1].Get(), nullptr);
    EXPECT_EQ(p->list[2].Get(), hole);

    GameObject* prefab = Resources::Load("Prefabs/Gem");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(prefab->isTemplate());
    // An asset reference leads to the one loaded template, the same object that Resources::Load
    // returns, and not to a copy.
    EXPECT_EQ(p->prefab.Get(), prefab);
    // A field of a component type takes the component from the template's root, just as "ref" does
    // for scene objects.
    EXPECT_EQ(p->prefabProbe.Get(), prefab->GetComponent<LoadProbe>());
    EXPECT_EQ(prefab->GetComponent<LoadProbe>()->awakes, 0) << "templates never wake";
    // The instance entry gives no count, so the 7 comes from the template.
    EXPECT_EQ(gem->GetComponent<LoadProbe>()->count, 7);
    EXPECT_EQ(gem->GetComponent<LoadProbe>()->awakes, 1);
    // Objects built after a template was loaded mid-scene are scene objects and woke.
    EXPECT_FALSE(later->isTemplate());
    // Hole pulls in a template while its scene is being built, and that must neither stop it from
    // waking nor wake it twice.
    EXPECT_EQ(hole->GetComponent<LoadProbe>()->awakes, 1);
}

TEST_F(ContentTest, OverriddenInstancesAreIndependentCopies) {
    // The root points at its own child by id, which shows where that reference leads in each copy.
    // The child has two probes, so an override needs an index to reach the second.
    Write("Resources/Prefabs/Door.json", R"({
        "components": [ { "type": "LoadProbe", "count": 1, "label": "door", "target": { "ref": "panel" } } ],
        "children": [ { "name": "Panel", "id": "panel", "components": [ { "type": "LoadProbe" }, { "type": "LoadProbe" } ] } ] })");
    // An override without "object" applies to the instance's root, and one without "index" to the
    // first component of that type. DoorA also refers to "b/panel", inside an instance that comes
    // later in the file.
    std::string error = LoadScene(R"({ "objects": [
        { "template": "Prefabs/Door", "name": "DoorA", "id": "a",
          "overrides": [ { "component": "LoadProbe", "count": 5, "peer": { "ref": "b/panel" } },
                         { "object": "panel", "name": "PanelA", "transform": { "position": [1, 0, 0] } },
                         { "object": "panel", "component": "LoadProbe", "index": 1, "radius": 9, "enabled": false } ] },
        { "template": "Prefabs/Door", "name": "DoorB", "id": "b",
          "overrides": [ { "component": "LoadProbe", "label": "second" }, { "object": "panel", "active": false } ] } ] })");
    ASSERT_EQ(error, "");
    GameObject* a = Named("DoorA");
    GameObject* b = Named("DoorB");
    ASSERT_TRUE(a && b);
    LoadProbe* pa = a->GetComponent<LoadProbe>();
    LoadProbe* pb = b->GetComponent<LoadProbe>();
    GameObject* panelA = a->transform()->GetChild(0)->gameObject();
    GameObject* panelB = b->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(pa->count, 5);
    // The override of this component sets only count and peer, so the label keeps the template's
    // value.
    EXPECT_EQ(pa->label, "door");
    EXPECT_EQ(pb->count, 1);
    EXPECT_EQ(pb->label, "second");
    EXPECT_EQ(pa->target.Get(), panelA) << "the template's own reference follows each copy";
    EXPECT_EQ(pb->target.Get(), panelB);
    EXPECT_EQ(pa->peer.Get(), panelB->GetComponent<LoadProbe>()) << "an override's reference resolves in the scene";
    EXPECT_EQ(panelA->name, "PanelA");
    EXPECT_EQ(panelB->name, "Panel");
    EXPECT_NEAR(panelA->transform()->localPosition().x, 1.0f, 1e-6f);
    EXPECT_TRUE(panelA->activeSelf());
    EXPECT_FALSE(panelB->activeSelf());
    // The components come back in the order of the file, so entry 1 is the one that "index": 1
    // addressed.
    auto probesA = panelA->GetComponents<LoadProbe>();
    auto probesB = panelB->GetComponents<LoadProbe>();
    // Only the second probe of DoorA was overridden. This one and DoorB's second probe keep the
    // default radius of 1, so the 9 has spread neither to its neighbour nor to the other copy.
    EXPECT_FLOAT_EQ(probesA[0]->radius, 1.0f);
    EXPECT_FLOAT_EQ(probesA[1]->radius, 9.0f);
    EXPECT_FALSE(probesA[1]->enabled());
    EXPECT_FLOAT_EQ(probesB[1]->radius, 1.0f);
    EXPECT_TRUE(probesB[1]->enabled());

    // The template itself is untouched, and a run-time change to one copy leaves the other.
    GameObject* door = Resources::Load("Prefabs/Door");
    ASSERT_NE(door, nullptr);
    // DoorA was loaded with 5, yet the template still reads 1, so overrides are applied to the
    // copy and later instances start from the file's values.
    EXPECT_EQ(door->GetComponent<LoadProbe>()->count, 1);
    EXPECT_EQ(door->transform()->GetChild(0)->gameObject()->name, "Panel");
    // Three different counts now exist, 42, 5 and 1, which could not be if a copy shared its
    // component with the other copy or with the template.
    pb->count = 42;
    EXPECT_EQ(pa->count, 5);
    EXPECT_EQ(door->GetComponent<LoadProbe>()->count, 1);
}

TEST_F(ContentTest, TemplatesMayNameThemselvesAsAssets) {
    // The file names itself while it is still being loaded. As an asset this is only a reference
    // and must succeed, whereas using itself under the "template" key would nest without end and
    // is reported as a cycle.
    Write("Resources/Prefabs/Self.json",
          R"({"components": [{"type": "LoadProbe", "prefab": {"asset": "Prefabs/Self"}}]})");
    std::string error;
    GameObject* t = Resources::Load("Prefabs/Self", error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->name, "Self");
    // The field must hold the very template being returned, not a second load of the same file.
    EXPECT_EQ(t->GetComponent<LoadProbe>()->prefab.Get(), t);
    GameObject* copy = Object::Instantiate(t);
    // Instantiate redirects references that point into the copied objects, so the field leads to
    // the copy and no longer to the template. Code that wants the template from a copy has to load
    // it by path.
    EXPECT_EQ(copy->GetComponent<LoadProbe>()->prefab.Get(), copy) << "a self reference follows the copy";
}

}  // namespace
}  // namespace Engine

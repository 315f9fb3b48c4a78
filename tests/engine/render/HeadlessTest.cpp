// Without a GL context nothing is drawn, yet every visual component behaves as in the window:
// the same game code runs headless for tests, solutions and bots.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

/// Distance along the ray to the nearest triangle of a drawn mesh, if the ray meets it.
std::optional<float> HitMesh(const Ray& ray, const MeshRenderer& r) {
    // The triangles come from the renderer's mesh key and matrix, so the test needs no GL buffers.
    const Mesh& m = ProceduralMesh(r.meshKey());
    const Matrix4x4 w = r.meshToWorldMatrix();
    std::optional<float> best;
    // Comparing i + 2 with the size copes with an empty list, where size() - 2 would wrap around,
    // and skips an incomplete last triangle.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        // Corners are moved to world space instead of the ray to mesh space, so distances along
        // the ray compare between meshes of different scale.
        const Vector3 a = w.MultiplyPoint3x4(m.vertices[m.indices[i]].position);
        const Vector3 b = w.MultiplyPoint3x4(m.vertices[m.indices[i + 1]].position);
        const Vector3 c = w.MultiplyPoint3x4(m.vertices[m.indices[i + 2]].position);
        // The Möller–Trumbore test: it solves for the hit as a + u * e1 + v * e2 and for the
        // distance t together, without building the triangle's plane first.
        const Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(ray.direction, e2);
        const float det = Vector3::Dot(e1, p);
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area, and dividing by it would give nonsense. Taking the absolute value keeps
        // triangles facing either way.
        if (std::fabs(det) < 1e-9f) continue;
        const Vector3 s = ray.origin - a;
        const float u = Vector3::Dot(s, p) / det;
        const Vector3 q = Vector3::Cross(s, e1);
        const float v = Vector3::Dot(ray.direction, q) / det;
        const float t = Vector3::Dot(e2, q) / det;
        // Inside means u and v are not negative and sum to at most 1: 0.6 and 0.3 hit, 0.6 and 0.5
        // fall past the edge opposite a. A t of zero or less lies at or behind the ray's origin.
        if (u < 0 || v < 0 || u + v > 1 || t <= 0) continue;
        if (!best || t < *best) best = t;
    }
    return best;
}

class HeadlessRenderTest : public TestWorld {
protected:
    // The build list is read before the scene is loaded by name. The return type stays void
    // because the ASSERT macros return from the function they stand in.
    void LoadShowcase() {
        std::string error;
        ASSERT_TRUE(SceneManager::ReadBuildList(error)) << error;
        ASSERT_TRUE(SceneManager::LoadSceneNow("showcase", error)) << error;
    }
};

// Projects an object's centre to the screen, casts a ray back through that point and expects the
// object's own mesh first, so the two camera conversions, the transforms and the mesh shapes must
// all agree.
TEST_F(HeadlessRenderTest, RayThroughAProjectedCentreHitsThatObjectFirst) {
    LoadShowcase();
    Frames(1);
    // Guards the premise: with a context open the test would say nothing about headless runs.
    ASSERT_FALSE(Renderer::hasGL());
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    for (const char* name : {"Crate", "Barrel", "Ball", "Balloon", "Gem", "Puppet/Ragdoll/Head",
                             "Puppet/Ragdoll/Torso"}) {
        GameObject* target = GameObject::Find(name);
        ASSERT_NE(target, nullptr) << name;
        const Vector3 screen = cam->WorldToScreenPoint(target->transform()->position());
        const Ray ray = cam->ScreenPointToRay(screen);
        const MeshRenderer* nearest = nullptr;
        float nearestT = 0;
        // All enabled renderers are tried, not just the target, so anything standing in front
        // makes the check fail. The first hit is taken whatever its distance, so the starting
        // nearestT is not compared.
        for (MeshRenderer* r : EnabledList<MeshRenderer>::Items())
            if (auto t = HitMesh(ray, *r); t && (!nearest || *t < nearestT)) {
                nearest = r;
                nearestT = *t;
            }
        ASSERT_NE(nearest, nullptr) << name << ": the ray met nothing";
        EXPECT_EQ(nearest->gameObject(), target)
            << name << ": hit " << nearest->gameObject()->name << " first";
    }
}

TEST_F(HeadlessRenderTest, VisualStateLivesWithoutAContext) {
    LoadShowcase();
    Seconds(0.5);
    ASSERT_FALSE(Renderer::hasGL());
    ParticleSystem* sparkle = GameObject::Find("Gem/Sparkle")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(sparkle->isPlaying());
    EXPECT_EQ(sparkle->particleCount(), 24);  // the burst at the start of the cycle
    EXPECT_TRUE(GameObject::Find("Puppet")->GetComponent<Outline>()->enabled());
    TextMesh* title = GameObject::Find("Title")->GetComponent<TextMesh>();
    std::vector<TextQuad> quads;
    float w = 0, h = 0;
    ASSERT_TRUE(title->Layout(quads, w, h));
    EXPECT_EQ(quads.size(), 4u) << "关, 卡, 1 and 2; the space has no glyph";
    // The label is a single line, so its block is one characterSize high.
    EXPECT_NEAR(h, title->characterSize, 1e-4f);
}

TEST_F(HeadlessRenderTest, ParticleSystemsPlayStopClearAndEmitWithTheirChildren) {
    GameObject* root = GameObject::Create("Pop");
    GameObject* child = GameObject::Create("Confetti");
    child->transform()->SetParent(root->transform());
    root->SetActive(false);  // configured before it wakes, as content would be
    ParticleSystem* a = root->AddComponent<ParticleSystem>();
    ParticleSystem* b = child->AddComponent<ParticleSystem>();
    for (ParticleSystem* p : {a, b}) {
        p->playOnAwake = false;
        // Ten particles at time 0 of the cycle. They live 0.5 s of a 1 s duration, so the burst is
        // gone before the cycle ends.
        p->bursts = {{0, 10}};
        p->startLifetime = {0.5f, 0.5f};
        p->duration = 1;
    }
    b->gravityModifier = 1;
    // With no starting speed, any downward velocity seen later comes from gravity alone.
    b->startSpeed = {0, 0};
    root->SetActive(true);
    Frames(1);
    EXPECT_EQ(a->particleCount() + b->particleCount(), 0) << "nothing plays before Play";

    a->Play();  // with children
    Frames(1);
    EXPECT_TRUE(a->isPlaying() && b->isPlaying());
    EXPECT_EQ(a->particleCount(), 10);
    EXPECT_EQ(b->particleCount(), 10);
    Frames(1);
    EXPECT_LT(b->particles()[0].velocity.y, 0) << "gravity pulls the child's particles down";

    a->Stop(true, false);  // living particles stay and fade out
    // Emission has ended in both systems, yet the parent still counts as alive while particles
    // remain.
    EXPECT_FALSE(a->isEmitting() || b->isEmitting());
    EXPECT_EQ(b->particleCount(), 10);
    EXPECT_TRUE(a->IsAlive());
    // Longer than the 0.5 s lifetime, so every particle left by the stop has expired.
    Seconds(0.6);
    EXPECT_EQ(a->particleCount() + b->particleCount(), 0);
    EXPECT_FALSE(a->IsAlive());

    a->Emit(3);
    EXPECT_EQ(a->particleCount(), 3) << "Emit works while stopped";
    b->Emit(3);
    a->Clear(false);
    EXPECT_EQ(a->particleCount(), 0);
    // The count of 3 also shows that the parent's Emit(3) above did not reach the child, which
    // would hold 6.
    EXPECT_EQ(b->particleCount(), 3) << "Clear without children leaves the child alone";
    a->Clear();
    EXPECT_EQ(b->particleCount(), 0);
}

TEST_F(HeadlessRenderTest, EachEffectPlaysAndStopsItsOwnWholeTreeOfSystems) {
    // Two effects, one three deep with a hidden branch; each walk reaches its whole tree and
    // nothing of the other, whichever ran before.
    auto system = [](const char* name, GameObject* parent) {
        // Passing a null parent makes the system the root of an effect of its own.
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform());
        ParticleSystem* p = go->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        return p;
    };
    ParticleSystem* gem = system("Gem", nullptr);
    ParticleSystem* ring = system("Ring", gem->gameObject());
    ParticleSystem* spark = system("Spark", ring->gameObject());
    ParticleSystem* hidden = system("Hidden", gem->gameObject());
    hidden->gameObject()->SetActive(false);
    ParticleSystem* pop = system("Pop", nullptr);
    ParticleSystem* confetti = system("Confetti", pop->gameObject());
    // One digit per system in the order listed, so a failed comparison shows at once which one
    // differs.
    auto playing = [](std::initializer_list<ParticleSystem*> list) {
        std::string out;
        for (ParticleSystem* p : list) out += p->isPlaying() ? '1' : '0';
        return out;
    };
    pop->Play();
    gem->Play();
    // The zero is the inactive branch: Play on the root does not start it, while the system two
    // levels down does start.
    EXPECT_EQ(playing({gem, ring, spark, hidden, pop, confetti}), "111011");
    pop->Stop(true, true);
    EXPECT_EQ(playing({gem, ring, spark, hidden, pop, confetti}), "111000");
    // Spark is a child of Ring and must keep playing, which gives 101 below.
    ring->Stop(false, true);
    EXPECT_EQ(playing({gem, ring, spark}), "101") << "without children: the one system";
    EXPECT_TRUE(gem->IsAlive());
    gem->Stop(true, true);
    EXPECT_EQ(playing({gem, ring, spark, hidden, pop, confetti}), "000000");
    EXPECT_FALSE(gem->IsAlive());
}

TEST_F(HeadlessRenderTest, AHugeParticleCapInContentDoesNotTakeTheMemoryUpFront) {
    GameObject* go = GameObject::Create("Fx");
    // Inactive while it is set up, so the cap is in place before the component wakes.
    go->SetActive(false);
    ParticleSystem* p = go->AddComponent<ParticleSystem>();
    const TypeInfo* type = TypeRegistry::Find("ParticleSystem");
    ASSERT_NE(type, nullptr);
    NullReadContext ctx;
    std::string error;
    // Sets the cap through the reflected field rather than by assignment. The value is the largest
    // 32-bit signed int, so reserving room for that many particles on waking would ask for
    // gigabytes.
    ASSERT_TRUE(type->FindField("maxParticles")->Read(p, 2147483647, ctx, error)) << error;
    p->bursts = {{0, 5}};
    go->SetActive(true);  // wakes with the cap it was given
    Frames(1);
    EXPECT_EQ(p->particleCount(), 5);
}

TEST_F(HeadlessRenderTest, OverLifetimeKeysBlendFromBirthToDeath) {
    ParticleSystem* p = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    // Keys are spread evenly over the life: two colours sit at 0 and 1, three sizes at 0, 0.5 and
    // 1. At 0.25 the size is halfway from 1 to 2, so 1.5, and at 0.75 halfway from 2 to 0, so 1.
    p->colorOverLifetime = {{1, 1, 1, 1}, {1, 0, 0, 0}};
    p->sizeOverLifetime = {1, 2, 0};
    struct Case {
        float f, alpha, green, size;
    };
    for (const Case& c :
         {Case{0, 1, 1, 1}, Case{0.25f, 0.75f, 0.75f, 1.5f}, Case{0.5f, 0.5f, 0.5f, 2},
          Case{0.75f, 0.25f, 0.25f, 1}, Case{1, 0, 0, 0}}) {
        // The cases include both ends: at 1 the result is the last key itself, with no further key
        // to blend towards.
        EXPECT_NEAR(p->ColorAt(c.f).a, c.alpha, 1e-5f) << c.f;
        EXPECT_NEAR(p->ColorAt(c.f).g, c.green, 1e-5f) << c.f;
        EXPECT_NEAR(p->SizeAt(c.f), c.size, 1e-5f) << c.f;
    }
}

}  // namespace
}  // namespace Engine::Testing

/*
 * Checks materials, meshes and a template that combines the presentation components. The tests
 * load from the fixture's data folder, change a renderer or object, and read back colours, bounds
 * or component state. Failed loads are expected to give null, with some faults also checked
 * through captured log lines.
 */
#include "PresentFixture.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class PresentMaterial : public PresentTest {};

TEST_F(PresentMaterial, RendererInstanceLeavesTheSharedMaterialAlone) {
    auto shared = Material::Load("Materials/Team");
    ASSERT_NE(shared, nullptr);
    auto* a = GameObject::Create("A")->AddComponent<SkinnedMeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<SkinnedMeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Asking for material() gives the renderer its own copy, while sharedMaterial() leaves it on
    // the shared one. Colour changes made through the copy must therefore reach neither the loaded
    // material nor renderer b.
    ASSERT_TRUE(a->material()->HasProperty("_SubColor"));
    a->material()->SetColor("_SubColor", Color::red);
    EXPECT_EQ(a->material()->GetColor("_SubColor"), Color::red);
    EXPECT_EQ(shared->GetColor("_SubColor"), Color::blue);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->materials().front(), a->material());  // the copy is made once
    // Swapping in another material.
    auto flash = std::make_shared<Material>("Flash");
    flash->SetColor(Color::white);
    a->SetMaterial(flash);
    // A material handed in this way is used as it is, without another copy.
    EXPECT_EQ(a->material(), flash);
    EXPECT_EQ(a->kind(), MeshRendererKind::Skinned);
}

TEST_F(PresentMaterial, PropertiesAndBadFiles) {
    LogCapture log;
    Material m("M");
    EXPECT_FALSE(m.HasProperty("_Color"));
    // A missing colour reads as black and logs, rather than failing.
    EXPECT_EQ(m.GetColor("_Color"), Color::black);
    EXPECT_TRUE(log.Contains("no colour property"));
    m.SetColor(Color::green);
    EXPECT_EQ(m.color(), Color::green);
    EXPECT_EQ(Material::Load("Materials/Broken"), nullptr);
    EXPECT_EQ(Material::Load("Materials/Missing"), nullptr);
}

TEST_F(PresentMaterial, MeshesAndWorldBounds) {
    auto* go = GameObject::Create("Box");
    go->transform()->SetPosition({1, 2, 3});
    go->transform()->SetLocalScale({2, 2, 2});
    go->transform()->SetEulerAngles({0, 45, 0});
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::Primitive(PrimitiveType::Cube));
    Bounds b = r->bounds();
    EXPECT_EQ(b.center, (Vector3{1, 2, 3}));
    // Scale 2 gives the cube half sides of 1. Turned 45° about y, its reach along x is cos 45° +
    // sin 45° = 1.414, while the height is unchanged.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    for (auto* name : {"sphere", "capsule", "cylinder", "cube", "plane", "quad"})
        EXPECT_NE(Mesh::Load(name), nullptr) << name;
    EXPECT_NEAR(Mesh::Load("capsule")->bounds.size().y, 2.0f, 1e-4f);
    LogCapture log;
    auto obj = Mesh::Load("tri");  // a quad fanned into two triangles; the bad lines are skipped
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->triangleCount(), 2);
    EXPECT_TRUE(log.Contains("skipped 2 bad OBJ lines"));
    EXPECT_EQ(Mesh::Load("NoSuchMesh"), nullptr);
}

}  // namespace

namespace {

TEST_F(PresentMaterial, TemplatesSetUpEveryPresentationComponent) {
    LogCapture log;
    auto tpl = Resources::LoadTemplate("Prefab/Unit");
    ASSERT_NE(tpl, nullptr);
    GameObject* unit = Instantiate(*tpl);
    ASSERT_NE(unit, nullptr);
    for (auto& [level, line] : log.lines()) {  // the template names only registered types and fields
        // Lines about a state behaviour are passed over; any other error means the template holds
        // something the engine could not set up.
        if (line.find("state behaviour") == std::string::npos) {
            EXPECT_NE(level, LogLevel::Error) << line;
        }
    }
    auto* r = unit->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->mesh(), nullptr);
    ASSERT_EQ(r->sharedMaterials().size(), 1u);
    EXPECT_TRUE(r->sharedMaterial()->HasProperty("_SubColor"));
    auto* anim = unit->GetComponentInChildren<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_NE(anim->controllerData(), nullptr);
    auto* tween = unit->GetComponent<TweenAnimation>();
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->id, "Show");
    EXPECT_FLOAT_EQ(unit->GetComponent<AudioSource>()->volume, 0.5f);
    // Starts the tween from its beginning whatever its state, so the 0.6 s below are counted from
    // here.
    tween->DORestart();
    Engine::Advance(0.6f);
    EXPECT_EQ(unit->transform()->localScale(), (Vector3{2, 2, 2}));
    auto* hit = unit->GetComponentInChildren<ParticleSystem>(true);
    ASSERT_NE(hit, nullptr);
    hit->Play();
    Engine::Advance(1.5f);
    // Finishing must switch off the effect's own object, which shows that the stop action was read
    // from the template.
    EXPECT_FALSE(hit->gameObject()->activeSelf());  // stop action: disable
}

}  // namespace

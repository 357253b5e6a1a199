// Collider::bounds(): the world axis-aligned box of each shape, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::Bounds;
using engine::Collider;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Compares centre and half-size one component at a time, so a failure shows which axis is off.
// Extents are half the edge lengths: a cube of size 2 is expected as {1, 1, 1}.
void ExpectBox(const Bounds& b, const Vector3& center, const Vector3& extents) {
    constexpr float kTol = 1e-4f;
    EXPECT_NEAR(b.center.x, center.x, kTol);
    EXPECT_NEAR(b.center.y, center.y, kTol);
    EXPECT_NEAR(b.center.z, center.z, kTol);
    EXPECT_NEAR(b.extents.x, extents.x, kTol);
    EXPECT_NEAR(b.extents.y, extents.y, kTol);
    EXPECT_NEAR(b.extents.z, extents.z, kTol);
}

TEST_F(PhysicsTest, ColliderBoundsFollowPoseScaleAndShape) {
    const float h = std::sqrt(0.5f);  // cos 45°
    struct Case {
        const char* name;
        std::function<Collider*(GameObject*)> make;
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
        Vector3 center;
        Vector3 extents;
    };
    const Case cases[] = {
        {"sphere: the largest scale axis sets the radius",
         [](GameObject* go) {
             auto* s = go->AddComponent<engine::SphereCollider>();
             s->SetRadius(0.5f);
             // The offset is scaled per axis, unlike the radius: 2 + 1 × 3 puts the centre at y =
             // 5, while the radius becomes 0.5 × 3 = 1.5 in every direction.
             s->SetCenter({0, 1, 0});
             return s;
         },
         {1, 2, 3}, {}, {1, 3, 2}, {1, 5, 3}, {1.5f, 1.5f, 1.5f}},
        {"upright capsule: the unit body, centred half its height up",
         [](GameObject* go) {
             auto* c = go->AddComponent<engine::CapsuleCollider>();
             c->SetRadius(0.42f);
             c->SetHeight(1.8f);
             c->SetCenter({0, 0.9f, 0});
             return c;
         },
         {4, 0, -2}, {0, 90, 0}, {1, 1, 1}, {4, 0.9f, -2}, {0.42f, 0.9f, 0.42f}},
        {"capsule lying along x",
         [](GameObject* go) {
             auto* c = go->AddComponent<engine::CapsuleCollider>();
             c->SetRadius(0.5f);
             // The height includes both caps, so half of it is 1.5; the turn about z moves that
             // from y to x and leaves the radius of 0.5 on y and z.
             c->SetHeight(3);
             return c;
         },
         {}, {0, 0, 90}, {1, 1, 1}, {}, {1.5f, 0.5f, 0.5f}},
        {"capsule shorter than its caps is a sphere",
         [](GameObject* go) {
             auto* c = go->AddComponent<engine::CapsuleCollider>();
             c->SetRadius(1);
             // Two caps of radius 1 already span 2, so the smaller height has no effect and the
             // half-size on y is 1, not 0.5.
             c->SetHeight(1);
             return c;
         },
         {}, {}, {1, 1, 1}, {}, {1, 1, 1}},
        {"box turned 45° about y, centre offset turned with it",
         [](GameObject* go) {
             auto* b = go->AddComponent<engine::BoxCollider>();
             b->SetSize({2, 2, 2});
             // The turn takes {1, 0, 0} to {h, 0, -h}. The half-edges along x and z each add h to
             // both world axes, hence 2h, about 1.414, while y keeps 1.
             b->SetCenter({1, 0, 0});
             return b;
         },
         {}, {0, 45, 0}, {1, 1, 1}, {h, 0, -h}, {2 * h, 1, 2 * h}},
        {"mesh: its scaled vertices",
         [](GameObject* go) {
             auto* m = go->AddComponent<engine::MeshCollider>();
             m->SetTriangles({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}, {0, 1, 2});
             return m;
         },
         {0, 5, 0}, {}, {2, 1, 3}, {0, 5, 0}, {2, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make(c.name);
        go->transform()->SetPosition(c.position);
        go->transform()->SetRotation(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z));
        go->transform()->SetLocalScale(c.scale);
        // The pose is set before the collider exists and no step runs before the bounds are read,
        // so they must come from the transform alone.
        Collider* collider = c.make(go);
        ExpectBox(collider->bounds(), c.center, c.extents);
    }
}

TEST_F(PhysicsTest, ColliderBoundsMoveWithTheTransformAndAreEmptyWhileOff) {
    GameObject* parent = Make("Parent", {10, 0, 0});
    // The parent's scale reaches the child's offset as well as its radius: 10 + 2 × 1 = 12 for the
    // centre and 2 × 0.5 = 1 for the half-size.
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = Make("Child", {1, 0, 0}, 0, parent);
    auto* sphere = Sphere(child, 0.5f, true);
    ExpectBox(sphere->bounds(), {12, 0, 0}, {1, 1, 1});

    // Read at the transform's pose, without waiting for a physics step.
    parent->transform()->SetPosition({0, 3, 0});
    ExpectBox(sphere->bounds(), {2, 3, 0}, {1, 1, 1});
    // The box now spans x from 1 to 3, so the two points lie just inside and just outside its
    // face.
    EXPECT_TRUE(sphere->bounds().Contains({2.9f, 3, 0}));
    EXPECT_FALSE(sphere->bounds().Contains({3.1f, 3, 0}));

    sphere->SetEnabled(false);
    // A disabled collider gives a zero box at the world origin, not a zero box at its last centre.
    // Deactivating its object below must do the same.
    ExpectBox(sphere->bounds(), {}, {});
    sphere->SetEnabled(true);
    child->SetActive(false);
    ExpectBox(sphere->bounds(), {}, {});
    child->SetActive(true);
    ExpectBox(sphere->bounds(), {2, 3, 0}, {1, 1, 1});
}

}  // namespace
}  // namespace physicstest

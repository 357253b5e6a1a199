// Ray, sphere and box casts and overlaps against distances worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

constexpr int kMeshLayer = 1 << 16;

// A 10 x 10 ground at y = 0 (layer 16) and a 2 x 2 x 2 box centred at (20, 1, 0) (default layer).
class PhysicsQueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        ground = Ground(5);
        GameObject* b = Make("Box", {20, 1, 0});
        box = b->AddComponent<engine::BoxCollider>();
        box->SetSize({2, 2, 2});
    }
    engine::MeshCollider* ground = nullptr;
    engine::BoxCollider* box = nullptr;
};

TEST_F(PhysicsQueryTest, RaycastReportsPointNormalDistanceAndCollider) {
    struct Case {
        Vector3 origin, dir;
        int mask;
        bool hits;
        float distance;
        const char* name;
    };
    const Case cases[] = {
        {{0, 10, 0}, {0, -1, 0}, Physics::AllLayers, true, 10, "Ground"},
        {{20, 10, 0}, {0, -1, 0}, Physics::AllLayers, true, 8, "Box"},  // top face at y = 2
        {{17, 1, 0}, {1, 0, 0}, Physics::AllLayers, true, 2, "Box"},    // side face at x = 19
        {{20, 10, 0}, {0, -1, 0}, kMeshLayer, false, 0, ""},            // the box is not on the mask
        {{6, 10, 0}, {0, -1, 0}, Physics::AllLayers, false, 0, ""},     // past the ground's edge
        {{0, 10, 0}, {0, -1, 0}, Physics::AllLayers, false, 0, ""},     // too short (below)
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        float maxDistance = i == 5 ? 9.5f : Physics::Infinity;
        ++i;
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(c.origin, c.dir, &hit, maxDistance, c.mask), c.hits);
        if (!c.hits) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.x, c.origin.x + c.dir.x * c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.y, c.origin.y + c.dir.y * c.distance, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(hit.normal, -c.dir), 1, 1e-4f);
        EXPECT_EQ(hit.collider->name(), c.name);
    }
}

TEST_F(PhysicsQueryTest, RaycastAllGivesEveryHitNearestFirstAndCanSkipTriggers) {
    GameObject* zone = Make("Zone", {0, 4, 0});
    Sphere(zone, 1, true);
    auto hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->name(), "Zone");
    EXPECT_NEAR(hits[0].distance, 5, 1e-3f);
    EXPECT_EQ(hits[1].collider->name(), "Ground");
    EXPECT_NEAR(hits[1].distance, 10, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit, Physics::Infinity, Physics::AllLayers, false));
    EXPECT_EQ(hit.collider->name(), "Ground");
    // A ray that starts inside a volume does not hit it.
    ASSERT_TRUE(Physics::Raycast({0, 4, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->name(), "Ground");
}

// The unit ground check's casts: the centre at contact is origin + down × distance.
TEST_F(PhysicsQueryTest, SphereAndBoxCastDistances) {
    RaycastHit hit;
    // Straight onto the ground: the centre stops one radius above it.
    ASSERT_TRUE(Physics::SphereCast({0, 10, 0}, 0.5f, {0, -1, 0}, &hit, Physics::Infinity, kMeshLayer));
    EXPECT_NEAR(hit.distance, 9.5f, 2e-3f);
    EXPECT_NEAR(hit.point.y, 0, 2e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    EXPECT_EQ(hit.collider, ground);
    // Beside the edge: the ray misses, the sphere catches the edge at 0.3 across, so its centre
    // stops sqrt(0.5² - 0.3²) = 0.4 above the ground.
    EXPECT_FALSE(Physics::Raycast({5.3f, 10, 0}, {0, -1, 0}, nullptr, Physics::Infinity, kMeshLayer));
    ASSERT_TRUE(Physics::SphereCast({5.3f, 10, 0}, 0.5f, {0, -1, 0}, &hit, Physics::Infinity, kMeshLayer));
    EXPECT_NEAR(hit.distance, 9.6f, 2e-3f);
    // Onto the box's top face.
    ASSERT_TRUE(Physics::SphereCast({20, 10, 0}, 0.5f, {0, -1, 0}, &hit));
    EXPECT_NEAR(hit.distance, 7.5f, 2e-3f);
    EXPECT_EQ(hit.collider, box);
    ASSERT_TRUE(Physics::BoxCast({0, 10, 0}, {0.5f, 0.5f, 0.5f}, {0, -1, 0}, &hit,
                                 engine::Quaternion::identity, Physics::Infinity, kMeshLayer));
    EXPECT_NEAR(hit.distance, 9.5f, 2e-3f);
    // Too short, and a sphere that starts inside the box: neither reports anything.
    EXPECT_FALSE(Physics::SphereCast({0, 10, 0}, 0.5f, {0, -1, 0}, nullptr, 9));
    EXPECT_FALSE(Physics::SphereCast({20, 1, 0}, 0.5f, {0, -1, 0}, &hit, 3));
}

TEST_F(PhysicsQueryTest, OverlapSphereFindsTouchingCollidersInCreationOrder) {
    GameObject* a = Make("A", {2, 1, 0});
    Sphere(a, 0.5f, true);
    GameObject* b = Make("B", {0, 1.4f, 0});
    Sphere(b, 0.5f, false);
    auto found = Physics::OverlapSphere({1, 0.9f, 0}, 1);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], ground);
    EXPECT_EQ(found[1]->name(), "A");
    EXPECT_EQ(found[2]->name(), "B");
    found = Physics::OverlapSphere({1, 0.9f, 0}, 1, ~kMeshLayer, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name(), "B");
}

// Colliders of one body on several child objects are told apart by queries.
TEST_F(PhysicsQueryTest, QueriesNameTheChildColliderOfABody) {
    GameObject* root = Make("Root", {0, 5, 0});
    engine::Rigidbody* body = Kinematic(root);
    GameObject* left = Make("Left", {-2, 0, 0}, 0, root);
    left->AddComponent<engine::BoxCollider>();
    GameObject* right = Make("Right", {2, 0, 0}, 0, root);
    Sphere(right, 0.5f, false);
    Steps();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-2, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->name(), "Left");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.rigidbody(), body);
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->name(), "Right");
    // Moving the body moves its children's volumes with it.
    root->transform()->SetPosition({0, 7, 0});
    Steps();
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    // Scaled objects scale their volumes.
    right->transform()->SetLocalScale({2, 2, 2});
    Steps();
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, &hit));
    EXPECT_NEAR(hit.distance, 2, 1e-4f);
}

}  // namespace
}  // namespace physicstest

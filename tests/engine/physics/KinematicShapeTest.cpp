// A kinematic unit whose only solid collider sits on a child at an offset is carried by its
// Bullet body directly; with a second child it goes through the compound. Both must look alike.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

struct UnitCase {
    const char* name;
    bool secondChild;
};

// The unit walks and tips over at once, so the capsule's centre moves faster than the unit's
// origin: the contact must report the origin's velocity, and casts must find the capsule where
// its child puts it.
TEST_F(PhysicsTest, KinematicUnitWithOffsetCapsuleReportsItsOriginAndItsCapsule) {
    for (const UnitCase& c : {UnitCase{"one child", false}, UnitCase{"two children", true}}) {
        SCOPED_TRACE(c.name);
        GameObject* unit = Make("Unit");
        Kinematic(unit)->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        GameObject* fuselage = Make("Fuselage", {}, 0, unit);
        auto* capsule = fuselage->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.35f);
        capsule->SetHeight(1.7f);
        capsule->SetCenter({0, 0.85f, 0});
        if (c.secondChild) Sphere(Make("Head", {0, 4, 0}, 0, unit), 0.2f, false);
        Steps(2);

        // The ray meets the capsule at its offset, not at the unit's origin.
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({5, 1.2f, 0}, {-1, 0, 0}, &hit));
        EXPECT_EQ(hit.collider, capsule);
        EXPECT_NEAR(hit.point.x, 0.35f, 1e-3f);

        GameObject* ball = Make("Ball", {0.3f, 0.5f, 0});
        auto* body = ball->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        auto* sphere = Sphere(ball, 0.3f, false);
        auto* rec = ball->AddComponent<Recorder>();
        unit->transform()->SetPositionAndRotation({0.02f, 0, 0}, Quaternion::Euler(0, 0, 10));
        Steps();
        ASSERT_EQ(rec->collisions.size(), 1u);
        const engine::Collision& col = rec->collisions[0];
        EXPECT_EQ(col.collider, capsule);
        EXPECT_EQ(col.gameObject, fuselage);
        ASSERT_FALSE(col.contacts.empty());
        EXPECT_EQ(col.contacts[0].thisCollider, sphere);
        EXPECT_EQ(col.contacts[0].otherCollider, capsule);
        // 0.02 per 0.02 s step along x; the tipping alone would add several metres per second.
        EXPECT_NEAR(col.relativeVelocity.x, 1, 1e-3f);
        EXPECT_NEAR(col.relativeVelocity.y, 0, 1e-3f);
        EXPECT_NEAR(col.relativeVelocity.z, 0, 1e-3f);

        engine::DestroyImmediate(ball);
        engine::DestroyImmediate(unit);
        Steps();
        TakeJournal();
    }
}

}  // namespace
}  // namespace physicstest

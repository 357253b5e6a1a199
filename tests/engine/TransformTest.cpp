// Transforms turned about a point.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;
using enginetest::EngineTest;

// Runs RotateAround over a table of turns and compares the resulting world position and forward
// direction. Each case starts from an unrotated object, so the expected forward is simply +z after
// the turn. The table also covers an axis of zero length, which leaves the pose alone, and a
// parent that is itself turned and scaled.
class TransformTest : public EngineTest {};

TEST_F(TransformTest, RotateAroundTurnsPositionAndRotationAboutTheWorldAxis) {
    struct Case {
        const char* what;
        Vector3 point, axis;
        float degrees;
        Vector3 start, position, forward;
        bool parented;  // under a turned and scaled parent: the turn is still about the world axis
    } cases[] = {
        {"a quarter turn right", {0, 0, 0}, Vector3::up, 90, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, false},
        {"left about a point off the origin",
         {1, 2, 3},
         Vector3::up,
         -90,
         {1, 2, 4},
         {0, 2, 3},
         {-1, 0, 0},
         false},
        {"pitching down", {0, 0, 0}, Vector3::right, 90, {0, 0, 2}, {0, -2, 0}, {0, -1, 0}, false},
        {"an axis of any length", {0, 1, 0}, {0, 5, 0}, 180, {0, 1, 1}, {0, 1, -1}, {0, 0, -1}, false},
        {"a whole turn", {3, 0, 0}, Vector3::up, 360, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, false},
        {"no axis", {0, 0, 0}, Vector3::zero, 45, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, false},
        {"under a parent", {0, 0, 0}, Vector3::up, 90, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition({5, 0, 0});
        parent->transform()->SetEulerAngles({0, 30, 0});
        parent->transform()->SetLocalScale({2, 2, 2});
        Transform* t = GameObject::Create("Eye", c.parented ? parent->transform() : nullptr)->transform();
        // Sets the world pose after parenting, so the parented case can expect the same numbers as
        // the first one. For "left about a point", the offset (0, 0, 1) turns to (-1, 0, 0), and
        // adding the point gives (0, 2, 3).
        t->SetPositionAndRotation(c.start, Quaternion::identity);
        t->RotateAround(c.point, c.axis, c.degrees);
        EXPECT_LT(Vector3::Distance(t->position(), c.position), 1e-4f)
            << t->position().x << " " << t->position().z;
        EXPECT_LT(Vector3::Distance(t->forward(), c.forward), 1e-4f);
        EXPECT_TRUE(t->hasChanged);
        DestroyImmediate(parent);
        // A parented eye went with its parent above, and t must not be touched after that.
        if (!c.parented) DestroyImmediate(t->gameObject());
    }
}

}  // namespace

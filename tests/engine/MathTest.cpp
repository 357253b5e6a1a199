/*
 * Pins the math types to values worked out by hand, mostly from tables of input and expected
 * output. The conventions they share are a left-handed space with y up and z forward, angles in
 * degrees unless a name says radians, and column-major matrices. Near compares by distance,
 * SameRotation builds on it to ignore a quaternion's sign, and NearMatrix compares element by
 * element. Where plain EXPECT_EQ is used on vectors and quaternions, the types' own approximate
 * equality decides. Bad input is expected to give a defined result, in several cases with a logged
 * line that a capture picks up.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Math.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    // The tolerance applies to the length of the difference, not to each component. A NaN makes
    // the comparison false and so counts as a failure.
    if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Same rotation, either sign: compares what the rotations do to two axes.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
    // Two axes that are not parallel fix a rotation completely, so agreement on forward and up is
    // enough. Comparing components would fail for q and -q, which turn everything alike.
    for (const Vector3& v : {Vector3::forward, Vector3::up}) {
        ::testing::AssertionResult r = Near(a * v, b * v, tol);
        if (!r) return r << " (rotating " << v.x << "," << v.y << "," << v.z << ")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    // Stops at the first difference. The index runs down the columns, so element 12 is row 0 of
    // column 3.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tol) {
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// The reference for Euler: the rightmost factor acts first, so z is applied, then x, then y.
Quaternion ZxyProduct(float x, float y, float z) {
    return Quaternion::AngleAxis(y, Vector3::up) * Quaternion::AngleAxis(x, Vector3::right) *
           Quaternion::AngleAxis(z, Vector3::forward);
}

}  // namespace

TEST(MathRotation, AxisConventionsAndEulerOrder) {
    struct Case {
        const char* what;
        Quaternion q;
        Vector3 in, out;
    };
    // Each mixed case gives another result in the wrong order. For Euler(90, 90, 0), pitch first
    // sends forward to down, which the yaw leaves alone; yaw first would send it to right, which
    // the pitch leaves alone.
    const Case cases[] = {
        {"yaw 90 turns forward right", Quaternion::AngleAxis(90, Vector3::up), Vector3::forward,
         Vector3::right},
        {"pitch 90 turns forward down", Quaternion::AngleAxis(90, Vector3::right), Vector3::forward,
         Vector3::down},
        {"roll 90 turns up left", Quaternion::AngleAxis(90, Vector3::forward), Vector3::up, Vector3::left},
        {"Euler x", Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},
        {"Euler y", Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
        {"Euler z", Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},
        // Orders differ only when two axes mix; these pin z before x before y.
        {"z before y", Quaternion::Euler(0, 90, 90), Vector3::right, Vector3::up},
        {"x before y", Quaternion::Euler(90, 90, 0), Vector3::forward, Vector3::down},
        {"z before x", Quaternion::Euler(90, 0, 90), Vector3::right, Vector3::forward},
        {"Euler from a vector", Quaternion::Euler(Vector3{0, -90, 0}), Vector3::forward, Vector3::left},
        {"composition applies the right factor first",
         Quaternion::AngleAxis(90, Vector3::up) * Quaternion::AngleAxis(90, Vector3::right), Vector3::forward,
         Vector3::down},
        {"inverse undoes", Quaternion::Inverse(Quaternion::Euler(10, 20, 30)) * Quaternion::Euler(10, 20, 30),
         Vector3{1, 2, 3}, Vector3{1, 2, 3}},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(c.q * c.in, c.out)) << c.what;

    // Includes angles beyond a full turn and a pitch of 90, where the readout of angles is
    // ambiguous but the product is not.
    const float triples[][3] = {{10, 20, 30}, {-45, 170, 95}, {90, 30, 60}, {200, -30, 400}, {0, 0, 0}};
    for (const auto& t : triples) {
        // Quaternion equality tells q from -q, so this pins the sign of the result as well as the
        // rotation.
        EXPECT_EQ(Quaternion::Euler(t[0], t[1], t[2]), ZxyProduct(t[0], t[1], t[2]))
            << t[0] << "," << t[1] << "," << t[2];
    }
}

TEST(MathRotation, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in, out;
    };
    // Angles come back in [0, 360), so -30 reads 330. At a pitch of 90 only y - z survives: 30 and
    // 20 read as 10 and 0. At -90 it is y + z: 50 and 0.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{350, 359, 1}, {350, 359, 1}},
        {{-30, -40, -50}, {330, 320, 310}},
        {{45, 270, 135}, {45, 270, 135}},
        {{100, 0, 0}, {80, 180, 180}},  // past straight down is the same as down-and-turned-round
        {{0, 720, 0}, {0, 0, 0}},
        // Gimbal lock: only y - z (or y + z) is defined, and z reads 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{270, 45, 0}, {270, 45, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        // Near works on raw degrees here and treats 359.999 and 0 as far apart, so an angle
        // expected at 0 must not come out just below 360.
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_TRUE(Near(e, c.out, 2e-3f)) << "from " << c.in.x << "," << c.in.y << "," << c.in.z;
    }

    // Every rotation comes back as the same rotation with each angle in [0, 360), including
    // ones a hair away from the lock.
    std::vector<Vector3> inputs;
    // 25 pitches times 13 yaws times 13 rolls. Multiples of 15 are exact in float, so the loops do
    // reach 180.
    for (float x = -180; x <= 180; x += 15) {
        for (float y = -180; y <= 180; y += 30) {
            for (float z = -180; z <= 180; z += 30) inputs.push_back({x, y, z});
        }
    }
    for (float x : {89.99f, 89.9999f, 90.0001f, -89.999f, 270.001f}) inputs.push_back({x, 37, 71});
    for (const Vector3& in : inputs) {
        Quaternion q = Quaternion::Euler(in);
        Vector3 e = q.eulerAngles();
        // The upper bound is strict for a reason: adding 360 to a tiny negative float can round to
        // exactly 360.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(e[i] >= 0.0f && e[i] < 360.0f) << e[i];
        // Compared as rotations, because several angle triples describe the same one, above all
        // near the lock.
        ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-5f)) << in.x << "," << in.y << "," << in.z;
    }
}

TEST(MathRotation, LookRotationAndFromTo) {
    struct Case {
        Vector3 forward, up, expectForward, expectUp;
    };
    // The up vector {0, 1, 1} has length sqrt(2), so its unit form has 0.7071 in both places.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {Vector3::forward, Vector3::up, Vector3::forward, Vector3::up},
        {Vector3::right, Vector3::up, Vector3::right, Vector3::up},
        {{0, 0, -3}, Vector3::up, Vector3::back, Vector3::up},
        {Vector3::down, Vector3::forward, Vector3::down, Vector3::forward},
        {Vector3::forward, Vector3::right, Vector3::forward, Vector3::right},
        // A slanted up is squared against forward.
        {Vector3::right, {0, 1, 1}, Vector3::right, {0, h, h}},
        // An up parallel to forward still faces forward.
        {Vector3::up, Vector3::up, Vector3::up, Vector3::back},
    };
    for (const Case& c : cases) {
        // Forward alone leaves the roll open, so the expected up is checked too. The length of
        // forward plays no part, as {0, 0, -3} shows.
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::forward, c.expectForward)) << c.forward.x << c.forward.y << c.forward.z;
        EXPECT_TRUE(Near(q * Vector3::up, c.expectUp)) << c.forward.x << c.forward.y << c.forward.z;
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::left), Quaternion::Euler(0, -90, 0));

    {
        LogCapture log;
        // A zero direction has no rotation to offer: the result is identity and a line is logged.
        EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
        EXPECT_TRUE(log.Contains("Look rotation viewing vector is zero"));
    }

    // For the last three pairs the cross product is zero, so it cannot supply the turning axis and
    // another perpendicular axis has to be used.
    const Vector3 pairs[][2] = {{Vector3::forward, Vector3::right},
                                {{1, 2, 3}, {-2, 0.5f, 1}},
                                {Vector3::forward, Vector3::back},
                                {Vector3::up, Vector3::down},
                                {{1, 0, 1}, {-1, 0, -1}}};
    for (const auto& p : pairs) {
        Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        // The rotation carries direction but not length, hence both sides are normalized.
        EXPECT_TRUE(Near(q * p[0].normalized(), p[1].normalized())) << p[1].x << p[1].y << p[1].z;
    }
    // Turning a level direction round keeps it level.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::up, Vector3::up));
}

TEST(MathRotation, InterpolationAndAngles) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 100, 0);
    // Negating all four components leaves the rotation unchanged, which makes this a second name
    // for b.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_FLOAT_EQ(Quaternion::Angle(a, b), 90.0f);
    EXPECT_FLOAT_EQ(Quaternion::Angle(a, negB), 90.0f);
    EXPECT_NE(b, negB);  // equality is by dot product, not by rotation

    struct Case {
        const char* what;
        Quaternion got, want;
    };
    // From 10 to 100 degrees, t = 0.25 gives 10 + 22.5 = 32.5. With negB the dot product is
    // negative, and blending without flipping a sign would go the long way round. Lerp is compared
    // at 0.5, where symmetry makes it agree with Slerp; between there and the ends the two differ
    // slightly. A negative step moves away from the target: 10 - 10 = 0.
    const Case cases[] = {
        {"slerp start", Quaternion::Slerp(a, b, 0), a},
        {"slerp end", Quaternion::Slerp(a, b, 1), b},
        {"slerp middle", Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 55, 0)},
        {"slerp quarter", Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 32.5f, 0)},
        {"slerp clamps t", Quaternion::Slerp(a, b, 2), b},
        {"slerp takes the short way", Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 55, 0)},
        {"lerp middle", Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 55, 0)},
        {"lerp takes the short way", Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 55, 0)},
        {"rotate towards by a step", Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 40, 0)},
        {"rotate towards stops at the target", Quaternion::RotateTowards(a, b, 1000), b},
        {"rotate towards backwards", Quaternion::RotateTowards(a, b, -10), Quaternion::Euler(0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_TRUE(SameRotation(c.got, c.want)) << c.what;

    float angle = 0;
    Vector3 axis;
    // The axis has length 2 and comes back as a unit vector, with the angle unaffected by that
    // length.
    Quaternion::AngleAxis(70, Vector3{0, -2, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::down));
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);

    // Vector angles: unsigned 0..180, signed by the turn about the axis (clockwise positive,
    // like AngleAxis).
    struct AngleCase {
        Vector3 from, to, axis;
        float angle, signedAngle;
    };
    // Turning the axis over flips the sign, as in the 45-degree case about down. A half turn has
    // no preferred side and reads +180; a zero vector has no direction and reads 0.
    const AngleCase angles[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90, 90},
        {Vector3::forward, Vector3::left, Vector3::up, 90, -90},
        {Vector3::forward, {1, 0, 1}, Vector3::down, 45, -45},
        {Vector3::forward, Vector3::back, Vector3::up, 180, 180},
        {Vector3::forward, {0, 0, 5}, Vector3::up, 0, 0},
        {Vector3::zero, Vector3::right, Vector3::up, 0, 0},
    };
    for (const AngleCase& c : angles) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.to.x << c.to.z;
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f) << c.to.x << c.to.z;
    }
    for (float deg : {-170.0f, -30.0f, 5.0f, 120.0f}) {
        // The slight height of 0.1 makes the angle between the full vectors smaller than the turn,
        // so both are projected onto the level plane before measuring.
        Vector3 v{0.3f, 0.1f, 1};
        Vector3 turned = Quaternion::AngleAxis(deg, Vector3::up) * v;
        EXPECT_NEAR(Vector3::SignedAngle(Vector3::ProjectOnPlane(v, Vector3::up),
                                         Vector3::ProjectOnPlane(turned, Vector3::up), Vector3::up),
                    deg, 1e-3f);
    }
}

TEST(MathMatrix, TrsInverseAndProjections) {
    const Vector3 pos{1, 2, 3};
    const Quaternion rot = Quaternion::AngleAxis(90, Vector3::up);
    const Matrix4x4 trs = Matrix4x4::TRS(pos, rot, {2, 2, 2});
    // Scale right to (2,0,0), yaw it to (0,0,-2), move by pos.
    EXPECT_TRUE(Near(trs.MultiplyPoint(Vector3::right), {1, 2, 1}));
    // The 3x4 form agrees with the full one here because the bottom row of a TRS matrix is 0, 0,
    // 0, 1.
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(Vector3::right), {1, 2, 1}));
    // A vector ignores the translation: (1, 2, 1) less the position (1, 2, 3) is (0, 0, -2).
    EXPECT_TRUE(Near(trs.MultiplyVector(Vector3::right), {0, 0, -2}));
    EXPECT_TRUE(Near(trs.GetPosition(), pos));
    EXPECT_FLOAT_EQ(trs.m[12], 1.0f);  // column-major: translation in the last column
    // Indexed as row, then column, so this is the y of the translation.
    EXPECT_FLOAT_EQ(trs(1, 3), 2.0f);
    EXPECT_EQ(trs.GetColumn(3), (Vector4{1, 2, 3, 1}));
    // Read from the right: scale, then rotate, then translate. Another order would rotate or scale
    // the offset too.
    EXPECT_TRUE(
        NearMatrix(trs, Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale({2, 2, 2})));
    EXPECT_TRUE(NearMatrix(trs.transpose().transpose(), trs));
    EXPECT_FLOAT_EQ(trs.transpose()(3, 1), 2.0f);

    // Uneven scale rules out using the transpose as an inverse, and the perspective and dense
    // matrices have a bottom row other than 0, 0, 0, 1, so the inverse has to be a full 4x4 one.
    const Matrix4x4 skewed = Matrix4x4::TRS({-4, 0.5f, 9}, Quaternion::Euler(33, -71, 12), {0.5f, 3, 1.5f});
    const Matrix4x4 persp = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    const Matrix4x4 dense{{2, -1, 0.5f, 3, 1, 4, -2, 0.25f, -3, 0.5f, 1, 2, 0.75f, -1, 2, 5}};
    for (const Matrix4x4& mat : {trs, skewed, persp, dense}) {
        // Both orders are checked, each against identity.
        EXPECT_TRUE(NearMatrix(mat * mat.inverse(), Matrix4x4::identity));
        EXPECT_TRUE(NearMatrix(mat.inverse() * mat, Matrix4x4::identity));
    }
    EXPECT_TRUE(Near(trs.inverse().MultiplyPoint({1, 2, 1}), Vector3::right));
    // Flattening y makes the determinant 0. There is no inverse, and the zero matrix is returned
    // in its place.
    EXPECT_TRUE(NearMatrix(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero));

    Vector4 column{5, 6, 7, 1};
    Matrix4x4 edited;
    edited.SetColumn(3, column);
    // The zero point is multiplied away by the first three columns, so the result comes from
    // column 3 alone, with w = 1.
    EXPECT_TRUE(Near(edited.MultiplyPoint(Vector3::zero), {5, 6, 7}));

    // OpenGL clip space: the camera looks down -Z; near maps to -1 and far to +1.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 10);
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -10}), {0, 0, 1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({2, 1, -1}), {1, 1, -1}));        // frustum corner at the near plane
    EXPECT_TRUE(Near(p.MultiplyPoint({-20, -10, -10}), {-1, -1, 1}));  // and at the far plane
    // Left, right, bottom, top, near, far: each pair maps to -1 and 1, and points in front of the
    // camera have negative z.
    const Matrix4x4 o = Matrix4x4::Ortho(0, 4, -1, 3, 0.5f, 10);
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 3, -0.5f}), {1, 1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({0, -1, -10}), {-1, -1, 1}));

    // The matrix places an object at the first point facing the second; it is not a view matrix.
    // The distance of 5 does not scale anything, so one unit forward lands at x = 1 + 1 = 2.
    const Matrix4x4 look = Matrix4x4::LookAt({1, 0, 0}, {6, 0, 0}, Vector3::up);
    EXPECT_TRUE(Near(look.MultiplyVector(Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(look.MultiplyPoint(Vector3::forward), {2, 0, 0}));

    LogCapture log;
    EXPECT_TRUE(NearMatrix(Matrix4x4::Perspective(60, 0, 1, 10), Matrix4x4::identity));
    EXPECT_TRUE(NearMatrix(Matrix4x4::Ortho(0, 0, -1, 1, 0, 1), Matrix4x4::identity));
    // One line for the zero aspect and one for left equal to right. The count is taken before the
    // GetColumn call, which logs a line of its own.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(edited.GetColumn(4), Vector4::zero);
    EXPECT_TRUE(log.Contains("index 4 is out of range"));
}

TEST(MathVector, Helpers) {
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);  // left-handed
    // Below a small length there is no dependable direction, so the result is zero instead of a
    // division by almost nothing.
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero);
    EXPECT_EQ((Vector3{0, 3, 4}).normalized(), (Vector3{0, 0.6f, 0.8f}));
    // Length 5 is cut to 2.5, so each component is halved; a vector within the limit is returned
    // unchanged.
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 2.5f), (Vector3{0, 1.5f, 2}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10), (Vector3{0, 3, 4}));
    // The length of the second vector has no influence, and a zero one gives zero.
    EXPECT_EQ(Vector3::Project({2, 3, 4}, {0, 5, 0}), (Vector3{0, 3, 0}));
    EXPECT_EQ(Vector3::Project({2, 3, 4}, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane({2, 3, 4}, {0, 5, 0}), (Vector3{2, 0, 4}));
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up), (Vector3{1, 1, 0}));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, 3), (Vector3{3, 0, 0}));
    // The distance is 1 and the step 3: the move stops at the target.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {1, 0, 0}, 3), (Vector3{1, 0, 0}));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 1.5f), Vector3::one);
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 1.5f), Vector3::one * 1.5f);
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), (Vector3{2, 6, 12}));
    EXPECT_EQ(Vector2::Lerp(Vector2::zero, Vector2{4, 2}, 0.5f), (Vector2{2, 1}));
    EXPECT_EQ((Vector2{3, 4}).normalized(), (Vector2{0.6f, 0.8f}));
    // The threshold lies between these two: 3e-6 apart is equal, 2e-5 apart is not.
    EXPECT_EQ(Vector3::zero, (Vector3{3e-6f, 0, 0}));  // approximate equality
    EXPECT_NE(Vector3::zero, (Vector3{2e-5f, 0, 0}));

    Ray ray({1, 0, 0}, {0, 0, 5});
    // The ray normalizes its direction; with the length of 5 kept, the point would lie at z = 10.
    EXPECT_EQ(ray.GetPoint(2), (Vector3{1, 0, 2}));

    LogCapture log;
    Vector3 v{7, 8, 9};
    EXPECT_EQ(v[2], 9.0f);
    EXPECT_EQ(v[3], 7.0f);  // out of range: logged, reads x
    EXPECT_TRUE(log.Contains("Vector3 index 3 is out of range"));
}

TEST(MathVector, RotateTowards) {
    const float quarter = Mathf::PI / 2;
    struct Case {
        const char* what;
        Vector3 current, target;
        // The angle step is in radians, unlike the degrees that Quaternion::RotateTowards takes.
        // Both are limits for one step, and the second applies to the length.
        float maxRadians, maxMagnitude;
        Vector3 expected;
    };
    // Direction and length move independently. With a length step of 0 the result stays at length
    // 1 although the target is 3 long; with 1.5, length 1 moves toward 5 and reaches 2.5. A third
    // of a quarter turn is 30 degrees, giving 0.5 up and 0.866 forward. A zero vector has no
    // direction to turn, so the move is straight: 10 less 4 is 6.
    const Case cases[] = {
        {"step short of the angle", Vector3::forward, Vector3::right, quarter / 2, 0,
         Vector3{1, 0, 1}.normalized()},
        {"step past the angle lands on the target direction", Vector3::forward, Vector3::right * 3, 4, 0,
         Vector3::right},
        {"length moves by at most its step", Vector3::forward, Vector3::forward * 5, 1, 1.5f, {0, 0, 2.5f}},
        {"length reaches the target length", Vector3::forward * 2, Vector3::up, 4, 5, Vector3::up},
        {"opposite level directions turn about up", Vector3::forward, Vector3::back, quarter, 0, Vector3::right},
        {"opposite vertical directions turn about right", Vector3::up, Vector3::down, quarter, 0,
         Vector3::forward},
        {"toward straight up", Vector3::forward, Vector3::up * 4, quarter / 3, 0,
         Vector3{0, 0.5f, 0.8660254f}},
        {"negative angle turns away", Vector3::forward, Vector3::right, -quarter, 0, Vector3::left},
        {"zero current moves straight", Vector3::zero, {0, 0, 10}, 1, 3, {0, 0, 3}},
        {"zero target moves straight", {0, 0, 10}, Vector3::zero, 1, 4, {0, 0, 6}},
        {"both zero", Vector3::zero, Vector3::zero, 1, 1, Vector3::zero},
        {"nearly zero current", {1e-6f, 0, 0}, Vector3::forward, 1, 0, {1e-6f, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 r = Vector3::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude);
        // Zero and opposite vectors are where normalizing or a missing turning axis could give
        // NaN, so this is checked separately.
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z)) << c.what;
        EXPECT_TRUE(Near(r, c.expected)) << c.what;
    }
}

TEST(MathShapes, BoundsRectAndColors) {
    Bounds b({0, 0, 0}, {2, 4, 6});  // size, not extents
    EXPECT_EQ(b.extents, (Vector3{1, 2, 3}));
    EXPECT_TRUE(b.Contains({1, 2, 3}));  // boundary is inside
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // Growing to a point moves just the sides that need it: x now runs from -1 to 5, so the center
    // shifts while min stays.
    b.Encapsulate(Vector3{5, 0, 0});
    EXPECT_EQ(b.min(), (Vector3{-1, -2, -3}));
    EXPECT_EQ(b.max(), (Vector3{5, 2, 3}));
    b.Encapsulate(Bounds({0, 10, 0}, {2, 2, 2}));
    EXPECT_EQ(b.max(), (Vector3{5, 11, 3}));
    // b reaches x = 5 and the other box runs from 5 to 7; at 6.5 it starts at 5.5 and misses.
    EXPECT_TRUE(b.Intersects(Bounds({6, 0, 0}, {2, 2, 2})));  // touching faces
    EXPECT_FALSE(b.Intersects(Bounds({6.5f, 0, 0}, {2, 2, 2})));

    Rect r{10, 20, 30, 40};
    // The last two values are width and height: 10 + 15 and 20 + 20.
    EXPECT_EQ(r.center(), (Vector2{25, 40}));
    EXPECT_TRUE(r.Contains({10, 20}));
    // The near edges are inside and the far ones outside, so two rectangles side by side do not
    // both claim a point on their shared edge.
    EXPECT_FALSE(r.Contains({40, 30}));  // the far edge is outside
    EXPECT_FALSE(r.Contains({20, 60}));

    EXPECT_FLOAT_EQ(Color{}.a, 1.0f);
    Color32 c32 = Color{1.2f, -0.1f, 0.25f, 0.5f};
    EXPECT_EQ(c32, (Color32{255, 0, 64, 128}));  // clamped; 63.75 -> 64, 127.5 -> 128 (even)
    // Dividing by 255 turns 51 into 0.2.
    Color back = Color32{255, 0, 51, 255};
    EXPECT_EQ(back, (Color{1, 0, 0.2f, 1}));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    // Arithmetic does not clamp: alpha is 0.5 from the scaled red plus 1 from the product, 1.5 in
    // all.
    EXPECT_EQ(Color::red * 0.5f + Color::blue * Color::gray, (Color{0.5f, 0, 0.5f, 1.5f}));  // alpha adds too
}

TEST(Mathf, RoundingAnglesAndDamping) {
    // Halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. Values too large for an int
    // stop at its limits and NaN gives 0, where a bare cast would be undefined.
    const std::pair<float, int> rounds[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2},   {3.5f, 4},        {-0.5f, 0},        {-1.5f, -2}, {-2.5f, -2},
        {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {NAN, 0}};
    for (const auto& [in, out] : rounds) EXPECT_EQ(Mathf::RoundToInt(in), out) << in;
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);

    struct DeltaCase {
        float current, target, delta;
    };
    // The result lies above -180 and up to 180, so an exact half turn reads +180 from either side.
    // From -370 to 370 is 740, which is two full turns and 20.
    const DeltaCase deltas[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180},
                                {0, 190, -170}, {0, 540, 180}, {720, 30, 30}, {-370, 370, 20}};
    for (const DeltaCase& c : deltas) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    // The short way from 350 is +20, so halfway is 360; the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    // A negative input wraps upward: -1 + 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.0f);
    // Rises to 3 and comes back, so 4 is one step into the return.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);  // int bounds still clamp a float
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    // Equal ends would divide by zero; the answer is 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));

    // Approaches without overshoot and settles.
    float value = 0, velocity = 0;
    // `velocity` is passed by reference and carries the motion from step to step. 300 steps of
    // 1/60 make 5 seconds, long against a smooth time of 0.3, so the value has settled by the end.
    for (int i = 0; i < 300; ++i) {
        float next = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
        ASSERT_GE(next, value);
        ASSERT_LE(next, 10.0f);
        value = next;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    // One step: the spring's own formula, with the speed cap applied to the distance.
    velocity = 0;
    EXPECT_NEAR(Mathf::SmoothDamp(0, 100, velocity, 1, 1, 0.1f), 0.01726f, 1e-4f);
    // A paused frame at the target leaves a usable velocity.
    velocity = 0;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(5, 5, velocity, 0.3f, Mathf::Infinity, 0), 5.0f);
    // Deriving the speed from a move of 0 over a time of 0 would give NaN, and that would spoil
    // each later step fed with this variable.
    EXPECT_FALSE(std::isnan(velocity));
}

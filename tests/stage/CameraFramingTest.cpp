// The follow camera's choice of actor and the framing camera: its box, distance, shake and roll,
// and the targets that register themselves.
#include <gtest/gtest.h>

#include <cmath>

#include "stage/CameraFixture.h"

namespace stage_test {
namespace {

// A renderer of a fixed box around its object.
class BoxRenderer : public engine::Renderer {
public:
    // Full edge lengths, not half extents: size 2 at x = 4 spans 3 to 5. The centre is read from
    // the transform on each call, so the box follows its object.
    engine::Vector3 size{1, 1, 1};
    engine::Bounds bounds() const override { return engine::Bounds(transform()->position(), size); }
};

// isfinite rejects infinities as well as NaN, and one bad component is enough to fail the vector.
bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Three actors and a bare follow camera without the stage controller, so target choice and gliding
// are tested on their own.
class CameraFollowTest : public CameraFixture {
protected:
    // The actors must exist before the camera is activated, because enabling the follower picks
    // its first target from them.
    void SetUp() override {
        CameraFixture::SetUp();
        // The vector's size is read before the push, so A, B and C stand at x = 0, 5 and 10.
        for (const char* name : {"A", "B", "C"})
            actors_.push_back(MakeActor(name, {static_cast<float>(actors_.size()) * 5, 0, 0}));
        engine::GameObject* go = engine::GameObject::Create("FollowCamera");
        go->SetActive(false);
        follow_ = go->AddComponent<CameraFollow>();
        go->SetActive(true);
    }
    // Gives a cleared target a name of its own, so tests can compare it without dereferencing
    // null.
    std::string TargetName() const {
        return follow_->target ? follow_->target->gameObject()->name() : "none";
    }
    std::vector<CharacterFSMController*> actors_;
    CameraFollow* follow_ = nullptr;
};

TEST_F(CameraFollowTest, ChoosesActorsAndWrapsAtBothEnds) {
    EXPECT_EQ(TargetName(), "A") << "enabling picks the first actor";
    // The index wraps in both directions and by more than one lap: A + 5 is index 5, 5 mod 3 = 2,
    // so C; B - 4 is index -3, which wraps to 0, so A. A - 1 matters because the C++ remainder of
    // -1 is negative and needs correcting to reach C.
    struct Case {
        const char* from;
        int offset;
        const char* to;
    } cases[] = {
        {"C", 1, "A"}, {"A", -1, "C"}, {"A", 1, "B"}, {"B", -1, "A"},
        {"A", 5, "C"}, {"B", -4, "A"}, {"B", 0, "B"},
    };
    for (const Case& c : cases) {
        // Each case sets its own start, so a wrong result in one does not carry into the next.
        follow_->target = engine::GameObject::Find(c.from)->transform();
        follow_->OffsetTarget(c.offset);
        EXPECT_EQ(TargetName(), c.to) << c.from << " " << c.offset;
    }

    // A target that is no actor any more gives way to the first actor when re-enabled.
    follow_->target = engine::GameObject::Create("Scenery")->transform();
    // Enabling is what checks the current target, so the component is switched off and on to
    // trigger it.
    follow_->SetEnabled(false);
    follow_->SetEnabled(true);
    EXPECT_EQ(TargetName(), "A");
    follow_->target = actors_[2]->transform();
    // With C cleared, the step counts from the first actor: A plus one gives B.
    actors_[2]->gameObject()->SetActive(false);
    follow_->NextTarget();
    EXPECT_EQ(TargetName(), "B") << "an inactive target is cleared, then the first actor moves on";
}

TEST_F(CameraFollowTest, GlidesToTheTargetAtItsOffset) {
    follow_->target = actors_[1]->transform();
    follow_->offset = {0, 6, -4};
    follow_->smoothing = 5;
    // B at (5, 0, 0) plus the offset puts the goal at (5, 6, -4).
    const engine::Vector3 goal = actors_[1]->transform()->position() + follow_->offset;
    const float before = engine::Vector3::Distance(follow_->transform()->position(), goal);
    Step(2);  // one physics step
    const float after = engine::Vector3::Distance(follow_->transform()->position(), goal);
    EXPECT_LT(after, before);
    EXPECT_GT(after, 0.5f) << "smoothed, not a jump";
    StepSeconds(3);
    EXPECT_LT(engine::Vector3::Distance(follow_->transform()->position(), goal), 0.01f);

    // The pointers in actors_ dangle from here on and must not be used again. With no actors left,
    // OffsetTarget has to cope with an empty list, where wrapping by the count would divide by
    // zero.
    for (auto* a : actors_) engine::DestroyImmediate(a->gameObject());
    follow_->OffsetTarget(1);
    EXPECT_EQ(TargetName(), "none");
    Step();  // nothing to follow
}

// Uses the full stage camera, so framing runs through the controller whenever a test selects the
// MultiTarget mode.
class CameraFramingTest : public CameraFixture {
protected:
    // The aspect is fixed here because the fitting distance depends on it; a test that needs
    // another sets its own.
    void SetUp() override {
        CameraFixture::SetUp();
        controller_ = MakeStageCamera();
        framing_ = controller_->cameraMultiTarget.get();
        camera_ = controller_->GetComponent<engine::Camera>();
        camera_->SetAspect(16.0f / 9.0f);
    }
    // Without a renderer the size is ignored, and the target registers but has no box to
    // contribute.
    static engine::GameObject* MakeTarget(const std::string& name, const engine::Vector3& position,
                                          const engine::Vector3& size, bool renderer = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        if (renderer) go->AddComponent<BoxRenderer>()->size = size;
        go->AddComponent<CameraMultiTargetObjective>();
        return go;
    }
    CameraController* controller_ = nullptr;
    CameraMultitarget* framing_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(CameraFramingTest, TargetsRegisterThemselvesAndMakeTheBox) {
    // With no targets the result is a unit box at the origin rather than an empty one, so later
    // framing has a size to work with.
    engine::Bounds none = framing_->GetElementsBounds();
    EXPECT_EQ(none.center, (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(none.size(), (engine::Vector3{1, 1, 1}));

    engine::GameObject* a = MakeTarget("A", {4, 1, 2}, {2, 2, 2});
    Step();
    ASSERT_EQ(framing_->targetObjects.size(), 1u);
    engine::Bounds one = framing_->GetElementsBounds();
    EXPECT_EQ(one.center, (engine::Vector3{4, 1, 2}));
    EXPECT_EQ(one.size(), (engine::Vector3{2, 2, 2}));

    // A spans x 3 to 5 and B spans -5 to -3, so their union runs from (-5, 0, 1) to (5, 2, 3). The
    // other two targets sit at z = 30 and -30, where counting either would visibly stretch the
    // box.
    MakeTarget("B", {-4, 1, 2}, {2, 2, 2});
    engine::GameObject* off = MakeTarget("Off", {0, 1, 30}, {2, 2, 2});
    off->GetComponent<CameraMultiTargetObjective>()->enableTracking = false;
    MakeTarget("NoRenderer", {0, 1, -30}, {}, false);
    Step();
    // All four stay registered; tracking and renderer are filtered when the box is computed, not
    // when a target joins the list.
    EXPECT_EQ(framing_->targetObjects.size(), 4u);
    engine::Bounds two = framing_->GetElementsBounds();
    EXPECT_EQ(two.min(), (engine::Vector3{-5, 0, 1})) << "untracked and renderer-less targets do not count";
    EXPECT_EQ(two.max(), (engine::Vector3{5, 2, 3}));

    // No frame is stepped before the next check, so removal has to happen during the destruction
    // itself.
    engine::DestroyImmediate(a);
    EXPECT_EQ(framing_->targetObjects.size(), 3u) << "a destroyed target leaves the list";
}

TEST_F(CameraFramingTest, TheDistanceStaysWithinItsLimits) {
    framing_->minDistanceToTarget = 10;
    framing_->maxDistanceToTarget = 100;
    camera_->fieldOfView = 60;
    // The height's half angle of 30 degrees has tangent 0.577; times 4 that is 2.309, or about
    // 66.6 degrees for half the width, which is above the field of view of 60.
    camera_->SetAspect(4);  // half the width's angle exceeds the height's: m = fov
    // Safe areas of 0, 100 and 200 give s = 1, 0 and -1. At s = 1 the distance is half / 0.5
    // before clamping to 10..100: 2 gives 4, raised to 10; 20 gives 40; 80 gives 160, cut to 100.
    struct Case {
        float safeArea, half, distance;
        const char* why;
    } cases[] = {
        {200, 30, 10, "no margin left (s < 0): nearest"},
        {100, 30, 100, "margin of the whole view (s = 0): farthest"},
        {0, 2, 10, "small box: nearest"},
        {0, 20, 40, "half / sin(30 degrees)"},
        {0, 80, 100, "large box: farthest"},
    };
    for (const Case& c : cases) {
        framing_->screenSafeArea = c.safeArea;
        EXPECT_NEAR(framing_->FittingDistance(c.half), c.distance, 1e-3f) << c.why;
    }
}

TEST_F(CameraFramingTest, NoNaNReachesTheCamera) {
    CameraController::cameraMode = CameraMode::MultiTarget;
    // The settings build up, since nothing is reset between cases: the lateral view still runs
    // with s = 0, and screen space runs on top of both.
    struct Case {
        const char* what;
        std::function<void()> setup;
    } cases[] = {
        {"no targets, camera at the box centre",
         [&] {
             // The empty box is centred on the origin too, so the offset from camera to centre has
             // zero length and cannot be normalized plainly.
             controller_->transform()->SetPosition({0, 0, 0});
         }},
        {"s = 0", [&] { framing_->screenSafeArea = 100; }},
        {"lateral view of two stacked targets",
         [&] {
             // Both targets share x and z, so they have no horizontal separation from which to
             // derive a sideways direction.
             framing_->useLateralAlignedView = true;
             MakeTarget("Low", {1, 0, 1}, {1, 1, 1});
             MakeTarget("High", {1, 5, 1}, {1, 1, 1});
         }},
        {"screen space", [&] { framing_->useScreenSpace = true; }},
    };
    for (const Case& c : cases) {
        c.setup();
        // Several frames are run so that a bad value fed back from one frame to the next also
        // shows.
        Step(20);
        EXPECT_TRUE(Finite(controller_->transform()->position())) << c.what;
        EXPECT_TRUE(Finite(controller_->transform()->forward())) << c.what;
        EXPECT_TRUE(Finite(framing_->focusOffset)) << c.what;
    }
}

TEST_F(CameraFramingTest, FramesTwoTargetsFromTheStartingDirection) {
    MakeTarget("A", {-6, 0, 0}, {1, 1, 1});
    MakeTarget("B", {6, 0, 0}, {1, 1, 1});
    CameraController::cameraMode = CameraMode::MultiTarget;
    // No margin and a high upper limit keep the clamp from deciding the distance, which is
    // compared with the fitted one.
    framing_->screenSafeArea = 0;
    framing_->maxDistanceToTarget = 1000;
    Step(600);
    const engine::Vector3 centre{0, 0, 0};
    // The box is 13 by 1 by 1, so half its diagonal is about 6.54.
    const float half = framing_->GetElementsBounds().size().magnitude() * 0.5f;
    EXPECT_NEAR(engine::Vector3::Distance(controller_->transform()->position(), centre),
                framing_->FittingDistance(half), 0.05f);
    // cameraDirection points from the box centre out to the camera, the opposite way to the view.
    const engine::Vector3 way = (controller_->transform()->position() - centre).normalized();
    EXPECT_LT(engine::Vector3::Distance(way, framing_->cameraDirection), 1e-3f);
    // A dot product of 0.999 allows about 2.6 degrees between the view and the centre.
    EXPECT_GT(engine::Vector3::Dot(controller_->transform()->forward(),
                                   (centre - controller_->transform()->position()).normalized()),
              0.999f);
}

TEST_F(CameraFramingTest, AShakeHoldsForItsTimeThenFadesPerFrame) {
    CameraController::cameraMode = CameraMode::MultiTarget;
    Step();
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
        framing_->Shake(1, 0.5f);
        // Stops about a frame short of the end: 29 frames at 1/60 s, 9 at 1/20 s. The three frames
        // after that cross the end at either rate.
        const int holding = static_cast<int>(0.5f / dt) - 1;
        engine::Engine::StepFrames(holding, dt);
        EXPECT_FLOAT_EQ(framing_->shakeAmount, 1) << "held at dt " << dt;
        engine::Engine::StepFrames(3, dt);
        ASSERT_LT(framing_->shakeAmount, 1) << "fading at dt " << dt;
        for (int i = 0; i < 3; ++i) {
            const float before = framing_->shakeAmount;
            engine::Engine::StepFrames(1, dt);
            // The fade is counted in frames, not seconds, so it takes longer in real time at a
            // lower frame rate.
            EXPECT_NEAR(framing_->shakeAmount, before * 0.95f, 1e-6f)
                << "5 per cent a frame, whatever the frame time";
        }
        // 0.87 is just above half the square root of 3, the length of a vector whose three
        // components are each half the amount.
        EXPECT_LE(framing_->shakingVector.magnitude(), framing_->shakeAmount * 0.87f);
    }
}

TEST_F(CameraFramingTest, TheRollAddsUpOnlyWithoutTheLookAt) {
    CameraController::cameraMode = CameraMode::MultiTarget;
    framing_->additionalZRotation = 10;
    // Lets the view and its first roll settle before the rotation is sampled.
    Step(2);
    const engine::Quaternion held = controller_->transform()->rotation();
    Step(3);
    EXPECT_LT(engine::Quaternion::Angle(held, controller_->transform()->rotation()), 0.5f)
        << "looked at again each frame";

    // With this flag set the camera is no longer re-aimed each frame, so nothing undoes the
    // previous roll and three frames of 10 degrees make 30.
    framing_->keepCameraLookAt = true;
    const engine::Quaternion start = controller_->transform()->rotation();
    Step(3);
    EXPECT_NEAR(engine::Quaternion::Angle(start, controller_->transform()->rotation()), 30, 0.1f);
}

}  // namespace
}  // namespace stage_test

// The touch camera, its gestures and picking, driven by injected pointer input over a flat ground.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/TouchCamera.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiFixture.h"

namespace {

using namespace engine;

// Injects pointer and wheel input, steps frames and checks where the camera ends up above the
// plane y = 0. The fixture puts the camera, its touch input and the touch camera on one object;
// several tests compare the ground point seen through a screen point before and after a gesture.
// The press, move and release helpers each step after injecting, so a gesture is spread over
// frames as real input would be. A derived fixture adds a crate and records what gets picked, and
// the last test needs no scene at all, just the type registry.
class TouchCameraTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Screen::SetSize(1280, 720);
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        // Ten up and ten back, looking at the origin: the view points down at 45 degrees, the
        // screen centre shows the origin and the distance to it is about 14.14.
        go->transform()->SetPosition({0, 10, -10});
        go->transform()->LookAt({0, 0, 0});
        camera_ = go->AddComponent<Camera>();
        input_ = go->AddComponent<TouchInput>();
        touch_ = go->AddComponent<TouchCamera>();
        Step();
    }

    static Vector2 Centre() { return {640, 360}; }
    // The ground point (y = 0) seen at a screen point.
    Vector3 GroundAt(const Vector2& screen) const {
        const Ray ray = camera_->ScreenPointToRay({screen.x, screen.y, 0});
        // Solves origin.y + t * direction.y = 0 for t. From height 10 with direction.y = -0.707, t
        // is about 14.14. The ray must not be level, or this divides by zero.
        return ray.GetPoint(-ray.origin.y / ray.direction.y);
    }
    static void Press(const Vector2& p) {
        // The move comes first so that the press lands at p and not where the pointer was left
        // before.
        EventSystem::InjectPointerMove(p);
        EventSystem::InjectPointerDown(p);
        Step();
    }
    static void MoveTo(const Vector2& from, const Vector2& to, int steps = 8) {
        // Starts at 1 because the pointer is already at the first point, and ends exactly on the
        // last. A move of 200 pixels in 8 steps advances 25 pixels a frame.
        for (int i = 1; i <= steps; ++i) {
            EventSystem::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            Step();
        }
    }
    static void Release(const Vector2& p) {
        EventSystem::InjectPointerUp(p);
        Step();
    }
    Vector3 Position() const { return touch_->transform()->position(); }

    Camera* camera_ = nullptr;
    TouchInput* input_ = nullptr;
    TouchCamera* touch_ = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 0.05f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TouchCameraTest, DragKeepsTheGroundPointUnderTheFinger) {
    // Taken before the press, while the camera is still at rest; after the drag the same ground
    // point must lie under the new finger position.
    const Vector3 grabbed = GroundAt(Centre());
    const float height = Position().y;
    Press(Centre());
    EXPECT_FALSE(touch_->isDragging()) << "a press alone is no drag";
    const Vector2 end = Centre() + Vector2{200, -120};
    MoveTo(Centre(), end);
    EXPECT_TRUE(touch_->isDragging());
    ExpectNear(GroundAt(end), grabbed);
    EXPECT_FLOAT_EQ(Position().y, height) << "panning keeps the height";
    Release(end);
    EXPECT_FALSE(touch_->isDragging());
}

TEST_F(TouchCameraTest, NoPanWithoutGesturesOrFromAPressOverUI) {
    Canvas* canvas = MakeCanvas();
    MakeImage("Panel", canvas, {200, 360}, {300, 300});
    Step();
    const Vector3 start = Position();

    // A drag that starts on the panel belongs to the UI, even once it leaves the panel.
    Press({200, 360});
    MoveTo({200, 360}, {900, 200});
    Release({900, 200});
    // Much tighter than the default tolerance, because here the camera must not move at all.
    ExpectNear(Position(), start, 1e-4f);

    // Without its touch input the camera ignores the pointer.
    input_->SetEnabled(false);
    Press(Centre());
    MoveTo(Centre(), Centre() + Vector2{300, 0});
    EXPECT_FALSE(touch_->isDragging());
    Release(Centre() + Vector2{300, 0});
    ExpectNear(Position(), start, 1e-4f);
}

TEST_F(TouchCameraTest, WheelZoomsAlongTheViewWithinItsDistances) {
    // At this speed one unit of scroll moves the camera one unit, so a scroll of 3 takes the
    // distance from about 14.14 to 11.14.
    touch_->zoomSpeed = 1.0f;
    touch_->minDistance = 5.0f;
    const Vector3 centre = GroundAt(Centre());
    const float before = Vector3::Distance(Position(), centre);
    EventSystem::InjectPointerMove(Centre());
    Input::InjectScroll({0, 3});
    Step();
    EXPECT_TRUE(touch_->isPinching());
    EXPECT_NEAR(Vector3::Distance(Position(), centre), before - 3.0f, 1e-3f);
    ExpectNear(GroundAt(Centre()), centre, 1e-3f);
    Step();
    EXPECT_FALSE(touch_->isPinching()) << "a wheel step pinches for its frame only";

    // A scroll of 100 would carry the camera far through the ground; the minimum distance holds it
    // at 5.
    Input::InjectScroll({0, 100});
    Step();
    EXPECT_NEAR(Vector3::Distance(Position(), centre), 5.0f, 1e-3f);
}

TEST_F(TouchCameraTest, PanStopsAtTheLimits) {
    // The pairs are x and z on the ground and bound the centre of the view, not the camera's own
    // position, which starts at z = -10.
    touch_->boundaryMin = {-2, -3};
    touch_->boundaryMax = {2, 3};
    Press(Centre());
    // Two long drags towards opposite corners of the screen, so the view is pushed both ways.
    MoveTo(Centre(), {1200, 700}, 6);
    MoveTo({1200, 700}, {50, 20}, 6);
    Release({50, 20});
    Vector3 centre;
    ASSERT_TRUE(touch_->ViewCenterOnGround(&centre));
    EXPECT_GE(centre.x, -2.0f - 1e-3f);
    EXPECT_LE(centre.x, 2.0f + 1e-3f);
    EXPECT_GE(centre.z, -3.0f - 1e-3f);
    EXPECT_LE(centre.z, 3.0f + 1e-3f);
    // The view centre starts at the origin, inside the limits, so the range checks alone would
    // also pass if the camera had never moved.
    EXPECT_TRUE(std::fabs(centre.x) > 1.9f || std::fabs(centre.z) > 2.9f) << "the drag reached a limit";
}

TEST_F(TouchCameraTest, DraggingSetByCodeGlidesToTheTargetUntilAFingerTakesOver) {
    touch_->targetPosition = Position() + Vector3{4, 0, 2};
    touch_->SetDragging(true);
    EXPECT_TRUE(touch_->isDragging());
    Step(240);
    ExpectNear(Position(), touch_->targetPosition, 0.01f);

    touch_->targetPosition = Position() + Vector3{-6, 0, 0};
    Step(5);
    // Read before the press, so even the frame that handles the press must not carry the glide
    // further.
    const float x = Position().x;
    Press(Centre());
    EXPECT_FALSE(touch_->isDragging());
    Step(30);
    EXPECT_FLOAT_EQ(Position().x, x) << "the glide stopped at the press";
    Release(Centre());
}

// Extends the camera fixture with a crate at the origin, where the camera looks, and collects the
// name of each picked object in picks_, so a test can tell one pick from none or several.
class TouchPickingTest : public TouchCameraTest {
protected:
    void SetUp() override {
        TouchCameraTest::SetUp();
        GameObject* box = GameObject::Create("Crate");
        box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        input_->SetEnabled(false);  // the view holds still, so a drag can end on the crate
        picking_ = touch_->gameObject()->AddComponent<TouchPicking>();
        picking_->onPickItem.Subscribe([this](const RaycastHit& hit) {
            // A hit without a collider is noted as "?", so it shows up as a wrong name in the
            // comparison instead of crashing the listener.
            picks_.push_back(hit.collider ? hit.collider->gameObject()->name() : "?");
        });
        Step();
    }
    TouchPicking* picking_ = nullptr;
    std::vector<std::string> picks_;
};

TEST_F(TouchPickingTest, ATapNotOverUIPicksTheObjectHit) {
    Canvas* canvas = MakeCanvas();
    MakeImage("Panel", canvas, {100, 100}, {150, 150});
    Step();
    const Vector3 s = camera_->WorldToScreenPoint({0, 0, 0});
    const Vector2 onCrate{s.x, s.y};

    Press(onCrate);
    Release(onCrate);
    EXPECT_EQ(picks_, (std::vector<std::string>{"Crate"}));

    struct Case {
        const char* what;
        Vector2 press, release;
    } cases[] = {
        {"tap on empty ground", {1200, 650}, {1200, 650}},
        {"tap on the panel", {100, 100}, {100, 100}},
        {"drag ending on the crate", onCrate + Vector2{300, 0}, onCrate},
    };
    // In the first two cases press and release coincide, so the pointer rests for four frames. The
    // third moves 300 pixels, 75 a frame, and is released over the crate: just its being a drag
    // keeps it from picking.
    for (const Case& c : cases) {
        picks_.clear();
        Press(c.press);
        MoveTo(c.press, c.release, 4);
        Release(c.release);
        EXPECT_TRUE(picks_.empty()) << c.what;
    }

    picking_->SetEnabled(false);
    picks_.clear();
    Press(onCrate);
    Release(onCrate);
    EXPECT_TRUE(picks_.empty()) << "disabled picking";
}

TEST(TouchTypesTest, RegisteredForSceneData) {
    // This test has no fixture, so it registers the types itself before looking them up.
    RegisterInputTypes();
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    } cases[] = {
        {"engine.TouchCamera", {"boundaryMin", "boundaryMax", "groundLevelOffset", "targetPosition"}},
        {"engine.TouchInput", {"dragThreshold"}},
        {"engine.TouchPicking", {"onPickItem", "maxDistance", "layerMask"}},
    };
    for (const Case& c : cases) {
        const TypeInfo* info = TypeRegistry::Find(c.type);
        // Must stop the test, because info is dereferenced on the next line.
        ASSERT_NE(info, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
    }
}

}  // namespace

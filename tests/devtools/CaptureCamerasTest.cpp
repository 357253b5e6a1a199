// The capture scene's camera helpers: the creeping trigger and the demo camera's look.
#include "DevtoolsFixture.h"
#include "devtools/CaptureCameras.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace {

using namespace devtools_test;
using BattleGame::csCaptureCam;
using BattleGame::csDemoCamera;
using engine::GameObject;
using engine::Vector3;

class CaptureCamerasTest : public DevtoolsTest {};

TEST_F(CaptureCamerasTest, CaptureCamCreepsForwardWhileABodyStaysInside) {
    GameObject* cam = GameObject::Create("CaptureCam");
    cam->transform()->SetEulerAngles({0, 90, 0});  // forward is +x
    cam->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    cam->AddComponent<csCaptureCam>();
    GameObject* model = GameObject::Create("Model");
    auto* body = model->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    model->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    Frames(30);  // 0.5 s: 25 physics steps, each after the first with the body inside
    const float moved = cam->transform()->position().x;
    EXPECT_GT(moved, 0.15f);
    EXPECT_LT(moved, 0.26f);
    EXPECT_NEAR(cam->transform()->position().z, 0.0f, 1e-5f);
    // Once the body is gone it stops.
    engine::DestroyImmediate(model);
    Frames(30);
    EXPECT_NEAR(cam->transform()->position().x, moved, 0.011f);
}

TEST_F(CaptureCamerasTest, DemoCameraLooksAtWhatItsCameraShowsUnderAPressOnIt) {
    struct Case {
        const char* what;
        bool wall;    // something for its own camera to see
        bool overIt;  // the press lands on its collider
        bool turns;
    } cases[] = {
        {"a press on it with a wall to see", true, true, true},
        {"a press on it with nothing to see", false, true, false},
        {"a press beside it", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* main = GameObject::Create("Main");
        main->SetTag("MainCamera");
        main->transform()->SetPosition({2, 0, -10});
        auto* mainCam = main->AddComponent<engine::Camera>();
        GameObject* demo = GameObject::Create("Demo");
        demo->AddComponent<engine::BoxCollider>();
        demo->AddComponent<engine::Camera>();
        auto* look = demo->AddComponent<csDemoCamera>();
        EXPECT_NE(look->m_cam, nullptr);
        GameObject* wall = nullptr;
        if (c.wall) {
            wall = GameObject::Create("Wall");
            wall->transform()->SetPosition({0, 0, 5});
            wall->AddComponent<engine::BoxCollider>()->SetSize({40, 40, 1});
        }
        Frames(1);
        // The demo object is left of the main camera's centre, so its own camera (at the origin,
        // looking along +z) sees the same screen point to its left.
        Vector3 press = mainCam->WorldToScreenPoint(Vector3::zero);
        if (!c.overIt) press.x += 200;
        const Vector3 seen = look->m_cam->ScreenPointToRay(press).direction;
        engine::Input::InjectMouseButton(0, true, {press.x, press.y});
        Frames(1);
        engine::Input::InjectMouseButton(0, false, {press.x, press.y});
        Frames(1);
        const Vector3 forward = demo->transform()->forward();
        if (c.turns) {
            EXPECT_LT(forward.x, -0.05f);
            EXPECT_LT(Vector3::Angle(forward, seen), 0.5f);  // towards the hit on the wall
        } else {
            EXPECT_EQ(forward, Vector3::forward);
        }
        engine::DestroyImmediate(main);
        engine::DestroyImmediate(demo);
        if (wall) engine::DestroyImmediate(wall);
    }
}

}  // namespace

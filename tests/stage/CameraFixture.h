#pragma once
// The stage camera on code-built objects: a camera object carrying the five camera parts and
// the controller, bare battle actors, a ground to pick, and pointer input held across frames.
#include <string>

#include "battle/fsm/CharacterFSMController.h"
#include "engine/input/Input.h"
#include "engine/input/TouchCamera.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "stage/StageFixture.h"
#include "stage/camera/Boundary.h"
#include "stage/camera/CameraController.h"
#include "stage/camera/CameraFollow.h"
#include "stage/camera/CameraMultitarget.h"

namespace stage_test {

class CameraFixture : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        engine::Screen::SetSize(1280, 720);
        CameraController::cameraMode = CameraMode::MobileTouch;
    }
    void TearDown() override {
        engine::Input::ClearVirtualAxis("Horizontal");
        engine::Input::ClearVirtualAxis("Vertical");
        CameraController::cameraMode = CameraMode::MobileTouch;
        StageFixture::TearDown();
    }

    // The stage camera at (0, 10, -10) looking at the origin, parts first so the controller
    // finds them when it is created.
    static CameraController* MakeStageCamera(const std::string& name = "StageCamera") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 10, -10});
        go->transform()->LookAt({0, 0, 0});
        go->AddComponent<engine::Camera>();
        go->AddComponent<CameraMultitarget>();
        go->AddComponent<engine::TouchCamera>();
        go->AddComponent<engine::TouchInput>();
        go->AddComponent<engine::TouchPicking>();
        go->AddComponent<CameraFollow>();
        auto* controller = go->AddComponent<CameraController>();
        go->SetActive(true);
        return controller;
    }

    // A battle actor with no body: enough to be followed, tracked by markers, killed.
    static CharacterFSMController* MakeActor(const std::string& name, const engine::Vector3& position,
                                             ECampSort camp = ECampSort::Player) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* unit = go->AddComponent<CharacterFSMController>();
        unit->ObjDataBaseProperty.CampSort = camp;
        return unit;
    }

    // Pointer held across frames (a press and release in separate frames, as a finger gives).
    static void Press(const engine::Vector2& p) {
        engine::EventSystem::InjectPointerMove(p);
        engine::EventSystem::InjectPointerDown(p);
        Step();
    }
    static void MoveTo(const engine::Vector2& from, const engine::Vector2& to, int steps = 6) {
        for (int i = 1; i <= steps; ++i) {
            engine::EventSystem::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            Step();
        }
    }
    static void Release(const engine::Vector2& p) {
        engine::EventSystem::InjectPointerUp(p);
        Step();
    }
};

}  // namespace stage_test

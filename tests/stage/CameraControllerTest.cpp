// The stage camera's modes, its takeover of the scene camera and limits, the joystick, the seam
// it fills for deployment, and the unit setting panel sliding away while the camera is dragged.
#include <gtest/gtest.h>

#include "app/TweenGroup.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "stage/CameraFixture.h"
#include "stage/camera/CameraModePresenter.h"

namespace stage_test {
namespace {

// The equality compares all five flags, so each expectation also states which parts must be off,
// not only which must be on.
struct Parts {
    bool multi, touch, input, picking, follow;
    bool operator==(const Parts&) const = default;
};

// Reads every part without a null check, so it is only for cameras that have all five; the test
// with missing parts looks at its component directly.
Parts PartsOf(const CameraController* c) {
    return {c->cameraMultiTarget->enabled(), c->touchCamera->enabled(), c->touchInput->enabled(),
            c->touchPicking->enabled(), c->cameraFollow->enabled()};
}

// Lets the test framework print the flags by name when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Parts& p) {
    return os << "{multi " << p.multi << ", touch " << p.touch << ", input " << p.input << ", picking "
              << p.picking << ", follow " << p.follow << "}";
}

class CameraControllerTest : public CameraFixture {};

TEST_F(CameraControllerTest, EachModeEnablesItsParts) {
    CameraController* controller = MakeStageCamera();
    Step();
    ASSERT_TRUE(controller->touchCamera && controller->cameraMultiTarget && controller->cameraFollow);
    EXPECT_EQ(PartsOf(controller), (Parts{false, true, true, true, false})) << "starts in MobileTouch";

    // The last case uses 7, a value outside the named modes, and expects every part off. Only
    // BattleSimulator keeps the touch camera on without touch input, and it alone has the camera
    // reporting a drag, since the joystick moves it through the same component.
    struct Case {
        CameraMode mode;
        Parts parts;
        bool gliding;
    } cases[] = {
        {CameraMode::BattleSimulator, {false, true, false, false, false}, true},
        {CameraMode::SingleTarget, {false, false, false, false, true}, false},
        {CameraMode::MultiTarget, {true, false, false, false, false}, false},
        {CameraMode::MobileTouch, {false, true, true, true, false}, false},
        {static_cast<CameraMode>(7), {false, false, false, false, false}, false},
    };
    for (const Case& c : cases) {
        // No frame is stepped after the assignment: the parts must switch as soon as the mode
        // changes.
        CameraController::cameraMode = c.mode;
        EXPECT_EQ(PartsOf(controller), c.parts) << CameraModeName(c.mode);
        EXPECT_EQ(controller->touchCamera->isDragging(), c.gliding) << CameraModeName(c.mode);
    }
}

TEST_F(CameraControllerTest, TheModeButtonCyclesAndShowsTheJoystickOnlyForTheSimulator) {
    MakeStageCamera();
    engine::GameObject* ui = engine::GameObject::Create("ModeUI");
    // Kept inactive until the presenter's three fields are filled, so that its startup code, which
    // runs on activation, does not find them empty.
    ui->SetActive(false);
    auto* button =
        engine::GameObject::Create("Button_CameraMode", ui->transform())->AddComponent<engine::Button>();
    auto* text = engine::GameObject::Create("Text_CameraMode", ui->transform())->AddComponent<engine::Text>();
    engine::GameObject* joystick = engine::GameObject::Create("Joystick", ui->transform());
    auto* presenter = ui->AddComponent<CameraModePresenter>();
    presenter->buttonChangeMode = button;
    presenter->cameraModeTextForDebug = text;
    presenter->joystic = joystick;
    ui->SetActive(true);
    Step();
    EXPECT_EQ(text->text, "CAM MODE:MobileTouch");
    EXPECT_FALSE(joystick->activeSelf());

    // The expected texts give the order of the cycle, starting from MobileTouch. Each press has to
    // update the label and the joystick at once, as no frame is stepped in between.
    struct Press {
        const char* text;
        bool joystick;
    } presses[] = {
        {"CAM MODE:BattleSimulator", true},
        {"CAM MODE:SingleTarget", false},
        {"CAM MODE:MultiTarget", false},
        {"CAM MODE:MobileTouch", false},
    };
    for (const Press& p : presses) {
        button->onClick.Invoke();
        EXPECT_EQ(text->text, p.text);
        EXPECT_EQ(joystick->activeSelf(), p.joystick) << p.text;
    }
    EXPECT_EQ(CameraController::cameraMode.value(), CameraMode::MobileTouch) << "four presses come back";
}

TEST_F(CameraControllerTest, TheModeCarriesIntoTheNextStagesCamera) {
    CameraController* first = MakeStageCamera("Stage1Camera");
    Step();
    // The first change goes from MobileTouch to BattleSimulator, the second to SingleTarget. The
    // mode is static, so it outlives the camera that is destroyed next.
    CameraController::ChangeCameraMode();
    CameraController::ChangeCameraMode();  // SingleTarget
    engine::DestroyImmediate(first->gameObject());

    CameraController* next = MakeStageCamera("Stage2Camera");
    Step();
    EXPECT_EQ(CameraController::cameraMode.value(), CameraMode::SingleTarget);
    // The new camera applies the mode it finds at startup; without that it would show the
    // MobileTouch parts while the mode says SingleTarget.
    EXPECT_EQ(PartsOf(next), (Parts{false, false, false, false, true}));
}

TEST_F(CameraControllerTest, PauseAndResumeThroughTheStageSeam) {
    CameraController* controller = MakeStageCamera();
    Step();
    ICameraControl* seam = GetStartupServices().camera;
    ASSERT_NE(seam, nullptr);
    EXPECT_NE(seam, &camera_) << "the controller replaces the stand-in";

    seam->PauseCamera();
    EXPECT_FALSE(controller->enabled());
    EXPECT_EQ(PartsOf(controller), (Parts{false, false, false, false, false}));
    // The choice is remembered but must not switch any part on. Resuming applies it, so the camera
    // comes back with only the multi-target part and not with the touch parts it had before the
    // pause.
    CameraController::cameraMode = CameraMode::MultiTarget;  // chosen while paused
    EXPECT_EQ(PartsOf(controller), (Parts{false, false, false, false, false}));
    EXPECT_EQ(GetStartupServices().camera, seam) << "a paused camera can still be resumed";

    seam->ResumeCamera();
    EXPECT_TRUE(controller->enabled());
    EXPECT_EQ(PartsOf(controller), (Parts{true, false, false, false, false}));

    engine::DestroyImmediate(controller->gameObject());
    // The controller takes itself out of the services when destroyed, so no pointer to a dead
    // camera is left behind.
    EXPECT_EQ(GetStartupServices().camera, nullptr);
    CameraController::PauseCamera();  // no controller: nothing to do
    CameraController::ResumeCamera();
}

TEST_F(CameraControllerTest, ATapOnTheGroundIsTheSeamsPick) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetSize({40, 0.2f, 40});
    // The box is 0.2 high and centred at -0.1, so its top lies at y = 0, the height of the point
    // tapped below.
    box->SetCenter({0, -0.1f, 0});
    MakeStageCamera();
    Step();
    // The handler writes into this local list, so the subscription is disposed before the test
    // ends.
    std::vector<engine::Vector3> picks;
    auto sub = GetStartupServices().camera->onPickItem.Subscribe(
        [&](const engine::RaycastHit& hit) { picks.push_back(hit.point); });
    const engine::Vector2 at = ScreenPoint({2, 0, 3});
    // Press and release at the same screen point make a tap; a move in between would make it a
    // drag.
    Press(at);
    Release(at);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_NEAR(picks[0].x, 2.0f, 0.05f);
    EXPECT_NEAR(picks[0].z, 3.0f, 0.05f);

    CameraController::cameraMode = CameraMode::MultiTarget;  // no picking outside the touch mode
    Press(at);
    Release(at);
    // Still one pick, the one from the touch mode: the second tap added nothing.
    EXPECT_EQ(picks.size(), 1u);
    sub.Dispose();
}

TEST_F(CameraControllerTest, TakesOverTheSceneCameraAndTheStageBoundary) {
    engine::GameObject* sceneCam = engine::GameObject::Create("Main Camera");
    sceneCam->SetTag("MainCamera");
    sceneCam->transform()->SetPosition({3, 14, -8});
    sceneCam->transform()->SetEulerAngles({50, 20, 0});
    // Position, rotation, scale, field of view and background each get their own distinctive
    // value, so a property that was not carried over shows up as a mismatch.
    sceneCam->transform()->SetLocalScale({2, 2, 2});
    auto* sceneCamera = sceneCam->AddComponent<engine::Camera>();
    sceneCamera->fieldOfView = 42;
    sceneCamera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    engine::GameObject* uiCam = engine::GameObject::Create("UICamera");
    uiCam->AddComponent<engine::Camera>();
    engine::GameObject* limits = engine::GameObject::Create("Boundary");
    auto* boundary = limits->AddComponent<Boundary>();
    boundary->boundaryMin = {-12, -7};
    boundary->boundaryMax = {15, 9};
    boundary->groundLevelOffset = 0.5f;

    CameraController* controller = MakeStageCamera();
    Step();
    EXPECT_FALSE(sceneCam->activeSelf());
    EXPECT_TRUE(uiCam->activeSelf()) << "only cameras tagged MainCamera";
    engine::Transform* t = controller->transform();
    EXPECT_NEAR(engine::Vector3::Distance(t->position(), {3, 14, -8}), 0, 1e-4f);
    // Compared as an angle between rotations, because the same rotation can be written with
    // different numbers.
    EXPECT_LT(engine::Quaternion::Angle(t->rotation(), engine::Quaternion::Euler(50, 20, 0)), 0.01f);
    EXPECT_EQ(t->localScale(), (engine::Vector3{2, 2, 2}));
    auto* own = controller->GetComponent<engine::Camera>();
    EXPECT_FLOAT_EQ(own->fieldOfView, 42);
    EXPECT_EQ(own->backgroundColor, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
    // With the scene camera inactive, the stage camera has to be the one found as the main camera.
    EXPECT_EQ(engine::Camera::main(), own);

    // The boundary component only supplies values: they are copied to the touch camera and the
    // component is switched off.
    EXPECT_FALSE(boundary->enabled());
    EXPECT_EQ(controller->touchCamera->boundaryMin, (engine::Vector2{-12, -7}));
    EXPECT_EQ(controller->touchCamera->boundaryMax, (engine::Vector2{15, 9}));
    EXPECT_FLOAT_EQ(controller->touchCamera->groundLevelOffset, 0.5f);
}

TEST_F(CameraControllerTest, TheJoystickDrivesTheSimulatorCamera) {
    CameraController* controller = MakeStageCamera();
    Step();
    CameraController::cameraMode = CameraMode::BattleSimulator;
    engine::Input::SetVirtualAxis("Vertical", 1);
    engine::Input::SetVirtualAxis("Horizontal", 0.5f);
    const engine::Vector3 start = controller->transform()->position();
    Step();
    const engine::Vector3 target = controller->touchCamera->targetPosition;
    // Vertical 1 becomes -1 on x and Horizontal 0.5 becomes +0.5 on z, measured from the camera's
    // position. The tolerance of 0.2 leaves room for the distance the camera may already have
    // moved within this step.
    const engine::Vector3 expected = controller->transform()->position() + engine::Vector3{-1, 0, 0.5f};
    EXPECT_LT(engine::Vector3::Distance(target, expected), 0.2f);
    Step(60);
    const engine::Vector3 moved = controller->transform()->position() - start;
    EXPECT_LT(moved.x, -1.0f) << "Vertical pushes along -x";
    EXPECT_GT(moved.z, 0.5f) << "Horizontal pushes along +z";
    EXPECT_NEAR(moved.y, 0, 1e-4f);

    // The axes are released and the mode changed before the resting position is taken, so any
    // later movement could only come from the new input.
    engine::Input::SetVirtualAxis("Vertical", 0);
    engine::Input::SetVirtualAxis("Horizontal", 0);
    CameraController::cameraMode = CameraMode::MobileTouch;
    Step();
    const engine::Vector3 still = controller->transform()->position();
    engine::Input::SetVirtualAxis("Vertical", 1);
    Step(30);
    // Compared exactly, without a tolerance: the axis must have no effect at all over 30 frames.
    EXPECT_EQ(controller->transform()->position(), still) << "the joystick drives only its own mode";
}

TEST_F(CameraControllerTest, DraggingTheCameraSlidesTheSettingPanelAway) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject* panel = engine::GameObject::Create("UnitPickPanel", canvas->transform());
    auto* group = panel->AddComponent<TweenGroup>();
    group->id = "UnitSettingPanel";
    CameraController* controller = MakeStageCamera();
    Step(2);
    // A direction of 1 means shown and 0 means slid away; the checks below read the tween's
    // direction and not its position, so they need not wait for the slide to finish.
    EXPECT_EQ(group->Direction(), 1) << "shown when the watch starts";

    const engine::Vector2 centre{640, 360};
    Press(centre);
    MoveTo(centre, centre + engine::Vector2{150, 40});
    EXPECT_EQ(group->Direction(), 0) << "slid away while dragging";
    // The panel is moved and not switched off, so an active panel still means that it is in use.
    EXPECT_TRUE(panel->activeSelf()) << "kept active";
    Release(centre + engine::Vector2{150, 40});
    Step();
    EXPECT_EQ(group->Direction(), 1) << "back after the drag";

    engine::Input::InjectScroll({0, 1});
    // The scroll counts as a pinch only for a moment: two frames later the panel is away, and
    // after two more without scrolling it is back.
    Step(2);
    EXPECT_EQ(group->Direction(), 0) << "a pinch slides it away too";
    Step(2);
    EXPECT_EQ(group->Direction(), 1);

    // The panel is off during the press and the move, so the start of the drag has to pass it by.
    // It is switched on again before the release, and its direction must then stay at 1.
    panel->SetActive(false);
    Press(centre);
    MoveTo(centre, centre + engine::Vector2{-150, 0});
    panel->SetActive(true);
    group->Play();
    Release(centre + engine::Vector2{-150, 0});
    Step();
    EXPECT_EQ(group->Direction(), 1) << "an inactive panel is left alone";
    (void)controller;
}

TEST_F(CameraControllerTest, MissingPartsAreSkipped) {
    // Created before the controller, so that a message logged at startup is caught.
    engine::LogCapture log;
    engine::GameObject* bare = engine::GameObject::Create("BareCamera");
    // Inactive while the parts are added, so the controller starts only once the camera and the
    // follow part are both there.
    bare->SetActive(false);
    bare->AddComponent<engine::Camera>();
    auto* followOnly = bare->AddComponent<CameraFollow>();
    bare->AddComponent<CameraController>();
    bare->SetActive(true);
    Step();
    EXPECT_TRUE(log.Contains("no touch camera on BareCamera"));
    CameraController::cameraMode = CameraMode::SingleTarget;
    // The follow part has to work although the other four are absent.
    EXPECT_TRUE(followOnly->enabled());
    // One full round visits every mode, so each has to cope with the missing parts and none may
    // repeat the message.
    for (int i = 0; i < kCameraModeCount; ++i) CameraController::ChangeCameraMode();
    Step(2);
    EXPECT_EQ(log.Count("no touch camera"), 1) << "said once";
}

TEST_F(CameraControllerTest, TypesAreRegisteredForSceneData) {
    // Scene data refers to types, fields and methods by these strings, so the spelling, "joystic"
    // included, is part of the format. Renaming a member means that its registered name has to
    // stay or the data has to change with it.
    struct Case {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> methods;
    } cases[] = {
        {"BattleGame.CameraController",
         {"cameraMultiTarget", "touchCamera", "touchInput", "touchPicking", "cameraFollow"},
         {"ChangeCameraMode"}},
        {"BattleGame.CameraModePresenter", {"buttonChangeMode", "joystic", "cameraModeTextForDebug"}, {}},
        {"BattleGame.CameraFollow",
         {"target", "smoothing", "offset"},
         {"NextTarget", "PrevTarget", "OffsetTarget", "ResetOffset"}},
        {"BattleGame.CameraMultitarget",
         {"targetObjects", "useLateralAlignedView", "orbitRotation", "focusOffset", "useScreenSpace",
          "minDistanceToTarget", "maxDistanceToTarget", "screenSafeArea", "positionInterpolationSpeed",
          "targetInterpolationSpeed", "orthographicSafeAreaMulti", "additionalZRotation",
          "useConstantFocusSpeed", "keepCameraLookAt"},
         {"Shake"}},
        {"BattleGame.CameraMultiTargetObjective", {"enableTracking"}, {"AddTracking", "RemoveTracking"}},
        {"BattleGame.Boundary", {"boundaryMin", "boundaryMax", "groundLevelOffset"}, {}},
        {"BattleGame.UnitPositionIconPresenter",
         {"camera", "canvas", "localRectTransform", "playerIcon", "enemyIcon"},
         {"OnIconClick"}},
    };
    for (const Case& c : cases) {
        const engine::TypeInfo* info = engine::TypeRegistry::Find(c.type);
        // Asserted because info is used right below. Fields and methods are only expected, so one
        // run lists all the missing names of a type.
        ASSERT_NE(info, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
        for (const char* m : c.methods) EXPECT_NE(info->FindMethod(m), nullptr) << c.type << "." << m;
    }
}

}  // namespace
}  // namespace stage_test

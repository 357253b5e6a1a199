// The packaged camera content: the battle camera of "StageMain" with its parts, mode widgets and
// markers, each stage's pan limits, the unit templates' camera and preview parts, the level-up
// effect, and the popups' unscaled show and hide.
#include <string>
#include <vector>

#include "app/GamePopup.h"
#include "app/TweenGroup.h"
#include "battle/fsm/CharacterFSMController.h"
#include "app/data/StageRules.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/TouchCamera.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "stage/CameraFixture.h"
#include "stage/camera/Boundary.h"
#include "stage/camera/CameraController.h"
#include "stage/camera/CameraFollow.h"
#include "stage/camera/CameraModePresenter.h"
#include "stage/camera/CameraMultitarget.h"
#include "stage/camera/UnitPositionIconPresenter.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainUnitPickPresenter.h"
#include "stage/play/UnitPickItemPresenter.h"
#include "stage/play/UnitPlacement.h"

namespace stage_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Works on the packaged scenes themselves. The fixture's fake camera serves the stage session
// until a scene with a CameraController takes that place; stage scenes open alone through
// LoadStage or with the interface through OpenStageWithInterface.
class StageCameraContentTest : public CameraFixture {
protected:
    // A stage without its interface (its loader removed before it starts).
    static void LoadStage(std::string_view scene) {
        LoadScene(scene);
        // Destroyed at once rather than at the end of a frame, so no loader lives to open the
        // interface by itself.
        for (StageMainLoader* loader : engine::FindObjectsOfType<StageMainLoader>())
            engine::DestroyImmediate(loader->gameObject());
    }
    // A stage with the interface over it, once the panels have slid in.
    static void OpenStageWithInterface(std::string_view scene) {
        LoadStage(scene);
        OpenInterfaceOverStage();
    }
    // Returns null after a failed check when there is no controller, so callers assert on the
    // result. EXPECT is used because a fatal ASSERT only compiles in a function returning void.
    static CameraController* TheController() {
        auto controllers = engine::FindObjectsOfType<CameraController>();
        EXPECT_EQ(controllers.size(), 1u);
        return controllers.empty() ? nullptr : controllers[0];
    }
};

// The camera object carries the five parts the controller switches among, and is the camera seam
// of the stage session while it exists.
TEST_F(StageCameraContentTest, StageMainCameraHasItsFivePartsAndServesTheSession) {
    LoadScene("StageMain");
    CameraController* controller = TheController();
    ASSERT_NE(controller, nullptr);
    GameObject* go = controller->gameObject();
    EXPECT_EQ(go->tag(), "MainCamera");
    EXPECT_NE(go->GetComponent<engine::Camera>(), nullptr);
    // Each reference must be the component on the camera's own object. Two nulls would also
    // compare equal, which the ASSERT_TRUE after these lines rules out.
    EXPECT_EQ(controller->touchCamera.get(), go->GetComponent<engine::TouchCamera>());
    EXPECT_EQ(controller->touchInput.get(), go->GetComponent<engine::TouchInput>());
    EXPECT_EQ(controller->touchPicking.get(), go->GetComponent<engine::TouchPicking>());
    EXPECT_EQ(controller->cameraFollow.get(), go->GetComponent<CameraFollow>());
    EXPECT_EQ(controller->cameraMultiTarget.get(), go->GetComponent<CameraMultitarget>());
    ASSERT_TRUE(controller->touchCamera && controller->touchInput && controller->touchPicking &&
                controller->cameraFollow && controller->cameraMultiTarget);
    // The starting mode: the touch camera with its input and picking, nothing else.
    EXPECT_TRUE(controller->touchCamera->enabled());
    EXPECT_TRUE(controller->touchInput->enabled());
    EXPECT_TRUE(controller->touchPicking->enabled());
    EXPECT_FALSE(controller->cameraFollow->enabled());
    EXPECT_FALSE(controller->cameraMultiTarget->enabled());
    // The framing has a margin to work with, so its distance follows the units' spread.
    CameraMultitarget* framing = controller->cameraMultiTarget.get();
    EXPECT_LT(framing->FittingDistance(5), framing->FittingDistance(20));
    EXPECT_EQ(framing->additionalZRotation, 0.0f);

    ICameraControl* seam = GetStartupServices().camera;
    ASSERT_NE(seam, nullptr);
    EXPECT_NE(seam, static_cast<ICameraControl*>(&camera_)) << "the fixture's fake is still the seam";
    // Pausing reaches past the controller: the active mode's touch camera goes off with it and has
    // to come back on resume.
    seam->PauseCamera();
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(controller->touchCamera->enabled());
    seam->ResumeCamera();
    EXPECT_TRUE(controller->enabled());
    EXPECT_TRUE(controller->touchCamera->enabled());
}

// The mode button, its text and the joystick lie outside the deployment panel (shown in
// deployment and battle); the joystick shows only in its own mode.
TEST_F(StageCameraContentTest, ModeWidgetsOutsideTheDeploymentPanelCycleTheModes) {
    LoadScene("StageMain");
    Step(2);
    GameObject* pick = GameObject::Find("Canvas/UnitPickPanel");
    GameObject* ingame = GameObject::Find("Canvas/IngamePanel");
    ASSERT_TRUE(pick && ingame);
    // The argument true includes inactive objects in the search.
    auto presenters = engine::FindObjectsOfType<CameraModePresenter>(true);
    ASSERT_EQ(presenters.size(), 1u);
    CameraModePresenter* modes = presenters[0];
    ASSERT_TRUE(modes->buttonChangeMode && modes->joystic && modes->cameraModeTextForDebug);
    EXPECT_EQ(modes->buttonChangeMode->gameObject()->name(), "Button_CameraMode");
    EXPECT_EQ(modes->cameraModeTextForDebug->gameObject()->name(), "Text_CameraMode");
    EXPECT_EQ(modes->joystic->name(), "Joystick");
    ASSERT_NE(modes->joystic->GetComponent<engine::Joystick>(), nullptr);
    EXPECT_TRUE(modes->joystic->GetComponent<engine::Joystick>()->handle);
    for (GameObject* w : {modes->buttonChangeMode->gameObject(), modes->cameraModeTextForDebug->gameObject(),
                          modes->joystic.get()}) {
        // A widget under either panel would disappear whenever that panel is hidden.
        EXPECT_FALSE(IsUnder(w, pick)) << w->name();
        EXPECT_FALSE(IsUnder(w, ingame)) << w->name();
    }
    EXPECT_EQ(modes->cameraModeTextForDebug->text, "CAM MODE:MobileTouch");
    EXPECT_FALSE(modes->joystic->activeSelf());

    struct Case {
        CameraMode mode;
        const char* text;
        bool joystick;
    };
    // The order of the button's cycle. It starts from MobileTouch, checked above, so the first tap
    // gives BattleSimulator and the fourth returns to MobileTouch. The mode is static, so ending
    // on the starting mode also leaves it unchanged for later code.
    const Case cases[] = {{CameraMode::BattleSimulator, "CAM MODE:BattleSimulator", true},
                          {CameraMode::SingleTarget, "CAM MODE:SingleTarget", false},
                          {CameraMode::MultiTarget, "CAM MODE:MultiTarget", false},
                          {CameraMode::MobileTouch, "CAM MODE:MobileTouch", false}};
    for (const Case& c : cases) {
        // The step after the tap gives the text and the joystick time to follow the new mode.
        Tap(modes->buttonChangeMode->gameObject());
        Step();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CameraController::cameraMode.value(), c.mode);
        EXPECT_EQ(modes->cameraModeTextForDebug->text, c.text);
        EXPECT_EQ(modes->joystic->activeSelf(), c.joystick);
    }
}

// The markers live in the in-battle panel and watch the stage camera.
TEST_F(StageCameraContentTest, MarkersSitInTheBattlePanelOnTheStageCamera) {
    LoadScene("StageMain");
    GameObject* ingame = GameObject::Find("Canvas/IngamePanel");
    ASSERT_NE(ingame, nullptr);
    // The panel is inactive until the battle, so the search has to include inactive children.
    auto markers = ingame->GetComponentsInChildren<UnitPositionIconPresenter>(true);
    ASSERT_EQ(markers.size(), 1u);
    UnitPositionIconPresenter* m = markers[0];
    CameraController* controller = TheController();
    ASSERT_NE(controller, nullptr);
    // The markers need the very camera the player looks through; another one would put them at
    // wrong screen positions.
    EXPECT_EQ(m->camera.get(), controller->GetComponent<engine::Camera>());
    ASSERT_TRUE(m->canvas && m->localRectTransform && m->playerIcon && m->enemyIcon);
    EXPECT_EQ(m->canvas->gameObject()->name(), "Canvas");
    for (engine::RectTransform* icon : {m->playerIcon.get(), m->enemyIcon.get()}) {
        EXPECT_TRUE(IsUnder(icon->gameObject(), m->gameObject())) << icon->gameObject()->name();
        EXPECT_NE(icon->GetComponent<engine::Button>(), nullptr) << icon->gameObject()->name();
        // Both icons start hidden, whatever the panel's own state, because activeSelf ignores the
        // parents.
        EXPECT_FALSE(icon->gameObject()->activeSelf()) << icon->gameObject()->name();
    }
}

// Every stage scene has one Boundary: the field's rectangle at its top, around the point the
// stage camera starts looking at.
TEST_F(StageCameraContentTest, EveryStageHasBoundaryAroundTheField) {
    for (const StageTable& stage : StageTable::dicTable) {
        SCOPED_TRACE(stage.SceneName);
        LoadStage(stage.SceneName);
        auto boundaries = engine::FindObjectsOfType<Boundary>();
        ASSERT_EQ(boundaries.size(), 1u);
        Boundary* b = boundaries[0];
        GameObject* ground = GameObject::Find("Ground");
        ASSERT_NE(ground, nullptr);
        const engine::Bounds field = ground->GetComponent<engine::BoxCollider>()->bounds();
        EXPECT_NEAR(b->boundaryMin.x, field.min().x, 0.01f);
        // The limits are two-dimensional: their x is world x and their y is world z. A field from
        // z -8 to z 8 gives boundaryMin.y -8 and boundaryMax.y 8.
        EXPECT_NEAR(b->boundaryMin.y, field.min().z, 0.01f);
        EXPECT_NEAR(b->boundaryMax.x, field.max().x, 0.01f);
        EXPECT_NEAR(b->boundaryMax.y, field.max().z, 0.01f);
        EXPECT_NEAR(b->groundLevelOffset, field.max().y, 0.01f);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        // Viewport coordinates run from 0 to 1, so this ray leaves through the middle of the view.
        const engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0});
        // The ray has to point down: with a level direction the next line would divide by zero,
        // and with an upward one the ground would be met behind the camera.
        ASSERT_LT(ray.direction.y, 0);
        // Finds the distance at which the ray reaches the ground level: from height 10 with
        // direction.y -0.5 and the ground at 0, it is (0 - 10) / -0.5 = 20.
        const Vector3 centre = ray.GetPoint((b->groundLevelOffset - ray.origin.y) / ray.direction.y);
        EXPECT_TRUE(centre.x > b->boundaryMin.x && centre.x < b->boundaryMax.x && centre.z > b->boundaryMin.y &&
                    centre.z < b->boundaryMax.y)
            << "the view starts outside the pan limits at " << centre.x << "," << centre.z;
    }
}

// Over a stage the interface's camera takes the stage camera's place and its pan limits, the
// deployment panel answers its picks, and the framing tracks the enemies shown.
TEST_F(StageCameraContentTest, OverAStageTheCameraTakesOverAndPicksReachDeployment) {
    const StageTable& first = *StageTable::dicTable.begin();
    // The saved stage and difficulty are set first, so that the interface opens on the same stage
    // as the scene under it.
    GameSaveData::Data().currentStageTID = first.TID;
    GameSaveData::Data().currentDifficulty = 1;
    OpenStageWithInterface(first.SceneName);
    CameraController* controller = TheController();
    ASSERT_NE(controller, nullptr);
    GameObject* stageCamera = nullptr;
    // The stage camera is expected to be switched off by now, so the walk includes inactive
    // objects and picks the camera that is not the controller's.
    GameObject::ForEach(
        [&](GameObject* go) {
            if (go->GetComponent<engine::Camera>() && go != controller->gameObject()) stageCamera = go;
            return true;
        },
        true);
    ASSERT_NE(stageCamera, nullptr);
    EXPECT_FALSE(stageCamera->activeSelf());
    EXPECT_EQ(engine::Camera::main(), controller->GetComponent<engine::Camera>());
    // The view must not jump when the cameras change places, so the field of view is carried over.
    EXPECT_NEAR(engine::Camera::main()->fieldOfView, stageCamera->GetComponent<engine::Camera>()->fieldOfView,
                1e-4f);
    Boundary* boundary = engine::FindObjectsOfType<Boundary>(true).at(0);
    // The Boundary has handed its numbers to the touch camera and is off. The limits are compared
    // exactly, as a plain copy has to be equal.
    EXPECT_FALSE(boundary->enabled());
    EXPECT_EQ(controller->touchCamera->boundaryMin.x, boundary->boundaryMin.x);
    EXPECT_EQ(controller->touchCamera->boundaryMax.y, boundary->boundaryMax.y);

    // A tap on a placed unit takes it back: the deployment panel is subscribed to the picks.
    GameObject* install = GameObject::Find("PlayerInstallGround");
    ASSERT_NE(install, nullptr);
    UnitPickItemPresenter* cell = nullptr;
    for (UnitPickItemPresenter* c : engine::FindObjectsOfType<UnitPickItemPresenter>())
        if (c->unitTID() == 1) cell = c;
    ASSERT_NE(cell, nullptr);
    // Remembered to check both directions: placing the unit must cost something, and taking it
    // back must return the whole price.
    const int budget = StageMainController::currentStageMineral.value();
    const Vector3 p = install->transform()->position();
    // Two units from the middle of the install ground towards +x, which still has to lie on it for
    // the drop to count.
    DragTo(cell->gameObject(), {p.x + 2, 0, p.z});
    StepSeconds(1.0f);
    auto players = PublicMethod::GetCharacters(ECampSort::Player);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_LT(StageMainController::currentStageMineral.value(), budget);
    // Pressed and released in separate frames, as the picking reads the pointer once a frame.
    const engine::Vector2 at = ScreenPoint(players[0]->transform()->position() + Vector3{0, 0.9f, 0});
    engine::EventSystem::InjectPointerMove(at);
    engine::EventSystem::InjectPointerDown(at);
    Step();
    engine::EventSystem::InjectPointerUp(at);
    Step(2);
    EXPECT_TRUE(PublicMethod::GetCharacters(ECampSort::Player).empty()) << "the tap did not reach deployment";
    EXPECT_EQ(StageMainController::currentStageMineral.value(), budget);

    // The joystick, shown in its mode, leaves the install ground free for deployment drags.
    CameraController::cameraMode = CameraMode::BattleSimulator;
    Step(2);
    // Lays the interface out now, so the pointer checks below use the joystick's present
    // rectangle.
    engine::Canvas::ForceUpdateCanvases();
    GameObject* stick = nullptr;
    // Finds active joysticks only, so the pointer stays null when the mode does not show it.
    for (engine::Joystick* j : engine::FindObjectsOfType<engine::Joystick>()) stick = j->gameObject();
    ASSERT_NE(stick, nullptr) << "the joystick does not show in its mode";
    const engine::Bounds b = install->GetComponent<engine::BoxCollider>()->bounds();
    // Nine points, three along x by three along z, kept 0.3 inside the edges. For a ground from x
    // -10 to x -4 the columns are -9.7, -7 and -4.3.
    for (float x : {b.min().x + 0.3f, b.center.x, b.max().x - 0.3f})
        for (float z : {b.min().z + 0.3f, b.center.z, b.max().z - 0.3f})
            EXPECT_FALSE(engine::EventSystem::IsPointerOverUI(ScreenPoint({x, b.max().y, z}))) << x << "," << z;
    // The mode is static, so it is put back for what follows.
    CameraController::cameraMode = CameraMode::MobileTouch;
    Step();

    // The shown enemies are framing targets through their models.
    const auto& targets = controller->cameraMultiTarget->targetObjects;
    int enemies = 0;
    for (CharacterFSMController* unit : PublicMethod::GetCharacters(ECampSort::Enemy)) {
        ++enemies;
        // Targets are the Model objects, not the units, since the model is what carries
        // CameraMultiTargetObjective and the renderer.
        GameObject* model = PublicMethod::FindObject(unit, "Model");
        ASSERT_NE(model, nullptr);
        bool tracked = false;
        for (const auto& t : targets) tracked = tracked || t.get() == model;
        EXPECT_TRUE(tracked) << unit->gameObject()->name();
    }
    // Without an enemy the loop would pass without checking a thing.
    EXPECT_GT(enemies, 0);
}

// Every unit template has what the lobby preview and the framing camera use; the level-up effect
// plays once and goes.
TEST_F(StageCameraContentTest, UnitTemplatesCarryHeadTriggersAndFramingTarget) {
    for (const UnitTable& row : UnitTable::dicTable) {
        SCOPED_TRACE(row.ModelTemplate);
        GameObject* unit = ResourceLoader::CreateFromPath(row.ModelTemplate);
        ASSERT_NE(unit, nullptr);
        EXPECT_NE(PublicMethod::FindObject(unit, "Head"), nullptr);
        GameObject* model = PublicMethod::FindObject(unit, "Model");
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->GetComponent<CameraMultiTargetObjective>(), nullptr);
        EXPECT_NE(model->GetComponent<engine::Renderer>(), nullptr) << "the framing reads the model's renderer";
        auto* animator = unit->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        const engine::AnimatorControllerData* data = animator->controllerData();
        ASSERT_NE(data, nullptr);
        for (const char* trigger : {"Attack", "Levelup"}) {
            const int param = data->FindParameter(trigger);
            ASSERT_GE(param, 0) << trigger;
            // Looks for a transition from any state, marked by from being -1, into the state named
            // like the trigger. It must have that trigger as its one condition, so that setting it
            // starts the animation whatever the unit is doing.
            bool fromAny = false;
            for (const auto& t : data->transitions)
                fromAny = fromAny || (t.from == -1 && t.to == data->FindState(trigger) && t.conditions.size() == 1 &&
                                      t.conditions[0].param == param);
            EXPECT_TRUE(fromAny) << trigger;
        }
        // Removed before the next row, so templates do not pile up in the scene.
        engine::DestroyImmediate(unit);
    }
    GameObject* fx = ResourceLoader::CreateFromPath("Graphics/Effect/Prefabs/FX_levelup");
    ASSERT_NE(fx, nullptr);
    auto* particles = fx->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_FALSE(particles->looping);
    // The Ref turns false once the object is destroyed; the raw pointer could not be tested after
    // that.
    engine::Ref<GameObject> ref(fx);
    StepSeconds(3.0f);
    EXPECT_FALSE(ref) << "the effect stays after playing";
}

// The three popup panels fade and slide for about 0.2 s in real time, so they open and close
// while the game is paused.
TEST_F(StageCameraContentTest, PopupsAnimateUnscaledAndWorkAtTimeScaleZero) {
    LoadScene("AppLoading");
    for (const char* kind : {"Confirm", "YesNo", "Notify"}) {
        SCOPED_TRACE(kind);
        GameObject* panel = GameObject::Find(std::string("/AppMain/PopupCanvas/GamePopup/GamePopupPanel_") + kind);
        ASSERT_NE(panel, nullptr);
        auto* canvasGroup = panel->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(canvasGroup, nullptr);
        std::vector<engine::TweenAnimation*> tweens;
        TweenGroup::FindInChildrens(panel, tweens);
        // At least two: a fade on the panel itself and a slide on its Window, looked for in the
        // loop below.
        ASSERT_GE(tweens.size(), 2u);
        bool fades = false, slides = false;
        for (engine::TweenAnimation* t : tweens) {
            EXPECT_TRUE(t->ignoreTimeScale);
            EXPECT_NEAR(t->duration, 0.2f, 0.05f);
            fades = fades || (t->animationType == engine::TweenAnimationType::Fade && t->gameObject() == panel);
            slides = slides || (t->animationType == engine::TweenAnimationType::AnchorPos &&
                                t->gameObject()->name() == "Window");
        }
        EXPECT_TRUE(fades && slides);

        auto* popup = panel->GetComponent<GamePopup>();
        ASSERT_NE(popup, nullptr);
        // Stopped before Open, so both animations run with game time at a standstill. The 0.5 s
        // waits leave room for the longest duration allowed above, 0.25 s.
        engine::Time::SetTimeScale(0);
        popup->Open();
        StepSeconds(0.5f);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_NEAR(canvasGroup->alpha, 1.0f, 1e-3f) << "the fade-in waits for game time";
        // The panel goes inactive only after its closing animation, so this also shows that the
        // animation ended.
        popup->Close(0);
        StepSeconds(0.5f);
        EXPECT_FALSE(panel->activeSelf()) << "the close waits for game time";
        // The scale is global, so it is set back to 1 before the next popup or test.
        engine::Time::SetTimeScale(1);
    }
}

}  // namespace
}  // namespace stage_test

#pragma once
// The stage play over the packaged content (tables, unit templates, scenes of resources/) with the
// stage types registered, fakes of the seams the stage reaches (rewarded video, games service,
// touch camera), and pointer input injected as a mouse would give it: taps and drags on UI
// elements and on screen points, a tap on the 3D scene becoming the camera's pick.
#include <string>
#include <vector>

#include "app/StartupServices.h"
#include "battle/BattleFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "stage/StageTypes.h"

namespace stage_test {

using namespace BattleGame;

class FakeRewardedVideo : public IRewardedVideoController {
public:
    void SetEnabled(bool) override {}
    void SetShowRewardBasedVideoButton(engine::Button* button) override {
        boundButton = button;
        bindings.push_back(button);
    }
    // The reward of a watched video, as the controller raises it on the main thread.
    void Reward(double amount = 1) {
        platform::Reward reward;
        reward.Type = "gem";
        reward.Amount = amount;
        onRewardedEventSafe.Invoke(reward);
    }
    engine::Button* boundButton = nullptr;
    std::vector<engine::Button*> bindings;
};

class FakeGameService : public IGameServiceManager {
public:
    struct Unlock {
        std::string id;
        float progress;
    };
    void InitializeWithoutCloudSave() override {}
    bool IsLogin() override { return loggedIn; }
    void UnlockAchievement(const std::string& id, float progress) override { unlocks.push_back({id, progress}); }
    bool loggedIn = false;
    std::vector<Unlock> unlocks;
};

class FakeCamera : public ICameraControl {
public:
    void PauseCamera() override { ++pauses; }
    void ResumeCamera() override { ++resumes; }
    int pauses = 0;
    int resumes = 0;
};

class StageFixture : public battle_test::BattleFixture {
protected:
    // `go` is `root` or one of its descendants.
    static bool IsUnder(const engine::GameObject* go, const engine::GameObject* root) {
        for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (t->gameObject() == root) return true;
        return false;
    }

    void SetUp() override {
        BattleFixture::SetUp();
        RegisterStageTypes();
        StartupServices services = GetStartupServices();
        services.rewardedVideo = &video_;
        services.gameServiceManager = &gameService_;
        services.camera = &camera_;
        SetStartupServices(services);
    }
    void TearDown() override {
        SetStartupServices({});
        BattleFixture::TearDown();
    }

    // ---- pointer input ----

    // The centre of a UI element's rectangle in screen pixels.
    static engine::Vector2 ScreenCenter(engine::GameObject* ui) {
        auto* rt = ui ? ui->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr) << "not a UI element";
        if (!rt) return {};
        engine::Canvas::ForceUpdateCanvases();
        engine::Canvas* root = rt->rootCanvas();
        const float scale = root ? root->scaleFactor() : 1.0f;
        const engine::Rect r = rt->canvasRect();
        return engine::Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f} * scale;
    }
    // Where the main camera sees a world point, in screen pixels.
    static engine::Vector2 ScreenPoint(const engine::Vector3& world) {
        engine::Camera* camera = engine::Camera::main();
        EXPECT_NE(camera, nullptr) << "no main camera";
        if (!camera) return {};
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // The interface scene "StageMain" over the stage already loaded, as the stage's loader opens
    // it, once the panels have slid in; the player has confirmed the deployment tip before.
    static void OpenInterfaceOverStage() {
        GameSaveData::Data().isReadTutorial_unitPick = true;
        engine::SceneManager::LoadScene("StageMain", engine::LoadSceneMode::Additive);
        engine::Engine::Step(0.0f);
        StepSeconds(1.0f);
        engine::Canvas::ForceUpdateCanvases();
    }
    // Press and release at a screen point; not over a UI element, it is the camera's pick of the
    // 3D object hit by the ray through it (as the touch camera does).
    void TapScreen(const engine::Vector2& screen) {
        engine::EventSystem::InjectPointerMove(screen);
        engine::EventSystem::InjectPointerDown(screen);
        engine::EventSystem::InjectPointerUp(screen);
        const bool overUI = engine::EventSystem::IsPointerOverUI(screen);
        Step();
        if (overUI) return;
        engine::Camera* camera = engine::Camera::main();
        if (!camera) return;
        const engine::Ray ray = camera->ScreenPointToRay(engine::Vector3{screen.x, screen.y, 0});
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ray.origin, ray.direction, &hit, 10000.0f)) camera_.onPickItem.Invoke(hit);
    }
    void Tap(engine::GameObject* ui) { TapScreen(ScreenCenter(ui)); }
    // Press at `from` and move to `to` in `steps` frames, still pressed.
    void PressAndMove(const engine::Vector2& from, const engine::Vector2& to, int steps = 8) {
        engine::EventSystem::InjectPointerMove(from);
        engine::EventSystem::InjectPointerDown(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            engine::EventSystem::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            Step();
        }
    }
    // Press at `from`, move in `steps` frames, release at `to`.
    void DragScreen(const engine::Vector2& from, const engine::Vector2& to, int steps = 8) {
        PressAndMove(from, to, steps);
        engine::EventSystem::InjectPointerUp(to);
        Step();
    }
    // Drags a UI element (a roster cell) to a world point seen by the main camera.
    void DragTo(engine::GameObject* ui, const engine::Vector3& world, int steps = 8) {
        DragScreen(ScreenCenter(ui), ScreenPoint(world), steps);
    }

    FakeRewardedVideo video_;
    FakeGameService gameService_;
    FakeCamera camera_;
};

}  // namespace stage_test

#pragma once
// Code-built lobby UI for the widget, title, tutorial and settings tests: buttons and toggles
// clicked from code, panels with a tween group, the busy overlay of the root object, and fakes of
// the login manager, platform connection and games service that answer when told to.
#include <functional>
#include <string>
#include <vector>

#include "app/PublicMethod.h"
#include "app/StartupServices.h"
#include "app/TweenGroup.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Controls.h"
#include "stage/StageFixture.h"

namespace stage_test {

class FakeLoginManager : public ILoginManager {
public:
    void Initialize(std::function<void()>, std::function<void()>, std::function<void()>) override {}
    void OnRefused() override {}
    void OnContinued() override {}
    bool IsLogin() override { return loggedIn; }
    // Holds the completion until Answer, as a slow service would.
    void LoginAll(std::function<void()> onFinish) override {
        ++logins;
        pending = std::move(onFinish);
    }
    void LogoutAll(std::function<void()> onFinish) override {
        ++logouts;
        pending = std::move(onFinish);
    }
    void Answer(bool nowLoggedIn) {
        loggedIn = nowLoggedIn;
        auto fn = std::move(pending);
        pending = nullptr;
        if (fn) fn();
    }
    bool loggedIn = false;
    int logins = 0;
    int logouts = 0;
    std::function<void()> pending;
};

class FakePlatform : public IPlatformConnection {
public:
    void Initialize(std::function<void(const PlatformAnswer&)>, LoginKind, TermsParam, std::function<void()>,
                    std::function<void(const std::string&)>, bool) override {}
    void Authenticate(std::function<void(const PlatformAnswer&)>, bool) override {}
    void ShowBanner(std::function<void()> onFinish) override {
        if (onFinish) onFinish();
    }
    std::string ServicePolicyUrl() override { return {}; }
    std::string PrivacyPolicyUrl() override { return {}; }
    bool IsLogin() override { return loggedIn; }
    bool loggedIn = false;
};

// Holds the achievements' completion until told.
class FakeAchievementService : public FakeGameService {
public:
    void ShowAchievement(std::function<void()> onDone) override {
        ++shows;
        pending = std::move(onDone);
    }
    void Answer() {
        auto fn = std::move(pending);
        pending = nullptr;
        if (fn) fn();
    }
    int shows = 0;
    std::function<void()> pending;
};

class WidgetFixture : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        engine::Time::SetTimeScale(1);
        // The busy overlay lives under the root object, hidden.
        auto* appMain = engine::GameObject::Create("AppMain");
        auto* canvas = engine::GameObject::Create("Canvas", appMain->transform());
        loadingPanel_ = engine::GameObject::Create("LoadingPanel", canvas->transform());
        loadingPanel_->SetActive(false);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine::Application::SetPlatform(std::nullopt);
        engine::Application::SetOpenURLHandler({});
        StageFixture::TearDown();
    }

    // An object created inactive so the test wires it before it wakes, as a scene file would.
    static engine::GameObject* Inactive(const std::string& name, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        go->SetActive(false);
        return go;
    }
    static engine::Button* AddButton(engine::GameObject* go) { return go->AddComponent<engine::Button>(); }
    static engine::Toggle* AddToggle(engine::GameObject* go, bool isOn) {
        auto* t = go->AddComponent<engine::Toggle>();
        t->isOnField = isOn;
        return t;
    }
    // A panel whose child carries one local-move animation of `duration` seconds, played by its
    // group (no auto play, kept after it ends so the hide can run it back).
    static engine::GameObject* TweenedPanel(const std::string& name, float duration = 0.2f,
                                            bool ignoreTimeScale = false) {
        // Set up while inactive: the animation builds its tween from its fields when created.
        auto* panel = Inactive(name);
        auto* body = engine::GameObject::Create("Body", panel->transform());
        auto* anim = body->AddComponent<engine::TweenAnimation>();
        anim->animationType = engine::TweenAnimationType::LocalMove;
        anim->endValueV3 = {0, 100, 0};
        anim->duration = duration;
        anim->autoPlay = false;
        anim->autoKill = false;
        anim->ignoreTimeScale = ignoreTimeScale;
        anim->easeType = engine::Ease::Linear;
        panel->SetActive(true);
        return panel;
    }

    bool OverlayShown() const { return loadingPanel_->activeSelf(); }

    engine::GameObject* loadingPanel_ = nullptr;
};

}  // namespace stage_test

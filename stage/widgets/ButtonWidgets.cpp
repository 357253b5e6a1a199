/*
 * Connects buttons and toggles to small actions when their behaviours start: playing a sound,
 * opening the achievements, opening a link or loading a scene. The button widgets subscribe
 * through one shared helper, which logs a warning and leaves the widget idle when its object has
 * no button. The stage map button works in two steps: a scene-loaded subscription notes the scene
 * by name, and the completion of the button's own load then takes that note and switches off the
 * roots that are not the map.
 */
#include "stage/widgets/ButtonWidgets.h"

#include "app/PublicMethod.h"
#include "app/SceneLoader.h"
#include "app/SoundController.h"
#include "app/StartupServices.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "stage/widgets/BusyOverlay.h"

namespace BattleGame {

namespace {

template <class Fn>
void OnOwnClick(engine::Behaviour* self, engine::Button* button, const char* type, Fn fn) {
    if (!button) {
        engine::Log::Warning("{0} {1}: no button on its object", type,
                             PublicMethod::GetHierarchy(self->gameObject()));
        return;
    }
    // A handler passed here may capture a raw this, so the subscription is tied to the behaviour
    // and must not outlive it.
    button->onClick.Subscribe(std::move(fn)).AddTo(self);
}

}  // namespace

void PublicMethod::ShowSocialAchievement() {
    auto done = ShowBusyOverlayUntilAnswered("ShowAchievement");
    // Without a service the completion is called at once, or the overlay would stay up until its
    // time limit.
    if (IGameServiceManager* service = GetStartupServices().gameServiceManager)
        service->ShowAchievement(done);
    else
        done();
}

void ButtonPlaySound::OnStart() {
    OnOwnClick(this, GetComponent<engine::Button>(), "ButtonPlaySound",
               [this] { SoundController::Instance()->PlaySoundEffect(id); });
}

void TogglePlaySound::OnStart() {
    auto* toggle = GetComponent<engine::Toggle>();
    if (!toggle) {
        engine::Log::Warning("TogglePlaySound {0}: no toggle on its object",
                             PublicMethod::GetHierarchy(gameObject()));
        return;
    }
    toggle->ObserveValue([this](bool) { SoundController::Instance()->PlaySoundEffect(id); }).AddTo(this);
}

void ButtonSocialAchievement::OnStart() {
    OnOwnClick(this, GetComponent<engine::Button>(), "ButtonSocialAchievement",
               [] { PublicMethod::ShowSocialAchievement(); });
}

void ButtonLinkUrl::OnClick() {
    onClickEvent.Invoke(id, url);
    engine::Application::OpenURL(url);
}

void ButtonLinkUrl::OnStart() {
    // A button set on the field wins; otherwise the one on the same object is used.
    if (!button) button = GetComponent<engine::Button>();
    OnOwnClick(this, button.get(), "ButtonLinkUrl", [this] { OnClick(); });
}

void ButtonScene::OnClick() {
    std::string name = sceneName;
    engine::LoadSceneMode mode = loadSceneMode;
    float delay = postDelay;
    // A reload takes the name of the scene at index 0 and overrides the mode and delay fields, so
    // sceneName may stay empty.
    if (reloadedCurrentScene) {
        name = engine::SceneManager::GetSceneAt(0).name();
        mode = engine::LoadSceneMode::Single;
        delay = 0;
    }
    if (name.empty()) {
        engine::Log::Warning("ButtonScene {0}: no scene to load", PublicMethod::GetHierarchy(gameObject()));
        return;
    }
    SceneLoader::Instance()->LoadScene(name, mode, {}, delay, 0.0f);
}

void ButtonScene::OnStart() {
    OnOwnClick(this, GetComponent<engine::Button>(), "ButtonScene", [this] { OnClick(); });
}

void ButtonSceneOnlyStageMap::KeepOnlyMap(const engine::Scene& scene) {
    if (!scene.IsValid()) return;
    for (engine::GameObject* root : scene.GetRootGameObjects())
        if (root->name() != kMapRootName) PublicMethod::SetActive(root, false);
}

void ButtonSceneOnlyStageMap::OnClick() {
    if (sceneName.empty() || !engine::SceneManager::SceneFileExists(sceneName)) {
        engine::Log::Error("ButtonSceneOnlyStageMap {0}: no scene \"{1}\"",
                           PublicMethod::GetHierarchy(gameObject()), sceneName);
        return;
    }
    // The scene comes and goes before the operation completes, so the completion knows it is ours.
    auto op = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    // The load may finish after this button is gone, so the completion holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<ButtonSceneOnlyStageMap> self(this);
    op->OnCompleted([self](engine::AsyncOperation&) {
        ButtonSceneOnlyStageMap* me = self.get();
        if (!me) return;
        engine::Scene scene = me->lastLoaded_;
        // Cleared on reading, so a later completion cannot act on an old scene.
        me->lastLoaded_ = {};
        if (scene.IsValid() && scene.isLoaded() && scene.name() == me->sceneName && scene.rootCount() > 0)
            KeepOnlyMap(scene);
    });
}

void ButtonSceneOnlyStageMap::OnStart() {
    loadedSubscription_ = engine::SceneManager::sceneLoaded
                              .Subscribe([this](engine::Scene scene, engine::LoadSceneMode) {
                                  // Also runs for loads started elsewhere; noting the scene alone
                                  // changes nothing in it.
                                  if (scene.name() == sceneName) lastLoaded_ = scene;
                              })
                              .AddTo(this);
    OnOwnClick(this, GetComponent<engine::Button>(), "ButtonSceneOnlyStageMap", [this] { OnClick(); });
}

}  // namespace BattleGame

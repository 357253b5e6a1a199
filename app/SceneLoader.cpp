#include "app/SceneLoader.h"

#include "app/PublicMethod.h"
#include "engine/Log.h"

namespace BattleGame {

void SceneLoader::OnCreated() {
    ComponentSingleton<SceneLoader>::OnCreated();
    SetVisible(false);
}

void SceneLoader::OnStart() {
    if (gameObject()->IsDestroyPending()) return;  // a duplicate being removed
    engine::Ref<SceneLoader> self(this);
    auto last = std::make_shared<float>(progress.value());
    auto first = std::make_shared<bool>(true);
    progress
        .Subscribe([self, last, first](const float& value) {
            if (!self) return;
            // Repeats of the same value don't redraw.
            if (!*first && value == *last) return;
            *first = false;
            *last = value;
            if (!self->progressImage) return;
            self->SetFill(value);
            engine::Log::Info("loading:{0}", value);
        })
        .AddTo(this);
}

void SceneLoader::SetFill(float value) {
    if (engine::Image* image = progressImage.get()) image->fillAmount = value;
}

bool SceneLoader::LoadScene(const std::string& sceneName, engine::LoadSceneMode sceneMode,
                            std::function<void()> onComplete, float postDelay, float progressStartOffset) {
    if (loading_) {
        engine::Log::Warning("SceneLoader, a load is running; \"{0}\" is refused", sceneName);
        return false;
    }
    if (!engine::SceneManager::SceneFileExists(sceneName)) {
        engine::Log::Error("SceneLoader, no scene named \"{0}\"", sceneName);
        SetVisible(false);
        return false;
    }
    loading_ = true;
    StartRoutine(LoadSceneAsync(sceneName, sceneMode, std::move(onComplete), postDelay, progressStartOffset));
    return true;
}

engine::Routine SceneLoader::LoadSceneAsync(std::string sceneName, engine::LoadSceneMode sceneMode,
                                            std::function<void()> onComplete, float postDelay,
                                            float progressStartOffset) {
    PublicMethod::SetActive(root.get(), true);
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(sceneName, sceneMode);
    while (!op->isDone()) {
        if (progressImage) {
            SetFill(progressStartOffset + (1.0f - progressStartOffset) * op->progress());
            engine::Log::Info("loading:{0}", op->progress());
        }
        co_await engine::WaitNextFrame{};
    }
    SetFill(1.0f);
    co_await engine::WaitNextFrame{};
    co_await engine::WaitSeconds{postDelay};
    PublicMethod::SetActive(root.get(), false);
    loading_ = false;
    if (onComplete) onComplete();
}

void SceneLoader::SetVisible(bool visible) {
    PublicMethod::SetActive(root.get(), visible);
}

bool SceneLoader::IsVisible() const {
    engine::GameObject* go = root.get();
    return go && go->activeSelf();
}

}  // namespace BattleGame

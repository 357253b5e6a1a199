/*
 * Loads scenes one at a time behind a loading screen. LoadScene refuses, queues or starts a
 * request, and loading_ is the flag that decides between these. Begin sets it and starts the
 * LoadSceneAsync routine, which clears it, runs the completion action and then begins the next
 * queued request. The bar has two sources: the running load, and the progress value subscribed to
 * in OnStart.
 */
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
    // Both values are shared because they must last from one report to the next. As last starts at
    // the current value, first is needed to let an initial report of that same value be drawn.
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
    if (loading_ && sceneMode == engine::LoadSceneMode::Single) {
        engine::Log::Warning("SceneLoader, a load is running; \"{0}\" is refused", sceneName);
        return false;
    }
    if (!engine::SceneManager::SceneFileExists(sceneName)) {
        engine::Log::Error("SceneLoader, no scene named \"{0}\"", sceneName);
        // While another load runs, the screen belongs to it and must stay up.
        if (!loading_) SetVisible(false);
        return false;
    }
    Request request{sceneName, sceneMode, std::move(onComplete), postDelay, progressStartOffset};
    if (loading_) {
        // A stage asks for its interface scene while its own load is still finishing.
        engine::Log::Info("SceneLoader, a load is running; \"{0}\" is added after it", sceneName);
        queued_.push_back(std::move(request));
        return true;
    }
    return Begin(std::move(request));
}

bool SceneLoader::Begin(Request request) {
    // Set before the routine starts, so code it runs during that call already sees a load in
    // progress; a failed start takes it back.
    loading_ = true;
    // An inactive loader cannot run the routine (logged by the engine): nothing is loading then.
    if (!StartRoutine(LoadSceneAsync(std::move(request.sceneName), request.sceneMode,
                                     std::move(request.onComplete), request.postDelay,
                                     request.progressStartOffset)))
        loading_ = false;
    return loading_;
}

void SceneLoader::OnDeactivated() {
    // The stopped routine can no longer clear the flag itself. Left set, it would make LoadScene
    // refuse every later single load and queue every additive one. Completion actions of the
    // dropped requests are not run.
    loading_ = false;
    for (const Request& dropped : queued_)
        engine::Log::Warning("SceneLoader, deactivated; the queued load of \"{0}\" is dropped",
                             dropped.sceneName);
    queued_.clear();
}

engine::Routine SceneLoader::LoadSceneAsync(std::string sceneName, engine::LoadSceneMode sceneMode,
                                            std::function<void()> onComplete, float postDelay,
                                            float progressStartOffset) {
    PublicMethod::SetActive(root.get(), true);
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(sceneName, sceneMode);
    while (!op->isDone()) {
        if (progressImage) {
            // Maps the load's 0 to 1 onto the rest of the bar: with an offset of 0.3, a progress
            // of 0.5 gives 0.3 + 0.7 * 0.5 = 0.65.
            SetFill(progressStartOffset + (1.0f - progressStartOffset) * op->progress());
            engine::Log::Info("loading:{0}", op->progress());
        }
        co_await engine::WaitNextFrame{};
    }
    // The loop ends without drawing the final progress, so the bar is filled here and given a
    // frame before the delay and the hiding.
    SetFill(1.0f);
    co_await engine::WaitNextFrame{};
    co_await engine::WaitSeconds{postDelay};
    PublicMethod::SetActive(root.get(), false);
    // Cleared before the completion action, so that action may itself start a single load without
    // being refused.
    loading_ = false;
    // The action may also destroy this loader, so self is tested before any member is read again.
    engine::Ref<SceneLoader> self(this);
    if (onComplete) onComplete();
    // The completion may have begun a load of its own; a queued one then waits for that.
    if (!self || loading_ || queued_.empty()) co_return;
    Request next = std::move(queued_.front());
    queued_.pop_front();
    Begin(std::move(next));
}

void SceneLoader::SetVisible(bool visible) {
    PublicMethod::SetActive(root.get(), visible);
}

bool SceneLoader::IsVisible() const {
    engine::GameObject* go = root.get();
    return go && go->activeSelf();
}

}  // namespace BattleGame

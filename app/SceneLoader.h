#pragma once
// The loading screen and every change of scene: shows the screen with its filled bar, loads the
// scene asynchronously, fills the bar as the load goes, waits the optional delay, hides the screen
// and runs the caller's completion action.
#include <deque>
#include <functional>
#include <string>

#include "app/ComponentSingleton.h"
#include "engine/Reactive.h"
#include "engine/Scene.h"
#include "engine/ui/Graphics.h"

namespace BattleGame {

class SceneLoader : public ComponentSingleton<SceneLoader> {
public:
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Image> progressImage;
    // The bar follows this whenever it changes (the start-up drives it before the first load).
    engine::Reactive<float> progress{0.0f};

    // Begins the load and returns at once. While another load runs, a single load is refused
    // (false, with a warning) and an additive one is queued: it runs, with its own bar and
    // completion, once the running load has completed. No such scene: false with an error; when
    // nothing is loading the screen is also hidden.
    bool LoadScene(const std::string& sceneName, engine::LoadSceneMode sceneMode = engine::LoadSceneMode::Single,
                   std::function<void()> onComplete = {}, float postDelay = 0.0f, float progressStartOffset = 0.0f);
    void SetVisible(bool visible);
    bool IsVisible() const;
    bool IsLoading() const { return loading_; }

    void OnCreated() override;
    void OnStart() override;
    // Deactivation stops the routine, so the load no longer counts as running; queued loads are
    // dropped with it.
    void OnDeactivated() override;

private:
    struct Request {
        std::string sceneName;
        engine::LoadSceneMode sceneMode;
        std::function<void()> onComplete;
        float postDelay;
        float progressStartOffset;
    };
    bool Begin(Request request);
    engine::Routine LoadSceneAsync(std::string sceneName, engine::LoadSceneMode sceneMode,
                                   std::function<void()> onComplete, float postDelay, float progressStartOffset);
    void SetFill(float value);
    bool loading_ = false;
    std::deque<Request> queued_;
};

}  // namespace BattleGame

#pragma once
// Scenes and the scene manager.
//
// Scene files are JSON under resources/Scenes/<name>.scene. Loads are asynchronous: a request is
// read in the end-of-frame step of the frame it was made in (progress 0.9) and activated in the
// next frame's end-of-frame step. A single load first unloads every loaded scene (their objects
// are destroyed, except persistent ones), then builds the new scene. Notifications: the old
// scenes' sceneUnloaded, then the new objects' creation and activation callbacks, then
// sceneLoaded, then the operation's completion; the new objects' OnStart comes in the next frame.
// A load requested inside any of these callbacks is queued and never runs re-entrantly.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Reactive.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A value handle to a scene; stays valid to hold after the scene is gone (then !IsValid()).
class Scene {
public:
    Scene() = default;
    int handle() const { return handle_; }
    bool IsValid() const;
    bool isLoaded() const;
    const std::string& name() const;  // empty for an invalid scene
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const;
    bool isPersistentArea() const;
    friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

private:
    friend class World;
    explicit Scene(int handle) : handle_(handle) {}
    int handle_ = 0;
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false the load stops at progress 0.9 without activating.
    bool allowSceneActivation = true;
    // Raised once when done (also for listeners added after completion: they run at once).
    void OnCompleted(std::function<void(AsyncOperation&)> fn);

private:
    friend class World;
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneManager {
public:
    // Queues a load; the scene is there after the end-of-frame step of the next frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Same as the async form, read at once: the scene is there at the end of this frame.
    static std::shared_ptr<AsyncOperation> LoadScene(std::string_view name,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);

    // Loaded scenes in load order (the persistent area is not counted).
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetSceneByName(std::string_view name);
    static Scene GetActiveScene();
    static bool SetActiveScene(const Scene& scene);
    // New objects created in code go to the active scene.
    static void MoveGameObjectToScene(GameObject* root, const Scene& scene);
    // Makes an empty loaded scene (code-built scenes, tests).
    static Scene CreateScene(std::string_view name);
    static bool SceneFileExists(std::string_view name);

    static Event<Scene, LoadSceneMode> sceneLoaded;
    static Event<Scene> sceneUnloaded;
};

}  // namespace engine

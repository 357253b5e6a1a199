#pragma once
// Engine internals: the state behind the object model, scenes, routines and the frame loop.
// Game code does not include this header.
#include <coroutine>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"

namespace engine {

class SceneData {
public:
    int handle = 0;
    std::string name;
    bool loaded = true;
    bool persistentArea = false;
    std::vector<GameObject*> roots;
};

namespace detail {
struct RoutineState {
    enum class Wait { None, NextFrame, EndOfFrame, Seconds, Realtime, Until, While, Other, Child };
    std::coroutine_handle<> handle;
    Component* host = nullptr;
    std::shared_ptr<LifeToken> hostToken;
    Wait wait = Wait::None;
    int frame = 0;
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> other;  // the routine waited on (Other / Child)
    RoutineState* parent = nullptr;       // waiting for this one as its child
    bool done = false;
    bool stopped = false;
};
}  // namespace detail

// One compiled object of a data file (scene or template).
struct ObjectSpec {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    std::string path;  // "/Root/Child", for references and error texts
    int layer = 0;
    bool active = true;
    bool isStatic = false;
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quaternion::identity;
    Vector3 scale{1, 1, 1};
    struct ComponentSpec {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<std::pair<const FieldInfo*, const Json*>> fields;
    };
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
};

// A parsed data file. Field values point into `doc`.
class DataFile {
public:
    std::string file;  // for error texts
    Json doc;
    std::vector<ObjectSpec> roots;
    // Parses and compiles; errors (unknown types and fields) are logged and skipped.
    static std::shared_ptr<DataFile> Parse(std::string file, std::string_view text, bool singleRoot);
};

}  // namespace engine

namespace engine {

// Read access to a component's private frame state for the frame loop.
struct ComponentAccess {
    static constexpr uint8_t kFrame = 1, kPhysics = 2, kAfterFrame = 4, kTriggerStay = 8, kCollisionStay = 16;
    static uint8_t Hooks(const Component* c) { return c->hooks_; }
    static bool Started(const Component* c) { return c->started_; }
};

class World {
public:
    static World& Get();

    // Object model.
    static void UpdateActiveFlags(GameObject* go, bool parentActive, std::vector<GameObject*>* turnedOn,
                                  std::vector<GameObject*>* turnedOff);
    static void RunActivation(const std::vector<GameObject*>& objects);
    static void RunDeactivation(const std::vector<GameObject*>& objects);
    static void ActivateComponent(Component* c);
    static void DeactivateComponent(Component* c, bool stopRoutines);
    static void AddTick(Component* c);
    static void RemoveTick(Component* c);
    static void DestroyNow(Object* o);
    static void DestroyObjectNow(GameObject* go);
    static void DestroyComponentNow(Component* c);
    static void StopRoutinesOf(Component* c);
    static void CancelInvokesOf(Component* c);
    static SceneData* ActiveSceneForNew();
    static SceneData* PersistentArea();
    static void AddRoot(SceneData* s, GameObject* go, int index = -1);
    static void RemoveRoot(GameObject* go);
    static GameObject* NewObject(std::string name);
    static void SetSceneRecursive(GameObject* go, SceneData* s);
    static void MarkDestroyPending(Object* o) { o->destroyPending_ = true; }
    static Scene SceneOf(const SceneData* s) { return s ? Scene(s->handle) : Scene(); }
    static SceneData* SceneDataOf(const GameObject* go) { return go->sceneData_; }
    // Building without lifecycle callbacks (activation runs once the whole tree exists).
    static void SetActiveSelfRaw(GameObject* go, bool v) { go->activeSelf_ = v; }
    static void AttachChildRaw(Transform* parent, GameObject* child) {
        child->transform_->parent_ = parent;
        parent->children_.push_back(child->transform_);
        child->sceneData_ = parent->gameObject()->sceneData_;
    }
    static void AttachRaw(GameObject* go, std::unique_ptr<Component> c) {
        c->gameObject_ = go;
        go->components_.push_back(std::move(c));
    }

    // Building data files.
    static std::vector<GameObject*> Build(const DataFile& file, const std::vector<const ObjectSpec*>& roots,
                                          Transform* parent, SceneData* scene, bool cloneName);

    // Frame loop parts.
    void RunPendingStarts();
    void ResumeRoutines();
    void ResumeEndOfFrame();
    void RunInvokes();
    void RunWatches();
    void ProcessDestroys();
    void ProcessLoads();
    void Cleanup();
    void ShutdownAll();

    // Scenes.
    SceneData* FindScene(int handle) const;
    void UnloadSceneNow(SceneData* s);
    void ActivateLoadedScene(const std::string& name, LoadSceneMode mode, const std::shared_ptr<DataFile>& file);
    static void CompleteOperation(AsyncOperation& op);

    // State.
    std::vector<std::unique_ptr<SceneData>> scenes;  // loaded, in load order
    std::unique_ptr<SceneData> persistent;
    SceneData* unloading = nullptr;  // out of `scenes` but still found while sceneUnloaded runs
    SceneData* active = nullptr;
    int nextSceneHandle = 1;
    int nextInstanceId = 1;

    std::vector<Component*> ticks;
    int tickHoles = 0;
    int tickIterating = 0;
    std::vector<Ref<Component>> pendingStart;

    struct PendingDestroy {
        Ref<Object> object;
        double time;  // game time it is due; < 0: end of this frame
    };
    std::vector<PendingDestroy> destroys;

    std::vector<std::shared_ptr<detail::RoutineState>> routines;
    int resumeDepth = 0;

    struct InvokeEntry {
        Component* host;
        std::shared_ptr<LifeToken> token;
        std::string name;
        std::function<void()> fn;
        double next;
        float interval;
        bool repeat;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<InvokeEntry>> invokes;

    struct WatchEntry {
        std::shared_ptr<LifeToken> owner;
        std::function<void()> fn;
        std::shared_ptr<bool> live;
    };
    std::vector<WatchEntry> watches;

    struct LoadRequest {
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> op;
        bool unload = false;
        int unloadHandle = 0;
        int stage = 0;  // 0 queued, 1 read (waiting for activation)
        std::shared_ptr<DataFile> file;
    };
    std::deque<LoadRequest> loads;
    bool processingLoads = false;

    // Time.
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxPhysicsSteps = 8;
    double accumulator = 0;
    int frameCount = 0;
    bool inFixedStep = false;

    std::vector<EngineSystem*> systems;
    bool initialized = false;
};

}  // namespace engine

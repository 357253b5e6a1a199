// Scenes: loading, unloading and their notifications.
#include <algorithm>
#include <utility>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

// Both events are raised from the unload and activation steps below, while ProcessLoads() is at
// work on the queue, so a load requested by a listener waits for a later step.
Event<Scene, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene> SceneManager::sceneUnloaded;

namespace {
World& W() { return World::Get(); }
std::string SceneFilePath(std::string_view name) { return "Scenes/" + std::string(name); }

// Each way to fail (no such file, unreadable, damaged) is logged here and gives null, so callers
// only test the result and don't log again.
std::shared_ptr<DataFile> ReadSceneFile(const std::string& name) {
    auto file = Resources::Locate(SceneFilePath(name), {".scene"});
    if (!file) {
        Log::Error("Scene '{0}' couldn't be loaded because it is not in the resources ({1})", name,
                   Resources::root().string());
        return nullptr;
    }
    std::string error;
    auto text = ReadFile(*file, &error);
    if (!text) {
        Log::Error("Scene '{0}' couldn't be read: {1}", name, error);
        return nullptr;
    }
    auto data = DataFile::Parse(file->string(), *text, false);
    if (!data) Log::Error("Scene '{0}' couldn't be loaded: its file is damaged", name);
    return data;
}
}  // namespace

// Searches the persistent area, then the scene being unloaded, then the scene list. A Scene holds
// just a number, so its queries come through here, and a handle whose data is gone gives null.
SceneData* World::FindScene(int handle) const {
    if (persistent && persistent->handle == handle) return persistent.get();
    // This scene has already left the list; finding it here lets sceneUnloaded listeners still
    // read its name.
    if (unloading && unloading->handle == handle) return unloading;
    for (auto& s : scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}

bool Scene::IsValid() const { return W().FindScene(handle_) != nullptr; }
bool Scene::isLoaded() const {
    SceneData* s = W().FindScene(handle_);
    return s && s->loaded;
}
const std::string& Scene::name() const {
    static const std::string empty;
    SceneData* s = W().FindScene(handle_);
    return s ? s->name : empty;
}
// Returns a copy of the root list, so destroying or moving roots doesn't disturb a caller's loop
// over it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    SceneData* s = W().FindScene(handle_);
    return s ? s->roots : std::vector<GameObject*>{};
}
int Scene::rootCount() const {
    SceneData* s = W().FindScene(handle_);
    return s ? static_cast<int>(s->roots.size()) : 0;
}
bool Scene::isPersistentArea() const {
    SceneData* s = W().FindScene(handle_);
    return s && s->persistentArea;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (!fn) return;
    if (done_) fn(*this);
    else completed_.push_back(std::move(fn));
}

// The flags are set before the listeners run, so a listener added from inside a callback runs at
// once. The list is moved out first, so the loop walks one that no listener can change.
void World::CompleteOperation(AsyncOperation& op) {
    op.progress_ = 1.0f;
    op.done_ = true;
    auto list = std::move(op.completed_);
    op.completed_.clear();
    for (auto& fn : list) fn(op);
}

bool SceneManager::SceneFileExists(std::string_view name) {
    return Resources::Locate(SceneFilePath(name), {".scene"}).has_value();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    World::LoadRequest r;
    r.name = std::string(name);
    r.mode = mode;
    r.op = op;
    W().loads.push_back(std::move(r));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto op = LoadSceneAsync(name, mode);
    // Read now so that the load completes in this frame's end-of-frame step.
    auto& req = W().loads.back();
    // The request just queued is the last one. A failed read leaves the file null but still moves
    // to stage 1, so ProcessLoads() completes the operation without reading or logging again. The
    // request keeps its place behind earlier ones.
    req.file = ReadSceneFile(req.name);
    req.stage = 1;
    req.op->progress_ = 0.9f;
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
    auto op = std::make_shared<AsyncOperation>();
    // An unknown name ends up here too. The returned operation is already done, so listeners added
    // to it run at once.
    if (!scene.IsValid() || scene.isPersistentArea()) {
        Log::Error("Unloading an invalid scene");
        World::CompleteOperation(*op);
        return op;
    }
    World::LoadRequest r;
    r.unload = true;
    // Stored as a handle, not a pointer: a load queued earlier may destroy the scene before this
    // request's turn.
    r.unloadHandle = scene.handle();
    r.op = op;
    W().loads.push_back(std::move(r));
    return op;
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : W().scenes)
        if (s->loaded) ++n;
    return n;
}
Scene SceneManager::GetSceneAt(int index) {
    auto& v = W().scenes;
    if (index < 0 || index >= static_cast<int>(v.size())) return Scene();
    return World::SceneOf(v[static_cast<size_t>(index)].get());
}
Scene SceneManager::GetSceneByName(std::string_view name) {
    // Names need not be unique; the first match in load order wins.
    for (auto& s : W().scenes)
        if (s->name == name) return World::SceneOf(s.get());
    return Scene();
}
Scene SceneManager::GetActiveScene() {
    auto& w = W();
    if (!w.active && !w.scenes.empty()) w.active = w.scenes.front().get();
    return World::SceneOf(w.active);
}
bool SceneManager::SetActiveScene(const Scene& scene) {
    SceneData* s = W().FindScene(scene.handle());
    // A scene whose objects are being destroyed still has its data but is no longer loaded, so
    // callbacks can't make it active again.
    if (!s || s->persistentArea || !s->loaded) return false;
    W().active = s;
    return true;
}
void SceneManager::MoveGameObjectToScene(GameObject* root, const Scene& scene) {
    SceneData* s = W().FindScene(scene.handle());
    if (!root || !s || root->transform()->parent()) {
        Log::Warning("MoveGameObjectToScene needs a root object and a loaded scene");
        return;
    }
    World::RemoveRoot(root);
    World::AddRoot(s, root);
}
Scene SceneManager::CreateScene(std::string_view name) {
    auto& w = W();
    auto s = std::make_unique<SceneData>();
    s->handle = w.nextSceneHandle++;
    s->name = std::string(name);
    SceneData* raw = s.get();
    w.scenes.push_back(std::move(s));
    // Takes over only when no scene is active or the active one has no name; otherwise the caller
    // must use SetActiveScene().
    if (!w.active || w.active->name.empty()) w.active = raw;
    return World::SceneOf(raw);
}

void World::UnloadSceneNow(SceneData* s) {
    // The loop below ends only when the root list is empty, so destroying a root must also take it
    // off that list.
    s->loaded = false;
    while (!s->roots.empty()) DestroyObjectNow(s->roots.back());
    auto it = std::find_if(scenes.begin(), scenes.end(), [s](auto& p) { return p.get() == s; });
    Scene value = SceneOf(s);
    // Keep the data alive through the notification, then drop it.
    std::unique_ptr<SceneData> keep;
    if (it != scenes.end()) {
        keep = std::move(*it);
        scenes.erase(it);
    }
    if (active == s) active = scenes.empty() ? nullptr : scenes.front().get();
    // FindScene() finds the scene through this pointer during the notification. The previous value
    // is put back, so a nested unload doesn't hide the outer scene afterwards.
    SceneData* outer = std::exchange(unloading, keep.get());
    SceneManager::sceneUnloaded.Invoke(value);
    unloading = outer;
}

void World::ActivateLoadedScene(const std::string& name, LoadSceneMode mode, const std::shared_ptr<DataFile>& file) {
    if (mode == LoadSceneMode::Single) {
        // A separate list is needed because UnloadSceneNow() erases from scenes.
        std::vector<SceneData*> old;
        for (auto& s : scenes) old.push_back(s.get());
        // Destroy all first (front to back), notify in load order.
        for (SceneData* s : old) UnloadSceneNow(s);
    }
    auto sd = std::make_unique<SceneData>();
    sd->handle = nextSceneHandle++;
    sd->name = name;
    SceneData* raw = sd.get();
    scenes.push_back(std::move(sd));
    // Set before Build(), so after a single load the objects that creation callbacks make in code
    // already go to the new scene.
    if (mode == LoadSceneMode::Single || !active) active = raw;
    std::vector<const ObjectSpec*> roots;
    for (auto& r : file->roots) roots.push_back(&r);
    Build(*file, roots, nullptr, raw, false);
    SceneManager::sceneLoaded.Invoke(SceneOf(raw), mode);
}

// Works through the queue strictly from the front. With loads A and B queued, the first step reads
// A and stops; the second activates A, then reads B and stops; the third activates B. Unloads and
// failed loads don't stop the step, so the next request follows at once.
void World::ProcessLoads() {
    if (processingLoads) return;
    processingLoads = true;
    size_t n = loads.size();  // requests made during this step wait for the next frame
    for (size_t i = 0; i < n && !loads.empty(); ++i) {
        LoadRequest& r = loads.front();
        if (r.unload) {
            // Moved out and popped before anything runs, since callbacks may queue more requests
            // and r refers into the queue.
            LoadRequest req = std::move(r);
            loads.pop_front();
            if (SceneData* s = FindScene(req.unloadHandle)) UnloadSceneNow(s);
            CompleteOperation(*req.op);
            continue;
        }
        if (r.stage == 0) {
            r.file = ReadSceneFile(r.name);
            if (!r.file) {  // logged by ReadSceneFile
                LoadRequest req = std::move(r);
                loads.pop_front();
                CompleteOperation(*req.op);
                continue;
            }
            r.stage = 1;
            r.op->progress_ = 0.9f;
            break;  // activation comes in a later frame
        }
        // The request stays at the front, so everything queued behind it waits too.
        if (!r.op->allowSceneActivation) break;
        LoadRequest req = std::move(r);
        loads.pop_front();
        if (!req.file) {  // logged when it was read
            CompleteOperation(*req.op);
            continue;
        }
        ActivateLoadedScene(req.name, req.mode, req.file);
        CompleteOperation(*req.op);
    }
    processingLoads = false;
}

}  // namespace engine

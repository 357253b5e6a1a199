// Lifecycle, destruction and the per-frame passes.
#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

World& World::Get() {
    static World world;
    return world;
}

// The transform goes in as the first component, and transform_ is a plain pointer into that owned
// entry. The new object has no parent and no scene yet, so the caller has to place it with AddRoot
// or AttachChildRaw. It is a bare new, which DestroyObjectNow deletes.
GameObject* World::NewObject(std::string name) {
    GameObject* go = new GameObject(std::move(name));
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = go;
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    return go;
}

// Built on first request and kept outside `scenes`, so loops over the loaded scenes don't meet it.
// It draws its handle from the same counter as the scenes, which keeps handles distinct.
SceneData* World::PersistentArea() {
    auto& w = Get();
    if (!w.persistent) {
        w.persistent = std::make_unique<SceneData>();
        w.persistent->handle = w.nextSceneHandle++;
        w.persistent->name = "DontDestroyOnLoad";
        w.persistent->persistentArea = true;
    }
    return w.persistent.get();
}

// Tries the active scene, then the first one in the list, and creates one as a last resort. The
// chosen scene becomes active, so later calls return it directly while it stays loaded.
SceneData* World::ActiveSceneForNew() {
    auto& w = Get();
    if (w.active && w.active->loaded) return w.active;
    if (!w.scenes.empty()) return w.active = w.scenes.front().get();
    // Objects made before any scene was loaded live in an untitled scene.
    auto s = std::make_unique<SceneData>();
    s->handle = w.nextSceneHandle++;
    s->name = "";
    w.active = s.get();
    w.scenes.push_back(std::move(s));
    return w.active;
}

// An index of -1 or one past the size appends. With 3 roots, index 1 puts the object second and
// index 7 puts it last. An old entry in another root list is not removed here, so the caller does
// that first.
void World::AddRoot(SceneData* s, GameObject* go, int index) {
    go->sceneData_ = s;
    for (Transform* c : go->transform_->children_) SetSceneRecursive(c->gameObject(), s);
    if (index < 0 || index > static_cast<int>(s->roots.size())) s->roots.push_back(go);
    else s->roots.insert(s->roots.begin() + index, go);
}

// Leaves sceneData_ as it was: the object still reports its old scene until AddRoot or a new
// parent replaces it.
void World::RemoveRoot(GameObject* go) {
    if (!go->sceneData_) return;
    auto& v = go->sceneData_->roots;
    v.erase(std::remove(v.begin(), v.end(), go), v.end());
}

void World::SetSceneRecursive(GameObject* go, SceneData* s) {
    go->sceneData_ = s;
    for (Transform* c : go->transform_->children_) SetSceneRecursive(c->gameObject(), s);
}

// ---- activation ----

void World::UpdateActiveFlags(GameObject* go, bool parentActive, std::vector<GameObject*>* on,
                              std::vector<GameObject*>* off) {
    // Changes flags and fills the lists, parents before children, but runs no callbacks.
    // RunActivation and RunDeactivation do that afterwards, when the whole subtree has consistent
    // flags.
    bool now = parentActive && go->activeSelf_;
    if (now == go->activeInHierarchy_) return;  // the subtree below keeps its state too
    go->activeInHierarchy_ = now;
    if (now && on) on->push_back(go);
    if (!now && off) off->push_back(go);
    for (Transform* c : go->transform_->children_) UpdateActiveFlags(c->gameObject(), now, on, off);
}

// Components are reached by index and the size is read again each round, so one that a callback
// adds to the object is visited too. If a callback switches the object off, its remaining
// components are left alone.
void World::RunActivation(const std::vector<GameObject*>& objects) {
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    // A callback may destroy the object: check the handle before touching it again.
    for (auto& r : refs)
        for (size_t i = 0; r && r->activeInHierarchy_ && i < r->components_.size(); ++i)
            ActivateComponent(r->components_[i].get());
}

void World::RunDeactivation(const std::vector<GameObject*>& objects) {
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (auto& r : refs)
        for (size_t i = 0; r && !r->activeInHierarchy_ && i < r->components_.size(); ++i)
            DeactivateComponent(r->components_[i].get(), true);
}

// OnCreated runs once, even for a disabled component, as long as its object is active. The
// activation part below also needs the component to be enabled.
void World::ActivateComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go->activeInHierarchy_) return;
    Ref<Component> alive(c);
    if (!c->created_) {
        c->created_ = true;
        c->OnCreated();
        if (!alive || !go->activeInHierarchy_) return;
    }
    // OnCreated may already have led to a nested activation, because created_ was set before the
    // call; this test stops a second tick entry.
    if (c->activated_ || !c->IsEnabledSelf()) return;
    c->activated_ = true;
    AddTick(c);
    // Queued again on each activation until it has started. RunPendingStarts copes with the
    // duplicates by testing started_.
    if (!c->started_) Get().pendingStart.push_back(alive);
    c->OnActivated();
}

void World::DeactivateComponent(Component* c, bool stopRoutines) {
    if (!c->activated_) {
        // A disabled component can still host routines; they end with its object's activity.
        if (stopRoutines) StopRoutinesOf(c);
        return;
    }
    // Cleared before the callback, so a nested call from OnDeactivated takes the early return
    // above.
    c->activated_ = false;
    RemoveTick(c);
    if (stopRoutines) StopRoutinesOf(c);
    c->OnDeactivated();
}

void World::AddTick(Component* c) {
    auto& w = Get();
    c->tickIndex_ = static_cast<int32_t>(w.ticks.size());
    w.ticks.push_back(c);
}

// Leaves a null hole instead of erasing, which keeps the other components' indices and a loop in
// progress valid. Cleanup closes the holes. A second call does nothing, since the index is then
// -1.
void World::RemoveTick(Component* c) {
    auto& w = Get();
    if (c->tickIndex_ < 0) return;
    w.ticks[static_cast<size_t>(c->tickIndex_)] = nullptr;
    c->tickIndex_ = -1;
    ++w.tickHoles;
}

// ---- destruction ----

void World::DestroyNow(Object* o) {
    if (!o || !o->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
}

namespace {
// Lists parents before their children; DestroyObjectNow relies on this to delete in the reverse
// order.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}

// The list is moved out first, so a hook can add another hook without disturbing the loop. The
// added one is not run by this call.
void RunHooks(std::vector<std::function<void()>>& hooks) {
    auto list = std::move(hooks);
    hooks.clear();
    for (auto& h : list)
        if (h) h();
}
}  // namespace

void World::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Destroying a transform is not allowed; destroy its object \"{0}\" instead", c->name());
        return;
    }
    GameObject* go = c->gameObject_;
    // Callbacks may destroy it again (or its object); the handle outlives the memory.
    Ref<Component> alive(c);
    DeactivateComponent(c, true);
    if (!alive) return;
    if (c->created_) {
        c->created_ = false;  // once only
        c->OnRemoved();
    }
    if (!alive) return;
    // Repeated after DeactivateComponent because OnRemoved may have started new routines.
    StopRoutinesOf(c);
    CancelInvokesOf(c);
    RunHooks(c->destroyHooks_);
    // The token goes dead before the memory is freed, so nobody holding it takes the component for
    // a live one.
    c->token_->alive = false;
    auto& v = go->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);  // deletes the component
}

// Works in stages over the whole subtree: deactivate, OnRemoved, detach, hooks, delete. No
// OnRemoved runs from here before the deactivation loop has finished.
void World::DestroyObjectNow(GameObject* root) {
    std::vector<GameObject*> all;
    CollectSubtree(root, all);
    std::vector<Ref<GameObject>> refs(all.begin(), all.end());
    // Mark first so that callbacks see the subtree as going away.
    for (GameObject* go : all) go->destroyPending_ = true;
    // Callbacks may destroy objects of the subtree (even the root) on their own: re-check the
    // handles before each step.
    for (auto& r : refs)
        for (size_t i = 0; r && i < r->components_.size(); ++i) DeactivateComponent(r->components_[i].get(), true);
    for (auto& r : refs)
        for (size_t i = 0; r && i < r->components_.size(); ++i) {
            Component* c = r->components_[i].get();
            if (c->created_) {
                c->created_ = false;  // once only
                c->OnRemoved();
            }
        }
    // A callback has already destroyed the root, so `root` dangles and must not be touched.
    if (!refs.front()) return;
    // Detach the subtree.
    if (root->transform_->parent_) {
        auto& v = root->transform_->parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), root->transform_), v.end());
        root->transform_->parent_ = nullptr;
    } else {
        RemoveRoot(root);
    }
    // Collect again: callbacks may have reparented objects.
    all.clear();
    CollectSubtree(root, all);
    for (GameObject* go : all) {
        for (auto& c : go->components_) {
            RemoveTick(c.get());  // in case a callback activated it again
            StopRoutinesOf(c.get());
            CancelInvokesOf(c.get());
            RunHooks(c->destroyHooks_);
            c->token_->alive = false;
        }
        RunHooks(go->destroyHooks_);
        go->token_->alive = false;
    }
    // Children go before their parents, so no object is deleted while objects below it in the list
    // still exist.
    for (auto it = all.rbegin(); it != all.rend(); ++it) delete *it;
}

// ---- routines' owners ----

void World::StopRoutinesOf(Component* c) {
    // Marks only. The routine may be the one calling, and a running coroutine frame must not be
    // destroyed, so Cleanup frees it once resumeDepth is 0.
    for (auto& r : Get().routines)
        if (r->host == c) r->stopped = true;
}

void World::CancelInvokesOf(Component* c) {
    for (auto& e : Get().invokes)
        if (e->host == c) e->cancelled = true;
}

// ---- frame passes ----

void World::RunPendingStarts() {
    // Repeats until the queue stays empty, so a component activated by another's OnStart starts in
    // the same call. One that is inactive by now is dropped, and ActivateComponent queues it again
    // later.
    while (!pendingStart.empty()) {
        auto list = std::move(pendingStart);
        pendingStart.clear();
        for (auto& r : list) {
            Component* c = r.get();
            if (!c || c->started_ || !c->activated_) continue;
            c->started_ = true;
            c->OnStart();
        }
    }
}

// Splits the queue before destroying anything, because callbacks may add to `destroys`; those
// additions wait for the next call. At time 5.0, entries with time -1 or 4.8 are due and one with
// 5.5 stays.
void World::ProcessDestroys() {
    if (destroys.empty()) return;
    std::vector<PendingDestroy> due, later;
    for (auto& d : destroys) {
        if (!d.object) continue;
        if (d.time < 0 || time >= d.time) due.push_back(d);
        else later.push_back(d);
    }
    destroys = std::move(later);
    for (auto& d : due)
        if (Object* o = d.object.get()) DestroyNow(o);
}

void World::Cleanup() {
    // Compacting changes indices, so it waits until no tick loop runs. {A, null, C} becomes {A,
    // C}, and C's index drops from 2 to 1.
    if (tickHoles > 0 && tickIterating == 0) {
        size_t out = 0;
        for (size_t i = 0; i < ticks.size(); ++i)
            if (Component* c = ticks[i]) {
                c->tickIndex_ = static_cast<int32_t>(out);
                ticks[out++] = c;
            }
        ticks.resize(out);
        tickHoles = 0;
    }
    if (resumeDepth == 0) {
        auto finished = [](const std::shared_ptr<detail::RoutineState>& r) { return r->done || r->stopped; };
        // Holds the finished routines while they leave the list. Destroying a frame runs the
        // destructors of its locals, which then see `routines` in its final shape.
        std::vector<std::shared_ptr<detail::RoutineState>> dead;
        for (auto& r : routines)
            if (finished(r)) dead.push_back(r);
        if (!dead.empty()) {
            routines.erase(std::remove_if(routines.begin(), routines.end(), finished), routines.end());
            for (auto& r : dead) {
                r->parent = nullptr;
                if (r->handle) r->handle.destroy();
                r->handle = {};
                r->stopped = true;
            }
        }
    }
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](auto& e) { return e->cancelled; }),
                  invokes.end());
    watches.erase(std::remove_if(watches.begin(), watches.end(),
                                 [](auto& e) { return !*e.live || !IsTokenAlive(e.owner); }),
                  watches.end());
}

void World::RunInvokes() {
    // Entries added by a callback lie beyond n and wait for the next pass.
    size_t n = invokes.size();
    for (size_t i = 0; i < n && i < invokes.size(); ++i) {
        auto e = invokes[i];
        if (e->cancelled || !IsTokenAlive(e->token)) {
            e->cancelled = true;
            continue;
        }
        if (time < e->next) continue;
        // Counts from the due time rather than from now, so late frames don't make the timer
        // drift: due at 1.0, interval 0.5, run at 1.2, next due at 1.5. A zero or negative
        // interval advances by the frame's delta.
        if (e->repeat) e->next += std::max(e->interval, 0.0f) > 0 ? e->interval : deltaTime;
        else e->cancelled = true;
        e->fn();
    }
}

void World::RunWatches() {
    size_t n = watches.size();
    for (size_t i = 0; i < n && i < watches.size(); ++i) {
        auto e = watches[i];  // copy: fn may add watches
        if (!*e.live || !IsTokenAlive(e.owner)) continue;
        e.fn();
    }
}

}  // namespace engine

#pragma once
// Scene objects, their components and transforms.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace engine {

class GameObject;
class Transform;
class SceneData;
class Collider;
struct Collision;

// The base of everything attached to a scene object. Lifecycle callbacks, in the order they
// arrive: OnCreated (once, when the object is first active in the hierarchy), OnActivated /
// OnDeactivated (activation and enable changes), OnStart (once, before the first frame),
// OnFrame / OnPhysicsStep / OnAfterFrame (every frame / physics step), OnRemoved (once, when
// destroyed, only if OnCreated ran). See engine/README.md for the order within a frame.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Components without an enabled flag count as enabled.
    virtual bool IsEnabledSelf() const { return true; }
    // Active in the hierarchy and enabled: the state in which frame callbacks arrive.
    bool isActiveAndEnabled() const { return activated_; }

    // Full type name with namespace, dots between ("BattleGame.SoundController").
    std::string GetTypeName() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines hosted by this component (see engine/Routine.h).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed and repeating calls in game time, keyed by name for cancelling. They end when the
    // component is destroyed (not when it is disabled).
    void Invoke(std::string name, std::function<void()> fn, float delay);
    void InvokeRepeating(std::string name, std::function<void()> fn, float delay, float interval);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Lifecycle.
    virtual void OnCreated() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnStart() {}
    virtual void OnFrame() { hooks_ &= ~kFrameHook; }
    virtual void OnPhysicsStep() { hooks_ &= ~kPhysicsHook; }
    virtual void OnAfterFrame() { hooks_ &= ~kAfterFrameHook; }
    virtual void OnRemoved() {}

    // Contacts (delivered by the physics layer).
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) { hooks_ &= ~kTriggerStayHook; }
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) { hooks_ &= ~kCollisionStayHook; }
    virtual void OnCollisionExit(const Collision&) {}

protected:
    Component() = default;
    // For subclasses with an enabled flag: re-evaluates activation after a change.
    void RefreshActivation();

private:
    friend class World;
    friend class GameObject;
    friend struct ComponentAccess;
    static constexpr uint8_t kFrameHook = 1, kPhysicsHook = 2, kAfterFrameHook = 4, kTriggerStayHook = 8,
                             kCollisionStayHook = 16;
    GameObject* gameObject_ = nullptr;
    bool created_ = false;    // OnCreated ran
    bool activated_ = false;  // OnActivated ran and OnDeactivated not since
    bool started_ = false;    // OnStart ran (or is queued)
    uint8_t hooks_ = kFrameHook | kPhysicsHook | kAfterFrameHook | kTriggerStayHook |
                     kCollisionStayHook;  // cleared when a base no-op runs
    int32_t tickIndex_ = -1;  // slot in the frame callback list while activated
};

// A component with an enabled flag.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool IsEnabledSelf() const override { return enabled_; }

private:
    bool enabled_ = true;
};

class Transform final : public Component {
public:
    // Local placement.
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(const Vector3& v);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& v);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& v);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    // Turns position and rotation by `degrees` about the world axis through `point`.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::up);

    // Set by every write to this transform or to one of its ancestors; only user code clears it.
    bool hasChanged = false;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // Child by relative path "A/B" (inactive children included).
    Transform* Find(std::string_view path) const;
    // Depth-first search of the whole subtree below this one by name, inactive objects included.
    Transform* FindDeep(std::string_view name) const;

private:
    friend class World;
    friend class GameObject;
    void MarkChanged();
    void SetParentInternal(Transform* parent, int index);
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class GameObject final : public Object {
public:
    // A new active object in the active scene, or under `parent` (in the parent's scene).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; other values are clamped with a warning
    bool isStatic = false;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs the pending creation callbacks and then the activation callbacks of the
    // whole subtree before it returns.
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    Scene scene() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds an already constructed component (data files, cloning).
    Component* AttachComponent(std::unique_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Searches, in a stable order: loaded scenes in load order (the persistent area first), then
    // depth-first hierarchy order.
    // By name among active objects; a name with '/' is a path ("/Root/A/B" from an active root,
    // reaching inactive descendants; "A/B" from any active object).
    static GameObject* Find(std::string_view nameOrPath);
    // "/Root/A/B" from a root object active or not, reaching inactive descendants (scripts and
    // tests that look at hidden panels); null for a path without the leading '/'.
    static GameObject* FindRootPath(std::string_view path);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Visits every object of the loaded scenes (persistent area first), depth first.
    // includeInactive=false skips inactive subtrees. Return false from fn to stop.
    static void ForEach(const std::function<bool(GameObject*)>& fn, bool includeInactive);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    // A path search; `inactiveRoots` also visits inactive objects as the path's first step.
    static GameObject* FindPath(std::string_view path, bool inactiveRoots);
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    SceneData* sceneData_ = nullptr;
    bool fromDataFile_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

// All components of type T on active objects of the loaded scenes, in search order. Disabled
// components are left out unless includeDisabled is set.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeDisabled = false) {
    std::vector<T*> out;
    GameObject::ForEach(
        [&](GameObject* go) {
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    if (includeDisabled || c->IsEnabledSelf()) out.push_back(t);
            return true;
        },
        false);
    return out;
}
template <class T>
T* FindObjectOfType(bool includeDisabled = false) {
    T* found = nullptr;
    GameObject::ForEach(
        [&](GameObject* go) {
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    if (includeDisabled || c->IsEnabledSelf()) {
                        found = t;
                        return false;
                    }
            return true;
        },
        false);
    return found;
}

// Keeps a root object (and its subtree) across single scene loads.
void DontDestroyOnLoad(GameObject* go);

// ---- template definitions ----

namespace detail {
template <class T>
void CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out, bool firstOnly) {
    if (!includeInactive && !go->activeInHierarchy()) return;
    for (auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    for (Transform* child : go->transform()->children()) {
        CollectInChildren(child->gameObject(), includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace detail

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::CollectInChildren(this, includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::CollectInChildren(this, includeInactive, out, false);
    return out;
}
template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

// Type names: "Namespace.Type" from the registered name, else from the compiler's name.
std::string TypeNameOf(const std::type_info& type);
template <class T>
std::string TypeNameOf() {
    return TypeNameOf(typeid(T));
}

}  // namespace engine

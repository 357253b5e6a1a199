// Objects, components, transforms and their lifecycle.
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeindex>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

// ---- Object ----

Object::Object() : token_(std::make_shared<LifeToken>()), instanceId_(World::Get().nextInstanceId++) {}
// Refs share this token and keep it allocated after the object is gone, so one write here makes
// them all test false.
Object::~Object() { token_->alive = false; }

void DeadReferenceAccess() {
    Log::Error("Access through a reference to a destroyed or missing object");
    std::abort();
}

bool IsTokenAlive(const std::shared_ptr<LifeToken>& token) { return token && token->alive; }

// A missing or dead token returns the target untouched, because map would otherwise be handed a
// pointer that may dangle. When map yields a different component, the token is replaced with that
// component's own, so later liveness checks follow the new target. A null from map keeps the old
// target and token.
Component* RemapTarget(Component* target, std::shared_ptr<LifeToken>& token,
                       const std::function<Component*(Component*)>& map) {
    if (!token || !token->alive) return target;
    Component* mapped = map(target);
    if (mapped && mapped != target) token = mapped->lifeToken();
    return mapped ? mapped : target;
}

Subscription& Subscription::AddTo(Object* owner) {
    if (!owner || !state_) return *this;
    auto state = state_;
    // The hook captures the shared state, not this Subscription, so it still works when this
    // handle has gone out of scope. It wraps the state in a temporary Subscription only to reach
    // Dispose.
    owner->AddDestroyHook([state] {
        Subscription s;
        s.state_ = state;
        s.Dispose();
    });
    return *this;
}

// A delayed request is queued with a due time, such as 12.5 for a delay of 2.5 at time 10, and
// does not mark the object pending, so a plain Destroy can still overtake it. The queue holds a
// Ref, which goes dead if the object is destroyed earlier by another route.
void Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    auto& w = World::Get();
    if (delay > 0) {
        w.destroys.push_back({Ref<Object>(object), Time::time() + static_cast<double>(delay)});
        return;
    }
    // A second undelayed request in the same frame would only queue the object twice. The -1 below
    // takes the place of a due time and means the end of this frame.
    if (object->IsDestroyPending()) return;
    World::MarkDestroyPending(object);
    w.destroys.push_back({Ref<Object>(object), -1});
}

void DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    World::DestroyNow(object);
}

// ---- type names ----

std::string TypeNameOf(const std::type_info& type) {
    // A registered name wins. Otherwise the demangled C++ name is used with each "::" turned into
    // a dot, so engine::Transform becomes engine.Transform; if demangling fails, the raw name goes
    // through the same loop.
    if (const TypeInfo* info = TypeRegistry::Find(type)) return info->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // __cxa_demangle allocates with malloc, so the buffer needs free, and only after its text has
    // been copied into name. Freeing null on failure is harmless.
    std::free(demangled);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

// ---- Component ----

Component::~Component() = default;
Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }
std::string Component::GetTypeName() const { return TypeNameOf(typeid(*this)); }

// Acts only when the wanted state differs from activated_, so repeated calls do not activate or
// deactivate twice. A component that is not attached yet has no gameObject_ and is left alone.
void Component::RefreshActivation() {
    if (!IsAlive() || !gameObject_) return;
    bool want = gameObject_->activeInHierarchy() && IsEnabledSelf();
    if (want && !activated_) World::ActivateComponent(this);
    else if (!want && activated_) World::DeactivateComponent(this, false);
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    RefreshActivation();
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

// The object is linked to its parent or scene before activation runs, so activation code sees its
// final place in the hierarchy. A child takes the parent's scene and starts inactive in the
// hierarchy if the parent is.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    GameObject* go = World::NewObject(std::move(name));
    if (parent) {
        go->transform_->SetParentInternal(parent, -1);
        World::SetSceneRecursive(go, parent->gameObject()->sceneData_);
    } else {
        World::AddRoot(World::ActiveSceneForNew(), go);
    }
    std::vector<GameObject*> on;
    World::UpdateActiveFlags(go, parent ? parent->gameObject()->activeInHierarchy() : true, &on, nullptr);
    World::RunActivation(on);
    return go;
}

Scene GameObject::scene() const { return World::SceneOf(sceneData_); }

// Out-of-range layers are clamped after the warning: 40 becomes 31 and -1 becomes 0.
void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("Layer {0} of \"{1}\" is outside 0-31", layer, name_);
        layer = std::clamp(layer, 0, 31);
    }
    layer_ = layer;
}

// Changes only the object's own flag; whether it is active in the hierarchy also depends on the
// parent. Changed objects are collected first and their callbacks run after that walk, so
// callbacks do not interfere with it.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || !IsAlive()) return;
    activeSelf_ = value;
    Transform* p = transform_->parent();
    bool parentActive = p ? p->gameObject()->activeInHierarchy() : true;
    std::vector<GameObject*> on, off;
    World::UpdateActiveFlags(this, parentActive, &on, &off);
    if (!off.empty()) World::RunDeactivation(off);
    if (!on.empty()) World::RunActivation(on);
}

// Takes ownership. The back pointer must be set before activation, since transform() and name()
// dereference it. On an object inactive in the hierarchy the component is stored without being
// activated.
Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy_) World::ActivateComponent(raw);
    return raw;
}

// Walks depth first, parents before children, through the persistent area and then the scenes in
// order; this defines which duplicate a search finds first. When fn returns false the whole walk
// ends. Indexes and re-read sizes let fn add children or roots without invalidating the loop, but
// fn must not free the object it was given, whose children are read next.
void GameObject::ForEach(const std::function<bool(GameObject*)>& fn, bool includeInactive) {
    auto& w = World::Get();
    std::function<bool(GameObject*)> visit = [&](GameObject* go) {
        // Returning true here skips this object's whole subtree but lets the walk go on with its
        // siblings.
        if (!includeInactive && !go->activeInHierarchy_) return true;
        if (!fn(go)) return false;
        for (size_t i = 0; i < go->transform_->children_.size(); ++i)
            if (!visit(go->transform_->children_[i]->gameObject())) return false;
        return true;
    };
    auto visitScene = [&](SceneData* s) {
        if (!s) return true;
        for (size_t i = 0; i < s->roots.size(); ++i)
            if (!visit(s->roots[i])) return false;
        return true;
    };
    if (!visitScene(w.persistent.get())) return;
    for (size_t i = 0; i < w.scenes.size(); ++i)
        if (!visitScene(w.scenes[i].get())) return;
}

// A name containing a slash is taken as a path, so an object whose own name has a slash cannot be
// found by that name.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') == std::string_view::npos) {
        GameObject* found = nullptr;
        ForEach(
            [&](GameObject* go) {
                if (go->name_ == nameOrPath) {
                    found = go;
                    return false;
                }
                return true;
            },
            false);
        return found;
    }
    return FindPath(nameOrPath, false);
}

GameObject* GameObject::FindRootPath(std::string_view path) {
    if (path.empty() || path.front() != '/') return nullptr;
    return FindPath(path, true);
}

// Splits "/A/B/C" into first "A" and tail "B/C". The path must not be empty, which both callers
// ensure. Without a leading slash the first part may match an object at any depth. The tail is
// resolved by Transform::Find, which ignores active flags, so an inactive descendant can be
// returned even when inactiveRoots is false.
GameObject* GameObject::FindPath(std::string_view path, bool inactiveRoots) {
    const bool absolute = path.front() == '/';
    std::string_view rest = absolute ? path.substr(1) : path;
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    GameObject* found = nullptr;
    ForEach(
        [&](GameObject* go) {
            if (absolute && go->transform_->parent()) return true;
            if (go->name_ != first) return true;
            Transform* t = tail.empty() ? go->transform_ : go->transform_->Find(tail);
            // If the tail does not resolve under this match, the walk continues, as another object
            // with the same first name may hold it.
            if (t) {
                found = t->gameObject();
                return false;
            }
            return true;
        },
        inactiveRoots);
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEach(
        [&](GameObject* go) {
            if (go->tag_ == tag) {
                found = go;
                return false;
            }
            return true;
        },
        false);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEach(
        [&](GameObject* go) {
            if (go->tag_ == tag) out.push_back(go);
            return true;
        },
        false);
    return out;
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: \"{0}\"", go->name());
        return;
    }
    SceneData* area = World::PersistentArea();
    // An object already in the persistent area is not removed and added again, so it keeps its
    // place among the roots.
    if (go->scene().isPersistentArea()) return;
    World::RemoveRoot(go);
    World::AddRoot(area, go);
}

// ---- Transform ----

void Transform::MarkChanged() {
    // Descendants are flagged too, because their world pose is derived from this transform.
    hasChanged = true;
    for (Transform* c : children_) c->MarkChanged();
}
void Transform::SetLocalPosition(const Vector3& v) {
    localPosition_ = v;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalizing on every store keeps rounding errors from building up over repeated rotations.
    localRotation_ = Quaternion::Normalize(q);
    MarkChanged();
}
void Transform::SetLocalScale(const Vector3& v) {
    localScale_ = v;
    MarkChanged();
}
// Recomputed up to the root on each call, with nothing cached, so the cost grows with depth and
// the result cannot go stale. The parent's matrix stands on the left: a child at local (1,0,0)
// under an unrotated, unscaled parent at (10,0,0) ends up at (11,0,0).
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}
Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
// Multiplies scales per axis and ignores rotation, so it is only approximate when a rotated child
// sits under a non-uniformly scaled parent.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Vector3::Scale(parent_->lossyScale(), localScale_);
}
// Only local values are stored, so a world position is first taken into the parent's space. Under
// an unrotated parent at x = 10 with scale 2, a world x of 14 is stored as 2.
void Transform::SetPosition(const Vector3& v) {
    SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(v) : v);
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse must be applied on the left to
    // recover the local part.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}
Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}
// Uses rotation alone, so a direction keeps its length whatever the scale or position.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(const Vector3& euler, bool worldSpace) {
    Quaternion q = Quaternion::Euler(euler);
    // The side of the product picks the axes: on the left q turns about world axes, on the right
    // about the object's own.
    if (worldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}
// Rotates the offset from the pivot and turns the object by the same amount. With the pivot at the
// origin, an object at (2,0,0) turned 180 degrees about the y axis moves to (-2,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - position();
    // A target at the transform's own position gives no direction to look in, so the rotation is
    // left as it is.
    if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}
Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}
Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds: {0} of {1} on \"{2}\"", index, childCount(), name());
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}
// Roots are kept as GameObjects, so they are copied into a temporary Transform list to share the
// search below. The result is 0 both for a first sibling and for an object in no list.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) list = &parent_->children_;
    else if (gameObject()->sceneData_) {
        for (GameObject* g : gameObject()->sceneData_->roots) roots.push_back(g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}
// The index counts positions after this entry has been taken out: in [A, B, C], moving A to 1
// gives [B, A, C]. That is why the clamp uses the shortened list, whose size is a valid position
// meaning the end.
void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::find(v.begin(), v.end(), this));
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, this);
    } else if (SceneData* s = gameObject()->sceneData_) {
        auto& v = s->roots;
        v.erase(std::find(v.begin(), v.end(), gameObject()));
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, gameObject());
    }
}
// The huge index is cut down to the end of the list by the clamp.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
// A transform counts as a child of itself here; SetParent relies on that to refuse making an
// object its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}
// Each part is matched against direct children only, and an empty path returns this transform. The
// first child with a matching name is final: if two children are named "Arm" and only the second
// has "Hand", "Arm/Hand" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}
// Searches one child's whole subtree before its next sibling, so a deep match can win over a later
// direct child. This transform itself is not tested.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->name() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

// Only relinks the lists; pose, scene and active flags are left to the caller. With a null parent
// the object is in no list until the caller adds it as a root. A negative or too large index
// appends.
void Transform::SetParentInternal(Transform* parent, int index) {
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    } else {
        World::RemoveRoot(gameObject());
    }
    parent_ = parent;
    if (parent) {
        auto& v = parent->children_;
        if (index < 0 || index > static_cast<int>(v.size())) v.push_back(this);
        else v.insert(v.begin() + index, this);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot make \"{0}\" a child of its own descendant \"{1}\"", name(), parent->name());
        return;
    }
    // The world pose must be read before relinking, because these getters walk the current parent
    // chain.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    SetParentInternal(parent, -1);
    if (!parent) World::AddRoot(gameObject()->sceneData_ ? gameObject()->sceneData_ : World::ActiveSceneForNew(),
                                gameObject());
    else World::SetSceneRecursive(gameObject(), parent->gameObject()->sceneData_);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one;
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // Divides the old world scale by the new parent's: 4 under a parent scale of 2 is stored
        // as 2. On an axis where the parent's scale is zero, the old world value is stored
        // undivided.
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    // Needed when the local values are kept, since no setter ran but the world pose may still
    // differ under the new parent.
    MarkChanged();
    bool parentActive = parent ? parent->gameObject()->activeInHierarchy() : true;
    std::vector<GameObject*> on, off;
    World::UpdateActiveFlags(gameObject(), parentActive, &on, &off);
    if (!off.empty()) World::RunDeactivation(off);
    if (!on.empty()) World::RunActivation(on);
}

}  // namespace engine

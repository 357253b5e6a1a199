#pragma once
// Keyed last-in-first-out pools of projectiles and splash spheres, and the factory that hands out
// a parked object or loads a new one from the resources.
#include <functional>
#include <list>
#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace BattleGame {

// A poolable object; T is its key. The pool calls OnPoolActivated / OnPoolDeactivated on every
// cycle (named apart from the engine's activation callbacks, which run at engine moments).
template <class T>
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void Clear() = 0;
    virtual void Load(T type) = 0;
    virtual void Destroy() = 0;
    virtual void OnPoolActivated() = 0;
    virtual void OnPoolDeactivated() = 0;
    virtual engine::GameObject* SceneObject() = 0;
    virtual T Type() const = 0;
};

template <class T>
class ObjectPool {
public:
    void Initialize(engine::Transform* parent) { _parent = engine::Ref<engine::Transform>(parent); }

    IPoolable<T>* AllocObject(T key) {
        auto it = _poolMap.find(key);
        if (it == _poolMap.end()) return nullptr;
        // Parked objects can go with their scene; those are dropped here.
        while (!it->second.empty()) {
            Parked p = it->second.back();
            it->second.pop_back();
            if (p.alive()) return p.obj;
        }
        return nullptr;
    }

    void ReleaseObject(T key, IPoolable<T>* obj) {
        if (!obj) {
            engine::Log::Error("object to release can't be null!");
            return;
        }
        auto& list = _poolMap[key];
        for (const Parked& parked : list)
            if (parked.obj == obj && parked.alive()) {
                engine::Log::Warning("ObjectPool: {0} is already parked; second release ignored",
                                     obj->SceneObject() ? obj->SceneObject()->name() : std::string("?"));
                return;
            }
        obj->OnPoolDeactivated();
        if (engine::GameObject* go = obj->SceneObject()) {
            go->transform()->SetParent(_parent.get(), true);
            go->SetActive(false);
        }
        auto* self = dynamic_cast<engine::Object*>(obj);
        list.push_back(Parked{obj, engine::Ref<engine::Object>(self), self == nullptr});
    }

    int ObjectCount(T key) const {
        auto it = _poolMap.find(key);
        if (it == _poolMap.end()) return 0;
        int n = 0;
        for (const Parked& p : it->second) n += p.alive() ? 1 : 0;
        return n;
    }

    void Destroy() {
        for (auto& [key, list] : _poolMap) {
            for (const Parked& p : list)
                if (p.alive()) p.obj->Destroy();
            list.clear();
        }
        _poolMap.clear();
    }
    void Clear() { Destroy(); }

private:
    // A parked component is checked through its own handle (it may be destroyed with its object
    // or alone); a poolable that is no engine object cannot be destroyed behind the pool's back.
    struct Parked {
        IPoolable<T>* obj;
        engine::Ref<engine::Object> self;
        bool plain;
        bool alive() const { return plain || self.alive(); }
    };
    std::map<T, std::list<Parked>> _poolMap;
    engine::Ref<engine::Transform> _parent;
};

template <class EObject, class TObject>
class PooledObjectFactory {
public:
    static constexpr const char* ROOT_OBJECTPOOL = "ObjectPool";
    using LoadObjectFunc = std::function<IPoolable<EObject>*()>;

    virtual ~PooledObjectFactory() = default;

    virtual void Initialize() { _objectPool.Initialize(GetPoolTrans()); }
    virtual std::string GetSubPoolObjPath() { return std::string(); }
    virtual LoadObjectFunc GetLoader(EObject key) = 0;
    virtual void OnObjectCreated(IPoolable<EObject>* obj) = 0;

    // The "ObjectPool" object (made at the scene root when missing), or its sub-path child.
    engine::Transform* GetPoolTrans() {
        engine::GameObject* root = engine::GameObject::Find(ROOT_OBJECTPOOL);
        if (!root) root = engine::GameObject::Create(ROOT_OBJECTPOOL);
        const std::string sub = GetSubPoolObjPath();
        if (sub.empty()) return root->transform();
        if (engine::Transform* child = root->transform()->Find(sub)) return child;
        return engine::GameObject::Create(sub, root->transform())->transform();
    }

    IPoolable<EObject>* LoadObject(EObject key) {
        auto it = _loaderMap.find(key);
        if (it == _loaderMap.end()) {
            LoadObjectFunc loader = GetLoader(key);
            if (!loader) {
                engine::Log::Error("Can't find object loader.");
                return nullptr;
            }
            it = _loaderMap.emplace(key, std::move(loader)).first;
        }
        IPoolable<EObject>* obj = it->second();
        int& created = _createdCount[key];  // a key asked for counts as used, even when nothing loads
        if (obj) {
            obj->Load(key);
            ++created;
        }
        return obj;
    }

    TObject* Create(EObject key) {
        IPoolable<EObject>* obj = _objectPool.AllocObject(key);
        if (!obj) obj = LoadObject(key);
        if (!obj) return nullptr;
        OnObjectCreated(obj);
        if (engine::GameObject* go = obj->SceneObject()) go->SetActive(true);
        obj->OnPoolActivated();
        TObject* result = obj->SceneObject() ? obj->SceneObject()->template GetComponent<TObject>() : nullptr;
        if (!result) engine::Log::Error("This object doesn't contain component!!");
        return result;
    }

    void Release(IPoolable<EObject>* obj) {
        if (!obj) {
            _objectPool.ReleaseObject(EObject{}, nullptr);
            return;
        }
        _objectPool.ReleaseObject(obj->Type(), obj);
    }

    int PooledObjectCount(EObject key) const { return _objectPool.ObjectCount(key); }
    // Objects this factory has made for a key (reuses of parked ones are not counted).
    int CreatedObjectCount(EObject key) const {
        auto it = _createdCount.find(key);
        return it == _createdCount.end() ? 0 : it->second;
    }
    // Every key a new object was asked for, in key order, with the objects made for it.
    const std::map<EObject, int>& CreatedObjectCounts() const { return _createdCount; }
    void Destroy() { _objectPool.Destroy(); }

protected:
    ObjectPool<EObject> _objectPool;
    std::map<EObject, LoadObjectFunc> _loaderMap;
    std::map<EObject, int> _createdCount;
};

}  // namespace BattleGame

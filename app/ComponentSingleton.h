#pragma once
// Singleton bases of the game's long-lived components.
//
// BattleGame::ComponentSingleton<T> keeps the first object found and tolerates duplicates unless
// `wakeOnInstance` is set on the object created later; Generic::ComponentSingleton<T> removes
// duplicates at once. Both keep their objects across scene loads. The stored instance is a
// liveness-checked reference, so a destroyed instance counts as absent.
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace BattleGame {

template <class T>
class ComponentSingleton : public engine::Behaviour {
public:
    // Set on the scene object: the creation callback removes every other object of T.
    bool wakeOnInstance = false;

    static T* Instance() {
        if (T* stored = Stored().get()) return stored;
        std::vector<T*> all = engine::FindObjectsOfType<T>(true);
        if (all.size() > 1)
            engine::Log::Warning(
                "0: ComponentSingleton is not single! Type[{0}] Count[{1}], Remove other objects except first one.",
                engine::TypeNameOf<T>(), all.size());
        if (!all.empty()) {
            engine::Log::Warning("0: instances.Length > 0, instances[0]:{0}", all.front()->name());
            Stored() = engine::Ref<T>(all.front());
        } else {
            engine::GameObject* go = engine::GameObject::Create(engine::TypeNameOf<T>());
            Stored() = engine::Ref<T>(go->AddComponent<T>());
        }
        return Stored().get();
    }

    // The stored instance, else the first one found (then stored); never creates one.
    static T* TryInstance() {
        if (T* stored = Stored().get()) return stored;
        std::vector<T*> all = engine::FindObjectsOfType<T>(true);
        if (all.empty()) return nullptr;
        Stored() = engine::Ref<T>(all.front());
        return Stored().get();
    }

    void OnCreated() override {
        engine::DontDestroyOnLoad(gameObject());
        if (!wakeOnInstance) return;
        Instance();
        Sweep("2");
    }

    // Removes duplicates of an already stored instance; with nothing stored it does nothing.
    void CleanDirtyInstance() {
        if (!Stored()) return;
        Sweep("1");
    }

    void OnRemoved() override {
        if (Stored().get() == static_cast<T*>(this)) Stored().reset();
    }

protected:
    static engine::Ref<T>& Stored() {
        static engine::Ref<T> instance;
        return instance;
    }

private:
    static void Sweep(const char* tag) {
        std::vector<T*> all = engine::FindObjectsOfType<T>(true);
        if (all.size() < 2) return;
        const std::string type = engine::TypeNameOf<T>();
        engine::Log::Warning(
            "{0}: ComponentSingleton is not single! Type[{1}] Count[{2}], Remove other objects except first one.", tag,
            type, all.size());
        T* stored = Stored().get();
        for (T* other : all) {
            if (other == stored) continue;
            engine::Log::Warning(
                "{0}: ComponentSingleton is not single! Type[{1}] Count[{2}], Remove other objects except first "
                "one.[{3} != {4}]",
                tag, type, all.size(), stored ? stored->name() : std::string(), other->name());
            engine::Destroy(other->gameObject());
        }
    }
};

// A plain lazy singleton: T is made with its parameterless constructor on first use.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }
};

}  // namespace BattleGame

namespace Generic {

template <class T>
class ComponentSingleton : public engine::Behaviour {
public:
    static T* Instance() {
        if (T* stored = Stored().get()) return stored;
        std::vector<T*> all = engine::FindObjectsOfType<T>(true);
        if (all.size() > 1)
            engine::Log::Warning(
                "ComponentSingleton is not single! Type[{0}] Count[{1}], Remove other objects except first one.",
                engine::TypeNameOf<T>(), all.size());
        if (!all.empty()) {
            Stored() = engine::Ref<T>(all.front());
            for (size_t i = 1; i < all.size(); ++i) engine::Destroy(all[i]->gameObject());
        } else {
            engine::GameObject* go = engine::GameObject::Create(engine::TypeNameOf<T>());
            Stored() = engine::Ref<T>(go->AddComponent<T>());
        }
        return Stored().get();
    }

    // The stored instance, else the first live one found (then stored); never creates one and
    // removes nothing.
    static T* TryInstance() {
        if (T* stored = Stored().get()) return stored;
        for (T* t : engine::FindObjectsOfType<T>(true))
            if (!t->gameObject()->IsDestroyPending()) {
                Stored() = engine::Ref<T>(t);
                return t;
            }
        return nullptr;
    }

    void OnCreated() override {
        std::vector<T*> all = engine::FindObjectsOfType<T>(true);
        // Objects already on their way out don't count: when several come up in one scene load,
        // the first one found survives, so the last one is never removed.
        T* first = nullptr;
        for (T* t : all)
            if (!t->gameObject()->IsDestroyPending()) {
                first = t;
                break;
            }
        if (all.size() < 2 || first == static_cast<T*>(this)) {
            engine::DontDestroyOnLoad(gameObject());
            return;
        }
        // A newcomer while another instance runs: the newcomer is the one removed.
        engine::Log::Warning(
            "ComponentSingleton is not single! Type[{0}] Count[{1}], Remove other objects except first one.",
            engine::TypeNameOf<T>(), all.size());
        engine::Destroy(gameObject());
    }

    void OnRemoved() override { Stored().reset(); }

protected:
    static engine::Ref<T>& Stored() {
        static engine::Ref<T> instance;
        return instance;
    }
};

template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }
};

}  // namespace Generic

#pragma once
// Shared routines of the game: active state, searches in the scene graph, creating and destroying
// objects, layers, resources, number and colour formatting, and the busy overlay. Missing objects
// passed in are ignored; setters change a state only when it differs from the wanted one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace BattleGame::PublicMethod {

// Active state and enabling.
void SetActive(engine::GameObject* go, bool active);
void SetActive(engine::Component* c, bool active);
void SetEnable(engine::Behaviour* b, bool enabled);

// Searches.
engine::GameObject* Find(std::string_view nameOrPath);
template <class T>
T* FindObjectOfType(std::string_view nameOrPath) {
    engine::GameObject* go = Find(nameOrPath);
    return go ? go->GetComponent<T>() : nullptr;
}
// Depth first from the object itself (each child's whole subtree before the next child),
// inactive objects included.
engine::GameObject* FindObject(engine::GameObject* root, std::string_view name);
engine::GameObject* FindObject(engine::Component* root, std::string_view name);
template <class T>
T* GetComponentInParents(engine::GameObject* go) {
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (T* c = t->gameObject()->template GetComponent<T>()) return c;
    return nullptr;
}
template <class T>
T* GetComponentInParents(engine::Component* c) {
    return c ? GetComponentInParents<T>(c->gameObject()) : nullptr;
}
// One T per object (its first) in depth-first order, the object first, inactive ones included.
template <class T>
void GetComponentsInChildren(engine::GameObject* go, std::vector<T*>& out) {
    if (!go) return;
    if (T* c = go->GetComponent<T>()) out.push_back(c);
    for (engine::Transform* child : go->transform()->children()) GetComponentsInChildren(child->gameObject(), out);
}
template <class T>
std::vector<T*> GetComponentsInChildren(engine::GameObject* go) {
    std::vector<T*> out;
    GetComponentsInChildren(go, out);
    return out;
}
// The names from the top-level object down to this one, written together.
std::string GetHierarchy(engine::GameObject* go);

// Creation, destruction and flags.
engine::GameObject* CreateObject(engine::GameObject* original, engine::Transform* parent,
                                 bool instantiateInWorldSpace = false);
engine::GameObject* CreateObject(std::string_view templatePath, engine::Transform* parent,
                                 bool instantiateInWorldSpace = false);
void DestroyChildrenObject(engine::GameObject* go, bool immediate = false);
void DestroyChildrenObject(engine::Transform* t, bool immediate = false);
void SetLayer(engine::GameObject* go, int layer);

// Resources and formatting.
std::shared_ptr<const engine::Sprite> LoadSprite(std::string_view path);
std::string ToNumberString(int value);
std::string ToNumberString(long long value);
std::string ToRichTextFormat(std::string_view text);
std::string ColorToHex(const engine::Color& color);
engine::Color HexToColor(std::string_view text);

template <class T>
void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        int j = engine::Random::Range(i, n);
        if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

// The busy overlay "/AppMain/Canvas/LoadingPanel".
void VisibleLoadingUI(bool visible);
bool IsVisibleLoadingUI();

}  // namespace BattleGame::PublicMethod

namespace BattleGame {

// Loads and instantiates resources; failures are logged and give none.
class ResourceLoader {
public:
    static engine::GameObject* CreateFromPath(std::string_view path);
    template <class T>
    static T* CreateFromPath(std::string_view path) {
        engine::GameObject* go = CreateFromPath(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    static void CreateFromPath(std::string_view path, const std::function<void(T*)>& onFinish) {
        engine::GameObject* go = CreateFromPath(path);
        if (go && onFinish) onFinish(go->GetComponent<T>());
    }
};

}  // namespace BattleGame

#include "battle/combat/PooledObjects.h"

#include <string>

#include "app/PublicMethod.h"
#include "engine/Format.h"
#include "engine/Log.h"

namespace BattleGame {

const char* EnumName(ECheckAttackRange v) {
    switch (v) {
        case ECheckAttackRange::Basic:
            return "Basic";
    }
    return "Unknown";
}

namespace {

// The template at "<folder>/<kind>" as a new scene object carrying T; none when the resource is
// missing, fails to instantiate or lacks T (the stray copy is removed then).
template <class T>
T* InstantiatePoolable(const char* folder, const char* kind) {
    const std::string path = engine::Format("{0}/{1}", folder, kind);
    T* made = nullptr;
    engine::GameObject* go = ResourceLoader::CreateFromPath(path);
    if (go) made = go->GetComponent<T>();
    if (go && !made) {
        engine::Log::Error("{0}: the template has no {1}; nothing pooled", path, engine::TypeNameOf<T>());
        engine::DestroyImmediate(go);
    }
    return made;
}

}  // namespace

// ---- factories ----

ThrowbleObjectFactory::LoadObjectFunc ThrowbleObjectFactory::GetLoader(EThrowable kind) {
    return [kind]() -> IPoolable<EThrowable>* {
        auto* projectile = InstantiatePoolable<ThrowbleObject>(_resourcePath, EnumName(kind));
        // A projectile builds its states once, when it is first made.
        if (projectile) projectile->Init();
        return projectile;
    };
}

void ThrowbleObjectFactory::OnObjectCreated(IPoolable<EThrowable>* obj) {
    if (engine::GameObject* go = obj->SceneObject()) go->transform()->SetParent(nullptr, true);
}

CheckAttackRangeObjectFactory::LoadObjectFunc CheckAttackRangeObjectFactory::GetLoader(
    ECheckAttackRange kind) {
    return [kind]() -> IPoolable<ECheckAttackRange>* {
        return InstantiatePoolable<CheckAttackRangeObject>(_resourcePath, EnumName(kind));
    };
}

void CheckAttackRangeObjectFactory::OnObjectCreated(IPoolable<ECheckAttackRange>* obj) {
    if (engine::GameObject* go = obj->SceneObject()) go->transform()->SetParent(nullptr, true);
}

}  // namespace BattleGame

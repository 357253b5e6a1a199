#pragma once
// The two pooled object kinds of a battle and their factories. The projectile and the splash
// sphere are filled in by the ranged-combat and skill-effect code; here they carry their pool
// operations.
#include "battle/combat/ObjectPool.h"
#include "battle/fsm/FSMController.h"
#include "battle/units/UnitEnums.h"

namespace BattleGame {

enum class ECheckAttackRange : int { Basic = 0 };
const char* EnumName(ECheckAttackRange v);

// A projectile: an actor of its own with a state machine, pooled by its kind.
class ThrowbleObject : public FSMController, public IPoolable<EThrowable> {
public:
    void Clear() override;
    void Load(EThrowable type) override;
    void Destroy() override;
    void OnPoolActivated() override;
    void OnPoolDeactivated() override;
    engine::GameObject* SceneObject() override { return gameObject(); }
    EThrowable Type() const override { return _type; }

protected:
    EThrowable _type = EThrowable::None;
};

// A splash sphere: checks the units around a point once and strikes them.
class CheckAttackRangeObject : public engine::Behaviour, public IPoolable<ECheckAttackRange> {
public:
    void Clear() override;
    void Load(ECheckAttackRange type) override;
    void Destroy() override;
    void OnPoolActivated() override;
    void OnPoolDeactivated() override;
    engine::GameObject* SceneObject() override { return gameObject(); }
    ECheckAttackRange Type() const override { return _type; }

protected:
    ECheckAttackRange _type = ECheckAttackRange::Basic;
};

class ThrowbleObjectFactory : public PooledObjectFactory<EThrowable, ThrowbleObject> {
public:
    static constexpr const char* _resourcePath = "PoolableObjects/ThrowbleObjects";
    LoadObjectFunc GetLoader(EThrowable kind) override;
    void OnObjectCreated(IPoolable<EThrowable>* obj) override;
};

class CheckAttackRangeObjectFactory : public PooledObjectFactory<ECheckAttackRange, CheckAttackRangeObject> {
public:
    static constexpr const char* _resourcePath = "PoolableObjects/CheckAttackRangeObject";
    LoadObjectFunc GetLoader(ECheckAttackRange kind) override;
    void OnObjectCreated(IPoolable<ECheckAttackRange>* obj) override;
};

}  // namespace BattleGame

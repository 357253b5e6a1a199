#pragma once
// The two pooled object kinds of a battle and their factories. The projectile is in
// ThrownObjects.h; the splash sphere's behaviour is in CheckAttackRangeObject.cpp.
#include "battle/combat/ObjectPool.h"
#include "battle/combat/ThrownObjects.h"
#include "battle/fsm/FSMController.h"
#include "battle/units/UnitEnums.h"

namespace BattleGame {

enum class ECheckAttackRange : int { Basic = 0 };
const char* EnumName(ECheckAttackRange v);

// A splash sphere: armed at a struck unit, it strikes that unit's colleagues inside its radius
// during one physics step and then returns to its pool.
class CheckAttackRangeObject : public engine::Behaviour,
                               public IMessageReciveFunct,
                               public IPoolable<ECheckAttackRange> {
public:
    // Acts on ActivateSplashAttackMessage only.
    void ReceiveMessage(Message& message) override;
    void Clear() override;
    void Load(ECheckAttackRange type) override;
    void Destroy() override;
    void OnPoolActivated() override;
    void OnPoolDeactivated() override;
    engine::GameObject* SceneObject() override { return gameObject(); }
    ECheckAttackRange Type() const override { return _type; }

    void Init(ActivateSplashAttackMessage& message);
    void OnPhysicsStep() override;
    void OnTriggerEnter(engine::Collider* other) override;

    ECheckAttackRange _type = ECheckAttackRange::Basic;
    float attakcDamage = 0;
    // Set on the template; always a trigger.
    engine::Ref<engine::SphereCollider> SplashRangeCollider;
    // Made on the first activation and kept.
    std::unique_ptr<BattleGame::MessagePool> _messagePool;
    FSMRef _baseAttackObj;
    // The struck unit at the centre.
    FSMRef _baseTargetObj;
    SkillPtr _skill;
    // Physics steps seen since arming.
    int callStack = 0;
    std::function<FSMController*()> _maxHPColleageGetter;
    // The originating hit's status fired: every victim receives it without a roll.
    bool statusControllActivateFlag = false;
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

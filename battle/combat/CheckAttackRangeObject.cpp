#include <algorithm>

#include "battle/combat/PooledObjects.h"
#include "battle/combat/Sensing.h"
#include "battle/combat/SkillEffect.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Log.h"

namespace BattleGame {

namespace {
constexpr float kPointRadius = 0.001f;
}  // namespace

// ---- pool operations ----

void CheckAttackRangeObject::Clear() {}

void CheckAttackRangeObject::Load(ECheckAttackRange type) {
    _type = type;
}

void CheckAttackRangeObject::Destroy() {
    engine::Destroy(gameObject());
}

void CheckAttackRangeObject::OnPoolActivated() {
    if (engine::SphereCollider* sphere = SplashRangeCollider.get()) sphere->SetTrigger(true);
}

void CheckAttackRangeObject::OnPoolDeactivated() {
    _baseTargetObj = nullptr;
    if (engine::SphereCollider* sphere = SplashRangeCollider.get()) {
        sphere->SetRadius(0);
        sphere->SetTrigger(true);
        sphere->SetEnabled(false);
    }
    attakcDamage = 0;
    _maxHPColleageGetter = nullptr;
    _baseAttackObj = nullptr;
    statusControllActivateFlag = false;
    _skill = nullptr;
}

// ---- arming ----

void CheckAttackRangeObject::ReceiveMessage(Message& message) {
    if (message.MessageType != EMessageType::ActivateSplashAttackMessage) return;
    Init(static_cast<ActivateSplashAttackMessage&>(message));
}

void CheckAttackRangeObject::Init(ActivateSplashAttackMessage& message) {
    callStack = 0;
    if (!_messagePool) {
        _messagePool = std::make_unique<BattleGame::MessagePool>();
        _messagePool->Init();
    }
    // Everything is copied out: the message is the sender's pooled instance.
    statusControllActivateFlag = message.SkillActivateFlag;
    _maxHPColleageGetter = message.BestHPColleageGetter;
    _baseAttackObj = message.BaseAttackController;
    _baseTargetObj = message.BaseTargetController;
    _skill = message.SplashSkillInfo;
    attakcDamage = message.BaseAttackDamage * (_skill ? _skill->SplashFactorPercent : 0.0f);

    if (FSMController* centre = _baseTargetObj.get()) transform()->SetPosition(centre->transform()->position());
    engine::SphereCollider* sphere = SplashRangeCollider.get();
    if (!sphere) {
        engine::Log::Error("{0}: the splash area has no SplashRangeCollider; it strikes nothing", name());
        return;
    }
    sphere->SetTrigger(true);
    // The physics reports no contact for a sphere of radius 0; a millimetre keeps "radius 0"
    // meaning what covers the centre point.
    sphere->SetRadius(std::max(_skill ? _skill->Splash : 0.0f, kPointRadius));
    sphere->SetEnabled(true);
}

// ---- life and hits ----

void CheckAttackRangeObject::OnPhysicsStep() {
    // The first step's simulation reports the contacts; the second step sends the sphere back.
    if (callStack == 1) {
        FieldInfoForTest* field = FieldInfoForTest::Instance();
        if (BattleGame::CheckAttackRangeObjectFactory* factory = field->CheckAttackRangeObjectFactory.get()) {
            factory->Release(this);
        } else {
            if (engine::SphereCollider* sphere = SplashRangeCollider.get()) sphere->SetEnabled(false);
            gameObject()->SetActive(false);
        }
    }
    ++callStack;
}

void CheckAttackRangeObject::OnTriggerEnter(engine::Collider* other) {
    // A living unit's fuselage with its link to the unit.
    CharacterFSMController* victim = TriggerToFSM::UnitOfFuselage(other);
    FSMController* centre = _baseTargetObj.get();
    if (!victim || !centre || !_messagePool || victim == centre) return;
    if (victim->ObjDataBaseProperty.CampSort != centre->ObjDataBaseProperty.CampSort) return;

    auto& hit = _messagePool->Get<HitMessage>();
    // The centre unit stands as the attacker: its hit sound and effect, a push away from it.
    hit.LaterInit(attakcDamage, _skill, centre);
    ProcessSkillEffect(SkillEffectOrigin::ForSplash(*this), _skill, victim, hit);
    victim->ReceiveMessage(hit);
}

}  // namespace BattleGame

#pragma once
// The trigger volumes through which units sense each other: the attack-entrance and
// attack-release spheres report enemies, the fuselage names its unit.
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

namespace BattleGame {

class CharacterFSMController;

class AttackInTrigger : public engine::Behaviour {
public:
    engine::SphereCollider* Init(CharacterFSMController* owenerCharacter);
    void OnTriggerEnter(engine::Collider* other) override;

    engine::Ref<CharacterFSMController> _owenerCharacter;
    engine::Ref<engine::SphereCollider> SphereTargetCollider;
};

class AttackOutTrigger : public engine::Behaviour {
public:
    engine::SphereCollider* Init(CharacterFSMController* owenerCharacter);
    void OnTriggerExit(engine::Collider* other) override;

    engine::Ref<CharacterFSMController> _owenerCharacter;
    engine::Ref<engine::SphereCollider> SphereTargetCollider;
};

// The middle of a body capsule: its object's position raised by half its height.
inline engine::Vector3 CapsuleMiddle(const engine::CapsuleCollider& capsule) {
    return capsule.transform()->position() + engine::Vector3::up * (capsule.height() * 0.5f);
}

class TriggerToFSM : public engine::Behaviour {
public:
    void Init(CharacterFSMController* characterFSM);
    CharacterFSMController* CharacterFSM() const { return _characterFSM.get(); }
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // The living unit behind a collider on a fuselage layer, or null.
    static CharacterFSMController* UnitOfFuselage(engine::Collider* other);

private:
    engine::Ref<CharacterFSMController> _characterFSM;
};

}  // namespace BattleGame

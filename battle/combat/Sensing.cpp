/*
 * Turns physics trigger contacts into target lists and messages for a unit. Both attack spheres
 * filter a contact through ReportedEnemy, which relies on UnitOfFuselage to get from collider to
 * unit; they then update the owner's candidate list and send the owner a message. The fuselage
 * trigger uses the same lookup but collects units of its own camp and sends no message. Init has
 * to run first, because contacts are ignored while the owner link is unset.
 */
#include "battle/combat/Sensing.h"

#include "battle/combat/TagAndLayerInfo.h"
#include "battle/fsm/CharacterFSMController.h"

namespace BattleGame {

namespace {

// The layer is set on the whole host object, not on the collider, so one host cannot carry two
// spheres that need different layers.
engine::SphereCollider* AddSphere(engine::Behaviour& host, float radius, int layer) {
    auto* sphere = host.gameObject()->AddComponent<engine::SphereCollider>();
    sphere->SetTrigger(true);
    sphere->SetRadius(radius);
    host.gameObject()->SetLayer(layer);
    return sphere;
}

// The enemy of the owner behind a collider an attack sphere reports, or null.
CharacterFSMController* ReportedEnemy(const engine::Ref<engine::SphereCollider>& sphere,
                                      CharacterFSMController* owner, engine::Collider* other) {
    if (!sphere || !sphere->isTrigger() || !owner) return nullptr;
    CharacterFSMController* unit = TriggerToFSM::UnitOfFuselage(other);
    if (!unit || unit->ObjDataBaseProperty.CampSort == owner->ObjDataBaseProperty.CampSort) return nullptr;
    return unit;
}

}  // namespace

// ---- attack spheres ----

engine::SphereCollider* AttackInTrigger::Init(CharacterFSMController* owenerCharacter) {
    engine::SphereCollider* sphere =
        AddSphere(*this, owenerCharacter->ObjDataBaseProperty.AttackEntranceRange,
                  TagAndLayerInfo::AttackInTriggerLayer);
    _owenerCharacter = owenerCharacter;
    SphereTargetCollider = sphere;
    return sphere;
}

void AttackInTrigger::OnTriggerEnter(engine::Collider* other) {
    CharacterFSMController* owner = _owenerCharacter.get();
    CharacterFSMController* enemy = ReportedEnemy(SphereTargetCollider, owner, other);
    // ReportedEnemy returns null for a missing owner, so a non-null enemy means owner can be
    // dereferenced.
    if (!enemy || !owner->HasMessagePool()) return;
    // The list changes before the message goes out, so whatever handles the message finds the
    // enemy already listed; the exit path keeps the same order.
    owner->ObjDataBaseProperty.TargetCandidateList.Add(enemy);
    auto& message = owner->GetMessage<TargetCandidateComeMessage>();
    message.LaterInit(enemy);
    owner->ReceiveMessage(message);
}

engine::SphereCollider* AttackOutTrigger::Init(CharacterFSMController* owenerCharacter) {
    engine::SphereCollider* sphere = AddSphere(*this, owenerCharacter->ObjDataBaseProperty.AttackReleaseRange,
                                               TagAndLayerInfo::AttackOutTriggerLayer);
    _owenerCharacter = owenerCharacter;
    SphereTargetCollider = sphere;
    return sphere;
}

void AttackOutTrigger::OnTriggerExit(engine::Collider* other) {
    CharacterFSMController* owner = _owenerCharacter.get();
    CharacterFSMController* enemy = ReportedEnemy(SphereTargetCollider, owner, other);
    if (!enemy || !owner->HasMessagePool()) return;
    owner->ObjDataBaseProperty.TargetCandidateList.Remove(enemy);
    auto& message = owner->GetMessage<TargetCandidateOutMessage>();
    message.LaterInit(enemy);
    owner->ReceiveMessage(message);
}

// ---- fuselage ----

void TriggerToFSM::Init(CharacterFSMController* characterFSM) {
    _characterFSM = characterFSM;
}

// Goes from the fuselage layer to the TriggerToFSM on the collider's object, then to its linked
// unit. A unit with DeadFlag set yields null, so its exits are ignored just like its entries.
CharacterFSMController* TriggerToFSM::UnitOfFuselage(engine::Collider* other) {
    if (!other || !TagAndLayerInfo::IsFuselageLayer(other->gameObject()->layer())) return nullptr;
    auto* link = other->GetComponent<TriggerToFSM>();
    CharacterFSMController* unit = link ? link->CharacterFSM() : nullptr;
    if (!unit || unit->ObjDataBaseProperty.DeadFlag) return nullptr;
    return unit;
}

void TriggerToFSM::OnTriggerEnter(engine::Collider* other) {
    CharacterFSMController* self = _characterFSM.get();
    CharacterFSMController* unit = UnitOfFuselage(other);
    if (!self || !unit || unit->ObjDataBaseProperty.CampSort != self->ObjDataBaseProperty.CampSort) return;
    self->ObjModelBaseProperty.AddTargetToFuselageCollisionTargetList(unit);
}

void TriggerToFSM::OnTriggerExit(engine::Collider* other) {
    CharacterFSMController* self = _characterFSM.get();
    CharacterFSMController* unit = UnitOfFuselage(other);
    // Camp is not compared here, unlike on entry, so a unit that changed camp during the contact
    // is still removed.
    if (!self || !unit) return;
    self->ObjModelBaseProperty.RemoveTargetToFuselageCollisionTargetList(unit);
}

}  // namespace BattleGame

#include "stage/lobby/UnitDisplay.h"

#include "battle/fsm/CharacterFSMController.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace BattleGame::PublicMethod {

namespace {

void Disable(engine::Behaviour* b) {
    if (b && b->enabled()) b->SetEnabled(false);
}

}  // namespace

void ReleaseBody(engine::GameObject* go) {
    if (!go || !go->IsAlive()) return;
    if (auto* body = go->GetComponent<engine::Rigidbody>()) {
        body->SetUseGravity(false);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    }
    Disable(go->GetComponent<engine::NavAgent>());
    auto* fsm = go->GetComponent<CharacterFSMController>();
    // The unit templates carry the body capsule on a child (the state machine's body collider);
    // take the object's own capsule first, as a plain model would have it.
    engine::CapsuleCollider* capsule = go->GetComponent<engine::CapsuleCollider>();
    if (!capsule && fsm) capsule = fsm->ObjModelBaseProperty.PhysicsCollider.get();
    Disable(capsule);
    Disable(fsm);
}

}  // namespace BattleGame::PublicMethod

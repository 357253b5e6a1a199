#pragma once
// The sub-state of a hit: takes the damage, flashes the body, shows the hit effect, plays the hit
// motion when it was rolled, hands a rolled knock-back on, and sends the unit to Dead at 0 hp.
#include "battle/fsm/StateBase.h"
#include "engine/Object.h"

namespace BattleGame {

class CharacterFSMController;

class HitState : public StateBase {
public:
    explicit HitState(FSMController* owner);
    int OnStateEnter() override;
    // Hit motions still pending belong to this visit of the slot: they go with it.
    int OnStateExit() override;
    int OnStateUpdate() override;
    int OnStateLateUpdate() override;
    void ReceiveMessageFromFSMController(Message& message) override;

    bool _returnFlag = false;
    bool _goToDeadFlag = false;
    engine::Ref<CharacterFSMController> _characterFSMController;

private:
    // The hit points a hit takes from a unit of that camp: the player's camp lowers it by the
    // statue buff "Reduce"; rounded, halves to even, never below 0.
    static int CalculateDamage(float hitDamage, ECampSort campSort);
    void ProcessHit(const HitMessage& message);
};

}  // namespace BattleGame

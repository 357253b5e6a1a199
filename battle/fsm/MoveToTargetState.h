#pragma once
// A projectile's straight flight: launched once toward the aim point, it flies under the physics
// engine, hands its first contact to the impact state and returns itself to the pool once it has
// left the screen with no living enemy still ahead of it.
#include "battle/fsm/StateBase.h"
#include "engine/Math.h"

namespace BattleGame {

class MoveByThrownObjFSMController;

class MoveToTargetState : public StateBase {
public:
    explicit MoveToTargetState(FSMController* owner);
    int OnStateEnter() override;
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override;
    int OnStateLateUpdate() override { return -1; }
    void ReceiveMessageFromFSMController(Message& message) override;

    // Returns the projectile to its pool when the main camera no longer sees it and no living unit
    // of the enemy camp is ahead of it vertically (above a rising or level flight, below a falling one).
    void CheckThrowbleObjIsDisable();

    bool _drawFlag = false;
    bool _fireFlag = false;
    engine::Vector3 _initPos;
    engine::Vector3 _endPos;
    engine::Vector3 _fowardPos;
    engine::Vector3 _rotateFowardPost;
    FSMRef _attackerFSM;
    // Aim point minus launch point (not normalised).
    engine::Vector3 _directionVector;
    SkillPtr _attchedSkill;
    float _maxCheckDisableTime = 3.0f;
    float _currentCheckDisableTime = 0;
    MoveByThrownObjFSMController* _movableFSM = nullptr;

private:
    void Launch(const SetTargetDirectionToThrownObjMessage& message);
    void Contact(const TargetCandidateComeMessage& message);

    // The shooter's enemy camp as the launch message carried it; the state's enemy list from then on.
    CampList _launchEnemyCamp;
};

}  // namespace BattleGame

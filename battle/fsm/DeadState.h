#pragma once
// The final state of a unit: marks it dead, re-elects its camp's commander, lets the referee see
// a wiped-out camp, sinks the body and makes the win check, after which the unit is deactivated.
#include "battle/fsm/StateBase.h"

namespace BattleGame {

class DeadState : public StateBase {
public:
    // The win check runs this long after the death even when the body never sinks.
    static constexpr float kForceWinCheckSeconds = 3.0f;
    // Only vertical movement: position x and z and every rotation frozen.
    static constexpr int kSinkConstraints = 122;
    static constexpr float kSinkSpeed = 2.0f;

    explicit DeadState(FSMController* owner) : StateBase(owner) {}
    int OnStateEnter() override;
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override;
    int OnStateLateUpdate() override;
    void ReceiveMessageFromFSMController(Message& message) override;

    float _originHeight = 0;
    float _disapearHeight = 0;
    bool _rigidMoveEndFlag = false;
    bool _deadAnimEndFlag = false;
    bool _forceWinCheckFlag = false;
    float _passedTimeAfterDeath = 0;

private:
    void Enter();
    void Update();
    void StartSinking();
    // Hides the display and stops the movement components; false (and logged) without a model.
    bool StopModel();
};

}  // namespace BattleGame

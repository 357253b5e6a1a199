/*
 * Declares the per-unit store of status effects and the controller that runs one of them. The
 * manager owns its controllers through a map keyed by kind and keeps a second, non-owning list of
 * those running. A controller holds callable slots for start, update and end beside its clock,
 * skill row and target, and is handed a disable callback at Init.
 */
#pragma once
// Status effects (slow, aggro, deceive, bleeding, silence, stun): one controller per kind per
// unit, restarted on every application, ticked once per frame by the unit's controller.
#include <functional>
#include <map>
#include <vector>

#include "app/data/DesignTables.h"
#include "battle/fsm/Messages.h"
#include "battle/units/UnitEnums.h"
#include "engine/Object.h"

namespace BattleGame {

class FSMController;
class InGameStatusControllUI;

class StatusController {
public:
    EStatusControll StatusControllerType = EStatusControll::None;

    void Init(EStatusControll kind, std::function<void(StatusController*)> disable, FSMController* owner);
    bool UpdateStateController(float deltaTime);
    void MakeDisableStatusController();
    void StartStateController(StatusControllMessage& message);
    void InitFactorForStatusControll(StatusControllMessage& message);
    void EndStateController();
    void LaterInit(const SkillTable* row, InGameStatusControllUI* element);
    // Restart as EnableStatusController does it: running, clock 0, new row, no bleed ticks.
    void Restart(const SkillTable* row, InGameStatusControllUI* element);

    float PassedTime() const { return _passedTime; }
    int BleedingNum() const { return bleedingNum; }
    bool Enabled() const { return statusControllEnableFlag; }
    float OriginAttackSpeed() const { return _originAttackSpeed; }
    float OriginMoveSpeed() const { return _originMoveSpeed; }
    FSMController* ChangerbleTarget() const { return _changerbleTarget.get(); }

private:
    void AdjustSlowOnStart();
    void EndSlowOnUpdate();
    void AggroOnStart();
    void DeceiveOnStart();
    void TargetChangeOnUpdate();
    void TargetChangeOnEnd();
    void BleedingOnUpdate();
    void StunOnStart();
    void StunOnEnd();

    float _passedTime = 0;
    // Borrowed, not owned: the row has to stay alive for as long as the controller reads it.
    const SkillTable* _skillTable = nullptr;
    // Calling an empty std::function throws std::bad_function_call, so each of these three slots
    // needs a target, or a check, before it is invoked.
    std::function<void()> statusControllStartFunc;
    std::function<void()> statusControllUpdateFunc;
    std::function<void()> statusControllEndFunc;
    engine::Ref<FSMController> _fsmController;
    FSMRef _changerbleTarget;
    std::function<void(StatusController*)> _statusControllerDisableFunction;
    engine::Ref<InGameStatusControllUI> _inGameStatusControllUI;
    int bleedingNum = 0;
    bool statusControllEnableFlag = false;
    float _originAttackSpeed = 0;
    float _originMoveSpeed = 0;
};

class StatusControllerManager {
public:
    explicit StatusControllerManager(FSMController* owner);
    // The pool's unique_ptr values cannot be copied, and copied list pointers would still refer to
    // the first manager's controllers.
    StatusControllerManager(const StatusControllerManager&) = delete;
    StatusControllerManager& operator=(const StatusControllerManager&) = delete;

    StatusController* EnableStatusController(EStatusControll kind, const SkillTable* row, StatusControllMessage& message);
    bool GetStateForStatusController(EStatusControll kind) const;
    void MakeStatusControllerDisable(StatusController* controller);
    static const char* GetStatusControllInfoMessage(EStatusControll kind);

    // The running effects in the order they were (re)started.
    const std::vector<StatusController*>& ActivatedStatusControllerList() const { return _activated; }
    StatusController* Find(EStatusControll kind) const;

private:
    std::map<EStatusControll, std::unique_ptr<StatusController>> _statusControllerPool;
    std::map<EStatusControll, bool> _statusControllerActivateList;
    // A map iterates in key order, so the order of starting needs its own list: Stun started
    // before Slow gives Stun, Slow here, while the pool gives Slow (0), Stun (5). The pointers are
    // valid only while the pool keeps their controllers.
    std::vector<StatusController*> _activated;
    engine::Ref<FSMController> _ownerFSM;
};

}  // namespace BattleGame

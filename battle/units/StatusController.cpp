/*
 * Runs timed status effects on one unit. The manager keeps one controller per kind; enabling a
 * kind creates or reuses it, hands it the skill row and display element, resets its clock and then
 * runs its start hook. Update calls advance the clock and run the update hook until the row's
 * duration is reached; the next call runs the end hook and returns false. The hooks, chosen by
 * kind in Init, change the unit's data directly or send it pooled messages. Taking a controller
 * off the active list is a separate step that goes back to the manager.
 */
#include "battle/units/StatusController.h"

#include <algorithm>

#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/fsm/FSMController.h"
#include "battle/units/InGameCharUI.h"
#include "engine/Log.h"

namespace BattleGame {

namespace {

// The unit's own display, or null while it has none.
InGameCharUI* DisplayOf(FSMController* unit) {
    return unit ? unit->ObjModelBaseProperty.inGameStatusControllUI.get() : nullptr;
}

// Takes the unit's pooled message of type M, lets `fill` set it and delivers it to the unit.
template <class M, class Fill>
void SendToSelf(FSMController* unit, Fill&& fill) {
    // Without a message pool nothing is sent, so the start or end of an effect then passes without
    // the unit being told.
    if (!unit || !unit->HasMessagePool()) return;
    M& message = unit->GetMessage<M>();
    fill(message);
    unit->ReceiveMessage(message);
}

}  // namespace

// ---- StatusController ----

void StatusController::Init(EStatusControll kind, std::function<void(StatusController*)> disable,
                            FSMController* owner) {
    StatusControllerType = kind;
    _statusControllerDisableFunction = std::move(disable);
    _fsmController = owner;
    _passedTime = 0;
    _skillTable = nullptr;
    // A kind sets only the hooks it needs; the others stay empty, and callers test each one before
    // running it. The lambdas capture this, so a controller must keep its address, which the
    // manager ensures by holding it through a unique_ptr.
    statusControllStartFunc = nullptr;
    statusControllUpdateFunc = nullptr;
    statusControllEndFunc = nullptr;
    switch (kind) {
        case EStatusControll::Slow:
            statusControllStartFunc = [this] { AdjustSlowOnStart(); };
            statusControllEndFunc = [this] { EndSlowOnUpdate(); };
            break;
        case EStatusControll::Aggro:
            statusControllStartFunc = [this] { AggroOnStart(); };
            statusControllUpdateFunc = [this] { TargetChangeOnUpdate(); };
            statusControllEndFunc = [this] { TargetChangeOnEnd(); };
            break;
        case EStatusControll::Deceive:
            statusControllStartFunc = [this] { DeceiveOnStart(); };
            statusControllUpdateFunc = [this] { TargetChangeOnUpdate(); };
            statusControllEndFunc = [this] { TargetChangeOnEnd(); };
            break;
        case EStatusControll::Bleeding:
            statusControllUpdateFunc = [this] { BleedingOnUpdate(); };
            break;
        case EStatusControll::Stun:
            statusControllStartFunc = [this] { StunOnStart(); };
            statusControllEndFunc = [this] { StunOnEnd(); };
            break;
        case EStatusControll::Silence:  // the attack asks for it; nothing to run
        case EStatusControll::None:
            break;
    }
    // The speeds a slow scales from and restores to: those at this kind's first application.
    if (owner) {
        _originAttackSpeed = owner->ObjDataBaseProperty.AttackSpeed;
        _originMoveSpeed = owner->ObjDataBaseProperty.MoveSpeed();
    }
}

// Returns true while the effect runs. With a duration of 1 and ticks of 0.4, three calls return
// true at 0.4, 0.8 and 1.2, and the fourth runs the end hook and returns false. Without a skill
// row the duration is 0 and the first call ends the effect.
bool StatusController::UpdateStateController(float deltaTime) {
    if (!statusControllEnableFlag) return false;
    const float duration = _skillTable ? _skillTable->StatusDuration : 0.0f;
    if (_passedTime < duration) {
        _passedTime += deltaTime;
        // The hook runs after the time was added and may itself move the elapsed time to the end,
        // as TargetChangeOnUpdate does; the display amount is therefore set afterwards.
        if (statusControllUpdateFunc) statusControllUpdateFunc();
        if (InGameStatusControllUI* element = _inGameStatusControllUI.get())
            element->SetAmount(_passedTime / duration);
        return true;
    }
    // Cleared before the end hook, so further calls return at once and do not run the hook again.
    // The manager still lists the controller as active until MakeDisableStatusController is
    // called.
    statusControllEnableFlag = false;
    if (statusControllEndFunc) statusControllEndFunc();
    return false;
}

void StatusController::MakeDisableStatusController() {
    // Leads back to MakeStatusControllerDisable through the function given to Init. The end hook
    // is not run here.
    if (_statusControllerDisableFunction) _statusControllerDisableFunction(this);
}

void StatusController::StartStateController(StatusControllMessage& message) {
    // The row must already be in place, since the slow hook reads its factors from it; the manager
    // calls Restart first for that reason.
    _changerbleTarget = message.NewTargetForTargetChange;
    if (statusControllStartFunc) statusControllStartFunc();
}

void StatusController::InitFactorForStatusControll(StatusControllMessage& message) {
    // Swaps the target of a running effect without running the start hook or touching the clock.
    _changerbleTarget = message.NewTargetForTargetChange;
}

void StatusController::EndStateController() {
    if (statusControllEndFunc) statusControllEndFunc();
}

void StatusController::LaterInit(const SkillTable* row, InGameStatusControllUI* element) {
    _skillTable = row;
    _inGameStatusControllUI = element;
}

void StatusController::Restart(const SkillTable* row, InGameStatusControllUI* element) {
    LaterInit(row, element);
    statusControllEnableFlag = true;
    _passedTime = 0;
    // Must be reset together with the clock, because bleeding compares this count with the elapsed
    // time. A count of 6 left from an earlier run would hold back all damage until 3.5 s.
    bleedingNum = 0;
}

void StatusController::AdjustSlowOnStart() {
    FSMController* unit = _fsmController.get();
    if (!unit || !_skillTable) return;
    // From the origin values, so a repeated slow does not compound.
    ObjDataBase& data = unit->ObjDataBaseProperty;
    // A factor of -1 means that the row leaves this speed alone. Otherwise an original speed of 2
    // and a factor of 0.5 give 1.
    if (_skillTable->StatusSlowASFactor != -1)
        data.AttackSpeed = _originAttackSpeed * _skillTable->StatusSlowASFactor;
    if (_skillTable->StatucSlowMFactor != -1)
        data.SetMoveSpeed(_originMoveSpeed * _skillTable->StatucSlowMFactor);
}

void StatusController::EndSlowOnUpdate() {
    FSMController* unit = _fsmController.get();
    if (!unit || !_skillTable) return;
    ObjDataBase& data = unit->ObjDataBaseProperty;
    // The same tests as at the start, so a speed that this row does not slow is not overwritten.
    if (_skillTable->StatusSlowASFactor != -1) data.AttackSpeed = _originAttackSpeed;
    if (_skillTable->StatucSlowMFactor != -1) data.SetMoveSpeed(_originMoveSpeed);
}

void StatusController::AggroOnStart() {
    FSMController* target = _changerbleTarget.get();
    SendToSelf<TargetChangeMessage>(_fsmController.get(),
                                    [target](TargetChangeMessage& m) { m.LaterInit(target, false); });
}

void StatusController::DeceiveOnStart() {
    // Sends the same message as an aggro; the two kinds also share their update and end hooks.
    FSMController* target = _changerbleTarget.get();
    SendToSelf<TargetChangeMessage>(_fsmController.get(),
                                    [target](TargetChangeMessage& m) { m.LaterInit(target, false); });
}

void StatusController::TargetChangeOnUpdate() {
    // A forced target that died (or was removed from the scene) ends the effect on the next tick.
    const bool hadTarget = _changerbleTarget.raw() != nullptr;
    // raw() still holds the pointer after the object is gone, while get() gives null, which tells
    // a lost target from an effect that never had one. The latter runs its full time.
    FSMController* target = _changerbleTarget.get();
    if (hadTarget && (!target || target->ObjDataBaseProperty.DeadFlag) && _skillTable)
        _passedTime = _skillTable->StatusDuration;
}

void StatusController::TargetChangeOnEnd() {
    FSMController* unit = _fsmController.get();
    if (!unit) return;
    ObjDataBase& data = unit->ObjDataBaseProperty;
    // Normally the unit goes back to the target it had before the change.
    FSMController* newTarget = data.TargetBeforeTargetChange.get();
    bool fromCommander = false;
    if (data.CommanderForceTargetFlag && !data.AssassinForceTargetFlag) {
        // Under a commander's order: follow the commander's current target again.
        data.CommanderForceTargetFlag = false;
        CharacterFSMController* commander = nullptr;
        FieldInfoForTest* field = FieldInfoForTest::Instance();
        const bool found = data.CampSort == ECampSort::Player ? field->GetPlayerCommander(commander)
                                                              : field->GetEnemyCommander(commander);
        // If no commander is found, the earlier target stands, although the order flag has already
        // been cleared.
        if (found && commander) {
            newTarget = commander->ObjDataBaseProperty.TargetForCommander.get();
            fromCommander = true;
        }
    }
    SendToSelf<TargetChangeMessage>(unit,
                                    [&](TargetChangeMessage& m) { m.LaterInit(newTarget, fromCommander); });
}

void StatusController::BleedingOnUpdate() {
    FSMController* unit = _fsmController.get();
    if (!unit || !_skillTable) return;
    // One tick per half second of effect time, at most one per frame.
    const int due = static_cast<int>(2.0f * _passedTime);
    // At 0.4 s due is 0 and nothing happens; at 0.6 s it is 1 and one tick is dealt. After a long
    // frame that jumps from 0.6 s to 1.6 s, due is 3 but damage is still dealt once.
    if (!(_passedTime > 0) || bleedingNum >= due) return;
    ObjDataBase& data = unit->ObjDataBaseProperty;
    data.CurrentHP -= static_cast<float>(_skillTable->StatusBleedTickDmg);
    if (InGameCharUI* display = DisplayOf(unit)) display->SetHPGuage(data.CurrentHP / data.MaxHP);
    if (data.CurrentHP <= 0) SendToSelf<GoToDeadMessage>(unit, [](GoToDeadMessage&) {});
    // Set to due rather than raised by one, so ticks missed in a long frame are not made up later.
    bleedingNum = due;
}

void StatusController::StunOnStart() {
    SendToSelf<GoToStunMessage>(_fsmController.get(), [](GoToStunMessage&) {});
}

void StatusController::StunOnEnd() {
    // Sends the unit back to moving towards an enemy, with no target named.
    SendToSelf<GoToMoveToEnemyMessage>(_fsmController.get(),
                                       [](GoToMoveToEnemyMessage& m) { m.LaterInit(nullptr); });
}

// ---- StatusControllerManager ----

StatusControllerManager::StatusControllerManager(FSMController* owner) : _ownerFSM(owner) {}

StatusController* StatusControllerManager::EnableStatusController(EStatusControll kind, const SkillTable* row,
                                                                  StatusControllMessage& message) {
    // The text lookup doubles as the check for a valid kind: None and values outside the enum have
    // no text and are refused, as is a missing row.
    if (!GetStatusControllInfoMessage(kind) || !row) {
        engine::Log::Warning("StatusControllerManager: {0} ignores status {1} (skill row {2})",
                             _ownerFSM ? _ownerFSM->name() : std::string("?"), static_cast<int>(kind),
                             row ? std::to_string(row->TID) : std::string("missing"));
        return nullptr;
    }
    std::unique_ptr<StatusController>& slot = _statusControllerPool[kind];
    if (!slot) {
        slot = std::make_unique<StatusController>();
        // Init runs only when the controller is first made, so a reused one keeps its hooks and
        // recorded speeds. The callback captures this manager, which must therefore stay at its
        // address while its controllers live.
        slot->Init(
            kind, [this](StatusController* c) { MakeStatusControllerDisable(c); }, _ownerFSM.get());
    }
    StatusController* controller = slot.get();
    _statusControllerActivateList[kind] = true;

    InGameStatusControllUI* element = nullptr;
    if (InGameCharUI* display = DisplayOf(_ownerFSM.get()))
        element = display->TurnOnStatusControllPanel(kind);
    // One instance per kind: a running effect of the same kind is restarted, never stacked.
    controller->Restart(row, element);
    // A restarted effect is already in the list; adding it twice would have it there twice for one
    // effect.
    if (std::find(_activated.begin(), _activated.end(), controller) == _activated.end())
        _activated.push_back(controller);
    controller->StartStateController(message);
    return controller;
}

bool StatusControllerManager::GetStateForStatusController(EStatusControll kind) const {
    // Uses find so that asking about a kind that was never enabled adds no entry and gives false.
    auto it = _statusControllerActivateList.find(kind);
    return it != _statusControllerActivateList.end() && it->second;
}

void StatusControllerManager::MakeStatusControllerDisable(StatusController* controller) {
    if (!controller) return;
    _statusControllerActivateList[controller->StatusControllerType] = false;
    if (InGameCharUI* display = DisplayOf(_ownerFSM.get()))
        display->TurnOffStatusControllPanel(controller->StatusControllerType);
    // Only the list entry goes; the controller stays in the pool for the next use. Erasing shifts
    // the list, so a loop over it must allow for this call.
    _activated.erase(std::remove(_activated.begin(), _activated.end(), controller), _activated.end());
}

const char* StatusControllerManager::GetStatusControllInfoMessage(EStatusControll kind) {
    switch (kind) {
        case EStatusControll::Slow:
            return "느려짐";
        case EStatusControll::Aggro:
            return "유인당함";
        case EStatusControll::Deceive:
            return "거짓유인당함";
        case EStatusControll::Bleeding:
            return "출혈";
        case EStatusControll::Silence:
            return "침묵";
        case EStatusControll::Stun:
            return "기절";
        case EStatusControll::None:
            break;
    }
    return nullptr;
}

// Also finds controllers whose effect has ended. The pool keeps ownership, and null means the kind
// was never enabled.
StatusController* StatusControllerManager::Find(EStatusControll kind) const {
    auto it = _statusControllerPool.find(kind);
    return it == _statusControllerPool.end() ? nullptr : it->second.get();
}

}  // namespace BattleGame

#include "battle/fsm/StateBase.h"

#include <algorithm>

#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/FSMController.h"

namespace BattleGame {

StateBase::StateBase(FSMController* owner)
    : _fsmController(owner),
      _fsmControllerMessageReciveInterface(owner),
      _objDataBase(&owner->ObjDataBaseProperty),
      _objModelBase(&owner->ObjModelBaseProperty) {
    _messageGetter = [owner](EMessageType type) -> Message* {
        return owner->MessagePool ? owner->MessagePool->GetMessage(type) : nullptr;
    };

    // The owner's EnumOFCurrentState names the state being built: collect the skills active in it.
    for (const SkillPtr& skill : _objDataBase->SkillList) {
        if (!skill || skill->SkillActiveTimeContion != owner->EnumOFCurrentState) continue;
        if (std::find(_skillActivatOnState.begin(), _skillActivatOnState.end(), skill) !=
            _skillActivatOnState.end())
            continue;
        _skillActivatOnState.push_back(skill);
        if (skill->ForceTargetControll == EForceTargetControll::TargetChangeToMyTarget &&
            skill->SkillActiveTarget == EAdditiveSkillTargetType::AllColleage)
            _objDataBase->CommanderUnitFlag = true;
    }

    // The manager's lists are stable objects refilled by every battle start, so they can be held.
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    if (_objDataBase->CampSort == ECampSort::Player) {
        _colleageCamp = &field->PlayerCamp;
        _enemyCamp = &field->EnemyCamp;
    } else {
        _colleageCamp = &field->EnemyCamp;
        _enemyCamp = &field->PlayerCamp;
    }
}

void StateBase::ReceiveMessageFromFSMController(Message& message) {
    // A sub-state without a handler of its own must not hand the message back to itself.
    StateBase* sub = _fsmController->SubState;
    if (sub && sub != this) sub->ReceiveMessageFromFSMController(message);
}

void StateBase::AddSubState(StateBase* state) {
    // Whatever occupies the slot is replaced without its exit.
    _fsmController->SubState = state;
    if (state) state->OnStateEnter();
}

void StateBase::RemoveSubState() {
    StateBase* sub = _fsmController->SubState;
    if (!sub) return;
    sub->OnStateExit();
    _fsmController->SubState = nullptr;
}

void StateBase::OnSubStateUpdate() {
    if (StateBase* sub = _fsmController->SubState) sub->OnStateUpdate();
}

void StateBase::OnSubStateLateUpdate() {
    if (StateBase* sub = _fsmController->SubState) sub->OnStateLateUpdate();
}

void StateBase::OnSubStateEnter() {
    if (StateBase* sub = _fsmController->SubState) sub->OnStateEnter();
}

void StateBase::OnSubStateExit() {
    if (StateBase* sub = _fsmController->SubState) sub->OnStateExit();
}

bool StateBase::CheckBattleEnd() const {
    return FieldInfoForTest::Instance()->BattleEndFalg();
}

namespace {

// Runs every action in list order, also those added during the pass, then empties the list.
void RunDeferred(std::vector<std::function<void()>>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A copy: the action may add to the list, which can move its storage.
        std::function<void()> action = list[i];
        if (action) action();
    }
    list.clear();
}

}  // namespace

void StateBase::ProcessAnimInUpdate() {
    RunDeferred(_actionListInUpdate);
}

void StateBase::ProcessAnimInLastUpdate() {
    RunDeferred(_actionListInLastUpdate);
}

bool StateBase::GetStateForStatusController(EStatusControll kind) const {
    return _fsmController->StatusControllerManager &&
           _fsmController->StatusControllerManager->GetStateForStatusController(kind);
}

void StateBase::SendMessageToAllColleage(Message& message) {
    if (!_colleageCamp) return;
    // By index: a receiver may answer with further messages, never by changing the camp.
    for (std::size_t i = 0; i < _colleageCamp->size(); ++i) {
        FSMController* colleague = (*_colleageCamp)[i].get();
        if (!colleague || colleague == _fsmController || colleague->ObjDataBaseProperty.DeadFlag) continue;
        colleague->ReceiveMessage(message);
    }
}

DistanceList& StateBase::GetValidateTargetListArrangedInDistance(const RefSet<FSMController>& candidates) {
    _distanceTargetList.clear();
    engine::GameObject* model = _objModelBase->GameModel.get();
    const engine::Vector3 origin = (model ? model : _fsmController->gameObject())->transform()->position();
    for (const engine::Ref<FSMController>& entry : candidates.Entries()) {
        FSMController* candidate = entry.get();
        if (!candidate || candidate->ObjDataBaseProperty.DeadFlag) continue;
        const engine::Vector3 d = candidate->transform()->position() - origin;
        _distanceTargetList.emplace_back(candidate, d.x * d.x + d.z * d.z);
    }
    if (_distanceTargetList.size() > 1)
        SortTargetByDistanceDecreasely(_distanceTargetList, 0,
                                       static_cast<int>(_distanceTargetList.size()) - 1);
    return _distanceTargetList;
}

// Ascending, whatever the name says: an in-place partition sort.
DistanceList& StateBase::SortTargetByDistanceDecreasely(DistanceList& list, int left, int right) {
    if (left >= right) return list;
    const float pivot = list[static_cast<std::size_t>((left + right) / 2)].second;
    int i = left;
    int j = right;
    while (i <= j) {
        while (list[static_cast<std::size_t>(i)].second < pivot) ++i;
        while (list[static_cast<std::size_t>(j)].second > pivot) --j;
        if (i <= j) {
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    }
    if (left < j) SortTargetByDistanceDecreasely(list, left, j);
    if (i < right) SortTargetByDistanceDecreasely(list, i, right);
    return list;
}

}  // namespace BattleGame

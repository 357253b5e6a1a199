#pragma once
// The base of every battle state. A state is built once per actor set-up and reused for every
// entry, so its enter operation resets its per-visit fields.
#include <functional>
#include <utility>
#include <vector>

#include "battle/RefSet.h"
#include "battle/fsm/Messages.h"
#include "battle/units/Skill.h"
#include "battle/units/UnitEnums.h"

namespace BattleGame {

class FSMController;
class ObjDataBase;
class ObjModelBase;

// A camp as the battle-field manager keeps it: stable lists that every battle start refills.
using CampList = std::vector<engine::Ref<FSMController>>;
using DistanceList = std::vector<std::pair<FSMController*, float>>;

class StateBase {
public:
    explicit StateBase(FSMController* owner);
    virtual ~StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;

    virtual int OnStateEnter() = 0;
    virtual int OnStateExit() = 0;
    virtual int OnStateUpdate() = 0;
    virtual int OnStateLateUpdate() = 0;
    // Default: hand the message to the owner's sub-state when there is one.
    virtual void ReceiveMessageFromFSMController(Message& message);
    virtual void Clear() {}

    void AddSubState(StateBase* state);
    void RemoveSubState();
    void OnSubStateUpdate();
    void OnSubStateLateUpdate();
    void OnSubStateEnter();
    void OnSubStateExit();
    bool CheckBattleEnd() const;
    void ProcessAnimInUpdate();
    void ProcessAnimInLastUpdate();
    bool GetStateForStatusController(EStatusControll kind) const;
    void SendMessageToAllColleage(Message& message);
    // Living candidates with their squared x-z distance to the owner, nearest first. The list is
    // this state's own and is refilled by the next call.
    DistanceList& GetValidateTargetListArrangedInDistance(const RefSet<FSMController>& candidates);
    static DistanceList& SortTargetByDistanceDecreasely(DistanceList& list, int left, int right);
    void DrawTargetRender(const engine::Vector3&) {}

    const std::vector<SkillPtr>& SkillActivatOnState() const { return _skillActivatOnState; }
    const CampList* EnemyCamp() const { return _enemyCamp; }
    const CampList* ColleageCamp() const { return _colleageCamp; }

protected:
    template <class M>
    M& GetMessage() {
        return static_cast<M&>(*_messageGetter(M::kType));
    }

    DistanceList _distanceTargetList;
    FSMController* _fsmController = nullptr;
    IMessageReciveFunct* _fsmControllerMessageReciveInterface = nullptr;
    ObjDataBase* _objDataBase = nullptr;
    ObjModelBase* _objModelBase = nullptr;
    std::function<Message*(EMessageType)> _messageGetter;
    std::vector<SkillPtr> _skillActivatOnState;
    CampList* _enemyCamp = nullptr;
    CampList* _colleageCamp = nullptr;
    std::vector<std::function<void()>> _actionListInLastUpdate;
    std::vector<std::function<void()>> _actionListInUpdate;
};

}  // namespace BattleGame

/*
 * Holds listed units in a waiting state and wakes a chosen group once the zone is set off.
 * InitTriggerTarget must run before the units act on StartState. OnTriggerEnter then filters
 * contacts, SendMessageToTriggerTarget picks the group, and WakeStanding delivers the message. The
 * zone then ignores further entries until InitTriggerTarget runs again.
 */
#include "battle/field/TriggerController.h"

#include "battle/combat/Sensing.h"
#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Log.h"

namespace BattleGame {

namespace {

// Delivers one wake-up to every unit of the list still standing in its trigger idle, in list
// order. Handles are copied first: a woken unit may change what the list holds.
template <class Unit>
void WakeStanding(const std::vector<engine::Ref<Unit>>& list) {
    const std::vector<engine::Ref<Unit>> units = list;
    GoToMoveToEnemyMessage wake;
    for (const auto& ref : units) {
        Unit* unit = ref.get();
        // The state is read at each unit's turn, so one that an earlier wake-up destroyed or set
        // moving is skipped.
        if (unit && unit->EnumOFCurrentState == EState::TriggeredIdleState) unit->ReceiveMessage(wake);
    }
}

bool Accepts(ETriggerReciveEventSort sort, ECampSort camp) {
    switch (sort) {
        case ETriggerReciveEventSort::AllUnit:
            return true;
        case ETriggerReciveEventSort::PlayerUnit:
            return camp == ECampSort::Player;
        case ETriggerReciveEventSort::EnemyUnit:
            return camp == ECampSort::Enemy;
    }
    // Reached only by a value outside the enum; such a zone accepts nobody.
    return false;
}

}  // namespace

void TriggerController::InitTriggerTarget() {
    // Every battle start arms the zone again.
    _expiredFlag = false;
    for (const auto& ref : TriggerTargetList) {
        CharacterFSMController* unit = ref.get();
        if (!unit) continue;
        unit->StartState = EState::TriggeredIdleState;
        // A unit listed in several zones belongs to the one initialised last.
        unit->TriggerHub = this;
    }
}

void TriggerController::SendMessageToTriggerTarget() {
    switch (TriggerSendEventSort) {
        case ETriggerSendEventSort::AwakeSelectedUnit:
            MakeSelectedSoldierAwake();
            break;
        case ETriggerSendEventSort::AwakeAllEnemy:
            MakeEnemySoldierAwake();
            break;
        case ETriggerSendEventSort::AwakeAllColleage:
            MakeColleageSoldierAwake();
            break;
    }
    // Only OnTriggerEnter tests this flag. A repeated direct call still sends, but reaches just
    // the units that are still waiting.
    _expiredFlag = true;
}

void TriggerController::MakeSelectedSoldierAwake() {
    WakeStanding(TriggerTargetList);
}
void TriggerController::MakeEnemySoldierAwake() {
    // Goes by camp, not by this zone's list, so it also wakes waiting units that belong to other
    // zones.
    WakeStanding(FieldInfoForTest::Instance()->EnemyCamp);
}
void TriggerController::MakeColleageSoldierAwake() {
    WakeStanding(FieldInfoForTest::Instance()->PlayerCamp);
}

void TriggerController::OnTriggerEnter(engine::Collider* other) {
    engine::Log::Info("트리거가 발동!!!");
    // The log above fires for every contact; from here on, only a fuselage collider linked to a
    // unit of the accepted camp sets off the zone.
    if (_expiredFlag || !other || !TagAndLayerInfo::IsFuselageLayer(other->gameObject()->layer())) return;
    auto* link = other->GetComponent<TriggerToFSM>();
    CharacterFSMController* unit = link ? link->CharacterFSM() : nullptr;
    if (!unit || !Accepts(TriggerReceiveEventSort, unit->ObjDataBaseProperty.CampSort)) return;
    SendMessageToTriggerTarget();
}

}  // namespace BattleGame

#pragma once
// A stage trigger zone: keeps its listed units standing until a unit of the right camp enters
// it or one of them is attacked.
#include <vector>

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

namespace BattleGame {

class CharacterFSMController;

enum class ETriggerReciveEventSort : int { PlayerUnit = 0, EnemyUnit = 1, AllUnit = 2 };
enum class ETriggerSendEventSort : int { AwakeSelectedUnit = 0, AwakeAllEnemy = 1, AwakeAllColleage = 2 };

class TriggerController : public engine::Behaviour {
public:
    std::vector<engine::Ref<CharacterFSMController>> TriggerTargetList;
    ETriggerReciveEventSort TriggerReceiveEventSort = ETriggerReciveEventSort::PlayerUnit;
    ETriggerSendEventSort TriggerSendEventSort = ETriggerSendEventSort::AwakeSelectedUnit;

    void InitTriggerTarget();
    void SendMessageToTriggerTarget();
    void MakeSelectedSoldierAwake();
    void MakeEnemySoldierAwake();
    void MakeColleageSoldierAwake();
    bool Expired() const { return _expiredFlag; }

    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool _expiredFlag = false;
};

}  // namespace BattleGame

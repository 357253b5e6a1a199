#pragma once
// The referee of every battle: starts it, holds the camps, keeps one commander per camp, notices
// a wholly dead camp, settles the outcome once and raises the end event.
#include <memory>

#include "app/ComponentSingleton.h"
#include "app/StartupServices.h"
#include "battle/combat/PooledObjects.h"
#include "battle/fsm/StateBase.h"
#include "engine/Reactive.h"

namespace engine {
class Canvas;
}

namespace BattleGame {

class CharacterFSMController;

class FieldInfoForTest : public ComponentSingleton<FieldInfoForTest> {
public:
    // Stable lists: every Init refills them, so states may hold them.
    CampList PlayerCamp;
    CampList EnemyCamp;
    CampList AllUnitCamp;
    bool FieldInitFlag = false;
    bool EnemyWinFlag = false;
    bool PlayerWinFlag = false;
    static constexpr float kStatusLogPeriod = 3.0f;
    engine::Event<bool> EndEventFunction;
    std::unique_ptr<BattleGame::ThrowbleObjectFactory> ThrowbleObjectFactory;
    std::unique_ptr<BattleGame::CheckAttackRangeObjectFactory> CheckAttackRangeObjectFactory;
    float LowestYPosition = -1;
    engine::Ref<engine::Canvas> InGameUICanvas;
    bool EndProcessDoneFlag = false;

    bool BattleEndFalg() const { return _enemyWinFlag || _playerWinFlag; }
    bool StartFlag() const { return _startFlag; }
    bool ProvisionalPlayerWin() const { return _playerWinFlag; }
    bool ProvisionalEnemyWin() const { return _enemyWinFlag; }

    void Init();
    void InitTriggerController();
    void MakeInGameCanvasUI();
    void InitObjectPool();
    void CalculateLowestY();
    void MakeValidateAllUnitTag();
    void CalculateMeshCollider();
    void CharPreInit();
    void ElectPlayerCommander();
    void ElectEnemyCommander();
    void GameStart();
    bool GetPlayerCommander(CharacterFSMController*& commander) const;
    bool GetEnemyCommander(CharacterFSMController*& commander) const;
    void CheckBattleEndFlag(FSMController* deadUnit);
    void CheckWinFlag(FSMController* ignored = nullptr);
    void HideAllInGameUI();
    void ShowAllInGameUI();
    void SetToReset() { _startFlag = false; }
    void CharAfterInit();

    void OnFrame() override;

private:
    bool _enemyWinFlag = false;
    bool _playerWinFlag = false;
    bool _startFlag = false;
    float _statusLogTimer = 0;
    // An empty camp at the start settles on the first frame after Init.
    bool _settleEmptyCampPending = false;
    int _initFrame = -1;

    // Units whose set-up failed leave the camps before the elections.
    void DropUnitsNotSetUp();
    void SettleEmptyCamp();
    void LogStatus() const;
};

// Lets the start-up hide and show the unit displays without naming the battle library.
class BattleDisplays : public IBattleDisplays {
public:
    void HideAllInGameUI() override;
    void ShowAllInGameUI() override;
};

}  // namespace BattleGame

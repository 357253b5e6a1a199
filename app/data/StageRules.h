#pragma once
// The rules of progression: chapter, stage and difficulty unlocks and clears, deployment budgets,
// a stage scene's map variant, moving to a stage or a lobby menu, and the statues. Walks over a
// table go in file order. Only SetActiveStatue saves the record.
#include <array>
#include <string>
#include <string_view>

#include "app/data/StageDifficulty.h"
#include "engine/GameObject.h"

namespace BattleGame::PublicMethod {

// The twelve map variants of a stage scene: slot x 3 + difficulty - 1.
inline constexpr std::array<std::string_view, 12> kStageMapVariantPaths = {
    "Dummy_Map/Pivot/Slot0_Difficult_Normal", "Dummy_Map/Pivot/Slot0_Difficult_Hard",
    "Dummy_Map/Pivot/Slot0_Difficult_Hell",   "Dummy_Map/Pivot/Slot1_Difficult_Normal",
    "Dummy_Map/Pivot/Slot1_Difficult_Hard",   "Dummy_Map/Pivot/Slot1_Difficult_Hell",
    "Dummy_Map/Pivot/Slot2_Difficult_Normal", "Dummy_Map/Pivot/Slot2_Difficult_Hard",
    "Dummy_Map/Pivot/Slot2_Difficult_Hell",   "Dummy_Map/Pivot/Slot3_Difficult_Normal",
    "Dummy_Map/Pivot/Slot3_Difficult_Hard",   "Dummy_Map/Pivot/Slot3_Difficult_Hell",
};

std::string GetStageSceneName(int stageTID);
int GetStageGroupTID(int stageTID);
int GetStageMineralCapacity(int stageTID, StageDifficulty difficulty);
// The first stage row of that chapter and slot; -1 when none.
int GetStageTID(int stageGroupTID, int UISlot);

bool IsClearStage(int stageTID, StageDifficulty difficulty);
// Every stage of the stage table is cleared at the difficulty.
bool IsClearStage(StageDifficulty difficulty);
bool IsClearStageGroup(int stageGroupTID, StageDifficulty difficulty);
bool IsUnlockStageGroup(int stageGroupTID, StageDifficulty difficulty);
bool IsUnlockStage(int stageTID, StageDifficulty difficulty);
bool IsUnlockStageDifficulty(StageDifficulty difficulty);
// Sets the stage's cleared difficulty (no save).
void ClearStage(int stageTID, StageDifficulty difficulty);
bool CanChangeStageGroupDifficulty(int stageGroupTID, StageDifficulty difficulty);

// Shows the stage's map variant for the record's current difficulty and hides the other eleven.
void SetupStageDifficulty(int stageTID);
void LoadScene_Stage(int stageTID);
// Plays the active lobby button object of that name, which opens its menu.
void LinkMainMenu(std::string_view name);
void GoStageMenu();
void PlayButton(engine::GameObject* go);

// Sum of the active statues' Value for one StatueBuffType (exact text match).
float GetStatueBuffValue(std::string_view buffType);
int GetActivateStatueCount();
bool IsMaxActiveStatue();
bool IsActiveStatue(int statueTID);
// The statue's chapter has been cleared at the difficulty that awards it.
bool IsEnableStatue(int statueTID);
StageDifficulty GetStatueGrade(int statueTID);
// Switches a statue on or off and saves; false when it is off afterwards.
bool SetActiveStatue(int statueTID, bool value, bool enablePopup);

}  // namespace BattleGame::PublicMethod

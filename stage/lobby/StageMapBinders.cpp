/*
 * Looks up stage and chapter rows and the player's progress and writes the result into widgets
 * handed over as raw pointers, which may be null. For the two name texts a missing row clears the
 * widget, so a reused row does not keep the name it showed before.
 */
#include "stage/lobby/StageMapBinders.h"

#include <string>

#include "app/AppMain.h"
#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "stage/play/UnitWidgetBinders.h"

namespace BattleGame::PublicMethod {

void SetActive_ClearStage(engine::GameObject* go, int stageTID, StageDifficulty difficulty) {
    if (!go) return;
    // A stage outside the table is never cleared; asking the record would add a row for it.
    SetActive(go, StageTable::Get(stageTID) && IsClearStage(stageTID, difficulty));
}

void SetActive_StageGroupLock(engine::GameObject* go, int stageGroupTID) {
    // Reads the record at the time of the call, so the mark needs another call after the
    // difficulty changes.
    SetActive_StageGroupLock(go, stageGroupTID,
                             static_cast<StageDifficulty>(GameSaveData::Data().currentDifficulty));
}

void SetActive_StageGroupLock(engine::GameObject* go, int stageGroupTID, StageDifficulty difficulty) {
    if (!go) return;
    SetActive(go, !IsUnlockStageGroup(stageGroupTID, difficulty));
}

void SetText_StageName(engine::Text* text, int stageTID) {
    if (!text) return;
    const StageTable* row = StageTable::Get(stageTID);
    SetText(text, row ? row->StageName : std::string());
}

void SetText_StageGroupName(engine::Text* text, int stageGroupTID) {
    if (!text) return;
    const StageGroupTable* row = StageGroupTable::Get(stageGroupTID);
    SetText(text, row ? AppMain::GetText(row->StageGroupName) : std::string());
}

void SetImage_StageGroupBackgroundImage(engine::Image* image, int stageGroupTID) {
    if (!image) return;
    // The id goes into the path without a table check: chapter 2 asks for Bg_Stage_Illust2.
    image->sprite = LoadSprite("Graphics/UI/Main/Bg_Stage_Illust" + std::to_string(stageGroupTID));
}

}  // namespace BattleGame::PublicMethod

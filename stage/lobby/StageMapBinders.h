#pragma once
// Write a stage's or a chapter's data into the lobby map's widgets; each does nothing when its
// widget is absent.
#include "app/data/StageDifficulty.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame::PublicMethod {

// Shown when the stage is cleared at the difficulty.
void SetActive_ClearStage(engine::GameObject* go, int stageTID, StageDifficulty difficulty);
// Shown while the chapter is locked at the record's current difficulty.
void SetActive_StageGroupLock(engine::GameObject* go, int stageGroupTID);
// The same at the given difficulty.
void SetActive_StageGroupLock(engine::GameObject* go, int stageGroupTID, StageDifficulty difficulty);
// The stage row's own name (it is shown as it stands); empty without a row.
void SetText_StageName(engine::Text* text, int stageTID);
// The localised chapter name; empty without a row.
void SetText_StageGroupName(engine::Text* text, int stageGroupTID);
// "Graphics/UI/Main/Bg_Stage_Illust<id>".
void SetImage_StageGroupBackgroundImage(engine::Image* image, int stageGroupTID);

}  // namespace BattleGame::PublicMethod

/*
 * Answers questions about stages, chapters and statues from the design tables and the save data,
 * and runs the menu, map and scene actions that go with them. Each stage stores one cleared
 * difficulty; chapter clears, unlocks and statue rewards are worked out from it on each call
 * through IsClearStage() and IsClearStageGroup(), so no second record has to be kept in step. A
 * statue may be switched on once the chapter that awards it is cleared at the matching difficulty.
 * ClearStage() only changes the record, whereas SetActiveStatue() also calls GameSaveData::Save().
 */
#include "app/data/StageRules.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/RuleServices.h"
#include "engine/Log.h"

namespace BattleGame::PublicMethod {

namespace {

int D(StageDifficulty d) {
    return static_cast<int>(d);
}

// Normal would give 0, which is no difficulty; both callers deal with Normal before they get here.
StageDifficulty Below(StageDifficulty d) {
    return static_cast<StageDifficulty>(D(d) - 1);
}

}  // namespace

std::string GetStageSceneName(int stageTID) {
    const StageTable* row = StageTable::Get(stageTID);
    return row ? row->SceneName : std::string();
}

int GetStageGroupTID(int stageTID) {
    const StageTable* row = StageTable::Get(stageTID);
    return row ? row->GroupTID : 0;
}

// A missing row gives 0 silently. The switch has no default, so a difficulty outside the three
// drops through to the warning and also gives 0.
int GetStageMineralCapacity(int stageTID, StageDifficulty difficulty) {
    const StageTable* row = StageTable::Get(stageTID);
    if (!row) return 0;
    switch (difficulty) {
        case StageDifficulty::Normal:
            return row->MineralCap_Normal;
        case StageDifficulty::Hard:
            return row->MineralCap_Hard;
        case StageDifficulty::Hell:
            return row->MineralCap_Hell;
    }
    engine::Log::Warning("스테이지 난이도를 찾을 수 없습니다. difficulty:{0}",
                         StageDifficultyName(difficulty));
    return 0;
}

// The first match in table order wins. No match is -1 here, unlike the 0 of GetStageGroupTID().
int GetStageTID(int stageGroupTID, int UISlot) {
    for (const StageTable& row : StageTable::dicTable)
        if (row.GroupTID == stageGroupTID && row.UIslot == UISlot) return row.TID;
    return -1;
}

// One stored number answers for the lower difficulties as well: with 2 stored, Normal and Hard
// count as cleared and Hell does not.
bool IsClearStage(int stageTID, StageDifficulty difficulty) {
    return GameSaveData::Data().GetStageData(stageTID).clearedDifficulty >= D(difficulty);
}

// Covers every stage in the table, across all chapters; one stage short makes it false.
bool IsClearStage(StageDifficulty difficulty) {
    for (const StageTable& row : StageTable::dicTable)
        if (!IsClearStage(row.TID, difficulty)) return false;
    return true;
}

// A chapter without stages counts as cleared, because 0 equals 0. IsEnableStatue() relies on this
// for statues no chapter awards.
bool IsClearStageGroup(int stageGroupTID, StageDifficulty difficulty) {
    int stages = 0;
    int cleared = 0;
    for (const StageTable& row : StageTable::dicTable) {
        if (row.GroupTID != stageGroupTID) continue;
        ++stages;
        if (IsClearStage(row.TID, difficulty)) ++cleared;
    }
    return stages == cleared;
}

// A value below 1 means the chapter has no prerequisite. Otherwise the required chapter must be
// cleared at the difficulty asked about: opening a chapter on Hard takes a Hard clear of the one
// it names.
bool IsUnlockStageGroup(int stageGroupTID, StageDifficulty difficulty) {
    const StageGroupTable* row = StageGroupTable::Get(stageGroupTID);
    if (!row) return false;
    if (row->UnlockStageGroupTID < 1) return true;
    return IsClearStageGroup(row->UnlockStageGroupTID, difficulty);
}

bool IsUnlockStage(int stageTID, StageDifficulty difficulty) {
    const StageTable* row = StageTable::Get(stageTID);
    return row && IsUnlockStageGroup(row->GroupTID, difficulty);
}

// Looks at the whole game: Hard opens when every stage is cleared on Normal, Hell when every one
// is cleared on Hard. CanChangeStageGroupDifficulty() applies the same step within a single
// chapter.
bool IsUnlockStageDifficulty(StageDifficulty difficulty) {
    switch (difficulty) {
        case StageDifficulty::Normal:
            return true;
        case StageDifficulty::Hard:
        case StageDifficulty::Hell:
            return IsClearStage(Below(difficulty));
    }
    engine::Log::Warning("IsUnlockStageDifficulty: unknown difficulty {0}; it is closed", D(difficulty));
    return false;
}

void ClearStage(int stageTID, StageDifficulty difficulty) {
    GameSaveData::Data().GetStageData(stageTID).clearedDifficulty = D(difficulty);
}

bool CanChangeStageGroupDifficulty(int stageGroupTID, StageDifficulty difficulty) {
    if (difficulty == StageDifficulty::Normal) return true;
    return IsClearStageGroup(stageGroupTID, Below(difficulty));
}

// Hides all map variants and then shows one. Variant 0 is the fallback for an unknown stage or an
// index out of range, so kStageMapVariantPaths must not be empty.
void SetupStageDifficulty(int stageTID) {
    std::vector<engine::GameObject*> variants;
    variants.reserve(kStageMapVariantPaths.size());
    for (std::string_view path : kStageMapVariantPaths) {
        engine::GameObject* go = Find(path);  // hidden ones too, below an active "Dummy_Map"
        // Stored even when nothing was found, so that positions in `variants` keep matching those
        // in the path list.
        variants.push_back(go);
        SetActive(go, false);
    }
    const StageTable* row = StageTable::Get(stageTID);
    if (!row) {
        SetActive(variants[0], true);
        return;
    }
    const int difficulty = GameSaveData::Data().currentDifficulty;
    // Each UI slot, counted from 0, has three variants in a row, one per difficulty: slot 2 on
    // Hell gives 2 * 3 + 3 - 1 = 8. A difficulty of 0 in slot 0 gives -1, which the range check
    // catches. Working in 64 bits keeps extreme table values from overflowing before that check.
    const std::int64_t index = static_cast<std::int64_t>(row->UIslot) * 3 + difficulty - 1;
    engine::Log::Info("stageTID:{0} difficulty:{1} index:{2}", stageTID, StageDifficultyName(difficulty),
                      index);
    if (index < 0 || index >= static_cast<std::int64_t>(variants.size())) {
        engine::Log::Warning(
            "SetupStageDifficulty: no map variant {0} (UIslot {1}, difficulty {2}); variant 0 is shown",
            index, row->UIslot, difficulty);
        SetActive(variants[0], true);
        return;
    }
    SetActive(variants[static_cast<std::size_t>(index)], true);
}

void LoadScene_Stage(int stageTID) {
    // Checked up front because GetStageSceneName() gives an empty name for an unknown stage, and
    // that would go into the load request.
    if (!StageTable::Get(stageTID)) {
        engine::Log::Error("LoadScene_Stage: stage {0} has no StageTable row; nothing is loaded", stageTID);
        return;
    }
    SceneLoadRequest request;
    request.sceneName = GetStageSceneName(stageTID);
    SceneLoaderService().LoadScene(request);
}

void LinkMainMenu(std::string_view name) {
    if (engine::GameObject* go = Find(name)) PlayButton(go);
}

void GoStageMenu() {
    LinkMainMenu("Button_BeginBattle");
}

void PlayButton(engine::GameObject* go) {
    if (!go || !go->IsAlive()) return;
    std::vector<MenuButtonWidget*> widgets = go->GetComponents<MenuButtonWidget>();
    // Widgets play in order of phase; the stable sort keeps those of equal phase in the order
    // GetComponents() gave them.
    std::stable_sort(
        widgets.begin(), widgets.end(),
        [](const MenuButtonWidget* a, const MenuButtonWidget* b) { return a->playPhase() < b->playPhase(); });
    // Each widget is fetched through its Ref just before its turn, so one that is gone after an
    // earlier Play() is skipped.
    std::vector<engine::Ref<MenuButtonWidget>> refs(widgets.begin(), widgets.end());
    for (auto& w : refs)
        if (MenuButtonWidget* widget = w.get()) widget->Play();
}

// Adds up the selected statues whose stat matches: two with values 5 and 10 give 15. A saved
// statue without a table row adds nothing, and no match gives 0.
float GetStatueBuffValue(std::string_view buffType) {
    float sum = 0.0f;
    for (const StatueSaveData& saved : GameSaveData::Data().statueList) {
        if (!saved.selected) continue;
        const StatueTable* row = StatueTable::Get(saved.statueTID);
        if (row && row->BuffStat == buffType) sum += row->Value;
    }
    return sum;
}

int GetActivateStatueCount() {
    int count = 0;
    for (const StatueSaveData& saved : GameSaveData::Data().statueList)
        if (saved.selected) ++count;
    return count;
}

bool IsMaxActiveStatue() {
    return GetActivateStatueCount() >= GameSaveData::Data().statueMaxActivateCount.value();
}

bool IsActiveStatue(int statueTID) {
    for (const StatueSaveData& saved : GameSaveData::Data().statueList)
        if (saved.statueTID == statueTID && saved.selected) return true;
    return false;
}

// The first chapter that lists the statue as a reward decides, at the difficulty of the column it
// stands in; later chapters are not looked at.
bool IsEnableStatue(int statueTID) {
    for (const StageGroupTable& row : StageGroupTable::dicTable) {
        if (row.RewardStatueTID_Normal == statueTID)
            return IsClearStageGroup(row.TID, StageDifficulty::Normal);
        if (row.RewardStatueTID_Hard == statueTID) return IsClearStageGroup(row.TID, StageDifficulty::Hard);
        if (row.RewardStatueTID_Hell == statueTID) return IsClearStageGroup(row.TID, StageDifficulty::Hell);
    }
    // No chapter awards it: true only while no stage belongs to a chapter 0.
    return IsClearStageGroup(0, StageDifficulty::Normal);
}

// Searches in the same order as IsEnableStatue(), so the grade is the difficulty that function
// asks for. A statue that is unknown or awarded nowhere counts as Normal.
StageDifficulty GetStatueGrade(int statueTID) {
    if (!StatueTable::Get(statueTID)) return StageDifficulty::Normal;
    for (const StageGroupTable& row : StageGroupTable::dicTable) {
        if (row.RewardStatueTID_Normal == statueTID) return StageDifficulty::Normal;
        if (row.RewardStatueTID_Hard == statueTID) return StageDifficulty::Hard;
        if (row.RewardStatueTID_Hell == statueTID) return StageDifficulty::Hell;
    }
    return StageDifficulty::Normal;
}

// The result says whether the statue is on afterwards, so switching one off returns false although
// it worked.
bool SetActiveStatue(int statueTID, bool value, bool enablePopup) {
    GameSaveData& data = GameSaveData::Data();
    StatueSaveData& saved = data.GetStatueData(statueTID);
    if (!value) {
        saved.selected = false;
        GameSaveData::Save();
        return false;
    }
    const char* refusal = nullptr;
    // A statue that is already on needs no free slot: with a limit of 3 and three on, choosing one
    // of them again goes through, while a fourth is refused.
    if (GetActivateStatueCount() < data.statueMaxActivateCount.value() || IsActiveStatue(statueTID)) {
        if (IsEnableStatue(statueTID)) {
            saved.selected = true;
            GameSaveData::Save();
            return true;
        }
        // The refusal is also stored, which clears a selection the save may hold for a statue not
        // yet earned.
        saved.selected = false;
        GameSaveData::Save();
        refusal = "Msg_StatueIsNotReady";
    } else {
        refusal = "Msg_StatueOverCount";  // every slot is taken by another statue
    }
    if (enablePopup) ShowConfirmText(refusal);
    return false;
}

}  // namespace BattleGame::PublicMethod

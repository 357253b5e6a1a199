/*
 * Runs a stage session from set-up to payout. Creation fills the shared deployment budget, start
 * lays out the field and panels, and the battle-field manager's end event then drives OnGameReslt,
 * which does the rest in one pass: pay, announce, swap panels, record the clear, save, report
 * achievements. State passes through the global save record and the static budget, so the
 * deployment panel and the result panels need no direct link to the controller beyond their reward
 * counts. The registration at the end exposes the session's components, fields and handlers by
 * name.
 */
#include "stage/play/StageMainController.h"

#include <string>

#include "app/AppDefine.h"
#include "app/AppMain.h"
#include "app/GPGSIds.h"
#include "app/GamePopup.h"
#include "app/PublicMethod.h"
#include "app/SceneLoader.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "app/data/UnitRules.h"
#include "battle/field/FieldInfoForTest.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "stage/StageTypes.h"
#include "stage/play/StageMainPresenters.h"
#include "stage/play/UnitPlacement.h"

namespace BattleGame {

namespace {

// Walks the design table and looks up each stage's clear, the reverse of GetStageClearCount, which
// walks the save rows. A stage without a save row is compared as 0. With 30 table stages of which
// 29 are cleared at Hard or above, the result for Hard is 29 and the set is not complete.
int CountClearedTableStages(StageDifficulty difficulty) {
    int count = 0;
    for (const StageTable& row : StageTable::dicTable)
        if (StageSession::ClearedDifficulty(row.TID) >= static_cast<int>(difficulty)) ++count;
    return count;
}

// Reports the achievement at 100 percent, so there is no partial progress. It takes a reference:
// the caller must have ruled out a missing service first.
void Unlock(IGameServiceManager& games, const char* id) {
    games.UnlockAchievement(id, 100.0f);
}

}  // namespace

StageDifficulty StageMainController::currentStageDifficulty() {
    return static_cast<StageDifficulty>(GameSaveData::Data().currentDifficulty);
}

// The comparison is "at least", so one clear at a higher difficulty also counts for those below
// it. Rows with clears 1, 2 and 3 give 3 for a difficulty valued 1, 2 for 2 and 1 for 3. This
// relies on the enumerators rising with difficulty.
int StageMainController::GetStageClearCount(StageDifficulty difficulty) {
    int count = 0;
    for (const StageSaveData& row : GameSaveData::Data().stageList)
        if (row.clearedDifficulty >= static_cast<int>(difficulty)) ++count;
    return count;
}

// The budget is static and outlives the controller, so it has to be refilled here; otherwise a new
// session would begin with whatever the last one left unspent.
void StageMainController::OnCreated() {
    const GameSaveData& data = GameSaveData::Data();
    PublicMethod::SetupStageDifficulty(data.currentStageTID);
    currentStageMineral = PublicMethod::GetStageMineralCapacity(data.currentStageTID, currentStageDifficulty());
}

// Dropping the old subscription first keeps at most one alive, so one battle end pays once however
// often the controller is enabled. The lambda holds a Ref and tests it, because the event belongs
// to the field manager and not to this object.
void StageMainController::OnActivated() {
    endEvent_.Dispose();
    engine::Ref<StageMainController> self(this);
    endEvent_ = FieldInfoForTest::Instance()->EndEventFunction.Subscribe([self](bool isSuccess) {
        if (self) self->OnGameReslt(isSuccess);
    });
}

// A battle that ends while the controller is disabled is not handled: no payout, no recorded
// clear, no result panel.
void StageMainController::OnDeactivated() {
    endEvent_.Dispose();
}

// OnCreated has granted the whole budget, so the field must begin without player units for budget
// and field to agree. The panels are switched directly, without their tweens, to give a fixed
// starting state.
void StageMainController::OnStart() {
    PublicMethod::ClearCharacter(ECampSort::Player);
    PublicMethod::InstallCharacter(ECampSort::Enemy);
    PublicMethod::SetActive(unitSettingPanel.get(), true);
    PublicMethod::SetActive(ingamePanel.get(), false);
    PublicMethod::SetActive(gameResultSuccessPanel.get(), false);
    PublicMethod::SetActive(gameResultFailPanel.get(), false);
}

void StageMainController::OnGameReslt(bool isSuccess) {
    engine::Log::Info("OnGameResult, isSuccess:{0}", isSuccess);
    StageSession::HideAllInGameUI();

    // Taken before this win is recorded; only the log line further down uses it.
    const int before = GetStageClearCount(StageDifficulty::Normal);
    GameSaveData& data = GameSaveData::Data();
    // Stage and difficulty are copied once, so the payout, the event and the recorded clear all
    // refer to the same pair even if a listener changes the current stage.
    const int stageTID = data.currentStageTID;
    const int difficulty = data.currentDifficulty;

    const int reward = PublicMethod::GetRewardGameResult(isSuccess, stageTID, difficulty);
    // The amount is set before the panel is shown. rewardCount keeps its value, so a presenter
    // that subscribes later in its OnStart still displays it.
    if (auto* success = successPresenter.get()) success->rewardCount = reward;
    if (auto* fail = failPresenter.get()) fail->rewardCount = reward;
    PublicMethod::RewardGameResult(isSuccess, stageTID, difficulty);
    // Listeners run before the clear is raised below, so during this event the save record still
    // holds the stage's earlier clear.
    onStageResultEvent.Invoke(isSuccess, stageTID, difficulty);

    StageSession::HidePanel(ingamePanel.get());
    if (isSuccess) {
        StageSession::ShowPanel(gameResultSuccessPanel.get());
        StageSaveData& row = data.GetStageData(stageTID);
        // A clear is only ever raised: with 3 on record a win at 1 changes nothing, while with 1
        // on record a win at 2 stores 2. A defeat leaves the row alone.
        if (row.clearedDifficulty < difficulty) row.clearedDifficulty = difficulty;
    } else {
        StageSession::ShowPanel(gameResultFailPanel.get());
    }
    // The gems just paid (and a raised clear) reach the file now, not at some later save.
    GameSaveData::Save();

    IGameServiceManager* games = GetStartupServices().gameServiceManager;
    const bool isLogin = games && games->IsLogin();
    engine::Log::Info("achievement IsLogin:{0}", isLogin);
    // The unlocks below are worked out from the whole save record and not from this battle alone.
    // One missed while signed out is therefore made up at the next win with a login, and those
    // already earned are sent again.
    if (!isSuccess || !isLogin) return;

    // CountClearedTableStages can't exceed this number, so equality in the checks below means that
    // every stage of the table is cleared.
    const int count = static_cast<int>(StageTable::dicTable.size());
    const int normal = GetStageClearCount(StageDifficulty::Normal);
    const int hard = GetStageClearCount(StageDifficulty::Hard);
    const int hell = GetStageClearCount(StageDifficulty::Hell);
    engine::Log::Info(
        "achievement_normal_difficulty_first_win, normalStageClearCountAfter:{0}, normalStageClearCountBefore:{1}",
        normal, before);
    if (normal >= 1) {
        Unlock(*games, GPGSIds::achievement_normal_difficulty_first_win);
        engine::Log::Info("achievement_normal_difficulty_first_win");
    }
    // Since the counts include higher difficulties, a first win at the top one also satisfies the
    // first-win checks below it.
    if (hard >= 1) Unlock(*games, GPGSIds::achievement_hard_difficulty_first_win);
    if (hell >= 1) Unlock(*games, GPGSIds::achievement_hell_difficulty_first_victory);
    // Counted over the stage table, so rows of stages no longer in it don't complete a set.
    if (CountClearedTableStages(StageDifficulty::Normal) == count)
        Unlock(*games, GPGSIds::achievement_normal_difficulty_win_all);
    if (CountClearedTableStages(StageDifficulty::Hard) == count)
        Unlock(*games, GPGSIds::achievement_hard_difficulty_win_all);
    if (CountClearedTableStages(StageDifficulty::Hell) == count)
        Unlock(*games, GPGSIds::achievement_hell_difficulty_win_all);
}

void StageMainController::ChangeStageDifficulty(int) {}

void StageMainController::OnAdsRewardBasedVideoRewarded_GameResultSuccess(const platform::Reward&) {
    GamePopup::Popup_Confirm().SetText(AppMain::GetText("UI_Text_GetNewReward")).Open();
    const GameSaveData& data = GameSaveData::Data();
    PublicMethod::RewardGameResult(true, data.currentStageTID, data.currentDifficulty);
}

void StageMainController::OnAdsRewardBasedVideoRewarded_GameResultFail(const platform::Reward&) {
    const GameSaveData& data = GameSaveData::Data();
    PublicMethod::RewardGameResult(false, data.currentStageTID, data.currentDifficulty);
}

// Additive loading keeps the stage scene, and this loader in it, alive beside the session scene.
void StageMainLoader::OnStart() {
    SceneLoader::Instance()->LoadScene(std::string(AppDefine::SCENE_NAME_STAGE_MAIN), engine::LoadSceneMode::Additive,
                                       {}, 0.0f, 0.0f);
}

// The member pointers are checked by the compiler, but the strings are not. After renaming a
// member, change its string only together with whatever looks it up, and keep odd spellings such
// as "OnGameReslt" consistent.
void RegisterStageSessionTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Component<StageMainController>("BattleGame.StageMainController")
        .Field("unitSettingPanel", &StageMainController::unitSettingPanel)
        .Field("ingamePanel", &StageMainController::ingamePanel)
        .Field("gameResultSuccessPanel", &StageMainController::gameResultSuccessPanel)
        .Field("gameResultFailPanel", &StageMainController::gameResultFailPanel)
        .Field("successPresenter", &StageMainController::successPresenter)
        .Field("failPresenter", &StageMainController::failPresenter)
        .Method("OnGameReslt", &StageMainController::OnGameReslt)
        .Method("ChangeStageDifficulty", &StageMainController::ChangeStageDifficulty);
    TypeRegistry::Component<StageMainLoader>("BattleGame.StageMainLoader");
    TypeRegistry::Component<StageMainGameResultSuccessPresenter>("BattleGame.StageMainGameResultSuccessPresenter")
        .Field("rewardCount", &StageMainGameResultSuccessPresenter::rewardCount)
        .Field("rewardText", &StageMainGameResultSuccessPresenter::rewardText)
        .Field("okButton", &StageMainGameResultSuccessPresenter::okButton)
        .Field("unitMenuButton", &StageMainGameResultSuccessPresenter::unitMenuButton)
        .Field("nextStageButton", &StageMainGameResultSuccessPresenter::nextStageButton)
        .Field("retryButton", &StageMainGameResultSuccessPresenter::retryButton)
        .Field("adsRewardBasedVideoButton", &StageMainGameResultSuccessPresenter::adsRewardBasedVideoButton)
        .Method("OnClickOk", &StageMainGameResultSuccessPresenter::OnClickOk)
        .Method("OnClickUnitMenu", &StageMainGameResultSuccessPresenter::OnClickUnitMenu)
        .Method("OnClickRetry", &StageMainGameResultSuccessPresenter::OnClickRetry)
        .Method("OnClickNextStage", &StageMainGameResultSuccessPresenter::OnClickNextStage);
    TypeRegistry::Component<StageMainGameResultFailPresenter>("BattleGame.StageMainGameResultFailPresenter")
        .Field("rewardCount", &StageMainGameResultFailPresenter::rewardCount)
        .Field("rewardText", &StageMainGameResultFailPresenter::rewardText)
        .Field("okButton", &StageMainGameResultFailPresenter::okButton)
        .Field("unitMenuButton", &StageMainGameResultFailPresenter::unitMenuButton)
        .Method("OnClickOk", &StageMainGameResultFailPresenter::OnClickOk)
        .Method("OnClickUnitMenu", &StageMainGameResultFailPresenter::OnClickUnitMenu);
    TypeRegistry::Component<StageMainIngamePresenter>("BattleGame.StageMainIngamePresenter")
        .Field("backButton", &StageMainIngamePresenter::backButton)
        .Method("OnClickBack", &StageMainIngamePresenter::OnClickBack);
    // A playTime set through this field lasts only until the clock is next enabled, because
    // OnActivated sets it back to 0.
    TypeRegistry::Component<StagePlayTimePresenter>("BattleGame.StagePlayTimePresenter")
        .Field("timeText", &StagePlayTimePresenter::timeText)
        .Field("playTime", &StagePlayTimePresenter::playTime);
    // GameSpeedPresenter has no slider field and subscribes to nothing, so its handler is offered
    // to the slider by this name.
    TypeRegistry::Component<GameSpeedPresenter>("BattleGame.GameSpeedPresenter")
        .Method("OnValueChanged_GameSpeedSlider", &GameSpeedPresenter::OnValueChanged_GameSpeedSlider);
    // This alias and the next name GameResultBanner<true> and GameResultBanner<false>. Their
    // member bodies are not in the header; linking depends on the explicit instantiations in
    // StageMainPresenters.cpp.
    TypeRegistry::Component<GameResultSuccessPresenter>("BattleGame.GameResultSuccessPresenter")
        .Field("root", &GameResultSuccessPresenter::root);
    TypeRegistry::Component<GameResultFailPresenter>("BattleGame.GameResultFailPresenter")
        .Field("root", &GameResultFailPresenter::root);
}

}  // namespace BattleGame

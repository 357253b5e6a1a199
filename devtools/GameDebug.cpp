/*
 * Drives the testers' panel: its buttons and toggles are subscribed once, and their handlers
 * change the stage budget, the save record, the running battle, the rewarded video and what is
 * displayed. Save changes are followed by a refresh of the stage map's list if one is present. The
 * display toggles remember what they hid, because switching back on works from that memory and not
 * from a new search. A separate engine system shows the panel once the game has started and then
 * lets F12 flip it.
 */
#include "devtools/GameDebug.h"

#include "app/AppDefine.h"
#include "app/AppMain.h"
#include "app/PublicMethod.h"
#include "app/data/GameSaveData.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/ui/RecyclingListView.h"
#include "stage/lobby/StageScrollViewPresenter.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainPresenters.h"

namespace BattleGame {

namespace {

// The list view on the active stage map's object, or null (logged steps are the caller's).
StageScrollViewPresenter* ActiveStageMap() {
    return engine::FindObjectOfType<StageScrollViewPresenter>();
}

// Passes a missing map on as null, so callers need a single check for both no map and no list.
engine::RecyclingListView* ListViewOf(StageScrollViewPresenter* map) {
    return map ? map->GetComponent<engine::RecyclingListView>() : nullptr;
}

}  // namespace

void GameDebug::OnCreated() {
    Wire();
}

void GameDebug::Wire() {
    // Without this guard a second call would subscribe every handler again, and one click on the
    // mineral button would add kMineralStep twice.
    if (wired_) return;
    wired_ = true;
    Bind(mineral1000Button, &GameDebug::OnClickMineral1000);
    Bind(mineralResetButton, &GameDebug::OnClickMineralReset);
    Bind(gameSaveDataResetButton, &GameDebug::OnClickGameSaveDataReset);
    Bind(allStageSuccessButton, &GameDebug::OnClickAllStageSuccess);
    Bind(allStageResetButton, &GameDebug::OnClickAllStageReset);
    Bind(ingameSuccessButton, &GameDebug::OnClickIngameSuccess);
    Bind(ingameFailButton, &GameDebug::OnClickIngameFail);
    Bind(visibleDebugTextToggle, &GameDebug::OnVisibleDebugText);
    Bind(visibleUiToggle, &GameDebug::OnVisibleUi);
    Bind(visibleUnitButton, &GameDebug::OnVisibleUnit);
    Bind(visibleMapButton, &GameDebug::OnVisibleMap);
    Bind(visibleLightButton, &GameDebug::OnVisibleLight);
    Bind(requestRewardBasedVideoButton, &GameDebug::OnClickRequestRewardBasedVideo);
    Bind(showRewardBasedVideoButton, &GameDebug::OnClickShowRewardBasedVideo);
}

// A control the scene left unassigned is skipped, so a panel with only some of its buttons still
// works. The handler is kept as a member pointer and called through a Ref, which is checked at
// click time in case the panel has gone.
void GameDebug::Bind(const engine::Ref<engine::Button>& button, void (GameDebug::*action)()) {
    engine::Button* b = button.get();
    if (!b) return;
    engine::Ref<GameDebug> self(this);
    subscriptions_.push_back(b->onClick
                                 .Subscribe([self, action] {
                                     if (GameDebug* panel = self.get()) (panel->*action)();
                                 })
                                 .AddTo(gameObject()));
}

void GameDebug::Bind(const engine::Ref<engine::Toggle>& toggle, void (GameDebug::*action)(bool)) {
    engine::Toggle* t = toggle.get();
    if (!t) return;
    // The panel's own creation callback comes before its controls': a toggle not created yet
    // still holds its authored state only in its data field.
    t->SetIsOnWithoutNotify(t->isOnField);
    // The toggle's value is restored before this subscription, so the immediate first call already
    // carries the authored state: a toggle authored off hides its objects as soon as the panel is
    // wired.
    engine::Ref<GameDebug> self(this);
    // Runs at once with the toggle's state, then on every change.
    subscriptions_.push_back(t->ObserveValue([self, action](bool on) {
                                  if (GameDebug* panel = self.get()) (panel->*action)(on);
                              }).AddTo(gameObject()));
}

// ---- budget and save record ----

void GameDebug::OnClickMineral1000() {
    StageMainController::currentStageMineral = StageMainController::currentStageMineral + kMineralStep;
}

void GameDebug::OnClickMineralReset() {
    StageMainController::currentStageMineral = 0;
}

void GameDebug::OnClickGameSaveDataReset() {
    GameSaveData::ResetGameData();
    // Refreshed after the reset, so the visible rows are redrawn from the new record.
    if (engine::RecyclingListView* list = ListViewOf(ActiveStageMap())) list->RefreshAllShownItem();
    GameSaveData::Data().currentStageTID = 1;  // in memory only
    engine::Log::Info("Game Save Data Reset Done.");
}

// Writes the same cleared difficulty into every stage row: 3 marks them cleared up to Hell, 0 as
// not cleared at all. The save comes before the change of currentStageTID at the end, which keeps
// that change out of this write.
void GameDebug::MarkAllStages(int cleared, bool log) {
    GameSaveData& data = GameSaveData::Data();
    data.currentDifficulty = 1;
    for (StageSaveData& row : data.stageList) row.clearedDifficulty = cleared;
    GameSaveData::Save();
    if (StageScrollViewPresenter* map = ActiveStageMap()) {
        if (log) engine::Log::Info("AllStageSuccess Find ScrollView");
        if (engine::RecyclingListView* list = ListViewOf(map)) {
            if (log) engine::Log::Info("AllStageSuccess RefreshAllShownItem");
            list->RefreshAllShownItem();
        }
    }
    data.currentStageTID = 1;  // in memory only
}

void GameDebug::OnClickAllStageSuccess() {
    MarkAllStages(3, true);
    engine::Log::Info("AllStageSuccess Done.");
}

void GameDebug::OnClickAllStageReset() {
    MarkAllStages(0, false);
}

// ---- the running battle ----

void GameDebug::ForceOutcome(bool playerWins) {
    // Two conditions come first: the stage scene is loaded and its in-game presenter exists.
    // Otherwise the button does nothing.
    if (!engine::SceneManager::GetSceneByName(AppDefine::SCENE_NAME_STAGE_MAIN).isLoaded()) return;
    if (!engine::FindObjectOfType<StageMainIngamePresenter>()) return;
    // Looked up, never made: outside a battle there is no manager and none must appear.
    FieldInfoForTest* field = FieldInfoForTest::TryInstance();
    if (!field) return;
    // The outcome is forced by killing the other side: a player win flags the enemy camp, a loss
    // the player camp.
    CampList& losers = playerWins ? field->EnemyCamp : field->PlayerCamp;
    FSMController* first = nullptr;
    for (const engine::Ref<FSMController>& ref : losers)
        if (FSMController* unit = ref.get()) {
            // The whole camp is flagged before any check runs, so the end check meets no unit of
            // that camp still marked alive. With three live refs, all three are flagged and the
            // first is kept for the call below.
            unit->ObjDataBaseProperty.DeadFlag = true;
            if (!first) first = unit;
        }
    // An empty camp, or one whose refs have all expired, leaves the battle untouched.
    if (!first) return;
    field->CheckBattleEndFlag(first);
    field->CheckWinFlag();
}

// ---- rewarded video ----

void GameDebug::OnClickRequestRewardBasedVideo() {
    // The controller may be null, in which case the click has no effect.
    if (IRewardedVideoController* video = AppMain::RewardBasedVideoScript()) video->RequestRewardBasedVideo();
}

void GameDebug::OnClickShowRewardBasedVideo() {
    if (IRewardedVideoController* video = AppMain::RewardBasedVideoScript()) video->ShowRewardBasedVideo();
}

// ---- display switches ----

void GameDebug::SwitchObject(bool on, const char* path, engine::Ref<engine::GameObject>& kept) {
    // Showing uses the kept reference and never the path, so only an object this switch hid
    // earlier comes back.
    if (on) {
        PublicMethod::SetActive(kept.get(), true);
        return;
    }
    engine::GameObject* found = PublicMethod::Find(path);
    if (!found || !found->activeInHierarchy()) return;  // nothing shown: keep what was kept
    kept = found;
    PublicMethod::SetActive(found, false);
}

void GameDebug::SwitchObjects(bool on, std::vector<engine::GameObject*> found,
                              std::vector<engine::Ref<engine::GameObject>>& kept) {
    // Only objects hidden by the last switch-off return. On the first call at wiring the list is
    // still empty, so a toggle authored on changes nothing.
    if (on) {
        for (const engine::Ref<engine::GameObject>& go : kept) PublicMethod::SetActive(go.get(), true);
        return;
    }
    // All refs are stored before the first object is switched off, so if hiding one destroys
    // another, the second loop meets an expired ref and not a dangling pointer.
    kept.clear();
    for (engine::GameObject* go : found) kept.emplace_back(go);
    for (const engine::Ref<engine::GameObject>& go : kept) PublicMethod::SetActive(go.get(), false);
}

void GameDebug::OnVisibleUnit(bool on) {
    std::vector<engine::GameObject*> units;
    // The search is needed only for hiding. Units that appear while the toggle is off are not in
    // the list and stay visible.
    if (!on)
        for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>())
            units.push_back(unit->gameObject());
    SwitchObjects(on, std::move(units), hiddenUnits_);
}

void GameDebug::OnVisibleLight(bool on) {
    std::vector<engine::GameObject*> lights;
    if (!on)
        for (engine::Light* light : engine::FindObjectsOfType<engine::Light>())
            lights.push_back(light->gameObject());
    SwitchObjects(on, std::move(lights), hiddenLights_);
}

// ---- --debug-panel ----

void DebugPanelSwitch::OnSystemsUpdate(float) {
    // Polled on each update, so the panel waits for the start-up however long it takes. It is then
    // looked up afresh every time, and no pointer is held across a scene change.
    if (!IsGameStarted()) return;
    engine::GameObject* panel = PublicMethod::Find(GameDebug::kPanelPath);
    if (!panel) return;
    // The first showing happens once and returns at once, so an F12 press in that same frame
    // cannot hide the panel again.
    if (!shown_) {
        shown_ = true;
        PublicMethod::SetActive(panel, true);
        engine::Log::Info("Debug panel shown (F12 hides and shows it)");
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::F12)) PublicMethod::SetActive(panel, !panel->activeSelf());
}

}  // namespace BattleGame

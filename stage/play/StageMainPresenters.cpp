/*
 * Drives what the player sees during and after a battle and where each button leads. The result
 * panels display a reward count that the controller sets, then leave for the lobby or for another
 * stage by changing the save record or the root object's menu name before a scene load. The
 * success panel can also pay the win reward again after a rewarded video. The in-battle pieces
 * share the global time scale: the back button sets it to 0, the speed slider changes it, and the
 * play clock follows it. The StageSession helpers at the top are used by the controller too.
 */
#include "stage/play/StageMainPresenters.h"

#include <cmath>

#include "app/AppDefine.h"
#include "app/AppMain.h"
#include "app/GamePopup.h"
#include "app/PublicMethod.h"
#include "app/PublicMethodTween.h"
#include "app/TweenGroup.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/RuleServices.h"
#include "app/data/StageRules.h"
#include "app/data/UnitRules.h"
#include "battle/field/FieldInfoForTest.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "stage/play/StageMainController.h"
#include "stage/play/UnitWidgetBinders.h"

namespace BattleGame {

namespace {

// These names go unchanged into AppMain::linkMenuName. Nothing here checks that the lobby has such
// a menu, so a misspelling would not be reported.
constexpr const char* kMenuBeginBattle = "Button_BeginBattle";
constexpr const char* kMenuUnit = "Button_Unit";
// Shown when the text table lacks the row, so the gate still explains itself.
constexpr const char* kChapterNotClearedFallback = "현재 챕터를 모두 완료하지 못하였습니다.\n메인메뉴로이동합니다.";

// A button's clicks for as long as the presenter lives.
template <class P>
void Bind(engine::Button* button, P* presenter, void (P::*handler)()) {
    // A panel may leave a button out; it is simply not bound. Each call adds a subscription that
    // lasts as long as the object, so this belongs in OnStart: called from OnActivated, a reopened
    // panel would handle one click twice.
    if (!button) return;
    engine::Ref<P> self(presenter);
    button->onClick.Subscribe([self, handler] {
        if (P* p = self.get()) (p->*handler)();
    }).AddTo(presenter->gameObject());
}

// The reward count in its text, now and on every change.
void ShowRewardCount(engine::Behaviour* owner, engine::Reactive<int>& count, engine::Ref<engine::Text>& text) {
    // The lambda keeps the address of the presenter's own Ref and reads it at each change, so a
    // text assigned later is picked up. The address stays good because the subscription is tied to
    // the object that owns the field.
    engine::Ref<engine::Text>* target = &text;
    count.Subscribe([target](const int& value) {
        PublicMethod::SetText(target->get(), PublicMethod::ToNumberString(value));
    }).AddTo(owner->gameObject());
}

}  // namespace

// ---- shared ----

namespace StageSession {

// With a TweenGroup the tween takes over the showing and SetActive is not called from here;
// HidePanel mirrors this by playing backwards. A missing panel is ignored in both.
void ShowPanel(engine::GameObject* panel) {
    if (!panel) return;
    if (panel->GetComponent<TweenGroup>())
        PublicMethod::TweenGroup_Play(panel);
    else
        PublicMethod::SetActive(panel, true);
}

void HidePanel(engine::GameObject* panel) {
    if (!panel) return;
    if (panel->GetComponent<TweenGroup>())
        PublicMethod::TweenGroup_PlayBackwards(panel, true);
    else
        PublicMethod::SetActive(panel, false);
}

void HideAllInGameUI() {
    FieldInfoForTest::Instance()->HideAllInGameUI();
}

void ShowAllInGameUI() {
    FieldInfoForTest::Instance()->ShowAllInGameUI();
}

// The 0 for an unplayed stage takes part in the callers' comparisons as an ordinary low
// difficulty. If a stage had two rows, the first would decide.
int ClearedDifficulty(int stageTID) {
    for (const StageSaveData& row : GameSaveData::Data().stageList)
        if (row.stageTID == stageTID) return row.clearedDifficulty;
    return 0;
}

void SetLinkMenuName(const std::string& name) {
    // Searched rather than AppMain::Instance(), which would make a root object (and run its
    // start-up) where there is none.
    AppMain* root = nullptr;
    engine::GameObject::ForEach(
        [&root](engine::GameObject* go) {
            // Assigned at each visited object, and the walk stops at the first hit. After a full
            // walk without one, the last assignment has left root null, which the check below
            // relies on.
            root = go->GetComponent<AppMain>();
            return root == nullptr;
        },
        true);
    // Only the menu choice is lost here: GoMainMenu still loads the lobby.
    if (!root) {
        engine::Log::Warning("StageSession: no root object to open the lobby menu {0}", name);
        return;
    }
    root->linkMenuName = name;
}

void LoadMain() {
    SceneLoadRequest request;
    request.sceneName = std::string(AppDefine::SCENE_NAME_MAIN);
    SceneLoaderService().LoadScene(request);
}

// The name has to be stored before the load, since the root object reads it once the lobby scene
// is there. LoadMain alone leaves the stored name as it is.
void GoMainMenu(const std::string& linkMenuName) {
    SetLinkMenuName(linkMenuName);
    LoadMain();
}

}  // namespace StageSession

// ---- success panel ----

void StageMainGameResultSuccessPresenter::OnActivated() {
    StageSession::HideAllInGameUI();
    // The deployment panel listens to the same reward event. Each panel subscribes only while
    // enabled, so the open one decides whether a watched video yields budget or gems.
    rewarded_.Dispose();
    IRewardedVideoController* video = AppMain::RewardBasedVideoScript();
    if (!video) return;
    engine::Ref<StageMainGameResultSuccessPresenter> self(this);
    rewarded_ = video->onRewardedEventSafe.Subscribe([self](const platform::Reward& reward) {
        if (self) self->OnAdsRewardBasedVideoRewarded(reward);
    });
    // The controller receives this panel's button here and nullptr in OnDeactivated, so it is not
    // left holding the button of a closed panel.
    video->SetShowRewardBasedVideoButton(adsRewardBasedVideoButton.get());
}

void StageMainGameResultSuccessPresenter::OnDeactivated() {
    rewarded_.Dispose();
    if (IRewardedVideoController* video = AppMain::RewardBasedVideoScript()) video->SetShowRewardBasedVideoButton(nullptr);
}

void StageMainGameResultSuccessPresenter::OnStart() {
    ShowRewardCount(this, rewardCount, rewardText);
    Bind(okButton.get(), this, &StageMainGameResultSuccessPresenter::OnClickOk);
    Bind(unitMenuButton.get(), this, &StageMainGameResultSuccessPresenter::OnClickUnitMenu);
    Bind(nextStageButton.get(), this, &StageMainGameResultSuccessPresenter::OnClickNextStage);
    Bind(retryButton.get(), this, &StageMainGameResultSuccessPresenter::OnClickRetry);

    const GameSaveData& data = GameSaveData::Data();
    // Hidden only when there is nowhere further to go: top difficulty and no row with the next
    // TID. On the last stage of a lower difficulty it stays, because the click leads to stage 1 of
    // the next difficulty.
    if (data.currentDifficulty == static_cast<int>(StageDifficulty::Hell) && !StageTable::Get(data.currentStageTID + 1))
        PublicMethod::SetActive(nextStageButton.get(), false);
}

void StageMainGameResultSuccessPresenter::OnAdsRewardBasedVideoRewarded(const platform::Reward&) {
    const GameSaveData& data = GameSaveData::Data();
    const int reward = PublicMethod::GetRewardGameResult(true, data.currentStageTID, data.currentDifficulty);
    PublicMethod::RewardGameResult(true, data.currentStageTID, data.currentDifficulty);
    // OnGameReslt saved before this panel's video could be watched, so the extra gems need a save
    // of their own.
    GameSaveData::Save();
    // Adds to the amount on display: with 50 shown and a reward of 50 the text becomes 100 through
    // the ShowRewardCount subscription.
    rewardCount = rewardCount.value() + reward;
    GamePopup::Popup_Confirm().SetText(AppMain::GetText("UI_Text_GetNewReward")).Open();
}

void StageMainGameResultSuccessPresenter::OnClickOk() {
    StageSession::GoMainMenu(kMenuBeginBattle);
}

void StageMainGameResultSuccessPresenter::OnClickUnitMenu() {
    StageSession::GoMainMenu(kMenuUnit);
}

void StageMainGameResultSuccessPresenter::OnClickRetry() {
    PublicMethod::LoadScene_Stage(GameSaveData::Data().currentStageTID);
}

// Picks the target in two steps, the chapter gate first and then the move itself. The save record
// is changed only once the move is certain, so the popup and the lobby exits leave the current
// stage and difficulty untouched.
void StageMainGameResultSuccessPresenter::OnClickNextStage() {
    GameSaveData& data = GameSaveData::Data();
    const int currentTID = data.currentStageTID;
    const int nextTID = currentTID + 1;
    const StageDifficulty difficulty = StageMainController::currentStageDifficulty();
    const bool hasNext = StageTable::Get(nextTID) != nullptr;

    // A next stage already cleared at this difficulty skips the gate: with a clear of 2 and a
    // current difficulty of 2, 2 < 2 is false. Otherwise the gate applies only where the next
    // stage lies in another group and the current group is not complete.
    if (hasNext && StageSession::ClearedDifficulty(nextTID) < data.currentDifficulty) {
        const int currentGroup = PublicMethod::GetStageGroupTID(currentTID);
        if (PublicMethod::GetStageGroupTID(nextTID) != currentGroup &&
            !PublicMethod::IsClearStageGroup(currentGroup, difficulty)) {
            std::string text = AppMain::GetText("Msg_ChapterNotCleared");
            if (text.empty()) text = kChapterNotClearedFallback;
            GamePopup::Popup_Confirm().SetText(text).OnOkSubscribe([] { StageSession::GoMainMenu(kMenuBeginBattle); }).Open();
            return;
        }
    }

    if (hasNext) {
        data.currentStageTID = nextTID;
    } else {
        // Past the last stage the difficulty goes up by one and the stage returns to 1: the last
        // stage at difficulty 1 leads to stage 1 at difficulty 2. Beyond Max the click does
        // nothing.
        const int nextDifficulty = data.currentDifficulty + 1;
        if (nextDifficulty > static_cast<int>(StageDifficulty::Max)) return;
        if (!PublicMethod::IsUnlockStageDifficulty(static_cast<StageDifficulty>(nextDifficulty))) {
            // The next difficulty is still shut: back to the stage map instead.
            StageSession::GoMainMenu(kMenuBeginBattle);
            return;
        }
        data.currentStageTID = 1;
        data.currentDifficulty = nextDifficulty;
    }
    PublicMethod::LoadScene_Stage(data.currentStageTID);
}

// ---- failure panel ----

void StageMainGameResultFailPresenter::OnStart() {
    // No OnDeactivated is needed here: the subscriptions made below are tied to the object, and
    // this panel takes no part in the rewarded video.
    StageSession::HideAllInGameUI();
    ShowRewardCount(this, rewardCount, rewardText);
    Bind(unitMenuButton.get(), this, &StageMainGameResultFailPresenter::OnClickUnitMenu);
    Bind(okButton.get(), this, &StageMainGameResultFailPresenter::OnClickOk);
}

void StageMainGameResultFailPresenter::OnClickOk() {
    StageSession::GoMainMenu(kMenuBeginBattle);
}

void StageMainGameResultFailPresenter::OnClickUnitMenu() {
    StageSession::GoMainMenu(kMenuUnit);
}

// ---- in-battle panel ----

void StageMainIngamePresenter::OnActivated() {
    engine::Application::SetMultiTouchEnabled(true);
}

void StageMainIngamePresenter::OnDeactivated() {
    // Sets the flag to false outright instead of restoring an earlier value, so multi-touch set
    // elsewhere does not survive this panel.
    engine::Application::SetMultiTouchEnabled(false);
}

void StageMainIngamePresenter::OnStart() {
    if (engine::Button* back = backButton.get()) {
        engine::Ref<StageMainIngamePresenter> self(this);
        click_ = back->onClick.Subscribe([self] {
            if (self) self->OnClickBack();
        });
        click_.AddTo(gameObject());
    }
}

void StageMainIngamePresenter::OnClickBack() {
    if (!PublicMethod::Find(GamePopup::kYesNoPath)) {
        // Without the question nothing could resume the game, so it is not paused.
        engine::Log::Error("StageMainIngamePresenter: no yes/no popup at {0}", GamePopup::kYesNoPath);
        return;
    }
    // Freezes scaled time, which also stops the play clock, as it adds up deltaTime. Both answers
    // of the popup must set the scale back.
    engine::Time::SetTimeScale(0.0f);
    StageSession::HideAllInGameUI();
    GamePopup::Popup_YesNo()
        .SetTitle("")
        .SetText(AppMain::GetText("GotoMain"))
        .OnOkSubscribe([] {
            // The time scale is global and not part of the scene, so it is restored before the
            // load; otherwise the lobby would come up frozen.
            engine::Time::SetTimeScale(1.0f);
            StageSession::LoadMain();
        })
        .OnCancelSubscribe([] {
            StageSession::ShowAllInGameUI();
            engine::Time::SetTimeScale(1.0f);
        })
        .Open();
}

// ---- play clock ----

std::string StagePlayTimePresenter::FormatPlayTime(float seconds) {
    // Whole milliseconds first, so 0.7 s (0.69999...) reads as 700 ms.
    const long long totalMs = seconds > 0 ? std::llround(static_cast<double>(seconds) * 1000.0) : 0;
    // Each part is cut off, not rounded: 83.46 s is 83460 ms, which gives 1 minute, 23 seconds and
    // 4 tenths, "01:23.4". Minutes wrap after 59, so a full hour reads "00:00.0" again.
    const long long minutes = (totalMs / 60000) % 60;
    const long long secs = (totalMs / 1000) % 60;
    const long long tenths = (totalMs % 1000) / 100;
    return engine::Format("{0:D2}:{1:D2}.{2}", minutes, secs, tenths);
}

// Writes the text at once, so a reopened panel doesn't show the previous battle's time until the
// next frame.
void StagePlayTimePresenter::OnActivated() {
    playTime = 0;
    PublicMethod::SetText(timeText.get(), FormatPlayTime(playTime));
}

void StagePlayTimePresenter::OnFrame() {
    playTime += engine::Time::deltaTime();
    PublicMethod::SetText(timeText.get(), FormatPlayTime(playTime));
}

// ---- game speed ----

void GameSpeedPresenter::OnValueChanged_GameSpeedSlider(float value) {
    // Scales the play clock along with the battle: at 2 the clock gains two seconds per real
    // second.
    engine::Time::SetTimeScale(value);
}

void GameSpeedPresenter::OnDeactivated() {
    engine::Time::SetTimeScale(1.0f);
}

// ---- result banners ----

template <bool ShowOnWin>
void GameResultBanner<ShowOnWin>::OnActivated() {
    // root should be neither this presenter's own object nor a parent of it: hiding it would
    // disable the presenter, and OnDeactivated would drop the subscription that is to show it.
    PublicMethod::SetActive(root.get(), false);
    endEvent_.Dispose();
    engine::Ref<GameResultBanner> self(this);
    endEvent_ = FieldInfoForTest::Instance()->EndEventFunction.Subscribe([self](bool isSuccess) {
        // A win (true) shows the <true> banner and hides the <false> one; a defeat does the
        // opposite.
        if (self) PublicMethod::SetActive(self->root.get(), isSuccess == ShowOnWin);
    });
}

template <bool ShowOnWin>
void GameResultBanner<ShowOnWin>::OnDeactivated() {
    endEvent_.Dispose();
}

// The member bodies are in this file and not in the header, so other files can link only against
// the variants instantiated here.
template class GameResultBanner<true>;
template class GameResultBanner<false>;

}  // namespace BattleGame

/*
 * Plays stages through the game's own UI and turns the outcome into an exit code. RunStagePlay
 * checks the stage, then runs the engine headless or in a window with a StagePlayDriver registered
 * as an engine system. The driver holds a queue of steps and runs the front one once per rendered
 * frame until it is done, fails or uses up its frames. Steps look at scenes and panels, inject
 * pointer input and leave what they learn in the driver's fields for later steps. Event handlers
 * supply the scene-load counts and the battle result, and the step after a result queues the next
 * round.
 */
#include "desktop/StagePlay.h"

#include "desktop/DropPoint.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "app/AppDefine.h"
#include "app/AppMain.h"
#include "app/GameEvents.h"
#include "app/GamePopup.h"
#include "app/NembraTerms.h"
#include "app/PublicMethod.h"
#include "app/SceneLoader.h"
#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageDifficulty.h"
#include "app/data/StageRules.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/units/UnitEnums.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/Window.h"
#include "services/Services.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainPresenters.h"
#include "stage/play/StageMainUnitPickPresenter.h"
#include "stage/play/UnitPickItemPresenter.h"
#include "stage/play/UnitPickScrollViewPresenter.h"
#include "stage/play/UnitPlacement.h"
#include "stage/lobby/Tutorial.h"

namespace desktop {

namespace {

using BattleGame::ECampSort;
using BattleGame::GameSaveData;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Game time fed to the engine per headless frame, whatever the wall clock does: 600 frames feed in
// 10 s.
constexpr float kFrame = 1.0f / 60.0f;
// A screen step (a panel to show, a button to settle) gives up after a minute of frames.
constexpr int kStepFrames = 60 * 60;
// A press moves to its release point in this many frames, as a hand would.
constexpr int kDragSteps = 12;
// Frames spent on a finished deployment and on a result panel before going on.
constexpr int kLingerFrames = 60;

// Strips spaces and tabs only, so a line break stays. For " 2\t" both searches stop at index 1 and
// the result is "2"; a blank or empty input gives an empty string.
std::string Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// The element's rectangle in screen pixels; false without a rectangle transform.
bool ScreenRect(GameObject* go, Rect* out) {
    // A null object ends here as "no rectangle", so callers need no check of their own.
    engine::RectTransform* rt = go ? engine::RectTransform::Of(go) : nullptr;
    if (!rt) return false;
    engine::Canvas* root = rt->rootCanvas();
    // Canvas units become pixels by the root canvas's scale: at scale 2 the rectangle (10, 20,
    // 100, 40) becomes (20, 40, 200, 80). Without a root canvas the units are taken as pixels.
    const float scale = root ? root->scaleFactor() : 1.0f;
    const Rect r = rt->canvasRect();
    *out = Rect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    return true;
}

// Each component may differ by less than half a pixel: 100.0 and 100.4 match, 100.0 and 100.5 do
// not. Callers compare one frame with an earlier one, so movement slower than that per frame
// counts as standing still.
bool SameRect(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f && std::abs(a.width - b.width) < 0.5f &&
           std::abs(a.height - b.height) < 0.5f;
}

bool Active(const GameObject* go) {
    return go && go->activeInHierarchy();
}

// The element a press at the screen point would reach is `go` or one of its descendants.
bool ReachesPress(GameObject* go, const Vector2& screen) {
    // `go` must not be null here: it is dereferenced as soon as the raycast hits something.
    GameObject* hit = engine::EventSystem::Raycast(screen);
    return hit && hit->transform()->IsChildOf(go->transform());
}

// Move, press and release are injected in one call at one point. A drag needs frames between them
// and injects its own events in PlaceUnits.
void InjectTap(const Vector2& at) {
    engine::EventSystem::InjectPointerMove(at);
    engine::EventSystem::InjectPointerDown(at);
    engine::EventSystem::InjectPointerUp(at);
}

bool IsSceneLoaded(std::string_view name) {
    engine::Scene scene = engine::SceneManager::GetSceneByName(name);
    return scene.IsValid() && scene.isLoaded();
}

// True while the loader is either visible or loading, so a cover that outlasts the load still
// holds steps back. Without a loader instance nothing is in the way.
bool LoaderShowing() {
    BattleGame::SceneLoader* loader = BattleGame::SceneLoader::Instance();
    return loader && (loader->IsVisible() || loader->IsLoading());
}

// The cleared difficulty of a stage's save row without adding a row for it.
int ClearedDifficulty(int stageTID) {
    for (const BattleGame::StageSaveData& row : GameSaveData::Data().stageList)
        if (row.stageTID == stageTID) return row.clearedDifficulty;
    return 0;
}

// Skips units whose DeadFlag is set, since the list from GetCharacters may still hold them.
int AliveCount(ECampSort camp) {
    int alive = 0;
    for (BattleGame::CharacterFSMController* unit : BattleGame::PublicMethod::GetCharacters(camp))
        if (!unit->ObjDataBaseProperty.DeadFlag) ++alive;
    return alive;
}

enum class StepState { Running, Done, Failed };

// One stage of the play-through. `run` is called once per frame and reports whether to call it
// again, go on or give up; a step returning Failed puts its reason in `why` first, as that goes
// into the error line. The step is passed to its own function so that the function can keep state
// in it and change its limit.
struct Step {
    Step(std::string what_, std::function<StepState(Step&)> run_, int frameLimit_ = kStepFrames)
        : what(std::move(what_)), run(std::move(run_)), frameLimit(frameLimit_) {}

    std::string what;  // for the log line when it cannot be done
    std::function<StepState(Step&)> run;
    int frameLimit = kStepFrames;
    // Raised before `run` is called, so the first call sees 1.
    int frames = 0;
    std::string why;
    // A tap waits for its element to hold still (tweens) before pressing.
    Rect lastRect;
    bool hasRect = false;
};

// Drives the game from the render step. The lambdas in its steps and subscriptions capture `this`,
// so a driver must stay at its address and outlive its registration; Stop ends both the
// registration and the subscriptions.
class StagePlayDriver final : public engine::EngineSystem {
public:
    StagePlayDriver(const StagePlayOptions& options, bool quitAtEnd) : options_(options), quitAtEnd_(quitAtEnd) {}
    ~StagePlayDriver() override { Stop(); }

    void Begin() {
        // Loads are counted instead of flagged because the same scene is loaded again in later
        // rounds. A step remembers the count before it triggers a load and waits for a higher one,
        // which a scene still open from the previous round cannot satisfy.
        sceneLoaded_ = engine::SceneManager::sceneLoaded.Subscribe([this](engine::Scene scene, engine::LoadSceneMode) {
            if (scene.name() == BattleGame::AppDefine::SCENE_NAME_STAGE_MAIN) ++stageMainLoads_;
            if (scene.name() == BattleGame::AppDefine::SCENE_NAME_MAIN) ++mainLoads_;
        });
        // Time and survivors are taken inside the event, so the later log line describes the
        // moment of the result and not the moment its panel appeared.
        stageResult_ = BattleGame::GameEvents::onStageResultEvent.Subscribe([this](bool isSuccess, int stageTID, int) {
            hasResult_ = true;
            resultSuccess_ = isSuccess;
            resultStage_ = stageTID;
            resultSeconds_ = engine::Time::time() - battleStart_;
            playerAlive_ = AliveCount(ECampSort::Player);
            enemyAlive_ = AliveCount(ECampSort::Enemy);
        });
        // Queued in playing order: start-up, opening the stage, then one full round. Further
        // rounds are added by NextScene only when they are needed.
        AddStartUp();
        AddOpenStage();
        AddPlay();
        engine::Engine::AddSystem(this);
    }

    // Runs one step per frame. An empty queue ends the run successfully, which happens one frame
    // after the last step is done.
    void OnRender() override {
        if (finished_) return;
        if (pacing_) Pace();
        if (steps_.empty()) {
            Finish(false);
            return;
        }
        Step& step = steps_.front();
        ++step.frames;
        const StepState state = step.run(step);
        // Tested after the call and only for Running: a step that finishes on its last permitted
        // frame still counts, and a step may raise its own limit during its first call.
        if (state == StepState::Running && step.frames >= step.frameLimit) {
            engine::Log::Error("StageScript, failed: {0} did not happen within {1} frames", step.what,
                               step.frameLimit);
            Finish(true);
            return;
        }
        if (state == StepState::Failed) {
            engine::Log::Error("StageScript, failed: {0}: {1}", step.what, step.why);
            Finish(true);
            return;
        }
        if (state == StepState::Done) {
            // The finished step goes first, then its follow-ups are pushed to the front in
            // reverse, which keeps their order: with A and B in `next_`, B is pushed before A and
            // the queue reads A, B, then the rest.
            steps_.pop_front();
            for (auto it = next_.rbegin(); it != next_.rend(); ++it) steps_.push_front(std::move(*it));
            next_.clear();
        }
    }

    // A zero count makes the next Pace call take a fresh start time.
    void OnShutdown() override { frames_ = 0; }

    bool finished() const { return finished_; }
    bool started() const { return gameStarted_; }

    // Zero needs a finished run without failure in which all requested rounds were played and won:
    // with a play count of 2, one win and one loss give 1. Asking before the run has finished also
    // logs an error.
    int exitCode() const {
        if (!finished_) {
            engine::Log::Error("StageScript, failed: the frames ran out before the play-through ended");
            return 1;
        }
        return !failed_ && played_ == options_.playCount && won_ == played_ ? 0 : 1;
    }

    // Called by the run functions and again by the destructor, so it has to stay repeatable. In a
    // headless run it comes before the engine shutdown, while the driver is still registered.
    void Stop() {
        engine::Engine::RemoveSystem(this);
        sceneLoaded_.Dispose();
        stageResult_.Dispose();
    }

private:
    // Steps that queue others use this and not Add: the new steps wait in `next_` until the
    // running one is done, then go ahead of whatever is left in the queue.
    void Then(Step step) { next_.push_back(std::move(step)); }
    void Add(Step step) { steps_.push_back(std::move(step)); }

    void Finish(bool failed) {
        finished_ = true;
        failed_ = failed;
        // A failure quits even when `quitAtEnd_` is false. After a success without it the
        // application keeps running, and OnRender returns at its first line from then on.
        if (failed || quitAtEnd_) engine::Application::Quit();
    }

    // The sign-in stand-ins answer in wall-clock time: the start-up's frames keep to 1/60 s.
    void Pace() {
        const Clock::time_point now = Clock::now();
        // Each wake-up time is computed from the start and not from the previous frame, so delays
        // do not add up: the third frame sleeps until about 50 ms after the start, and a frame
        // that is already late does not sleep.
        if (frames_ == 0) paceStart_ = now;
        ++frames_;
        std::this_thread::sleep_until(paceStart_ + frames_ * kPaceFrame);
    }

    // ---- taps ----

    // Presses and releases at the centre of `go` once it is active, holds still and would take
    // the press; Running until then.
    StepState TapWhenReady(Step& step, GameObject* go) {
        // A null or inactive target means "not yet", so a target that never appears ends in the
        // step's frame limit and not in a failure here.
        if (!Active(go)) return StepState::Running;
        if (auto* button = go->GetComponent<engine::Button>(); button && !button->IsInteractable())
            return StepState::Running;
        Rect rect;
        if (!ScreenRect(go, &rect)) {
            // A control without a rectangle: clicked as the script's "click" does.
            if (auto* button = go->GetComponent<engine::Button>()) button->Click();
            else if (auto* toggle = go->GetComponent<engine::Toggle>()) toggle->SetIsOn(!toggle->isOn());
            else {
                step.why = engine::Format("\"{0}\" has neither a rectangle nor a button", go->name());
                return StepState::Failed;
            }
            return StepState::Done;
        }
        // Needs two calls with matching rectangles, so the earliest press comes on the second
        // call. A target covered by something else stays Running as well, because the press would
        // land on the cover.
        const bool still = step.hasRect && SameRect(rect, step.lastRect);
        step.lastRect = rect;
        step.hasRect = true;
        if (!still || !ReachesPress(go, rect.center())) return StepState::Running;
        InjectTap(rect.center());
        // Forgets the rectangle so that a step tapping several targets waits afresh for each. Done
        // says only that the input was injected; whether the UI reacted is for the caller or a
        // later step to find out.
        step.hasRect = false;
        return StepState::Done;
    }

    // ---- the start-up ----

    void AddStartUp() {
        Add({"the start-up", [this](Step& step) {
                 // Checked first so that a failed start ends the run at once and does not wait for
                 // the step's frame limit.
                 if (BattleGame::HasStartFailed()) {
                     step.why = "the first scenes could not be loaded";
                     return StepState::Failed;
                 }
                 AnswerTerms(step);
                 if (!BattleGame::IsGameStarted()) return StepState::Running;
                 gameStarted_ = true;
                 // From here frames are no longer held to the wall clock, and a headless run goes
                 // as fast as it can.
                 pacing_ = false;
                 return StepState::Done;
             }});
    }

    // The terms panel of a fresh data directory: both required toggles on, then start.
    void AnswerTerms(Step& step) {
        // After a tap two calls are skipped so that the toggle's new state is visible before the
        // next target is chosen; otherwise a toggle still reading as off could be pressed a second
        // time. A tap in frame 10 sets the count to 2, frames 11 and 12 use it up, and frame 13
        // looks at the panel again.
        if (termsCooldown_ > 0) {
            --termsCooldown_;
            return;
        }
        auto* app = engine::FindObjectOfType<BattleGame::AppMain>();
        BattleGame::NembraTerms* terms = app ? app->nembraTerms.get() : nullptr;
        if (!terms || !Active(terms->gameObject())) return;
        // One target per call, in a fixed order: an open popup, the first toggle that is still
        // off, then the start button. The start button is therefore reached only when neither
        // toggle is left off.
        GameObject* target = nullptr;
        if (Active(terms->popupRoot.get()) && terms->popupButton) target = terms->popupButton->gameObject();
        else if (terms->serviceTermToggle && !terms->serviceTermToggle->isOn())
            target = terms->serviceTermToggle->gameObject();
        else if (terms->privateTermToggle && !terms->privateTermToggle->isOn())
            target = terms->privateTermToggle->gameObject();
        else if (terms->startButton) target = terms->startButton->gameObject();
        if (target && TapWhenReady(step, target) == StepState::Done) termsCooldown_ = 2;
    }

    // ---- a stage ----

    void AddOpenStage() {
        Add({"opening the stage", [this](Step&) {
                 if (!IsSceneLoaded(BattleGame::AppDefine::SCENE_NAME_MAIN) || LoaderShowing())
                     return StepState::Running;
                 GameSaveData& record = GameSaveData::Data();
                 record.currentStageTID = options_.stageTID;
                 record.currentDifficulty = options_.difficulty;
                 // Remembered before the load is requested, so that even a load completing inside
                 // the call below counts as new.
                 seenStageMainLoads_ = stageMainLoads_;
                 BattleGame::PublicMethod::LoadScene_Stage(options_.stageTID);
                 return StepState::Done;
             }});
    }

    BattleGame::StageMainController* Controller() const {
        return engine::FindObjectOfType<BattleGame::StageMainController>();
    }

    BattleGame::StageMainUnitPickPresenter* PickPresenter() const {
        for (auto* p : engine::FindObjectsOfType<BattleGame::StageMainUnitPickPresenter>())
            if (p->isActiveAndEnabled()) return p;
        return nullptr;
    }

    void AddPlay() {
        Add({"the deployment panel", [this](Step&) {
                 // A new load alone is not enough: the loader must be gone, the panel active and
                 // the roster filled before units can be picked.
                 if (stageMainLoads_ <= seenStageMainLoads_ || LoaderShowing()) return StepState::Running;
                 BattleGame::StageMainController* controller = Controller();
                 if (!controller || !Active(controller->unitSettingPanel.get()) || !PickPresenter())
                     return StepState::Running;
                 if (!Roster()) return StepState::Running;
                 // Marks this load as used and clears what the previous round left behind. Units
                 // tried and ground points used belong to one deployment only.
                 seenStageMainLoads_ = stageMainLoads_;
                 const GameSaveData& record = GameSaveData::Data();
                 stageTID_ = record.currentStageTID;
                 usedPoints_.clear();
                 tried_.clear();
                 placed_ = 0;
                 hasRosterRect_ = false;
                 tipPressed_ = false;
                 engine::Log::Info("StageScript, stage:{0} difficulty:{1} budget:{2}", stageTID_,
                                   BattleGame::StageDifficultyName(record.currentDifficulty),
                                   BattleGame::StageMainController::currentStageMineral.value());
                 return StepState::Done;
             }});
        Add({"confirming the tip", [this](Step& step) {
                 GameObject* panel = BattleGame::PublicMethod::Find(BattleGame::GamePopup::kConfirmPath);
                 auto* popup = panel ? panel->GetComponent<BattleGame::GamePopup>() : nullptr;
                 // No open confirm panel means nothing to confirm. The same test ends the step
                 // after a press, once the panel has closed.
                 if (!popup || !popup->isOpen || !Active(panel)) return StepState::Done;
                 if (tipPressed_) return StepState::Running;  // closing
                 if (!popup->okButton) {
                     step.why = "the confirm panel has no OK button";
                     return StepState::Failed;
                 }
                 // Stays Running even after the press, so that the following steps start only when
                 // the panel no longer covers the deployment. `tipPressed_` keeps the closing
                 // panel from being pressed again.
                 if (TapWhenReady(step, popup->okButton->gameObject()) == StepState::Done) tipPressed_ = true;
                 return StepState::Running;
             }});
        // The deployment's own tip covers the panel until it is confirmed, as a new player would.
        Add({"confirming the deployment tip", [this](Step& step) {
                 for (auto* tip : engine::FindObjectsOfType<BattleGame::TutorialPresenter>()) {
                     if (!Active(tip->target.get())) continue;
                     if (deployTipPressed_) return StepState::Running;  // closing
                     if (!tip->confirmButton) {
                         step.why = "the deployment tip has no confirm button";
                         return StepState::Failed;
                     }
                     if (TapWhenReady(step, tip->confirmButton->gameObject()) == StepState::Done)
                         deployTipPressed_ = true;
                     return StepState::Running;
                 }
                 // Reached when no tip is showing, either from the start or after the confirmed
                 // one has closed; resets the flag for the next round.
                 deployTipPressed_ = false;
                 return StepState::Done;
             }});
        Add({"placing units", [this](Step& step) { return PlaceUnits(step); }});
        Add({"a look at the deployment", [](Step& step) {
                 return step.frames >= kLingerFrames ? StepState::Done : StepState::Running;
             }});
        Add({"pressing start", [this](Step& step) {
                 BattleGame::StageMainUnitPickPresenter* presenter = PickPresenter();
                 if (!presenter || !presenter->battleStart) {
                     step.why = "the deployment panel has no start button";
                     return StepState::Failed;
                 }
                 // Set again in each frame spent waiting for the button, so the last values are
                 // those just before the press. Clearing `hasResult_` here keeps the previous
                 // round's result from ending the coming battle.
                 gemsBefore_ = GameSaveData::Data().gemCount.value();
                 hasResult_ = false;
                 return TapWhenReady(step, presenter->battleStart->gameObject());
             }});
        Add({"the battle start", [this](Step&) {
                 BattleGame::StageMainController* controller = Controller();
                 // Either sign is enough: the deployment panel has gone or the battle panel is
                 // there.
                 if (!controller || (Active(controller->unitSettingPanel.get()) && !Active(controller->ingamePanel.get())))
                     return StepState::Running;
                 engine::Log::Info("StageScript, battle started, units:{0}",
                                   BattleGame::PublicMethod::GetCharacterCount(ECampSort::Player));
                 battleStart_ = engine::Time::time();
                 return StepState::Done;
             }});
        Add({"the battle result",
             [this](Step& step) {
                 // Looked at before the time limit, so a result arriving in the last frame still
                 // counts. The limit is in game time, which is why this step's frame limit is the
                 // largest int.
                 if (hasResult_) return StepState::Done;
                 if (engine::Time::time() - battleStart_ <= kStageBattleSeconds) return StepState::Running;
                 step.why = engine::Format("no result after {0} s of game time; player units alive {1}, enemy units alive {2}",
                                           kStageBattleSeconds, AliveCount(ECampSort::Player),
                                           AliveCount(ECampSort::Enemy));
                 return StepState::Failed;
             },
             std::numeric_limits<int>::max()});
        Add({"the result panel", [this](Step&) {
                 BattleGame::StageMainController* controller = Controller();
                 if (!controller) return StepState::Running;
                 GameObject* panel = resultSuccess_ ? controller->gameResultSuccessPanel.get()
                                                    : controller->gameResultFailPanel.get();
                 if (!Active(panel)) return StepState::Running;
                 // A round counts as played only once its result panel is on screen. The reward
                 // logged below is the difference in gems since the start button was pressed, for
                 // example 150 - 100 = 50.
                 ++played_;
                 if (resultSuccess_) ++won_;
                 const GameSaveData& record = GameSaveData::Data();
                 engine::Log::Info("StageScript, result stage:{0} success:{1} reward:{2} gems:{3} clearedDifficulty:{4}",
                                   resultStage_, resultSuccess_, record.gemCount.value() - gemsBefore_,
                                   record.gemCount.value(), ClearedDifficulty(resultStage_));
                 if (!resultSuccess_)
                     engine::Log::Info("StageScript, lost after {0:F1} s of game time, player units alive:{1} enemy units alive:{2}",
                                       resultSeconds_, playerAlive_, enemyAlive_);
                 return StepState::Done;
             }});
        Add({"a look at the result", [](Step& step) {
                 return step.frames >= kLingerFrames ? StepState::Done : StepState::Running;
             }});
        Add({"leaving the result", [this](Step& step) {
                 BattleGame::StageMainController* controller = Controller();
                 engine::Button* button = nullptr;
                 if (controller && resultSuccess_ && controller->successPresenter)
                     button = controller->successPresenter->nextStageButton.get();
                 if (controller && !resultSuccess_ && controller->failPresenter)
                     button = controller->failPresenter->okButton.get();
                 if (!button) {
                     step.why = resultSuccess_ ? "the success panel has no next-stage button"
                                               : "the failure panel has no OK button";
                     return StepState::Failed;
                 }
                 // Renewed in each waiting frame, so both counts hold the state just before the
                 // press and NextScene can tell which scene the button led to.
                 seenStageMainLoads_ = stageMainLoads_;
                 seenMainLoads_ = mainLoads_;
                 return TapWhenReady(step, button->gameObject());
             }});
        Add({"the next scene", [this](Step& step) { return NextScene(step); }});
    }

    // After a win three things can follow: a confirm panel refusing the next stage, the lobby,
    // which is a failure, or a new stage load. After a loss only the lobby is waited for. Then
    // either another round is queued or the closing line is logged.
    StepState NextScene(Step& step) {
        if (resultSuccess_) {
            GameObject* panel = BattleGame::PublicMethod::Find(BattleGame::GamePopup::kConfirmPath);
            auto* popup = panel ? panel->GetComponent<BattleGame::GamePopup>() : nullptr;
            if (popup && popup->isOpen && Active(panel) && !LoaderShowing()) {
                const std::string text = popup->text ? popup->text->text : std::string();
                if (played_ < options_.playCount) {
                    step.why = engine::Format("the next stage was refused: \"{0}\"", text);
                    return StepState::Failed;
                }
                // After the last battle a refusal ends the run like any other way back to the lobby.
                engine::Log::Info("StageScript, next stage refused: \"{0}\"", text);
                seenMainLoads_ = mainLoads_;
                // The step runs in later frames, so the popup is held by a Ref and tested again on
                // each run; a raw pointer could outlive its object.
                Then({"confirming the refusal", [this, popup = engine::Ref<BattleGame::GamePopup>(popup)](Step& s) {
                          if (!popup || !popup->okButton) {
                              s.why = "the confirm panel has no OK button";
                              return StepState::Failed;
                          }
                          return TapWhenReady(s, popup->okButton->gameObject());
                      }});
                Then({"the lobby", [this](Step&) {
                          if (mainLoads_ <= seenMainLoads_ || LoaderShowing()) return StepState::Running;
                          LogDone();
                          return StepState::Done;
                      }});
                return StepState::Done;
            }
            if (mainLoads_ > seenMainLoads_) {
                step.why = "the next-stage button went to the lobby";
                return StepState::Failed;
            }
            if (stageMainLoads_ <= seenStageMainLoads_) return StepState::Running;
        } else if (mainLoads_ <= seenMainLoads_ || LoaderShowing()) {
            return StepState::Running;
        }
        // A loss returned to the lobby, so the stage from the options has to be opened again;
        // after a win the next stage is already loading and only the play steps are needed. With a
        // play count of 3 and win, loss, win, round 2 plays the stage the button led to and round
        // 3 the options' stage again, and the exit code is 1.
        if (played_ < options_.playCount) {
            if (!resultSuccess_) {
                AddOpenStageNext();
            }
            AddPlayNext();
            // The load has already been counted while the deployment step waits for a count above
            // the remembered one. With 2 loads so far the value becomes 1, and 2 > 1 lets that
            // step go on.
            if (resultSuccess_) seenStageMainLoads_ = stageMainLoads_ - 1;  // this load is the next stage's
            return StepState::Done;
        }
        LogDone();
        return StepState::Done;
    }

    void LogDone() const {
        const GameSaveData& record = GameSaveData::Data();
        const int next = record.currentStageTID;
        const bool unlocked = BattleGame::PublicMethod::IsUnlockStage(
            next, static_cast<BattleGame::StageDifficulty>(record.currentDifficulty));
        engine::Log::Info("StageScript, done played:{0} won:{1} next:{2} unlocked:{3}", played_, won_, next, unlocked);
    }

    // The next round's steps go right after the current one.
    void AddOpenStageNext() {
        std::deque<Step> saved;
        // AddOpenStage appends to `steps_`, so the real queue is put aside, the new steps are
        // collected and moved to `next_`, and the queue is put back. Swapping deques keeps
        // references to their elements valid, which matters because the step now running is the
        // front element.
        saved.swap(steps_);
        AddOpenStage();
        for (Step& s : steps_) Then(std::move(s));
        steps_.swap(saved);
    }
    void AddPlayNext() {
        std::deque<Step> saved;
        // Same exchange as in AddOpenStageNext. After a loss it must be called second, so that the
        // opening step comes before the play steps.
        saved.swap(steps_);
        AddPlay();
        for (Step& s : steps_) Then(std::move(s));
        steps_.swap(saved);
    }

    // ---- deployment ----

    BattleGame::UnitPickScrollViewPresenter* Roster() const {
        // A roster without unit data counts as absent: the deployment step keeps waiting for it,
        // while PlaceUnits treats it as a failure.
        for (auto* roster : engine::FindObjectsOfType<BattleGame::UnitPickScrollViewPresenter>())
            if (roster->isActiveAndEnabled() && !roster->unitDataList.empty()) return roster;
        return nullptr;
    }

    // The roster cell of a unit that a press would reach now, or none.
    BattleGame::UnitPickItemPresenter* VisibleCell(int unitTID) const {
        // The cell's centre decides: one whose centre is scrolled away or covered is not returned,
        // even if an edge of it still shows.
        for (auto* cell : engine::FindObjectsOfType<BattleGame::UnitPickItemPresenter>()) {
            if (!cell->isActiveAndEnabled() || cell->unitTID() != unitTID) continue;
            Rect rect;
            if (ScreenRect(cell->gameObject(), &rect) && ReachesPress(cell->gameObject(), rect.center())) return cell;
        }
        return nullptr;
    }

    // What takes the pointer at the first roster cell instead of it, for the failure line.
    std::string CoveredCellText() const {
        for (auto* cell : engine::FindObjectsOfType<BattleGame::UnitPickItemPresenter>()) {
            Rect rect;
            if (!cell->isActiveAndEnabled() || !ScreenRect(cell->gameObject(), &rect)) continue;
            GameObject* hit = engine::EventSystem::Raycast(rect.center());
            return engine::Format(" (the first cell is covered by {0})",
                                  hit ? BattleGame::PublicMethod::GetHierarchy(hit) : std::string("nothing"));
        }
        return " (no roster cell is shown)";
    }

    bool DropPoint(Vector2* screen, Vector3* world, std::string* why) const {
        // Passes on the points already taken in this round, so that the search can take them into
        // account.
        return InstallGroundDropPoint(usedPoints_, screen, world, why);
    }

    // Makes one small move per frame: it either advances the running drag or, when none is
    // running, picks the next unit and presses on its cell. It is done when no visible untried
    // unit is left, provided at least one was placed.
    StepState PlaceUnits(Step& step) {
        step.frameLimit = std::numeric_limits<int>::max();  // one bounded drag after another
        const int budget = BattleGame::StageMainController::currentStageMineral.value();
        if (drag_.active) {
            ++drag_.frame;
            if (drag_.frame <= kDragSteps) {
                // The press is frame 0 and the moves are frames 1 to 12, the last exactly on the
                // target. From x = 100 to x = 220, frame 3 gives t = 0.25 and x = 130. The release
                // is frame 13, frames 14 and 15 wait, and frame 16 checks the outcome.
                const float t = static_cast<float>(drag_.frame) / kDragSteps;
                engine::EventSystem::InjectPointerMove(drag_.from + (drag_.to - drag_.from) * t);
                return StepState::Running;
            }
            if (drag_.frame == kDragSteps + 1) {
                engine::EventSystem::InjectPointerUp(drag_.to);
                return StepState::Running;
            }
            if (drag_.frame < kDragSteps + 4) return StepState::Running;  // settled, roster redrawn
            drag_.active = false;
            // Both must hold for a placement: the unit is installed and the budget is lower than
            // at the press. An unchanged budget therefore counts as a failed drag.
            if (!BattleGame::PublicMethod::IsInstalledUnit(drag_.unitTID) || budget >= drag_.budgetBefore) {
                step.why = engine::Format("unit {0} was not placed by the drag to ({1}, {2}); budget {3}",
                                          drag_.unitTID, drag_.to.x, drag_.to.y, budget);
                return StepState::Failed;
            }
            ++placed_;
            usedPoints_.push_back(drag_.world);
            engine::Log::Info("StageScript, placed unitTID:{0} cost:{1} budget:{2}", drag_.unitTID,
                              drag_.budgetBefore - budget, budget);
            return StepState::Running;
        }
        BattleGame::UnitPickScrollViewPresenter* roster = Roster();
        if (!roster) {
            step.why = "the roster is gone";
            return StepState::Failed;
        }
        // The panel slides away during a drag and back after it: pick the next cell once the
        // roster holds still again.
        Rect rosterRect;
        // The rectangle is recorded only between drags, so the first comparison after a drag is
        // with the position before it: a panel already back in place passes at once, one still
        // sliding has to match its own previous frame. A roster without a rectangle is not waited
        // for.
        if (ScreenRect(roster->gameObject(), &rosterRect)) {
            const bool still = hasRosterRect_ && SameRect(rosterRect, lastRosterRect_);
            lastRosterRect_ = rosterRect;
            hasRosterRect_ = true;
            if (!still) return StepState::Running;
        }
        for (const BattleGame::UI_UnitTable* row : roster->unitDataList) {
            if (!row || tried_.count(row->TID)) continue;
            BattleGame::UnitPickItemPresenter* cell = VisibleCell(row->TID);
            if (!cell) continue;  // scrolled out of view
            // Marked only once the cell can be reached, so a unit out of view stays open for a
            // later pass. Marked before the disabled check, so each unit gets at most one attempt
            // per round and the placing comes to an end.
            tried_.insert(row->TID);
            if (Active(cell->disabledInstallObject.get())) continue;
            Rect rect;
            // The result needs no check: VisibleCell returned this cell only after the same call
            // had succeeded.
            ScreenRect(cell->gameObject(), &rect);
            if (!DropPoint(&drag_.to, &drag_.world, &step.why)) return StepState::Failed;
            drag_.active = true;
            drag_.frame = 0;
            drag_.unitTID = row->TID;
            drag_.budgetBefore = budget;
            drag_.from = rect.center();
            engine::EventSystem::InjectPointerMove(drag_.from);
            engine::EventSystem::InjectPointerDown(drag_.from);
            return StepState::Running;
        }
        // Running out of cells is the normal end once something has been placed, even with budget
        // left. With nothing placed there would be no one to fight, so the step fails and names
        // what covers the first cell.
        if (placed_ == 0) {
            step.why = engine::Format("no roster cell could be placed with a budget of {0}{1}", budget,
                                      CoveredCellText());
            return StepState::Failed;
        }
        return StepState::Done;
    }

    // The drag in progress. `to` and `world` are the same drop point on screen and on the ground:
    // the pointer uses the first, and `usedPoints_` receives the second after a success.
    struct Drag {
        bool active = false;
        int frame = 0;
        int unitTID = 0;
        int budgetBefore = 0;
        Vector2 from, to;
        Vector3 world;
    };

    using Clock = std::chrono::steady_clock;
    // The cast cuts off the fraction: on a nanosecond clock a frame is 16666666 ns, so 60 frames
    // fall 40 ns short of a second.
    static constexpr auto kPaceFrame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));

    StagePlayOptions options_;
    bool quitAtEnd_;
    // The front element is the running step. `next_` holds what that step has queued and is
    // emptied into the front when it is done.
    std::deque<Step> steps_;
    std::vector<Step> next_;
    bool finished_ = false;
    bool failed_ = false;
    bool gameStarted_ = false;
    bool pacing_ = true;
    Clock::time_point paceStart_;
    long long frames_ = 0;
    int termsCooldown_ = 0;
    bool tipPressed_ = false;
    bool deployTipPressed_ = false;

    engine::Subscription sceneLoaded_;
    engine::Subscription stageResult_;
    // The seen values are the counts up to which loads have been dealt with; a load is new while
    // its count is above them.
    int stageMainLoads_ = 0, seenStageMainLoads_ = 0;
    int mainLoads_ = 0, seenMainLoads_ = 0;

    int stageTID_ = 0;
    int placed_ = 0;
    std::set<int> tried_;
    std::vector<Vector3> usedPoints_;
    Drag drag_;
    Rect lastRosterRect_;
    bool hasRosterRect_ = false;
    int gemsBefore_ = 0;
    float battleStart_ = 0;
    bool hasResult_ = false;
    bool resultSuccess_ = false;
    int resultStage_ = 0;
    float resultSeconds_ = 0;
    int playerAlive_ = 0, enemyAlive_ = 0;
    int played_ = 0;
    int won_ = 0;
};

// Runs the whole play-through without a window and shuts the engine down at the end. The caller
// must have the services installed, because this function takes them out before it returns.
int RunHeadless(const StagePlayOptions& options) {
    engine::EngineConfig config;
    config.seed = options.seed;
    engine::Engine::Init(config);
    // A quit request left over from an earlier run would end the loop below before its first
    // frame.
    engine::Application::ResetQuit();
    StagePlayDriver driver(options, true);
    BattleGame::StartGame();
    driver.Begin();
    int frame = 0;
    // A negative frame count means no limit. With a limit, a play-through that has not ended in
    // time makes exitCode return 1.
    while (!engine::Application::IsQuitRequested() && (options.frames < 0 || frame < options.frames)) {
        engine::Engine::Step(kFrame);
        ++frame;
    }
    // Taken while the driver and the engine are still up. A failed start gives 1 directly, without
    // asking the driver and adding its message about frames running out.
    const int rc = BattleGame::HasStartFailed() ? 1 : driver.exitCode();
    engine::Log::Info("Stopped after {0} frames ({1:F2} s of game time)", frame, engine::Time::time());
    driver.Stop();
    BattleGame::UninstallServices();
    engine::Engine::Shutdown();
    return rc;
}

}  // namespace

// Accepts a name in any letter case or a number from 1 to 3, with blanks around it. "Hell" is at
// index 2 and gives 3. On failure only `error` is written and `difficulty` keeps its value.
bool ParseDifficulty(std::string_view text, int* difficulty, std::string* error) {
    std::string word = Trimmed(text);
    std::string lower = word;
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF, which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    static constexpr std::string_view kNames[] = {"normal", "hard", "hell"};
    for (int i = 0; i < 3; ++i)
        if (lower == kNames[i]) {
            *difficulty = i + 1;
            return true;
        }
    int value = 0;
    // The whole word has to be used up: "2x" stops before its end and is refused, as is "+2",
    // since from_chars takes no plus sign. A number too large for an int sets `ec`.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (!word.empty() && ec == std::errc() && end == word.data() + word.size() && value >= 1 && value <= 3) {
        *difficulty = value;
        return true;
    }
    *error = engine::Format("\"{0}\" is not a difficulty (Normal, Hard, Hell or 1 to 3)", std::string(text));
    return false;
}

// Returns 1 when the tables cannot be loaded and 2 for an unknown stage, both before the engine is
// set up; otherwise the code of the run. A null `window` asks for a headless run.
int RunStagePlay(const StagePlayOptions& options, const engine::WindowRunOptions* window) {
    // The stage is checked against the packaged table before anything runs; the start-up loads
    // the tables again for the game.
    if (!BattleGame::GameDataGenerator().Initialize(
            [](std::string_view path) { return engine::Resources::LoadText(path); })) {
        engine::Log::Error("--play-stage: the design tables could not be loaded");
        return 1;
    }
    if (!BattleGame::StageTable::Get(options.stageTID)) {
        engine::Log::Error("--play-stage: no stage {0} in the stage table", options.stageTID);
        return 2;
    }
    if (!window) return RunHeadless(options);
    engine::EngineConfig config;
    config.seed = options.seed;
    engine::Engine::Init(config);
    engine::Application::ResetQuit();
    // With a screenshot the run goes on to its frame count after the play-through.
    StagePlayDriver driver(options, window->screenshot.empty());
    // Input stays injected (the driver's pointer), not the window's mouse.
    const int rc = engine::RunWindowed(*window, [&driver] {
        BattleGame::StartGame();
        driver.Begin();
    });
    driver.Stop();
    // Falls back only if the window run gave 1 before the game had started. Once the start-up step
    // is done, a 1 is a real result and is returned below. A screenshot needs the window, so such
    // a run does not fall back. The headless run builds its own driver and begins from nothing.
    if (rc == 1 && !driver.started() && window->screenshot.empty()) {
        engine::Log::Warning("No window could be opened; running headless instead");
        BattleGame::InstallServices();  // the window's engine shutdown took them out
        return RunHeadless(options);
    }
    // The driver's verdict counts only for a window run that ended well without a screenshot. With
    // a screenshot the window's own code is the answer, whether or not the stages were won.
    if (rc != 0 || !window->screenshot.empty()) return rc;
    return driver.exitCode();
}

}  // namespace desktop

// The testers' panel over the packaged content: forced outcomes against the battle-field manager,
// the save record actions, the budget, the unit switch and the rewarded video.
#include <algorithm>
#include <mutex>

#include "app/ComponentSingleton.h"
#include "app/StartupServices.h"
#include "battle/BattleFixture.h"
#include "devtools/GameDebug.h"
#include "engine/Log.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainPresenters.h"

namespace devtools_test {

using namespace BattleGame;
using battle_test::BattleFixture;

// The startup services, the log sinks and the stage mineral outlive a single test, so SetUp saves
// or clears them and TearDown puts them back. Every message logged in between is collected in
// log_, which Logged counts.
class GameDebugTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        savedServices_ = GetStartupServices();
        sink_ = engine::Log::AddSink([this](engine::LogLevel, const std::string& text) {
            // Logged takes the same lock, so a message arriving from another thread cannot change
            // the vector while it is being counted.
            std::lock_guard lock(logMutex_);
            log_.push_back(text);
        });
        StageMainController::currentStageMineral = 0;
    }
    void TearDown() override {
        // The sink captures this and writes to log_, so it has to go before the fixture's members
        // do.
        engine::Log::RemoveSink(sink_);
        GetStartupServices() = savedServices_;
        StageMainController::currentStageMineral = 0;
        BattleFixture::TearDown();
    }

    // A panel as the scene has it: authored inactive, its controls set, then shown once.
    struct Panel {
        engine::GameObject* object = nullptr;
        GameDebug* debug = nullptr;
    };
    // AddComponent runs while the object is inactive, so setUp can fill in the controls before
    // SetActive(true) shows the panel. A control assigned after this returns would miss that first
    // showing. Without a setUp the panel is shown with no controls assigned, which is enough for
    // tests that call the handlers directly.
    static Panel MakePanel(const std::function<void(GameDebug&, engine::GameObject&)>& setUp = {}) {
        Panel p;
        p.object = engine::GameObject::Create("DebugPanel");
        p.object->SetActive(false);
        p.debug = p.object->AddComponent<GameDebug>();
        if (setUp) setUp(*p.debug, *p.object);
        p.object->SetActive(true);
        return p;
    }
    static engine::Button* AddButton(engine::GameObject& parent, const char* name) {
        return engine::GameObject::Create(name, parent.transform())->AddComponent<engine::Button>();
    }
    static engine::Toggle* AddToggle(engine::GameObject& parent, const char* name, bool on) {
        // Authored as a scene file does: the state applies at the toggle's own creation, which
        // comes after the panel's (the parent is inactive here).
        auto* toggle = engine::GameObject::Create(name, parent.transform())->AddComponent<engine::Toggle>();
        // The field is written directly to give the starting state; SetIsOn is what the tests use
        // for an actual switch later.
        toggle->isOnField = on;
        return toggle;
    }
    // "StageMain" loaded (or not) and an active in-battle panel (in it, or in the scene at hand).
    static void OpenStageInterface(bool stageScene, bool withPresenter) {
        engine::Scene stage;
        if (stageScene) {
            stage = engine::SceneManager::CreateScene("StageMain");
            // A failed ASSERT leaves only this helper, and the calling test carries on.
            ASSERT_TRUE(stage.isLoaded());
        }
        if (!withPresenter) return;
        engine::GameObject* ingame = engine::GameObject::Create("IngamePanel");
        // Without the stage scene the panel stays in the current scene, so that case still has an
        // active in-battle panel and differs only in the scene.
        if (stageScene) engine::SceneManager::MoveGameObjectToScene(ingame, stage);
        ingame->AddComponent<StageMainIngamePresenter>();
    }
    // Counts messages equal to the whole text, not messages that merely contain it.
    int Logged(std::string_view text) {
        std::lock_guard lock(logMutex_);
        return static_cast<int>(std::count(log_.begin(), log_.end(), std::string(text)));
    }

private:
    StartupServices savedServices_;
    int sink_ = -1;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// ---- forced outcomes ----

struct GuardCase {
    const char* name;
    // Each flag says whether that thing exists when the buttons are pressed. Each row of the suite
    // below turns off exactly one of them, so a failing case names the condition that was not
    // respected.
    bool stageScene, presenter, manager, enemies;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in GuardCase's namespace.
// Failures then show the case name instead of the struct's raw bytes.
void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.name;
}

class GameDebugGuardTest : public GameDebugTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GameDebugGuardTest, ForcedOutcomeDoesNothingAndMakesNoManager) {
    const GuardCase& c = GetParam();
    BuildField();
    OpenStageInterface(c.stageScene, c.presenter);
    CharacterFSMController* player = AddUnit(1, ECampSort::Player, {-3, 0, 0});
    CharacterFSMController* enemy = c.enemies ? AddUnit(101, ECampSort::Enemy, {3, 0, 0}) : nullptr;
    // Only StartBattle brings a manager into this test. The row without one skips it, and the last
    // check relies on that.
    if (c.manager) ASSERT_TRUE(StartBattle()->StartFlag());
    Panel panel = MakePanel();
    panel.debug->OnClickIngameSuccess();
    // With an empty enemy camp a forced loss would still be a real one.
    if (c.enemies) panel.debug->OnClickIngameFail();
    EXPECT_TRUE(EndEvents().empty());
    EXPECT_FALSE(player->ObjDataBaseProperty.DeadFlag);
    if (enemy) EXPECT_FALSE(enemy->ObjDataBaseProperty.DeadFlag);
    // TryInstance looks without creating, so the check cannot itself produce the manager it wants
    // absent.
    if (!c.manager) EXPECT_EQ(FieldInfoForTest::TryInstance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Guards, GameDebugGuardTest,
                         ::testing::Values(GuardCase{"OutsideTheStageScene", false, true, true, true},
                                           GuardCase{"NoInBattlePanel", true, false, true, true},
                                           GuardCase{"NoBattleFieldManager", true, true, false, true},
                                           GuardCase{"EmptyEnemyCamp", true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class GameDebugOutcomeTest : public GameDebugTest, public ::testing::WithParamInterface<bool> {};

// The parameter is true for a forced win and false for a forced loss. The camps are unequal, one
// player against two enemies, so a win has to kill more than one unit.
TEST_P(GameDebugOutcomeTest, ForcedOutcomeEndsTheBattleOnceWithItsWinner) {
    const bool playerWins = GetParam();
    BuildField();
    OpenStageInterface(true, true);
    AddUnit(1, ECampSort::Player, {-8, 0, 0});
    AddUnit(101, ECampSort::Enemy, {8, 0, 0});
    AddUnit(101, ECampSort::Enemy, {8, 0, 3});
    FieldInfoForTest* field = StartBattle();
    // The camps start 16 units apart, and the assertion after these two steps confirms that the
    // battle has not ended by itself before the button is pressed.
    Step(2);
    ASSERT_TRUE(EndEvents().empty());
    Panel panel = MakePanel();
    const auto force = [&] {
        playerWins ? panel.debug->OnClickIngameSuccess() : panel.debug->OnClickIngameFail();
    };
    // No step runs between the press and the checks, so the end event, the win flags and the
    // deaths must all happen inside the call.
    force();
    ASSERT_EQ(EndEvents().size(), 1u);
    EXPECT_EQ(EndEvents()[0], playerWins);
    EXPECT_EQ(field->PlayerWinFlag, playerWins);
    EXPECT_EQ(field->EnemyWinFlag, !playerWins);
    // The losing camp is walked: both enemies after a win, the single player unit after a loss.
    for (const auto& unit : playerWins ? field->EnemyCamp : field->PlayerCamp)
        EXPECT_TRUE(unit->ObjDataBaseProperty.DeadFlag);
    // Neither a second press nor ten more steps, in which the battle sees a camp of dead units,
    // may raise another end event.
    force();
    Step(10);
    EXPECT_EQ(EndEvents().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GameDebugOutcomeTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Win" : "Loss"); });

// ---- save record ----

struct StagesCase {
    const char* name;
    // Pointer to the handler under test, so both actions run through the same body.
    void (GameDebug::*action)();
    // Difficulty that each saved row must hold after the action: 3 for all cleared, 0 for all
    // uncleared.
    int cleared;
    bool logsDone;
};

TEST_F(GameDebugTest, AllStagesTouchOnlySavedRowsAndKeepTheStageChoiceInMemory) {
    const StagesCase cases[] = {
        {"all cleared", &GameDebug::OnClickAllStageSuccess, 3, true},
        {"all uncleared", &GameDebug::OnClickAllStageReset, 0, false},
    };
    for (const StagesCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRecord();
        // This reference is read again after the later reset and load, so both must work on the
        // same record object and not replace it.
        GameSaveData& data = GameSaveData::Data();
        data.GetStageData(1).clearedDifficulty = 1;
        data.GetStageData(2).clearedDifficulty = 2;
        // These two values part ways. The difficulty is saved as 3 and comes back from the record
        // as 1. The stage choice is saved as 7 and becomes 1 in memory, yet the record still gives
        // 7 when loaded.
        data.currentDifficulty = 3;
        data.currentStageTID = 7;
        ASSERT_TRUE(GameSaveData::Save());
        // The log is shared by both cases, and the first one has already written this line when
        // the second starts, so only the difference is compared.
        const int doneBefore = Logged("AllStageSuccess Done.");

        Panel panel = MakePanel();
        (panel.debug->*c.action)();
        EXPECT_EQ(data.currentStageTID, 1);
        EXPECT_EQ(Logged("AllStageSuccess Done.") - doneBefore, c.logsDone ? 1 : 0);

        // Memory is cleared before loading, so the rows checked below can only come from the saved
        // record. They are the two rows for stages 1 and 2 saved above.
        ResetRecord();
        GameSaveData::Load();
        ASSERT_EQ(data.stageList.size(), 2u) << "rows never saved stay absent";
        for (const StageSaveData& row : data.stageList)
            EXPECT_EQ(row.clearedDifficulty, c.cleared) << row.stageTID;
        EXPECT_EQ(data.currentDifficulty, 1);
        EXPECT_EQ(data.currentStageTID, 7) << "the stage choice is not saved";
    }
}

TEST_F(GameDebugTest, SaveResetClearsTheProgressAndSelectsStageOne) {
    GameSaveData& data = GameSaveData::Data();
    data.gemCount = 5000;
    data.GetStageData(4).clearedDifficulty = 3;
    data.GetUnitData(1).level = 6;
    data.currentStageTID = 9;
    Panel panel = MakePanel([](GameDebug& debug, engine::GameObject& go) {
        debug.gameSaveDataResetButton = AddButton(go, "GameSaveDataReset");
    });
    // Pressing through onClick also proves that showing the panel connected the button to its
    // handler.
    panel.debug->gameSaveDataResetButton->onClick.Invoke();
    EXPECT_TRUE(data.stageList.empty());
    EXPECT_TRUE(data.unitList.empty());
    EXPECT_EQ(static_cast<int>(data.gemCount), GameSaveData::defaultGemCount);
    EXPECT_EQ(data.currentStageTID, 1);
    EXPECT_EQ(Logged("Game Save Data Reset Done."), 1);
}

// ---- budget ----

TEST_F(GameDebugTest, BudgetButtonsAddAThousandAndZero) {
    Panel panel = MakePanel([](GameDebug& debug, engine::GameObject& go) {
        debug.mineral1000Button = AddButton(go, "Mineral1000");
        debug.mineralResetButton = AddButton(go, "MineralReset");
    });
    // Neither button can give -1, so a later 0 shows that the reset reached the subscriber.
    int seen = -1;
    auto sub = StageMainController::currentStageMineral.Subscribe([&](const int& v) { seen = v; });
    StageMainController::currentStageMineral = 250;
    panel.debug->mineral1000Button->onClick.Invoke();
    panel.debug->mineral1000Button->onClick.Invoke();
    // 250 plus two presses of 1000 makes 2250: the button adds to the budget and does not set it.
    EXPECT_EQ(seen, 2250);
    panel.debug->mineralResetButton->onClick.Invoke();
    EXPECT_EQ(seen, 0);
    // The callback writes to the local variable seen, while the budget is static and TearDown
    // assigns it again. The subscription must therefore end before this function returns.
    sub.Dispose();
}

// ---- the unit switch ----

TEST_F(GameDebugTest, UnitSwitchHidesThePresentUnitsAndShowsExactlyThose) {
    BuildField();
    CharacterFSMController* a = AddUnit(1, ECampSort::Player, {-3, 0, 0});
    CharacterFSMController* b = AddUnit(101, ECampSort::Enemy, {3, 0, 0});
    engine::Toggle* toggle = nullptr;
    // The returned panel is not needed, since toggle is captured by reference and drives
    // everything below.
    MakePanel([&](GameDebug& debug, engine::GameObject& go) {
        toggle = AddToggle(go, "VisibleUnit", true);
        debug.visibleUnitButton = toggle;
    });
    // Starting on, the first showing hides nothing.
    EXPECT_TRUE(a->gameObject()->activeSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // Added while the switch is off, so it was not among the units hidden above. Switching on must
    // leave it shown, and the next switching off must take it in as well.
    CharacterFSMController* later = AddUnit(1, ECampSort::Player, {-3, 0, 3});
    toggle->SetIsOn(true);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_TRUE(later->gameObject()->activeSelf());

    // Destroyed while hidden: switching on skips it.
    toggle->SetIsOn(false);
    // DestroyImmediate removes the unit at once, so the panel still remembers a unit that no
    // longer exists when the switch goes on.
    engine::DestroyImmediate(b->gameObject());
    toggle->SetIsOn(true);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(later->gameObject()->activeSelf());
}

TEST_F(GameDebugTest, UnitSwitchStartingOffHidesAtTheFirstShowing) {
    BuildField();
    CharacterFSMController* unit = AddUnit(1, ECampSort::Player, {-3, 0, 0});
    Panel panel = MakePanel([&](GameDebug& debug, engine::GameObject& go) {
        debug.visibleUnitButton = AddToggle(go, "VisibleUnit", false);
    });
    // No frame is stepped after MakePanel, so both the wiring and the hiding must happen during
    // the activation itself.
    EXPECT_TRUE(panel.debug->wired());
    EXPECT_TRUE(panel.object->activeSelf()) << "the panel stays shown";
    EXPECT_FALSE(unit->gameObject()->activeSelf());
    // Hidden and shown again, the switch still brings the unit back.
    panel.object->SetActive(false);
    // The units hidden at the first showing must still be remembered after the second, or the
    // switch would have nothing to bring back.
    panel.object->SetActive(true);
    panel.debug->visibleUnitButton->SetIsOn(true);
    EXPECT_TRUE(unit->gameObject()->activeSelf());
}

// ---- rewarded video ----

class CountingVideo : public IRewardedVideoController {
public:
    void SetEnabled(bool) override {}
    void RequestRewardBasedVideo() override { ++requests; }
    bool ShowRewardBasedVideo() override {
        ++shows;
        // Reports the video as shown; the test looks only at the counters.
        return true;
    }
    int requests = 0, shows = 0;
};

TEST_F(GameDebugTest, VideoButtonsReachTheControllerWhenThereIsOne) {
    CountingVideo video;
    Panel panel = MakePanel([](GameDebug& debug, engine::GameObject& go) {
        debug.requestRewardBasedVideoButton = AddButton(go, "RequestRewardBasedVideo");
        debug.showRewardBasedVideoButton = AddButton(go, "ShowRewardBasedVideo");
    });
    // The first pair of presses finds no controller and must pass quietly; the second pair must be
    // counted once each. The panel exists before either assignment, so the controller has to be
    // looked up at each press and not kept from the wiring.
    GetStartupServices().rewardedVideo = nullptr;
    panel.debug->requestRewardBasedVideoButton->onClick.Invoke();
    panel.debug->showRewardBasedVideoButton->onClick.Invoke();
    // This points to a local of the test; TearDown puts the saved services back, so the next test
    // does not inherit it.
    GetStartupServices().rewardedVideo = &video;
    panel.debug->requestRewardBasedVideoButton->onClick.Invoke();
    panel.debug->showRewardBasedVideoButton->onClick.Invoke();
    EXPECT_EQ(video.requests, 1);
    EXPECT_EQ(video.shows, 1);
}

// ---- the singleton look-up ----

class PlainSingleton : public Generic::ComponentSingleton<PlainSingleton> {};

// Runs the same life cycle on a type from either singleton template: absent, placed, destroyed. No
// T may exist on entry, and none is left on return.
template <class T>
void ExpectTryInstanceFindsButNeverCreates() {
    EXPECT_EQ(T::TryInstance(), nullptr);
    // A null result alone would not rule out an object made along the way, so the scene is
    // searched as well.
    EXPECT_TRUE(engine::FindObjectsOfType<T>(true).empty());
    engine::GameObject* go = engine::GameObject::Create("Placed");
    auto* placed = go->AddComponent<T>();
    EXPECT_EQ(T::TryInstance(), placed);
    engine::DestroyImmediate(go);
    // The instance found a moment ago must be forgotten once its object is destroyed, not handed
    // out as a stale pointer.
    EXPECT_EQ(T::TryInstance(), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<T>(true).empty());
}

// No field is built and no battle started here, so the first type begins without an instance as
// the helper requires.
TEST_F(GameDebugTest, TryInstanceFindsButNeverCreates) {
    {
        SCOPED_TRACE("BattleGame::ComponentSingleton");
        ExpectTryInstanceFindsButNeverCreates<FieldInfoForTest>();
    }
    {
        SCOPED_TRACE("Generic::ComponentSingleton");
        ExpectTryInstanceFindsButNeverCreates<PlainSingleton>();
    }
}

}  // namespace devtools_test

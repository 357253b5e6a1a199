/*
 * Checks the rules in BattleGame::PublicMethod against table rows and a save record that each test
 * builds itself. Stage clears are stored as 0 for none and 1 to 3 for Normal to Hell, and chapter
 * unlocks, difficulty tabs and earned statues all follow from them. StageRulesTest supplies the
 * chapters and clears, MapVariantTest adds a running engine with a fixture scene, and
 * StatueRulesTest adds statue rows and selections. Tables and the record are shared state, so a
 * test that needs other rows empties the table first. Several tests also check whether a call adds
 * save rows or writes the file, because some refusals do and others do not.
 */
#include <array>
#include <string>
#include <vector>

#include "app/RulesFixture.h"
#include "app/data/StageRules.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace {

using namespace rules_test;
namespace PM = BattleGame::PublicMethod;
using engine::GameObject;
using SD = StageDifficulty;

class StageRulesTest : public RulesFixture {
protected:
    // Chapter 1 (stages 1, 2) is open; chapter 2 (stage 3) needs chapter 1; chapter 3 names a
    // chapter that has no row.
    void Chapters() {
        AddChapter(1, 0);
        AddChapter(2, 1);
        AddChapter(3, 99);
        // The arguments are stage id, chapter id and slot, with slots counted from 0 within the
        // chapter.
        AddStage(1, 1, 0);
        AddStage(2, 1, 1);
        AddStage(3, 2, 0);
    }
    void Cleared(const std::vector<int>& byStage) {
        int tid = 1;
        // The position in the list gives the stage id, starting at 1, so {2, 3, 0} stores 2 for
        // stage 1, 3 for stage 2 and 0 for stage 3. Values are overwritten, so the cases of one
        // test do not build on each other.
        for (int d : byStage) Rec().GetStageData(tid++).clearedDifficulty = d;
    }
};

TEST_F(StageRulesTest, StageLookups) {
    StageTable& s = AddStage(5, 2, 3);
    s.MineralCap_Normal = 10;
    s.MineralCap_Hard = 12;
    s.MineralCap_Hell = 15;
    AddStage(6, 2, 1);
    AddStage(7, 2, 3);  // same chapter and slot as stage 5, loaded later

    // The scene name counts slots from 1: chapter 2, slot 3 gives Stage_2_4.
    EXPECT_EQ(PM::GetStageSceneName(5), "Stage_2_4");
    EXPECT_EQ(PM::GetStageSceneName(8), "");
    EXPECT_EQ(PM::GetStageGroupTID(6), 2);
    EXPECT_EQ(PM::GetStageGroupTID(8), 0);
    // Stages 5 and 7 both match, and the one loaded first is returned. A pair that matches nothing
    // gives -1, unlike the 0 for the chapter of an unknown stage.
    EXPECT_EQ(PM::GetStageTID(2, 3), 5);
    EXPECT_EQ(PM::GetStageTID(2, 1), 6);
    EXPECT_EQ(PM::GetStageTID(2, 2), -1);
    EXPECT_EQ(PM::GetStageTID(3, 3), -1);

    struct Case {
        int stage, difficulty, cap;
    };
    // Stage 8 has no row, so its capacity is 0 even on a valid difficulty.
    for (const Case& c : {Case{5, 1, 10}, Case{5, 2, 12}, Case{5, 3, 15}, Case{8, 1, 0}})
        EXPECT_EQ(PM::GetStageMineralCapacity(c.stage, static_cast<SD>(c.difficulty)), c.cap);
    // These lie outside Normal to Hell (1 to 3), so no capacity column fits: the result is 0 with
    // a warning.
    for (int bad : {0, 4, -1}) {
        engine::LogCapture log;
        EXPECT_EQ(PM::GetStageMineralCapacity(5, static_cast<SD>(bad)), 0);
        EXPECT_TRUE(log.Contains("스테이지 난이도를 찾을 수 없습니다. difficulty:" + std::to_string(bad)));
        EXPECT_EQ(log.lines().at(0).first, engine::LogLevel::Warning);
    }
}

TEST_F(StageRulesTest, UnlockChainsAndDifficultyTabs) {
    Chapters();
    struct Case {
        std::vector<int> cleared;  // stages 1, 2, 3
        bool ch2Normal, ch2Hard, ch2Hell, hardTab, hellTab;
    };
    // Chapter 2 opens on a difficulty once every stage of chapter 1 is cleared on it: {2, 3, 0}
    // has a lowest clear of 2, which opens Normal and Hard but not Hell. A tab needs every stage
    // cleared on the difficulty below: {3, 3, 0} keeps the Hard tab shut because of stage 3, and
    // {2, 2, 2} opens Hell.
    const Case cases[] = {
        {{0, 0, 0}, false, false, false, false, false}, {{1, 0, 0}, false, false, false, false, false},
        {{1, 1, 0}, true, false, false, false, false},  {{2, 3, 0}, true, true, false, false, false},
        {{3, 3, 0}, true, true, true, false, false},    {{1, 1, 1}, true, false, false, true, false},
        {{3, 3, 1}, true, true, true, true, false},     {{2, 2, 2}, true, true, false, true, true},
        {{3, 3, 3}, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        Cleared(c.cleared);
        std::string at;
        for (int d : c.cleared) at += std::to_string(d);
        EXPECT_EQ(PM::IsUnlockStageGroup(2, SD::Normal), c.ch2Normal) << at;
        EXPECT_EQ(PM::IsUnlockStageGroup(2, SD::Hard), c.ch2Hard) << at;
        EXPECT_EQ(PM::IsUnlockStageGroup(2, SD::Hell), c.ch2Hell) << at;
        EXPECT_EQ(PM::IsUnlockStage(3, SD::Hard), c.ch2Hard) << at;  // every stage of an open chapter
        EXPECT_TRUE(PM::IsUnlockStageDifficulty(SD::Normal)) << at;
        EXPECT_EQ(PM::IsUnlockStageDifficulty(SD::Hard), c.hardTab) << at;
        EXPECT_EQ(PM::IsUnlockStageDifficulty(SD::Hell), c.hellTab) << at;
        for (SD d : {SD::Normal, SD::Hard, SD::Hell}) {
            // Chapter 1 names 0 as its unlocker, so it is open on every difficulty whatever has
            // been cleared.
            EXPECT_TRUE(PM::IsUnlockStageGroup(1, d)) << at;
            EXPECT_TRUE(PM::IsUnlockStage(2, d)) << at;
            EXPECT_TRUE(PM::IsUnlockStageGroup(3, d)) << at;  // its unlocker has no stages: cleared
            // Chapter 4 and stage 9 have no row at all and stay locked, unlike chapter 3, which
            // has a row but an unlocker without one.
            EXPECT_FALSE(PM::IsUnlockStageGroup(4, d)) << at;
            EXPECT_FALSE(PM::IsUnlockStage(9, d)) << at;
        }
    }
    engine::LogCapture log;
    EXPECT_FALSE(PM::IsUnlockStageDifficulty(static_cast<SD>(0)));
    EXPECT_TRUE(log.Contains("IsUnlockStageDifficulty: unknown difficulty 0"));
}

TEST_F(StageRulesTest, ClearsAddSaveRowsAndStopAtTheFirstOpenStage) {
    Chapters();
    EXPECT_TRUE(PM::IsClearStageGroup(7, SD::Normal));  // a chapter without stages
    EXPECT_TRUE(Rec().stageList.empty());

    // Stage 1 is not cleared, so the answer is known after one stage. Asking about it adds its
    // save row, and stage 2 gets none.
    EXPECT_FALSE(PM::IsClearStage(SD::Normal));
    ASSERT_EQ(Rec().stageList.size(), 1u);  // stages after the first open one are not looked at

    EXPECT_FALSE(PM::IsClearStageGroup(2, SD::Normal));
    ASSERT_EQ(Rec().stageList.size(), 2u);
    // Save rows stand in the order they were first asked for, not by stage id, so stage 3 follows
    // stage 1 here.
    EXPECT_EQ(Rec().stageList[1].stageTID, 3);

    PM::ClearStage(1, SD::Hell);
    PM::ClearStage(2, SD::Hard);
    EXPECT_TRUE(PM::IsClearStage(1, SD::Hard));  // a win on Hell counts on the lower difficulties
    // The lowest clear decides for a chapter: stage 1 is at 3 and stage 2 at 2, so Hard holds and
    // Hell does not.
    EXPECT_TRUE(PM::IsClearStageGroup(1, SD::Hard));
    EXPECT_FALSE(PM::IsClearStageGroup(1, SD::Hell));
    EXPECT_TRUE(PM::CanChangeStageGroupDifficulty(2, SD::Normal));
    EXPECT_TRUE(PM::CanChangeStageGroupDifficulty(1, SD::Hell));
    // Chapter 1's clear has unlocked chapter 2 on Hard, yet the change is refused, because stage 3
    // of chapter 2 has no clear on Normal.
    EXPECT_FALSE(PM::CanChangeStageGroupDifficulty(2, SD::Hard));
    PM::ClearStage(1, SD::Normal);  // sets, never keeps the higher value
    EXPECT_EQ(Rec().GetStageData(1).clearedDifficulty, 1);
    // ClearStage changes the record in memory only; writing it to disk is a separate step.
    EXPECT_FALSE(Saved());

    // With no stages left there is none still open, so the whole game counts as cleared on any
    // difficulty, even though the record holds lower values.
    StageTable::dicTable.clear();
    EXPECT_TRUE(PM::IsClearStage(SD::Hell));
}

class MapVariantTest : public StageRulesTest {
protected:
    void SetUp() override {
        StageRulesTest::SetUp();
        engine::Engine::Init();
        engine::Resources::SetRoot(std::string(BATTLEGAME_TEST_DATA_DIR) + "/app");
        SetSceneLoaderService(nullptr);  // the engine's own loading
    }
    // Undoes SetUp in reverse: the engine goes down before the base fixture does.
    void TearDown() override {
        engine::Resources::SetRoot({});
        engine::Engine::Shutdown();
        StageRulesTest::TearDown();
    }
    // Which of the twelve variants are shown, as "0" and "1" in index order ("-" for a missing one).
    static std::string Shown() {
        std::string out;
        // Find also returns a variant that is itself switched off, as long as the map root is
        // active, so a hidden variant reads "0" and only a missing one reads "-".
        for (std::string_view path : PM::kStageMapVariantPaths) {
            GameObject* go = GameObject::Find(path);
            out += go ? (go->activeSelf() ? '1' : '0') : '-';
        }
        return out;
    }
    static std::string Only(int index) {
        // Only(8) gives "000000001000". The index must be 0 to 11.
        std::string out(12, '0');
        out[static_cast<size_t>(index)] = '1';
        return out;
    }
    void LoadFixtureStage() {
        // The scene name is set by hand because the fixture scene does not follow the
        // Stage_chapter_slot pattern.
        AddStage(1, 1, 0).SceneName = "Stage_Fixture";
        PM::LoadScene_Stage(1);
        // The load goes on after LoadScene_Stage returns, so the engine gets two frames before the
        // scene is checked.
        engine::Engine::StepFrames(2);
        ASSERT_TRUE(engine::SceneManager::GetSceneByName("Stage_Fixture").isLoaded());
        // The row was needed only for loading; the tests add their own rows afterwards.
        StageTable::dicTable.clear();
    }
};

TEST_F(MapVariantTest, OneVariantOfSlotAndDifficultyIsShown) {
    LoadFixtureStage();
    struct Case {
        int slot, difficulty;
        std::string shown;
        bool warns;
    };
    // The index is slot * 3 + difficulty - 1: slot 2 on Hell gives 6 + 2 = 8, and slot 3 on Normal
    // gives 9. The warning cases land just outside 0 to 11: slot 4 on Normal and slot 3 with
    // difficulty 4 both give 12, while slot -1 on Hell and slot 0 with difficulty 0 both give -1.
    const Case cases[] = {
        {2, 3, Only(8), false},  {0, 1, Only(0), false}, {0, 2, Only(1), false}, {3, 1, Only(9), false},
        {3, 3, Only(11), false}, {4, 1, Only(0), true},  // outside the twelve: variant 0
        {-1, 3, Only(0), true},  {0, 0, Only(0), true},  {3, 4, Only(0), true},
    };
    for (const Case& c : cases) {
        // Stage 5 gets a new slot in each case, so its old row must go first; otherwise a second
        // row with the same id would join it.
        StageTable::dicTable.clear();
        AddStage(5, 1, c.slot);
        Rec().currentDifficulty = c.difficulty;
        engine::LogCapture log;
        PM::SetupStageDifficulty(5);
        EXPECT_EQ(Shown(), c.shown) << c.slot << "/" << c.difficulty;
        EXPECT_EQ(log.Contains("SetupStageDifficulty: no map variant"), c.warns)
            << c.slot << "/" << c.difficulty;
    }
    StageTable::dicTable.clear();
    AddStage(5, 1, 2);
    Rec().currentDifficulty = 2;
    engine::LogCapture log;
    PM::SetupStageDifficulty(5);
    // Slot 2 on Hard gives 2 * 3 + 1 = 7.
    EXPECT_TRUE(log.Contains("stageTID:5 difficulty:Hard index:7"));

    PM::SetupStageDifficulty(6);  // no row: variant 0
    EXPECT_EQ(Shown(), Only(0));

    // A missing variant is skipped.
    engine::DestroyImmediate(GameObject::Find("Dummy_Map/Pivot/Slot0_Difficult_Normal"));
    // The destroyed variant is number 0, the fallback itself. Stage 6 has no row and falls back to
    // it, so the other eleven are switched off and nothing is shown.
    PM::SetupStageDifficulty(6);
    std::string shown = Only(0);
    shown[0] = '-';
    EXPECT_EQ(Shown(), shown);
    PM::SetupStageDifficulty(5);
    shown = Only(7);
    shown[0] = '-';
    EXPECT_EQ(Shown(), shown);

    // With the map root hidden nothing can be found, so nothing changes.
    GameObject* map = GameObject::Find("Dummy_Map");
    map->SetActive(false);
    PM::SetupStageDifficulty(6);
    // Slot 2 on Hard is variant 7, left on by the last call for stage 5. Searching from the root's
    // transform still reaches it under a hidden root, and activeSelf reports its own switch, not
    // that of its parents.
    EXPECT_TRUE(map->transform()->Find("Pivot/Slot2_Difficult_Hard")->gameObject()->activeSelf());
}

TEST_F(MapVariantTest, LoadScene_StageReplacesTheScenesAndSkipsAStageWithoutARow) {
    // An extra scene that must be gone afterwards, which shows that a stage load replaces what was
    // open.
    engine::SceneManager::CreateScene("Main");
    LoadFixtureStage();
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Main").IsValid());
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);

    // With a service set, LoadScene_Stage hands it a request and does not load the scene itself.
    SetSceneLoaderService(&loader);
    AddStage(2, 1, 1);
    PM::LoadScene_Stage(2);
    ASSERT_EQ(loader.requests.size(), 1u);
    const SceneLoadRequest& r = loader.requests[0];
    EXPECT_EQ(r.sceneName, "Stage_1_2");
    EXPECT_FALSE(r.onComplete);
    EXPECT_EQ(r.delayAfterLoad, 0.0f);
    EXPECT_EQ(r.startProgress, 0.0f);

    engine::LogCapture log;
    PM::LoadScene_Stage(3);
    // The count is unchanged: the missing row is noticed before the service is asked.
    EXPECT_EQ(loader.requests.size(), 1u);
    EXPECT_TRUE(log.Contains("LoadScene_Stage: stage 3 has no StageTable row"));
    EXPECT_EQ(log.lines().at(0).first, engine::LogLevel::Error);
}

// Records the order in which a button's widgets play.
struct WidgetRecorder : MenuButtonWidget {
    WidgetRecorder(int phase, std::string tag, std::vector<std::string>* played)
        : phase_(phase), tag_(std::move(tag)), played_(played) {}
    int playPhase() const override { return phase_; }
    void Play() override { played_->push_back(tag_); }
    int phase_;
    std::string tag_;
    // Points to a vector owned by the test body. The widgets live until TearDown shuts the engine
    // down, so Play must not run once the body has returned.
    std::vector<std::string>* played_;
};

TEST_F(MapVariantTest, LinkMainMenuPlaysTheActiveButtonsWidgetsByPhase) {
    std::vector<std::string> played;
    GameObject* lobby = GameObject::Create("Lobby");
    GameObject* battle = GameObject::Create("Button_BeginBattle", lobby->transform());
    // The phases are added as 1, 0, 1, 0 on purpose: playing sorts them from low to high and keeps
    // the order of adding within a phase.
    battle->AddComponent<WidgetRecorder>(1, "anim1", &played);
    battle->AddComponent<WidgetRecorder>(0, "active1", &played);
    battle->AddComponent<WidgetRecorder>(1, "anim2", &played)->SetEnabled(false);  // disabled ones play too
    battle->AddComponent<WidgetRecorder>(0, "active2", &played);
    GameObject* unit = GameObject::Create("Button_Unit", lobby->transform());
    unit->AddComponent<WidgetRecorder>(0, "unit", &played);
    unit->SetActive(false);

    // Reaches the widgets of Button_BeginBattle, so its result also covers LinkMainMenu for a
    // visible button.
    PM::GoStageMenu();
    EXPECT_EQ(played, (std::vector<std::string>{"active1", "active2", "anim1", "anim2"}));
    played.clear();
    PM::LinkMainMenu("Button_Unit");  // hidden: not found
    // An unknown name plays nothing, and so does a null button below.
    PM::LinkMainMenu("Button_Nothing");
    PM::PlayButton(nullptr);
    EXPECT_TRUE(played.empty());
    unit->SetActive(true);
    PM::LinkMainMenu("Button_Unit");
    EXPECT_EQ(played, std::vector<std::string>{"unit"});
}

class StatueRulesTest : public StageRulesTest {
protected:
    static void AddStatue(int tid, const char* buff, float value) {
        StatueTable s;
        s.TID = tid;
        s.BuffStat = buff;
        s.Value = value;
        Add(s);
    }
    // Writes the save row directly and so passes by the checks for earned statues and free slots
    // that SetActiveStatue makes.
    static void Select(int tid, bool on = true) { Rec().GetStatueData(tid).selected = on; }
};

TEST_F(StatueRulesTest, BuffSumsOverActiveStatuesByExactKind) {
    AddStatue(1, "Dmg", 3.0f);
    AddStatue(2, "Dmg", 4.5f);
    AddStatue(3, "dmg", 10.0f);
    AddStatue(4, "Reduce", 2.0f);
    AddStatue(5, "Spd", 0.1f);
    Select(1);
    Select(2);
    Select(3);
    Select(4, false);
    Select(5);
    Select(6);  // no table row
    Select(5);  // one row per statue, however often it is asked for
    // Statues 1 and 2 add up to 3 + 4.5 = 7.5. Statue 3 is left out because "dmg" differs in
    // letter case and is a kind of its own.
    EXPECT_FLOAT_EQ(PM::GetStatueBuffValue("Dmg"), 7.5f);
    EXPECT_FLOAT_EQ(PM::GetStatueBuffValue("dmg"), 10.0f);
    // A statue of this kind exists but is switched off, so it adds nothing; a kind that no statue
    // has, such as "Atkspd" below, gives 0 as well.
    EXPECT_EQ(PM::GetStatueBuffValue("Reduce"), 0.0f);
    EXPECT_FLOAT_EQ(PM::GetStatueBuffValue("Spd"), 0.1f);
    EXPECT_EQ(PM::GetStatueBuffValue("Atkspd"), 0.0f);
    // The count comes from the save rows: 1, 2, 3, 5 and 6 are on. Statue 6 takes up a slot
    // although it has no table row and gives no buff.
    EXPECT_EQ(PM::GetActivateStatueCount(), 5);
    EXPECT_TRUE(PM::IsMaxActiveStatue());
    EXPECT_TRUE(PM::IsActiveStatue(6));
    EXPECT_FALSE(PM::IsActiveStatue(4));
    const size_t rows = Rec().statueList.size();
    EXPECT_FALSE(PM::IsActiveStatue(40));
    EXPECT_EQ(Rec().statueList.size(), rows);  // asking adds no row
}

TEST_F(StatueRulesTest, AwardsAreJudgedByTheFirstChapterThatNamesTheStatue) {
    // Chapter 1 awards 11, 12, 13; chapter 2 awards 12 again on Normal, then 14 and 15.
    AddChapter(1, 0, 11, 12, 13);
    // The three award columns stand for Normal, Hard and Hell. Statue 12 is on Hard in chapter 1
    // and on Normal here, and chapter 1 decides its grade.
    AddChapter(2, 1, 12, 14, 15);
    AddStage(1, 1, 0);
    AddStage(2, 2, 0);
    for (int tid : {11, 12, 13, 14, 15, 16}) AddStatue(tid, "Dmg", 1.0f);
    struct Case {
        int statue;
        SD grade;
    };
    // Statue 16 is awarded by no chapter and 17 has no row; both fall back to Normal.
    for (const Case& c : {Case{11, SD::Normal}, Case{12, SD::Hard}, Case{13, SD::Hell}, Case{14, SD::Hard},
                          Case{15, SD::Hell}, Case{16, SD::Normal}, Case{17, SD::Normal}})
        EXPECT_EQ(PM::GetStatueGrade(c.statue), c.grade) << c.statue;

    struct Enable {
        std::vector<int> cleared;     // stages 1, 2
        std::array<bool, 5> enabled;  // statues 11 to 15
    };
    // A statue is earned when its chapter is cleared on its grade or higher. {3, 1} clears chapter
    // 1 on Hell, which gives 11, 12 and 13, but chapter 2 only on Normal, too low for 14 (Hard)
    // and 15 (Hell).
    const Enable cases[] = {
        {{0, 0}, {false, false, false, false, false}}, {{1, 0}, {true, false, false, false, false}},
        {{1, 3}, {true, false, false, true, true}},  // 12 waits for chapter 1 on Hard
        {{2, 0}, {true, true, false, false, false}},   {{3, 1}, {true, true, true, false, false}},
    };
    for (const Enable& c : cases) {
        Cleared(c.cleared);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(PM::IsEnableStatue(11 + i), c.enabled[i]) << 11 + i;
    }
    // Awarded by no chapter: earned while no stage belongs to a chapter 0.
    EXPECT_TRUE(PM::IsEnableStatue(16));
    // Stage 3 belongs to chapter 0 and is not cleared, so chapter 0 is no longer empty and statue
    // 16 is lost.
    AddStage(3, 0, 0);
    EXPECT_FALSE(PM::IsEnableStatue(16));
}

TEST_F(StatueRulesTest, SwitchingStatuesWithItsRefusals) {
    AddChapter(1, 0, 1, 2, 3);
    AddChapter(2, 1, 4, 5, 6);
    AddStage(1, 1, 0);
    AddStage(2, 2, 0);
    for (int tid = 1; tid <= 6; ++tid) AddStatue(tid, "Dmg", 1.0f);
    Cleared({3, 1});  // earned: 1, 2, 3, 4
    Rec().statueMaxActivateCount = 3;

    // The result tells whether the statue is on afterwards, so a refusal gives false. The last
    // argument asks for a popup on refusal.
    EXPECT_FALSE(PM::SetActiveStatue(5, true, true));  // not earned
    EXPECT_EQ(popups.texts, std::vector<std::string>{"<Msg_StatueIsNotReady>"});
    // Refusing an unearned statue still writes the file, with the statue stored as off.
    EXPECT_NE(SavedJson().find(R"("statueList":[{"statueTID":5,"selected":false}])"), std::string::npos);

    for (int tid : {1, 2, 3}) EXPECT_TRUE(PM::SetActiveStatue(tid, true, true)) << tid;
    popups.texts.clear();
    // Removes the file written by the earlier calls, so that Saved() tells whether the next one
    // writes. A refusal for lack of slots does not.
    std::filesystem::remove(dir / "game.dat");
    EXPECT_FALSE(PM::SetActiveStatue(4, true, true));  // every slot taken
    EXPECT_EQ(popups.texts, std::vector<std::string>{"<Msg_StatueOverCount>"});
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(PM::IsActiveStatue(4));
    EXPECT_FALSE(PM::SetActiveStatue(4, true, false));
    EXPECT_EQ(popups.texts.size(), 1u);

    // All three slots are full, but statue 2 already holds one of them, so the limit does not stop
    // it.
    EXPECT_TRUE(PM::SetActiveStatue(2, true, true));  // already on: accepted
    EXPECT_TRUE(Saved());
    // False is the new state here, not a failure.
    EXPECT_FALSE(PM::SetActiveStatue(2, false, true));  // off: saved, no popup
    EXPECT_FALSE(PM::IsActiveStatue(2));
    EXPECT_EQ(popups.texts.size(), 1u);
    // Switching statue 2 off freed the slot that statue 4 was refused before.
    EXPECT_TRUE(PM::SetActiveStatue(4, true, true));
    EXPECT_EQ(PM::GetActivateStatueCount(), 3);

    // A statue switched on before its chapter lost its clear (an edited file) is switched off.
    Select(6);
    // With room for ten the slot limit cannot be the cause, so the refusal comes from the missing
    // clear: statue 6 needs chapter 2 on Hell, and it is cleared only on Normal.
    Rec().statueMaxActivateCount = 10;
    EXPECT_FALSE(PM::SetActiveStatue(6, true, false));
    EXPECT_FALSE(PM::IsActiveStatue(6));
    EXPECT_NE(SavedJson().find(R"({"statueTID":6,"selected":false})"), std::string::npos);
}

}  // namespace

namespace {

using namespace rules_test;

TEST_F(StatueRulesTest, WithoutAPopupPanelTheRefusalIsLogged) {
    // With neither service set, the message goes to the log, and its text is taken from the
    // GameText row.
    SetPopupService(nullptr);
    SetTextService(nullptr);
    GameText t;
    t.TID = "Msg_StatueIsNotReady";
    t.Eng = "Clear the chapter first.";
    Add(t);
    AddStage(1, 0, 0);  // statue 1 is awarded by no chapter: earned only while chapter 0 has no stage
    engine::LogCapture log;
    EXPECT_FALSE(BattleGame::PublicMethod::SetActiveStatue(1, true, true));
    EXPECT_TRUE(
        log.Contains("Popup confirm (no popup panel): title \"\", text \"Clear the chapter first.\""));
    // Without a row for the text, the id itself is shown.
    GameText::dicTable.clear();
    ShowConfirmText("Msg_StatueOverCount");
    EXPECT_TRUE(log.Contains("text \"Msg_StatueOverCount\""));
}

}  // namespace

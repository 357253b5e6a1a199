/*
 * Checks the statue screens of the lobby: the scrolling grid with its toggles, the summary panel
 * and the cell that shows a chapter's reward. Tests write clears and selections straight into
 * GameSaveData, build the widgets, run frames with Step, then compare widgets, popup and save
 * data. The static tables, the save data and the widgets share state, so tables and clears are
 * normally set before BuildGrid fills the cells. In these tests a chapter owns three consecutive
 * statues, one per difficulty: chapter 2 earns 4 on Normal, 5 on Hard and 6 on Hell.
 */
#include <string>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/StageRules.h"
#include "stage/LobbyMenuFixture.h"
#include "stage/lobby/StatueBinders.h"
#include "stage/lobby/StatueInfoPresenter.h"
#include "stage/lobby/StatueItemPresenter.h"
#include "stage/lobby/StatueScrollViewPresenter.h"

namespace stage_test {
namespace {

using engine::GameObject;

// Height of a row and of its cells, and the unit for view heights: 3 * 200 keeps three rows,
// statues 1 to 9, in view at once.
constexpr float kRowHeight = 200;

class StatueTest : public LobbyMenuFixture {
protected:
    // Keeps the first `count` statues of the table.
    static void KeepStatues(int count) {
        // The rows are copied out first because Clear empties the table they come from. `count`
        // must not exceed the table's size, as the loop indexes the copy without a check.
        std::vector<StatueTable> rows(StatueTable::dicTable.begin(), StatueTable::dicTable.end());
        StatueTable::dicTable.clear();
        for (int i = 0; i < count; ++i)
            StatueTable::dicTable.Add(rows[static_cast<size_t>(i)].TID, rows[static_cast<size_t>(i)]);
    }
    // Every stage of the chapter won at the difficulty.
    static void ClearChapter(int stageGroupTID, StageDifficulty difficulty) {
        // Overwrites the recorded difficulty, even with a lower one, so tests that mix
        // difficulties set Normal for all chapters first and raise single chapters to Hard
        // afterwards.
        for (const StageTable& row : StageTable::dicTable)
            if (row.GroupTID == stageGroupTID)
                GameSaveData::Data().GetStageData(row.TID).clearedDifficulty = static_cast<int>(difficulty);
    }
    // Sets the saved flag directly, past the earned and free slot checks of a real switch, so a
    // test can start from a selection the player could not make.
    static void Select(std::initializer_list<int> statues) {
        for (int tid : statues) GameSaveData::Data().GetStatueData(tid).selected = true;
    }
    // Follows the order of the save list, not the ids: after Select({1, 4, 2, 13}) the result is
    // 1, 4, 2, 13.
    static std::vector<int> Selected() {
        std::vector<int> out;
        for (const StatueSaveData& row : GameSaveData::Data().statueList)
            if (row.selected) out.push_back(row.statueTID);
        return out;
    }

    // A cell with every widget; with a toggle unless told otherwise.
    static StatueItemPresenter* MakeCell(const std::string& name, GameObject* parent, float x,
                                         bool toggle = true) {
        // All cells of a row share y = 0 and differ in x alone. Without a toggle, selectedToggle
        // stays unset, which the presenter has to cope with.
        GameObject* go = Box(name, parent->transform(), {x, 0}, {180, kRowHeight})->gameObject();
        auto* cell = go->AddComponent<StatueItemPresenter>();
        cell->nameText = Widget<engine::Text>("Name", go);
        cell->unlockConditionText = Widget<engine::Text>("UnlockCondition", go);
        cell->statueImage = Widget<engine::Image>("Statue", go);
        cell->gradeImage = Widget<engine::Image>("Grade", go);
        cell->unlockBackgroundImage = Widget<engine::Image>("UnlockBackground", go);
        cell->buffTypeImage = Widget<engine::Image>("BuffType", go);
        cell->buffValueText = Widget<engine::Text>("BuffValue", go);
        if (toggle) {
            GameObject* t = Box("Toggle", go->transform(), {0, -150}, {40, 40})->gameObject();
            t->AddComponent<engine::Image>();
            cell->selectedToggle = engine::Ref<engine::Toggle>(t->AddComponent<engine::Toggle>());
        }
        return cell;
    }

    // The grid: rows of three cells (plus a decoration between the second and third when asked,
    // which still takes a column) in a view `viewHeight` high.
    void BuildGrid(float viewHeight = 3 * kRowHeight, bool decoration = false) {
        // Child order decides the columns, so the ornament has to be created between Cell1 and
        // Cell2. The presenter receives its list before the root is activated, and the Step at the
        // end lets the rows fill before a test looks at them.
        grid_ = MakeList("StatueScrollView", viewHeight, kRowHeight);
        MakeCell("Cell0", grid_.row, 0);
        MakeCell("Cell1", grid_.row, 200);
        if (decoration) Box("Ornament", grid_.row->transform(), {380, 0}, {20, 20});
        MakeCell("Cell2", grid_.row, 400);
        presenter_ = grid_.root->AddComponent<StatueScrollViewPresenter>();
        presenter_->loopListView = engine::Ref<engine::RecyclingListView>(grid_.list);
        grid_.root->SetActive(true);
        Step();
    }
    std::vector<engine::RecyclingListItem*> Rows() const { return ShownRows(grid_.list); }
    // Hidden cells are included: the last row of seven statues still returns three cells, two of
    // them inactive.
    static std::vector<StatueItemPresenter*> Cells(engine::RecyclingListItem* row) {
        return PublicMethod::GetComponentsInChildren<StatueItemPresenter>(row->gameObject());
    }
    // The shown cell of a statue.
    StatueItemPresenter* CellOf(int statueTID) const {
        // Searches the shown rows only. A statue scrolled out of view records a failure and gives
        // null, so ask for statues in view, and ask again after scrolling because cells are reused
        // for other statues.
        for (auto* row : Rows())
            for (auto* cell : Cells(row))
                if (cell->gameObject()->activeSelf() && cell->statueTID == statueTID) return cell;
        ADD_FAILURE() << "no shown cell of statue " << statueTID;
        return nullptr;
    }
    // The toggle as the player's tap leaves it.
    void Switch(StatueItemPresenter* cell, bool on) {
        // The frame after the change gives the presenter time to accept the switch or to put the
        // toggle back, so callers can check the outcome at once.
        cell->selectedToggle->SetIsOn(on);
        Step();
    }

    // Filled by BuildGrid; Rows, Cells of its rows and CellOf have nothing to work on before that
    // call.
    ListParts grid_;
    StatueScrollViewPresenter* presenter_ = nullptr;
};

TEST_F(StatueTest, SevenStatuesFillThreeRowsOfThreeAndHideTheLastTwoCells) {
    KeepStatues(7);
    ClearChapter(1, StageDifficulty::Hard);  // earns statues 1 and 2
    BuildGrid();

    EXPECT_EQ(presenter_->Rows(), 3);
    ASSERT_EQ(grid_.list->itemCount(), 3);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(rows[static_cast<size_t>(r)]->isInitHandlerCalled);
        auto cells = Cells(rows[static_cast<size_t>(r)]);
        ASSERT_EQ(cells.size(), 3u);
        for (int c = 0; c < 3; ++c) {
            StatueItemPresenter* cell = cells[static_cast<size_t>(c)];
            // Statues run left to right, then down: row 2, column 0 is 2 * 3 + 0 + 1 = 7, and
            // columns 1 and 2 would be 8 and 9, which must be hidden.
            const int tid = r * 3 + c + 1;
            SCOPED_TRACE("statue " + std::to_string(tid));
            if (tid > 7) {
                EXPECT_FALSE(cell->gameObject()->activeSelf());
                continue;
            }
            ASSERT_TRUE(cell->gameObject()->activeSelf());
            EXPECT_EQ(cell->statueTID, tid);
            const StatueTable* row = StatueTable::Get(tid);
            const bool earned = PublicMethod::IsEnableStatue(tid);
            // A Hard clear also earns the Normal statue, giving 1 and 2. Statue 3 needs Hell, so
            // it keeps its condition text and locked background.
            EXPECT_EQ(earned, tid <= 2);
            EXPECT_EQ(cell->nameText->text, Localization::GetText(row->CodeName));
            EXPECT_EQ(cell->unlockConditionText->text, Localization::GetText(row->UI_Reward_Info));
            EXPECT_EQ(cell->unlockConditionText->gameObject()->activeSelf(), !earned);
            EXPECT_EQ(cell->unlockBackgroundImage->enabled(), !earned);
            EXPECT_EQ(cell->buffValueText->text, PublicMethod::FormatGeneral(row->Value));
            EXPECT_FALSE(cell->selectedToggle->isOn());
        }
    }
    EXPECT_EQ(CellOf(3)->buffValueText->text, "0.1");
    EXPECT_EQ(CellOf(7)->buffValueText->text, "0.05");
}

TEST_F(StatueTest, EveryChildOfARowTakesAColumn) {
    KeepStatues(7);
    BuildGrid(3 * kRowHeight, true);
    auto cells = Cells(Rows()[0]);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->statueTID, 1);
    EXPECT_EQ(cells[1]->statueTID, 2);
    // With the ornament in column 2, Cell2 sits in column 3 of row 0 and shows statue 3 + 1 = 4.
    EXPECT_EQ(cells[2]->statueTID, 4) << "the ornament took column 2";
}

TEST_F(StatueTest, SwitchOutcomes) {
    struct Case {
        const char* name;
        std::vector<int> selectedBefore;
        int statue;
        bool on;
        bool expectOn;
        const char* popup;  // empty: none
        bool expectSaved;
    };
    // Four slots are available, so {1, 4, 5, 7} is full. The two refusals differ in the save: the
    // one for a full selection must leave it unwritten, the one for an unearned statue is expected
    // to write it.
    const Case cases[] = {
        {"on with a free slot", {1, 4}, 2, true, true, "", true},
        {"on with all slots used", {1, 4, 5, 7}, 2, true, false, "Msg_StatueOverCount", false},
        {"on before it is earned", {1}, 3, true, false, "Msg_StatueIsNotReady", true},
        {"off", {1, 4, 5, 7}, 5, false, false, "", true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp for the first case. Later cases rebuild the fixture
        // so that no selection, popup or grid carries over, and the last one is left to the
        // framework's own TearDown.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        for (int chapter : {1, 2, 3}) ClearChapter(chapter, StageDifficulty::Normal);
        ClearChapter(1, StageDifficulty::Hard);
        ClearChapter(2, StageDifficulty::Hard);  // earned: 1, 2, 4, 5, 7
        for (int tid : c.selectedBefore) GameSaveData::Data().GetStatueData(tid).selected = true;
        BuildGrid();
        // Marked after the grid is built, so only a save caused by the switch itself counts.
        MarkSave();

        StatueItemPresenter* cell = CellOf(c.statue);
        ASSERT_NE(cell, nullptr);
        Switch(cell, c.on);
        // Toggle and save data must agree: a refused switch has to flip the toggle back off, not
        // just leave the statue inactive.
        EXPECT_EQ(cell->selectedToggle->isOn(), c.expectOn);
        EXPECT_EQ(PublicMethod::IsActiveStatue(c.statue), c.expectOn);
        EXPECT_EQ(ConfirmText(), *c.popup ? Localization::GetText(c.popup) : "");
        EXPECT_EQ(SavedSinceMark(), c.expectSaved);
    }
}

TEST_F(StatueTest, FreeingASlotLetsTheRefusedStatueOn) {
    for (int chapter : {1, 2, 3}) ClearChapter(chapter, StageDifficulty::Normal);
    ClearChapter(1, StageDifficulty::Hard);
    Select({1, 4, 7, 2});
    KeepStatues(7);
    BuildGrid();
    // Statue 5 is earned only after its cell was filled. The switch must therefore judge by the
    // clears at that moment, or it would report the statue as not ready instead of the full
    // selection.
    ClearChapter(2, StageDifficulty::Hard);

    Switch(CellOf(5), true);
    EXPECT_EQ(ConfirmText(), Localization::GetText("Msg_StatueOverCount"));
    EXPECT_FALSE(CellOf(5)->selectedToggle->isOn());
    // Closed here so that the later ConfirmShown check speaks for the second attempt alone.
    CloseConfirm();

    Switch(CellOf(4), false);
    Switch(CellOf(5), true);
    EXPECT_TRUE(CellOf(5)->selectedToggle->isOn());
    EXPECT_FALSE(ConfirmShown());
    // Statue 4 has dropped out and 5 comes last, in save list order.
    EXPECT_EQ(Selected(), (std::vector<int>{1, 7, 2, 5}));
}

TEST_F(StatueTest, TappingTheToggleSwitchesTheStatue) {
    ClearChapter(1, StageDifficulty::Normal);
    BuildGrid();
    // Goes through a tap on the toggle's object instead of SetIsOn, so the input path is covered
    // too. Statue 1 needs no more than the Normal clear.
    Tap(CellOf(1)->selectedToggle->gameObject());
    EXPECT_TRUE(PublicMethod::IsActiveStatue(1));
    Tap(CellOf(1)->selectedToggle->gameObject());
    EXPECT_FALSE(PublicMethod::IsActiveStatue(1));
}

TEST_F(StatueTest, SummaryCountsAndAddsTheSelectedStatuesPerKind) {
    for (int chapter : {1, 2, 3}) ClearChapter(chapter, StageDifficulty::Normal);
    ClearChapter(2, StageDifficulty::Hard);
    Select({1, 5, 7});  // Dmg 2 + 4, Atkspd 0.05
    GameObject* panel = Box("StatueInfo", canvas_->transform(), {0, 0}, {300, 300})->gameObject();
    auto* info = panel->AddComponent<StatueInfoPresenter>();
    info->totalStatueCountInfoText = Widget<engine::Text>("Count", panel);
    info->totalDefenceValueText = Widget<engine::Text>("Defence", panel);
    info->totalDamageValueText = Widget<engine::Text>("Damage", panel);
    info->totalAttackSpeedValueText = Widget<engine::Text>("AttackSpeed", panel);
    info->totalMovementSpeedValueText = Widget<engine::Text>("MoveSpeed", panel);
    Step();
    // Read afresh at each call, in the order count, defence, damage, attack speed, movement speed.
    auto texts = [&] {
        return std::vector<std::string>{info->totalStatueCountInfoText->text,
                                        info->totalDefenceValueText->text, info->totalDamageValueText->text,
                                        info->totalAttackSpeedValueText->text,
                                        info->totalMovementSpeedValueText->text};
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"COUNT: 3/4", "0", "6", "0.05", "0"}));

    ASSERT_TRUE(PublicMethod::SetActiveStatue(4, true, false));  // Spd 0.3
    Step();
    EXPECT_EQ(texts(), (std::vector<std::string>{"COUNT: 4/4", "0", "6", "0.05", "0.3"}));

    GameSaveData::Data().statueMaxActivateCount = 6;
    // No Step in between: the count text must follow the new limit as soon as it is assigned.
    EXPECT_EQ(info->totalStatueCountInfoText->text, "COUNT: 4/6");

    // Swapping one statue for another within a frame keeps the count but not the sums.
    ClearChapter(1, StageDifficulty::Hard);
    // The count goes 4, 3, 4 before the next frame, so a panel that compared only counts between
    // frames would keep stale sums. Damage drops from 6 to 2 and defence rises from 0 to 2. The
    // Hard clear above is what makes statue 2 available.
    PublicMethod::SetActiveStatue(5, false, false);
    ASSERT_TRUE(PublicMethod::SetActiveStatue(2, true, false));  // Reduce 2 for Dmg 4
    Step();
    EXPECT_EQ(texts(), (std::vector<std::string>{"COUNT: 4/6", "2", "2", "0.05", "0.3"}));
}

TEST_F(StatueTest, AKindWithoutAnIconAddsToNoTotal) {
    // Copied from a real row so that only the id, the kind and the value differ. Were "dmg" taken
    // for "Dmg", the total below would read "+9".
    StatueTable odd = *StatueTable::Get(1);
    odd.TID = 40;
    odd.BuffStat = "dmg";  // the kinds compare exactly
    odd.Value = 9;
    StatueTable::dicTable.Add(odd.TID, odd);
    GameSaveData::Data().GetStatueData(40).selected = true;

    GameObject* holder = Box("Holder", canvas_->transform(), {0, 0}, {10, 10})->gameObject();
    engine::Ref<engine::Text> total = Widget<engine::Text>("Total", holder);
    engine::Ref<engine::Image> icon = Widget<engine::Image>("Icon", holder);
    // Starts with a sprite in place, so the null afterwards shows that the icon was cleared and
    // not merely left as it was.
    icon->sprite = std::make_shared<engine::Sprite>();
    PublicMethod::SetText_StatueBuffValue(total.get(), StatueBuffType::Damage, "+");
    EXPECT_EQ(total->text, "+0");
    PublicMethod::SetImage_StatueBuffIcon(icon.get(), 40);
    EXPECT_EQ(icon->sprite, nullptr);

    struct Case {
        const char* kind;
        std::string icon;
    };
    // An unknown or empty kind yields the bare folder path with no file name.
    const Case kinds[] = {{"Reduce", "Statue_Icon_Shield"},
                          {"Atkspd", "Statue_Icon_AttackSpeedUp"},
                          {"Spd", "Statue_Icon_MoveSpeedUp"},
                          {"Dmg", "Statue_Icon_DamageUp"},
                          {"dmg", ""},
                          {"", ""}};
    for (const Case& k : kinds)
        EXPECT_EQ(PublicMethod::StatueBuffIconPath(k.kind), "Graphics/Icon/Statue_Effect_Icon/" + k.icon)
            << k.kind;
}

TEST_F(StatueTest, BindersLeaveWidgetsAloneForAStatueWithoutRow) {
    StatueItemPresenter* cell = MakeCell("Cell", canvas_, 0);
    cell->SetItemData(1);
    const std::string name = cell->nameText->text;
    const std::string value = cell->buffValueText->text;
    const auto picture = cell->statueImage->sprite;
    const auto grade = cell->gradeImage->sprite;
    // The id is taken over even though no row exists for it, while texts and pictures stay those
    // of statue 1.
    cell->SetItemData(99);
    EXPECT_EQ(cell->statueTID, 99);
    EXPECT_EQ(cell->nameText->text, name);
    EXPECT_EQ(cell->buffValueText->text, value);
    EXPECT_EQ(cell->statueImage->sprite, picture);
    EXPECT_EQ(cell->gradeImage->sprite, grade);

    for (auto [grade, path] : {std::pair{StageDifficulty::Normal, "UI_Statue_Bg_01"},
                               std::pair{StageDifficulty::Hard, "UI_Statue_Bg_02"},
                               std::pair{StageDifficulty::Hell, "UI_Statue_Bg_03"}})
        EXPECT_EQ(PublicMethod::StatueGradeSpritePath(grade), std::string("Graphics/Icon/Statue/") + path);
    // Together these pin seven significant digits without trailing zeros: six would turn 1234567
    // into an exponent form, and eight would show 0.1f + 0.2f as 0.30000001.
    EXPECT_EQ(PublicMethod::FormatGeneral(1234567.0f), "1234567");
    EXPECT_EQ(PublicMethod::FormatGeneral(2.5f), "2.5");
    EXPECT_EQ(PublicMethod::FormatGeneral(0.1f + 0.2f), "0.3");
}

TEST_F(StatueTest, ChapterCellShowsTheRewardOfEachDifficulty) {
    StatueItemPresenter* cell = MakeCell("ChapterStatue", canvas_, 0, false);
    Step();
    struct Case {
        int chapter;
        int difficulty;
        int expected;  // the statue shown afterwards
    };
    // The cases share one cell and depend on their order: chapter 4 on Hell leaves statue (4 - 1)
    // * 3 + 3 = 12, and the invalid requests after it must all still show 12.
    const Case cases[] = {
        {1, 1, 1},  {1, 2, 2}, {1, 3, 3}, {2, 2, 5}, {4, 3, 12}, {99, 1, 12},  // no chapter row: unchanged
        {2, 0, 12},                                                            // not a difficulty: unchanged
        {2, 4, 12},
    };
    for (const Case& c : cases) {
        cell->SetItemData(c.chapter, static_cast<StageDifficulty>(c.difficulty));
        EXPECT_EQ(cell->statueTID, c.expected) << "chapter " << c.chapter << " difficulty " << c.difficulty;
        EXPECT_EQ(cell->nameText->text, Localization::GetText(StatueTable::Get(c.expected)->CodeName));
    }
}

TEST_F(StatueTest, RefillingACellKeepsTheSelectionOfTheStatueBefore) {
    ClearChapter(1, StageDifficulty::Hard);
    Select({1});
    StatueItemPresenter* cell = MakeCell("ChapterStatue", canvas_, 0);
    cell->SetItemData(1, StageDifficulty::Normal);
    Step();
    EXPECT_TRUE(cell->selectedToggle->isOn());
    MarkSave();

    // The refill turns the toggle off because statue 2 is not selected. That change must not be
    // taken for a tap, which would deselect statue 1 or write the save; the Step gives a delayed
    // reaction time to show.
    cell->SetItemData(1, StageDifficulty::Hard);
    Step();
    EXPECT_EQ(cell->statueTID, 2);
    EXPECT_FALSE(cell->selectedToggle->isOn());
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_FALSE(SavedSinceMark());
    EXPECT_FALSE(ConfirmShown());
}

TEST_F(StatueTest, ScrollingRefillsCellsWithoutSavingOrAsking) {
    // 15 statues in five rows, two in view; statue 2 is saved on but not earned, which the
    // player's own switch would refuse.
    ClearChapter(1, StageDifficulty::Normal);
    ClearChapter(2, StageDifficulty::Normal);
    // Statue 13 lies in the last row, (13 - 1) / 3 = 4, so scrolling to the end brings a selected
    // statue into a reused cell.
    Select({1, 4, 2, 13});
    BuildGrid(2 * kRowHeight);
    ASSERT_EQ(grid_.list->itemCount(), 5);
    MarkSave();

    // Middle, bottom, then back to the top, which is why the first shown row must be row 0 after
    // the loop.
    const float positions[] = {0.5f, 0.0f, 1.0f};
    for (float y : positions) {
        grid_.scroll->SetVerticalNormalizedPosition(y);
        Step(2);
        for (auto* row : Rows())
            for (auto* cell : Cells(row)) {
                SCOPED_TRACE("statue " + std::to_string(cell->statueTID));
                // Fifteen statues fill five rows exactly, so no shown row has a hidden cell.
                ASSERT_TRUE(cell->gameObject()->activeSelf());
                EXPECT_EQ((cell->statueTID - 1) / 3, row->itemIndex());
                EXPECT_EQ(cell->selectedToggle->isOn(),
                          GameSaveData::Data().GetStatueData(cell->statueTID).selected);
            }
    }
    EXPECT_EQ(Rows().front()->itemIndex(), 0);
    EXPECT_FALSE(SavedSinceMark());
    EXPECT_FALSE(ConfirmShown());
    EXPECT_EQ(Selected(), (std::vector<int>{1, 4, 2, 13}));

    // Cells back in the pool switch nothing.
    std::vector<StatueItemPresenter*> pooled;
    for (auto* cell : grid_.root->GetComponentsInChildren<StatueItemPresenter>(true))
        if (!cell->gameObject()->activeInHierarchy()) pooled.push_back(cell);
    // Without this the loop below could pass with nothing to check.
    ASSERT_FALSE(pooled.empty());
    for (auto* cell : pooled) {
        // A cell out of use must have dropped its statue id. Otherwise flipping its toggle would
        // switch the statue it showed last.
        EXPECT_EQ(cell->statueTID, -1);
        cell->selectedToggle->SetIsOn(!cell->selectedToggle->isOn());
    }
    Step();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 4, 2, 13}));
    EXPECT_FALSE(SavedSinceMark());

    // Shown again, the grid starts from its first row.
    grid_.scroll->SetVerticalNormalizedPosition(0.0f);
    Step(2);
    // Hidden while at the bottom, so finding row 0 in front afterwards means that showing the grid
    // reset its position.
    grid_.root->SetActive(false);
    grid_.root->SetActive(true);
    Step(2);
    EXPECT_EQ(Rows().front()->itemIndex(), 0);
}

}  // namespace
}  // namespace stage_test

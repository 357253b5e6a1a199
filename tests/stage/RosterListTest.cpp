/*
 * Builds a unit roster screen in code and drives it as a player would, by tapping cells and sort
 * buttons and stepping frames. A test first changes save data, stage progress or the unit table,
 * then builds the roster, which reads that state when it starts. Checks then compare what the
 * shown rows and cells display with the presenter's own list and with the game's rule functions.
 * The save data and the static stage budget are shared with the code under test, so a change made
 * after the build shows up only after a tap, a refresh or a stepped frame.
 */
#include <string>
#include <vector>

#include "app/Localization.h"
#include "app/data/UnitRules.h"
#include "engine/Log.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "stage/StageFixture.h"
#include "stage/play/StageMainController.h"
#include "stage/play/UnitPickDragHandler.h"
#include "stage/play/UnitPickInfoPresenter.h"
#include "stage/play/UnitPickItemPresenter.h"
#include "stage/play/UnitPickScrollViewPresenter.h"
#include "stage/play/UnitPlacement.h"
#include "stage/play/UnitSort.h"

namespace stage_test {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The lobby's unit detail as the roster sees it.
class FakeUnitStats : public engine::Behaviour, public IUnitStatsPresenter {
public:
    int GetCurrentUnitTID() const override { return current; }
    void SetCurrentUnitTID(int unitTID) override {
        current = unitTID;
        told.push_back(unitTID);
    }
    // Zero means that the detail holds no unit yet. The roster is expected to replace it with its
    // first unit on start.
    int current = 0;
    std::vector<int> told;
};

constexpr float kShrink = 140;
// Height of a row with its detail open. The detail takes the difference, 340 - 140 = 200, below
// the cells.
constexpr float kExpand = 340;

// Switches for one build of the roster. The defaults give the plain case: four cells to a row,
// locked units listed too, detail rows allowed and no separate unit detail. A test changes just
// the fields it is about, before calling BuildRoster.
struct RosterOptions {
    int cellsPerRow = 4;
    bool visibleOnlyActivationUnit = false;
    bool allowExpandInfo = true;
    bool withUnitStats = false;
    bool withDragHandler = true;
};

// A canvas with the roster (scroll view, viewport, content and a row template of cells with an
// expandable detail) and the four sort buttons, built in code with the scene's component types.
class RosterListTest : public StageFixture {
protected:
    // The budget is a static field, so it outlives a test. It is zeroed here and again in
    // TearDown, so that neither an earlier test nor this one leaks a budget into the next.
    void SetUp() override {
        StageFixture::SetUp();
        StageMainController::currentStageMineral = 0;
    }
    void TearDown() override {
        StageMainController::currentStageMineral = 0;
        StageFixture::TearDown();
    }

    // Both anchors are the same point, so sizeDelta is the real width and height, and pos is the
    // offset of the pivot from that point. Callers that want a stretched box move anchorMax
    // afterwards, and sizeDelta then becomes an addition to the parent's span.
    static RectTransform* Box(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                              Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    // Anchors run from corner to corner with a zero sizeDelta, so the box takes exactly its
    // parent's size.
    static RectTransform* Stretch(const std::string& name, engine::Transform* parent) {
        RectTransform* rt = Box(name, parent, {0, 0}, {0, 0}, {0, 0});
        rt->anchorMax = {1, 1};
        return rt;
    }
    // Adds a small 40 by 20 graphic at the parent's top left corner. Positions do not matter to
    // these tests, so widgets of one parent overlap.
    template <class T>
    static engine::Ref<T> Widget(const std::string& name, engine::Transform* parent) {
        T* w = Box(name, parent, {0, 1}, {0, 0}, {40, 20}, {0, 1})->gameObject()->template AddComponent<T>();
        w->raycastTarget = false;  // taps belong to the cell's button
        return engine::Ref<T>(w);
    }

    // The button sits at y 310 with height 50, so it covers 285 to 335. The roster, centred at -50
    // with height 600, ends at 250, so the two do not overlap and a tap on either reaches its own
    // target. The four children are looked up by name in Marks, so both name lists must stay
    // equal.
    engine::Button* SortButton(const std::string& name, engine::Transform* canvas, float x) {
        RectTransform* rt = Box(name, canvas, {0.5f, 0.5f}, {x, 310}, {100, 50});
        rt->gameObject()->AddComponent<engine::Image>();
        auto* button = rt->gameObject()->AddComponent<engine::Button>();
        for (const char* child : {"Act", "Text", "Asc", "Desc"})
            Box(child, rt->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10});
        return button;
    }

    // Wires the whole screen and runs its first frame. Save data and table values that a test
    // wants in the first drawing must be set before this call. The member pointers are filled here
    // and are null until then.
    void BuildRoster(const RosterOptions& o = {}) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<engine::Canvas>();

        RectTransform* rosterRect =
            Box("UnitScrollView", canvas->transform(), {0.5f, 0.5f}, {0, -50}, {800, 600});
        GameObject* rosterGo = rosterRect->gameObject();
        // The roster stays inactive while it is put together, so its components do not start with
        // references that are still empty. It is switched on at the end, once the references are
        // set.
        rosterGo->SetActive(false);
        RectTransform* viewport = Stretch("Viewport", rosterGo->transform());
        viewport->gameObject()->AddComponent<engine::RectMask>();
        // Anchored to the viewport's top edge with a top pivot, so the content grows downwards.
        // Moving anchorMax to the right corner on the next line makes its width follow the
        // viewport.
        RectTransform* content = Box("Content", viewport->transform(), {0, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        content->anchorMax = {1, 1};

        RectTransform* row = Box("UnitRow", content->transform(), {0, 1}, {0, 0}, {0, kShrink}, {0.5f, 1});
        row->anchorMax = {1, 1};
        row->gameObject()->AddComponent<engine::RecyclingListItem>();
        auto* info = row->gameObject()->AddComponent<UnitPickInfoPresenter>();
        info->shrinkAnchorY = kShrink;
        info->expandAnchorY = kExpand;
        // Cells are 120 wide at a pitch of 130, which leaves gaps of 10. Cell 3 spans 400 to 520
        // and a fifth cell would span 530 to 650, still inside the 800 wide roster.
        for (int i = 0; i < o.cellsPerRow; ++i) {
            RectTransform* cellRect = Box("Cell" + std::to_string(i), row->transform(), {0, 1},
                                          {10.0f + 130 * i, -10}, {120, 120}, {0, 1});
            GameObject* cellGo = cellRect->gameObject();
            cellGo->AddComponent<engine::Image>();
            auto* cell = cellGo->AddComponent<UnitPickItemPresenter>();
            cell->selectButton = engine::Ref<engine::Button>(cellGo->AddComponent<engine::Button>());
            cell->iconImage = Widget<engine::Image>("Icon", cellGo->transform());
            cell->lockImage = Widget<engine::Image>("Lock", cellGo->transform());
            cell->unitLevelText = Widget<engine::Text>("Level", cellGo->transform());
            cell->unitPickGemText = Widget<engine::Text>("Cost", cellGo->transform());
            cell->selectedObject =
                engine::Ref<GameObject>(Stretch("Selected", cellGo->transform())->gameObject());
            cell->disabledInstallObject =
                engine::Ref<GameObject>(Stretch("DisabledInstall", cellGo->transform())->gameObject());
            if (o.withDragHandler)
                cell->dragHandler =
                    engine::Ref<UnitPickDragHandler>(cellGo->AddComponent<UnitPickDragHandler>());
        }
        // Starts right below the closed row, at -140, and is 200 high, so its bottom edge meets
        // the open height of 340.
        RectTransform* expand =
            Box("ExpandContent", row->transform(), {0, 1}, {0, -kShrink}, {0, kExpand - kShrink}, {0.5f, 1});
        expand->anchorMax = {1, 1};
        info->expandContentRoot = engine::Ref<GameObject>(expand->gameObject());
        info->nameText = Widget<engine::Text>("Name", expand->transform());
        info->unitLevelText = Widget<engine::Text>("Level", expand->transform());
        info->hpText = Widget<engine::Text>("Hp", expand->transform());
        info->damageText = Widget<engine::Text>("Damage", expand->transform());
        info->attackSpeedText = Widget<engine::Text>("AttackSpeed", expand->transform());
        info->movementSpeedText = Widget<engine::Text>("MovementSpeed", expand->transform());
        info->skillIcon1 = Widget<engine::Image>("Skill1", expand->transform());
        info->skillIcon2 = Widget<engine::Image>("Skill2", expand->transform());
        info->skillIcon3 = Widget<engine::Image>("Skill3", expand->transform());
        info->skillIcon4 = Widget<engine::Image>("Skill4", expand->transform());
        info->skillIcon5 = Widget<engine::Image>("Skill5", expand->transform());

        auto* scroll = rosterGo->AddComponent<engine::ScrollRect>();
        scroll->horizontal = false;
        scroll->viewport = engine::Ref<RectTransform>(viewport);
        scroll->content = engine::Ref<RectTransform>(content);
        list_ = rosterGo->AddComponent<engine::RecyclingListView>();
        list_->itemTemplates = {engine::Ref<GameObject>(row->gameObject())};

        levelButton_ = SortButton("SortLevel", canvas->transform(), -300);
        hpButton_ = SortButton("SortHp", canvas->transform(), -180);
        damageButton_ = SortButton("SortDamage", canvas->transform(), -60);
        skillButton_ = SortButton("SortSkill", canvas->transform(), 60);

        roster_ = rosterGo->AddComponent<UnitPickScrollViewPresenter>();
        roster_->loopListView = engine::Ref<engine::RecyclingListView>(list_);
        roster_->visibleOnlyActivationUnit = o.visibleOnlyActivationUnit;
        roster_->allowExpandInfo = o.allowExpandInfo;
        roster_->sortByLevelButton = engine::Ref<engine::Button>(levelButton_);
        roster_->sortByHpButton = engine::Ref<engine::Button>(hpButton_);
        roster_->sortByDamageButton = engine::Ref<engine::Button>(damageButton_);
        roster_->sortBySkillDebuffCountButton = engine::Ref<engine::Button>(skillButton_);
        if (o.withUnitStats) {
            stats_ = GameObject::Create("UnitStats")->AddComponent<FakeUnitStats>();
            // The field takes a plain component, so the fake has to be a Behaviour as well as an
            // IUnitStatsPresenter.
            roster_->unitStatsPresenter = engine::Ref<engine::Component>(stats_);
        }
        // Activation comes last, after the options, buttons and optional unit detail are in place.
        // Setting any of them later would miss the start of the presenter.
        rosterGo->SetActive(true);
        Step();  // the roster and the cells start
    }

    // Takes the rows the list shows at this moment, top to bottom. The result is a snapshot, so
    // tests fetch it again after something that may change the shown rows.
    std::vector<engine::RecyclingListItem*> Rows() const {
        std::vector<engine::RecyclingListItem*> rows;
        for (int i = 0; i < list_->shownItemCount(); ++i) rows.push_back(list_->GetShownItemByIndex(i));
        return rows;
    }
    // Hidden cells are included: the tests expect four cells even in a row that shows one.
    // Indexing the result by column relies on the cells coming back in the order they were
    // created.
    static std::vector<UnitPickItemPresenter*> Cells(engine::RecyclingListItem* row) {
        return PublicMethod::GetComponentsInChildren<UnitPickItemPresenter>(row->gameObject());
    }
    static UnitPickInfoPresenter* Info(engine::RecyclingListItem* row) {
        return row->GetComponent<UnitPickInfoPresenter>();
    }
    // The shown cell of a unit.
    UnitPickItemPresenter* CellOf(int unitTID) const {
        // Hidden cells are skipped, so a leftover number in an unused cell cannot match.
        for (auto* row : Rows())
            for (auto* cell : Cells(row))
                if (cell->gameObject()->activeInHierarchy() && cell->unitTID() == unitTID) return cell;
        // This records a failure but does not stop the test, and the caller still gets null.
        ADD_FAILURE() << "no shown cell of unit " << unitTID;
        return nullptr;
    }
    // Looks at the object's own switch and not at its parents, so a mark can count as shown inside
    // a hidden cell. A missing reference counts as not shown.
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    static float Height(engine::RecyclingListItem* row) { return row->rectTransform()->size().y; }

    // Marks of a sort button: "Act", "Text", "Asc", "Desc".
    static std::string Marks(engine::Button* button) {
        // One digit per child in the fixed order, 1 for active. "1001" means that Act and Desc are
        // on while Text and Asc are off, which is the look of a button sorting downwards.
        std::string s;
        for (const char* child : {"Act", "Text", "Asc", "Desc"})
            s += PublicMethod::FindObject(button, child)->activeSelf() ? '1' : '0';
        return s;
    }

    engine::RecyclingListView* list_ = nullptr;
    UnitPickScrollViewPresenter* roster_ = nullptr;
    FakeUnitStats* stats_ = nullptr;
    engine::Button* levelButton_ = nullptr;
    engine::Button* hpButton_ = nullptr;
    engine::Button* damageButton_ = nullptr;
    engine::Button* skillButton_ = nullptr;
};

// Compares each cell with an independently sorted copy of the table, so it checks both the order
// and the mapping from list index to row and column. The loop reads 4 * 4 = 16 entries, so the
// table must hold 16 units.
TEST_F(RosterListTest, CellsShowTheSortedUnitsFourToARow) {
    GameSaveData::Data().GetUnitData(4).level = 3;
    GameSaveData::Data().GetStageData(2).clearedDifficulty = 1;  // opens unit 5
    BuildRoster();

    std::vector<const UI_UnitTable*> expected;
    for (const UI_UnitTable& row : UI_UnitTable::dicTable) expected.push_back(&row);
    PublicMethod::SortUnit2(0, expected);
    ASSERT_EQ(roster_->unitDataList, expected);
    ASSERT_EQ(roster_->RowCount(), 4);
    ASSERT_EQ(list_->itemCount(), 4);

    auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    for (size_t r = 0; r < rows.size(); ++r) {
        auto cells = Cells(rows[r]);
        ASSERT_EQ(cells.size(), 4u);
        for (size_t c = 0; c < cells.size(); ++c) {
            UnitPickItemPresenter* cell = cells[c];
            // Row r starts at index r * 4. The second cell of the third row therefore shows entry
            // 2 * 4 + 1 = 9.
            const int tid = expected[r * 4 + c]->TID;
            SCOPED_TRACE("unit " + std::to_string(tid));
            EXPECT_EQ(cell->unitTID(), tid);
            EXPECT_EQ(cell->dragHandler->unitTID, tid);
            EXPECT_EQ(cell->unitLevelText->text, "Lv." + std::to_string(PublicMethod::GetUnitLevel(tid)));
            EXPECT_EQ(cell->unitPickGemText->text, std::to_string(UI_UnitTable::Get(tid)->Mineral));
            EXPECT_EQ(Shown(cell->unitLevelText.get()), PublicMethod::IsActiveUnit(tid));
            // The lock depends on the kind of lock as well as on the unit being closed. A stage
            // unit shows it until its stage is cleared, and other kinds do not show it.
            EXPECT_EQ(Shown(cell->lockImage.get()),
                      PublicMethod::IsStageLockTypeUnit(tid) && !PublicMethod::IsStageClearUnit(tid));
            EXPECT_FALSE(Shown(cell->selectedObject));
        }
    }
    EXPECT_EQ(Cells(rows[0])[0]->unitTID(), 4) << "the highest level first";
    EXPECT_FALSE(Shown(CellOf(15)->lockImage.get())) << "a cash unit shows no lock";
    EXPECT_FALSE(Shown(CellOf(5)->lockImage.get())) << "its stage is cleared";
    EXPECT_TRUE(Shown(CellOf(14)->lockImage.get()));
    EXPECT_FALSE(Shown(CellOf(14)->unitLevelText.get()));
}

TEST_F(RosterListTest, NineUnitsMakeThreeRowsWithOneCellInTheLast) {
    // Clearing these stages brings the open units to nine, one more than two full rows. That
    // forces a third row that is mostly empty.
    for (int stage : {2, 3, 5}) GameSaveData::Data().GetStageData(stage).clearedDifficulty = 1;
    RosterOptions o;
    o.visibleOnlyActivationUnit = true;
    BuildRoster(o);

    ASSERT_EQ(roster_->unitDataList.size(), 9u);
    for (const UI_UnitTable* row : roster_->unitDataList) EXPECT_TRUE(PublicMethod::IsActiveUnit(row->TID));
    EXPECT_EQ(roster_->RowCount(), 3);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    auto last = Cells(rows[2]);
    ASSERT_EQ(last.size(), 4u);
    EXPECT_TRUE(last[0]->gameObject()->activeSelf());
    // Two full rows use indices 0 to 7, so the ninth unit, index 8, lands in the first cell of row
    // 2.
    EXPECT_EQ(last[0]->unitTID(), roster_->unitDataList[8]->TID);
    // Cells past the end of the list must be both hidden and reset to -1, so that a reused row
    // does not keep the number of a unit it showed before.
    for (int c = 1; c < 4; ++c) {
        EXPECT_FALSE(last[c]->gameObject()->activeSelf()) << "cell " << c;
        EXPECT_EQ(last[c]->unitTID(), -1);
    }
    for (auto* cell : Cells(rows[1])) EXPECT_TRUE(cell->gameObject()->activeSelf());
}

// Five cells in the template against four columns. The mismatch must be logged once for the roster
// and not once per row, and the surplus cell stays unused. The drag handler is left out as well,
// so this also covers cells without one.
TEST_F(RosterListTest, ARowTemplateWithAnotherCellCountIsLaidOutByCols) {
    engine::LogCapture log;
    RosterOptions o;
    o.cellsPerRow = 5;
    o.withDragHandler = false;
    BuildRoster(o);

    EXPECT_EQ(log.Count("the row template has 5 cells for 4 columns"), 1);
    auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    for (auto* row : rows)
        EXPECT_FALSE(Cells(row)[4]->gameObject()->activeSelf()) << "the extra cell stays hidden";
    // The column count decides the step between rows, not the cell count. Row 0 ends with entry 3
    // and row 1 goes on with entry 4; stepping by five would start at entry 5 and lose a unit.
    EXPECT_EQ(Cells(rows[0])[3]->unitTID(), roster_->unitDataList[3]->TID);
    EXPECT_EQ(Cells(rows[1])[0]->unitTID(), roster_->unitDataList[4]->TID) << "no unit is skipped";
}

// Each sort button owns a pair of orders, even for descending and odd for ascending. A first tap
// on another button picks its descending order, and a second tap flips the direction.
TEST_F(RosterListTest, SortButtonsSelectAndReverseTheOrder) {
    BuildRoster();
    EXPECT_EQ(Marks(levelButton_), "1001");  // Act, Desc
    for (auto* b : {hpButton_, damageButton_, skillButton_}) EXPECT_EQ(Marks(b), "0100");

    Tap(levelButton_->gameObject());
    EXPECT_EQ(GameSaveData::Data().unitInstall_sortIndex.value(), 1);
    EXPECT_EQ(Marks(levelButton_), "1010");  // Act, Asc

    // Raised after the build and before the tap, so the new order can only come from sorting again
    // with current data.
    GameSaveData::Data().GetUnitData(16).level = 5;
    Tap(hpButton_->gameObject());
    EXPECT_EQ(GameSaveData::Data().unitInstall_sortIndex.value(), 2);
    EXPECT_EQ(Marks(hpButton_), "1001");
    EXPECT_EQ(Marks(levelButton_), "0100");
    std::vector<const UI_UnitTable*> expected;
    for (const UI_UnitTable& row : UI_UnitTable::dicTable) expected.push_back(&row);
    PublicMethod::SortUnit2(2, expected);
    EXPECT_EQ(roster_->unitDataList, expected);
    EXPECT_EQ(Cells(Rows()[0])[0]->unitTID(), 16) << "the shown cells follow the new order";

    // From order 2 the first tap selects 6 and the second flips it to 7, hence the Asc mark.
    Tap(skillButton_->gameObject());
    Tap(skillButton_->gameObject());
    EXPECT_EQ(GameSaveData::Data().unitInstall_sortIndex.value(), 7);
    EXPECT_EQ(Marks(skillButton_), "1010");
    EXPECT_EQ(Marks(hpButton_), "0100");

    for (int unlockOrder : {8, 9}) {
        // No button leads to these orders, so the index is written directly and UpdateSort is
        // called by hand in place of a tap.
        GameSaveData::Data().unitInstall_sortIndex = unlockOrder;
        roster_->UpdateSort();
        for (auto* b : {levelButton_, hpButton_, damageButton_, skillButton_})
            EXPECT_EQ(Marks(b), "0100") << "order " << unlockOrder << " has no button";
    }
}

// Walks through the detail row in order: open, close, open again, then move to a unit in another
// row. Selection and expansion are separate states, as closing the detail leaves the unit
// selected. At most one row is open, so opening the second must shrink the first.
TEST_F(RosterListTest, TappingCellsOpensClosesAndMovesTheDetailRow) {
    engine::LogCapture log;
    BuildRoster();
    auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    UnitPickItemPresenter* first = Cells(rows[0])[1];
    const int firstTID = first->unitTID();
    UnitPickInfoPresenter* info0 = Info(rows[0]);
    for (auto* row : rows) EXPECT_FALSE(Info(row)->isExpand);

    Tap(first->gameObject());
    EXPECT_TRUE(
        log.Contains("유닛 상세 정보 확장 상태, unitTID:" + std::to_string(firstTID) + ", isExpand:True"));
    EXPECT_EQ(roster_->CurrentExpandUnitTID.value(), firstTID);
    EXPECT_TRUE(info0->isExpand);
    EXPECT_TRUE(Shown(info0->expandContentRoot));
    EXPECT_FLOAT_EQ(Height(rows[0]), kExpand);
    EXPECT_EQ(info0->nameText->text, Localization::GetText(UnitTable::Get(firstTID)->Name));
    EXPECT_EQ(info0->hpText->text, PublicMethod::ToNumberString(PublicMethod::GetUnitHp(firstTID)));
    EXPECT_TRUE(Shown(first->selectedObject));
    EXPECT_FALSE(Shown(Cells(rows[0])[0]->selectedObject));
    // The rows below make room for the open one.
    EXPECT_FLOAT_EQ(rows[1]->rectTransform()->anchoredPosition.y, -kExpand);

    Tap(first->gameObject());
    EXPECT_TRUE(log.Contains("unitTID:" + std::to_string(firstTID) + ", isExpand:False"));
    EXPECT_FALSE(info0->isExpand);
    EXPECT_FALSE(Shown(info0->expandContentRoot));
    EXPECT_FLOAT_EQ(Height(rows[0]), kShrink);
    EXPECT_TRUE(Shown(first->selectedObject)) << "the unit stays selected";

    Tap(first->gameObject());
    ASSERT_TRUE(info0->isExpand);
    // The rows are fetched again because the heights have changed since the first snapshot.
    rows = Rows();
    UnitPickItemPresenter* other = Cells(rows[1])[2];
    const int otherTID = other->unitTID();
    Tap(other->gameObject());
    EXPECT_EQ(roster_->CurrentExpandUnitTID.value(), otherTID);
    EXPECT_TRUE(roster_->isExpandUnitPickInfo);
    EXPECT_FALSE(info0->isExpand);
    EXPECT_FLOAT_EQ(Height(rows[0]), kShrink);
    EXPECT_TRUE(Info(rows[1])->isExpand);
    EXPECT_EQ(Info(rows[1])->nameText->text, Localization::GetText(UnitTable::Get(otherTID)->Name));
    EXPECT_TRUE(Shown(other->selectedObject));
    EXPECT_FALSE(Shown(first->selectedObject));

    // A redraw keeps the open row open.
    roster_->Refresh();
    // Found by unit and not through the old pointer, so the check holds whichever row object draws
    // the unit after the refresh.
    UnitPickItemPresenter* again = CellOf(otherTID);
    ASSERT_NE(again, nullptr);
    auto* row = PublicMethod::GetComponentInParents<UnitPickInfoPresenter>(again);
    EXPECT_TRUE(row->isExpand);
    EXPECT_TRUE(Shown(again->selectedObject));
}

// With a separate unit detail and no expansion allowed, a tap goes to that detail and leaves the
// rows closed. Selection still works through the same CurrentExpandUnitTID value.
TEST_F(RosterListTest, UnitDetailIsToldTheSelectedUnit) {
    RosterOptions o;
    o.withUnitStats = true;
    o.allowExpandInfo = false;
    engine::LogCapture log;
    BuildRoster(o);

    const int firstTID = roster_->unitDataList.front()->TID;
    EXPECT_EQ(stats_->current, firstTID) << "an empty detail takes the first unit";
    EXPECT_EQ(roster_->CurrentExpandUnitTID.value(), firstTID);
    EXPECT_TRUE(Shown(CellOf(firstTID)->selectedObject));

    // The first cell of the second row holds entry 4, so it differs from the unit selected at
    // start.
    UnitPickItemPresenter* other = Cells(Rows()[1])[0];
    Tap(other->gameObject());
    EXPECT_EQ(stats_->current, other->unitTID());
    EXPECT_EQ(roster_->CurrentExpandUnitTID.value(), other->unitTID());
    EXPECT_TRUE(Shown(other->selectedObject));
    for (auto* row : Rows()) EXPECT_FALSE(Info(row)->isExpand) << "no detail row without allowExpandInfo";
    EXPECT_FALSE(log.Contains("유닛 상세 정보 확장 상태"));
}

TEST_F(RosterListTest, PlacementMarksFollowTheBudget) {
    BuildField();
    // A cost stored negative is still charged by its size.
    const_cast<UI_UnitTable*>(UI_UnitTable::Get(1))->Mineral = -5;
    // Large enough for each listed unit, and none is placed yet, so no cell has a reason to be
    // marked.
    StageMainController::currentStageMineral = 100;
    BuildRoster();
    Step();
    for (auto* row : Rows())
        for (auto* cell : Cells(row)) EXPECT_FALSE(Shown(cell->disabledInstallObject)) << cell->unitTID();

    // Unit 3 costs exactly the budget of 4 and must stay unmarked, so the comparison is strict:
    // only a cost above the budget blocks a unit.
    StageMainController::currentStageMineral = 4;
    Step();
    EXPECT_TRUE(Shown(CellOf(1)->disabledInstallObject)) << "cost 5 over a budget of 4";
    EXPECT_FALSE(Shown(CellOf(2)->disabledInstallObject)) << "cost 3";
    EXPECT_FALSE(Shown(CellOf(3)->disabledInstallObject)) << "cost 4";
    EXPECT_TRUE(Shown(CellOf(16)->disabledInstallObject)) << "cost 8";

    CharacterFSMController* placed = AddUnit(2, ECampSort::Player, {-5, 0, 0});
    ASSERT_NE(placed, nullptr);
    // The table index ties the placed character to unit 2. The assertion after it confirms that
    // the rule function finds it before the marks are checked.
    placed->SetUnitTableIndex(2);
    ASSERT_TRUE(PublicMethod::IsInstalledUnit(2));
    // Ten covers the cost of 3, so the mark on unit 2 can come only from its being placed. Unit 1,
    // at cost 5, becomes affordable again.
    StageMainController::currentStageMineral = 10;
    Step();
    EXPECT_TRUE(Shown(CellOf(2)->disabledInstallObject)) << "already on the field";
    EXPECT_FALSE(Shown(CellOf(1)->disabledInstallObject));

    // Refunding the unit gives its cost back; the next frame drops the mark.
    engine::Destroy(placed->gameObject());
    Step();
    // The refund is written by hand: 10 plus the cost of 3. Both budgets cover the unit, so its
    // mark drops because it has left the field.
    StageMainController::currentStageMineral = 13;
    Step();
    EXPECT_FALSE(Shown(CellOf(2)->disabledInstallObject));
}

}  // namespace
}  // namespace stage_test

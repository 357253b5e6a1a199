// The lobby's stage map over the packaged tables (five chapters of four stages): the chapter list,
// the difficulty tabs and the stage panel built in code, taps injected as the pointer gives them.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/StageRules.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "stage/StageSessionFixture.h"
#include "stage/lobby/ButtonStageDifficulty.h"
#include "stage/lobby/StageGroupItemPresenter.h"
#include "stage/lobby/StageInfoPresenter.h"
#include "stage/lobby/StageItemPresenter.h"
#include "stage/lobby/StageScrollViewPresenter.h"
#include "stage/lobby/StatueItemPresenter.h"

namespace stage_test {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using SD = StageDifficulty;

// Must match the stage count of the packaged tables. All() sizes its vector by it, and "everything
// cleared" in the cases below holds only if no stage of the table is left out.
constexpr int kStages = 20;
// Five rows of 180 make 900 of content in a viewport of 400, so the list can scroll by 500.
// Chapter 3 starts at 360 and can reach the top, while chapter 4 starts at 540 and cannot. The
// tests that expect a top row of 2 rely on this.
constexpr float kRowHeight = 180;

// Cleared difficulty of every stage; stages past the list are not cleared.
void SetCleared(const std::vector<int>& byStage) {
    // Index i stands for stage i + 1. The list is emptied first so that nothing carries over from
    // an earlier call, and a 0 is skipped without touching that stage's row: {1, 0, 1, 1} writes
    // stages 1, 3 and 4 and leaves stage 2 without a result.
    GameSaveData& record = GameSaveData::Data();
    record.stageList.clear();
    for (size_t i = 0; i < byStage.size(); ++i)
        if (byStage[i] != 0) record.GetStageData(static_cast<int>(i) + 1).clearedDifficulty = byStage[i];
}
std::vector<int> All(int difficulty) { return std::vector<int>(kStages, difficulty); }
// Chapter 1 cleared on Hard, the rest on Normal.
std::vector<int> HardChapterOne() {
    // Indexes 0 to 3 are stages 1 to 4. With those at 2 and stages 5 to 20 at 1, chapter 2 is open
    // on Hard but has no Hard clear of its own.
    std::vector<int> cleared = All(1);
    for (int i = 0; i < 4; ++i) cleared[static_cast<size_t>(i)] = 2;
    return cleared;
}

// A test first writes the save record, then calls BuildMap(), because showing the map advances the
// selection from what the record holds at that moment. Afterwards it taps or edits the record,
// steps a frame, and compares the views through short strings from Slots(), Panel() and Tab().
class StageMapTest : public StageSessionFixture {
protected:
    void SetUp() override {
        StageSessionFixture::SetUp();
        auto& record = GameSaveData::Data();
        // Stage 0 is the state of a new record, which the advance turns into stage 1. A test that
        // sets no stage therefore opens on 1-1, Normal.
        record.currentStageTID = 0;
        record.currentDifficulty = 1;
    }

    static RectTransform* Box(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    static RectTransform* Stretch(const std::string& name, GameObject* parent) {
        // With the anchors at the parent's corners, a zero size delta means exactly the parent's
        // size. The viewport gets the map's 600 by 400 this way.
        RectTransform* rt = Box(name, parent, {0, 0}, {0, 0});
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        return rt;
    }
    // A graphic that never takes a tap from the button under it.
    template <class T>
    static engine::Ref<T> Widget(const std::string& name, GameObject* parent, Vector2 pos = {}) {
        T* w = Box(name, parent, pos, {60, 20})->gameObject()->template AddComponent<T>();
        w->raycastTarget = false;
        return engine::Ref<T>(w);
    }
    static engine::Ref<GameObject> Mark(const std::string& name, GameObject* parent) {
        // A mark carries no graphic, just a rectangle. The tests read nothing from it but whether
        // the presenter has switched it on or off.
        return engine::Ref<GameObject>(Box(name, parent, {0, 0}, {10, 10})->gameObject());
    }

    // A chapter row: Illust, Name, Lock, a statue cell and Slot0-Slot3 (each a button with Title,
    // Cleared and Selected).
    void BuildRow(GameObject* row) {
        // This object is the template of the list, so what is wired here is what the shown rows
        // start from. stageItemArray is not filled here although Slot() and Slots() read it: the
        // row has to collect its four slots itself.
        row->AddComponent<engine::RecyclingListItem>();
        auto* group = row->AddComponent<StageGroupItemPresenter>();
        group->backgroundImage = Widget<engine::Image>("Illust", row);
        group->groupNameText = Widget<engine::Text>("Name", row, {0, 60});
        group->lockObject = Mark("Lock", row);
        if (withStatueCell_) {
            GameObject* statue = Box("Statue", row, {-240, 40}, {60, 60})->gameObject();
            group->statueItemPresenter = engine::Ref<StatueItemPresenter>(statue->AddComponent<StatueItemPresenter>());
        }
        for (int i = 0; i < 4; ++i) {
            // The centres fall at x = -180, -60, 60 and 180. At a width of 100 that leaves gaps of
            // 20, so a tap on the centre of one slot cannot land on its neighbour.
            GameObject* slotGo = Box("Slot" + std::to_string(i), row, {-180.0f + 120 * i, -40}, {100, 60})->gameObject();
            slotGo->AddComponent<engine::Image>();
            auto* slot = slotGo->AddComponent<StageItemPresenter>();
            slot->startButton = engine::Ref<engine::Button>(slotGo->AddComponent<engine::Button>());
            slot->titleText = Widget<engine::Text>("Title", slotGo);
            slot->clearedObject = Mark("Cleared", slotGo);
            slot->selectedObject = Mark("Selected", slotGo);
        }
    }

    ButtonStageDifficulty* BuildTab(const std::string& name, SD difficulty, float y) {
        // Tabs hang on the canvas and not on the menu, so hiding and showing the menu again leaves
        // them active. They are 50 high and 70 apart, and lie to the right of the map, which ends
        // at x = 100, so no tap on a tab is taken by a row.
        GameObject* go = Box(name, canvas_, {400, y}, {120, 50})->gameObject();
        go->AddComponent<engine::Image>();
        go->AddComponent<engine::Button>();
        auto* tab = go->AddComponent<ButtonStageDifficulty>();
        tab->difficulty = difficulty;
        tab->selectedObject = Mark("Selected", go);
        tab->lockObject = Mark("Lock", go);
        return tab;
    }

    // The stage menu (list of 400 with rows of 180, tabs, stage panel) and two preview roots with
    // children, shown at once and started by one frame.
    void BuildMap() {
        BuildRootObject();
        canvas_ = MakeCanvas("Canvas", nullptr, 0);
        menu_ = Box("StageMenu", canvas_, {0, 0}, {1280, 720})->gameObject();
        // The menu stays inactive while its parts are created, since components are added before
        // their references are set. It is switched on at the very end, when the list, the stage
        // panel and the preview roots are all in place.
        menu_->SetActive(false);

        GameObject* mapGo = Box("StageMap", menu_, {-200, 0}, {600, 400})->gameObject();
        RectTransform* viewport = Stretch("Viewport", mapGo);
        viewport->gameObject()->AddComponent<engine::RectMask>();
        RectTransform* content = Box("Content", viewport->gameObject(), {0, 0}, {0, 0});
        // Anchored to the top edge with the pivot there as well, the content grows downwards as
        // its height increases. The zero width is relative to the stretched anchors and so means
        // the full width of the viewport. The row below is set up the same way with a fixed
        // height.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        RectTransform* row = Box("StageGroupRow", content->gameObject(), {0, 0}, {0, kRowHeight});
        row->anchorMin = {0, 1};
        row->anchorMax = {1, 1};
        row->pivot = {0.5f, 1};
        BuildRow(row->gameObject());
        auto* scroll = mapGo->AddComponent<engine::ScrollRect>();
        scroll->horizontal = false;
        scroll->viewport = engine::Ref<RectTransform>(viewport);
        scroll->content = engine::Ref<RectTransform>(content);
        list_ = mapGo->AddComponent<engine::RecyclingListView>();
        list_->itemTemplates = {engine::Ref<GameObject>(row->gameObject())};
        map_ = mapGo->AddComponent<StageScrollViewPresenter>();
        map_->loopListView = engine::Ref<engine::RecyclingListView>(list_);

        normal_ = BuildTab("Tab_Normal", SD::Normal, 250);
        hard_ = BuildTab("Tab_Hard", SD::Hard, 180);
        hell_ = BuildTab("Tab_Hell", SD::Hell, 110);

        GameObject* infoGo = Box("StageInfo", menu_, {400, -100}, {300, 300})->gameObject();
        info_ = infoGo->AddComponent<StageInfoPresenter>();
        info_->stageNameText = Widget<engine::Text>("StageName", infoGo, {0, 100});
        GameObject* begin = Box("BeginBattle", infoGo, {0, -100}, {160, 60})->gameObject();
        begin->AddComponent<engine::Image>();
        info_->beginBattleButton = engine::Ref<engine::Button>(begin->AddComponent<engine::Button>());
        info_->lockObject = Mark("Lock", infoGo);
        info_->previewImage = Widget<engine::RawImage>("Preview", infoGo);

        // The roots stand outside the canvas under the names the panel declares for them. Each
        // gets two children, so that a later child count of 0 proves that opening the map emptied
        // the root and not that it was empty from the start.
        for (const char* root : {StageInfoPresenter::kPreviewRootPivot, StageInfoPresenter::kPreviewRootDefault}) {
            GameObject* go = GameObject::Create(root);
            GameObject::Create("Model", go->transform());
            GameObject::Create("Effect", go->transform());
            previewRoots_.emplace_back(go);
        }

        menu_->SetActive(true);
        Step();
    }
    GameObject* TabGo(ButtonStageDifficulty* tab) const { return tab->gameObject(); }

    // ---- reading the views ----

    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& c) { return c && c->gameObject()->activeSelf(); }

    StageGroupItemPresenter* RowOf(int chapter) const {
        // The position among the shown rows is not the chapter: with chapter 3 on top, shown row 0
        // has item index 2. Rows are reused while scrolling, so look the row up again after a
        // scroll. A chapter out of view records a failure and gives null, which Slot() passes on
        // and Slots() turns into an empty string.
        for (int i = 0; i < list_->shownItemCount(); ++i) {
            engine::RecyclingListItem* item = list_->GetShownItemByIndex(i);
            if (item->itemIndex() == chapter - 1) return item->GetComponent<StageGroupItemPresenter>();
        }
        ADD_FAILURE() << "chapter " << chapter << " is not shown";
        return nullptr;
    }
    StageItemPresenter* Slot(int chapter, int slot) const {
        StageGroupItemPresenter* row = RowOf(chapter);
        // Chapters count from 1 but slots from 0, so Slot(2, 0) is the first stage of chapter 2,
        // stage 5. A slot index past the end throws through at().
        return row ? row->stageItemArray.at(static_cast<size_t>(slot)).get() : nullptr;
    }
    // A zero-based item index: 2 means chapter 3 is on top. An empty list gives -1.
    int TopRow() const { return list_->shownItemCount() ? list_->GetShownItemByIndex(0)->itemIndex() : -1; }
    // Each slot of a chapter as "title:cleared selected" ("1-1:C*").
    std::string Slots(int chapter) const {
        std::string out;
        StageGroupItemPresenter* row = RowOf(chapter);
        if (!row) return out;
        for (const auto& ref : row->stageItemArray) {
            StageItemPresenter* slot = ref.get();
            if (!out.empty()) out += ' ';
            // The colon is written even for a slot without title and marks, so a row of four empty
            // slots reads ": : : :" and the positions stay countable.
            out += slot->titleText->text + ":" + (Shown(slot->clearedObject) ? "C" : "") +
                   (Shown(slot->selectedObject) ? "*" : "");
        }
        return out;
    }
    // The stage panel: name (or "-" when hidden), then "go" or "lock".
    std::string Panel() const {
        // Shown() looks at each object's own switch and not at its parents, so this string
        // describes the parts even while the whole panel is hidden.
        std::string out = Shown(info_->stageNameText) ? info_->stageNameText->text : "-";
        if (Shown(info_->beginBattleButton)) out += " go";
        if (Shown(info_->lockObject)) out += " lock";
        return out;
    }
    static std::string Tab(ButtonStageDifficulty* tab) {
        // An empty string means a tab that can be chosen but is not the current one.
        return std::string(Shown(tab->selectedObject) ? "selected" : "") + (Shown(tab->lockObject) ? "locked" : "");
    }

    static std::string FileBytes() {
        // Opened as binary so the bytes are compared as stored. A file that does not exist reads
        // as an empty string.
        std::ifstream in(engine::Application::PersistentDataPath() / GameSaveData::FILENAME, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // BuildRow() reads this once, so a test must change it before BuildMap().
    bool withStatueCell_ = true;
    GameObject* canvas_ = nullptr;
    GameObject* menu_ = nullptr;
    engine::RecyclingListView* list_ = nullptr;
    StageScrollViewPresenter* map_ = nullptr;
    ButtonStageDifficulty* normal_ = nullptr;
    ButtonStageDifficulty* hard_ = nullptr;
    ButtonStageDifficulty* hell_ = nullptr;
    StageInfoPresenter* info_ = nullptr;
    std::vector<engine::Ref<GameObject>> previewRoots_;
};

TEST_F(StageMapTest, AutoAdvanceMovesPastClearedStagesAndOnlyUpToHard) {
    auto with = [](std::vector<int> cleared, std::initializer_list<std::pair<int, int>> changes) {
        // Pairs are stage and difficulty, with stages counted from 1: {7, 0} clears index 6. The
        // vector is taken by value, so the base list of the caller stays as it was.
        for (auto [stage, difficulty] : changes) cleared[static_cast<size_t>(stage - 1)] = difficulty;
        return cleared;
    };
    struct Case {
        const char* what;
        std::vector<int> cleared;
        int stage, difficulty;
        int wantStage, wantDifficulty;
    };
    // The advance moves on when the current stage is cleared at the selected difficulty or above
    // and the target is open and not yet cleared. From stage 4, {1, 0, 1, 1} stays, because stage
    // 2 still holds chapter 2 shut, while {1, 1, 1, 1} goes to 5. When all 20 are cleared on
    // Normal it switches to Hard at stage 1, but clearing all on Hard does not lead on to Hell.
    const Case cases[] = {
        {"new record", {}, 0, 1, 1, 1},
        {"current not cleared", {1, 1}, 3, 1, 3, 1},
        {"next in the same chapter", {1}, 1, 1, 2, 1},
        {"next already cleared", {1, 1}, 1, 1, 1, 1},
        {"next chapter, this one not cleared", {1, 0, 1, 1}, 4, 1, 4, 1},
        {"next chapter, this one cleared", {1, 1, 1, 1}, 4, 1, 5, 1},
        {"a win on Hell counts on Hard", {3}, 1, 2, 2, 2},
        {"last stage, one stage not cleared", with(All(1), {{7, 0}}), 20, 1, 20, 1},
        {"everything on Normal: Hard from stage 1", All(1), 20, 1, 1, 2},
        {"everything on Hard: stays on Hard", All(2), 20, 2, 20, 2},
        {"everything on Hell: stays on Hell", All(3), 20, 3, 20, 3},
        {"cleared on Hard, Normal selected", All(2), 20, 1, 1, 2},
        {"a stage outside the table", All(1), 99, 1, 99, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three inputs are set again for each case, as the call below overwrites the stage and
        // the difficulty in the shared record.
        SetCleared(c.cleared);
        GameSaveData::Data().currentStageTID = c.stage;
        GameSaveData::Data().currentDifficulty = c.difficulty;
        StageScrollViewPresenter::AutoAdvance();
        EXPECT_EQ(GameSaveData::Data().currentStageTID, c.wantStage);
        EXPECT_EQ(GameSaveData::Data().currentDifficulty, c.wantDifficulty);
    }
    EXPECT_FALSE(ReadFile(1).exists);  // the advance is never saved by itself
    // An unknown stage must not gain a save row by being looked up. SetCleared() empties the list
    // for each case, so this sees just the rows of the last one; the case with stage 99 has to
    // stay at the end of the table.
    for (const StageSaveData& row : GameSaveData::Data().stageList) EXPECT_NE(row.stageTID, 99);
}

TEST_F(StageMapTest, OpeningTheMapAfterNormalShowsHardFromTheFirstChapter) {
    SetCleared(All(1));
    GameSaveData::Data().currentStageTID = 20;
    BuildMap();

    EXPECT_EQ(GameSaveData::Data().currentDifficulty, 2);
    EXPECT_EQ(GameSaveData::Data().currentStageTID, 1);
    EXPECT_FALSE(ReadFile(1).exists);

    EXPECT_EQ(Tab(normal_), "");
    EXPECT_EQ(Tab(hard_), "selected");
    EXPECT_EQ(Tab(hell_), "locked");
    EXPECT_EQ(TopRow(), 0);

    StageGroupItemPresenter* first = RowOf(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->stageGroupTID, 1);
    EXPECT_EQ(first->stageDifficulty, SD::Hard);
    EXPECT_EQ(first->groupNameText->text, AppMain::GetText("StageGroupName_1"));
    EXPECT_FALSE(first->groupNameText->text.empty());
    EXPECT_FALSE(Shown(first->lockObject));
    EXPECT_EQ(first->statueItemPresenter->statueTID, 2);  // chapter 1's Hard reward
    EXPECT_EQ(Slots(1), "1-1:* 1-2: 1-3: 1-4:");  // cleared on Normal only
    // On Hard, chapter 2 needs chapter 1 cleared on Hard, and clears on Normal do not count.
    EXPECT_TRUE(Shown(RowOf(2)->lockObject));
    EXPECT_EQ(Slots(2), "2-1: 2-2: 2-3: 2-4:");

    EXPECT_EQ(Panel(), "1-1 go");
    EXPECT_FALSE(Shown(info_->previewImage));
    for (const auto& root : previewRoots_) EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(StageMapTest, TheMapOpensAtTheCurrentChapterAndAtTheTopWhenShownAgain) {
    // Eight entries clear chapters 1 and 2 on Normal. Stage 8 then leads to stage 9, the first of
    // chapter 3, whose item index is 2.
    SetCleared({1, 1, 1, 1, 1, 1, 1, 1});
    GameSaveData::Data().currentStageTID = 8;  // last of chapter 2: on to chapter 3
    BuildMap();
    EXPECT_EQ(GameSaveData::Data().currentStageTID, 9);
    EXPECT_EQ(TopRow(), 2);
    EXPECT_EQ(Slots(3), "3-1:* 3-2: 3-3: 3-4:");
    EXPECT_FALSE(Shown(RowOf(3)->lockObject));
    EXPECT_TRUE(Shown(RowOf(4)->lockObject));
    EXPECT_EQ(Panel(), "3-1 go");

    // Shown again within the lobby: back to the top, advanced once more, not saved.
    GameSaveData::Data().GetStageData(9).clearedDifficulty = 1;
    menu_->SetActive(false);
    menu_->SetActive(true);
    Step();
    EXPECT_EQ(TopRow(), 0);
    EXPECT_EQ(GameSaveData::Data().currentStageTID, 10);
    EXPECT_EQ(Panel(), "3-2 go");
    EXPECT_EQ(Slots(2), "2-1:C 2-2:C 2-3:C 2-4:C");
    EXPECT_FALSE(ReadFile(1).exists);
}

TEST_F(StageMapTest, ALockedStageIsSelectedAndSavedAndThePanelShowsItLocked) {
    SetCleared(All(1));
    GameSaveData::Data().currentStageTID = 20;
    BuildMap();  // Hard, stage 1
    // Slot() gives null when chapter 2 is out of view, and the tap below dereferences it. The row
    // covers 180 to 360 of the 400 visible, so it can be tapped without scrolling.
    ASSERT_NE(Slot(2, 0), nullptr);

    Tap(Slot(2, 0)->gameObject());
    Step();
    EXPECT_EQ(GameSaveData::Data().currentStageTID, 5);
    // Unlike the advance on opening, a tap on a stage writes the file. The saved difficulty is 2
    // because the advance had already moved the record from Normal to Hard.
    const FileRecord file = ReadFile(5);
    EXPECT_TRUE(file.exists);
    EXPECT_EQ(file.stageTID, 5);
    EXPECT_EQ(file.difficulty, 2);
    EXPECT_EQ(Slots(1), "1-1: 1-2: 1-3: 1-4:");
    EXPECT_EQ(Slots(2), "2-1:* 2-2: 2-3: 2-4:");
    EXPECT_EQ(Panel(), "2-1 lock");
}

TEST_F(StageMapTest, ALockedTabAsksAndChangesNothing) {
    SetCleared(All(1));
    GameSaveData::Data().currentStageTID = 20;
    BuildMap();
    // Writes the file first, so that the later comparison is between real contents and not between
    // two empty strings.
    ASSERT_TRUE(GameSaveData::Save());
    const std::string before = FileBytes();

    Tap(TabGo(hell_));
    EXPECT_TRUE(confirm_.popup->gameObject()->activeSelf());
    EXPECT_EQ(confirm_.text->text, AppMain::GetText("Msg_StageNeedDifficulty"));
    // The check above compares two results of the same lookup and would also hold if the lookup
    // handed back the key. This one demands a real text.
    EXPECT_NE(confirm_.text->text, "Msg_StageNeedDifficulty");
    EXPECT_EQ(GameSaveData::Data().currentDifficulty, 2);
    EXPECT_EQ(GameSaveData::Data().currentStageTID, 1);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Tab(hard_), "selected");
    EXPECT_EQ(Tab(hell_), "locked");
}

TEST_F(StageMapTest, AnUnlockedTabSavesChapterOnesFirstStageAndScrollsToTheTop) {
    SetCleared(HardChapterOne());
    // Stage 5 is cleared on Normal only, so on Hard it counts as open and the advance leaves it
    // selected.
    GameSaveData::Data().currentStageTID = 5;
    GameSaveData::Data().currentDifficulty = 2;
    BuildMap();
    // Scrolls away by hand and asserts the position, so that the top row of 0 after the tap can
    // only come from the tab.
    list_->MovePanelToItemIndex(2, 0);
    Step();
    ASSERT_EQ(TopRow(), 2);

    Tap(TabGo(normal_));
    Step();
    EXPECT_EQ(GameSaveData::Data().currentDifficulty, 1);
    EXPECT_EQ(GameSaveData::Data().currentStageTID, 1);
    const FileRecord file = ReadFile(1);
    EXPECT_EQ(file.stageTID, 1);
    EXPECT_EQ(file.difficulty, 1);
    EXPECT_EQ(TopRow(), 0);
    EXPECT_FALSE(confirm_.popup->gameObject()->activeSelf());
    EXPECT_EQ(Tab(normal_), "selected");
    EXPECT_EQ(Tab(hard_), "");
    // The rows redraw at the new difficulty.
    EXPECT_EQ(RowOf(1)->stageDifficulty, SD::Normal);
    EXPECT_EQ(RowOf(1)->statueItemPresenter->statueTID, 1);
    EXPECT_EQ(Slots(1), "1-1:C* 1-2:C 1-3:C 1-4:C");
    EXPECT_EQ(Panel(), "1-1 go");

    // Back to Hard: chapter 2 opens there, as chapter 1 is cleared on Hard.
    Tap(TabGo(hard_));
    Step();
    EXPECT_EQ(GameSaveData::Data().currentDifficulty, 2);
    EXPECT_FALSE(Shown(RowOf(2)->lockObject));
    EXPECT_EQ(Slots(1), "1-1:C* 1-2:C 1-3:C 1-4:C");
}

TEST_F(StageMapTest, ATabWithoutAFirstStageKeepsTheSelection) {
    const_cast<StageTable*>(StageTable::Get(1))->UIslot = 7;  // chapter 1 has no slot 0 now
    // Stage 2 is not cleared, so opening the map does not move the selection.
    GameSaveData::Data().currentStageTID = 2;
    BuildMap();
    GameSaveData::Data().currentDifficulty = 2;  // Hard is locked, so come back through Normal
    Step();

    engine::LogCapture log;
    Tap(TabGo(normal_));
    Step();
    EXPECT_TRUE(log.Contains("chapter 1 has no stage at slot 0; stage 2 stays selected"));
    // The difficulty changes and is saved even though no first stage was found; just the stage
    // selection is kept.
    EXPECT_EQ(GameSaveData::Data().currentDifficulty, 1);
    EXPECT_EQ(GameSaveData::Data().currentStageTID, 2);
    EXPECT_EQ(ReadFile(2).stageTID, 2);
    EXPECT_EQ(Panel(), "1-2 go");
}

TEST_F(StageMapTest, EmptySlotsUnknownChaptersAndUnknownStages) {
    // Stage 4 is the last of chapter 1. Slot 7 lies outside the row's 0 to 3, so the fourth cell
    // finds no stage. The table row itself is changed, hence before the map is built.
    const_cast<StageTable*>(StageTable::Get(4))->UIslot = 7;  // chapter 1 keeps three stages in view
    GameSaveData::Data().currentStageTID = -1;
    BuildMap();
    EXPECT_EQ(GameSaveData::Data().currentStageTID, -1);
    // The empty slot holds no stage, so the selection of no stage does not mark it.
    EXPECT_EQ(Slot(1, 3)->stageTID, -1);
    EXPECT_EQ(Slots(1), "1-1: 1-2: 1-3: :");
    EXPECT_EQ(Panel(), "-");

    // A chapter without a row: no name, locked, the statue cell keeps its statue.
    StageGroupItemPresenter* row = RowOf(1);
    // Called directly, since the list offers just the five chapters of the table and would never
    // ask for a ninth.
    row->SetItemData(9, SD::Normal);
    EXPECT_EQ(row->groupNameText->text, "");
    EXPECT_TRUE(Shown(row->lockObject));
    EXPECT_EQ(row->statueItemPresenter->statueTID, 1);
    EXPECT_EQ(Slots(1), ": : : :");
    for (const StageSaveData& saved : GameSaveData::Data().stageList)
        EXPECT_TRUE(StageTable::Get(saved.stageTID)) << "a save row for stage " << saved.stageTID;

    engine::LogCapture log;
    GameSaveData::Data().currentStageTID = 99;
    Step();
    // The Korean text says that the stage id does not exist. It is matched literally, so a change
    // of the message must be made here too.
    EXPECT_TRUE(log.Contains("존재하지 않는 Stage 아이디 입니다. tid:99"));
    EXPECT_EQ(Panel(), "-");
    EXPECT_FALSE(Shown(info_->previewImage));
}

TEST_F(StageMapTest, AHiddenPanelCatchesUpWhenShown) {
    BuildMap();
    EXPECT_EQ(Panel(), "1-1 go");
    info_->gameObject()->SetActive(false);
    engine::LogCapture log;
    GameSaveData::Data().currentStageTID = 6;
    Step();
    // No frame is stepped before the next check, so the panel has to refresh as it becomes active.
    // The log check then makes sure that the change made while it was hidden did not try to start
    // a routine on an inactive object.
    info_->gameObject()->SetActive(true);
    EXPECT_EQ(Panel(), "2-2 lock");
    EXPECT_FALSE(log.Contains("Routine couldn't be started"));
}

TEST_F(StageMapTest, BeginBattleLogsAndLoadsTheStage) {
    withStatueCell_ = false;  // a row works without its statue cell
    SetCleared({1, 1, 1});
    GameSaveData::Data().currentStageTID = 3;
    BuildMap();
    EXPECT_EQ(Slots(1), "1-1:C 1-2:C 1-3:C 1-4:*");
    ASSERT_EQ(Panel(), "1-4 go");

    engine::LogCapture log;
    Tap(info_->beginBattleButton->gameObject());
    EXPECT_TRUE(log.Contains("beginBattleButton: 4"));
    // The whole list of requested scenes is compared, so a second load from the same tap would
    // fail as well. Stage 4 appears here by chapter and position, 1_4.
    EXPECT_EQ(loader_.Names(), std::vector<std::string>{"Stage_1_4"});
}

// Resolves references of scene data by path, as a scene load does.
struct PathContext : engine::ReadContext {
    GameObject* ResolvePath(std::string_view path) override { return GameObject::Find(path); }
    // Errors are collected instead of stopping the read, so the test can check both fields first
    // and then print what went wrong.
    void Error(const std::string& message) override { errors.push_back(message); }
    std::vector<std::string> errors;
};

TEST_F(StageMapTest, SceneDataNamesEveryFieldAndTheDifficulties) {
    // Scene data refers to types and fields by these strings. Renaming a member without keeping
    // its registered name would break the scenes, and this table shows which name is gone.
    const std::pair<const char*, std::vector<const char*>> types[] = {
        {"BattleGame.StageScrollViewPresenter", {"loopListView"}},
        {"BattleGame.StageGroupItemPresenter",
         {"stageItemArray", "backgroundImage", "groupNameText", "lockObject", "statueItemPresenter", "stageGroupTID",
          "stageDifficulty"}},
        {"BattleGame.StageItemPresenter",
         {"titleText", "startButton", "clearedObject", "selectedObject", "stageTID", "difficulty"}},
        {"BattleGame.StageInfoPresenter",
         {"stageNameText", "beginBattleButton", "lockObject", "previewImage", "currentStageDifficulty"}},
        {"BattleGame.ButtonStageDifficulty", {"difficulty", "selectedObject", "lockObject", "button"}},
    };
    for (const auto& [type, fields] : types) {
        const engine::TypeInfo* info = engine::TypeRegistry::Find(type);
        ASSERT_NE(info, nullptr) << type;
        for (const char* field : fields) EXPECT_NE(info->FindField(field), nullptr) << type << "." << field;
    }

    // The object names form the path "/Tab_Hell/Lock" that is resolved below and have to change
    // together with it.
    GameObject* go = GameObject::Create("Tab_Hell");
    GameObject::Create("Lock", go->transform());
    auto* tab = go->AddComponent<ButtonStageDifficulty>();
    const engine::TypeInfo* info = engine::TypeRegistry::Find("BattleGame.ButtonStageDifficulty");
    PathContext ctx;
    info->FindField("difficulty")->read(tab, engine::Json("Hell"), ctx);
    info->FindField("lockObject")->read(tab, engine::Json::parse(R"({"ref": "/Tab_Hell/Lock"})"), ctx);
    // The streamed message is evaluated only when the expectation fails, so front() is not reached
    // while the list is empty.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    EXPECT_EQ(tab->difficulty, SD::Hell);
    EXPECT_EQ(tab->lockObject.get(), go->transform()->Find("Lock")->gameObject());
    EXPECT_NE(engine::TypeRegistry::FindMethod(tab, "OnClick"), nullptr);
}

}  // namespace
}  // namespace stage_test

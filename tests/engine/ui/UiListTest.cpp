// The recycling list: only rows in view exist, rows are reused, indexes survive a growing row.
#include <set>

#include "UiFixture.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"

namespace uitest {
namespace {

class UiListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        // Viewport 300x400 with its top at y = 600.
        view_ = MakeRect("List", canvas, {0, 0}, {0, 0}, {300, 400}, {300, 400});
        view_->gameObject()->AddComponent<RectMask>();
        scroll_ = view_->gameObject()->AddComponent<ScrollRect>();
        scroll_->horizontal = false;
        scroll_->inertia = false;
        content_ = MakeRect("Content", view_, {0, 1}, {1, 1}, {}, {0, 0}, {0.5f, 1});
        scroll_->content = content_;
        RectTransform* row = MakeRect("Row", content_, {0, 1}, {1, 1}, {}, {0, 100});
        row->gameObject()->AddComponent<Image>();
        row->gameObject()->AddComponent<RecyclingListItem>();
        list_ = view_->gameObject()->AddComponent<RecyclingListView>();
        list_->itemTemplates = {Ref<GameObject>(row->gameObject())};
    }

    // Rows come from the pool; a row in `tall` is 250 high, others 100.
    void Init(int count) {
        list_->InitListView(count, [this](RecyclingListView& lv, int index) -> RecyclingListItem* {
            if (index < 0 || index >= lv.itemCount()) return nullptr;
            RecyclingListItem* item = lv.NewListViewItem("Row");
            if (!item->isInitHandlerCalled) {
                item->isInitHandlerCalled = true;
                instances_.insert(item);
            }
            item->rectTransform()->SetSizeWithCurrentAnchors(RectAxis::Vertical,
                                                             tall_.count(index) ? 250.0f : 100.0f);
            ++provided_;
            return item;
        });
    }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int i = 0; i < list_->shownItemCount(); ++i)
            out.push_back(list_->GetShownItemByIndex(i)->itemIndex());
        return out;
    }
    // Distance of a shown row's top below the content's top.
    float TopOf(int itemIndex) const {
        RecyclingListItem* item = list_->GetShownItemByItemIndex(itemIndex);
        return content_->canvasRect().yMax() - item->rectTransform()->canvasRect().yMax();
    }
    void ScrollTo(float y) {
        content_->anchoredPosition.y = y;
        Step();
    }

    RectTransform* view_ = nullptr;
    RectTransform* content_ = nullptr;
    ScrollRect* scroll_ = nullptr;
    RecyclingListView* list_ = nullptr;
    std::set<RecyclingListItem*> instances_;
    std::set<int> tall_;
    int provided_ = 0;
};

TEST_F(UiListTest, ShowsOnlyRowsInViewAndReusesThem) {
    Init(50);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(content_->size().y, 5000);
    int activeRows = 0;  // the template itself is hidden
    for (Transform* t : content_->transform()->children()) activeRows += t->gameObject()->activeSelf();
    EXPECT_EQ(activeRows, 4);
    EXPECT_EQ(instances_.size(), 4u);
    ScrollTo(150);  // rows 1..5 now intersect the viewport
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 5}));
    for (int i : Shown()) EXPECT_FLOAT_EQ(TopOf(i), 100.0f * i);
    // Scrolling through the whole list never needs more rows than fit in the view.
    for (float y = 150; y <= 4600; y += 37) ScrollTo(y);
    EXPECT_EQ(Shown().back(), 49);
    EXPECT_LE(instances_.size(), 5u);
    EXPECT_EQ(provided_, 50);  // each row handed out once on the way down
    // Dragging the list is seen by the rows' tap handlers.
    EventSystem::InjectPointerDown({300, 400});
    EventSystem::InjectPointerMove({300, 450});
    Step();
    EXPECT_TRUE(list_->isDragging());
    EventSystem::InjectPointerUp({300, 450});
    Step();
    EXPECT_FALSE(list_->isDragging());
}

TEST_F(UiListTest, GrowingRowKeepsIndexesAndPushesRowsDown) {
    Init(20);
    RecyclingListItem* row1 = list_->GetShownItemByItemIndex(1);
    tall_.insert(1);
    row1->rectTransform()->SetSizeWithCurrentAnchors(RectAxis::Vertical, 250);
    list_->OnItemSizeChanged(1);
    Step();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(TopOf(2), 350);
    EXPECT_FLOAT_EQ(content_->size().y, 2150);
    // Away and back: the row is provided again and keeps its height.
    list_->MovePanelToItemIndex(10, 0);
    EXPECT_EQ(Shown().front(), 10);
    EXPECT_FLOAT_EQ(TopOf(10), 1150);
    list_->MovePanelToItemIndex(1, 50);  // row 1 starts 50 below the top
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 50);
    for (int i = 0; i < list_->shownItemCount(); ++i)
        EXPECT_EQ(list_->GetShownItemByIndex(i)->itemIndex(), i);
    // Past the end the position is clamped: the last row ends at the viewport's bottom.
    list_->MovePanelToItemIndex(19, 0);
    EXPECT_EQ(Shown().back(), 19);
    EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 2150 - 400);
}

TEST_F(UiListTest, ItemCountChangesAndRefresh) {
    Init(10);
    list_->MovePanelToItemIndex(5, 0);
    list_->SetListItemCount(2);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 0);
    int before = provided_;
    list_->RefreshAllShownItem();
    EXPECT_EQ(provided_, before + 2);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
    // A bad template name gives none with an error, not a crash.
    LogCapture logs;
    EXPECT_EQ(list_->NewListViewItem("Missing"), nullptr);
    EXPECT_TRUE(logs.Contains("no row template \"Missing\""));
}

}  // namespace
}  // namespace uitest

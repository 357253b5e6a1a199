#pragma once
// A vertical list of any length on a scroll view that builds only the rows in view: rows come
// from pools of instances of template objects (children authored in the scene, by index or
// name), are handed out by a provider per row index, and go back to the pool when they scroll
// out of view. Rows may have different heights and may change height (OnItemSizeChanged).
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class RecyclingListView;
class RectTransform;
class ScrollRect;

// On the root of each row template.
class RecyclingListItem : public Component {
public:
    int itemIndex() const { return itemIndex_; }
    const std::string& templateName() const { return templateName_; }
    // Set by the provider once it has set the row up; kept while the row is pooled and reused.
    bool isInitHandlerCalled = false;
    RecyclingListView* listView() const { return listView_.get(); }
    RectTransform* rectTransform() const;

private:
    friend class RecyclingListView;
    int itemIndex_ = -1;
    std::string templateName_;
    Ref<RecyclingListView> listView_;
};

class RecyclingListView : public Behaviour {
public:
    using Provider = std::function<RecyclingListItem*(RecyclingListView&, int index)>;

    // Row templates (deactivated when the list starts); their names pick them in NewListViewItem.
    std::vector<Ref<GameObject>> itemTemplates;
    Ref<ScrollRect> scrollRect;  // none: the ScrollRect on this object
    float itemPadding = 0;       // space between rows

    void InitListView(int itemCount, Provider provider);
    bool initialized() const { return static_cast<bool>(provider_); }
    // A row from the template's pool (a new instance when the pool is empty); null on a bad name.
    RecyclingListItem* NewListViewItem(std::string_view templateName);
    RecyclingListItem* NewListViewItem(int templateIndex);

    int itemCount() const { return static_cast<int>(sizes_.size()); }
    void SetListItemCount(int count, bool resetPosition = true);
    // Scrolls so that row `index` starts `offset` units below the top of the viewport.
    void MovePanelToItemIndex(int index, float offset = 0);
    // Asks the provider again for every shown row.
    void RefreshAllShownItem();
    // Reads the row's height again and moves the rows after it.
    void OnItemSizeChanged(int index);

    int shownItemCount() const { return static_cast<int>(shown_.size()); }
    // The i-th shown row, top to bottom.
    RecyclingListItem* GetShownItemByIndex(int i) const;
    RecyclingListItem* GetShownItemByItemIndex(int itemIndex) const;
    bool isDragging() const;

    // Rebuilds the shown rows for the current scroll position (also every frame).
    void UpdateShownItems();
    void OnCreated() override;
    void OnAfterFrame() override;

private:
    RectTransform* Content() const;
    RectTransform* Viewport() const;
    ScrollRect* Scroll() const;
    void Recycle(RecyclingListItem* item);
    void LayoutContent();
    float ItemTop(int index) const;
    float DefaultSize() const;

    Provider provider_;
    std::vector<float> sizes_;
    std::vector<Ref<RecyclingListItem>> shown_;               // sorted by item index
    std::vector<std::vector<Ref<RecyclingListItem>>> pools_;  // per template
};

}  // namespace engine

/*
 * Shows a long vertical list with row objects for just the indices that overlap the viewport.
 * InitListView stores the provider and an estimated height per row; UpdateShownItems then derives
 * the visible range from the scroll position, recycles rows outside it and asks the provider for
 * the absent ones, which can take them from NewListViewItem. Measured heights go into sizes_, from
 * which LayoutContent sizes the content and places the rows. Layout relies on shown_ being sorted
 * and holding only indices below sizes_.size().
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

RectTransform* RecyclingListItem::rectTransform() const {
    return GetComponent<RectTransform>();
}

ScrollRect* RecyclingListView::Scroll() const {
    if (ScrollRect* s = scrollRect.get()) return s;
    return GetComponent<ScrollRect>();
}
RectTransform* RecyclingListView::Content() const {
    ScrollRect* s = Scroll();
    return s ? s->content.get() : nullptr;
}
RectTransform* RecyclingListView::Viewport() const {
    ScrollRect* s = Scroll();
    return s ? s->viewRect() : nullptr;
}

bool RecyclingListView::isDragging() const {
    ScrollRect* s = Scroll();
    return s && s->dragging();
}

void RecyclingListView::OnCreated() {
    for (auto& t : itemTemplates)
        if (GameObject* go = t.get()) go->SetActive(false);
    pools_.assign(itemTemplates.size(), {});
}

// The height assumed for rows not measured yet: that of the first template with a rectangle, or
// 100 when there is none.
float RecyclingListView::DefaultSize() const {
    for (auto& t : itemTemplates)
        if (GameObject* go = t.get())
            if (auto* rt = go->GetComponent<RectTransform>()) return rt->size().y;
    return 100.0f;
}

void RecyclingListView::InitListView(int count, Provider provider) {
    if (!provider) {
        Log::Error("RecyclingListView {0}: InitListView without a provider", name());
        return;
    }
    if (!Content()) {
        Log::Error("RecyclingListView {0}: no scroll view with content", name());
        return;
    }
    // The owner may initialise the list from its own creation callback, before ours ran.
    for (auto& t : itemTemplates)
        if (GameObject* go = t.get(); go && go->activeSelf()) go->SetActive(false);
    pools_.resize(itemTemplates.size());
    for (auto& r : std::vector<Ref<RecyclingListItem>>(shown_))
        if (RecyclingListItem* item = r.get()) Recycle(item);
    shown_.clear();
    provider_ = std::move(provider);
    sizes_.assign(static_cast<size_t>(std::max(0, count)), DefaultSize());
    RectTransform* c = Content();
    // Stretched across the parent's width and hung from its top edge; with the pivot at the top, a
    // change of height moves the bottom edge and leaves the scroll position alone.
    c->anchorMin = {0, 1};
    c->anchorMax = {1, 1};
    c->pivot = {0.5f, 1};
    c->anchoredPosition = {0, 0};
    c->sizeDelta.x = 0;
    LayoutContent();
    UpdateShownItems();
}

RecyclingListItem* RecyclingListView::NewListViewItem(std::string_view templateName) {
    for (size_t i = 0; i < itemTemplates.size(); ++i)
        if (GameObject* go = itemTemplates[i].get(); go && go->name() == templateName)
            return NewListViewItem(static_cast<int>(i));
    Log::Error("RecyclingListView {0}: no row template \"{1}\"", name(), std::string(templateName));
    return nullptr;
}

RecyclingListItem* RecyclingListView::NewListViewItem(int templateIndex) {
    if (templateIndex < 0 || templateIndex >= static_cast<int>(itemTemplates.size()) ||
        !itemTemplates[templateIndex]) {
        Log::Error("RecyclingListView {0}: no row template {1}", name(), templateIndex);
        return nullptr;
    }
    pools_.resize(itemTemplates.size());
    auto& pool = pools_[templateIndex];
    // Pooled refs can outlive their objects, so dead ones are dropped until a live row turns up. A
    // reused row keeps the state its last use left.
    while (!pool.empty()) {
        Ref<RecyclingListItem> r = pool.back();
        pool.pop_back();
        if (RecyclingListItem* item = r.get()) {
            item->gameObject()->SetActive(true);
            return item;
        }
    }
    RectTransform* content = Content();
    GameObject* tpl = itemTemplates[templateIndex].get();
    GameObject* go = Instantiate(tpl, content ? content->transform() : transform());
    if (!go) return nullptr;
    go->SetName(tpl->name());
    auto* item = go->GetComponent<RecyclingListItem>();
    if (!item) item = go->AddComponent<RecyclingListItem>();
    if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
    item->templateName_ = tpl->name();
    item->listView_ = Ref<RecyclingListView>(this);
    go->SetActive(true);
    return item;
}

// Marks the row as unused with index -1 and pools it by template name, so with duplicate names it
// lands in the first match's pool. shown_ is not touched: the caller has to drop the row from
// there.
void RecyclingListView::Recycle(RecyclingListItem* item) {
    item->itemIndex_ = -1;
    item->gameObject()->SetActive(false);
    for (size_t i = 0; i < itemTemplates.size(); ++i)
        if (GameObject* go = itemTemplates[i].get(); go && go->name() == item->templateName_) {
            pools_[i].emplace_back(item);
            return;
        }
}

float RecyclingListView::ItemTop(int index) const {
    float top = 0;
    for (int i = 0; i < index && i < static_cast<int>(sizes_.size()); ++i) top += sizes_[i] + itemPadding;
    return top;
}

void RecyclingListView::LayoutContent() {
    RectTransform* c = Content();
    if (!c) return;
    float total = 0;
    for (size_t i = 0; i < sizes_.size(); ++i) total += sizes_[i] + (i + 1 < sizes_.size() ? itemPadding : 0);
    // size minus sizeDelta is the share that comes from the anchors, so the height becomes total
    // whatever they are. Padding counts between rows only: three rows of 100 with padding 10 give
    // 320.
    c->sizeDelta.y = total - c->size().y + c->sizeDelta.y;
    float top = 0;
    size_t next = 0;
    for (auto& r : shown_) {
        RecyclingListItem* item = r.get();
        if (!item) continue;
        // top runs on from one row to the next, which needs shown_ in ascending order. An index of
        // -1 would turn into a huge size_t here and read past sizes_.
        for (; next < static_cast<size_t>(item->itemIndex_); ++next) top += sizes_[next] + itemPadding;
        RectTransform* rt = item->rectTransform();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta.x = 0;
        rt->anchoredPosition = {0, -top};
    }
}

void RecyclingListView::UpdateShownItems() {
    if (!provider_) return;
    RectTransform* c = Content();
    RectTransform* v = Viewport();
    if (!c || !v) return;
    // A row taking its real height moves the rows below, so settle in a few rounds.
    for (int round = 0; round < 4; ++round) {
        Rect cr = c->canvasRect(), vr = v->canvasRect();
        // How far the content's top lies above the viewport's; Y points up, so it grows while
        // scrolling down.
        float scroll = cr.yMax() - vr.yMax();
        float bottom = scroll + vr.height;
        int count = itemCount();
        // An empty range: if no row overlaps, every shown row is recycled and none is requested.
        int first = count, last = -1;
        float top = 0;
        for (int i = 0; i < count; ++i) {
            float end = top + sizes_[i];
            // Touching an edge does not count. Rows of 100 without padding, scroll 150 and a
            // viewport of 200 give bottom 350, so rows 1 to 3 are shown and row 4 at 400 ends the
            // loop.
            if (end > scroll && top < bottom) {
                first = std::min(first, i);
                last = i;
            }
            if (top >= bottom) break;
            top = end + itemPadding;
        }
        std::vector<Ref<RecyclingListItem>> keep;
        for (auto& r : shown_) {
            RecyclingListItem* item = r.get();
            if (!item) continue;
            // Rows leaving the range are pooled before the provider runs, so the same round can
            // reuse them.
            if (item->itemIndex_ < first || item->itemIndex_ > last)
                Recycle(item);
            else
                keep.push_back(r);
        }
        shown_ = std::move(keep);
        bool resized = false;
        for (int i = first; i <= last; ++i) {
            bool have =
                std::any_of(shown_.begin(), shown_.end(), [i](auto& r) { return r && r->itemIndex_ == i; });
            if (have) continue;
            RecyclingListItem* item = provider_(*this, i);
            // A null row leaves a gap, and the provider is asked for it again in the next round or
            // update.
            if (!item) continue;
            if (!item->rectTransform()) item->gameObject()->AddComponent<RectTransform>();
            item->itemIndex_ = i;
            item->listView_ = Ref<RecyclingListView>(this);
            shown_.emplace_back(item);
            float h = item->rectTransform()->sizeDelta.y;
            // sizeDelta.y is the real height only when both vertical anchors coincide; otherwise
            // the estimate stays. A changed height can shift the visible range, hence another
            // round.
            if (item->rectTransform()->anchorMin.y == item->rectTransform()->anchorMax.y && h != sizes_[i]) {
                sizes_[i] = h;
                resized = true;
            }
        }
        std::sort(shown_.begin(), shown_.end(),
                  [](auto& a, auto& b) { return a->itemIndex_ < b->itemIndex_; });
        LayoutContent();
        if (!resized) break;
    }
}

void RecyclingListView::OnAfterFrame() {
    UpdateShownItems();
}

void RecyclingListView::SetListItemCount(int count, bool resetPosition) {
    count = std::max(0, count);
    // Known heights survive and added rows start with the estimate. Rows still in range keep their
    // contents; RefreshAllShownItem is what asks for them again.
    sizes_.resize(static_cast<size_t>(count), DefaultSize());
    for (auto& r : std::vector<Ref<RecyclingListItem>>(shown_))
        if (RecyclingListItem* item = r.get(); item && item->itemIndex_ >= count) Recycle(item);
    shown_.erase(
        std::remove_if(shown_.begin(), shown_.end(), [](auto& r) { return !r || r->itemIndex_ < 0; }),
        shown_.end());
    LayoutContent();
    if (resetPosition)
        MovePanelToItemIndex(0, 0);
    else
        UpdateShownItems();
}

void RecyclingListView::MovePanelToItemIndex(int index, float offset) {
    RectTransform* c = Content();
    RectTransform* v = Viewport();
    if (!c || !v) return;
    if (ScrollRect* s = Scroll()) s->StopMovement();
    index = std::clamp(index, 0, std::max(0, itemCount() - 1));
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    float maxScroll = std::max(0.0f, cr.height - vr.height);
    // Ten rows of 100 in a viewport of 300 allow a scroll of at most 700, so row 9, starting at
    // 900, ends up at the bottom of the view.
    float scroll = Mathf::Clamp(ItemTop(index) - offset, 0.0f, maxScroll);
    c->anchoredPosition.y += (vr.yMax() + scroll) - cr.yMax();
    UpdateShownItems();
}

void RecyclingListView::RefreshAllShownItem() {
    for (auto& r : std::vector<Ref<RecyclingListItem>>(shown_))
        if (RecyclingListItem* item = r.get()) Recycle(item);
    shown_.clear();
    UpdateShownItems();
}

// Does nothing for a row the provider is still setting up; UpdateShownItems measures that one
// itself. Rows that come into view through the shift are added by the next update.
void RecyclingListView::OnItemSizeChanged(int index) {
    if (RecyclingListItem* item = GetShownItemByItemIndex(index)) {
        sizes_[index] = item->rectTransform()->sizeDelta.y;
        LayoutContent();
    }
}

RecyclingListItem* RecyclingListView::GetShownItemByIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(shown_.size())) return nullptr;
    return shown_[i].get();
}

RecyclingListItem* RecyclingListView::GetShownItemByItemIndex(int itemIndex) const {
    for (auto& r : shown_)
        if (RecyclingListItem* item = r.get(); item && item->itemIndex_ == itemIndex) return item;
    return nullptr;
}

}  // namespace engine

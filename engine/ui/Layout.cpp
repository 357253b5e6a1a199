/*
 * Measures and places the children of layout groups, and sizes rectangles to their content.
 * Measuring recurses: a group asks its children for sizes, and a child that is itself a group asks
 * its own. Arranging reads the group's current size, so that size must be settled before Arrange()
 * runs. Positions are worked out from the upper left corner with y growing downwards, and
 * PlaceChild() turns them into anchors and offsets.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// The enum runs row by row, so the remainder by 3 is the column and the quotient the row:
// LowerCenter is 7, giving (0.5, 1). Values out of range count as UpperLeft.
Vector2 AnchorFraction(TextAnchor a) {
    int i = static_cast<int>(a);
    if (i < 0 || i > 8) i = 0;
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

// A disabled element, group or text is treated as absent by this helper and the two below, so
// sizes fall through to the next source.
static LayoutElement* ElementOf(const RectTransform* rt) {
    auto* e = rt->parts().element;
    return (e && e->isActiveAndEnabled()) ? e : nullptr;
}
static LayoutGroup* GroupOf(const RectTransform* rt) {
    auto* g = rt->parts().group;
    return (g && g->isActiveAndEnabled()) ? g : nullptr;
}
static Text* TextOf(const RectTransform* rt) {
    auto* t = rt->parts().text;
    return (t && t->isActiveAndEnabled()) ? t : nullptr;
}

float PreferredSize(const RectTransform* rt, int axis, bool useCurrent) {
    if (auto* e = ElementOf(rt)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        // Negative is unset and falls through to the content, while an explicit 0 is a real
        // answer.
        if (v >= 0) return v;
    }
    if (auto* g = GroupOf(rt)) return g->ContentPreferred(axis);
    if (auto* t = TextOf(rt)) return axis == 0 ? t->preferredWidth() : t->preferredHeight();
    if (!useCurrent) return 0;
    Vector2 s = rt->size();
    return axis == 0 ? s.x : s.y;
}

float MinSize(const RectTransform* rt, int axis) {
    if (auto* e = ElementOf(rt)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        if (v >= 0) return v;
    }
    if (auto* g = GroupOf(rt)) return g->ContentMin(axis);
    return 0;
}

float FlexibleSize(const RectTransform* rt, int axis) {
    if (auto* e = ElementOf(rt)) return axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    // The -1 lets Arrange() tell an unset weight from an explicit 0, which turns expansion off for
    // that child.
    return -1;
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) continue;
        auto* rt = RectTransform::Of(go);
        if (!rt) continue;
        if (auto* e = ElementOf(rt); e && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

void LayoutGroup::PlaceChild(RectTransform* child, float x, float y, float w, float h) {
    // With both anchors at the upper left corner the anchor span is zero, so sizeDelta is the
    // whole size. The offset leads to the pivot and y points up: x 10, y 20, size 100 by 40 and a
    // centred pivot give (60, -40).
    child->anchorMin = child->anchorMax = Vector2{0, 1};
    child->sizeDelta = {w, h};
    child->anchoredPosition = {x + w * child->pivot.x, -y - h * (1.0f - child->pivot.y)};
}

// ---- linear groups ----

float LinearLayoutGroup::Content(int axis, bool min) const {
    // Sizes add up along the group's own direction; across it the largest child decides.
    auto kids = LayoutChildren();
    int main = vertical_ ? 1 : 0;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float pad = axis == 0 ? static_cast<float>(padding.horizontal()) : static_cast<float>(padding.vertical());
    float total = 0;
    for (auto* k : kids) {
        float s =
            control ? (min ? MinSize(k, axis) : PreferredSize(k, axis, true)) : PreferredSize(k, axis, true);
        // A child whose size the group does not control counts at its current size, even when the
        // minimum is asked for.
        if (!control) {
            Vector2 cur = k->size();
            s = axis == 0 ? cur.x : cur.y;
        }
        total = axis == main ? total + s : std::max(total, s);
    }
    // Gaps lie only between children: three children with spacing 10 add 20.
    if (axis == main && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
    return total + pad;
}

float LinearLayoutGroup::ContentPreferred(int axis) const {
    return Content(axis, false);
}
float LinearLayoutGroup::ContentMin(int axis) const {
    return Content(axis, true);
}

void LinearLayoutGroup::Arrange() {
    auto* self = RectTransform::Of(gameObject());
    if (!self) return;
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    Vector2 sz = self->size();
    float avail[2] = {sz.x - padding.horizontal(), sz.y - padding.vertical()};
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    Vector2 align = AnchorFraction(childAlignment);
    float alignF[2] = {align.x, align.y};

    size_t n = kids.size();
    std::vector<float> mainSize(n), slot(n), weight(n);
    float total = spacing * static_cast<float>(n - 1), weightSum = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 cur = kids[i]->SizeIn(sz);
        mainSize[i] = control[main] ? PreferredSize(kids[i], main, true) : (main == 0 ? cur.x : cur.y);
        float flex = FlexibleSize(kids[i], main);
        // An explicit flexible size, even 0, overrides the force-expand setting.
        weight[i] = flex >= 0 ? flex : (expand[main] ? 1.0f : 0.0f);
        weightSum += weight[i];
        total += mainSize[i];
    }
    float extra = avail[main] - total;
    float leftover = extra;
    for (size_t i = 0; i < n; ++i) slot[i] = mainSize[i];
    // Spare space is shared by weight: 140 spare with equal weights gives slots of 120 and 170 to
    // children of 50 and 100. A controlled child grows to fill its slot; another keeps its size
    // and is aligned inside it. When space is short nothing shrinks, and the children run past the
    // far edge.
    if (extra > 0 && weightSum > 0) {
        for (size_t i = 0; i < n; ++i) {
            float add = extra * weight[i] / weightSum;
            slot[i] += add;
            if (control[main]) mainSize[i] += add;
        }
        leftover = 0;
    }
    float pos = (main == 0 ? padding.left : padding.top) + std::max(0.0f, leftover) * alignF[main];
    for (size_t i = 0; i < n; ++i) {
        RectTransform* k = kids[i];
        Vector2 cur = k->SizeIn(sz);
        float crossSize = cross == 0 ? cur.x : cur.y;
        // Across the direction, a controlled child either fills the available space or takes its
        // preferred size, capped at that space.
        if (control[cross]) {
            float flex = FlexibleSize(k, cross);
            crossSize = (expand[cross] || flex > 0) ? avail[cross]
                                                    : std::min(PreferredSize(k, cross, true), avail[cross]);
        }
        float crossPos =
            (cross == 0 ? padding.left : padding.top) + (avail[cross] - crossSize) * alignF[cross];
        float mainPos = pos + (slot[i] - mainSize[i]) * alignF[main];
        if (main == 0)
            PlaceChild(k, mainPos, crossPos, mainSize[i], crossSize);
        else
            PlaceChild(k, crossPos, mainPos, crossSize, mainSize[i]);
        pos += slot[i] + spacing;
    }
}

// ---- grid ----

int GridLayoutGroup::Columns(int count) const {
    if (count <= 0) return 1;
    if (constraint == GridConstraint::FixedColumnCount) return std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedRowCount) {
        // Rounds up so that the children fit in the given rows: 7 children in 3 rows need 3
        // columns.
        int rows = std::max(1, constraintCount);
        return std::max(1, (count + rows - 1) / rows);
    }
    auto* self = RectTransform::Of(gameObject());
    float width = self ? self->size().x - padding.horizontal() : 0;
    // Columns have one gap fewer than cells, so one spacing is added before dividing: width 320,
    // cells of 100 and spacing 10 give 330 / 110 = 3. The small constant keeps rounding error from
    // losing a column that fits exactly.
    int cols = static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    return std::clamp(cols, 1, count);
}

float GridLayoutGroup::ContentPreferred(int axis) const {
    int n = static_cast<int>(LayoutChildren().size());
    int cols = n == 0 ? 0 : Columns(n);
    if (axis == 0) {
        // A flexible grid asks for a roughly square shape, 3 columns for 5 children, instead of
        // deriving its wanted width from its current one. The height below does use the columns
        // that fit the current width.
        if (constraint == GridConstraint::Flexible)
            cols = n == 0 ? 0 : std::max(1, static_cast<int>(std::ceil(std::sqrt(n))));
        return padding.horizontal() + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
    }
    int rows = cols == 0 ? 0 : (n + cols - 1) / cols;
    return padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::Arrange() {
    auto* self = RectTransform::Of(gameObject());
    if (!self) return;
    auto kids = LayoutChildren();
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cols = Columns(n);
    int rows = (n + cols - 1) / cols;
    // Alignment moves the block of columns really occupied: 2 children in a 4-column grid are
    // centred as 2 cells. A short last row still starts at the block's left.
    int usedCols = std::min(cols, n);
    float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    Vector2 sz = self->size();
    Vector2 align = AnchorFraction(childAlignment);
    float x0 = padding.left + (sz.x - padding.horizontal() - blockW) * align.x;
    float y0 = padding.top + (sz.y - padding.vertical() - blockH) * align.y;
    for (int i = 0; i < n; ++i) {
        int c = i % cols, r = i / cols;
        PlaceChild(kids[i], x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y), cellSize.x,
                   cellSize.y);
    }
}

// ---- fitter ----

void ContentSizeFitter::Fit() {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    FitMode modes[2] = {horizontalFit, verticalFit};
    // Width goes first because a flexible grid's height depends on the columns that fit the new
    // width.
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        float s;
        // A group takes precedence over a text, and a text has no minimum of its own. With
        // neither, the axis keeps its size.
        if (auto* g = GroupOf(rt))
            s = modes[axis] == FitMode::MinSize ? g->ContentMin(axis) : g->ContentPreferred(axis);
        else if (auto* t = TextOf(rt))
            s = modes[axis] == FitMode::MinSize ? 0
                                                : (axis == 0 ? t->preferredWidth() : t->preferredHeight());
        else
            continue;
        rt->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, s);
    }
}

}  // namespace engine

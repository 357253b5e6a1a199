#pragma once
// Automatic layout: horizontal, vertical and grid groups place their children; a size fitter
// sizes its own rectangle to its content; a layout element overrides a child's sizes.
// Layout runs once per frame in the UI update (and on Canvas::ForceUpdateCanvases), parents
// before children; a group sets its children's anchors to its upper left corner.
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Alignment as fractions: x 0 left .. 1 right, y 0 top .. 1 bottom.
Vector2 AnchorFraction(TextAnchor a);

// Sizes a child offers to a group; negative means unset.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// Preferred sizes used by layout: a layout element's values first, then the content's (a group's
// children, a text's lines), else the current size when `useCurrent`.
float PreferredSize(const RectTransform* rt, int axis, bool useCurrent);
float MinSize(const RectTransform* rt, int axis);
float FlexibleSize(const RectTransform* rt, int axis);

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children of this object inside its rectangle.
    virtual void Arrange() = 0;
    // The size this group's content wants along an axis, padding included.
    virtual float ContentPreferred(int axis) const = 0;
    virtual float ContentMin(int axis) const { return ContentPreferred(axis); }

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    // Puts a child's rectangle at (x, y) from the group's upper left corner with the given size.
    static void PlaceChild(RectTransform* child, float x, float y, float w, float h);
};

// Children in a row (isVertical = false) or a column.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void Arrange() override;
    float ContentPreferred(int axis) const override;
    float ContentMin(int axis) const override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}
    float Content(int axis, bool min) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};
class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// Cells of one size filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void Arrange() override;
    float ContentPreferred(int axis) const override;

private:
    int Columns(int childCount) const;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Sizes its own rectangle to the minimum or preferred size of its content.
class ContentSizeFitter : public Behaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit();
};

}  // namespace engine

/*
 * Describes the UI classes to TypeRegistry, so that data can name a type, its fields and some of
 * its methods by string. One function does it all in sequence: enums first, then components and
 * the records they build on. Component is used for the types that objects carry, Record for shared
 * bases and plain values, and Inherit links a type to a base registered earlier in the function.
 * The strings are the names data files use, so renaming a C++ member leaves existing data valid as
 * long as its string stays the same.
 */
#include "engine/ui/UiTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes() {
    using R = TypeRegistry;
    // Each pair ties a name to a number typed by hand. The compiler doesn't compare these with the
    // C++ enumerators, so reordering or renumbering an enum needs the same change here.
    R::Enum<CanvasRenderMode>({{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}});
    R::Enum<CanvasScaleMode>({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    R::Enum<ImageType>({{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    R::Enum<FillMethod>(
        {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    // The values run row by row, three to a row: row * 3 + column, with rows from upper to lower
    // and columns from left to right. MiddleRight is 1 * 3 + 2 = 5.
    R::Enum<TextAnchor>({{"UpperLeft", 0},
                         {"UpperCenter", 1},
                         {"UpperRight", 2},
                         {"MiddleLeft", 3},
                         {"MiddleCenter", 4},
                         {"MiddleRight", 5},
                         {"LowerLeft", 6},
                         {"LowerCenter", 7},
                         {"LowerRight", 8}});
    R::Enum<WrapMode>({{"Wrap", 0}, {"Overflow", 1}});
    R::Enum<GridConstraint>({{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    R::Enum<FitMode>({{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    R::Enum<SliderDirection>(
        {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    R::Enum<ScrollMovement>({{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});

    // The five fields are the whole placement: the test panel's Box helper sets the same five. No
    // computed rectangle is registered, so data describes how a rectangle relates to its parent,
    // not where it ends up.
    R::Component<RectTransform>("engine.RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    R::Component<Canvas>("engine.Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance);
    R::Component<CanvasScaler>("engine.CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    // Has no fields to set; registering the bare name is enough for data to put the component on
    // an object.
    R::Component<RectMask>("engine.RectMask");
    R::Component<CanvasGroup>("engine.CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);

    // Registered once as a record, so Image, RawImage and Text take color and raycastTarget
    // through Inherit instead of each listing them. A field added here reaches all three.
    R::Record<Graphic>("engine.Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    R::Component<Image>("engine.Image")
        .Inherit<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("sliceBorder", &Image::sliceBorder)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise);
    R::Component<RawImage>("engine.RawImage")
        .Inherit<Graphic>()
        .Field("texture", &RawImage::texture)
        .Field("uvRect", &RawImage::uvRect);
    R::Component<Text>("engine.Text")
        .Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("language", &Text::language)
        .Method("SetText", &Text::SetText);

    // A plain value, not something an object carries: it is the type of LayoutGroup's padding, and
    // is registered just ahead of that group.
    R::Record<RectOffset>("engine.RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    R::Record<LayoutGroup>("engine.LayoutGroup")
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
    // The middle step of a chain: it takes padding and childAlignment from LayoutGroup and adds
    // what rows and columns share. The horizontal and vertical groups then add no fields of their
    // own.
    R::Record<LinearLayoutGroup>("engine.LinearLayoutGroup")
        .Inherit<LayoutGroup>()
        .Field("spacing", &LinearLayoutGroup::spacing)
        .Field("childControlWidth", &LinearLayoutGroup::childControlWidth)
        .Field("childControlHeight", &LinearLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
    R::Component<HorizontalLayoutGroup>("engine.HorizontalLayoutGroup").Inherit<LinearLayoutGroup>();
    R::Component<VerticalLayoutGroup>("engine.VerticalLayoutGroup").Inherit<LinearLayoutGroup>();
    // Inherits from LayoutGroup directly, not from LinearLayoutGroup, so it has none of the
    // childControl and childForceExpand fields and must register a spacing of its own.
    R::Component<GridLayoutGroup>("engine.GridLayoutGroup")
        .Inherit<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    R::Component<LayoutElement>("engine.LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
    R::Component<ContentSizeFitter>("engine.ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);

    // The common base of Button, Toggle, Slider, Joystick and InputField. ScrollRect further down
    // doesn't inherit it, so it has neither interactable nor targetGraphic in data.
    R::Record<Selectable>("engine.Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic);
    R::Component<Button>("engine.Button")
        .Inherit<Selectable>()
        .Field("onClick", &Button::onClick)
        .Method("Click", &Button::Click);
    // The data name isOn is bound to the member isOnField, while SetIsOn is registered separately
    // as a method. Slider's value and InputField's text follow the same pattern with valueField
    // and textField, so in all three the data name differs from the C++ member's name.
    R::Component<Toggle>("engine.Toggle")
        .Inherit<Selectable>()
        .Field("isOn", &Toggle::isOnField)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
    R::Component<ToggleGroup>("engine.ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // Data can reach the value in two ways: as the field "value", which names the member itself,
    // or through the method SetValue.
    R::Component<Slider>("engine.Slider")
        .Inherit<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::valueField)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
    R::Component<Joystick>("engine.Joystick")
        .Inherit<Selectable>()
        .Field("handle", &Joystick::handle)
        .Field("horizontalAxis", &Joystick::horizontalAxis)
        .Field("verticalAxis", &Joystick::verticalAxis);
    R::Component<InputField>("engine.InputField")
        .Inherit<Selectable>()
        .Field("text", &InputField::textField)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Method("SetText", &InputField::SetText);
    R::Component<ScrollRect>("engine.ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
    // Only the templates, the scroll rectangle and the padding can come from data. The number of
    // rows and the callback that fills them are passed to InitListView in code, as the test panel
    // does.
    R::Component<RecyclingListView>("engine.RecyclingListView")
        .Field("itemTemplates", &RecyclingListView::itemTemplates)
        .Field("scrollRect", &RecyclingListView::scrollRect)
        .Field("itemPadding", &RecyclingListView::itemPadding);
    // Registered without fields so that a row template described in data can carry it; the list's
    // callback hands back rows as this type.
    R::Component<RecyclingListItem>("engine.RecyclingListItem");
}

}  // namespace engine

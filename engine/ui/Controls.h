#pragma once
// Controls: button, toggle and toggle group, slider, input field.
#include <string>
#include <vector>

#include "engine/Reactive.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"

namespace engine {

class RectTransform;
class Text;
class ToggleGroup;

// A control that can be switched off: it ignores the pointer while not interactable.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    // Also false inside a canvas group that is not interactable.
    bool IsInteractable() const;
};

// Raises onClick when pressed and released over it. Listeners bound by a scene and listeners
// added in code are kept apart (onClick.RemoveAllListeners leaves the bound ones).
class Button : public Selectable, public PointerClickHandler {
public:
    Event<> onClick;
    // A click from code: the same as the pointer's, ignored when not interactable.
    void Click();
    void OnPointerClick(PointerEventData&) override { Click(); }
};

// An on/off switch. Setting isOn notifies only on a real change; a click flips it (inside a
// group that does not allow switching off, a click on the on toggle does nothing).
class Toggle : public Selectable, public PointerClickHandler {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark, shown while on
    Ref<ToggleGroup> group;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    // Emits the current value at once, then every change.
    Subscription ObserveValue(std::function<void(bool)> fn);
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData&) override;
    void OnActivated() override;
    void OnDeactivated() override;

    bool isOnField = false;  // the value in data files, applied when the toggle is created
    void OnCreated() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void UpdateGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> registeredIn_;
};

// At most one of its toggles is on; with allowSwitchOff false, one stays on once any is on.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;  // the toggles that are on, in registration order
    void SetAllTogglesOff(bool notify = true);
    void NotifyToggleOn(Toggle* t, bool notify = true);
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void OnRemoved() override;

private:
    std::vector<Ref<Toggle>> toggles_;
};

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between min and max, dragged along its rectangle; whole numbers rounds it.
class Slider : public Selectable, public PointerDownHandler, public DragHandler, public BeginDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n)); }

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;

    float valueField = 0;  // the value in data files, applied when the slider is created
    void OnCreated() override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(const Vector2& screen);
    void UpdateVisuals();
    float value_ = 0;
};

// An editable line of text. A click focuses it; typed text goes in up to characterLimit
// characters (0: no limit); enter or focus moving elsewhere ends the edit (onEndEdit).
class InputField : public Selectable, public PointerClickHandler {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string value) { Set(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }
    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData&) override;
    // From the event system while focused.
    void ReceiveText(const TextSample& s);

    std::string textField;  // the text in data files
    void OnCreated() override;
    void OnDeactivated() override;

private:
    void Set(std::string value, bool notify);
    void UpdateVisuals();
    std::string text_;
};

}  // namespace engine

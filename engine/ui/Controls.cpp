/*
 * Turns clicks, drags and typed text into control values and keeps the visuals in step with them.
 * Toggle, Slider and InputField each hold a live value beside a data-file field; OnCreated loads
 * the field without raising an event. Later changes go through a private Set, which ignores an
 * unchanged value, stores both copies, refreshes the visuals and then notifies if asked. The
 * exception is ToggleGroup, which switches its other toggles off by writing to them directly. User
 * input is dropped while a control is not interactable, but setting a value from code is not.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

// ---- Button ----

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle ----

void Toggle::OnCreated() {
    isOn_ = isOnField;
    UpdateGraphic();
}

// Joins the group named in the data or set while inactive. Registration lasts only while the
// toggle is active, so each activation repeats it.
void Toggle::OnActivated() {
    if (group) SetGroup(group.get());
    UpdateGraphic();
}

// Clears registeredIn_ but leaves `group` alone, so that OnActivated can rejoin. Until then the
// toggle doesn't count towards the group's rules.
void Toggle::OnDeactivated() {
    if (registeredIn_) {
        registeredIn_->UnregisterToggle(this);
        registeredIn_.reset();
    }
}

// Leaves the former group first; null just leaves. An inactive toggle only remembers the group and
// registers on activation.
void Toggle::SetGroup(ToggleGroup* g) {
    if (registeredIn_ && registeredIn_.get() != g) registeredIn_->UnregisterToggle(this);
    registeredIn_.reset();
    group = Ref<ToggleGroup>(g);
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        registeredIn_ = Ref<ToggleGroup>(g);
        // A toggle that joins while on switches the others off, so the last to join wins.
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    // Uses the registered group rather than `group`, so the rules below apply only to actual
    // members.
    ToggleGroup* g = registeredIn_.get();
    // The last on toggle of a group that must keep one on stays on.
    if (!value && g && !g->allowSwitchOff && g->ActiveToggles().size() == 1 && isActiveAndEnabled()) return;
    // Stored before the group is told, so listeners of the toggles going off already see this one
    // on. With A on and B set, A raises false first, then B raises true.
    isOn_ = value;
    isOnField = value;
    if (value && g) g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(value);
}

Subscription Toggle::ObserveValue(std::function<void(bool)> fn) {
    // The first call comes before subscribing, so a change made inside it is not reported back to
    // fn. An empty fn would throw here.
    fn(isOn_);
    return onValueChanged.Subscribe(std::move(fn));
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle* t) {
    // A second entry would make ActiveToggles count one toggle twice, and the keep-one-on test in
    // Toggle::Set would then let the last one go off.
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also sweeps out references whose toggle is gone.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::OnRemoved() {
    // Clears the back references so that no toggle later consults or unregisters from a removed
    // group.
    for (auto& r : toggles_)
        if (Toggle* t = r.get()) t->registeredIn_.reset();
    toggles_.clear();
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Iterates over a copy because listeners may register or unregister toggles, which would
    // invalidate the loop. A toggle destroyed by a listener reads as null and is skipped.
    auto copy = toggles_;
    for (auto& r : copy) {
        Toggle* t = r.get();
        if (!t || t == on || !t->isOn_) continue;
        t->isOn_ = false;
        t->isOnField = false;
        t->UpdateGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn_) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool old = allowSwitchOff;
    // Lifts the keep-one-on rule, otherwise Set would refuse the last toggle. Listeners called
    // during the loop see the flag as true; it is restored afterwards.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) t->Set(false, notify);
    allowSwitchOff = old;
}

// ---- Slider ----

void Slider::OnCreated() {
    // Takes the limits in either order, as Set does.
    value_ = Mathf::Clamp(valueField, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) value_ = std::round(value_);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::Set(float v, bool notify) {
    // NaN equals nothing, itself included, so it would pass the unchanged test below and could end
    // up in the anchors.
    if (std::isnan(v)) {
        Log::Warning("Slider {0}: ignoring a value that is not a number", name());
        return;
    }
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding: with whole numbers, dragging from 3.2 to 3.4 stays at
    // 3 and raises no event.
    if (v == value_) return;
    value_ = v;
    valueField = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Slider::SetFromPointer(const Vector2& screen) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    RectTransform* track = rt;
    // The fill's anchors are fractions of its parent, so measuring the pointer in that same
    // rectangle makes the fill end under the pointer.
    if (RectTransform* fill = fillRect.get(); fill && fill->parentRect()) track = fill->parentRect();
    Vector2 local;
    track->ScreenPointToLocalPoint(screen, local);
    Rect r = track->rect();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // With x = -100, width 200 and a local x of -50, t is 0.25, or 0.75 when reversed. Positions
    // past the ends are clamped by SetNormalizedValue.
    float t = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                         : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    // Checked on every drag event, so a slider disabled mid-drag stops following.
    if (!IsInteractable()) return;
    SetFromPointer(e.position);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int a = horizontal ? 0 : 1;
    // Writes one axis only, leaving the anchors across the slider as laid out. At n = 0.25 the
    // fill spans 0 to 0.25, or 0.75 to 1 when reversed, with the handle at 0.25 or 0.75.
    auto setAxis = [](Vector2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        Vector2 mn = fill->anchorMin, mx = fill->anchorMax;
        setAxis(mn, a, reverse ? 1 - n : 0);
        setAxis(mx, a, reverse ? 1 : n);
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 mn = handle->anchorMin, mx = handle->anchorMax;
        float p = reverse ? 1 - n : n;
        setAxis(mn, a, p);
        setAxis(mx, a, p);
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

// ---- InputField ----

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
int CodePointCount(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
// The first `limit` code points of s.
std::string TruncateCodePoints(const std::string& s, int limit) {
    int n = 0;
    // Cuts just before the lead byte of the first code point over the limit, so no character is
    // split: "aéb" with limit 2 keeps three bytes, "aé".
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == limit) return s.substr(0, i);
    return s;
}
void PopCodePoint(std::string& s) {
    // Drops continuation bytes from the end until a lead byte has gone too; an empty string stays
    // empty.
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
}  // namespace

void InputField::OnCreated() {
    text_ = characterLimit > 0 ? TruncateCodePoints(textField, characterLimit) : textField;
    UpdateVisuals();
}

void InputField::OnDeactivated() {
    // Hiding a focused field ends its edit, so onEndEdit still fires.
    if (isFocused()) DeactivateInputField();
}

void InputField::Set(std::string value, bool notify) {
    if (characterLimit > 0) value = TruncateCodePoints(value, characterLimit);
    // Compared after truncation, so typing into a full field raises no event.
    if (value == text_) return;
    text_ = std::move(value);
    textField = text_;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(text_);
}

bool InputField::isFocused() const {
    return EventSystem::selected() == gameObject();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    EventSystem::SetSelected(gameObject());
}

void InputField::DeactivateInputField() {
    bool wasFocused = isFocused();
    // Focus is released before onEndEdit, so a listener may move it elsewhere without having that
    // undone. The event is raised even if the field had no focus.
    if (wasFocused) EventSystem::SetSelected(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!isFocused()) ActivateInputField();
}

void InputField::ReceiveText(const TextSample& s) {
    if (!IsInteractable()) return;
    // Backspace, text and submit are applied in that order: "ab" with a backspace and "c" becomes
    // "ac", and onEndEdit reports the text with this sample included.
    if (s.backspace) {
        std::string t = text_;
        PopCodePoint(t);
        SetText(std::move(t));
    }
    if (!s.text.empty()) {
        std::string t = text_ + s.text;
        if (characterLimit > 0 && CodePointCount(t) > characterLimit)
            t = TruncateCodePoints(t, characterLimit);
        SetText(std::move(t));
    }
    if (s.submit) DeactivateInputField();
}

void InputField::UpdateVisuals() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace engine

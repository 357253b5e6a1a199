/*
 * Lets buttons and toggles show and hide other objects, with an animation where one exists.
 * ButtonActive and ToggleActive find their parts once in Init and hand each change to
 * ActiveTweenTarget::Apply, which chooses between a plain switch and the target's TweenGroup.
 * ToggleOnOff skips animation and switches two objects in opposite directions.
 */
#include "stage/widgets/ActiveWidgets.h"

#include "app/PublicMethod.h"
#include "engine/Log.h"

namespace BattleGame {

// Reuses a group already on the target and adds one otherwise; only an added group is initialised
// here.
TweenGroup* ActiveTweenTarget::EnsureTweenGroup(engine::GameObject* target) {
    if (!target) return nullptr;
    if (auto* group = target->GetComponent<TweenGroup>()) return group;
    auto* group = target->AddComponent<TweenGroup>();
    // An inactive target has not run its creation yet, so the animations are collected here.
    group->Init();
    return group;
}

// Without a group, with an empty one, or with ignoreTweener set, the target is switched directly.
void ActiveTweenTarget::Apply(engine::GameObject* target, TweenGroup* group, bool ignoreTweener,
                              bool visible) {
    if (!target) return;
    if (!group || group->Count() == 0 || ignoreTweener) {
        PublicMethod::SetActive(target, visible);
        return;
    }
    if (visible) {
        // The target is activated before playing so that the animation runs on a visible object.
        PublicMethod::SetActive(target, true);
        group->Play();
    } else {
        // The target is not switched off here before the animation, as that would hide it before
        // it could be seen; the rest is left to the group.
        group->PlayBackwards(true);
    }
}

// Play also calls this, so it works before OnStart has run. Parts that are already set are kept.
void ButtonActive::Init() {
    if (initialized_) return;
    initialized_ = true;
    if (!button) button = GetComponent<engine::Button>();
    if (!tweenGroup) tweenGroup = ActiveTweenTarget::EnsureTweenGroup(target.get());
}

// Applies the fixed setting in value, so repeated clicks ask for the same state and do not
// alternate.
void ButtonActive::Play() {
    Init();
    ActiveTweenTarget::Apply(target.get(), tweenGroup.get(), ignoreTweener, value);
}

void ButtonActive::OnStart() {
    Init();
    if (engine::Button* b = button.get())
        b->onClick.Subscribe([this] { Play(); }).AddTo(this);
    else
        engine::Log::Warning("ButtonActive {0}: no button on its object",
                             PublicMethod::GetHierarchy(gameObject()));
}

void ToggleActive::Init() {
    if (initialized_) return;
    initialized_ = true;
    if (!toggle) toggle = GetComponent<engine::Toggle>();
    if (!tweenGroup) tweenGroup = ActiveTweenTarget::EnsureTweenGroup(target.get());
}

// Reads the toggle at the time of the call, so it can also be used to bring the target in line
// with the current state.
void ToggleActive::Play() {
    Init();
    if (engine::Toggle* t = toggle.get())
        ActiveTweenTarget::Apply(target.get(), tweenGroup.get(), ignoreTweener, t->isOn());
}

void ToggleActive::OnStart() {
    Init();
    engine::Toggle* t = toggle.get();
    if (!t) {
        engine::Log::Warning("ToggleActive {0}: no toggle on its object",
                             PublicMethod::GetHierarchy(gameObject()));
        return;
    }
    // The callback captures this, so the subscription is tied to the component and must not
    // outlive it.
    t->ObserveValue([this](bool) { Play(); }).AddTo(this);
}

void ToggleOnOff::OnStart() {
    if (!toggle) toggle = GetComponent<engine::Toggle>();
    engine::Toggle* t = toggle.get();
    if (!t) {
        engine::Log::Warning("ToggleOnOff {0}: no toggle on its object",
                             PublicMethod::GetHierarchy(gameObject()));
        return;
    }
    t->ObserveValue([this](bool isOn) {
         PublicMethod::SetActive(on.get(), isOn);
         PublicMethod::SetActive(off.get(), !isOn);
     }).AddTo(this);
}

}  // namespace BattleGame

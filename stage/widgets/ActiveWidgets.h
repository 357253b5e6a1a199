#pragma once
// Show or hide a panel from its own button or toggle, through the panel's tween group when it has
// one, and the on/off pair of a toggle.
#include "app/TweenGroup.h"
#include "app/data/RuleServices.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

// Shared by the button and toggle forms: shows with the group forwards, hides with it backwards
// and deactivates at its end; shows or hides at once without animations or with ignoreTweener.
struct ActiveTweenTarget {
    // The target's tween group, added and initialised when it has none.
    static TweenGroup* EnsureTweenGroup(engine::GameObject* target);
    static void Apply(engine::GameObject* target, TweenGroup* group, bool ignoreTweener, bool visible);
};

class ButtonActive : public MenuButtonWidget {
public:
    engine::Ref<engine::GameObject> target;
    bool value = true;
    bool ignoreTweener = false;
    engine::Ref<engine::Button> button;
    engine::Ref<TweenGroup> tweenGroup;

    int playPhase() const override { return kButtonActivePhase; }
    // A menu link may play it before its first frame, so it sets itself up on first use.
    void Play() override;
    void OnStart() override;

private:
    void Init();
    bool initialized_ = false;
};

class ToggleActive : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    bool ignoreTweener = false;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<TweenGroup> tweenGroup;

    void Play();
    void OnStart() override;

private:
    void Init();
    bool initialized_ = false;
};

class ToggleOnOff : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::GameObject> on;
    engine::Ref<engine::GameObject> off;

    void OnStart() override;
};

}  // namespace BattleGame

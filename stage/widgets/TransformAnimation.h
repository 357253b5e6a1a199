#pragma once
// Moves, turns and scales a transform's tween animations to the placement of a target transform:
// each set animation gets the target's world position, world rotation (Euler degrees, 0..360)
// or local scale as its end value and is built again and played.
#include <string>
#include <vector>

#include "app/data/RuleServices.h"
#include "engine/GameObject.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Controls.h"

namespace BattleGame {

// The three animations of a transform move; none of them is required.
struct TransformTweens {
    static void Tween(engine::Transform* target, engine::TweenAnimation* move, engine::TweenAnimation* rotate,
                      engine::TweenAnimation* localScale);
};

// A camera or object move played from code (the unit preview) or by its own Play.
class TransformAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> targetTrans;
    engine::Ref<engine::TweenAnimation> moveTweenAnimation;
    engine::Ref<engine::TweenAnimation> rotateTweenAnimation;
    engine::Ref<engine::TweenAnimation> localScaleTweenAnimation;

    void Play() { Tween(targetTrans.get()); }
    void Tween(engine::Transform* target);
};

// The same move on a button's click; a lobby menu link plays it after the menus' show and hide.
class ButtonTransformAnimation : public MenuButtonWidget {
public:
    engine::Ref<engine::Transform> targetTrans;
    engine::Ref<engine::TweenAnimation> moveTweenAnimation;
    engine::Ref<engine::TweenAnimation> rotateTweenAnimation;
    engine::Ref<engine::TweenAnimation> localScaleTweenAnimation;

    int playPhase() const override { return kButtonTransformAnimationPhase; }
    void Play() override { Tween(targetTrans.get()); }
    void Tween(engine::Transform* target);
    void OnStart() override;
};

// One entry of a tweener's map of named placements.
struct TransformTweenerEntry {
    std::string id;
    engine::Ref<engine::Transform> transform;
};

// Moves to one of several named placements.
class TransformTweener : public engine::Behaviour {
public:
    std::vector<TransformTweenerEntry> transformDic;
    engine::Ref<engine::TweenAnimation> moveTweenAnimation;
    engine::Ref<engine::TweenAnimation> rotateTweenAnimation;
    engine::Ref<engine::TweenAnimation> localScaleTweenAnimation;

    // Nothing for an empty id, an id not in the map or an entry without a transform.
    void Tween(const std::string& id);
    engine::Transform* FindTransform(const std::string& id) const;
};

class ButtonTransformTweener : public engine::Behaviour {
public:
    engine::Ref<TransformTweener> tweener;
    std::string targetId;
    engine::Ref<engine::Button> button;

    void Play();
    void OnStart() override;
};

}  // namespace BattleGame

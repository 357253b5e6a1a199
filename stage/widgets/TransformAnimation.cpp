/*
 * Sends up to three tween animations to a target transform's current placement. The widgets lead
 * to one shared function, which does nothing without a target and skips an animation that is not
 * set; the named variant first looks its target up by id. The target is read once per call, so a
 * target that moves later is not followed.
 */
#include "stage/widgets/TransformAnimation.h"

#include <cmath>

namespace BattleGame {

namespace {

// Brings an angle into the range from 0 up to but not including 360: -90 gives 270 and 725 gives
// 5.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a value just below 0 can round up to exactly 360
    return d >= 360.0f ? 0.0f : d;
}

void Replay(engine::TweenAnimation* anim, const engine::Vector3& endValue) {
    anim->endValueV3 = endValue;
    // The end value is set before CreateTween, and the old tween is killed first so that two do
    // not drive the same transform.
    anim->DOKill();
    anim->CreateTween();
    anim->DOPlay();
}

}  // namespace

void TransformTweens::Tween(engine::Transform* target, engine::TweenAnimation* move,
                            engine::TweenAnimation* rotate, engine::TweenAnimation* localScale) {
    if (!target) return;
    if (move) Replay(move, target->position());
    if (rotate) {
        const engine::Vector3 e = target->eulerAngles();
        Replay(rotate, {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)});
    }
    if (localScale) Replay(localScale, target->localScale());
}

void TransformAnimation::Tween(engine::Transform* target) {
    TransformTweens::Tween(target, moveTweenAnimation.get(), rotateTweenAnimation.get(),
                           localScaleTweenAnimation.get());
}

void ButtonTransformAnimation::Tween(engine::Transform* target) {
    TransformTweens::Tween(target, moveTweenAnimation.get(), rotateTweenAnimation.get(),
                           localScaleTweenAnimation.get());
}

void ButtonTransformAnimation::OnStart() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Subscribe([this] { Tween(targetTrans.get()); }).AddTo(this);
}

engine::Transform* TransformTweener::FindTransform(const std::string& id) const {
    if (id.empty()) return nullptr;
    // The first entry with the id wins when ids repeat.
    for (const auto& entry : transformDic)
        if (entry.id == id) return entry.transform.get();
    return nullptr;
}

void TransformTweener::Tween(const std::string& id) {
    TransformTweens::Tween(FindTransform(id), moveTweenAnimation.get(), rotateTweenAnimation.get(),
                           localScaleTweenAnimation.get());
}

void ButtonTransformTweener::Play() {
    if (TransformTweener* t = tweener.get()) t->Tween(targetId);
}

void ButtonTransformTweener::OnStart() {
    if (!button) button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (engine::Button* b = button.get()) b->onClick.Subscribe([this] { Play(); }).AddTo(this);
}

}  // namespace BattleGame

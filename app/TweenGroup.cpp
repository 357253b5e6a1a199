#include "app/TweenGroup.h"

#include "app/PublicMethod.h"

namespace BattleGame {

void TweenGroup::Init() {
    std::vector<engine::TweenAnimation*> found;
    FindInChildrens(gameObject(), found);
    tweenAnimationList.clear();
    for (engine::TweenAnimation* a : found) tweenAnimationList.emplace_back(a);

    longTweenAnimation.reset();
    duration = 0;
    for (auto& a : tweenAnimationList) {
        // Looping animations never end, so they cannot mark the end of a hide.
        if (!a || a->loops != 1) continue;
        const float sum = a->delay + a->duration;
        if (sum > duration) {
            longTweenAnimation = a;
            duration = sum;
        }
    }
}

void TweenGroup::Play() {
    // A show cancels the deactivation a hide still had pending.
    DropPendingRewind();
    engine::GameObject* go = gameObject();
    if (!go->activeSelf()) go->SetActive(true);
    direction = 1;
    for (auto& a : tweenAnimationList) {
        if (!a) continue;
        // A tween that ran to its end with auto-kill is gone; make it again so the panel still shows.
        if (!a->tween() && a->gameObject()->activeInHierarchy()) a->CreateTween();
        a->DORestart();
    }
}

void TweenGroup::PlayBackwards(bool isCompleteThenDeactive) {
    DropPendingRewind();
    if (isCompleteThenDeactive) {
        engine::TweenAnimation* marker = longTweenAnimation.get();
        engine::Tween* tween = marker ? marker->tween() : nullptr;
        // Without a running marker that has moved, no rewind would ever come: hide at once.
        if (!tween || tween->position() <= 0) {
            DeactivateNow();
        } else {
            engine::Ref<TweenGroup> self(this);
            rewindHost_ = longTweenAnimation;
            rewindListener_ = marker->onRewind.AddListener([self] {
                if (!self) return;
                self->DropPendingRewind();
                if (self->direction == 0) self->DeactivateNow();
            });
        }
    }
    direction = 0;
    for (auto& a : tweenAnimationList)
        if (a) a->DOPlayBackwards();
}

void TweenGroup::DropPendingRewind() {
    if (rewindListener_ != 0)
        if (engine::TweenAnimation* host = rewindHost_.get()) host->onRewind.RemoveListener(rewindListener_);
    rewindListener_ = 0;
    rewindHost_.reset();
}

void TweenGroup::DeactivateNow() {
    PublicMethod::SetActive(gameObject(), false);
}

void DelayedDestroy::OnStart() {
    engine::Destroy(gameObject(), delay);
}

}  // namespace BattleGame

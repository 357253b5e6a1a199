#pragma once
// Plays every tween animation of an object and its descendants together: forwards to show a
// panel, backwards to hide it, optionally deactivating it once the longest single run is back.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/anim/Tween.h"

namespace BattleGame {

class TweenGroup : public engine::Behaviour {
public:
    std::string id;
    std::vector<engine::Ref<engine::TweenAnimation>> tweenAnimationList;
    // The single-run animation that ends last; the hide waits for it.
    engine::Ref<engine::TweenAnimation> longTweenAnimation;
    int direction = 0;  // 1 forward, 0 backward
    float duration = 0;

    void OnCreated() override { Init(); }

    void Init();
    void Play();
    void PlayBackwards(bool isCompleteThenDeactive);
    int Count() const { return static_cast<int>(tweenAnimationList.size()); }
    float Duration() const { return duration; }
    int Direction() const { return direction; }

    template <class T>
    static void FindInChildrens(engine::GameObject* go, std::vector<T*>& list) {
        if (!go) return;
        for (T* c : go->GetComponents<T>()) list.push_back(c);
        for (engine::Transform* child : go->transform()->children())
            FindInChildrens(child->gameObject(), list);
    }

private:
    void DropPendingRewind();
    void DeactivateNow();
    engine::Ref<engine::TweenAnimation> rewindHost_;
    int rewindListener_ = 0;
};

// Removes its own object `delay` seconds of game time after it starts.
class DelayedDestroy : public engine::Behaviour {
public:
    float delay = 1;
    void OnStart() override;
};

}  // namespace BattleGame

#pragma once
// A group setting over a whole UI subtree: its alpha multiplies the drawn alpha of every graphic
// below it (nested groups multiply), blocksRaycasts false lets the pointer pass through the
// subtree, and interactable false switches off the controls in it. A disabled group has no effect.
// Fade tweens on an object with a group fade the group, so a whole panel fades as one.
#include "engine/GameObject.h"
#include "engine/anim/Tween.h"

namespace engine {

class CanvasGroup : public Behaviour, public TweenAlphaTarget {
public:
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the enabled groups' alphas on `go` and its ancestors (1 with none).
    static float GroupAlpha(const GameObject* go);
    // False when an enabled group on `go` or an ancestor is not interactable.
    static bool AllowsInteraction(const GameObject* go);
    // False when an enabled group on `go` or an ancestor lets raycasts through.
    static bool BlocksRaycasts(const GameObject* go);

    float GetTweenAlpha() const override { return alpha; }
    void SetTweenAlpha(float a) override;
    bool FadesSubtree() const override { return true; }
};

}  // namespace engine

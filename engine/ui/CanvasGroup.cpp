#include "engine/ui/CanvasGroup.h"

#include "engine/Math.h"

namespace engine {

namespace {
// Calls fn on every enabled group from `go` upwards; fn returns false to stop.
template <class Fn>
void ForEachGroup(const GameObject* go, Fn&& fn) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled())
                if (!fn(*g)) return;
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1.0f;
    ForEachGroup(go, [&](CanvasGroup& g) {
        a *= Mathf::Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool allowed = true;
    ForEachGroup(go, [&](CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* go) {
    bool blocks = true;
    ForEachGroup(go, [&](CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

void CanvasGroup::SetTweenAlpha(float a) {
    // Overshooting eases would leave the range otherwise.
    alpha = Mathf::Clamp01(a);
}

}  // namespace engine

/*
 * Lets callers start a tween group from an object, a component, an id or the group itself. Every
 * overload first reduces its argument to a TweenGroup pointer, which may be null, and passes it to
 * the pointer overload, where the null test for playing in either direction stands.
 */
#include "app/PublicMethodTween.h"

#include "app/TweenGroup.h"

namespace BattleGame::PublicMethod {

namespace {
TweenGroup* GroupOf(engine::GameObject* go) {
    return go ? go->GetComponent<TweenGroup>() : nullptr;
}
TweenGroup* GroupOf(engine::Component* c) {
    return c ? GroupOf(c->gameObject()) : nullptr;
}
}  // namespace

// Searches the groups anew at each call and keeps no cache. If several share an id, the first one
// the engine lists wins, so ids should be unique.
TweenGroup* TweenGroup_Get(std::string_view groupId) {
    for (TweenGroup* g : engine::FindObjectsOfType<TweenGroup>(true))
        if (g->id == groupId) return g;
    return nullptr;
}

void TweenGroup_Play(TweenGroup* group) {
    if (group) group->Play();
}
void TweenGroup_Play(engine::GameObject* go) {
    TweenGroup_Play(GroupOf(go));
}
void TweenGroup_Play(engine::Component* c) {
    TweenGroup_Play(GroupOf(c));
}
void TweenGroup_Play(std::string_view groupId) {
    TweenGroup_Play(TweenGroup_Get(groupId));
}

void TweenGroup_PlayBackwards(TweenGroup* group, bool isCompleteThenDeactive) {
    if (group) group->PlayBackwards(isCompleteThenDeactive);
}
void TweenGroup_PlayBackwards(engine::GameObject* go, bool isCompleteThenDeactive) {
    TweenGroup_PlayBackwards(GroupOf(go), isCompleteThenDeactive);
}
void TweenGroup_PlayBackwards(engine::Component* c, bool isCompleteThenDeactive) {
    TweenGroup_PlayBackwards(GroupOf(c), isCompleteThenDeactive);
}
void TweenGroup_PlayBackwards(std::string_view groupId, bool isCompleteThenDeactive) {
    TweenGroup_PlayBackwards(TweenGroup_Get(groupId), isCompleteThenDeactive);
}

// Does not look at the current state, unlike PublicMethod::SetActive: asking twice for the same
// state reaches the group twice.
void TweenGroup_SetActive(TweenGroup* group, bool active) {
    if (active)
        TweenGroup_Play(group);
    else
        TweenGroup_PlayBackwards(group, true);
}
void TweenGroup_SetActive(engine::GameObject* go, bool active) {
    TweenGroup_SetActive(GroupOf(go), active);
}
void TweenGroup_SetActive(engine::Component* c, bool active) {
    TweenGroup_SetActive(GroupOf(c), active);
}
void TweenGroup_SetActive(std::string_view groupId, bool active) {
    TweenGroup_SetActive(TweenGroup_Get(groupId), active);
}

}  // namespace BattleGame::PublicMethod

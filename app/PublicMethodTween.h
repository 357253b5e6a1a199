#pragma once
// Shortcuts that show and hide a panel through its tween group. Each does nothing when the
// object, component or group is missing.
#include <string_view>

#include "engine/GameObject.h"

namespace BattleGame {
class TweenGroup;
}

namespace BattleGame::PublicMethod {

// The first group on an active object of the loaded scenes with that id, or none.
TweenGroup* TweenGroup_Get(std::string_view groupId);

void TweenGroup_Play(engine::GameObject* go);
void TweenGroup_Play(engine::Component* c);
void TweenGroup_Play(TweenGroup* group);
void TweenGroup_Play(std::string_view groupId);
inline void TweenGroup_Play(const char* groupId) {
    TweenGroup_Play(std::string_view(groupId ? groupId : ""));
}

void TweenGroup_PlayBackwards(engine::GameObject* go, bool isCompleteThenDeactive);
void TweenGroup_PlayBackwards(engine::Component* c, bool isCompleteThenDeactive);
void TweenGroup_PlayBackwards(TweenGroup* group, bool isCompleteThenDeactive);
void TweenGroup_PlayBackwards(std::string_view groupId, bool isCompleteThenDeactive);
inline void TweenGroup_PlayBackwards(const char* groupId, bool isCompleteThenDeactive) {
    TweenGroup_PlayBackwards(std::string_view(groupId ? groupId : ""), isCompleteThenDeactive);
}

// true: show; false: hide and deactivate at the end.
void TweenGroup_SetActive(engine::GameObject* go, bool active);
void TweenGroup_SetActive(engine::Component* c, bool active);
void TweenGroup_SetActive(TweenGroup* group, bool active);
void TweenGroup_SetActive(std::string_view groupId, bool active);
inline void TweenGroup_SetActive(const char* groupId, bool active) {
    TweenGroup_SetActive(std::string_view(groupId ? groupId : ""), active);
}

}  // namespace BattleGame::PublicMethod

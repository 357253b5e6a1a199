#pragma once
// Freezing a unit object for display in a menu.
#include "engine/GameObject.h"

namespace BattleGame::PublicMethod {

// Gravity off and every axis frozen; navigation agent, body capsule and unit state machine
// disabled, so the unit stands still, cannot be pushed or sensed and runs no battle logic.
void ReleaseBody(engine::GameObject* go);

}  // namespace BattleGame::PublicMethod

#pragma once
// The eight states of a unit, built together by the unit controller.
#include "battle/fsm/MoveToEnemyState.h"
#include "battle/fsm/AttackState.h"
#include "battle/fsm/DeadState.h"
#include "battle/fsm/IdleState.h"
#include "battle/fsm/KnockBackState.h"
#include "battle/fsm/HitState.h"
#include "battle/fsm/StunState.h"
#include "battle/fsm/TriggeredIdleState.h"

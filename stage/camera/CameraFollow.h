#pragma once
#include "engine/GameObject.h"

namespace BattleGame {

// Follows one battle actor (a unit or projectile) at an offset; the lobby's unit preview sets
// its target itself.
class CameraFollow : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    float smoothing = 5.0f;  // follow rate per second
    engine::Vector3 offset;

    // Moves the target `offset` actors along the scene's actors, wrapping at both ends; 0 only
    // checks that the target is still an actor (else the first actor).
    void OffsetTarget(int offset);
    void NextTarget() { OffsetTarget(1); }
    void PrevTarget() { OffsetTarget(-1); }
    void ResetOffset();

    void OnActivated() override { OffsetTarget(0); }
    void OnPhysicsStep() override;
};

}  // namespace BattleGame

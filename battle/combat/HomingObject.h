#pragma once
// A projectile that only homes: it carries the homing flight and the impact, nothing else.
#include "battle/combat/ThrownObjects.h"

namespace BattleGame {

class HomingObject : public ThrowbleObject {
public:
    // Routed as a homing shot's messages are, whatever path it was configured for.
    void ReceiveMessage(Message& message) override;
    // The body capsule set on the template (its own capsule, with a warning, when none is set).
    void InitTargetCollider() override;
    void InitCharacterData() override;
    void InitState() override;
};

}  // namespace BattleGame

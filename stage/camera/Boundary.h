#pragma once
#include "engine/GameObject.h"

namespace BattleGame {

// The stage's pan limits on the ground: (x, y) stands for the ground point (x, groundLevelOffset, y).
class Boundary : public engine::Behaviour {
public:
    engine::Vector2 boundaryMin{-100, -100};
    engine::Vector2 boundaryMax{100, 100};
    float groundLevelOffset = 0;

    static engine::Vector3 UnprojectVector2(const engine::Vector2& v, float offset) {
        return {v.x, offset, v.y};
    }
    static engine::Vector2 ProjectVector3(const engine::Vector3& v) { return {v.x, v.z}; }
};

}  // namespace BattleGame

#pragma once
#include "engine/Math.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace BattleGame::PublicMethod {

// A world point as an anchored position on a canvas: the camera's viewport point scaled to the
// canvas size, relative to the canvas pivot. A missing canvas or camera gives (0, 0).
engine::Vector2 WorldToCanvasPosition(const engine::RectTransform* canvas, const engine::Camera* camera,
                                      const engine::Vector3& position);

}  // namespace BattleGame::PublicMethod

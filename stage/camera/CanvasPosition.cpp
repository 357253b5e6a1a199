/*
 * Converts a world point into canvas coordinates measured from the pivot, by way of the camera's
 * viewport.
 */
#include "stage/camera/CanvasPosition.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace BattleGame::PublicMethod {

engine::Vector2 WorldToCanvasPosition(const engine::RectTransform* canvas, const engine::Camera* camera,
                                      const engine::Vector3& position) {
    if (!canvas || !camera) return {};
    const engine::Vector3 viewport = camera->WorldToViewportPoint(position);
    const engine::Vector2 size = canvas->sizeDelta;
    const engine::Vector2 pivot = canvas->pivot;
    // On a canvas 800 wide with pivot 0.5, a viewport x of 0.75 gives 600 - 400 = 200.
    return {viewport.x * size.x - size.x * pivot.x, viewport.y * size.y - size.y * pivot.y};
}

}  // namespace BattleGame::PublicMethod

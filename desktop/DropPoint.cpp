/*
 * Picks a screen point where a dragged unit can be released on the install ground, and the world
 * point under it. It projects a 9 by 9 grid on the top of the ground's bounding box to the screen,
 * drops points that are hidden, off screen or under the interface, and scores the rest by their
 * distance to the units already placed. The two results are written only when a point qualifies,
 * so a false return leaves them untouched.
 */
#include "desktop/DropPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

namespace desktop {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The collider's box is preferred because the raycasts below hit colliders; a renderer's box is
// used when there is none.
bool GroundBounds(GameObject* ground, engine::Bounds* out) {
    if (auto* collider = ground->GetComponentInChildren<engine::Collider>()) {
        *out = collider->bounds();
        return true;
    }
    if (auto* renderer = ground->GetComponentInChildren<engine::Renderer>()) {
        *out = renderer->bounds();
        return true;
    }
    return false;
}

}  // namespace

bool InstallGroundDropPoint(const std::vector<Vector3>& placed, Vector2* screen, Vector3* world, std::string* why) {
    GameObject* ground = GameObject::Find("PlayerInstallGround");
    engine::Camera* camera = engine::Camera::main();
    engine::Bounds bounds;
    if (!ground || !camera || !GroundBounds(ground, &bounds)) {
        *why = !camera ? "no main camera" : "no active install ground \"PlayerInstallGround\" with a collider";
        return false;
    }
    const int groundLayer = engine::LayerMask::NameToLayer("PlayerInstallGround");
    int mask = 0;
    // Ground and Default join the mask so that something on them in front of the install ground
    // takes the hit and rules the point out.
    for (const char* layer : {"PlayerInstallGround", "Ground", "Default"})
        if (int l = engine::LayerMask::NameToLayer(layer); l >= 0) mask |= 1 << l;
    constexpr int kGrid = 9;
    const Vector3 lo = bounds.min(), hi = bounds.max();
    const Vector3 centre = bounds.center;
    float bestScore = -std::numeric_limits<float>::infinity();
    bool found = false;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            const float u = (i + 0.5f) / kGrid, v = (j + 0.5f) / kGrid;
            const Vector3 s = camera->WorldToScreenPoint({lo.x + (hi.x - lo.x) * u, hi.y, lo.z + (hi.z - lo.z) * v});
            const Vector2 at{std::round(s.x), std::round(s.y)};
            if (s.z <= 0 || at.x < 2 || at.y < 2 || at.x > engine::Screen::width() - 2 ||
                at.y > engine::Screen::height() - 2 || engine::EventSystem::IsPointerOverUI(at))
                continue;
            // Cast from the rounded pixel, so the world point belongs to the pixel returned and
            // not to the exact grid point.
            const engine::Ray ray = camera->ScreenPointToRay(Vector3{at.x, at.y, 0});
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(ray.origin, ray.direction, &hit, 10000.0f, mask) || !hit.collider ||
                hit.collider->gameObject()->layer() != groundLayer)
                continue;
            float nearest = std::numeric_limits<float>::infinity();
            for (const Vector3& used : placed)
                nearest = std::min(nearest, (Vector3{hit.point.x - used.x, 0, hit.point.z - used.z}).magnitude());
            const float fromCentre = (Vector3{hit.point.x - centre.x, 0, hit.point.z - centre.z}).magnitude();
            // Any spaced point beats any crowded one: 4 units from the centre scores 999996, while
            // a gap of 1.2 scores 1.2. With nothing placed, nearest stays infinite and the centre
            // decides.
            const float score = nearest >= kUnitSpacing ? 1e6f - fromCentre : nearest;
            if (score > bestScore) {
                bestScore = score;
                *screen = at;
                *world = hit.point;
                found = true;
            }
        }
    if (!found) *why = "no point of the install ground is on screen outside the interface";
    return found;
}

}  // namespace desktop

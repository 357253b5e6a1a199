#pragma once
// Where a dragged unit can be released: a screen point over the stage's install ground that the
// interface does not cover. Shared by the stage play-through and the scripted-play tests.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace desktop {

// Placed units keep this far from each other (world units).
inline constexpr float kUnitSpacing = 1.5f;

// Nearest the middle of "PlayerInstallGround" among the points at least kUnitSpacing from
// `placed`; failing that, the point farthest from them. False with the reason in `why` when the
// ground shows nowhere outside the interface.
bool InstallGroundDropPoint(const std::vector<engine::Vector3>& placed, engine::Vector2* screen,
                            engine::Vector3* world, std::string* why);

}  // namespace desktop

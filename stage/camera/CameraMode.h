/*
 * Defines the camera modes, their count and their printable names; the values run from 0 without
 * gaps, so a new mode must raise the count and get its own case below.
 */
#pragma once
#include <string_view>

namespace BattleGame {

enum class CameraMode : int { BattleSimulator = 0, SingleTarget = 1, MultiTarget = 2, MobileTouch = 3 };

inline constexpr int kCameraModeCount = 4;

inline std::string_view CameraModeName(CameraMode mode) {
    switch (mode) {
        case CameraMode::BattleSimulator:
            return "BattleSimulator";
        case CameraMode::SingleTarget:
            return "SingleTarget";
        case CameraMode::MultiTarget:
            return "MultiTarget";
        case CameraMode::MobileTouch:
            return "MobileTouch";
    }
    return "Unknown";
}

}  // namespace BattleGame

#pragma once
#include <vector>

#include "engine/GameObject.h"

namespace BattleGame {

// Frames every tracked target: the camera keeps its starting direction to the targets' bounds
// and backs off far enough for their box to fit the view.
class CameraMultitarget : public engine::Behaviour {
public:
    // ---- settings ----
    std::vector<engine::Ref<engine::GameObject>> targetObjects;
    bool useLateralAlignedView = false;
    engine::Vector3 orbitRotation;
    engine::Vector3 focusOffset;
    bool useScreenSpace = false;
    float minDistanceToTarget = 10;
    float maxDistanceToTarget = 100;
    float screenSafeArea = 200;
    float positionInterpolationSpeed = 5;
    float targetInterpolationSpeed = 2;
    float orthographicSafeAreaMulti = 4;
    float additionalZRotation = 0;
    bool useConstantFocusSpeed = false;
    bool keepCameraLookAt = false;

    // ---- state ----
    engine::Vector3 lookAt;
    engine::Vector3 currentLookAt;
    engine::Vector3 posAt;
    engine::Vector3 cameraDirection;
    engine::Vector3 currentCameraDirection;
    engine::Bounds currentBounds;
    engine::Ray correction;
    engine::Vector3 screenCorrection;
    engine::Vector3 pos1, pos2, perpendicular;
    float shakeAmount = 0;
    float shakeTimer = 0;
    engine::Vector3 randV;
    engine::Vector3 shakingVector;
    static constexpr float shakeFrequencyInterp = 0.05f;
    static constexpr float shakeSmoothing = 0.9f;

    void Shake(float amount, float time) {
        shakeAmount = amount;
        shakeTimer = time;
    }
    // A shake of `amount` for one second (scene bindings pass one value).
    void ShakeOnce(float amount) { Shake(amount, 1.0f); }
    // The box around the tracked targets' renderers; the unit box at the origin without any.
    engine::Bounds GetElementsBounds() const;
    void CalculateWithCentralBoundingBoxPosition();
    void CalculateWithRelativeScreenSpacePositions();
    // The camera distance that fits a box of half diagonal `half` (clamped to the two limits).
    float FittingDistance(float half) const;

    void OnStart() override;
    void OnFrame() override;

private:
    engine::Transform* MainCameraTransform() const;
};

// Marks its object as a target of the framing camera on the main camera.
class CameraMultiTargetObjective : public engine::Behaviour {
public:
    bool enableTracking = true;

    void AddTracking();
    void RemoveTracking();

    void OnStart() override { AddTracking(); }
    void OnRemoved() override { RemoveTracking(); }
};

}  // namespace BattleGame

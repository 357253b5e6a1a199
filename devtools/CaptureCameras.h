#pragma once
// Two camera helpers of the portrait capture scene.
#include "engine/GameObject.h"
#include "engine/render/Camera.h"

namespace BattleGame {

// Creeps forward (0.01 along its own forward axis per physics step) while a body stays inside
// its trigger volume.
class csCaptureCam : public engine::Behaviour {
public:
    void OnTriggerStay(engine::Collider* other) override;
};

// A press on its collider (seen through the main camera) turns it to look at what its own camera
// shows under the mouse; nothing under the mouse, no turn.
class csDemoCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> m_cam;

    void OnCreated() override;
    void OnFrame() override;

private:
    bool PressedOnMe() const;
    void LookAtMouse();
};

}  // namespace BattleGame

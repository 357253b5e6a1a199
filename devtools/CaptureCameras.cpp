/*
 * Moves one camera by trigger callbacks and turns another by mouse: each frame a fresh left press
 * is tested against the object's collider through the main camera, and only then is a second ray
 * cast through its own camera.
 */
#include "devtools/CaptureCameras.h"

#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace BattleGame {

void csCaptureCam::OnTriggerStay(engine::Collider*) {
    // The step is a fixed distance, not scaled by elapsed time.
    transform()->Translate(engine::Vector3::forward * 0.01f);
}

void csDemoCamera::OnCreated() {
    m_cam = GetComponent<engine::Camera>();
    if (!m_cam) engine::Log::Warning("csDemoCamera on \"{0}\": no camera on its object", name());
}

void csDemoCamera::OnFrame() {
    if (engine::Input::GetMouseButtonDown(0) && PressedOnMe()) LookAtMouse();
}

bool csDemoCamera::PressedOnMe() const {
    engine::Camera* main = engine::Camera::main();
    if (!main) return false;
    const engine::Ray ray = main->ScreenPointToRay(engine::Input::mousePosition());
    engine::RaycastHit hit;
    // The collider must sit on this very object; a hit on a child's collider does not count.
    return engine::Physics::Raycast(ray.origin, ray.direction, &hit) && hit.collider &&
           hit.collider->gameObject() == gameObject();
}

void csDemoCamera::LookAtMouse() {
    engine::Camera* cam = m_cam.get();
    if (!cam) return;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray.origin, ray.direction, &hit)) transform()->LookAt(hit.point);
}

}  // namespace BattleGame

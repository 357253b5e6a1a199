/*
 * Steps a follow camera through the battle actors found in the scene and eases it toward the
 * chosen one on each physics step. Stepping only changes the target; the physics step then reads
 * that target together with the offset, and without a target the camera stays put.
 */
#include "stage/camera/CameraFollow.h"

#include <vector>

#include "battle/fsm/FSMController.h"
#include "engine/Time.h"

namespace BattleGame {

void CameraFollow::OffsetTarget(int step) {
    std::vector<engine::GameObject*> actors;
    for (FSMController* fsm : engine::FindObjectsOfType<FSMController>(true)) {
        engine::GameObject* go = fsm->gameObject();
        if (actors.empty() || actors.back() != go) actors.push_back(go);
    }
    int index = -1;
    if (engine::Transform* t = target.get()) {
        for (size_t i = 0; i < actors.size(); ++i)
            if (actors[i] == t->gameObject()) index = static_cast<int>(i);
        if (index < 0) target = nullptr;
    }
    if (actors.empty()) return;
    if (!target) {
        target = actors.front()->transform();
        index = 0;
    }
    if (step == 0) return;
    const int count = static_cast<int>(actors.size());
    // The remainder keeps the step within one lap, so a single correction at either end is enough:
    // with 5 actors, index 1 and step -7 give 1 - 2 = -1, which becomes 4.
    int i = index + step % count;
    if (i < 0) i += count;
    if (i >= count) i -= count;
    target = actors[static_cast<size_t>(i)]->transform();
}

void CameraFollow::ResetOffset() {
    if (engine::Transform* t = target.get()) offset = transform()->position() - t->position();
}

void CameraFollow::OnPhysicsStep() {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Transform* own = transform();
    own->SetPosition(engine::Vector3::Lerp(own->position(), t->position() + offset,
                                           smoothing * engine::Time::deltaTime()));
}

}  // namespace BattleGame

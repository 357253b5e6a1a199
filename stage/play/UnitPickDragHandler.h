#pragma once
// A roster cell's drag: creates the unit, follows the pointer over the install ground (other
// ground shows the unit in the "cannot place" material), and places it on release when the budget
// pays for it.
#include <memory>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

namespace BattleGame {

class UnitPickDragHandler : public engine::Behaviour,
                            public engine::BeginDragHandler,
                            public engine::DragHandler,
                            public engine::EndDragHandler {
public:
    int unitTID = 0;
    std::shared_ptr<engine::Material> notInstallCharacterMaterial;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> draggingObject;
    engine::Reactive<bool> isInstalledGround{false};
    // Renderer and the material it had when the drag began, in the order found.
    std::vector<std::pair<engine::Ref<engine::Renderer>, std::shared_ptr<engine::Material>>> rendererDic;
    std::vector<std::pair<engine::Ref<engine::Renderer>, std::shared_ptr<engine::Material>>> effectRendererDic;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void SetDraggedPosition(engine::PointerEventData& e);

    void OnStart() override;

private:
    // Resume only what this drag paused: a drag that created no unit leaves the camera alone.
    bool cameraPaused_ = false;
};

}  // namespace BattleGame

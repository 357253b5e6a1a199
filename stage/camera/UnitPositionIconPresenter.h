#pragma once
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace BattleGame {

class CharacterFSMController;

// Markers on the edges of the battle view for units outside it; tapping one glides the camera
// to centre that unit.
class UnitPositionIconPresenter : public engine::Behaviour {
public:
    struct Marker {
        engine::Ref<CharacterFSMController> unit;
        engine::Ref<engine::RectTransform> icon;
    };
    using MarkerMap = std::vector<Marker>;  // one per unit, in the order the units were found

    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::RectTransform> canvas;
    engine::Ref<engine::RectTransform> localRectTransform;
    engine::Ref<engine::RectTransform> playerIcon;
    engine::Ref<engine::RectTransform> enemyIcon;
    MarkerMap playerDic;
    MarkerMap enemyDic;

    void UpdateIcon(MarkerMap& map, bool isDirty);
    void SetTargetPosition(const engine::Vector3& position);
    void OnIconClick(engine::RectTransform* marker);
    // The same for a marker named by its path (scene bindings pass text).
    void OnIconClickAt(std::string path);

    void OnActivated() override;
    void OnFrame() override;

private:
    engine::RectTransform* MakeMarker(engine::RectTransform* templ);
};

}  // namespace BattleGame

#pragma once
// A unit's head-up display on the battle's canvas: hit-point bar and status icons. The body and
// the status effects reach it through these calls; a unit without a display skips them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/UnitEnums.h"
#include "engine/GameObject.h"

namespace engine {
class Camera;
class Canvas;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace engine

namespace BattleGame {

// One icon slot: the effect's icon with a dark radial overlay that sweeps over it as the effect
// runs out.
class InGameStatusControllUI : public engine::Behaviour {
public:
    engine::Ref<engine::Image> IconImage;
    EStatusControll StatusControllEnum = EStatusControll::None;

    void Init();
    void SetImage(EStatusControll statusControll, std::shared_ptr<const engine::Sprite> sprite);
    void Refresh();
    void SetAmount(float fillAmount);

private:
    engine::Ref<engine::Image> _coolDownImage;
};

class InGameCharUI : public engine::Behaviour {
public:
    void Init(engine::Canvas* rootCanvas, engine::GameObject* charObj, ECampSort campSort);
    void Show();
    void Hide();
    void SetHPGuage(float currentAmount);
    // The slot now showing the effect (refreshed when it already was); null when no slot is free.
    InGameStatusControllUI* TurnOnStatusControllPanel(EStatusControll statusControllEnum);
    void TurnOffStatusControllPanel(EStatusControll statusControll);

    void OnFrame() override;

    // Set on the template, in row order.
    std::vector<engine::Ref<InGameStatusControllUI>> _statusControllImageSlot;

    static constexpr const char* _stateIcondMainPath = "Graphics/Icon/State_Icon/";
    static constexpr const char* _stateIconBleeding = "State_Icon_Bleeding";
    static constexpr const char* _stateIconProvoke = "State_Icon_Provoke";
    static constexpr const char* _stateIconSlience = "State_Icon_Slience";
    static constexpr const char* _stateIconSlow = "State_Icon_Slow";
    static constexpr const char* _stateIconStun = "State_Icon_Stun";
    static constexpr const char* _stateIconTrickery = "State_Icon_Trickery";
    static constexpr const char* _hpGuageMainPath = "Graphics/UI/Ingame/";
    static constexpr const char* _monsterUI = "monster_hp_bar";
    static constexpr const char* _playerUI = "unit_hp_bar";

private:
    void FindUIPosition(engine::GameObject* source);
    void LoadStatusIcons();
    void InitStatusControllISlot(float cellSpace);
    void InitHPComponent(ECampSort campSort);
    void SetSize(float width, float height);

    engine::Ref<engine::GameObject> _hpUI;
    engine::Ref<engine::Image> _hpGuage;
    engine::Ref<engine::Canvas> _rootCanvas;
    engine::Ref<engine::GameObject> _rootCharObj;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::GameObject> _uiPosObj;
    float _cellSpace = 0;
    engine::Ref<engine::RectTransform> _rectTransform;
    std::map<EStatusControll, std::shared_ptr<const engine::Sprite>> _statusControllImageDic;
    engine::Ref<engine::HorizontalLayoutGroup> _layOutGroup;
    engine::Ref<engine::GameObject> _statusUI;
    engine::Ref<engine::Text> _textUI;
    bool _moveStartFlag = false;
    std::string _billBoardText;  // never set: the text stays empty
    float _widthFactor = 1;
    float _heightFactor = 1;
};

}  // namespace BattleGame

/*
 * Keeps a character's panel of status icons and health bar placed over it on a canvas. Init must
 * run first: it attaches the panel, works out the screen-to-canvas factors, finds the marker to
 * follow, loads the icons and sizes the slots and the bar from one cell size. Show then lets
 * OnFrame move the panel with the character. Status icons live in a fixed set of slots that are
 * switched on and off, never created here; a slot's active flag tells whether it is in use, and
 * its StatusControllEnum tells for which effect.
 */
#include "battle/units/InGameCharUI.h"

#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace BattleGame {

namespace {

constexpr const char* kUiPositionName = "UIPosition";
constexpr const char* kStatusUIName = "StatusUI";
constexpr const char* kHPUIName = "HPUI";
constexpr const char* kHPGuageName = "HPGuage";
// Canvas widths per icon cell.
constexpr float kCellsPerCanvasWidth = 38.0f;
// Origin value 2 as the bar and the overlays were drawn with.
constexpr int kFillOrigin = 2;

struct StatusIcon {
    EStatusControll kind;
    const char* effectName;
    const char* iconName;
};
// Both the icon loading and the log names read this table. An effect missing from it gets no
// sprite, and SetImage then logs an error.
const StatusIcon kStatusIcons[] = {
    {EStatusControll::Slow, "Slow", InGameCharUI::_stateIconSlow},
    {EStatusControll::Aggro, "Aggro", InGameCharUI::_stateIconProvoke},
    {EStatusControll::Deceive, "Deceive", InGameCharUI::_stateIconTrickery},
    {EStatusControll::Bleeding, "Bleeding", InGameCharUI::_stateIconBleeding},
    {EStatusControll::Silence, "Silence", InGameCharUI::_stateIconSlience},
    {EStatusControll::Stun, "Stun", InGameCharUI::_stateIconStun},
};

std::string EffectName(EStatusControll kind) {
    for (const StatusIcon& icon : kStatusIcons)
        if (icon.kind == kind) return icon.effectName;
    // An effect without a table row is still identifiable in the log by its number.
    return std::to_string(static_cast<int>(kind));
}

// A null parent and a missing child both give null, so callers need only one test.
engine::GameObject* ChildNamed(engine::Transform* parent, const char* name) {
    engine::Transform* child = parent ? parent->Find(name) : nullptr;
    return child ? child->gameObject() : nullptr;
}

}  // namespace

// ---- InGameStatusControllUI ----

void InGameStatusControllUI::Init() {
    IconImage = GetComponent<engine::Image>();
    _coolDownImage = nullptr;
    // The slot's own icon image is skipped; the first other image found becomes the cooldown
    // overlay.
    for (engine::Image* image : GetComponentsInChildren<engine::Image>(true))
        if (image != IconImage.get()) {
            _coolDownImage = image;
            break;
        }
    engine::Image* overlay = _coolDownImage.get();
    if (!IconImage || !overlay) {
        engine::Log::Error(
            "InGameStatusControllUI: slot {0} needs an icon image and an overlay image under it", name());
        return;
    }
    // The overlay copies the icon's size as it is now, so the slot has to be sized before Init is
    // called.
    if (engine::RectTransform* overlayRect = engine::RectTransform::Of(overlay->gameObject()))
        if (engine::RectTransform* iconRect = engine::RectTransform::Of(gameObject()))
            overlayRect->sizeDelta = iconRect->sizeDelta;
    overlay->type = engine::ImageType::Filled;
    overlay->fillMethod = engine::FillMethod::Radial360;
    overlay->fillOrigin = kFillOrigin;
    // Half-transparent black: the filled part darkens the icon without hiding it.
    overlay->color = engine::Color{0, 0, 0, 0.5f};
}

void InGameStatusControllUI::SetImage(EStatusControll statusControll,
                                      std::shared_ptr<const engine::Sprite> sprite) {
    // TurnOnStatusControllPanel and TurnOffStatusControllPanel find a shown effect's slot by this
    // value.
    StatusControllEnum = statusControll;
    if (!sprite)
        engine::Log::Error("상태이상 아이콘 스프라이트가 제대로 세팅되지 않았습니다. 경로를 확인하세요.");
    // Without a sprite the slot shows none rather than the icon of the effect it showed before.
    if (engine::Image* icon = IconImage.get()) icon->sprite = sprite;
    // The overlay uses the icon's own sprite, so the shade keeps to the icon's shape.
    if (engine::Image* overlay = _coolDownImage.get()) overlay->sprite = sprite;
}

void InGameStatusControllUI::Refresh() {
    // A fill of zero takes the shade off the whole icon.
    SetAmount(0);
}

void InGameStatusControllUI::SetAmount(float fillAmount) {
    if (engine::Image* overlay = _coolDownImage.get()) overlay->fillAmount = fillAmount;
}

// ---- InGameCharUI ----

void InGameCharUI::Init(engine::Canvas* rootCanvas, engine::GameObject* charObj, ECampSort campSort) {
    _rootCanvas = rootCanvas;
    _rootCharObj = charObj;
    _rectTransform = engine::RectTransform::Of(gameObject());
    _mainCamera = engine::Camera::main();
    if (!_mainCamera) engine::Log::Warning("InGameCharUI: no main camera; {0} stays where it is", name());

    engine::RectTransform* rect = _rectTransform.get();
    if (rect) {
        // With both anchors in the canvas's lower left corner, anchoredPosition counts from that
        // corner, which is what OnFrame's scaled screen points need. The centred pivot puts the
        // panel's middle on the point.
        rect->anchorMin = engine::Vector2{0, 0};
        rect->anchorMax = engine::Vector2{0, 0};
        rect->pivot = engine::Vector2{0.5f, 0.5f};
    } else {
        engine::Log::Error("InGameCharUI: {0} has no RectTransform; it cannot be placed", name());
    }
    _moveStartFlag = false;
    _textUI = GetComponent<engine::Text>();

    // Canvas units per screen pixel on each axis: screen points times these land on the canvas.
    float canvasWidth = 0, canvasHeight = 0;
    if (rootCanvas) {
        transform()->SetParent(rootCanvas->transform(), false);
        transform()->SetLocalScale(engine::Vector3{1, 1, 1});
        engine::RectTransform* canvasRect = engine::RectTransform::Of(rootCanvas->gameObject());
        const engine::Vector2 size = canvasRect ? canvasRect->size() : rootCanvas->size();
        canvasWidth = size.x;
        canvasHeight = size.y;
        // A canvas 1920 units wide on a 960 pixel screen gives a factor of 2, so a screen x of 300
        // lands at 600.
        _widthFactor = canvasWidth / static_cast<float>(engine::Screen::width());
        _heightFactor = canvasHeight / static_cast<float>(engine::Screen::height());
    } else {
        engine::Log::Error("InGameCharUI: {0} got no canvas", name());
    }

    _statusUI = ChildNamed(transform(), kStatusUIName);
    if (!_statusUI) engine::Log::Error("InGameCharUI: {0} has no child \"{1}\"", name(), kStatusUIName);

    // FindUIPosition writes only when it finds something, so a marker from an earlier Init has to
    // be cleared first.
    _uiPosObj = nullptr;
    if (charObj) FindUIPosition(charObj);
    if (!_uiPosObj)
        engine::Log::Error("{0} 내부에 uiPosition이 존재하지 않습니다",
                           charObj ? charObj->name() : std::string());

    LoadStatusIcons();
    // A canvas 1900 units wide gives cells of 50. This call stores the cell size that
    // InitHPComponent uses for the bar, so the two must keep this order.
    InitStatusControllISlot(canvasWidth / kCellsPerCanvasWidth);
    InitHPComponent(campSort);
}

// Searches the hierarchy depth first. A hit ends only its own branch; the caller's loop goes on
// with the siblings, so with several markers the last one found is kept.
void InGameCharUI::FindUIPosition(engine::GameObject* source) {
    if (engine::GameObject* marker = ChildNamed(source->transform(), kUiPositionName)) {
        _uiPosObj = marker;
        return;
    }
    for (engine::Transform* child : source->transform()->children()) FindUIPosition(child->gameObject());
}

void InGameCharUI::LoadStatusIcons() {
    _statusControllImageDic.clear();
    for (const StatusIcon& icon : kStatusIcons)
        _statusControllImageDic[icon.kind] =
            engine::Resources::LoadSprite(std::string(_stateIcondMainPath) + icon.iconName);
}

void InGameCharUI::InitStatusControllISlot(float cellSpace) {
    _cellSpace = cellSpace;
    for (size_t i = 0; i < _statusControllImageSlot.size(); ++i) {
        InGameStatusControllUI* slot = _statusControllImageSlot[i].get();
        if (!slot) {
            engine::Log::Error("InGameCharUI: icon slot {0} of {1} is not set", i, name());
            // An unset slot is only reported; the remaining slots are still prepared.
            continue;
        }
        if (engine::RectTransform* slotRect = engine::RectTransform::Of(slot->gameObject()))
            slotRect->sizeDelta = engine::Vector2{cellSpace, cellSpace};
        else
            engine::Log::Error("cell slot에 rectTransorm이 존재하지 않습니다.");
        // The size set above must already be in place, because Init copies it to the overlay. The
        // slot then stays inactive, which marks it as free.
        slot->Init();
        slot->gameObject()->SetActive(false);
    }
    _layOutGroup = GetComponentInChildren<engine::HorizontalLayoutGroup>(true);
    if (engine::HorizontalLayoutGroup* group = _layOutGroup.get())
        group->spacing = 0;
    else
        engine::Log::Warning("InGameCharUI: {0} has no icon row layout", name());
    // Starts at the width of all slots: four slots with cells of 50 make 200 by 50. Showing an
    // icon later fits the width to the icons in use.
    SetSize(static_cast<float>(_statusControllImageSlot.size()) * cellSpace, cellSpace);
}

void InGameCharUI::InitHPComponent(ECampSort campSort) {
    _hpUI = ChildNamed(transform(), kHPUIName);
    engine::GameObject* hpUI = _hpUI.get();
    if (!hpUI) {
        engine::Log::Error("InGameCharUI: {0} has no child \"{1}\"; it shows no bar", name(), kHPUIName);
        return;
    }
    // One and a half cells wide and a quarter cell high: a cell of 50 gives 75 by 12.5.
    const engine::Vector2 barSize{_cellSpace * 1.5f, _cellSpace * 0.25f};
    engine::RectTransform* hpRect = engine::RectTransform::Of(hpUI);
    if (hpRect) hpRect->sizeDelta = barSize;

    // Any camp other than Player gets the monster bar.
    const std::string barPath =
        std::string(_hpGuageMainPath) + (campSort == ECampSort::Player ? _playerUI : _monsterUI);
    std::shared_ptr<const engine::Sprite> barSprite = engine::Resources::LoadSprite(barPath);

    engine::GameObject* guage = ChildNamed(hpUI->transform(), kHPGuageName);
    _hpGuage = guage ? guage->GetComponent<engine::Image>() : nullptr;
    if (engine::Image* image = _hpGuage.get()) {
        image->sprite = barSprite;
        image->type = engine::ImageType::Filled;
        image->fillMethod = engine::FillMethod::Horizontal;
        image->fillOrigin = kFillOrigin;
        if (engine::RectTransform* guageRect = engine::RectTransform::Of(guage))
            guageRect->sizeDelta = barSize;
    } else {
        engine::Log::Error("InGameCharUI: {0} has no image \"{1}/{2}\"", name(), kHPUIName, kHPGuageName);
    }

    // Just under the icon row.
    engine::RectTransform* statusRect = engine::RectTransform::Of(_statusUI.get());
    const float rowY = statusRect ? statusRect->anchoredPosition.y : 0.0f;
    // One cell below the row's own position: a row at y -10 with cells of 50 puts the bar at -60.
    if (hpRect) hpRect->anchoredPosition = engine::Vector2{0, rowY - _cellSpace};
    // The bar stays hidden until SetHPGuage is first called.
    hpUI->SetActive(false);
}

void InGameCharUI::SetSize(float width, float height) {
    if (engine::RectTransform* rect = _rectTransform.get()) rect->sizeDelta = engine::Vector2{width, height};
}

void InGameCharUI::Show() {
    // OnFrame does nothing until this is set. Hide leaves it set, so a hidden panel that is shown
    // again needs no new Init.
    _moveStartFlag = true;
    if (engine::Text* text = _textUI.get()) {
        text->SetText(_billBoardText);
        // The text is filled in but kept from being drawn.
        text->SetEnabled(false);
    }
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void InGameCharUI::Hide() {
    gameObject()->SetActive(false);
}

void InGameCharUI::SetHPGuage(float currentAmount) {
    if (engine::GameObject* hpUI = _hpUI.get())
        if (!hpUI->activeSelf()) hpUI->SetActive(true);
    // The amount is passed on unscaled, so the caller must give a share and not hit points: 30 of
    // 120 is 0.25.
    if (engine::Image* guage = _hpGuage.get()) guage->fillAmount = currentAmount;
}

// Returns the slot showing the effect, or null when every slot is taken, so callers must test the
// result. An effect already shown keeps its slot and is refreshed instead of taking a second one.
InGameStatusControllUI* InGameCharUI::TurnOnStatusControllPanel(EStatusControll statusControllEnum) {
    InGameStatusControllUI* freeSlot = nullptr;
    int activeCount = 0;
    if (engine::GameObject* row = _statusUI.get()) {
        for (engine::Transform* child : row->transform()->children()) {
            auto* slot = child->gameObject()->GetComponent<InGameStatusControllUI>();
            if (!slot) continue;
            if (!child->gameObject()->activeSelf()) {
                // The search goes on after a free slot, since the effect may already be shown
                // further along the row. The last free slot found is the one used.
                freeSlot = slot;
                continue;
            }
            if (slot->StatusControllEnum == statusControllEnum) {
                slot->Refresh();
                return slot;
            }
            ++activeCount;
        }
    }
    if (!freeSlot) {
        engine::Log::Warning("InGameCharUI: {0} has no free icon slot for {1}; its icon is not shown", name(),
                             EffectName(statusControllEnum));
        return nullptr;
    }
    auto icon = _statusControllImageDic.find(statusControllEnum);
    // An effect without a loaded icon passes null, which empties the slot's images but still
    // occupies it.
    freeSlot->SetImage(statusControllEnum, icon != _statusControllImageDic.end() ? icon->second : nullptr);
    freeSlot->gameObject()->SetActive(true);
    // Moves the whole panel among its siblings on the canvas, not the slot within the row.
    transform()->SetSiblingIndex(1);
    // The count covers the icons already active, and the one added here makes one more: two active
    // icons give a width of three cells.
    SetSize(static_cast<float>(activeCount + 1) * _cellSpace, _cellSpace);
    return freeSlot;
}

void InGameCharUI::TurnOffStatusControllPanel(EStatusControll statusControll) {
    // The width stays: the row narrows again only when the next icon is shown.
    for (const auto& ref : _statusControllImageSlot)
        if (InGameStatusControllUI* slot = ref.get())
            if (slot->gameObject()->activeSelf() && slot->StatusControllEnum == statusControll)
                slot->gameObject()->SetActive(false);
}

void InGameCharUI::OnFrame() {
    if (!_moveStartFlag) return;
    engine::Camera* camera = _mainCamera.get();
    engine::RectTransform* rect = _rectTransform.get();
    // Without a marker the panel follows the character object itself.
    engine::GameObject* target = _uiPosObj ? _uiPosObj.get() : _rootCharObj.get();
    // If any of the three is gone, the panel stays at its last position.
    if (!camera || !rect || !target) return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(target->transform()->position());
    rect->anchoredPosition = engine::Vector2{screen.x * _widthFactor, screen.y * _heightFactor};
}

}  // namespace BattleGame

/*
 * Shows an edge marker for each living unit outside the view area and moves the camera when a
 * marker is tapped. Activation pairs the units it finds with hidden copies of a template icon for
 * their camp. Each frame the pairs are pruned, and markers are laid out again only if the camera
 * or a unit has moved, judged by the transforms' change flags, which are cleared here as they are
 * read. A tap goes from the marker to its unit and on to a new target for the touch camera.
 */
#include "stage/camera/UnitPositionIconPresenter.h"

#include <algorithm>
#include <cmath>

#include "battle/fsm/CharacterFSMController.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/input/TouchCamera.h"
#include "engine/render/Camera.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "stage/camera/CanvasPosition.h"

namespace BattleGame {

namespace {

bool Holds(const UnitPositionIconPresenter::MarkerMap& map, const CharacterFSMController* unit) {
    return std::any_of(map.begin(), map.end(), [unit](const auto& m) { return m.unit.get() == unit; });
}

void Show(engine::RectTransform* icon, bool value) {
    if (icon && icon->gameObject()->activeSelf() != value) icon->gameObject()->SetActive(value);
}

}  // namespace

// The copy starts hidden, and UpdateIcon decides when it shows. Without a template the result is
// null; the unit is still listed, but its missing icon is skipped during layout.
engine::RectTransform* UnitPositionIconPresenter::MakeMarker(engine::RectTransform* templ) {
    if (!templ) return nullptr;
    engine::GameObject* copy = engine::Instantiate(templ->gameObject(), transform());
    if (!copy) return nullptr;
    copy->SetActive(false);
    auto* rect = copy->GetComponent<engine::RectTransform>();
    // A tap on the marker's button asks for its own unit.
    if (auto* button = copy->GetComponent<engine::Button>(); button && rect) {
        // The handler keeps a reference instead of the raw pointer, so it can tell when the marker
        // is gone; OnIconClick ignores null.
        engine::Ref<engine::RectTransform> self(rect);
        button->onClick.Subscribe([this, self] { OnIconClick(self.get()); }).AddTo(copy);
    }
    return rect;
}

void UnitPositionIconPresenter::OnActivated() {
    // The two icons in the scene serve only as templates for the copies, so they stay hidden
    // themselves.
    Show(playerIcon.get(), false);
    Show(enemyIcon.get(), false);
    for (auto& m : playerDic)
        if (engine::RectTransform* icon = m.icon.get()) {
            icon->transform()->SetParent(nullptr);
            engine::Destroy(icon->gameObject());
        }
    playerDic.clear();
    for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>()) {
        const ECampSort camp = unit->ObjDataBaseProperty.CampSort;
        if (camp == ECampSort::Player && !Holds(playerDic, unit))
            playerDic.push_back({unit, MakeMarker(playerIcon.get())});
        else if (camp == ECampSort::Enemy && !Holds(enemyDic, unit))
            enemyDic.push_back({unit, MakeMarker(enemyIcon.get())});
    }
}

void UnitPositionIconPresenter::OnFrame() {
    bool dirty = false;
    if (engine::Camera* cam = camera.get()) {
        // Read and cleared once, before both updates, so that player and enemy markers get the
        // same answer.
        dirty = cam->transform()->hasChanged;
        cam->transform()->hasChanged = false;
    }
    UpdateIcon(playerDic, dirty);
    UpdateIcon(enemyDic, dirty);
}

void UnitPositionIconPresenter::UpdateIcon(MarkerMap& map, bool isDirty) {
    // A destroyed unit takes its marker with it.
    map.erase(std::remove_if(map.begin(), map.end(),
                             [](const Marker& m) {
                                 // Entries without a unit have to go first, because the loops
                                 // below use the unit without checking it.
                                 if (m.unit) return false;
                                 if (engine::RectTransform* icon = m.icon.get())
                                     engine::Destroy(icon->gameObject());
                                 return true;
                             }),
              map.end());
    if (!isDirty) {
        bool moved = false;
        for (auto& m : map) {
            engine::Transform* t = m.unit->transform();
            // The loop runs on after the first hit so that every flag in this map gets cleared.
            // When the camera has moved the loop is skipped, and flags still set then cause one
            // more layout on a later frame.
            moved = moved || t->hasChanged;
            t->hasChanged = false;
        }
        if (!moved) return;
    }
    engine::RectTransform* area = localRectTransform.get();
    for (auto& m : map) {
        engine::RectTransform* icon = m.icon.get();
        if (!icon) continue;
        CharacterFSMController* unit = m.unit.get();
        if (unit->ObjDataBaseProperty.DeadFlag) {
            Show(icon, false);
            continue;
        }
        const engine::Vector2 p =
            PublicMethod::WorldToCanvasPosition(canvas.get(), camera.get(), unit->transform()->position());
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            Show(icon, false);
            continue;
        }
        const engine::Rect r = area ? area->rect() : engine::Rect{};
        // A unit inside the area can be seen directly and needs no marker. Without an area there
        // is no edge to place one on, so it is hidden too.
        if (!area || r.Contains(p)) {
            Show(icon, false);
            continue;
        }
        // Each axis is clamped by itself: in an area from -400 to 400 across, a point at (650,
        // 120) is drawn at x 400 and keeps its height if that lies within the area.
        icon->anchoredPosition = {engine::Mathf::Clamp(p.x, r.xMin(), r.xMax()),
                                  engine::Mathf::Clamp(p.y, r.yMin(), r.yMax())};
        Show(icon, true);
    }
}

void UnitPositionIconPresenter::OnIconClick(engine::RectTransform* marker) {
    if (!marker) return;
    for (auto* map : {&playerDic, &enemyDic})
        for (auto& m : *map)
            if (m.icon.get() == marker && m.unit) {
                SetTargetPosition(m.unit->transform()->position());
                break;
            }
}

void UnitPositionIconPresenter::OnIconClickAt(std::string path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    OnIconClick(go ? go->GetComponent<engine::RectTransform>() : nullptr);
}

// Finds where the centre of the view meets the horizontal plane at the unit's height, then shifts
// the camera by the gap between that point and the unit. The viewing angle stays the same, so the
// centre ray lands on the unit.
void UnitPositionIconPresenter::SetTargetPosition(const engine::Vector3& position) {
    engine::Camera* cam = camera.get();
    if (!cam) return;
    const engine::Ray ray = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    // From a height of 20 with a downward slope of -0.5, a unit at height 0 gives -20 / -0.5 = 40
    // along the ray. A nearly level ray never reaches the plane and takes -1, which is rejected
    // below, as is a plane behind the camera.
    const float t =
        std::fabs(ray.direction.y) > 1e-6f ? (position.y - ray.origin.y) / ray.direction.y : -1.0f;
    if (!(t > 0) || !std::isfinite(t)) {
        engine::Log::Info("has not hitPoint");
        return;
    }
    const engine::Vector3 hit = ray.GetPoint(t);
    engine::Log::Info("hitPoint:{0}", hit);
    if (auto* touch = cam->GetComponent<engine::TouchCamera>()) {
        // Both points have the same height, so the camera slides level and keeps its own height.
        touch->targetPosition = cam->transform()->position() + (position - hit);
        touch->SetDragging(true);
    }
}

}  // namespace BattleGame

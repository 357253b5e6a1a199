/*
 * Drives one roster cell's drag from press to release. OnBeginDrag creates the unit hidden and
 * records its renderers, OnDrag shows it once the pointer leaves the UI and moves it through
 * SetDraggedPosition, and OnEndDrag either charges the budget and installs it or destroys it. The
 * link between the steps is isInstalledGround, which SetDraggedPosition updates from the ground
 * under the pointer and OnEndDrag reads. The same events are passed to the parent scroll view, so
 * the list can still scroll under a drag that creates no unit.
 */
#include "stage/play/UnitPickDragHandler.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/PublicMethod.h"
#include "app/PublicMethodTween.h"
#include "app/SoundController.h"
#include "app/StartupServices.h"
#include "app/data/UnitRules.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/render/Camera.h"
#include "stage/play/StageMainController.h"
#include "stage/play/UnitPlacement.h"

namespace BattleGame {

namespace {

constexpr std::string_view kSettingPanelGroup = "UnitSettingPanel";
constexpr float kPickDistance = 10000.0f;

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char holding a non-ASCII byte can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

ICameraControl* TouchCamera() {
    return GetStartupServices().camera;
}

}  // namespace

void UnitPickDragHandler::OnStart() {
    scrollRect = PublicMethod::GetComponentInParents<engine::ScrollRect>(gameObject());
}

void UnitPickDragHandler::OnBeginDrag(engine::PointerEventData& e) {
    // Forwarded ahead of the refusal checks, so the list gets a begin event to match the end event
    // that OnEndDrag sends it.
    if (engine::ScrollRect* scroll = scrollRect.get()) scroll->OnBeginDrag(e);
    if (PublicMethod::IsInstalledUnit(unitTID)) {
        engine::Log::Info("이미 설치된 유닛 입니다. unitTID:{0}", unitTID);
        return;
    }
    if (!PublicMethod::IsActiveUnit(unitTID)) {
        engine::Log::Info("UnitPickDragHandler: unit {0} is not open yet; not dragged", unitTID);
        return;
    }
    rendererDic.clear();
    effectRendererDic.clear();
    if (!draggingObject) {
        engine::GameObject* go = PublicMethod::InstallPlayer_BeginDrag(unitTID);
        if (!go) return;
        draggingObject = go;
        // Starts hidden because the pointer is still on the roster. OnDrag takes the inactive
        // state as the cue to slide the panel away and show the unit.
        go->SetActive(false);
        for (engine::Renderer* renderer : go->GetComponentsInChildren<engine::Renderer>(true)) {
            // Effect renderers that are enabled now are later switched on and off with the ground.
            // A disabled one falls through to the second list, where only its material is swapped,
            // so it is not turned on by the drag. An object named "shadow", in any letter case, is
            // left out of that list and keeps its look.
            if (renderer->enabled() && renderer->CompareTag("Effect"))
                effectRendererDic.emplace_back(renderer, renderer->material());
            else if (Lower(renderer->gameObject()->name()) != "shadow")
                rendererDic.emplace_back(renderer, renderer->material());
        }
        if (!notInstallCharacterMaterial)
            engine::Log::Warning("UnitPickDragHandler on \"{0}\": no notInstallCharacterMaterial; the unit keeps its own "
                                 "look over ground where it cannot stand",
                                 gameObject()->name());
    }
    SetDraggedPosition(e);
    if (ICameraControl* camera = TouchCamera()) {
        camera->PauseCamera();
        cameraPaused_ = true;
    }
}

void UnitPickDragHandler::OnDrag(engine::PointerEventData& e) {
    engine::GameObject* go = draggingObject.get();
    // Over the UI the drag belongs to the list and the unit is not moved. Releasing there destroys
    // the unit, since OnEndDrag installs only an active one.
    if (engine::EventSystem::IsPointerOverUI(e.position)) {
        if (engine::ScrollRect* scroll = scrollRect.get()) scroll->OnDrag(e);
        if (go && go->activeSelf()) {
            // Back over the roster: the panel returns and the unit waits out of sight.
            PublicMethod::TweenGroup_Play(kSettingPanelGroup);
            go->SetActive(false);
        }
        return;
    }
    if (!go) return;
    if (!go->activeSelf()) {
        PublicMethod::TweenGroup_PlayBackwards(kSettingPanelGroup, false);
        go->SetActive(true);
    }
    SetDraggedPosition(e);
}

void UnitPickDragHandler::OnEndDrag(engine::PointerEventData& e) {
    if (engine::ScrollRect* scroll = scrollRect.get()) scroll->OnEndDrag(e);
    if (cameraPaused_) {
        cameraPaused_ = false;
        if (ICameraControl* camera = TouchCamera()) camera->ResumeCamera();
    }
    engine::GameObject* go = draggingObject.get();
    // An active unit means the panel was slid away and is still out. If the pointer came back over
    // the roster first, OnDrag has already returned it.
    if (go && go->activeSelf()) PublicMethod::TweenGroup_Play(kSettingPanelGroup);
    if (!go) return;
    if (isInstalledGround.value() && go->activeSelf()) {
        const int cost = PublicMethod::GetUnitPickCost(unitTID);
        const int budget = StageMainController::currentStageMineral.value();
        // Spending the whole budget is allowed: with 100 left, a cost of 100 leaves 0 and
        // installs, while a cost of 101 gives -1 and the unit is destroyed with nothing charged.
        if (budget - cost < 0) {
            engine::DestroyImmediate(go);
        } else {
            StageMainController::currentStageMineral = budget - cost;
            PublicMethod::InstallPlayer_EndDrag(unitTID, go);
            if (SoundController* sound = SoundController::Instance()) sound->PlaySoundEffect("SE_UNIT_INSTALL");
        }
    } else {
        engine::DestroyImmediate(go);
    }
    // Lets go of the unit without destroying it, so an installed one stays on the stage and the
    // next drag creates its own. The ground flag goes back to false so that drag cannot inherit
    // this one's result.
    draggingObject.reset();
    isInstalledGround = false;
    rendererDic.clear();
    effectRendererDic.clear();
}

void UnitPickDragHandler::SetDraggedPosition(engine::PointerEventData& e) {
    engine::GameObject* go = draggingObject.get();
    if (!go) return;
    if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Ray ray = camera->ScreenPointToRay(engine::Vector3{e.position.x, e.position.y, 0});
        // Other ground is in the mask too, so the unit keeps following the pointer there, but only
        // a hit on the PlayerInstallGround layer permits placing. A ray that hits nothing leaves
        // the last position and result standing.
        const int mask = engine::LayerMask::GetMask({"PlayerInstallGround", "Ground", "Default"});
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ray.origin, ray.direction, &hit, kPickDistance, mask) && hit.collider) {
            go->transform()->SetPosition(hit.point);
            isInstalledGround =
                hit.collider->gameObject()->layer() == engine::LayerMask::NameToLayer("PlayerInstallGround");
        }
    }
    const bool installable = isInstalledGround.value();
    // The recorded material returns as soon as the ground allows placing, so a unit that gets
    // installed already wears its own look. Without a substitute material the recorded one is used
    // everywhere.
    for (auto& [ref, material] : rendererDic)
        if (engine::Renderer* renderer = ref.get())
            renderer->SetMaterial(installable || !notInstallCharacterMaterial ? material : notInstallCharacterMaterial);
    for (auto& [ref, material] : effectRendererDic)
        if (engine::Renderer* renderer = ref.get()) renderer->SetEnabled(installable);
}

}  // namespace BattleGame

/*
 * Registers the two deployment components with the type registry and manages the characters on the
 * field up to the start of battle. The placement functions keep no state of their own: they find
 * units by scanning the scenes through GetCharacters, and a unit's camp is whatever its
 * ObjDataBaseProperty says. A dragged unit is created by InstallPlayer_BeginDrag with its physics
 * held, settled by InstallPlayer_EndDrag, and set free by InstallPlayer_StartBattle. Enemies
 * already in the scene are prepared by InstallCharacter instead. CreateObject_Unit only makes a
 * model, with no camp or physics set-up.
 */
#include "stage/play/UnitPlacement.h"

#include <cstdlib>

#include "app/AppDefine.h"
#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/UnitRules.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "stage/StageTypes.h"
#include "stage/play/StageMainUnitPickPresenter.h"
#include "stage/play/UnitPickDragHandler.h"

namespace BattleGame {

// Names are registered as strings apart from the C++ identifiers, so renaming a member does not
// change the name it is registered under.
void RegisterDeploymentTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Component<StageMainUnitPickPresenter>("BattleGame.StageMainUnitPickPresenter")
        .Field("ingamePanel", &StageMainUnitPickPresenter::ingamePanel)
        .Field("battleStart", &StageMainUnitPickPresenter::battleStart)
        .Field("clearUnitPickButton", &StageMainUnitPickPresenter::clearUnitPickButton)
        .Field("loadUnitPickButton", &StageMainUnitPickPresenter::loadUnitPickButton)
        .Field("mineralAdButton", &StageMainUnitPickPresenter::mineralAdButton)
        .Field("mineralText", &StageMainUnitPickPresenter::mineralText)
        .Method("StartBattle", &StageMainUnitPickPresenter::StartBattle)
        .Method("ClearUnitPick", &StageMainUnitPickPresenter::ClearUnitPick)
        .Method("LoadUnitPick", &StageMainUnitPickPresenter::LoadUnitPick);
    // The drag state and the renderer maps live only while a drag runs; they are not scene data.
    TypeRegistry::Component<UnitPickDragHandler>("BattleGame.UnitPickDragHandler")
        .Field("unitTID", &UnitPickDragHandler::unitTID)
        .Field("notInstallCharacterMaterial", &UnitPickDragHandler::notInstallCharacterMaterial)
        .Field("scrollRect", &UnitPickDragHandler::scrollRect)
        .Field("draggingObject", &UnitPickDragHandler::draggingObject);
}

}  // namespace BattleGame

namespace BattleGame::PublicMethod {

namespace {

constexpr std::string_view kAttackTrigger = "AttackTrigger";
constexpr std::string_view kSpawnEffect = "Graphics/Effect/Prefabs/FX_spawn";

int UnitLayer() {
    return engine::LayerMask::NameToLayer("Unit");
}

// The constraints passed in replace the earlier set, which is how FreezeAll from placement gives
// way to FreezeRotation in battle. A model without a rigidbody is left alone.
void SetBody(engine::GameObject* go, bool gravity, int constraints) {
    if (auto* body = go->GetComponent<engine::Rigidbody>()) {
        body->SetUseGravity(gravity);
        body->SetConstraints(constraints);
    }
}

void SetNavigation(engine::GameObject* go, bool enabled) {
    if (auto* agent = go->GetComponent<engine::NavAgent>()) agent->SetEnabled(enabled);
}

// The capsule that senses targets; none when the model lacks it.
engine::CapsuleCollider* AttackTriggerCapsule(engine::GameObject* go) {
    engine::Transform* child = go->transform()->Find(kAttackTrigger);
    return child ? child->gameObject()->GetComponent<engine::CapsuleCollider>() : nullptr;
}

}  // namespace

// Removal through engine::Destroy waits for the end of the frame, so without the pending check a
// count taken right after ClearCharacter would still include the cleared units. The result is a
// fresh list of borrowed pointers.
std::vector<CharacterFSMController*> GetCharacters() {
    std::vector<CharacterFSMController*> out;
    // A unit already handed to the end-of-frame removal no longer stands on the field.
    for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>(false))
        if (!unit->gameObject()->IsDestroyPending()) out.push_back(unit);
    return out;
}

// Goes by the camp stored on the unit at this moment, so a unit changes lists as soon as
// InstallCharacter or InstallPlayer_BeginDrag writes its camp.
std::vector<CharacterFSMController*> GetCharacters(ECampSort campSort) {
    std::vector<CharacterFSMController*> out;
    for (CharacterFSMController* unit : GetCharacters())
        if (unit->ObjDataBaseProperty.CampSort == campSort) out.push_back(unit);
    return out;
}

// Drops the sign so the cost can be compared with a budget: a mineral value of -30 and one of 30
// both cost 30.
int GetUnitPickCost(int unitTID) {
    return std::abs(GetUnitPickMineral(unitTID));
}

void ClearCharacter(ECampSort campSort) {
    for (CharacterFSMController* unit : GetCharacters(campSort)) engine::Destroy(unit->gameObject());
}

int GetCharacterCount(ECampSort campSort) {
    return static_cast<int>(GetCharacters(campSort).size());
}

// The filter is the fixed Enemy camp, while campSort is the camp written to the units that pass
// it. Called with another camp, it moves the enemies there, and a second call no longer finds
// them.
void InstallCharacter(ECampSort campSort) {
    for (CharacterFSMController* unit : GetCharacters()) {
        // Done before the camp filter, so player units get their table row too, though nothing
        // else here touches them.
        unit->SetUnitTableID();
        if (unit->ObjDataBaseProperty.CampSort != ECampSort::Enemy) continue;
        engine::GameObject* go = unit->gameObject();
        go->SetLayer(UnitLayer());
        unit->ObjDataBaseProperty.CampSort = campSort;
        unit->ObjModelBaseProperty.MakeMaterialInfo(go, campSort);
        // Sets only the constraints; gravity keeps the setting it had, unlike in SetBody.
        if (auto* body = go->GetComponent<engine::Rigidbody>()) body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    }
}

// An active unit still being dragged already counts, because InstallPlayer_BeginDrag sets both its
// camp and its unit id.
bool IsInstalledUnit(int unitTID) {
    for (CharacterFSMController* unit : GetCharacters(ECampSort::Player))
        if (unit->UnitTableIndex() == unitTID) return true;
    return false;
}

// Checks everything that can fail before it configures the model, so the caller gets either a
// fully prepared unit or null. On success the caller holds an object at the scene root and decides
// its position.
engine::GameObject* InstallPlayer_BeginDrag(int unitTID) {
    const UnitTable* row = UnitTable::Get(unitTID);
    if (!row) {
        engine::Log::Warning("Unit Table에 존재하지 않은 id 입니다. tid:{0}", unitTID);
        return nullptr;
    }
    engine::GameObject* go = ResourceLoader::CreateFromPath(row->ModelTemplate);
    if (!go) return nullptr;
    engine::CapsuleCollider* trigger = AttackTriggerCapsule(go);
    if (!trigger) {
        // Such a unit would sense targets from the first frame and fail its battle set-up.
        engine::Log::Error("InstallPlayer_BeginDrag: \"{0}\" has no \"{1}\" capsule; unit {2} not created",
                           row->ModelTemplate, kAttackTrigger, unitTID);
        // Removed at once rather than at the end of the frame, so the rejected model does not stay
        // in the scene for the rest of it.
        engine::DestroyImmediate(go);
        return nullptr;
    }
    go->SetLayer(UnitLayer());
    if (go->transform()->parent()) go->transform()->SetParent(nullptr);
    // GetCharacters returns units in scene order, so being last among the root objects puts the
    // new unit after those placed earlier.
    go->transform()->SetAsLastSibling();
    // With no gravity, all axes frozen and navigation off, neither physics nor the agent moves the
    // unit away from where the drag puts it.
    SetBody(go, false, engine::RigidbodyConstraints::FreezeAll);
    SetNavigation(go, false);
    // The camp and the unit id are what GetCharacters and IsInstalledUnit look for. A model
    // without this controller is still returned, but those functions do not find it.
    if (auto* unit = go->GetComponent<CharacterFSMController>()) {
        unit->ObjDataBaseProperty.CampSort = ECampSort::Player;
        unit->ObjModelBaseProperty.MakeMaterialInfo(go, ECampSort::Player);
        unit->SetUnitTableIndex(unitTID);
    }
    // Keeps the unit from sensing targets during placement. InstallPlayer_StartBattle does not
    // switch the capsule back on.
    trigger->SetEnabled(false);
    return go;
}

// A false result leaves the object as it was: it is not destroyed here, so its removal stays with
// the caller. A missing spawn effect does not make the placement fail.
bool InstallPlayer_EndDrag(int /*unitTID*/, engine::GameObject* go) {
    if (!go || !go->IsAlive() || !go->activeInHierarchy()) return false;
    if (engine::GameObject* fx = ResourceLoader::CreateFromPath(kSpawnEffect))
        fx->transform()->SetPosition(go->transform()->position());
    if (auto* body = go->GetComponent<engine::Rigidbody>()) body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    return true;
}

// Covers both camps. Replacing FreezeAll with FreezeRotation frees the position, so units can move
// and fall but are not tipped over by physics.
void InstallPlayer_StartBattle() {
    for (CharacterFSMController* unit : GetCharacters()) {
        engine::GameObject* go = unit->gameObject();
        SetBody(go, true, engine::RigidbodyConstraints::FreezeRotation);
        SetNavigation(go, true);
    }
}

engine::GameObject* CreateObject_Unit(int unitTID, engine::Transform* parent, bool instantiateInWorldSpace) {
    engine::Log::Info("CreateObject_Unit(), unitTID:{0}", unitTID);
    const UnitTable* row = UnitTable::Get(unitTID);
    if (!row) return nullptr;
    engine::GameObject* go = CreateObject(row->ModelTemplate, parent, instantiateInWorldSpace);
    engine::Log::Info("CreateObject_Unit(), ModelTemplate:{0}, hasObject:{1}", row->ModelTemplate, go != nullptr);
    return go;
}

// Materials without the property are skipped, so a model may mix tinted and untinted parts.
void SetUnitTeamColor(engine::GameObject* go, const engine::Color& color) {
    if (!go || !go->IsAlive()) return;
    for (engine::SkinnedMeshRenderer* renderer : go->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        for (const auto& material : renderer->materials())
            if (material && material->HasProperty("_SubColor")) material->SetColor("_SubColor", color);
}

void SetBlueTeamColor(engine::GameObject* go) {
    SetUnitTeamColor(go, AppDefine::blueTeamColor);
}

void SetRedTeamColor(engine::GameObject* go) {
    SetUnitTeamColor(go, AppDefine::redTeamColor);
}

}  // namespace BattleGame::PublicMethod

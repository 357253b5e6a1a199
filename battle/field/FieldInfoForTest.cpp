/*
 * Sets up a battle from the scene, keeps the lists of both camps and decides who has won. Init
 * works in a fixed order: units are tagged, gathered by tag, initialised and weeded of failures,
 * and only then are commanders elected and the units started. A death reported to
 * CheckBattleEndFlag can set a provisional winner, and CheckWinFlag makes it final and announces
 * it once per battle. OnFrame settles a battle that began with an empty camp and logs the status
 * at intervals.
 */
#include "battle/field/FieldInfoForTest.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/TriggerController.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/units/InGameCharUI.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"

namespace BattleGame {

namespace {

constexpr const char* kTriggerControllerTag = "TriggerController";
constexpr int kUiLayer = 5;

// A behaviour of the game's own (not one of the engine's), running: what the lowest-height scan
// counts. Engine parts (colliders, renderers, the canvas) sit wherever their objects are.
bool IsRunningGameBehaviour(const engine::Component& c) {
    if (!dynamic_cast<const engine::Behaviour*>(&c) || !c.isActiveAndEnabled()) return false;
    return std::string_view(c.GetTypeName()).starts_with("BattleGame.");
}

// Units still in the scene (a removed unit counts for nothing).
int CountPresent(const CampList& camp) {
    return static_cast<int>(std::count_if(camp.begin(), camp.end(), [](const auto& r) { return r.alive(); }));
}

// Removed units are skipped here as in CountPresent, which lets AllDead compare the two numbers.
int CountDead(const CampList& camp) {
    int n = 0;
    for (const auto& ref : camp)
        if (FSMController* unit = ref.get()) n += unit->ObjDataBaseProperty.DeadFlag ? 1 : 0;
    return n;
}

// The camp's first living unit with the flag keeps it; every other unit, dead or alive, loses it.
void Elect(const CampList& camp) {
    // Takes the flag away but never gives it: a camp without a living flagged unit ends up with no
    // commander. With a dead flagged unit followed by two living flagged ones, the first of the
    // living keeps it.
    bool kept = false;
    for (const auto& ref : camp) {
        FSMController* unit = ref.get();
        if (!unit) continue;
        ObjDataBase& data = unit->ObjDataBaseProperty;
        if (!kept && data.CommanderUnitFlag && !data.DeadFlag) {
            kept = true;
            continue;
        }
        data.CommanderUnitFlag = false;
    }
}

bool FindCommander(const CampList& camp, CharacterFSMController*& commander) {
    // Cleared first, so on false the caller holds null and not an old pointer.
    commander = nullptr;
    for (const auto& ref : camp) {
        auto* unit = dynamic_cast<CharacterFSMController*>(ref.get());
        if (unit && !unit->ObjDataBaseProperty.DeadFlag && unit->ObjDataBaseProperty.CommanderUnitFlag) {
            commander = unit;
            return true;
        }
    }
    return false;
}

// Every unit of the camp still in the scene has died.
bool AllDead(const CampList& camp) {
    // An empty camp counts as all dead, 0 against 0. Of three units with one removed and two dead
    // the comparison is 2 against 2, which is true.
    return CountDead(camp) == CountPresent(camp);
}

}  // namespace

// ---- battle start ----

void FieldInfoForTest::Init() {
    InitTriggerController();
    MakeInGameCanvasUI();
    InitObjectPool();
    CalculateLowestY();
    // Has to come before the search by tag below, or a unit with another tag would be in neither
    // camp.
    MakeValidateAllUnitTag();
    CalculateMeshCollider();

    EndProcessDoneFlag = false;
    _enemyWinFlag = false;
    _playerWinFlag = false;
    EnemyWinFlag = false;
    PlayerWinFlag = false;

    // The lists stay the same objects: the states of the units hold them.
    PlayerCamp.clear();
    EnemyCamp.clear();
    AllUnitCamp.clear();
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(TagAndLayerInfo::UnitTag)) {
        auto* unit = go->GetComponent<FSMController>();
        // A tagged object without a controller is passed over. Of the rest, any camp other than
        // Player goes to the enemy list.
        if (!unit) continue;
        (unit->ObjDataBaseProperty.CampSort == ECampSort::Player ? PlayerCamp : EnemyCamp).emplace_back(unit);
        AllUnitCamp.emplace_back(unit);
    }

    FieldInitFlag = true;
    CharPreInit();
    // Runs after the units' Init, whose result it reads, and before the elections, so a unit that
    // failed can neither hold the commander's flag nor count towards a camp.
    DropUnitsNotSetUp();
    ElectPlayerCommander();
    ElectEnemyCommander();
    GameStart();
    _startFlag = true;
    _statusLogTimer = 0;

    // Settled at the next frame, so that a caller subscribing after Init still hears it.
    _settleEmptyCampPending = CountPresent(PlayerCamp) == 0 || CountPresent(EnemyCamp) == 0;
    _initFrame = engine::Time::frameCount();
}

void FieldInfoForTest::InitTriggerController() {
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(kTriggerControllerTag)) {
        auto* zone = go->GetComponent<TriggerController>();
        if (!zone) {
            engine::Log::Error("{0} is tagged \"{1}\" but has no TriggerController; skipped", go->name(),
                               kTriggerControllerTag);
            continue;
        }
        zone->InitTriggerTarget();
    }
}

void FieldInfoForTest::MakeInGameCanvasUI() {
    engine::GameObject* go = engine::GameObject::Create("inGameUICanvas");
    // The layer also keeps the canvas out of the scan in CalculateLowestY, which runs later in
    // Init.
    go->SetLayer(kUiLayer);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
    go->AddComponent<engine::CanvasScaler>();
    InGameUICanvas = canvas;
}

void FieldInfoForTest::InitObjectPool() {
    // Each member shares its name with its factory's type, so the types are written with their
    // namespace.
    ThrowbleObjectFactory = std::make_unique<BattleGame::ThrowbleObjectFactory>();
    ThrowbleObjectFactory->Initialize();
    CheckAttackRangeObjectFactory = std::make_unique<BattleGame::CheckAttackRangeObjectFactory>();
    CheckAttackRangeObjectFactory->Initialize();
}

void FieldInfoForTest::CalculateLowestY() {
    // Tells a lowest height of 0 from no height at all. Behaviours at 3, 0.5 and -2 give -2; with
    // none the result is -1. A projectile launched with the fall check ends its flight below this
    // height.
    bool found = false;
    float lowest = 0;
    engine::GameObject::ForEach(
        [&](engine::GameObject* go) {
            if (go->layer() == kUiLayer) return true;
            const bool counts = std::any_of(go->components().begin(), go->components().end(),
                                            [](const auto& c) { return IsRunningGameBehaviour(*c); });
            if (counts) {
                const float y = go->transform()->position().y;
                if (!found || y < lowest) lowest = y;
                found = true;
            }
            return true;
        },
        false);
    LowestYPosition = found ? lowest : -1.0f;
}

void FieldInfoForTest::MakeValidateAllUnitTag() {
    for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>(true))
        unit->gameObject()->SetTag(TagAndLayerInfo::UnitTag);
}

void FieldInfoForTest::CalculateMeshCollider() {
    engine::NavMeshTriangulation triangulation = engine::NavMesh::CalculateTriangulation();
    if (triangulation.indices.empty())
        engine::Log::Warning(
            "GeneratedMeshCollider: the scene has no navigation mesh; the ground check finds nothing");
    engine::GameObject* go = engine::GameObject::Create("GeneratedMeshCollider");
    go->transform()->SetLocalScale({1, 1, 1});
    go->SetLayer(TagAndLayerInfo::MeshColliderLayer);
    // The arrays are moved out, so the empty check has to stay above. Without a navigation mesh
    // the object is still made, with no triangles.
    go->AddComponent<engine::MeshCollider>()->SetTriangles(std::move(triangulation.vertices),
                                                           std::move(triangulation.indices));
}

void FieldInfoForTest::CharPreInit() {
    // A copy is walked, so a unit that alters AllUnitCamp during its Init does not disturb the
    // loop; one removed meanwhile gives null and is skipped.
    const CampList units = AllUnitCamp;
    for (const auto& ref : units)
        if (FSMController* unit = ref.get()) unit->Init();
}

void FieldInfoForTest::DropUnitsNotSetUp() {
    auto failed = [](const engine::Ref<FSMController>& ref) {
        auto* unit = dynamic_cast<CharacterFSMController*>(ref.get());
        return unit && !unit->InitSucceeded();
    };
    // A failed unit leaves all three lists, so the camps and the total agree. remove_if keeps the
    // order of the rest, on which the choice of commander depends.
    for (CampList* camp : {&PlayerCamp, &EnemyCamp, &AllUnitCamp})
        camp->erase(std::remove_if(camp->begin(), camp->end(), failed), camp->end());
}

void FieldInfoForTest::ElectPlayerCommander() {
    Elect(PlayerCamp);
}
void FieldInfoForTest::ElectEnemyCommander() {
    Elect(EnemyCamp);
}

void FieldInfoForTest::GameStart() {
    const CampList units = AllUnitCamp;
    for (const auto& ref : units)
        if (auto* unit = dynamic_cast<CharacterFSMController*>(ref.get())) unit->GameStart();
}

bool FieldInfoForTest::GetPlayerCommander(CharacterFSMController*& commander) const {
    return FindCommander(PlayerCamp, commander);
}

bool FieldInfoForTest::GetEnemyCommander(CharacterFSMController*& commander) const {
    return FindCommander(EnemyCamp, commander);
}

void FieldInfoForTest::CharAfterInit() {
    ElectPlayerCommander();
    ElectEnemyCommander();
}

// ---- the end of a battle ----

void FieldInfoForTest::CheckBattleEndFlag(FSMController* deadUnit) {
    if (!deadUnit) {
        engine::Log::Warning("CheckBattleEndFlag: no dead unit given; nothing checked");
        return;
    }
    // The first camp to fall decides: if the last enemy dies and then the last player unit, the
    // player's win stands. The dead unit must already carry its DeadFlag, as the count reads it.
    if (deadUnit->ObjDataBaseProperty.CampSort == ECampSort::Enemy) {
        if (AllDead(EnemyCamp) && !_enemyWinFlag) _playerWinFlag = true;
    } else {
        if (AllDead(PlayerCamp) && !_playerWinFlag) _enemyWinFlag = true;
    }
}

void FieldInfoForTest::CheckWinFlag(FSMController*) {
    if (EndProcessDoneFlag) return;
    if (_playerWinFlag) {
        PlayerWinFlag = true;
        // Raised before the event, so a listener that calls CheckWinFlag again returns at once.
        EndProcessDoneFlag = true;
        engine::Log::Info("#####게임끝!!!!!!!!!!!!!!!!!!!!, 플레이어 승리");
        _startFlag = false;
        EndEventFunction.Invoke(true);
    } else if (_enemyWinFlag) {
        EnemyWinFlag = true;
        EndProcessDoneFlag = true;
        engine::Log::Info("#####게임끝!!!!!!!!!!!!!!!!!!!!, 적 승리");
        _startFlag = false;
        EndEventFunction.Invoke(false);
    }
}

void FieldInfoForTest::SettleEmptyCamp() {
    // A winner found between Init and this frame stands and is only announced.
    if (_playerWinFlag || _enemyWinFlag) {
        CheckWinFlag();
        return;
    }
    // With both camps empty the player's is tested first, so the enemy wins.
    if (CountPresent(PlayerCamp) == 0)
        _enemyWinFlag = true;
    else if (CountPresent(EnemyCamp) == 0)
        _playerWinFlag = true;
    CheckWinFlag();
}

// ---- unit displays ----

void FieldInfoForTest::HideAllInGameUI() {
    for (const auto& ref : AllUnitCamp)
        if (FSMController* unit = ref.get())
            if (InGameCharUI* display = unit->ObjModelBaseProperty.inGameStatusControllUI.get())
                display->Hide();
}

void FieldInfoForTest::ShowAllInGameUI() {
    for (const auto& ref : AllUnitCamp)
        if (FSMController* unit = ref.get())
            if (InGameCharUI* display = unit->ObjModelBaseProperty.inGameStatusControllUI.get())
                display->Show();
}

// ---- every frame ----

void FieldInfoForTest::OnFrame() {
    // Stands before the _startFlag test and drops the pending flag first, so the settling runs
    // once. The frame numbers are compared to keep it out of the frame in which Init ran.
    if (_settleEmptyCampPending && engine::Time::frameCount() != _initFrame) {
        _settleEmptyCampPending = false;
        SettleEmptyCamp();
    }
    if (!_startFlag) return;
    _statusLogTimer += engine::Time::deltaTime();
    if (_statusLogTimer >= kStatusLogPeriod) {
        // Restarts from 0, so time beyond the period is dropped and the next status comes at least
        // a full period later.
        _statusLogTimer = 0;
        LogStatus();
    }
}

void FieldInfoForTest::LogStatus() const {
    engine::Log::Info(
        "Battle status: player {0} units ({1} dead), enemy {2} units ({3} dead), provisional player {4} "
        "enemy {5}, "
        "final player {6} enemy {7}",
        CountPresent(PlayerCamp), CountDead(PlayerCamp), CountPresent(EnemyCamp), CountDead(EnemyCamp),
        _playerWinFlag, _enemyWinFlag, PlayerWinFlag, EnemyWinFlag);
}

void BattleDisplays::HideAllInGameUI() {
    FieldInfoForTest::Instance()->HideAllInGameUI();
}
void BattleDisplays::ShowAllInGameUI() {
    FieldInfoForTest::Instance()->ShowAllInGameUI();
}

}  // namespace BattleGame

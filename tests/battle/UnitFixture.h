#pragma once
// A headless engine with the packaged project settings, two unit-table rows, unit objects built in
// code like the templates (root controller, agent and body; child "AttackTrigger" with its
// capsule), a code-built field (navigation mesh plus its ground collider on the mesh-collider
// layer) and states that write what happens to them into a journal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/fsm/StateBase.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace unit_test {

using namespace BattleGame;
using engine::Vector3;

// Writes "<label>:enter", ":exit", ":msg:<type>" (and ":update" when asked) to a shared journal;
// messages then go on to the sub-state as the base state does.
class RecordingState : public StateBase {
public:
    RecordingState(FSMController* owner, std::string label, std::vector<std::string>* journal)
        : StateBase(owner), label_(std::move(label)), journal_(journal) {}
    int OnStateEnter() override { return Note("enter"); }
    int OnStateExit() override { return Note("exit"); }
    int OnStateUpdate() override { return recordUpdates ? Note("update") : -1; }
    int OnStateLateUpdate() override { return -1; }
    void ReceiveMessageFromFSMController(Message& message) override {
        Note("msg:" + std::to_string(static_cast<int>(message.MessageType)));
        StateBase::ReceiveMessageFromFSMController(message);
    }
    bool recordUpdates = false;

private:
    int Note(const std::string& what) {
        journal_->push_back(label_ + ":" + what);
        return -1;
    }
    std::string label_;
    std::vector<std::string>* journal_;
};

struct UnitSpec {
    std::string name = "Warrior";
    ECampSort camp = ECampSort::Enemy;
    Vector3 at{};
    int tid = 0;
    int level = 0;
    bool attackTrigger = true;
    bool capsule = true;
    bool agent = true;
    bool body = true;
};

class UnitFixture : public ::testing::Test {
protected:
    static constexpr float kTriggerRadius = 0.4f;
    static constexpr float kTriggerHeight = 2.0f;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "unit-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        engine::EngineConfig config;
        config.resourcesRoot = BATTLEGAME_RESOURCES_DIR;
        config.dataDir = dataDir_;
        engine::Engine::Init(config);
        engine::RegisterPhysicsTypes();
        engine::RegisterNavTypes();
        ASSERT_TRUE(GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson()));
        UnitTable::UnloadFile();
        SkillTable::UnloadFile();
        AddRow(1, "Warrior", 0, 1.5f);
        AddRow(2, "Archer", 1, 6.0f);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        UnitTable::UnloadFile();
        SkillTable::UnloadFile();
        engine::AnimatorControllerData::ClearCache();
        engine::Resources::SetRoot({});
        engine::Application::SetPersistentDataPath({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    static void AddRow(int tid, const std::string& name, int attackSort, float range) {
        UnitTable row;
        row.TID = tid;
        row.Name = name;
        row.ModelTemplate = "Prefab/Unit/" + name;
        row.AttackSort = attackSort;
        row.ShotTemplate = -1;
        row.HitTemplate = 101;
        row.HP = 100;
        row.MoveSpd = 2.5f;
        row.AtkSpd = 1.0f;
        row.Dmg = 10;
        row.Range = range;
        row.MaxLv = 10;
        row.LP_HP = 10;
        row.LP_Range = 0.5f;
        ASSERT_TRUE(UnitTable::dicTable.Add(tid, row));
    }

    static CharacterFSMController* MakeUnit(const UnitSpec& spec = {}) {
        engine::GameObject* go = engine::GameObject::Create(spec.name);
        go->transform()->SetPosition(spec.at);
        auto* unit = go->AddComponent<CharacterFSMController>();
        unit->ObjDataBaseProperty.CampSort = spec.camp;
        unit->_unitTableIndex = spec.tid;
        unit->_charLevel = spec.level;
        if (spec.agent) go->AddComponent<engine::NavAgent>();
        if (spec.body) go->AddComponent<engine::Rigidbody>();
        if (spec.attackTrigger) {
            engine::GameObject* trigger = engine::GameObject::Create("AttackTrigger", go->transform());
            if (spec.capsule) {
                auto* capsule = trigger->AddComponent<engine::CapsuleCollider>();
                capsule->SetRadius(kTriggerRadius);
                capsule->SetHeight(kTriggerHeight);
                capsule->SetCenter({0, kTriggerHeight / 2, 0});
            }
        }
        return unit;
    }

    // Puts recording states in place of the unit's eight states, keeping its current state id.
    void Record(CharacterFSMController* unit) {
        const std::pair<EState, const char*> labels[] = {
            {EState::MoveToEnemy, "Move"},   {EState::Attack, "Attack"},       {EState::Dead, "Dead"},
            {EState::Idle, "Idle"},          {EState::KnockBackState, "KnockBack"}, {EState::Hit, "Hit"},
            {EState::Stun, "Stun"},          {EState::TriggeredIdleState, "Triggered"},
        };
        unit->SubState = nullptr;
        for (const auto& [id, label] : labels)
            unit->_stateInstanceList[id] = std::make_unique<RecordingState>(unit, label, &journal);
        unit->_currentState = unit->GetState(unit->EnumOFCurrentState);
    }
    RecordingState* Recorder(CharacterFSMController* unit, EState id) {
        return static_cast<RecordingState*>(unit->GetState(id));
    }
    std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }

    // A 20 x 20 floor at y = 0 with its navigation mesh and, on the mesh-collider layer, the
    // ground collider made from that mesh (what the battle-field manager generates).
    static void MakeField() {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        auto* source = floor->AddComponent<engine::NavMeshSource>();
        source->shape = engine::NavMeshBuildSource::Shape::Plane;
        source->size = {20, 0, 20};
        ASSERT_TRUE(engine::NavMesh::BuildFromScene());
        engine::NavMeshTriangulation tri = engine::NavMesh::CalculateTriangulation();
        engine::GameObject* ground = engine::GameObject::Create("GeneratedMeshCollider");
        ground->SetLayer(TagAndLayerInfo::MeshColliderLayer);
        ground->AddComponent<engine::MeshCollider>()->SetTriangles(tri.vertices, tri.indices);
    }
    // A flat static quad at height y on a layer (the mesh-collider layer unless told).
    static engine::MeshCollider* MakeQuad(float xMin, float xMax, float y, int layer = TagAndLayerInfo::MeshColliderLayer) {
        engine::GameObject* go = engine::GameObject::Create("Quad");
        go->SetLayer(layer);
        auto* mesh = go->AddComponent<engine::MeshCollider>();
        mesh->SetTriangles({{xMin, y, -10}, {xMin, y, 10}, {xMax, y, 10}, {xMax, y, -10}}, {0, 1, 2, 0, 2, 3});
        return mesh;
    }

    static void Frames(int n, float dt = 1.0f / 60.0f) { engine::Engine::StepFrames(n, dt); }
    // One physics step per frame.
    static void Steps(int n = 1) { engine::Engine::StepFrames(n, 0.02f); }

    std::vector<std::string> journal;
    std::filesystem::path dataDir_;
};

using Lines = std::vector<std::string>;

}  // namespace unit_test

#pragma once
// A headless battle over the packaged content: the design tables, the unit templates and the
// battle scenes of resources/, a fresh save record in a temporary data directory, the engine, app
// and battle types registered. Units come from their templates (camp, level, position, zone) on a
// code-built field or a scene; the battle-field manager starts the battle; frames step at 1/60 s;
// end events are recorded.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppTypes.h"
#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "battle/BattleTypes.h"
#include "battle/combat/TagAndLayerInfo.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/field/TriggerController.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"

namespace battle_test {

using namespace BattleGame;
namespace fs = std::filesystem;

class BattleFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr std::uint32_t kSeed = 7;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "battle-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        engine::EngineConfig config;
        config.resourcesRoot = BATTLEGAME_RESOURCES_DIR;
        config.dataDir = dataDir_;
        config.seed = kSeed;
        engine::Engine::Init(config);
        RegisterAppTypes();
        RegisterBattleTypes();
        GameDataGenerator().Unload();
        ASSERT_TRUE(GameDataGenerator().Initialize(
            [](std::string_view path) { return engine::Resources::LoadText(path); }));
        ResetRecord();
        endEvents_.clear();
    }
    void TearDown() override {
        endSubscription_.Dispose();
        engine::Engine::Shutdown();
        GameDataGenerator().Unload();
        ResetRecord();
        engine::Resources::SetRoot({});
        engine::Application::SetPersistentDataPath({});
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    static void ResetRecord() {
        ASSERT_TRUE(GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson()));
    }

    // ---- the field ----

    // A flat ground of width (x) by depth (z) at y = 0: navigation source, static collider on the
    // map layer, and the bake.
    static engine::GameObject* BuildField(float width = 40, float depth = 24) {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->SetLayer(TagAndLayerInfo::Map);
        ground->isStatic = true;
        auto* source = ground->AddComponent<engine::NavMeshSource>();
        source->shape = engine::NavMeshBuildSource::Shape::Plane;
        source->size = {width, 0, depth};
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->SetSize({width, 0.2f, depth});
        box->SetCenter({0, -0.1f, 0});
        EXPECT_TRUE(engine::NavMesh::BuildFromScene());
        return ground;
    }

    // Opens a scene of the packaged resources; its objects exist on return, no game time passed.
    static void LoadScene(std::string_view name) {
        ASSERT_TRUE(engine::SceneManager::SceneFileExists(name)) << name;
        engine::SceneManager::LoadScene(name);
        engine::Engine::Step(0.0f);
    }

    // A trigger zone on the zone layer, tagged for the manager; units join its list through AddUnit.
    static TriggerController* AddZone(const engine::Vector3& center, const engine::Vector3& size,
                                      ETriggerReciveEventSort receive, ETriggerSendEventSort send) {
        engine::GameObject* go = engine::GameObject::Create("Zone");
        go->SetTag("TriggerController");
        go->SetLayer(TagAndLayerInfo::AttackOutTriggerLayer);
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize(size);
        auto* zone = go->AddComponent<TriggerController>();
        zone->TriggerReceiveEventSort = receive;
        zone->TriggerSendEventSort = send;
        return zone;
    }

    // ---- units ----

    // The unit of a table row from its template, in a camp, facing the other camp's side (+x for the
    // player). A level of 0 keeps the default: the template's for an enemy, the save record's for a
    // player unit; a player unit's level goes into the record, as the game keeps it.
    CharacterFSMController* AddUnit(int tid, ECampSort camp, const engine::Vector3& position, int level = 0,
                                    TriggerController* zone = nullptr) {
        const UnitTable* row = UnitTable::Get(tid);
        EXPECT_NE(row, nullptr) << "no unit row " << tid;
        if (!row) return nullptr;
        engine::GameObject* go = ResourceLoader::CreateFromPath(row->ModelTemplate);
        auto* unit = go ? go->GetComponent<CharacterFSMController>() : nullptr;
        EXPECT_NE(unit, nullptr) << row->ModelTemplate;
        if (!unit) return nullptr;
        const std::string model = row->ModelTemplate.substr(row->ModelTemplate.rfind('/') + 1);
        const int n = names_[model]++;
        go->SetName(n == 0 ? model : model + " (" + std::to_string(n) + ")");
        go->transform()->SetPosition(position);
        go->transform()->SetRotation(
            engine::Quaternion::Euler(0, camp == ECampSort::Player ? 90.0f : -90.0f, 0));
        if (auto* agent = go->GetComponent<engine::NavAgent>()) agent->Warp(position);
        unit->ObjDataBaseProperty.CampSort = camp;
        if (level != 0) {
            if (camp == ECampSort::Player)
                GameSaveData::Data().GetUnitData(tid).level = level;
            else
                unit->SetUnitLevel(level);
        }
        if (zone) zone->TriggerTargetList.emplace_back(unit);
        return unit;
    }

    // ---- the battle ----

    // Starts the battle as the stage does; end events are recorded from here on.
    FieldInfoForTest* StartBattle() {
        FieldInfoForTest* field = FieldInfoForTest::Instance();
        endSubscription_.Dispose();
        endSubscription_ =
            field->EndEventFunction.Subscribe([this](bool playerWon) { endEvents_.push_back(playerWon); });
        field->Init();
        return field;
    }
    static void Step(int frames = 1) { engine::Engine::StepFrames(frames, kFrame); }
    static void StepSeconds(float seconds) { engine::Engine::Advance(seconds, kFrame); }
    // One entry per end event: true when the player won.
    const std::vector<bool>& EndEvents() const { return endEvents_; }

    // The first unit of that object name, or null.
    static CharacterFSMController* Unit(std::string_view name) {
        for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>(true))
            if (unit->gameObject()->name() == name) return unit;
        return nullptr;
    }
    static std::vector<CharacterFSMController*> Living(const CampList& camp) {
        std::vector<CharacterFSMController*> out;
        for (const auto& ref : camp)
            if (auto* unit = dynamic_cast<CharacterFSMController*>(ref.get())) out.push_back(unit);
        return out;
    }

private:
    fs::path dataDir_;
    std::map<std::string, int> names_;
    std::vector<bool> endEvents_;
    engine::Subscription endSubscription_;
};

}  // namespace battle_test

#pragma once
// The battle field under test: the unit fixture's engine, rows and code-built units, plus a
// commander row, stage trigger zones, a navigation mesh at a chosen height and the end events of
// the battle-field manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnitFixture.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/field/TriggerController.h"
#include "engine/Reactive.h"

namespace field_test {

using namespace BattleGame;
using engine::Vector3;
using unit_test::Lines;
using unit_test::UnitSpec;

class FieldFixture : public unit_test::UnitFixture {
protected:
    // Row 3: a Warrior whose skill (acting in MoveToEnemy, on all colleagues, forcing their
    // targets) makes it a commander candidate.
    static constexpr int kCommanderTid = 3;

    void SetUp() override {
        UnitFixture::SetUp();
        SkillTable skill;
        skill.TID = 900;
        skill.InvokeTime = static_cast<int>(EState::MoveToEnemy);
        skill.SkillTarget = static_cast<int>(EAdditiveSkillTargetType::AllColleage);
        skill.ForceTargetControl = static_cast<int>(EForceTargetControll::TargetChangeToMyTarget);
        ASSERT_TRUE(SkillTable::dicTable.Add(skill.TID, skill));
        UnitTable commander = *UnitTable::Get(1);
        commander.TID = kCommanderTid;
        commander.Name = "Warlord";
        commander.ModelTemplate = "Prefab/Unit/Warlord";
        commander.SkillIndex1 = skill.TID;
        ASSERT_TRUE(UnitTable::dicTable.Add(commander.TID, commander));
    }
    void TearDown() override {
        endSubscription_.Dispose();
        UnitFixture::TearDown();
    }

    static FieldInfoForTest* Field() { return FieldInfoForTest::Instance(); }

    // A unit standing still: no navigation agent, so only its transform moves it.
    static CharacterFSMController* Soldier(const std::string& name, ECampSort camp, Vector3 at = {},
                                           int tid = 0) {
        return MakeUnit({.name = name, .camp = camp, .at = at, .tid = tid, .agent = false});
    }

    // Starts the battle; end events are recorded from here on.
    FieldInfoForTest* StartBattle() {
        FieldInfoForTest* field = Field();
        if (!subscribed_) {
            endSubscription_ =
                field->EndEventFunction.Subscribe([this](bool playerWon) { endEvents.push_back(playerWon); });
            subscribed_ = true;
        }
        field->Init();
        return field;
    }

    // A stage zone: a box trigger on the zone layer, tagged for the manager.
    static TriggerController* Zone(const Vector3& center, ETriggerReciveEventSort receive,
                                   ETriggerSendEventSort send,
                                   std::vector<CharacterFSMController*> listed = {},
                                   Vector3 size = {2, 2, 2}) {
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
        for (CharacterFSMController* unit : listed) zone->TriggerTargetList.emplace_back(unit);
        return zone;
    }

    // A size x size navigation mesh at height y.
    static void BuildNavMesh(float y, float size = 20) {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->transform()->SetPosition({0, y, 0});
        auto* source = floor->AddComponent<engine::NavMeshSource>();
        source->shape = engine::NavMeshBuildSource::Shape::Plane;
        source->size = {size, 0, size};
        ASSERT_TRUE(engine::NavMesh::BuildFromScene());
    }

    static std::vector<std::string> Names(const CampList& camp) {
        std::vector<std::string> out;
        for (const auto& ref : camp)
            if (FSMController* unit = ref.get()) out.push_back(unit->name());
        return out;
    }
    // Objects of that name in the loaded scenes, inactive ones included.
    static std::vector<engine::GameObject*> ObjectsNamed(const std::string& name) {
        std::vector<engine::GameObject*> out;
        engine::GameObject::ForEach(
            [&](engine::GameObject* go) {
                if (go->name() == name) out.push_back(go);
                return true;
            },
            true);
        return out;
    }

    std::vector<bool> endEvents;

private:
    engine::Subscription endSubscription_;
    bool subscribed_ = false;
};

}  // namespace field_test

#pragma once
// Projectiles among packaged units. The resource root is the packaged one with the projectile
// templates replaced by the tests' own (trigger capsule, body without gravity, "Model" and "Trail"
// children), so flights are straight lines whatever the content's templates become. A main camera
// sees x and y in [-10, 10]; units stand still and note what reaches them; shots are fired as the
// attack state fires them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AttackFixture.h"
#include "battle/combat/HomingObject.h"
#include "battle/combat/ThrownObjects.h"
#include "battle/fsm/HitProcessStateForEletronicWave.h"
#include "battle/fsm/HitToTargetAndDisappearState.h"
#include "battle/fsm/MoveToTargetByHomingState.h"
#include "battle/fsm/MoveToTargetState.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"

namespace projectile_test {

using namespace BattleGame;
using attack_test::HitRecord;
using attack_test::Lines;
using attack_test::NameOf;
using engine::Vector3;
namespace fs = std::filesystem;

class ProjectileFixture : public attack_test::AttackFixture {
protected:
    // Kinds of the tests' templates: straight shots, homing shots on the projectile and on the
    // homing-only actor, and the wave (a wide capsule that reaches past the muzzle).
    static constexpr EThrowable kArrow = EThrowable::Arrow;
    static constexpr EThrowable kFireBall = EThrowable::FireBall;
    static constexpr EThrowable kHoming = EThrowable::FireBallDark;
    static constexpr EThrowable kWave = EThrowable::ElectronicField;
    static constexpr int kArcher = 2, kBoneBowman = 102;

    void SetUp() override {
        AttackFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "projectile-res-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        const fs::path packaged = BATTLEGAME_RESOURCES_DIR;
        for (const fs::directory_entry& entry : fs::directory_iterator(packaged))
            if (entry.path().filename() != "PoolableObjects")
                fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        fs::create_directories(root_ / "PoolableObjects" / "ThrowbleObjects");
        fs::create_directory_symlink(packaged / "PoolableObjects" / "CheckAttackRangeObject",
                                     root_ / "PoolableObjects" / "CheckAttackRangeObject");
        WriteTemplate("Arrow", "BattleGame.ThrowbleObject", 12, 0.15f);
        // Layer 0 on the template: handing it out puts it on the projectile layer.
        WriteTemplate("FireBall", "BattleGame.ThrowbleObject", 0, 0.15f);
        WriteTemplate("FireBallDark", "BattleGame.HomingObject", 12, 0.15f);
        WriteTemplate("ElectronicField", "BattleGame.ThrowbleObject", 12, 1.5f);
        engine::Resources::SetRoot(root_);

        engine::GameObject* eye = engine::GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->transform()->SetPosition({0, 0, -30});
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10;
        camera->SetAspect(1);
    }
    void TearDown() override {
        AttackFixture::TearDown();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A battle on the flat field with these units, every unit standing still; the field's lowest
    // height is put far below unless a test sets it.
    FieldInfoForTest* Start(const std::vector<CharacterFSMController*>& units) {
        FieldInfoForTest* field = StartBattle();
        StandAll(units);
        field->LowestYPosition = -1000;
        return field;
    }

    static SkillPtr ShotSkill(EShotPath path, float speed = 20, int piercing = 1) {
        auto skill = std::make_shared<Skill>();
        skill->SkillActiveTimeContion = EState::Attack;
        skill->SkillActiveTarget = EAdditiveSkillTargetType::FollowBasicAttackTarget;
        skill->ShotPath = path;
        skill->ShotSpeed = speed;
        skill->ShotPiercingCount = piercing;
        return skill;
    }

    static CampList EnemiesOf(const FSMController* shooter) {
        FieldInfoForTest* field = FieldInfoForTest::Instance();
        return shooter->ObjDataBaseProperty.CampSort == ECampSort::Player ? field->EnemyCamp
                                                                          : field->PlayerCamp;
    }

    // As the attack state fires: a projectile of the kind, configured for the skill's path, in the
    // shooter's camp, launched with the shooter's enemy camp (or `enemies`).
    static ThrowbleObject* Fire(FSMController* shooter, FSMController* target, const SkillPtr& skill,
                                EThrowable kind, const CampList* enemies = nullptr) {
        ThrowbleObject* shot = FieldInfoForTest::Instance()->ThrowbleObjectFactory->Create(kind);
        EXPECT_NE(shot, nullptr) << EnumName(kind);
        if (!shot) return nullptr;
        EXPECT_TRUE(shot->SetFSMProperty(skill->ShotPath));
        SetTargetDirectionToThrownObjMessage aim;
        aim.LaterInit(target, shooter, skill, enemies ? *enemies : EnemiesOf(shooter));
        shot->ObjDataBaseProperty.CampSort = shooter->ObjDataBaseProperty.CampSort;
        shot->ReceiveMessage(aim);
        return shot;
    }

    // An aim point that is no unit: an actor with a "ShotTargetPosition" at its own position,
    // touched by nothing.
    static FSMController* Marker(const std::string& name, const Vector3& at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* marker = go->AddComponent<FSMController>();
        marker->ObjModelBaseProperty.ShotTargetPosition =
            engine::GameObject::Create("ShotTargetPosition", go->transform());
        return marker;
    }

    static CharacterFSMController* Named(CharacterFSMController* unit, const std::string& name) {
        unit->gameObject()->SetName(name);
        return unit;
    }
    static bool Out(const ThrowbleObject* shot) { return shot->gameObject()->activeSelf(); }
    static Vector3 Velocity(const ThrowbleObject* shot) {
        return shot->ObjModelBaseProperty.RigidBodyProperty()->velocity();
    }
    template <class State>
    static State* StateOf(ThrowbleObject* shot, EState id) {
        return static_cast<State*>(shot->GetState(id));
    }
    std::vector<std::string> HitTargets() const {
        std::vector<std::string> out;
        for (const HitRecord& hit : seen.hits) out.push_back(hit.target);
        return out;
    }
    static void Kill(FSMController* unit) {
        unit->ObjDataBaseProperty.CurrentHP = 0;
        unit->ObjDataBaseProperty.DeadFlag = true;
    }

private:
    void WriteTemplate(const std::string& kind, const std::string& component, int layer, float radius) const {
        std::string componentFields = "{}";
        if (component == "BattleGame.HomingObject")
            componentFields = R"({"CapsuleTargetFuseleageCollider": {"ref": "/)" + kind + R"("}})";
        std::ofstream out(root_ / "PoolableObjects" / "ThrowbleObjects" / (kind + ".prefab"));
        out << R"({ "name": ")" << kind << R"(", "layer": )" << layer << R"(,
  "components": [
    { "type": ")"
            << component << R"(", "fields": )" << componentFields << R"( },
    { "type": "engine.Rigidbody", "fields": { "useGravity": false, "isKinematic": false } },
    { "type": "engine.CapsuleCollider",
      "fields": { "isTrigger": true, "radius": )"
            << radius << R"(, "height": )" << 2 * radius << R"( } } ],
  "children": [
    { "name": "Model", "layer": 12, "components": [ { "type": "engine.MeshRenderer", "fields": { "mesh": "sphere" } } ] },
    { "name": "Trail", "layer": 12, "components": [ { "type": "engine.ParticleSystem" } ] } ] }
)";
    }

    fs::path root_;
};

}  // namespace projectile_test

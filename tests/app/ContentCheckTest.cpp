// The game's own tables under resources/: every reference between them resolves, and the rules
// can play the whole progression through.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/RulesFixture.h"
#include "app/data/StageRules.h"
#include "app/data/UnitRules.h"
#include "battle/BattleTypes.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

namespace {

using namespace rules_test;
namespace PM = BattleGame::PublicMethod;
using SD = StageDifficulty;

const fs::path kResources = BATTLEGAME_RESOURCES_DIR;

// Text ids that the rules and the screens name in code.
const char* const kCodeTextIds[] = {
    "Msg_UnitLevelupComplete",
    "UnitUpgradeCannot",
    "Msg_StatueIsNotReady",
    "Msg_StatueOverCount",
    "GotoMain",
    "WantQuit",
    "Game_PopUpText_LoginFailReDo",
    "Game_PopUpText_RecommandLoginWarning",
    "Game_PopUpText_FinalLoginFail",
    "Contact_Popup_AdAgree",
    "Contact_Popup_AdDisAgree",
    "Contact_Popup_GameTitle",
    "UI_Text_GetNewReward",
    "Msg_BattleStart_CheckUnitCount",
    "Msg_StageNeedDifficulty",
};
// Sound ids that the code names (unit deployment and level-up).
const char* const kCodeSoundIds[] = {"SE_UNIT_INSTALL", "SE_UNIT_RELEASE", "UI_LEVELUP"};
// Projectile templates are named after their kind (ShotTemplate values 1 to 11).
const std::map<int, std::string> kThrowableNames = {
    {1, "Arrow"},          {2, "ElectronicField"}, {3, "FireBall"},      {4, "FireBallBlue"},
    {5, "FireBallDark"},   {6, "FireBallDarkRed"}, {7, "FireBallWhite"}, {8, "FireBallYellow"},
    {9, "ElectronicBall"}, {10, "ArrowDark"},      {11, "GunBullet"},
};
const std::set<std::string> kBuffKinds = {"Reduce", "Dmg", "Atkspd", "Spd"};

bool HasText(const std::string& id) {
    return GameText::Get(id) != nullptr;
}

class ContentCheckTest : public RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        engine::Resources::SetRoot(kResources);
        engine::LogCapture log;
        ASSERT_TRUE(GameDataGenerator().Initialize(
            [](std::string_view path) { return engine::Resources::LoadText(path); }));
        for (const auto& [level, line] : log.lines())
            EXPECT_EQ(level, engine::LogLevel::Info) << "while loading the tables: " << line;
    }
    void TearDown() override {
        engine::Resources::SetRoot({});
        RulesFixture::TearDown();
    }
};

TEST_F(ContentCheckTest, UnitsReferToSkillsSoundsTextsAndUnlockingStages) {
    ASSERT_FALSE(UnitTable::dicTable.empty());
    for (const UnitTable& u : UnitTable::dicTable) {
        SCOPED_TRACE("unit " + std::to_string(u.TID));
        EXPECT_NE(SkillTable::Get(u.SkillIndex1), nullptr);
        EXPECT_TRUE(u.SkillIndex2 == -1 || SkillTable::Get(u.SkillIndex2)) << u.SkillIndex2;
        EXPECT_NE(SoundTable::Get(u.HitSound), nullptr) << u.HitSound;
        EXPECT_NE(SoundTable::Get(u.DmgSound), nullptr) << u.DmgSound;
        EXPECT_TRUE(HasText(u.Name)) << u.Name;
        EXPECT_TRUE(u.ShotTemplate == -1 || kThrowableNames.count(u.ShotTemplate)) << u.ShotTemplate;
        EXPECT_GE(u.MaxLv, 1);
    }
    ASSERT_FALSE(UI_UnitTable::dicTable.empty());
    int usableAtStart = 0;
    for (const UI_UnitTable& u : UI_UnitTable::dicTable) {
        SCOPED_TRACE("lobby unit " + std::to_string(u.TID));
        EXPECT_NE(UnitTable::Get(u.TID), nullptr);
        const bool known = PM::IsBaseTypeUnit(u.TID) || PM::IsCashTypeUnit(u.TID) ||
                           (PM::IsStageLockTypeUnit(u.TID) && StageTable::Get(u.LockedType));
        EXPECT_TRUE(known) << "LockedType " << u.LockedType;
        if (PM::IsActiveUnit(u.TID)) ++usableAtStart;
        EXPECT_GE(PM::GetUnitLevelupGemAmount(u.TID, 2), 0);
        EXPECT_GT(PM::GetUnitPickMineral(u.TID), 0);
    }
    EXPECT_GE(usableAtStart, 3);
}

TEST_F(ContentCheckTest, StagesChaptersAndSceneNames) {
    ASSERT_FALSE(StageTable::dicTable.empty());
    std::set<std::pair<int, int>> slots;
    std::set<std::string> scenes;
    for (const StageTable& s : StageTable::dicTable) {
        SCOPED_TRACE("stage " + std::to_string(s.TID));
        EXPECT_NE(StageGroupTable::Get(s.GroupTID), nullptr) << s.GroupTID;
        EXPECT_TRUE(s.UIslot >= 0 && s.UIslot <= 3) << s.UIslot;  // four slots of three variants
        EXPECT_TRUE(slots.insert({s.GroupTID, s.UIslot}).second) << "slot taken";
        EXPECT_EQ(PM::GetStageTID(s.GroupTID, s.UIslot), s.TID);
        EXPECT_EQ(s.SceneName, "Stage_" + std::to_string(s.GroupTID) + "_" + std::to_string(s.UIslot + 1));
        EXPECT_TRUE(scenes.insert(s.SceneName).second) << "scene used twice";
        for (SD d : {SD::Normal, SD::Hard, SD::Hell}) EXPECT_GT(PM::GetStageMineralCapacity(s.TID, d), 0);
        EXPECT_GT(PM::GetRewardGameResult(true, s.TID, SD::Normal), 0);
    }
    for (const StageGroupTable& g : StageGroupTable::dicTable) {
        SCOPED_TRACE("chapter " + std::to_string(g.TID));
        EXPECT_TRUE(HasText(g.StageGroupName)) << g.StageGroupName;
        EXPECT_NE(PM::GetStageTID(g.TID, 0), -1) << "no stage in slot 0";
        // The chain of unlocking chapters ends at an open one, through existing rows, without a loop.
        std::set<int> seen;
        const StageGroupTable* at = &g;
        while (at && at->UnlockStageGroupTID >= 1 && seen.insert(at->TID).second)
            at = StageGroupTable::Get(at->UnlockStageGroupTID);
        ASSERT_NE(at, nullptr) << "names a chapter that has no row";
        EXPECT_LT(at->UnlockStageGroupTID, 1) << "unlock chain loops";
    }
}

TEST_F(ContentCheckTest, TheProgressionCanBePlayedThroughOnEveryDifficulty) {
    for (SD d : {SD::Normal, SD::Hard, SD::Hell}) {
        SCOPED_TRACE(StageDifficultyName(d));
        ASSERT_TRUE(PM::IsUnlockStageDifficulty(d));
        // Win every open stage until nothing new opens.
        for (bool opened = true; opened;) {
            opened = false;
            for (const StageTable& s : StageTable::dicTable)
                if (PM::IsUnlockStage(s.TID, d) && !PM::IsClearStage(s.TID, d)) {
                    PM::ClearStage(s.TID, d);
                    opened = true;
                }
        }
        for (const StageGroupTable& g : StageGroupTable::dicTable)
            EXPECT_TRUE(PM::IsClearStageGroup(g.TID, d)) << g.TID;
        EXPECT_TRUE(PM::IsClearStage(d));
    }
    for (const UI_UnitTable& u : UI_UnitTable::dicTable) EXPECT_TRUE(PM::IsActiveUnit(u.TID)) << u.TID;
}

TEST_F(ContentCheckTest, EveryStatueIsAwardedByExactlyOneChapterColumn) {
    std::map<int, int> awards;
    for (const StageGroupTable& g : StageGroupTable::dicTable) {
        const std::pair<int, SD> columns[] = {{g.RewardStatueTID_Normal, SD::Normal},
                                              {g.RewardStatueTID_Hard, SD::Hard},
                                              {g.RewardStatueTID_Hell, SD::Hell}};
        for (const auto& [statue, grade] : columns) {
            EXPECT_NE(StatueTable::Get(statue), nullptr) << "chapter " << g.TID << " awards " << statue;
            EXPECT_EQ(PM::GetStatueGrade(statue), grade) << statue;
            ++awards[statue];
        }
    }
    std::set<std::string> kinds;
    for (const StatueTable& s : StatueTable::dicTable) {
        SCOPED_TRACE("statue " + std::to_string(s.TID));
        EXPECT_EQ(awards[s.TID], 1);
        EXPECT_TRUE(kBuffKinds.count(s.BuffStat)) << s.BuffStat;
        EXPECT_TRUE(std::isfinite(s.Value) && s.Value > 0) << s.Value;
        EXPECT_TRUE(HasText(s.CodeName)) << s.CodeName;
        EXPECT_TRUE(HasText(s.UI_Reward_Info)) << s.UI_Reward_Info;
        kinds.insert(s.BuffStat);
    }
    EXPECT_EQ(kinds, kBuffKinds);
}

TEST_F(ContentCheckTest, TextsInAllFifteenLanguages) {
    for (const char* id : kCodeTextIds) EXPECT_TRUE(HasText(id)) << id;
    for (const GameText& t : GameText::dicTable) {
        const std::string* columns[] = {&t.Kor,    &t.Jpn, &t.Eng, &t.Fra, &t.Ity, &t.Ger, &t.Spn, &t.Chn_Ga,
                                        &t.Chn_Bu, &t.Ind, &t.Por, &t.Rus, &t.Thi, &t.Tur, &t.Ara};
        for (size_t i = 0; i < std::size(columns); ++i)
            EXPECT_FALSE(columns[i]->empty()) << t.TID << " has no text in language " << i;
    }
}

TEST_F(ContentCheckTest, SoundIdsAndClipNames) {
    for (const char* id : kCodeSoundIds) EXPECT_NE(SoundTable::Get(id), nullptr) << id;
    for (const SoundTable& s : SoundTable::dicTable) {
        EXPECT_EQ(s.File, "Sound/" + s.TID);
        EXPECT_TRUE(std::isfinite(s.SoundVolume) && s.SoundVolume > 0 && s.SoundVolume <= 1) << s.TID;
    }
}

TEST_F(ContentCheckTest, SoundClipsExist) {
    if (!fs::is_directory(kResources / "Sound")) GTEST_SKIP() << "no sound clips in resources/ yet";
    for (const SoundTable& s : SoundTable::dicTable)
        EXPECT_TRUE(engine::Resources::Locate(s.File, {".wav", ".ogg"})) << s.File;
}

// Every unit row's model template loads without an error and has the parts the battle looks for:
// the controller with its row's id on the root beside an agent, a body and an animator that
// applies no pose; the fuselage capsule "AttackTrigger"; the solid capsule set as PhysicsCollider
// on a unit-object layer; the shot positions; an object tagged "AttackEffect"; a capsule mesh
// whose material takes the team colour.
TEST_F(ContentCheckTest, ModelTemplatesHaveTheirParts) {
    if (!fs::is_directory(kResources / "Prefab" / "Unit"))
        GTEST_SKIP() << "no unit templates in resources/ yet";
    BattleGame::RegisterBattleTypes();
    engine::Engine::Init();
    for (const UnitTable& u : UnitTable::dicTable) {
        SCOPED_TRACE(u.ModelTemplate);
        engine::LogCapture log;
        auto tpl = engine::Resources::LoadTemplate(u.ModelTemplate);
        ASSERT_TRUE(tpl);
        engine::GameObject* root = engine::Instantiate(*tpl);
        ASSERT_NE(root, nullptr);
        for (const auto& [level, line] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << line;

        auto* unit = root->GetComponent<BattleGame::CharacterFSMController>();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->UnitTableIndex(), u.TID);
        EXPECT_EQ(unit->ObjDataBaseProperty.CampSort,
                  u.TID > 100 ? BattleGame::ECampSort::Enemy : BattleGame::ECampSort::Player);
        EXPECT_NE(root->GetComponent<engine::NavAgent>(), nullptr);
        EXPECT_NE(root->GetComponent<engine::Rigidbody>(), nullptr);
        auto* animator = root->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_FALSE(animator->applyPose);
        EXPECT_NE(animator->controllerData(), nullptr) << animator->controller;

        engine::Transform* fuselage = root->transform()->Find("AttackTrigger");
        ASSERT_NE(fuselage, nullptr);
        EXPECT_NE(fuselage->GetComponent<engine::CapsuleCollider>(), nullptr);
        EXPECT_NE(root->transform()->Find("ShotTargetPosition"), nullptr);
        EXPECT_EQ(root->transform()->FindDeep("ShotPosition") != nullptr, u.AttackSort == 1);
        int effects = 0;
        for (auto* t : root->GetComponentsInChildren<engine::Transform>(true))
            effects += t->gameObject()->tag() == "AttackEffect" ? 1 : 0;
        EXPECT_EQ(effects, 1);

        engine::CapsuleCollider* body = unit->ObjModelBaseProperty.PhysicsCollider.get();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isTrigger());
        EXPECT_TRUE(body->gameObject()->layer() == 13 || body->gameObject()->layer() == 14);
        engine::Transform* model = root->transform()->Find("Model");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(body->transform(), model);
        auto meshes = model->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true);
        ASSERT_FALSE(meshes.empty());
        EXPECT_EQ(meshes.front()->meshName, "capsule");
        ASSERT_FALSE(meshes.front()->sharedMaterials().empty());
        auto material = meshes.front()->sharedMaterial();
        ASSERT_TRUE(material);
        EXPECT_TRUE(material->HasProperty("_Color") && material->HasProperty("_SubColor"));
        engine::DestroyImmediate(root);
    }
    engine::Engine::Shutdown();
}

// Every unit has a bare model for the portraits, in "Graphics/Character/Heroic" when the lobby lists
// it (a UI_UnitTable row) and in ".../Monsters" otherwise, and nothing else is in those folders:
// the root named after the model with a body, a "Head" below it, and the very mesh parts of the
// unit template's "Model" (one description makes both).
TEST_F(ContentCheckTest, PortraitModelsAreTheUnitsModels) {
    if (!fs::is_directory(kResources / "Graphics" / "Character"))
        GTEST_SKIP() << "no portrait models in resources/ yet";
    BattleGame::RegisterBattleTypes();
    engine::Engine::Init();
    std::map<std::string, std::set<std::string>> folders;
    for (const UnitTable& u : UnitTable::dicTable) {
        const std::string model = u.ModelTemplate.substr(u.ModelTemplate.rfind('/') + 1);
        const std::string folder =
            std::string("Graphics/Character/") + (UI_UnitTable::Get(u.TID) ? "Heroic" : "Monsters");
        const std::string path = folder + "/" + model;
        folders[folder].insert(path);
        SCOPED_TRACE(path);
        engine::LogCapture log;
        auto tpl = engine::Resources::LoadTemplate(path);
        ASSERT_TRUE(tpl);
        EXPECT_EQ(tpl->name(), model);
        engine::GameObject* root = engine::Instantiate(*tpl);
        auto unitTpl = engine::Resources::LoadTemplate(u.ModelTemplate);
        ASSERT_TRUE(unitTpl);
        engine::GameObject* unit = engine::Instantiate(*unitTpl);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(unit, nullptr);
        for (const auto& [level, line] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << line;
        EXPECT_NE(root->GetComponent<engine::Rigidbody>(), nullptr);
        engine::Transform* head = root->transform()->FindDeep("Head");
        ASSERT_NE(head, nullptr);
        EXPECT_NE(head, root->transform());
        engine::Transform* unitModel = unit->transform()->Find("Model");
        ASSERT_NE(unitModel, nullptr);
        EXPECT_NE(unitModel->Find("Head"), nullptr) << "the lobby camera follows the unit's head";
        auto meshes = root->GetComponentsInChildren<engine::MeshRenderer>(true);
        ASSERT_FALSE(meshes.empty());
        for (engine::MeshRenderer* mesh : meshes) {
            std::string part = mesh->gameObject()->name();
            for (auto* t = mesh->transform()->parent(); t != root->transform(); t = t->parent())
                part = t->name() + "/" + part;
            SCOPED_TRACE(part);
            EXPECT_TRUE(mesh->sharedMaterial() && mesh->sharedMaterial()->HasProperty("_Color"));
            engine::Transform* same = unitModel->Find(part);
            ASSERT_NE(same, nullptr) << "not in the unit template";
            auto* twin = same->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(twin, nullptr);
            EXPECT_EQ(twin->meshName, mesh->meshName);
            EXPECT_EQ(twin->materialPaths, mesh->materialPaths);
            EXPECT_EQ(twin->kind(), mesh->kind());
            EXPECT_EQ(same->localPosition(), mesh->transform()->localPosition());
            EXPECT_EQ(same->localScale(), mesh->transform()->localScale());
        }
        engine::DestroyImmediate(root);
        engine::DestroyImmediate(unit);
    }
    EXPECT_EQ(folders["Graphics/Character/Heroic"].size(), UI_UnitTable::dicTable.size());
    for (const auto& [folder, models] : folders) {
        const auto listed = engine::Resources::List(folder, ".prefab");
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), models) << folder;
    }
    engine::Engine::Shutdown();
}

// The units' animator controllers: the five triggers from any state (only the attack also to
// itself), the attack's hit frame by 0.45 s and its clip within the shortest cool time of every
// unit using it (highest level, every statue's attack-speed buff for a player unit), the two
// state behaviours, and the death clip's end event.
TEST_F(ContentCheckTest, UnitAnimatorControllersFitTheirUnits) {
    if (!fs::is_directory(kResources / "Prefab" / "Unit"))
        GTEST_SKIP() << "no unit templates in resources/ yet";
    using Data = engine::AnimatorControllerData;
    float statueAttackSpeed = 0;
    for (const StatueTable& s : StatueTable::dicTable)
        if (s.BuffStat == "Atkspd") statueAttackSpeed += s.Value;
    BattleGame::RegisterBattleTypes();
    engine::Engine::Init();
    std::map<std::string, float> shortestCoolTime;
    for (const UnitTable& u : UnitTable::dicTable) {
        auto tpl = engine::Resources::LoadTemplate(u.ModelTemplate);
        ASSERT_TRUE(tpl) << u.ModelTemplate;
        engine::GameObject* root = engine::Instantiate(*tpl);
        auto* animator = root ? root->GetComponent<engine::Animator>() : nullptr;
        ASSERT_NE(animator, nullptr) << u.ModelTemplate;
        const std::string controller = animator->controller;
        engine::DestroyImmediate(root);
        const float speed = u.AtkSpd + (u.TID < 100 ? statueAttackSpeed : 0.0f) + (u.MaxLv - 1) * u.LP_AtkSpd;
        auto [it, fresh] = shortestCoolTime.emplace(controller, 1.0f / speed);
        if (!fresh) it->second = std::min(it->second, 1.0f / speed);
    }
    for (const auto& [path, coolTime] : shortestCoolTime) {
        SCOPED_TRACE(path);
        auto data = Data::Load(path);
        ASSERT_TRUE(data);
        for (const char* trigger : {"Idle", "Move", "Attack", "Hit", "Dead"}) {
            const int param = data->FindParameter(trigger);
            ASSERT_GE(param, 0) << trigger;
            EXPECT_EQ(data->parameters[static_cast<size_t>(param)].type,
                      engine::AnimatorParameterType::Trigger);
            bool fromAny = false;
            for (const Data::Transition& t : data->transitions)
                if (t.from == -1 && t.to == data->FindState(trigger) && t.conditions.size() == 1 &&
                    t.conditions[0].param == param) {
                    fromAny = true;
                    EXPECT_EQ(t.canTransitionToSelf, std::string(trigger) == "Attack") << trigger;
                }
            EXPECT_TRUE(fromAny) << trigger;
        }
        auto state = [&](const char* name) -> const Data::State& {
            const int i = data->FindState(name);
            EXPECT_GE(i, 0) << name;
            return data->states[static_cast<size_t>(std::max(i, 0))];
        };
        auto has = [](const std::vector<std::string>& list, const char* name) {
            return std::find(list.begin(), list.end(), name) != list.end();
        };
        const Data::State& attack = state("Attack");
        EXPECT_LE(attack.length, coolTime);
        ASSERT_EQ(attack.events.size(), 1u);
        EXPECT_EQ(attack.events[0].method, "SendAttackProcessStartMessage");
        EXPECT_LE(attack.events[0].time, 0.45f);
        EXPECT_TRUE(has(attack.behaviours, "BattleGame.AttackAnimStateMachine"));
        EXPECT_TRUE(has(state("Hit").behaviours, "BattleGame.HitAnimStateMachine"));
        const Data::State& dead = state("Dead");
        ASSERT_EQ(dead.events.size(), 1u);
        EXPECT_EQ(dead.events[0].method, "SendDeathAnimEndMessage");
        EXPECT_FLOAT_EQ(dead.events[0].time, dead.length);
    }
    engine::Engine::Shutdown();
}

TEST_F(ContentCheckTest, ProjectileTemplatesExist) {
    if (!fs::is_directory(kResources / "PoolableObjects" / "ThrowbleObjects"))
        GTEST_SKIP() << "no projectile templates in resources/ yet";
    for (const UnitTable& u : UnitTable::dicTable) {
        if (u.ShotTemplate == -1 || !kThrowableNames.count(u.ShotTemplate)) continue;
        const std::string path = "PoolableObjects/ThrowbleObjects/" + kThrowableNames.at(u.ShotTemplate);
        EXPECT_TRUE(engine::Resources::Locate(path, {".prefab"})) << path;
    }
}

TEST_F(ContentCheckTest, StageScenesHoldTheirTwelveMapVariants) {
    bool any = false;
    for (const StageTable& s : StageTable::dicTable)
        any = any || engine::SceneManager::SceneFileExists(s.SceneName);
    if (!any) GTEST_SKIP() << "no stage scenes in resources/ yet";
    engine::Engine::Init();
    for (const StageTable& s : StageTable::dicTable) {
        SCOPED_TRACE(s.SceneName);
        ASSERT_TRUE(engine::SceneManager::SceneFileExists(s.SceneName));
        engine::SceneManager::LoadScene(s.SceneName);
        engine::Engine::Step(1.0f / 60.0f);
        for (std::string_view path : PM::kStageMapVariantPaths)
            EXPECT_NE(engine::GameObject::Find(path), nullptr) << path;
    }
    engine::Engine::Shutdown();
}

}  // namespace

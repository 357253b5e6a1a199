// The game's own content under resources/: every reference between the tables resolves, the
// rules can play the whole progression through, and the templates and textures the battle loads
// by name have the parts it looks for.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/RulesFixture.h"
#include "app/data/StageRules.h"
#include "app/data/UnitRules.h"
#include "battle/BattleTypes.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/units/InGameCharUI.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "stage/StageTypes.h"

namespace {

using namespace rules_test;
namespace PM = BattleGame::PublicMethod;
using SD = StageDifficulty;

// The path is fixed at build time by a macro, so the tests read the game's real content and not a
// copy made for testing.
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
// The statue test compares this set with the kinds in the table in both directions: a kind outside
// the set fails, and so does a kind that no statue uses. A new buff kind has to be added here as
// well.
const std::set<std::string> kBuffKinds = {"Reduce", "Dmg", "Atkspd", "Spd"};
// The kinds that fall: their flight bends down under gravity.
const std::set<std::string> kFallingThrowables = {"Arrow", "ArrowDark", "GunBullet"};
// The hit-effect objects under "NonPoolableObjects/HitObject/".
const char* const kHitObjects[] = {
    "NormalHit",         "FireBallHit",       "FireBallBlueHit",   "FireBallDarkHit",     "FireBallDarkRedHit",
    "FireBallWhiteHit",  "FireBallYellowHit", "ElectronicBallHit", "NormalHit_ArrowDark", "NormalHit_GunBullet",
};
// The reach of the electronic field ahead of its caster: StormMage's range.
constexpr float kElectronicFieldReach = 5.0f;

// Tells only whether a row with the id exists. Whether the row has words in each language is left
// to the test of the text columns.
bool HasText(const std::string& id) {
    return GameText::Get(id) != nullptr;
}

// A data file of resources/ as JSON (null when it cannot be read).
engine::Json ReadDataFile(const std::string& path) {
    // The path is relative to resources/ and includes the file extension, unlike the paths given
    // to engine::Resources.
    std::ifstream in(kResources / path);
    if (!in) return engine::Json();
    // The last argument turns parse exceptions off, so malformed text gives a value that is not an
    // object. The callers' is_object() check therefore covers a missing file and a broken one
    // alike.
    return engine::Json::parse(in, nullptr, false);
}

// Lists the component types of one object in file order. A component without a type adds an empty
// name instead of being dropped, so a comparison with the expected list still notices it.
std::vector<std::string> ComponentTypes(const engine::Json& object) {
    std::vector<std::string> types;
    if (object.contains("components"))
        for (const auto& c : object["components"]) types.push_back(c.value("type", std::string()));
    return types;
}

// Gives the direct children in their sibling order, so comparing the result with a list checks
// names, count and order at once.
std::vector<std::string> ChildNames(const engine::Transform* t) {
    std::vector<std::string> names;
    for (const engine::Transform* child : t->children()) names.push_back(child->name());
    return names;
}

// A template instantiated with the log watched: every error line fails the test.
engine::GameObject* InstantiateCleanly(const std::string& path) {
    // The capture has to exist before the template is loaded, so that it holds the lines of both
    // the load and the instantiation.
    engine::LogCapture log;
    auto tpl = engine::Resources::LoadTemplate(path);
    EXPECT_TRUE(tpl) << path;
    // A missing template has already failed the expectation above and gives null here, so callers
    // assert on the result before using it. They also destroy the returned object themselves.
    engine::GameObject* root = tpl ? engine::Instantiate(*tpl) : nullptr;
    for (const auto& [level, line] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << line;
    return root;
}

// A decoded image as rows of red, green, blue and alpha bytes. Empty pixels mean that decoding
// failed, and both measures below then return 0 instead of dividing by zero.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // four bytes a pixel
    // Mean of one channel over the pixels at least half opaque.
    double Mean(int channel) const {
        double sum = 0;
        int n = 0;
        // Steps over whole pixels, and i + 3 is the alpha byte. With the two pixels (200, 0, 0,
        // 255) and (50, 0, 0, 100) the second is skipped because its alpha is below 128, so the
        // mean of channel 0 is 200 and not 125.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            if (pixels[i + 3] >= 128) {
                sum += pixels[i + static_cast<size_t>(channel)];
                ++n;
            }
        return n ? sum / n : 0;
    }
    double OpaqueShare() const {
        int n = 0;
        for (size_t i = 3; i < pixels.size(); i += 4) n += pixels[i] >= 128 ? 1 : 0;
        // The vector's size counts bytes, hence the factor 4. A 16 by 16 icon has 1024 bytes; with
        // 205 opaque pixels the share is 820 / 1024, about 0.801, and with 204 it is about 0.797.
        return pixels.empty() ? 0 : 4.0 * n / static_cast<double>(pixels.size());
    }
};

// Decodes the texture's stored PNG bytes on the CPU, so the picture tests need no graphics device.
// On failure the result keeps its empty pixels, which the callers assert on.
Rgba DecodeTexture(const engine::Texture2D& texture) {
    Rgba out;
    std::optional<engine::DecodedImage> image = engine::DecodePng(texture.encoded.data(), texture.encoded.size());
    if (!image) return out;
    out.width = image->width;
    out.height = image->height;
    out.pixels = std::move(image->rgba);
    return out;
}

// Loads the real tables before each test and puts the resource root back afterwards. The tests can
// therefore change the player's progress or read the tables without setting anything up
// themselves.
class ContentCheckTest : public RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The root must be set before the tables are loaded, because the loader passed to
        // Initialize reads through engine::Resources.
        engine::Resources::SetRoot(kResources);
        engine::LogCapture log;
        // A fatal failure here makes the test framework skip the test body, so no test runs on
        // tables that are only partly loaded.
        ASSERT_TRUE(GameDataGenerator().Initialize(
            [](std::string_view path) { return engine::Resources::LoadText(path); }));
        // Stricter than the template checks: a warning fails here too, since only Info lines are
        // accepted.
        for (const auto& [level, line] : log.lines())
            EXPECT_EQ(level, engine::LogLevel::Info) << "while loading the tables: " << line;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, with the resource root cleared before the base
        // fixture cleans up.
        engine::Resources::SetRoot({});
        RulesFixture::TearDown();
    }
};

TEST_F(ContentCheckTest, UnitsReferToSkillsSoundsTextsAndUnlockingStages) {
    // Guards the loop below: with an empty table it would check nothing and the test would still
    // pass.
    ASSERT_FALSE(UnitTable::dicTable.empty());
    for (const UnitTable& u : UnitTable::dicTable) {
        SCOPED_TRACE("unit " + std::to_string(u.TID));
        EXPECT_NE(SkillTable::Get(u.SkillIndex1), nullptr);
        // The first skill is required, while -1 in the second column means the unit has none.
        // Another value without a row in SkillTable fails.
        EXPECT_TRUE(u.SkillIndex2 == -1 || SkillTable::Get(u.SkillIndex2)) << u.SkillIndex2;
        EXPECT_NE(SoundTable::Get(u.HitSound), nullptr) << u.HitSound;
        EXPECT_NE(SoundTable::Get(u.DmgSound), nullptr) << u.DmgSound;
        EXPECT_TRUE(HasText(u.Name)) << u.Name;
        // -1 stands for a unit without a projectile; other values must be a key of
        // kThrowableNames, which the projectile test uses to find the template.
        EXPECT_TRUE(u.ShotTemplate == -1 || kThrowableNames.count(u.ShotTemplate)) << u.ShotTemplate;
        EXPECT_GE(u.MaxLv, 1);
    }
    ASSERT_FALSE(UI_UnitTable::dicTable.empty());
    int usableAtStart = 0;
    for (const UI_UnitTable& u : UI_UnitTable::dicTable) {
        SCOPED_TRACE("lobby unit " + std::to_string(u.TID));
        EXPECT_NE(UnitTable::Get(u.TID), nullptr);
        // A lobby unit must be of the base type, of the cash type or locked behind a stage. In the
        // last case LockedType is read as a stage id, and its row must exist or the unit could not
        // be unlocked.
        const bool known = PM::IsBaseTypeUnit(u.TID) || PM::IsCashTypeUnit(u.TID) ||
                           (PM::IsStageLockTypeUnit(u.TID) && StageTable::Get(u.LockedType));
        EXPECT_TRUE(known) << "LockedType " << u.LockedType;
        // Counted before this test clears a stage, so it covers only units that are usable without
        // progress made here.
        if (PM::IsActiveUnit(u.TID)) ++usableAtStart;
        // The gem price of level 2 may be zero, but the mineral price of picking the unit must be
        // above zero.
        EXPECT_GE(PM::GetUnitLevelupGemAmount(u.TID, 2), 0);
        EXPECT_GT(PM::GetUnitPickMineral(u.TID), 0);
    }
    // At least three units must be usable from the beginning. Locking one more unit in the table
    // can bring the count below this.
    EXPECT_GE(usableAtStart, 3);
}

TEST_F(ContentCheckTest, StagesChaptersAndSceneNames) {
    ASSERT_FALSE(StageTable::dicTable.empty());
    // Both sets detect duplicates through insert, whose second result is false when the value is
    // already there. Slots are keyed by chapter and slot together, so slot 0 may occur once in
    // each chapter.
    std::set<std::pair<int, int>> slots;
    std::set<std::string> scenes;
    for (const StageTable& s : StageTable::dicTable) {
        SCOPED_TRACE("stage " + std::to_string(s.TID));
        EXPECT_NE(StageGroupTable::Get(s.GroupTID), nullptr) << s.GroupTID;
        EXPECT_TRUE(s.UIslot >= 0 && s.UIslot <= 3) << s.UIslot;  // four slots of three variants
        EXPECT_TRUE(slots.insert({s.GroupTID, s.UIslot}).second) << "slot taken";
        // The lookup in the other direction must lead back to the same stage, so a chapter and
        // slot pair is enough to identify it.
        EXPECT_EQ(PM::GetStageTID(s.GroupTID, s.UIslot), s.TID);
        // Slots count from 0 and scene names from 1: chapter 2, slot 0 must be named "Stage_2_1",
        // and slot 3 of the same chapter "Stage_2_4".
        EXPECT_EQ(s.SceneName, "Stage_" + std::to_string(s.GroupTID) + "_" + std::to_string(s.UIslot + 1));
        EXPECT_TRUE(scenes.insert(s.SceneName).second) << "scene used twice";
        // The mineral capacity is checked on each of the three difficulties, the reward for a win
        // on Normal.
        for (SD d : {SD::Normal, SD::Hard, SD::Hell}) EXPECT_GT(PM::GetStageMineralCapacity(s.TID, d), 0);
        EXPECT_GT(PM::GetRewardGameResult(true, s.TID, SD::Normal), 0);
    }
    for (const StageGroupTable& g : StageGroupTable::dicTable) {
        SCOPED_TRACE("chapter " + std::to_string(g.TID));
        EXPECT_TRUE(HasText(g.StageGroupName)) << g.StageGroupName;
        // Slot 0 must be filled in each chapter, while slots 1 to 3 are not required to be.
        EXPECT_NE(PM::GetStageTID(g.TID, 0), -1) << "no stage in slot 0";
        // The chain of unlocking chapters ends at an open one, through existing rows, without a loop.
        std::set<int> seen;
        // Follows the chain from this chapter. An unlocking id below 1 marks an open chapter and
        // ends the walk, a missing row makes the pointer null, and a chapter met twice stops it
        // because the insert fails. With 3 needing 2, 2 needing 1 and 1 needing 0, the walk ends
        // at chapter 1.
        const StageGroupTable* at = &g;
        while (at && at->UnlockStageGroupTID >= 1 && seen.insert(at->TID).second)
            at = StageGroupTable::Get(at->UnlockStageGroupTID);
        ASSERT_NE(at, nullptr) << "names a chapter that has no row";
        // After a loop the pointer still stands on a chapter that needs another one. If 1 needs 2
        // and 2 needs 1, the walk returns to 1 and stops there with the value 2, which fails here.
        EXPECT_LT(at->UnlockStageGroupTID, 1) << "unlock chain loops";
    }
}

TEST_F(ContentCheckTest, TheProgressionCanBePlayedThroughOnEveryDifficulty) {
    // The order matters: progress is kept from one round to the next, so Hard is expected to be
    // open only after Normal has been played through, and Hell after both.
    for (SD d : {SD::Normal, SD::Hard, SD::Hell}) {
        SCOPED_TRACE(StageDifficultyName(d));
        ASSERT_TRUE(PM::IsUnlockStageDifficulty(d));
        // Win every open stage until nothing new opens.
        for (bool opened = true; opened;) {
            // Another pass follows as long as the last one cleared something. A stage opened by a
            // later row is thus picked up in the next pass, and the order of the table's rows does
            // not matter. A pass that clears nothing ends the loop.
            opened = false;
            for (const StageTable& s : StageTable::dicTable)
                if (PM::IsUnlockStage(s.TID, d) && !PM::IsClearStage(s.TID, d)) {
                    PM::ClearStage(s.TID, d);
                    opened = true;
                }
        }
        // Checked chapter by chapter first, so that a stage that never opened is reported with the
        // id of its chapter and not only as an unfinished difficulty.
        for (const StageGroupTable& g : StageGroupTable::dicTable)
            EXPECT_TRUE(PM::IsClearStageGroup(g.TID, d)) << g.TID;
        EXPECT_TRUE(PM::IsClearStage(d));
    }
    // Runs after the three difficulties are complete, so units locked behind a stage must be
    // usable by now.
    for (const UI_UnitTable& u : UI_UnitTable::dicTable) EXPECT_TRUE(PM::IsActiveUnit(u.TID)) << u.TID;
}

TEST_F(ContentCheckTest, EveryStatueIsAwardedByExactlyOneChapterColumn) {
    // Counts how often each statue id appears in the reward columns of the chapters.
    std::map<int, int> awards;
    for (const StageGroupTable& g : StageGroupTable::dicTable) {
        // Pairs each reward column with the difficulty it belongs to, so the loop can also check
        // that the statue's own grade agrees with the column that awards it.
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
        // A statue that no chapter awards has no entry yet; the index operator then creates one
        // with 0, which fails just as a count of 2 does.
        EXPECT_EQ(awards[s.TID], 1);
        EXPECT_TRUE(kBuffKinds.count(s.BuffStat)) << s.BuffStat;
        // A buff must be a finite number above zero, so a statue without an effect or with a
        // harmful one is rejected.
        EXPECT_TRUE(std::isfinite(s.Value) && s.Value > 0) << s.Value;
        EXPECT_TRUE(HasText(s.CodeName)) << s.CodeName;
        EXPECT_TRUE(HasText(s.UI_Reward_Info)) << s.UI_Reward_Info;
        kinds.insert(s.BuffStat);
    }
    // Compares whole sets, so besides the check of each row it demands at least one statue for
    // each buff kind.
    EXPECT_EQ(kinds, kBuffKinds);
}

TEST_F(ContentCheckTest, TextsInAllFifteenLanguages) {
    // These ids are written in code and not in a table, so the checks of table references would
    // not notice a missing one.
    for (const char* id : kCodeTextIds) EXPECT_TRUE(HasText(id)) << id;
    for (const GameText& t : GameText::dicTable) {
        // Pointers to the language columns of one row. The position in this list is the number
        // shown in a failure: 0 is Kor, 2 is Eng and 14 is Ara. A new language column has to be
        // added here to be checked.
        const std::string* columns[] = {&t.Kor,    &t.Jpn, &t.Eng, &t.Fra, &t.Ity, &t.Ger, &t.Spn, &t.Chn_Ga,
                                        &t.Chn_Bu, &t.Ind, &t.Por, &t.Rus, &t.Thi, &t.Tur, &t.Ara};
        for (size_t i = 0; i < std::size(columns); ++i)
            EXPECT_FALSE(columns[i]->empty()) << t.TID << " has no text in language " << i;
    }
}

TEST_F(ContentCheckTest, SoundIdsAndClipNames) {
    for (const char* id : kCodeSoundIds) EXPECT_NE(SoundTable::Get(id), nullptr) << id;
    for (const SoundTable& s : SoundTable::dicTable) {
        // The clip path follows from the sound id and has no extension, so the id "UI_LEVELUP"
        // must name the file "Sound/UI_LEVELUP".
        EXPECT_EQ(s.File, "Sound/" + s.TID);
        // The volume must be above 0 and at most 1; a silent sound counts as a mistake in the
        // table.
        EXPECT_TRUE(std::isfinite(s.SoundVolume) && s.SoundVolume > 0 && s.SoundVolume <= 1) << s.TID;
    }
}

TEST_F(ContentCheckTest, SoundClipsExist) {
    // Without the folder the test is skipped and not failed, so the tables can be checked before
    // the clips exist.
    if (!fs::is_directory(kResources / "Sound")) GTEST_SKIP() << "no sound clips in resources/ yet";
    for (const SoundTable& s : SoundTable::dicTable)
        EXPECT_TRUE(engine::Resources::Locate(s.File, {".wav", ".ogg"})) << s.File;
}

// Every unit row's model template loads without an error and has the parts the battle looks for:
// the controller with its row's id on the root beside an agent, a body and an animator that
// applies no pose; the fuselage capsule "AttackTrigger"; the solid capsule set as PhysicsCollider
// on a unit-object layer; the markers (where hits land, where the display stands over the head,
// where a ranged unit's shots leave); an object tagged "AttackEffect" on a melee unit; a capsule
// mesh, and every other part the team colour reaches, in materials with "_Color" and "_SubColor".
TEST_F(ContentCheckTest, ModelTemplatesHaveTheirParts) {
    // Skipped as long as the folder is absent. Once it exists, a template must be there for each
    // unit row.
    if (!fs::is_directory(kResources / "Prefab" / "Unit"))
        GTEST_SKIP() << "no unit templates in resources/ yet";
    // Templates name their components by registered type, so the battle and camera types are
    // registered before the first one is loaded.
    BattleGame::RegisterBattleTypes();
    BattleGame::RegisterCameraTypes();
    engine::Engine::Init();
    for (const UnitTable& u : UnitTable::dicTable) {
        SCOPED_TRACE(u.ModelTemplate);
        // A new capture for each unit, so an error line is reported under the model template that
        // caused it.
        engine::LogCapture log;
        auto tpl = engine::Resources::LoadTemplate(u.ModelTemplate);
        ASSERT_TRUE(tpl);
        engine::GameObject* root = engine::Instantiate(*tpl);
        ASSERT_NE(root, nullptr);
        for (const auto& [level, line] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << line;

        auto* unit = root->GetComponent<BattleGame::CharacterFSMController>();
        ASSERT_NE(unit, nullptr);
        // The id stored in the template must be that of the row that names it. A template copied
        // for another unit and left with its old id fails here.
        EXPECT_EQ(unit->UnitTableIndex(), u.TID);
        // Ids above 100 belong to the enemy camp and the others checked here to the player's, so
        // the template's camp must agree with its id.
        EXPECT_EQ(unit->ObjDataBaseProperty.CampSort,
                  u.TID > 100 ? BattleGame::ECampSort::Enemy : BattleGame::ECampSort::Player);
        EXPECT_NE(root->GetComponent<engine::NavAgent>(), nullptr);
        EXPECT_NE(root->GetComponent<engine::Rigidbody>(), nullptr);
        auto* animator = root->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_FALSE(animator->applyPose);
        // Checks that the animator really loaded its controller; the path is printed when it did
        // not.
        EXPECT_NE(animator->controllerData(), nullptr) << animator->controller;

        engine::Transform* fuselage = root->transform()->Find("AttackTrigger");
        ASSERT_NE(fuselage, nullptr);
        EXPECT_NE(fuselage->GetComponent<engine::CapsuleCollider>(), nullptr);
        EXPECT_NE(root->transform()->Find("ShotTargetPosition"), nullptr);
        // Compares two conditions, so it works both ways: a unit with AttackSort 1 must have the
        // marker and another unit must not.
        EXPECT_EQ(root->transform()->FindDeep("ShotPosition") != nullptr, u.AttackSort == 1);
        engine::Transform* uiPosition = root->transform()->FindDeep("UIPosition");
        engine::Transform* head = root->transform()->FindDeep("Head");
        ASSERT_NE(uiPosition, nullptr);
        ASSERT_NE(head, nullptr);
        // Starts at the head's own height and raises it to the top of each mesh below. A part
        // centred at height 1.6 with a vertical scale of 0.4 reaches 1.6 + 0.5 * 0.4 = 1.8, so the
        // display marker must stand higher than 1.8.
        float headTop = head->position().y;
        for (auto* part : head->GetComponentsInChildren<engine::MeshRenderer>(true))
            headTop = std::max(headTop, part->transform()->position().y + 0.5f * part->transform()->localScale().y);
        EXPECT_GT(uiPosition->position().y, headTop) << "the display stands over the head";
        int effects = 0;
        // Walks the transforms because each object has one, which makes this a count of objects by
        // tag.
        for (auto* t : root->GetComponentsInChildren<engine::Transform>(true))
            effects += t->gameObject()->tag() == "AttackEffect" ? 1 : 0;
        // Exactly one such object is expected with AttackSort 0 and none otherwise, so a second
        // one on a melee unit fails too.
        EXPECT_EQ(effects, u.AttackSort == 0 ? 1 : 0);

        // Read from the controller's own field and not looked up by name, so this also proves that
        // the reference in the template resolves.
        engine::CapsuleCollider* body = unit->ObjModelBaseProperty.PhysicsCollider.get();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isTrigger());
        EXPECT_TRUE(body->gameObject()->layer() == 13 || body->gameObject()->layer() == 14);
        engine::Transform* model = root->transform()->Find("Model");
        ASSERT_NE(model, nullptr);
        // The solid capsule has to sit on the "Model" object itself, not on the root or on a part
        // below it.
        EXPECT_EQ(body->transform(), model);
        auto meshes = model->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true);
        ASSERT_FALSE(meshes.empty());
        // The first skinned mesh in the list has to be the capsule, so the order of the parts in
        // the template matters.
        EXPECT_EQ(meshes.front()->meshName, "capsule");
        ASSERT_FALSE(meshes.front()->sharedMaterials().empty());
        // Each skinned part and each of its materials is checked, since one material without the
        // two colour properties would keep that part out of the team colour.
        for (engine::SkinnedMeshRenderer* mesh : meshes) {
            ASSERT_FALSE(mesh->sharedMaterials().empty()) << mesh->gameObject()->name();
            for (const auto& material : mesh->sharedMaterials()) {
                ASSERT_TRUE(material) << mesh->gameObject()->name();
                EXPECT_TRUE(material->HasProperty("_Color") && material->HasProperty("_SubColor"))
                    << mesh->gameObject()->name();
            }
        }
        // Destroyed at once, so that no unit is left in the world while the next is checked or
        // when the engine shuts down.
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
    BattleGame::RegisterCameraTypes();
    engine::Engine::Init();
    // Collects the expected model paths by folder. The end of the test compares them with what the
    // folders really contain.
    std::map<std::string, std::set<std::string>> folders;
    for (const UnitTable& u : UnitTable::dicTable) {
        // Takes the part after the last slash: "Prefab/Unit/StormMage" gives "StormMage". Without
        // a slash rfind returns npos, npos + 1 wraps to 0 and the whole text is kept.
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
        // The unit template is loaded beside the portrait, because the rest of the loop compares
        // the two part by part.
        auto unitTpl = engine::Resources::LoadTemplate(u.ModelTemplate);
        ASSERT_TRUE(unitTpl);
        engine::GameObject* unit = engine::Instantiate(*unitTpl);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(unit, nullptr);
        for (const auto& [level, line] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << line;
        EXPECT_NE(root->GetComponent<engine::Rigidbody>(), nullptr);
        engine::Transform* head = root->transform()->FindDeep("Head");
        ASSERT_NE(head, nullptr);
        // The head must be an object below the root; a root that is itself named "Head" does not
        // count.
        EXPECT_NE(head, root->transform());
        engine::Transform* unitModel = unit->transform()->Find("Model");
        ASSERT_NE(unitModel, nullptr);
        // Looked up directly below "Model" and not by a deep search, so moving the head further
        // down in the unit template fails here.
        EXPECT_NE(unitModel->Find("Head"), nullptr) << "the lobby camera follows the unit's head";
        auto meshes = root->GetComponentsInChildren<engine::MeshRenderer>(true);
        ASSERT_FALSE(meshes.empty());
        for (engine::MeshRenderer* mesh : meshes) {
            // Builds the part's path by putting the parents' names in front until the root is
            // reached. A mesh "Eye" below "Head" starts as "Eye" and becomes "Head/Eye"; the
            // root's own name is left out.
            std::string part = mesh->gameObject()->name();
            for (auto* t = mesh->transform()->parent(); t != root->transform(); t = t->parent())
                part = t->name() + "/" + part;
            SCOPED_TRACE(part);
            EXPECT_TRUE(mesh->sharedMaterial() && mesh->sharedMaterial()->HasProperty("_Color"));
            // The path is relative to the portrait's root and is looked up below the unit's
            // "Model", so these two objects take each other's place in the comparison.
            engine::Transform* same = unitModel->Find(part);
            ASSERT_NE(same, nullptr) << "not in the unit template";
            auto* twin = same->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(twin, nullptr);
            // Mesh, materials, renderer kind, local position and local scale must be equal and not
            // merely close. A change to one of the two templates has to be made in the other too.
            EXPECT_EQ(twin->meshName, mesh->meshName);
            EXPECT_EQ(twin->materialPaths, mesh->materialPaths);
            EXPECT_EQ(twin->kind(), mesh->kind());
            EXPECT_EQ(same->localPosition(), mesh->transform()->localPosition());
            EXPECT_EQ(same->localScale(), mesh->transform()->localScale());
        }
        engine::DestroyImmediate(root);
        engine::DestroyImmediate(unit);
    }
    // The set holds distinct paths, so two lobby units that share a model would make it smaller
    // than the table and fail.
    EXPECT_EQ(folders["Graphics/Character/Heroic"].size(), UI_UnitTable::dicTable.size());
    for (const auto& [folder, models] : folders) {
        // Compares the listing with the expected set in both directions, so a prefab left behind
        // by a removed or renamed unit fails as well as a missing one.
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
    // Sums the attack-speed value of all statues of that kind, which is the fastest case a
    // player's unit can reach through them.
    float statueAttackSpeed = 0;
    for (const StatueTable& s : StatueTable::dicTable)
        if (s.BuffStat == "Atkspd") statueAttackSpeed += s.Value;
    BattleGame::RegisterBattleTypes();
    BattleGame::RegisterCameraTypes();
    engine::Engine::Init();
    // Keyed by the controller's path, because several units may share one controller and its clips
    // must then fit the fastest of them.
    std::map<std::string, float> shortestCoolTime;
    for (const UnitTable& u : UnitTable::dicTable) {
        auto tpl = engine::Resources::LoadTemplate(u.ModelTemplate);
        ASSERT_TRUE(tpl) << u.ModelTemplate;
        engine::GameObject* root = engine::Instantiate(*tpl);
        auto* animator = root ? root->GetComponent<engine::Animator>() : nullptr;
        ASSERT_NE(animator, nullptr) << u.ModelTemplate;
        // Copied before the object is destroyed, since the animator and its string go with it.
        const std::string controller = animator->controller;
        engine::DestroyImmediate(root);
        // Attacks per second at the highest level. With a base of 1.0, statues worth 0.2, 11
        // levels and 0.03 a level, the speed is 1.0 + 0.2 + 10 * 0.03 = 1.5 and the cool time 1 /
        // 1.5, about 0.667 s. Level 1 adds nothing, hence MaxLv - 1.
        const float speed = u.AtkSpd + (u.TID < 100 ? statueAttackSpeed : 0.0f) + (u.MaxLv - 1) * u.LP_AtkSpd;
        // emplace stores the value only for a controller not seen before; for a known one the
        // smaller cool time is kept on the next line.
        auto [it, fresh] = shortestCoolTime.emplace(controller, 1.0f / speed);
        if (!fresh) it->second = std::min(it->second, 1.0f / speed);
    }
    for (const auto& [path, coolTime] : shortestCoolTime) {
        SCOPED_TRACE(path);
        auto data = Data::Load(path);
        ASSERT_TRUE(data);
        // The states carry the same names as the triggers, so one name serves for the parameter
        // and for the state it must lead to.
        for (const char* trigger : {"Idle", "Move", "Attack", "Hit", "Dead"}) {
            const int param = data->FindParameter(trigger);
            ASSERT_GE(param, 0) << trigger;
            EXPECT_EQ(data->parameters[static_cast<size_t>(param)].type,
                      engine::AnimatorParameterType::Trigger);
            bool fromAny = false;
            // A source of -1 means any state. The transition counts only if the trigger is its
            // single condition, because a further condition could hold the state change back.
            for (const Data::Transition& t : data->transitions)
                if (t.from == -1 && t.to == data->FindState(trigger) && t.conditions.size() == 1 &&
                    t.conditions[0].param == param) {
                    fromAny = true;
                    // A new attack may restart the attack state, while the other four must not
                    // restart themselves when their trigger is set again.
                    EXPECT_EQ(t.canTransitionToSelf, std::string(trigger) == "Attack") << trigger;
                }
            EXPECT_TRUE(fromAny) << trigger;
        }
        // Finds a state by name. A fatal assertion cannot be used in a lambda that returns a
        // value, so a missing state is recorded as a failure and state 0 is returned to keep the
        // index valid.
        auto state = [&](const char* name) -> const Data::State& {
            const int i = data->FindState(name);
            EXPECT_GE(i, 0) << name;
            return data->states[static_cast<size_t>(std::max(i, 0))];
        };
        auto has = [](const std::vector<std::string>& list, const char* name) {
            return std::find(list.begin(), list.end(), name) != list.end();
        };
        const Data::State& attack = state("Attack");
        // The clip has to end before the next attack is due. With a shortest cool time of 0.667 s
        // a clip of 0.6 s passes and one of 0.7 s fails.
        EXPECT_LE(attack.length, coolTime);
        // Fatal because the next lines read event 0. It also rules out a second event in the
        // attack clip, which would send another message in the same swing.
        ASSERT_EQ(attack.events.size(), 1u);
        EXPECT_EQ(attack.events[0].method, "SendAttackProcessStartMessage");
        EXPECT_LE(attack.events[0].time, 0.45f);
        EXPECT_TRUE(has(attack.behaviours, "BattleGame.AttackAnimStateMachine"));
        EXPECT_TRUE(has(state("Hit").behaviours, "BattleGame.HitAnimStateMachine"));
        const Data::State& dead = state("Dead");
        ASSERT_EQ(dead.events.size(), 1u);
        EXPECT_EQ(dead.events[0].method, "SendDeathAnimEndMessage");
        // The event must sit at the very end of the clip, so changing the clip's length means
        // moving the event with it.
        EXPECT_FLOAT_EQ(dead.events[0].time, dead.length);
    }
    engine::Engine::Shutdown();
}

// One template per projectile kind: the root on the projectile layer with exactly the projectile,
// a dynamic body (falling only for the arrows and the bullet) and a trigger capsule; a "Model"
// shape and a looping "Trail" below it. The electronic field's capsule reaches from its origin to
// its caster's range along +z, where it hangs before the caster.
TEST_F(ContentCheckTest, ProjectileTemplatesAreTriggerBodiesOnTheProjectileLayer) {
    BattleGame::RegisterBattleTypes();
    BattleGame::RegisterCameraTypes();
    engine::Engine::Init();
    // Goes through the kinds and not the units, so a template is checked even when no unit fires
    // it at present.
    for (const auto& [tid, kind] : kThrowableNames) {
        const std::string path = "PoolableObjects/ThrowbleObjects/" + kind;
        SCOPED_TRACE(path);
        // The file is read as text data first, with its extension, because the raw list shows the
        // exact components and their order.
        const engine::Json file = ReadDataFile(path + ".prefab");
        ASSERT_TRUE(file.is_object());
        // Compares the whole list in order, so an extra component fails just as a missing one
        // does.
        EXPECT_EQ(ComponentTypes(file), (std::vector<std::string>{"BattleGame.ThrowbleObject", "engine.Rigidbody",
                                                                  "engine.CapsuleCollider"}));
        engine::GameObject* root = InstantiateCleanly(path);
        ASSERT_NE(root, nullptr);
        // Layer 12 is the projectile layer; the units' solid capsules are expected on 13 or 14.
        EXPECT_EQ(root->layer(), 12);
        auto* body = root->GetComponent<engine::Rigidbody>();
        auto* capsule = root->GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(capsule, nullptr);
        EXPECT_FALSE(body->isKinematic());
        // An equality and not a one-way check: the arrows and the bullet must fall, and the other
        // kinds must not.
        EXPECT_EQ(body->useGravity(), kFallingThrowables.count(kind) == 1);
        EXPECT_TRUE(capsule->isTrigger());
        // Exactly these two children in this order, so an added helper object has to be entered
        // here too.
        EXPECT_EQ(ChildNames(root->transform()), (std::vector<std::string>{"Model", "Trail"}));
        engine::Transform* model = root->transform()->Find("Model");
        ASSERT_NE(model, nullptr);
        auto shapes = model->GetComponentsInChildren<engine::MeshRenderer>(true);
        ASSERT_FALSE(shapes.empty());
        EXPECT_TRUE(shapes.front()->sharedMaterial() && shapes.front()->sharedMaterial()->HasProperty("_Color"));
        engine::Transform* trail = root->transform()->Find("Trail");
        ASSERT_NE(trail, nullptr);
        auto* particles = trail->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_TRUE(particles->looping);
        if (kind == "ElectronicField") {
            // Measured on the instantiated capsule. Its far end may lie between 4.95 and 5.05
            // along z, and its near end must begin at 0.05 or further back, which leaves no gap in
            // front of the caster. If the caster's range changes, kElectronicFieldReach has to
            // follow.
            const engine::Bounds reach = capsule->bounds();
            EXPECT_NEAR(reach.max().z, kElectronicFieldReach, 0.05f);
            EXPECT_LE(reach.min().z, 0.05f) << "an enemy right before the caster is swept too";
        }
        engine::DestroyImmediate(root);
    }
    // Every unit's kind has its template.
    for (const UnitTable& u : UnitTable::dicTable) {
        // A unit without a projectile has nothing to look up.
        if (u.ShotTemplate == -1) continue;
        EXPECT_TRUE(engine::Resources::Locate(
            "PoolableObjects/ThrowbleObjects/" + kThrowableNames.at(u.ShotTemplate), {".prefab"}))
            << u.TID;
    }
    engine::Engine::Shutdown();
}

// The hit effects, the charge flash, the muzzle flash and the death cloud are particle bursts that
// the code plays when it shows them: they do not loop and end within a second and a half.
TEST_F(ContentCheckTest, EffectTemplatesAreShortParticleBursts) {
    // Gathers the hit effects and the three single effects in one list, so they all pass through
    // the same checks.
    std::vector<std::string> paths;
    for (const char* name : kHitObjects) paths.push_back(std::string("NonPoolableObjects/HitObject/") + name);
    for (const char* path : {"Graphics/Effect/ChargeEnd_1shot", "Graphics/Effect/Prefabs/FX_GunFie",
                             "Graphics/Effect/Prefabs/FX_death"})
        paths.emplace_back(path);
    BattleGame::RegisterBattleTypes();
    BattleGame::RegisterCameraTypes();
    engine::Engine::Init();
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        engine::GameObject* root = InstantiateCleanly(path);
        ASSERT_NE(root, nullptr);
        auto effects = root->GetComponentsInChildren<engine::ParticleSystem>(true);
        ASSERT_FALSE(effects.empty());
        // The first particle system found in the template, the root's own or one below it, is the
        // one measured.
        const engine::ParticleSystem* burst = effects.front();
        EXPECT_FALSE(burst->looping);
        // Adds the particles of the burst to those emitted over the duration, so either kind is
        // enough. No burst and a rate of 40 over 0.25 s give 10 particles; zero for both would
        // show nothing.
        EXPECT_GT(burst->burstCount + burst->emissionRate * burst->duration, 0.0f) << "emits nothing";
        // The last particle can appear at the end of the duration and then lives for its lifetime,
        // so the sum is when the effect is over: 0.5 s and 0.6 s give 1.1 s, which fits.
        EXPECT_LE(burst->duration + burst->startLifetime, 1.5f);
        engine::DestroyImmediate(root);
    }
    // The hit kind of every unit names one of them (the arrow, field and plain hits share one).
    for (const UnitTable& u : UnitTable::dicTable) {
        const auto kind = static_cast<BattleGame::EHitEffect>(u.HitTemplate);
        // These three kinds use one template and are mapped to its name by hand. For the others
        // the enumerator's name must be the template's name, so renaming an enumerator breaks the
        // match.
        const bool shared = u.HitTemplate == 1 || u.HitTemplate == 2 || u.HitTemplate == 12;
        const std::string name = shared ? "NormalHit" : BattleGame::EnumName(kind);
        EXPECT_NE(std::find(std::begin(kHitObjects), std::end(kHitObjects), name), std::end(kHitObjects))
            << "unit " << u.TID << " hit kind " << u.HitTemplate;
    }
    engine::Engine::Shutdown();
}

// The head-up display's template, part by part, and its six icon slots listed in the order of the
// icon row's children.
TEST_F(ContentCheckTest, HeadUpDisplayTemplateHasItsLayout) {
    // One expected object of the template: where it is, which components it has and which
    // children, both lists in file order.
    struct Part {
        std::string path;  // from the root; "" the root itself
        std::vector<std::string> components;
        std::vector<std::string> children;
    };
    const std::vector<std::string> slotNames = {"Slot0", "Slot1", "Slot2", "Slot3", "Slot4", "Slot5"};
    std::vector<Part> parts = {
        {"", {"engine.RectTransform", "BattleGame.InGameCharUI", "engine.Text"}, {"StatusUI", "HPUI"}},
        {"StatusUI", {"engine.RectTransform", "engine.HorizontalLayoutGroup"}, slotNames},
        {"HPUI", {"engine.RectTransform"}, {"HPGuage"}},
        {"HPUI/HPGuage", {"engine.RectTransform", "engine.Image"}, {}},
    };
    // The six slots are built alike, so their entries are generated: each has its icon, its
    // control and a single "CoolDown" image below it.
    for (const std::string& slot : slotNames) {
        parts.push_back({"StatusUI/" + slot,
                         {"engine.RectTransform", "engine.Image", "BattleGame.InGameStatusControllUI"},
                         {"CoolDown"}});
        parts.push_back({"StatusUI/" + slot + "/CoolDown", {"engine.RectTransform", "engine.Image"}, {}});
    }
    // The layout is compared on the raw file before the engine starts. The second half then
    // instantiates the template to check what the references turned into.
    const engine::Json file = ReadDataFile("Prefab/CharUIObj.prefab");
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file.value("name", std::string()), "CharUIObj");
    auto childNames = [](const engine::Json& object) {
        std::vector<std::string> names;
        if (object.contains("children"))
            for (const auto& child : object["children"]) names.push_back(child.value("name", std::string()));
        return names;
    };
    // The file's object at a path from its root, or null.
    auto at = [&file](const std::string& path) -> const engine::Json* {
        // Walks down one name at a time. "StatusUI/Slot0" gives "StatusUI" up to the slash at 8,
        // goes on at 9 with "Slot0", and ends when the start is past the text. An empty path skips
        // the loop and returns the root itself.
        const engine::Json* object = &file;
        size_t start = 0;
        while (object && start < path.size()) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            const std::string name = path.substr(start, slash - start);
            // Stays null when no child has the name, which ends the loop and makes the function
            // return null for a wrong path.
            const engine::Json* next = nullptr;
            if (object->contains("children"))
                for (const auto& child : (*object)["children"])
                    if (child.value("name", std::string()) == name) next = &child;
            object = next;
            start = slash + 1;
        }
        return object;
    };
    for (const Part& part : parts) {
        SCOPED_TRACE("CharUIObj/" + part.path);
        const engine::Json* object = at(part.path);
        // Fatal because the object is dereferenced next; a missing part is reported under its path
        // by the trace above.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(ComponentTypes(*object), part.components);
        EXPECT_EQ(childNames(*object), part.children);
    }

    BattleGame::RegisterBattleTypes();
    BattleGame::RegisterCameraTypes();
    engine::Engine::Init();
    engine::GameObject* root = InstantiateCleanly("Prefab/CharUIObj");
    ASSERT_NE(root, nullptr);
    auto* display = root->GetComponent<BattleGame::InGameCharUI>();
    ASSERT_NE(display, nullptr);
    engine::Transform* row = root->transform()->Find("StatusUI");
    ASSERT_NE(row, nullptr);
    // Taken from the icon row's children in sibling order, to be compared with the slots that the
    // display component lists itself.
    std::vector<BattleGame::InGameStatusControllUI*> inRow;
    for (engine::Transform* child : row->children()) inRow.push_back(child->GetComponent<BattleGame::InGameStatusControllUI>());
    std::vector<BattleGame::InGameStatusControllUI*> listed;
    for (const auto& slot : display->_statusControllImageSlot) listed.push_back(slot.get());
    // Compares pointers in order, so swapped slots fail although the same six objects are listed.
    // Reordering the row means reordering the list as well.
    EXPECT_EQ(listed, inRow);
    EXPECT_EQ(listed.size(), 6u);
    engine::DestroyImmediate(root);
    engine::Engine::Shutdown();
}

// The status icons and the two hit-point bars: PNGs that decode, icons square, mostly opaque and
// each unlike the others; the player's bar blue and the enemy's red.
TEST_F(ContentCheckTest, StatusIconsAndHitPointBarsAreReadable) {
    // Keeps the icons already decoded, so each new one can be compared with those before it.
    std::vector<Rgba> icons;
    for (const char* name : {"State_Icon_Slow", "State_Icon_Provoke", "State_Icon_Trickery", "State_Icon_Bleeding",
                             "State_Icon_Slience", "State_Icon_Stun"}) {
        const std::string path = std::string("Graphics/Icon/State_Icon/") + name;
        SCOPED_TRACE(path);
        auto texture = engine::Resources::LoadTexture(path);
        ASSERT_TRUE(texture);
        Rgba icon = DecodeTexture(*texture);
        // Fatal because an empty picture would make the size and opacity checks below meaningless.
        ASSERT_FALSE(icon.pixels.empty()) << "does not decode";
        EXPECT_EQ(icon.width, icon.height);
        EXPECT_GE(icon.width, 16);
        EXPECT_GE(icon.OpaqueShare(), 0.8);
        // Compares sizes and bytes exactly, and each pair of icons once. It catches one picture
        // saved under two names.
        for (const Rgba& other : icons) EXPECT_NE(icon.pixels, other.pixels) << "two icons alike";
        // Added only after the comparison, so an icon is never compared with itself.
        icons.push_back(std::move(icon));
    }
    struct Bar {
        const char* name;
        int strongest;  // the channel that dominates: 0 red, 2 blue
    };
    for (const Bar& b : {Bar{"unit_hp_bar", 2}, Bar{"monster_hp_bar", 0}}) {
        const std::string path = std::string("Graphics/UI/Ingame/") + b.name;
        SCOPED_TRACE(path);
        auto texture = engine::Resources::LoadTexture(path);
        ASSERT_TRUE(texture);
        const Rgba bar = DecodeTexture(*texture);
        ASSERT_FALSE(bar.pixels.empty()) << "does not decode";
        EXPECT_GT(bar.width, bar.height);
        for (int channel = 0; channel < 3; ++channel) {
            if (channel == b.strongest) continue;
            // On the scale of 0 to 255 the main colour must lead both others by more than 60. For
            // a blue mean of 200, a green mean of 139 passes and one of 140 fails. Only pixels at
            // least half opaque count, so a transparent border does not change the result.
            EXPECT_GT(bar.Mean(b.strongest), bar.Mean(channel) + 60) << channel;
        }
    }
}

TEST_F(ContentCheckTest, StageScenesHoldTheirTwelveMapVariants) {
    // Skips only when not a single stage scene exists. As soon as there is one, the loop below
    // demands the scene of each stage row.
    bool any = false;
    for (const StageTable& s : StageTable::dicTable)
        any = any || engine::SceneManager::SceneFileExists(s.SceneName);
    if (!any) GTEST_SKIP() << "no stage scenes in resources/ yet";
    engine::Engine::Init();
    for (const StageTable& s : StageTable::dicTable) {
        SCOPED_TRACE(s.SceneName);
        ASSERT_TRUE(engine::SceneManager::SceneFileExists(s.SceneName));
        engine::SceneManager::LoadScene(s.SceneName);
        // Runs one frame after the load, so the lookups see the scene once the engine has
        // processed it.
        engine::Engine::Step(1.0f / 60.0f);
        // The paths come from the same list that the game's code uses, so a renamed map variant
        // shows up here as a missing object.
        for (std::string_view path : PM::kStageMapVariantPaths)
            EXPECT_NE(engine::GameObject::Find(path), nullptr) << path;
    }
    engine::Engine::Shutdown();
}

}  // namespace

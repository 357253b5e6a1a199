// The stage gimmicks as packaged: every placed gimmick is complete (tiles and ratios, gaps, the
// cannons' muzzles, the gates' guards, the rails' two ends), the templates they load exist, and the
// hazards sit where the chapters and difficulties want them, none in the first chapter.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/PublicMethod.h"
#include "battle/field/StageGimmicks.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "stage/StageFixture.h"
#include "stage/play/StageMainController.h"

namespace stage_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Climbs from the object until the parent is called Pivot and returns that child of Pivot, which
// may be the object itself. An object outside every Pivot gives null, meaning that it belongs to
// the stage and not to one variant.
GameObject* VariantOf(const GameObject* go) {
    for (engine::Transform* t = go->transform(); t; t = t->parent()) {
        engine::Transform* parent = t->parent();
        if (parent && parent->gameObject()->name() == "Pivot") return t->gameObject();
    }
    return nullptr;
}

std::string DifficultyOf(const GameObject* go) {
    const GameObject* variant = VariantOf(go);
    if (!variant) return "Stage";
    const std::string& name = variant->name();
    // Takes what follows the last underscore: Slot0_Difficult_Hard gives Hard. Without an
    // underscore rfind returns npos, adding 1 wraps to 0, and the whole name comes back.
    return name.substr(name.rfind('_') + 1);
}

// Looks through inactive children as well, so a collider on a hidden part counts.
bool HasCollider(GameObject* go) { return !go->GetComponentsInChildren<engine::Collider>(true).empty(); }

// Loads the real stage scenes and inspects them as data, hidden variants included. A few tests
// also run some seconds of play.
class GimmickContentTest : public StageFixture {
protected:
    // Removes the stage loaders right after loading, so the scene can be inspected and stepped as
    // packaged. DestroyImmediate leaves none to run on a later step.
    static void LoadStage(std::string_view scene) {
        LoadScene(scene);
        for (StageMainLoader* loader : engine::FindObjectsOfType<StageMainLoader>())
            engine::DestroyImmediate(loader->gameObject());
    }
    // Every T of the loaded scenes, also on the hidden variants and when disabled.
    template <class T>
    static std::vector<T*> All() {
        std::vector<T*> out;
        GameObject::ForEach(
            [&](GameObject* go) {
                // The dynamic_cast also matches classes derived from T. Returning true keeps the
                // walk going.
                for (auto& c : go->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
                return true;
            },
            true);
        return out;
    }
    // "<kind>@<difficulty>" for every hazard of the loaded stage ("Stage" when it is not in a variant).
    static std::set<std::string> Hazards() {
        // A set, so two cannons in the Hard variant still give a single cannon@Hard. The result
        // says which kinds occur where, not how many.
        std::set<std::string> out;
        auto add = [&](const char* kind, auto items) {
            for (auto* item : items) out.insert(std::string(kind) + "@" + DifficultyOf(item->gameObject()));
        };
        add("boulder", All<csAddForce>());
        add("rail", All<csTrapRail>());
        // A rail carries a csTrap_FlyAway on the same object. Skipping those keeps one rail from
        // being listed as a fling too.
        for (csTrap_FlyAway* trap : All<csTrap_FlyAway>())
            if (!trap->GetComponent<csTrapRail>()) out.insert("fling@" + DifficultyOf(trap->gameObject()));
        add("cannon", All<csCastleCannon>());
        add("limiter", All<csPlayerInstall_Limiter>());
        add("door", All<csAutoDoor>());
        return out;
    }
};

TEST_F(GimmickContentTest, CannonBallTemplateIsABallThatExplodes) {
    GameObject* ball = ResourceLoader::CreateFromPath(csCastleCannon::kBallTemplate);
    ASSERT_NE(ball, nullptr);
    auto* body = ball->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Gravity and a body that is not kinematic let the ball fly in an arc, and a solid collider
    // gives it something to hit with. A trigger would pass through without a contact.
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    auto* sphere = ball->GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FALSE(sphere->isTrigger()) << "the ball goes off on a contact";
    EXPECT_NE(ball->GetComponent<csCannonBall>(), nullptr);
    EXPECT_NE(ball->GetComponentInChildren<engine::Renderer>(), nullptr);
}

// Every gimmick of every stage is complete enough to work, and the templates it names exist.
TEST_F(GimmickContentTest, PlacedGimmicksAreComplete) {
    std::set<std::string> tiles;
    for (const StageTable& stage : StageTable::dicTable) {
        SCOPED_TRACE(stage.SceneName);
        LoadStage(stage.SceneName);
        GameObject* install = GameObject::Find("PlayerInstallGround");
        ASSERT_NE(install, nullptr);
        EXPECT_NE(install->GetComponent<csPlayerInstallGround>(), nullptr);

        for (csTileInstaller* installer : All<csTileInstaller>()) {
            EXPECT_GT(installer->m_gapX, 0);
            EXPECT_GT(installer->m_gapZ, 0);
            ASSERT_FALSE(installer->m_tileArray.empty());
            // The ratios are matched to the tiles by position, so both lists need the same length.
            // A single ratio may be 0, but their sum may not, or no tile could be chosen.
            ASSERT_EQ(installer->m_tileArray.size(), installer->m_tileRatio.size());
            int total = 0;
            for (int ratio : installer->m_tileRatio) {
                EXPECT_GE(ratio, 0);
                total += ratio;
            }
            EXPECT_GT(total, 0);
            EXPECT_NE(installer->m_startPos.x, installer->m_endPos.x);
            EXPECT_NE(installer->m_startPos.z, installer->m_endPos.z);
            // Gathers the paths of all stages and drops repeats, so each template is created once,
            // after the loop.
            tiles.insert(installer->m_tileArray.begin(), installer->m_tileArray.end());
        }
        for (csCastleCannon* cannon : All<csCastleCannon>()) {
            // Find looks for the muzzle under this name, so renaming the child breaks the cannon
            // without any compile error.
            EXPECT_NE(cannon->transform()->Find("GenPos"), nullptr) << cannon->gameObject()->name();
            EXPECT_GT(cannon->m_shotDelay, 0.0f);
            EXPECT_GT(cannon->forwardPwr, 0.0f);
        }
        for (csAutoDoor* door : All<csAutoDoor>()) {
            SCOPED_TRACE(DifficultyOf(door->gameObject()));
            GameObject* guard = door->m_trigger.get();
            ASSERT_NE(guard, nullptr) << "a gate without a trigger never opens";
            EXPECT_NE(guard->GetComponent<CharacterFSMController>(), nullptr) << guard->name();
            // One variant is meant to play at a time. A gate in Hard guarded by a unit of Hell
            // would wait for a unit that is not on the field. Two objects outside any variant
            // compare equal as null.
            EXPECT_EQ(VariantOf(guard), VariantOf(door->gameObject())) << "guarded by another variant's unit";
            EXPECT_GT(door->spd, 0.0f);
            EXPECT_FALSE(HasCollider(door->gameObject())) << "the gate would stop units";
        }
        for (csTrapRail* rail : All<csTrapRail>()) {
            EXPECT_GT((rail->endPoint - rail->startPoint).magnitude(), 1.0f) << "a rail needs two different points";
            EXPECT_GT(rail->speedFactor, 0.0f);
            EXPECT_NE(rail->GetComponent<csTrap_FlyAway>(), nullptr);
        }
        for (csTrap_FlyAway* trap : All<csTrap_FlyAway>()) {
            EXPECT_GT(trap->power, 0.0f);
            // At 1 s or later the plate is done before it throws.
            EXPECT_GT(trap->timing, 0.0f);
            EXPECT_LT(trap->timing, 1.0f);
            auto* trigger = trap->GetComponent<engine::Collider>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_TRUE(trigger->isTrigger());
        }
        for (csPlayerInstall_Limiter* limiter : All<csPlayerInstall_Limiter>()) {
            auto* col = limiter->GetComponent<engine::Collider>();
            ASSERT_NE(col, nullptr);
            EXPECT_TRUE(col->isTrigger());
            EXPECT_EQ(limiter->gameObject()->layer(), install->layer());
            // Hidden, it has no world bounds yet: its place is the test.
            const engine::Bounds ground = install->GetComponent<engine::BoxCollider>()->bounds();
            // Compares x and z alone, strictly inside the edges; the height does not matter here.
            const Vector3 p = limiter->transform()->position();
            EXPECT_TRUE(p.x > ground.min().x && p.x < ground.max().x && p.z > ground.min().z && p.z < ground.max().z)
                << "the limiter lies off the install ground";
        }
        for (csGimmickStarter* starter : All<csGimmickStarter>()) {
            // The battle hides the install ground, and a starter below it is hidden along with it.
            // That moment starts the gimmicks, so they must be disabled in the packaged scene.
            EXPECT_EQ(starter->gameObject()->transform()->parent(), install->transform())
                << "the starter must go with the install ground";
            ASSERT_FALSE(starter->m_gimmicks.empty());
            for (const auto& gimmick : starter->m_gimmicks) {
                ASSERT_TRUE(gimmick);
                EXPECT_FALSE(gimmick->enabled()) << "a gimmick that runs before the battle starts";
            }
        }
    }
    // Without this check an empty set would skip the loop and pass.
    ASSERT_FALSE(tiles.empty());
    for (const std::string& path : tiles) {
        SCOPED_TRACE(path);
        // rfind with start position 0 can match only at the beginning, so this is a test for the
        // prefix.
        EXPECT_EQ(path.rfind("Graphics/Map/Tiles/", 0), 0u);
        GameObject* tile = ResourceLoader::CreateFromPath(path);
        ASSERT_NE(tile, nullptr);
        EXPECT_FALSE(HasCollider(tile)) << "a tile is flat decoration";
        EXPECT_NE(tile->GetComponentInChildren<engine::Renderer>(), nullptr);
    }
}

// Which stage carries which gimmick, by chapter and difficulty.
TEST_F(GimmickContentTest, HazardsFollowTheChapters) {
    using Set = std::set<std::string>;
    const std::map<int, Set> byChapter = {
        {1, {}},
        {3, {"rail@Hard", "rail@Hell"}},
        {4, {"cannon@Hard", "cannon@Hell"}},
        {5, {"fling@Hell", "limiter@Hell"}},
    };
    const std::map<std::string, Set> byStage = {
        {"Stage_2_2", {"boulder@Stage"}},
        {"Stage_2_4", {"door@Normal", "door@Hard", "door@Hell"}},
    };
    for (const StageTable& stage : StageTable::dicTable) {
        SCOPED_TRACE(stage.SceneName);
        LoadStage(stage.SceneName);
        Set expected;
        // An entry for the stage replaces the one for its chapter and does not add to it. Chapter
        // 2 has no entry of its own, so its stages are expected to be empty apart from Stage_2_2
        // and Stage_2_4.
        if (auto it = byChapter.find(stage.GroupTID); it != byChapter.end()) expected = it->second;
        if (auto it = byStage.find(stage.SceneName); it != byStage.end()) expected = it->second;
        EXPECT_EQ(Hazards(), expected);
        const bool dressed = stage.SceneName == "Stage_1_2" || stage.SceneName == "Stage_2_2";
        EXPECT_EQ(All<csTileInstaller>().size(), dressed ? 1u : 0u);
    }
}

TEST_F(GimmickContentTest, FirstChapterWindmillsSpin) {
    LoadStage("Stage_1_2");
    // The two components are different classes, each expected once. The speed may have either
    // sign, as long as it is not 0.
    ASSERT_EQ(All<csSelfSpin>().size(), 1u);
    ASSERT_EQ(All<csSpinSelf>().size(), 1u);
    EXPECT_NE(All<csSelfSpin>()[0]->m_spnSpd, 0.0f);
    EXPECT_NE(All<csSpinSelf>()[0]->spinSpd, 0.0f);
}

// Stage_2_2's boulders roll across the field once the battle hides the install ground.
TEST_F(GimmickContentTest, BouldersRollWhenTheBattleStarts) {
    LoadStage("Stage_2_2");
    const auto boulders = All<csAddForce>();
    ASSERT_EQ(boulders.size(), 2u);
    // One second with the install ground still shown: the boulders must stay put while units are
    // being placed. Hiding the ground afterwards is what the battle does at its start.
    StepSeconds(1.0f);
    for (csAddForce* boulder : boulders)
        EXPECT_LT(boulder->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 0.1f) << "rolls during placement";
    GameObject::Find("PlayerInstallGround")->SetActive(false);
    StepSeconds(1.0f);
    for (csAddForce* boulder : boulders) {
        SCOPED_TRACE(boulder->gameObject()->name());
        const Vector3 v = boulder->GetComponent<engine::Rigidbody>()->velocity();
        // The absolute value allows either direction along z. Sideways speed must stay under 0.5,
        // or a boulder would drift out of its path.
        EXPECT_GT(std::abs(v.z), 2.0f) << "too slow to sweep the lanes";
        EXPECT_LT(std::abs(v.x), 0.5f);
    }
}

// A chapter 4 cannon on Hard drops its first ball between the camps: past the enemy's front and
// short of the install ground.
TEST_F(GimmickContentTest, CannonBallsLandMidField) {
    LoadStage("Stage_4_1");
    GameObject* hard = GameObject::Find("/Dummy_Map/Pivot/Slot0_Difficult_Hard");
    ASSERT_NE(hard, nullptr);
    // The variant is switched on by hand, since the loader is gone. The short wait leaves time for
    // the first shots and no more, so the count of two means one ball per cannon.
    hard->SetActive(true);
    StepSeconds(0.55f);
    auto balls = engine::FindObjectsOfType<csCannonBall>();
    ASSERT_EQ(balls.size(), 2u) << "one ball from each cannon";
    // A ball may be destroyed when it goes off, so the test holds references that turn null
    // instead of raw pointers. Balls fired later are not followed.
    std::vector<engine::Ref<GameObject>> tracked;
    for (csCannonBall* ball : balls) tracked.emplace_back(ball->gameObject());
    std::vector<Vector3> landed(tracked.size());
    std::vector<bool> done(tracked.size(), false);
    // 150 frames at 60 per second allow 2.5 seconds of flight. A ball counts as landed in the
    // first frame in which it is below 0.5, and later movement is ignored.
    for (int frame = 0; frame < 150; ++frame) {
        StepSeconds(1.0f / 60);
        for (size_t i = 0; i < tracked.size(); ++i) {
            GameObject* go = tracked[i].get();
            if (done[i] || !go) continue;
            const Vector3 p = go->transform()->position();
            if (p.y < 0.5f) {
                landed[i] = p;
                done[i] = true;
            }
        }
    }
    for (size_t i = 0; i < tracked.size(); ++i) {
        // A ball that vanished before it came below 0.5 also fails here, because its landing point
        // was never recorded.
        ASSERT_TRUE(done[i]) << "ball " << i << " never came down";
        EXPECT_GT(landed[i].x, -8.0f) << "on the install ground";
        EXPECT_LT(landed[i].x, 5.0f) << "on the enemy's line";
        EXPECT_LT(std::abs(landed[i].z), 9.0f);
    }
}

}  // namespace
}  // namespace stage_test

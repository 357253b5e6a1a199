// Stage dressing and switches: the rail's run, the tile scatterer's grid, picks and bad input,
// the rising door, the spinners, the starter and the placement-ground limiter.
#include <map>
#include <set>
#include <tuple>

#include "GimmickFixture.h"
#include "engine/input/Input.h"

namespace battle_test {
namespace {

using GimmickDressingTest = GimmickFixture;
using engine::Vector3;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    // The tolerance bounds the length of the whole difference, not each component. A NaN in either
    // vector makes the comparison false, so it counts as a failure.
    if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// ---- rail ----

// Built from scene data under the rail's own field names. At 1/8 s frames, speed 1 covers the
// rail in 8 frames, speed 2 in 4; the end is held for the pause (0.5 s, whatever the speed), the
// turn takes a frame of its own, then the way back.
TEST_F(GimmickDressingTest, RailRunsBothWaysPausingAtEachEndForBothSpeedFactors) {
    // Frames are counted from the instantiation and must ascend within a case, because the test
    // loop steps by the difference between neighbouring samples.
    struct Sample {
        int frame;
        float towardEnd;  // 0 at 시작점, 1 at 끝점
        bool stopped;
        bool direction;
    };
    struct Case {
        float speed;
        std::vector<Sample> samples;
    };
    // The pause lasts equally long in both cases: frames 9 to 14 at speed 1 and 5 to 10 at speed
    // 2. Only the travel is scaled, so a full half cycle takes 14 frames in the first case and 10
    // in the second.
    const std::vector<Case> cases = {
        {1.0f,
         {{1, 0.125f, false, true},
          {4, 0.5f, false, true},
          {8, 1.0f, false, true},
          {9, 1.0f, true, true},     // timer passed 1: pause
          {13, 1.0f, true, true},    // 0.5 s of pause used up, not yet below 0
          {14, 1.0f, false, false},  // turn: nothing moves this frame
          {15, 0.875f, false, false},
          {22, 0.0f, false, false},
          {23, 0.0f, true, false},
          {28, 0.0f, false, true},
          {29, 0.125f, false, true}}},
        {2.0f,
         {{1, 0.25f, false, true},
          {2, 0.5f, false, true},
          {4, 1.0f, false, true},
          {5, 1.0f, true, true},
          {9, 1.0f, true, true},
          {10, 1.0f, false, false},
          {11, 0.75f, false, false},
          {14, 0.0f, false, false},
          {15, 0.0f, true, false},
          {20, 0.0f, false, true},
          {21, 0.25f, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed factor " + std::to_string(c.speed));
        // The speed is part of the JSON, so each case writes its own template. UseStubTemplates
        // also clears the resource cache, without which the second case could get the first one's
        // rail. The root's position lies off the run, so the sample at frame 1 also shows that the
        // rail overrides it.
        UseStubTemplates({{"Stub/Rail", R"({"name": "Rail", "transform": {"position": [5, 0, 5]}, "components": [
            {"type": "BattleGame.csTrapRail", "fields": {"시작점": [1, 0, 0], "끝점": [3, 0, 4],
             "멈춰있는시간": 0.5, "속도_델타타임계수": )" + std::to_string(c.speed) + "}}]}"}});
        auto tpl = engine::Resources::LoadTemplate("Stub/Rail");
        ASSERT_TRUE(tpl);
        engine::GameObject* go = engine::Instantiate(*tpl);
        auto* rail = go->GetComponent<csTrapRail>();
        ASSERT_NE(rail, nullptr);
        // Checks that the value arrived through the scene-data field name; otherwise a wrong speed
        // would surface only as puzzling positions further down.
        EXPECT_FLOAT_EQ(rail->speedFactor, c.speed);
        const Vector3 start{1, 0, 0}, end{3, 0, 4};
        int frame = 0;
        for (const Sample& s : c.samples) {
            // Steps just the frames still missing: samples at 1, 4 and 8 advance by 1, 3 and 4.
            StepEighths(s.frame - frame);
            frame = s.frame;
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_TRUE(Near(go->transform()->localPosition(), Vector3::Lerp(start, end, s.towardEnd)));
            EXPECT_EQ(rail->bStop, s.stopped);
            EXPECT_EQ(rail->bDirection, s.direction);
        }
        // The rail goes before the next case, so one rail at a time is being stepped.
        engine::DestroyImmediate(go);
    }
}

// ---- tile installer ----

class TileInstallerTest : public GimmickFixture {
protected:
    // The stub root is set after the base set-up, so it is the one in force when a test body
    // starts. Unit templates can't be loaded in these tests.
    void SetUp() override {
        GimmickFixture::SetUp();
        UseStubTemplates({{"Tiles/A", TileJson("A")}, {"Tiles/B", TileJson("B")}});
    }
    // An installer made inactive, filled, then switched on (the fields are in place at OnActivated).
    static csTileInstaller* Install(std::vector<std::string> tiles, std::vector<int> ratios, Vector3 start,
                                    Vector3 end, int gapX, int gapZ) {
        engine::GameObject* go = engine::GameObject::Create("Installer");
        go->SetActive(false);
        auto* installer = go->AddComponent<csTileInstaller>();
        installer->m_tileArray = std::move(tiles);
        installer->m_tileRatio = std::move(ratios);
        installer->m_startPos = start;
        installer->m_endPos = end;
        installer->m_gapX = gapX;
        installer->m_gapZ = gapZ;
        // The tiles are laid within this call. The tests read children and log lines straight
        // after it without stepping a frame, so a LogCapture has to exist before Install is
        // called.
        go->SetActive(true);
        return installer;
    }
    // Children as (name, x, z) in child order.
    static std::vector<std::tuple<std::string, int, int>> Placed(const csTileInstaller* installer) {
        // Child order stands for placement order, which the callers compare exactly. The cast to
        // int drops any fraction, so this suits grids on whole coordinates; a tile off the ground
        // fails the test from in here.
        std::vector<std::tuple<std::string, int, int>> out;
        for (engine::Transform* t : installer->transform()->children()) {
            const Vector3 p = t->position();
            EXPECT_FLOAT_EQ(p.y, 0.0f);
            out.emplace_back(t->gameObject()->name(), static_cast<int>(p.x), static_cast<int>(p.z));
        }
        return out;
    }
};

TEST_F(TileInstallerTest, GridBoundsAreTruncatedOrderedInclusiveAndStepped) {
    struct Case {
        const char* what;
        Vector3 start, end;
        int gapX, gapZ;
        std::vector<std::pair<int, int>> cells;  // (x, z) in placement order
        const char* xRange;
        const char* zRange;
    };
    // x is the outer loop and z the inner one. Truncation turns -1.7 into -1, where rounding down
    // would give -2, and 2.9 into 2. With gaps 2 and 4 over 0..5 and 0..1, x takes 0, 2, 4 and
    // stops before 6, while z takes 0 alone.
    const std::vector<Case> cases = {
        {"swapped corners", {4, 0, 2}, {0, 0, 0}, 2, 1,
         {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}, {4, 0}, {4, 1}, {4, 2}}, "0,4", "0,2"},
        {"bounds truncated toward zero", {-1.7f, 0, 0.9f}, {2.9f, 0, 2.2f}, 1, 2,
         {{-1, 0}, {-1, 2}, {0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}}, "-1,2", "0,2"},
        {"upper bound included", {0, 0, 0}, {3, 0, 3}, 3, 3, {{0, 0}, {0, 3}, {3, 0}, {3, 3}}, "0,3", "0,3"},
        {"steps past the bound stop", {0, 0, 0}, {5, 0, 1}, 2, 4, {{0, 0}, {2, 0}, {4, 0}}, "0,5", "0,1"},
        {"a single cell", {2, 0, 2}, {2, 0, 2}, 1, 1, {{2, 2}}, "2,2", "2,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        // A single tile makes every pick the same, so the random source can't affect the expected
        // names.
        csTileInstaller* installer = Install({"Tiles/A"}, {1}, c.start, c.end, c.gapX, c.gapZ);
        std::vector<std::tuple<std::string, int, int>> expected;
        for (auto [x, z] : c.cells) expected.emplace_back("A(Clone)", x, z);
        EXPECT_EQ(Placed(installer), expected);
        std::vector<std::string> info;
        for (const auto& [level, text] : log.lines())
            if (level == engine::LogLevel::Info) info.push_back(text);
        // The whole list is compared, so an additional Info line, a missing one or a changed order
        // fails, as does a range printed before its corners are swapped or truncated.
        EXPECT_EQ(info, (std::vector<std::string>{"start", "1", c.xRange, c.zRange}));
        engine::DestroyImmediate(installer->gameObject());
    }
}

// A draw g in [0, total) takes the first tile whose running sum exceeds g: a weight of 0 never
// comes up; equal weights share the cells as the seeded source decides.
TEST_F(TileInstallerTest, PicksHonourTheWeightsWithASeededSource) {
    struct Case {
        std::vector<int> ratios;
        std::string total;
    };
    for (const Case& c : {Case{{0, 1}, "2"}, Case{{1, 0}, "1"}, Case{{1, 1}, "2"}}) {
        const std::vector<int>& r = c.ratios;
        SCOPED_TRACE("ratios " + std::to_string(r[0]) + ", " + std::to_string(r[1]));
        const int total = r[0] + r[1];
        // The draws the installer will make, one per cell in order.
        engine::Random::InitState(42);
        std::vector<std::string> expected;
        // The area 0..4 by 0..4 with both ends included has 5 x 5 = 25 cells, one draw each.
        for (int i = 0; i < 25; ++i) {
            // The upper bound is exclusive. Ratios {1, 1} give g = 0 for A and 1 for B; {0, 1}
            // give g = 0, which is not below 0, so B is taken.
            const int g = engine::Random::Range(0, total);
            expected.push_back(g < r[0] ? "A(Clone)" : "B(Clone)");
        }
        engine::Random::InitState(42);
        csTileInstaller* installer = Install({"Tiles/A", "Tiles/B"}, r, {0, 0, 0}, {4, 0, 4}, 1, 1);
        std::vector<std::string> names;
        for (const auto& [name, x, z] : Placed(installer)) names.push_back(name);
        EXPECT_EQ(names, expected);
        const std::set<std::string> kinds(names.begin(), names.end());
        if (r[0] == 0) {
            EXPECT_EQ(kinds, std::set<std::string>{"B(Clone)"});
        }
        if (r[1] == 0) {
            EXPECT_EQ(kinds, std::set<std::string>{"A(Clone)"});
        }
        // Relies on seed 42 yielding both values within 25 draws; the seed is fixed, so the
        // outcome repeats from run to run.
        if (r[0] == r[1]) {
            EXPECT_EQ(kinds.size(), 2u) << "both weights drawn over 25 cells";
        }
        engine::DestroyImmediate(installer->gameObject());
    }
}

TEST_F(TileInstallerTest, BadInputLogsAndPlacesNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> tiles;
        std::vector<int> ratios;
        int gapX, gapZ;
        const char* line;
        engine::LogLevel level;
    };
    // A count mismatch is expected at Info level, the other faults at Error. The ratios {0, 0}
    // match the tile count, so they get past that check and reach the one on the sum.
    const std::vector<Case> cases = {
        {"more tiles than ratios", {"Tiles/A", "Tiles/B"}, {1}, 1, 1, "타일과 비율의 수가 맞지 않아요",
         engine::LogLevel::Info},
        {"more ratios than tiles", {"Tiles/A"}, {1, 1}, 1, 1, "타일과 비율의 수가 맞지 않아요",
         engine::LogLevel::Info},
        {"no tiles at all", {}, {}, 1, 1, "no tiles", engine::LogLevel::Error},
        {"x gap of 0", {"Tiles/A"}, {1}, 0, 1, "gaps must be positive", engine::LogLevel::Error},
        {"negative z gap", {"Tiles/A"}, {1}, 1, -2, "gaps must be positive", engine::LogLevel::Error},
        {"ratios adding up to 0", {"Tiles/A", "Tiles/B"}, {0, 0}, 1, 1, "add up to 0", engine::LogLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        // With gaps of 1 this area would hold 16 tiles, so having no children means the input was
        // refused, not that the grid was empty.
        csTileInstaller* installer = Install(c.tiles, c.ratios, {0, 0, 0}, {3, 0, 3}, c.gapX, c.gapZ);
        EXPECT_EQ(installer->transform()->childCount(), 0);
        // Level and text must match on the same line; the right words at another level don't
        // count.
        bool found = false;
        for (const auto& [level, text] : log.lines())
            if (level == c.level && text.find(c.line) != std::string::npos) found = true;
        EXPECT_TRUE(found) << c.line;
        engine::DestroyImmediate(installer->gameObject());
    }
}

// A missing tile template is reported and its cells stay empty; the others are placed.
TEST_F(TileInstallerTest, MissingTileTemplateLeavesItsCellsEmpty) {
    engine::LogCapture log;
    csTileInstaller* installer = Install({"Tiles/Gone", "Tiles/B"}, {1, 1}, {0, 0, 0}, {4, 0, 4}, 1, 1);
    EXPECT_TRUE(log.Contains("no tile template Tiles/Gone"));
    const auto placed = Placed(installer);
    // Both bounds are strict: some cells must hold B and some must be empty. This test sets no
    // seed, but with even weights the chance of 25 equal picks is 2 in 2^25, about 1 in 17
    // million.
    EXPECT_GT(placed.size(), 0u);
    EXPECT_LT(placed.size(), 25u);
    for (const auto& [name, x, z] : placed) EXPECT_EQ(name, "B(Clone)");
}

TEST_F(TileInstallerTest, DisablingDestroysEveryChild) {
    csTileInstaller* installer = Install({"Tiles/A"}, {1}, {0, 0, 0}, {2, 0, 2}, 1, 1);
    // A bystander outside the installer's hierarchy, to show that the clean-up reaches no further
    // than the children.
    engine::GameObject* other = engine::GameObject::Create("KeptOutside");
    ASSERT_EQ(installer->transform()->childCount(), 9);
    // References are taken while the tiles are still children. They turn false once their object
    // is destroyed, which tells destroyed tiles from merely detached ones.
    std::vector<engine::Ref<engine::GameObject>> tiles;
    for (engine::Transform* t : installer->transform()->children()) tiles.emplace_back(t->gameObject());
    installer->SetEnabled(false);
    // One frame passes before the checks, so destruction deferred to the end of a frame is
    // accepted too.
    Step();
    EXPECT_EQ(installer->transform()->childCount(), 0);
    for (const auto& t : tiles) EXPECT_FALSE(t);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(other));
}

// ---- door ----

// spd 0.5 at 1/8 s frames: 1/16 per frame, past 1.13 at the 19th frame (1.1875), where it stays.
TEST_F(GimmickDressingTest, DoorRisesOnlyWhileItsTriggerIsInactiveAndStopsAbove113) {
    struct Case {
        const char* what;
        int hideTriggerAfter;  // frames; -1: never
        bool destroyTrigger;
        float heightAfter40;
        bool removed;
    };
    // The climb needs 19 frames. A guard that falls after 10 leaves 30 of the 40, so every
    // released door has time to reach its final height.
    const std::vector<Case> cases = {
        {"guard never falls", -1, false, 0.0f, false},
        {"guard gone from the start", 0, false, 1.1875f, true},
        {"guard falls after 10 frames", 10, false, 1.1875f, true},
        {"guard object destroyed", 5, true, 1.1875f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        // The wall puts the door at world height 2, already above 1.13. The door can rise only if
        // its limit is measured in local height, which is also what is recorded below.
        wall->transform()->SetPosition({0, 2, 0});
        engine::GameObject* door = engine::GameObject::Create("Door", wall->transform());
        engine::GameObject* guard = engine::GameObject::Create("Guard");
        auto* gate = door->AddComponent<csAutoDoor>();
        gate->m_trigger = guard;
        gate->spd = 0.5f;
        std::vector<float> heights;
        for (int f = 0; f < 40; ++f) {
            // The change comes before the step, so the door sees it in that same frame. A value of
            // -1 never equals f.
            if (f == c.hideTriggerAfter) {
                if (c.destroyTrigger)
                    engine::DestroyImmediate(guard);
                else
                    guard->SetActive(false);
            }
            StepEighths();
            heights.push_back(door->transform()->localPosition().y);
        }
        EXPECT_FLOAT_EQ(heights.back(), c.heightAfter40);
        // Looked up afresh, since the gate removes itself once it is done and the pointer held
        // above would then dangle.
        EXPECT_EQ(door->GetComponent<csAutoDoor>() == nullptr, c.removed);
        // The last height before the guard went. With 0 there is no earlier frame, and the index
        // would be -1.
        if (c.hideTriggerAfter > 0) {
            EXPECT_FLOAT_EQ(heights[c.hideTriggerAfter - 1], 0.0f) << "rose while guarded";
        }
        for (size_t i = 1; i < heights.size(); ++i) EXPECT_GE(heights[i], heights[i - 1]);
        // The door is a child of the wall and goes with it. The guard stands apart and is
        // destroyed separately, unless the case already did so.
        engine::DestroyImmediate(wall);
        if (!c.destroyTrigger) engine::DestroyImmediate(guard);
    }
}

// ---- spinners ----

TEST_F(GimmickDressingTest, SpinnersTurnAboutTheirLocalVerticalAxis) {
    engine::GameObject* tilted = engine::GameObject::Create("Mill");
    // The tilt separates the local vertical from the world one, so a spin about the world axis
    // would fail.
    tilted->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 30));
    engine::GameObject* a = engine::GameObject::Create("BladesA", tilted->transform());
    engine::GameObject* b = engine::GameObject::Create("BladesB", tilted->transform());
    auto* selfSpin = a->AddComponent<csSelfSpin>();
    selfSpin->m_spnSpd = 90;
    auto* spinSelf = b->AddComponent<csSpinSelf>();
    spinSelf->spinSpd = -45;
    EXPECT_EQ(selfSpin->m_tran.get(), a->transform());
    EXPECT_EQ(spinSelf->m_tran.get(), b->transform());
    // 8 frames of 1/8 s make one second, so the speeds in degrees per second equal the expected
    // angles, 90 and -45.
    StepEighths(8);
    const engine::Quaternion expectA = engine::Quaternion::Euler(0, 90, 0);
    const engine::Quaternion expectB = engine::Quaternion::Euler(0, -45, 0);
    // Compares turned vectors rather than quaternions, because q and -q describe the same
    // rotation.
    EXPECT_TRUE(Near(a->transform()->localRotation() * Vector3::forward, expectA * Vector3::forward));
    EXPECT_TRUE(Near(b->transform()->localRotation() * Vector3::forward, expectB * Vector3::forward));
    EXPECT_TRUE(Near(a->transform()->up(), tilted->transform()->up())) << "axis stays the local vertical";
}

// ---- starter ----

// The starter sits under the placement ground; hiding the ground at battle start switches on
// its gimmicks, which were off until then.
TEST_F(GimmickDressingTest, StarterEnablesItsGimmicksWhenTheGroundIsHidden) {
    engine::LogCapture log;
    engine::GameObject* ground = engine::GameObject::Create("PlayerInstallGround");
    ground->AddComponent<csPlayerInstallGround>();
    engine::GameObject* starterObj = engine::GameObject::Create("GimmickStarter", ground->transform());
    std::vector<csAddForce*> boulders;
    for (int i = 0; i < 2; ++i) {
        // The boulders are not under the ground, so hiding it leaves their objects active. With
        // gravity off, any movement along x comes from the push.
        engine::GameObject* go = engine::GameObject::Create("Boulder" + std::to_string(i));
        go->transform()->SetPosition({0, 10, 3.0f * i});
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        go->AddComponent<engine::SphereCollider>();
        auto* push = go->AddComponent<csAddForce>();
        // Switched off before a frame has run, so the push is still unspent when the starter
        // enables it.
        push->SetEnabled(false);
        push->forceDir_worldAxis = {1, 0, 0};
        push->forcePwr = 50;
        boulders.push_back(push);
    }
    auto* starter = starterObj->AddComponent<csGimmickStarter>();
    // The list is filled after the component was added, so the count of 2 logged later must be
    // read when the ground is hidden.
    for (auto* b : boulders) starter->m_gimmicks.emplace_back(b);
    EXPECT_TRUE(log.Contains("FF"));
    Step(10);
    for (auto* b : boulders) {
        EXPECT_FALSE(b->enabled());
        EXPECT_FLOAT_EQ(b->transform()->position().x, 0.0f);
    }
    ground->SetActive(false);
    // Checked before the next step: the starter reacts within the SetActive call, and once.
    EXPECT_EQ(log.Count("GimmickStarter - gimmick count : 2"), 1);
    Step(30);
    for (auto* b : boulders) {
        EXPECT_TRUE(b->enabled());
        EXPECT_GT(b->transform()->position().x, 0.1f) << "rolling after its push";
        EXPECT_GT(b->lastVelocity.x, 0.0f);
    }
}

// ---- limiter ----

TEST_F(GimmickDressingTest, LimiterSwitchesItsColliderOffForAUnitBodyOnly) {
    BuildField();
    engine::GameObject* ground = engine::GameObject::Create("PlayerInstallGround");
    ground->transform()->SetPosition({-10, 0.5f, 0});
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({4, 1, 4});
    auto* limiter = ground->AddComponent<csPlayerInstall_Limiter>();
    EXPECT_EQ(limiter->m_limit, 1);

    // A crate with a body passes through: its name is logged, the collider stays on.
    engine::LogCapture log;
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->transform()->SetPosition({-10, 0.5f, 0});
    // Kinematic, so the crate stays inside the trigger instead of falling or being pushed out.
    crate->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    crate->AddComponent<engine::BoxCollider>();
    Step(3);
    EXPECT_EQ(limiter->m_col.get(), box);
    EXPECT_TRUE(log.Contains("Crate"));
    EXPECT_TRUE(box->enabled());

    // The developer key only logs.
    engine::Input::InjectKey(engine::KeyCode::A, true);
    Step();
    engine::Input::InjectKey(engine::KeyCode::A, false);
    EXPECT_EQ(log.Count("플레이어 인스톨 그라운드에서 충돌영역이 없음"), 1);
    EXPECT_TRUE(box->enabled());

    // The trigger spans x from -12 to -8 and z from -2 to 2, so the unit at z = 1 stands inside
    // it.
    CharacterFSMController* unit = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 1});
    ASSERT_NE(unit, nullptr);
    Step(3);
    EXPECT_TRUE(log.Contains(CapsuleOf(unit)->name()));
    EXPECT_FALSE(box->enabled());
}

TEST_F(GimmickDressingTest, LimiterWithoutColliderLogsAndRemovesItsObject) {
    engine::LogCapture log;
    engine::GameObject* ground = engine::GameObject::Create("PlayerInstallGround");
    ground->AddComponent<csPlayerInstall_Limiter>();
    // Taken before stepping, because the raw pointer is no longer valid once the limiter has
    // removed its object.
    engine::Ref<engine::GameObject> ref(ground);
    Step(2);
    EXPECT_FALSE(ref);
    bool error = false;
    // The developer key logs this same text, so the level is compared as well.
    for (const auto& [level, text] : log.lines())
        error |= level == engine::LogLevel::Error && text == "플레이어 인스톨 그라운드에서 충돌영역이 없음";
    EXPECT_TRUE(error);
}

}  // namespace
}  // namespace battle_test

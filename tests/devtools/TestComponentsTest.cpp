// The hand-testing components: the wanderer's goals, the battle starter's result log and the
// bomb's shake text.
#include <algorithm>
#include <mutex>

#include "battle/BattleFixture.h"
#include "devtools/TestComponents.h"
#include "engine/Log.h"

namespace devtools_test {

using namespace BattleGame;
using battle_test::BattleFixture;

// Runs the hand-testing components on a simulated battle field and judges them by their public
// state and by what they log. The fixture adds a log sink before a test and removes it afterwards;
// the sink and the counting helper share one list under a mutex. Wanderer tests place the target
// points first, then the wanderer, then step frames. Battle starter tests press a button and
// follow the field manager's end flag and end event. The bomb text test needs no field and does
// without the fixture.
class TestComponentsTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        sink_ = engine::Log::AddSink([this](engine::LogLevel, const std::string& text) {
            std::lock_guard lock(logMutex_);
            log_.push_back(text);
        });
    }
    // The sink's closure holds this fixture, so it has to be gone before the fixture is destroyed.
    // It goes before the base teardown, so lines logged there are not recorded.
    void TearDown() override {
        engine::Log::RemoveSink(sink_);
        BattleFixture::TearDown();
    }
    // Compares whole lines, so a line that merely contains the text does not count.
    int Logged(std::string_view text) {
        std::lock_guard lock(logMutex_);
        return static_cast<int>(std::count(log_.begin(), log_.end(), std::string(text)));
    }

    // "TargetPoints" with a child at each offset from the origin.
    static void AddTargets(const std::vector<engine::Vector3>& points) {
        engine::GameObject* targets = engine::GameObject::Create(CharacterMovement::kTargetsName);
        for (const engine::Vector3& p : points)
            engine::GameObject::Create("Point", targets->transform())->transform()->SetPosition(p);
    }
    // Object and agent are both put at the start before the component is added, so the component
    // begins from a settled position.
    static CharacterMovement* AddWanderer(const engine::Vector3& at) {
        engine::GameObject* go = engine::GameObject::Create("Wanderer");
        go->transform()->SetPosition(at);
        go->AddComponent<engine::NavAgent>()->Warp(at);
        return go->AddComponent<CharacterMovement>();
    }

private:
    int sink_ = -1;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// ---- CharacterMovement ----

TEST_F(TestComponentsTest, WandererWithinReachPicksEveryFrameAndStaysInRange) {
    BuildField();
    // Every goal is within reach of the start, so each frame is an arrival.
    AddTargets({{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}});
    CharacterMovement* wanderer = AddWanderer({0, 0, 0});
    std::vector<int> seen;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        ASSERT_TRUE(wanderer->enabled());
        seen.push_back(wanderer->goalIndex());
    }
    // At least one pick per frame is asked for, which leaves room for an extra one.
    EXPECT_GE(wanderer->picks(), 120);
    for (int index : seen) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 3);
    }
    // Uniform over the children: each comes up.
    for (int index = 0; index < 3; ++index)
        EXPECT_NE(std::find(seen.begin(), seen.end(), index), seen.end()) << index;
}

TEST_F(TestComponentsTest, WandererKeepsAFarGoalUntilItGetsClose) {
    BuildField();
    AddTargets({{15, 0, 8}, {-15, 0, -8}});
    CharacterMovement* wanderer = AddWanderer({0, 0, 0});
    // Both points lie sqrt(15*15 + 8*8) = 17 units away, so the result does not depend on which
    // one is picked first.
    Step(5);
    EXPECT_EQ(wanderer->picks(), 1) << "17 units away is not an arrival";
    // Copied before the walk, because goalIndex() may name another point after the next pick.
    const engine::Vector3 goal = engine::GameObject::Find(CharacterMovement::kTargetsName)
                                     ->transform()
                                     ->GetChild(wanderer->goalIndex())
                                     ->position();
    // Walking there, it re-picks once within reach.
    for (int frame = 0; frame < 60 * 20 && wanderer->picks() == 1; ++frame) Step();
    EXPECT_GE(wanderer->picks(), 2);
    // The loop ends on the frame of the new pick, so the wanderer still stands near the old goal.
    // The half unit allows for movement within that frame.
    EXPECT_LE(engine::Vector3::Distance(wanderer->transform()->position(), goal),
              CharacterMovement::kReachDistance + 0.5f);
}

TEST_F(TestComponentsTest, WandererWithoutTargetPointsDisablesItself) {
    BuildField();
    CharacterMovement* wanderer = AddWanderer({0, 0, 0});
    Step(2);
    EXPECT_FALSE(wanderer->enabled());
    EXPECT_EQ(wanderer->picks(), 0);
}

// ---- TestGameController ----

TEST_F(TestComponentsTest, BattleStarterLogsOncePerSettledBattleWhileEnabled) {
    BuildField();
    AddUnit(1, ECampSort::Player, {-3, 0, 0}, 10);
    AddUnit(101, ECampSort::Enemy, {3, 0, 0});
    engine::GameObject* go = engine::GameObject::Create("StartButton");
    auto* button = go->AddComponent<engine::Button>();
    auto* controller = go->AddComponent<TestGameController>();
    controller->StartButton = button;
    Step();

    button->onClick.Invoke();
    FieldInfoForTest* field = FieldInfoForTest::TryInstance();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->StartFlag());
    Step();
    button->onClick.Invoke();  // under way: ignored
    EXPECT_EQ(Logged("Test battle already running; start ignored"), 1);
    for (int second = 0; second < 60 && !field->EndProcessDoneFlag; ++second) StepSeconds(1);
    ASSERT_TRUE(field->EndProcessDoneFlag) << "the battle did not settle within a minute";
    StepSeconds(2);
    // Either side may win; the sum checks for one result line whoever it was. The two extra
    // seconds before it would let a repeated line show up.
    EXPECT_EQ(Logged("플레이어 승리!!!") + Logged("적 승리!!!"), 1);

    // Disabled, it neither starts nor hears an end.
    controller->SetEnabled(false);
    button->onClick.Invoke();
    EXPECT_TRUE(field->EndProcessDoneFlag) << "no new battle started";
    field->EndEventFunction.Invoke(true);
    EXPECT_EQ(Logged("플레이어 승리!!!") + Logged("적 승리!!!"), 1);
    // Enabled again, it hears the next one.
    const int lossesBefore = Logged("적 승리!!!");
    controller->SetEnabled(true);
    field->EndEventFunction.Invoke(false);
    EXPECT_EQ(Logged("적 승리!!!"), lossesBefore + 1);
}

TEST_F(TestComponentsTest, BattleStarterLeavesNoManagerBehindWhenRemoved) {
    engine::GameObject* go = engine::GameObject::Create("StartButton");
    go->AddComponent<TestGameController>();
    ASSERT_NE(FieldInfoForTest::TryInstance(), nullptr) << "enabling subscribes to the manager";
    // With the manager gone first, the controller is removed while there is none to unsubscribe
    // from.
    engine::DestroyImmediate(FieldInfoForTest::TryInstance()->gameObject());
    // Leaving must not make a new manager just to unsubscribe.
    engine::DestroyImmediate(go);
    EXPECT_EQ(FieldInfoForTest::TryInstance(), nullptr);
}

// ---- BombShakeController ----

TEST(BombShakeText, DistanceGivesClampedAndRawStrength) {
    // The rows fit a raw strength of 1 - distance / 200. At 300 that is 1 - 1.5 = -0.5, printed
    // last, while the middle number is clamped to 0.
    const struct {
        float distance;
        const char* text;
    } cases[] = {
        {0, "0 -> 1 > 1"},
        {100, "100 -> 0.5 > 0.5"},
        {200, "200 -> 0 > 0"},
        {300, "300 -> 0 > -0.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(BombShakeController::ShakeText(c.distance), c.text) << c.distance;
}

}  // namespace devtools_test

// Projectiles: the state and handler each path chooses, contact with the first living enemy body,
// impact and piercing, the disappearance check and the flight's limits, reuse by the other camp.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ProjectileFixture.h"
#include "battle/combat/Sensing.h"
#include "engine/Log.h"

namespace projectile_test {
namespace {

// Shots are fired at standing units or bare markers, simulated time is stepped, and the tests then
// compare the recorded hits and whether the shot is still active. The routing test instead swaps a
// projectile's states for recorders and reads the transitions from a journal. Table-driven flights
// rebuild the scene for each row, so hits, pools and fields do not leak between rows. Field
// limits, hit points and deaths are set after the battle has started, and shots are fired after
// that, since starting it through the fixture resets the lowest height. Timings rest on distance
// divided by shot speed, with some margin for stepping.
class ProjectileTest : public ProjectileFixture {};

// ---- paths and message routing ----

// Notes "<label>:enter", ":exit" and ":msg <type>".
class RouteRecorder : public StateBase {
public:
    // The journal is borrowed, not owned, and is shared by the recorders of one projectile, so
    // lines from different states stay in the order in which they happened.
    RouteRecorder(FSMController* owner, std::string label, Lines* journal)
        : StateBase(owner), label_(std::move(label)), journal_(journal) {}
    int OnStateEnter() override { return Note("enter"); }
    int OnStateExit() override { return Note("exit"); }
    // Both updates write nothing, so the journal holds transitions and messages alone.
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override { return -1; }
    // Writes the enum's integer value, which is why the expected lines below end in numbers.
    void ReceiveMessageFromFSMController(Message& message) override {
        Note("msg " + std::to_string(static_cast<int>(message.MessageType)));
    }

private:
    // Returns the same -1 as the updates, so enter and exit can log and return in one expression.
    int Note(const std::string& what) {
        journal_->push_back(label_ + ":" + what);
        return -1;
    }
    std::string label_;
    Lines* journal_;
};

// Replaces the projectile's real states with recorders and sends one fixed message sequence down
// every configured path. What is tested is the routing alone: which state becomes current, and
// which messages the chosen handler forwards, drops or turns into a transition.
TEST_F(ProjectileTest, EachPathChoosesItsFlightStateAndHandler) {
    BuildField();
    CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-6, 0, 0});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {6, 0, 0});
    Start({archer, skeleton});

    // What arrives after the configuration, in this order, and each step's lines.
    const std::vector<EMessageType> sequence = {EMessageType::SetTargetDirectionToThrownObj,
                                                EMessageType::TargetCandidateComeMessage,
                                                EMessageType::BackToTheHomingState,
                                                EMessageType::AttackAnimEndMessage,
                                                EMessageType::HitMessage,
                                                EMessageType::GoToHitToTargetAndDisappearStateMessage,
                                                EMessageType::TargetCandidateComeMessage,
                                                EMessageType::BackToTheHomingState};
    // Expected lines of a transition caused by a message. change("Homing", "Impact", 12) gives
    // "Homing:exit", "Impact:enter", "Impact:msg 12": the old state leaves first, and the message
    // that caused the change goes to the new state.
    auto change = [](const std::string& from, const std::string& to, int type) {
        return Lines{from + ":exit", to + ":enter", to + ":msg " + std::to_string(type)};
    };
    // The launch message re-enters the flight state, so even Straight to Straight logs an exit and
    // an enter. The homing request is dropped both in flight and after impact, which leaves a
    // straight shot in Impact.
    const std::vector<Lines> straight = {change("Straight", "Straight", 9), {"Straight:msg 1"}, {}, {}, {},
                                         change("Straight", "Impact", 12),  {"Impact:msg 1"},   {}};
    // Differs from the straight path in the homing request: it restarts Homing in flight and, as
    // the last step, leads from Impact back to Homing. That return is what a piercing homing shot
    // needs to seek another unit.
    const std::vector<Lines> chase = {
        change("Homing", "Homing", 9),  {"Homing:msg 1"}, change("Homing", "Homing", 17), {}, {},
        change("Homing", "Impact", 12), {"Impact:msg 1"}, change("Impact", "Homing", 17)};
    // The wave stays in one state throughout. It alone gets the end of the attack animation, and
    // the impact message that moves the other paths to Impact has no effect here.
    const std::vector<Lines> wave = {
        change("Wave", "Wave", 9), {"Wave:msg 1"}, {}, {"Wave:msg 15"}, {}, {}, {"Wave:msg 1"}, {}};
    // One empty entry per message, which is not the same as an empty list: the messages are still
    // sent, and silence is expected after each of them.
    const std::vector<Lines> nothing(sequence.size());

    struct Case {
        const char* name;
        EThrowable kind;
        EShotPath path;
        bool configured;
        Lines onConfigure;
        std::vector<Lines> steps;  // empty: refused, nothing sent
    };
    // There are two kinds of refusal. Paths without a projectile return false, and the full
    // sequence is then sent to prove that nothing reacts. A homing-only actor on a straight or
    // wave path must also log its refusal, and its empty step list selects that check.
    const std::vector<Case> cases = {
        {"straight", kArrow, EShotPath::Normal, true, {"Straight:enter"}, straight},
        {"chase1", kArrow, EShotPath::Chase1, true, {"Homing:enter"}, chase},
        {"chase2", kArrow, EShotPath::Chase2, true, {"Homing:enter"}, chase},
        {"wave", kArrow, EShotPath::ElectronicWave, true, {"Wave:enter"}, wave},
        {"no path", kArrow, EShotPath::None, false, {}, nothing},
        {"instant bullet", kArrow, EShotPath::InstantBullet, false, {}, nothing},
        {"homing actor, chase1", kHoming, EShotPath::Chase1, true, {"Homing:enter"}, chase},
        {"homing actor, chase2", kHoming, EShotPath::Chase2, true, {"Homing:enter"}, chase},
        {"homing actor, straight", kHoming, EShotPath::Normal, false, {}, {}},
        {"homing actor, wave", kHoming, EShotPath::ElectronicWave, false, {}, {}},
    };
    // Looked up with at(), so a projectile owning a state that is not listed here throws and fails
    // the test instead of going unrecorded.
    const std::map<EState, std::string> labels = {{EState::MoveToTargetState, "Straight"},
                                                  {EState::HitToTargetAndDisappearState, "Impact"},
                                                  {EState::MoveToTargetByHomingState, "Homing"},
                                                  {EState::HitProcessStateForEletronicWave, "Wave"}};
    auto& factory = FieldInfoForTest::Instance()->ThrowbleObjectFactory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowbleObject* shot = factory->Create(c.kind);
        ASSERT_NE(shot, nullptr);
        Lines journal;
        // Keeps the ids and swaps the objects behind them, so the projectile's own transition code
        // finds the recorders when it looks up a state.
        for (auto& [id, state] : shot->_stateInstanceList)
            state = std::make_unique<RouteRecorder>(shot, labels.at(id), &journal);
        // Assigning the recorders destroyed the former states, so a pointer to one of them would
        // dangle. Starting from null also makes configuration log an enter with no exit before it,
        // and clearing the handler keeps a refused path from using an earlier one.
        shot->_currentState = nullptr;
        shot->_receiveMessageFunc = nullptr;

        engine::LogCapture log;
        EXPECT_EQ(shot->SetFSMProperty(c.path), c.configured);
        // The exchange hands over the lines and empties the journal, so every later comparison
        // sees the lines of its own step only.
        EXPECT_EQ(std::exchange(journal, {}), c.onConfigure);
        // A path with a projectile whose state the actor lacks is refused aloud.
        if (c.steps.empty()) {
            EXPECT_TRUE(log.Contains("this projectile has no")) << c.name;
        }
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            std::unique_ptr<Message> message = MessagePool::MakeMessage(sequence[i]);
            shot->ReceiveMessage(*message);
            EXPECT_EQ(std::exchange(journal, {}), c.steps[i]);
        }
        shot->ReturnToPool();
    }
}

// ---- contact ----

TEST_F(ProjectileTest, AShotStrikesTheFirstLivingEnemyBodyItTouches) {
    // Something stands on the line of fire between the shooter and the aimed unit.
    enum class Obstacle { Enemy, Colleague, DeadEnemy, FuselageWithoutLink };
    // The struck name tells the rows apart: "Obstacle" means the shot stopped at the body in its
    // way, "Target" that it went through that body and reached the aimed unit.
    struct Case {
        const char* name;
        Obstacle obstacle;
        const char* struck;
    };
    const Case cases[] = {
        {"an enemy in front of the target is struck instead", Obstacle::Enemy, "Obstacle"},
        {"a unit of the shooter's camp is passed", Obstacle::Colleague, "Target"},
        {"a dead enemy is passed", Obstacle::DeadEnemy, "Target"},
        {"a fuselage without its unit link is passed", Obstacle::FuselageWithoutLink, "Target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the body, so every row first tears that scene
        // down and builds a new one. The last row's scene is left to the framework's own TearDown.
        TearDown();
        SetUp();
        BuildField();
        CharacterFSMController* archer = Named(AddUnit(kArcher, ECampSort::Player, {-8, 0, 0}), "Archer");
        CharacterFSMController* target = Named(AddUnit(kSkeleton, ECampSort::Enemy, {4, 0, 0}), "Target");
        std::vector<CharacterFSMController*> units{archer, target};
        if (c.obstacle == Obstacle::Enemy || c.obstacle == Obstacle::DeadEnemy)
            units.push_back(Named(AddUnit(kSkeleton, ECampSort::Enemy, {-2, 0, 0}), "Obstacle"));
        if (c.obstacle == Obstacle::Colleague)
            units.push_back(Named(AddUnit(kSwordsman, ECampSort::Player, {-2, 0, 0}), "Obstacle"));
        if (c.obstacle == Obstacle::FuselageWithoutLink) {
            // A bare object on the enemy fuselage layer: contact by layer alone would accept it,
            // but no unit can be reached through it.
            engine::GameObject* post = engine::GameObject::Create("Post");
            post->SetLayer(TagAndLayerInfo::EnemyFuselageLayer);
            post->transform()->SetPosition({-2, 0, 0});
            auto* capsule = post->AddComponent<engine::CapsuleCollider>();
            capsule->SetTrigger(true);
            capsule->SetHeight(3);
            // Half of the height of 3, so the capsule rises from the ground into the line of fire.
            capsule->SetCenter({0, 1.5f, 0});
        }
        Start(units);
        // The obstacle was added last, so back() is that unit. Only its hit points and dead flag
        // change here; its body stays in the way, so the shot has to judge by the unit's state and
        // not by contact alone.
        if (c.obstacle == Obstacle::DeadEnemy) Kill(units.back());

        // The target is 12 units away, about 0.6 s at speed 20, so the one second stepped next
        // covers the flight and the impact.
        ThrowbleObject* shot = Fire(archer, target, ShotSkill(EShotPath::Normal, 20), kArrow);
        StepSeconds(1.0f);
        EXPECT_EQ(HitTargets(), Lines{c.struck});
        // Asserted and not merely expected, because the next line indexes the first hit.
        ASSERT_EQ(seen.hits.size(), 1u);
        EXPECT_EQ(seen.hits[0].attacker, "Archer");
        EXPECT_FALSE(Out(shot)) << "one hit uses the piercing up";
        TakeHits();
    }
}

// ---- impact and piercing ----

TEST_F(ProjectileTest, PiercingDecidesHitsRehomingAndReturn) {
    struct Case {
        EShotPath path;
        int piercing;
        Lines struck;
        bool outAfterFlight;
    };
    // A piercing of 0 behaves like 1: one hit, then back to the pool. With 3, the path decides:
    // the straight shot stays out without striking again, Chase1 returns after its first hit, and
    // Chase2 spends all three on A, B and C.
    const Case cases[] = {
        {EShotPath::Normal, 0, {"A"}, false},
        {EShotPath::Normal, 1, {"A"}, false},
        // Flies on through the others without striking, until its check returns it.
        {EShotPath::Normal, 3, {"A"}, true},
        {EShotPath::Chase1, 0, {"A"}, false},
        {EShotPath::Chase1, 1, {"A"}, false},
        // Piercing left, but a first-path homing shot goes back right after its hit.
        {EShotPath::Chase1, 3, {"A"}, false},
        {EShotPath::Chase2, 0, {"A"}, false},
        {EShotPath::Chase2, 1, {"A"}, false},
        // Homes anew on the nearest living enemy after the first and second hits.
        {EShotPath::Chase2, 3, {"A", "B", "C"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ShotPathName(c.path)) + " x" + std::to_string(c.piercing));
        TearDown();
        SetUp();
        BuildField();
        CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
        std::vector<CharacterFSMController*> enemies;
        // A, B and C stand 3 units apart on the line of fire, so a straight shot passes through
        // all of them and the nearest living enemy after each kill is the next in the row.
        for (const auto& [name, x] : {std::pair{"A", 0.0f}, std::pair{"B", 3.0f}, std::pair{"C", 6.0f}})
            enemies.push_back(Named(AddUnit(kSkeleton, ECampSort::Enemy, {x, 0, 0}), name));
        std::vector<CharacterFSMController*> units = enemies;
        units.push_back(archer);
        Start(units);
        // Every hit kills, so a re-homing shot has to look for the next unit.
        for (CharacterFSMController* enemy : enemies) enemy->ObjDataBaseProperty.CurrentHP = 1;

        // At speed 12 the 14 units to C take about 1.2 s. After the 2.5 s stepped below, a
        // straight shot has covered 30 units and is far beyond the camera's edge at x = 10.
        ThrowbleObject* shot = Fire(archer, enemies[0], ShotSkill(c.path, 12, c.piercing), kArrow);
        // The damage of each hit is the shooter's at the moment of impact.
        archer->ObjDataBaseProperty.AttackDamage = 33;
        StepSeconds(2.5f);
        EXPECT_EQ(HitTargets(), c.struck);
        for (const HitRecord& hit : seen.hits) EXPECT_FLOAT_EQ(hit.damage, 33);
        EXPECT_EQ(Out(shot), c.outAfterFlight);
        if (c.outAfterFlight) {
            // The units it passed have left its capsule again.
            EXPECT_TRUE(shot->ObjDataBaseProperty.TargetCandidateList.Empty());
            // The shot still moves, but it never went back to the flight state after its hit,
            // which is why B and C were not struck.
            EXPECT_EQ(shot->EnumOFCurrentState, EState::HitToTargetAndDisappearState);
            // Falling slightly, it is kept while living enemies stand below it.
            StepSeconds(1.5f);
            EXPECT_TRUE(Out(shot));
            // A already died from its hit, so with B and C dead no living enemy is left to keep
            // the shot out, and a single step must return it.
            Kill(enemies[1]);
            Kill(enemies[2]);
            Step();
            EXPECT_FALSE(Out(shot));
            EXPECT_EQ(HitTargets(), c.struck);
        }
        TakeHits();
    }
}

// Two shots fly in separate lanes, z = 0 and z = 4, one at a unit that survives the hit and one at
// a unit that does not. The candidate list is sampled inside the hit callback, because its state
// after the flight would not show the order of removal and delivery.
TEST_F(ProjectileTest, AHitThatKillsTakesTheUnitOffTheCandidatesBeforeItIsDelivered) {
    BuildField();
    CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
    CharacterFSMController* tough = Named(AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0}), "Tough");
    CharacterFSMController* frail = Named(AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 4}), "Frail");
    Start({archer, tough, frail});
    tough->ObjDataBaseProperty.CurrentHP = 500;
    // Exactly the shooter's damage, so the hit brings the unit to zero: the boundary at which it
    // must already count as killed.
    frail->ObjDataBaseProperty.CurrentHP = archer->ObjDataBaseProperty.AttackDamage;
    std::map<std::string, bool> listedAtDelivery;
    std::map<FSMController*, ThrowbleObject*> shotAt;
    // Reads shotAt by reference. The map is filled after the callback is set but before any time
    // is stepped, so the entry exists when a hit arrives.
    seen.onHit = [&](FSMController* target) {
        listedAtDelivery[target->name()] =
            shotAt[target]->ObjDataBaseProperty.TargetCandidateList.Contains(target);
    };
    // Piercing 3 keeps the shot out after its first hit. A return to the pool empties the
    // candidate list, which could hide whether the surviving unit was still on it.
    shotAt[tough] = Fire(archer, tough, ShotSkill(EShotPath::Normal, 20, 3), kArrow);
    shotAt[frail] = Fire(archer, frail, ShotSkill(EShotPath::Normal, 20, 3), kArrow);
    StepSeconds(1.0f);
    EXPECT_EQ(listedAtDelivery, (std::map<std::string, bool>{{"Frail", false}, {"Tough", true}}));
}

// ---- the disappearance check and the flight's limits ----

TEST_F(ProjectileTest, AFlightEndsOffScreenWithNoEnemyAheadBelowTheFieldOrAfterTenSeconds) {
    struct Case {
        const char* name;
        Vector3 aim;
        float speed;
        // Height of the one living enemy the check looks at.
        float enemyY;
        float lowestY;
        // Seconds after launch: still flying before, back in the pool after.
        float flyingAt, returnedAt;
        // The enemy dies at `returnedAt` instead, and the shot goes back at the next frame.
        bool returnsWhenEnemyDies;
    };
    // At speed 20 a level shot leaves the view after about 0.9 s, yet it is expected to fly until
    // about 3 s. Aiming at y = -20 makes it fall by nearly 4 units per second, so from about 1.26
    // it passes a lowest height of 0 after roughly 0.33 s, between 0.2 and 0.4. At speed 0.5 it
    // covers 5 units in ten seconds and stays in view, which leaves the time limit alone to end
    // it.
    const Case cases[] = {
        {"level flight off screen, nothing above", {100, 1.26f, 0}, 20, 0, -1000, 2.9f, 3.1f, false},
        {"level flight off screen, an enemy above", {100, 1.26f, 0}, 20, 3, -1000, 5.0f, 5.0f, true},
        {"falling flight off screen, an enemy below", {100, -20, 0}, 20, -50, -1000, 5.0f, 5.0f, true},
        {"falling flight off screen, nothing below", {100, -20, 0}, 20, 0, -1000, 2.9f, 3.1f, false},
        {"below the field's lowest height", {100, -20, 0}, 20, -50, 0, 0.2f, 0.4f, false},
        {"on screen, ten seconds after launch", {100, 1.26f, 0}, 0.5f, 0, -1000, 9.9f, 10.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildField();
        CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
        FieldInfoForTest* field = Start({archer});
        // Has to follow Start, which puts the lowest height at -1000.
        field->LowestYPosition = c.lowestY;
        FSMController* aim = Marker("Aim", c.aim);
        // A marker has no collider, so the shot cannot strike it; it counts only as a living
        // member of the camp that the check looks at.
        FSMController* enemy = Marker("Enemy", {0, c.enemyY, -5});
        const CampList enemies{engine::Ref<FSMController>(enemy)};

        // The hand-made camp replaces the field's enemy camp, so the height of this one marker
        // decides whether an enemy lies ahead.
        ThrowbleObject* shot = Fire(archer, aim, ShotSkill(EShotPath::Normal, c.speed), kArrow, &enemies);
        StepSeconds(c.flyingAt);
        EXPECT_TRUE(Out(shot));
        if (c.returnsWhenEnemyDies) {
            Kill(enemy);
            Step();
        } else {
            StepSeconds(c.returnedAt - c.flyingAt);
        }
        EXPECT_FALSE(Out(shot));
    }
}

// The shot is 190 units away after 9.5 s and the enemy camp is empty, a situation that ends the
// flight at about 3 s when a camera exists. The flight is level and the lowest height is -1000, so
// the ten-second limit is what returns it.
TEST_F(ProjectileTest, WithoutAMainCameraOnlyTheFlightsLimitsEndIt) {
    BuildField();
    CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
    Start({archer});
    // Destroyed at once and before firing, so no frame of the flight sees the camera.
    engine::DestroyImmediate(engine::GameObject::Find("Main Camera"));
    FSMController* aim = Marker("Aim", {100, 1.26f, 0});
    ThrowbleObject* shot = Fire(archer, aim, ShotSkill(EShotPath::Normal, 20), kArrow, nullptr);
    StepSeconds(9.5f);
    EXPECT_TRUE(Out(shot));
    StepSeconds(0.6f);
    EXPECT_FALSE(Out(shot));
}

// ---- reuse ----

TEST_F(ProjectileTest, AProjectileReusedByTheOtherCampCarriesNothingOfItsLastFlight) {
    BuildField();
    CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0});
    CharacterFSMController* bowman = AddUnit(kBoneBowman, ECampSort::Enemy, {8, 0, 2});
    Start({archer, skeleton, bowman});
    // Enough to survive the first hit, and it makes the skeleton the best-HP unit that the Deceive
    // effect should pick later.
    skeleton->ObjDataBaseProperty.CurrentHP = 500;

    ThrowbleObject* shot = Fire(archer, skeleton, ShotSkill(EShotPath::Normal, 20, 3), kFireBall);
    EXPECT_EQ(shot->gameObject()->layer(), TagAndLayerInfo::ThrowbleObjLayer);
    // The 8 units take about 0.4 s, so the shot has hit by now, and its remaining piercing keeps
    // it out of the pool.
    StepSeconds(0.6f);
    ASSERT_EQ(HitTargets(), Lines{"Skeleton"});
    EXPECT_EQ(StateOf<HitToTargetAndDisappearState>(shot, EState::HitToTargetAndDisappearState)->_piereceNum,
              1);
    EXPECT_FALSE(shot->transform()->rotation() == engine::Quaternion::identity);
    {
        // Two ends of one flight (an impact and a check in one step): one return.
        engine::LogCapture log;
        shot->ReturnToPool();
        shot->ReturnToPool();
        EXPECT_FALSE(log.Contains("second release ignored"));
        EXPECT_EQ(FieldInfoForTest::Instance()->ThrowbleObjectFactory->PooledObjectCount(kFireBall), 1);
    }
    EXPECT_TRUE(shot->transform()->rotation() == engine::Quaternion::identity);
    EXPECT_TRUE(shot->ObjDataBaseProperty.TargetCandidateList.Empty());
    EXPECT_EQ(shot->CurrentShotter.get(), nullptr);
    TakeHits();
    TakeEvents();

    // The enemy's shot: Deceive always fires; the struck unit is sent after the best-HP unit of
    // the shooter's camp, not of the camp the projectile was made in.
    SkillPtr deceive = ShotSkill(EShotPath::Normal, 20, 3);
    deceive->StatusControl = EStatusControll::Deceive;
    deceive->StatusInvokePercent = 1;
    deceive->StatusDuration = 5;
    ThrowbleObject* again = Fire(bowman, archer, deceive, kFireBall);
    // The pool held exactly one fireball, so the factory must hand out the same object. The checks
    // below would prove nothing about reuse on a different one.
    ASSERT_EQ(again, shot);
    EXPECT_EQ(again->CurrentShotter.get(), bowman);
    EXPECT_EQ(again->ObjDataBaseProperty.CampSort, ECampSort::Enemy);
    // Was 1 after the first flight; a leftover count would cost the new shot one of its hits.
    EXPECT_EQ(StateOf<HitToTargetAndDisappearState>(again, EState::HitToTargetAndDisappearState)->_piereceNum,
              0);
    // The archer is about 16 units away, 0.8 s at speed 20.
    StepSeconds(1.0f);
    EXPECT_EQ(HitTargets(), Lines{"Archer"});
    const Lines events = TakeEvents();
    // Searched for and not compared as a whole, since other events may be recorded. "Skeleton" as
    // the sought unit shows that the camp of the second shooter was used.
    EXPECT_NE(std::find(events.begin(), events.end(), "Archer:status Deceive -> Skeleton"), events.end())
        << testing::PrintToString(events);
}

// ---- through the attack state ----

TEST_F(ProjectileTest, TheAttackStateConfiguresItsShotBeforeLaunchingIt) {
    BuildField();
    CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0});
    StartBattle();
    // Only the skeleton is made to stand still. Start would do the same to the archer, which has
    // to attack here.
    Stand(skeleton);
    Sounds();
    archer->ObjDataBaseProperty.AttackSpeed = 0;
    AttackSkill(archer).ShotSpeed = 20;
    Engage(archer, skeleton);
    archer->SendAttackProcessStartMessage();
    StepSeconds(0.8f);
    EXPECT_EQ(HitTargets(), Lines{"Skeleton"});

    // A kind without a template: the shot is skipped with an informational line.
    archer->ObjDataBaseProperty.ThrowableState = EThrowable::GunBullet;
    // Stays open over both attempts below, which are told apart by their different texts. No time
    // is stepped between message and check, so the refusal must be logged while the message is
    // handled.
    engine::LogCapture log;
    archer->SendAttackProcessStartMessage();
    EXPECT_TRUE(
        log.Contains("no projectile template is set up for GunBullet on the Normal path; shot skipped"));

    // A homing-only actor on a straight path is refused and goes back unfired.
    archer->ObjDataBaseProperty.ThrowableState = kHoming;
    archer->SendAttackProcessStartMessage();
    EXPECT_TRUE(log.Contains("has no MoveToTargetState state for the Normal path"));
    auto& factory = FieldInfoForTest::Instance()->ThrowbleObjectFactory;
    // The refused projectile had already been created, so a count of one shows that it was parked
    // again and not left in the scene.
    EXPECT_EQ(factory->PooledObjectCount(kHoming), 1);
}

}  // namespace
}  // namespace projectile_test

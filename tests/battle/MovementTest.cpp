// Pursuit and targeting on a code-built field with the packaged unit templates and rows: target
// choice, engagement (contact, melee, line of fire, forced targets), target orders, the end of
// the battle, the stun and the stage zones' standing units.
#include <initializer_list>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "UnitFixture.h"
#include "battle/fsm/AttackState.h"
#include "battle/fsm/MoveToEnemyState.h"
#include "engine/Log.h"

namespace battle_test {
namespace {

using engine::Vector3;
using unit_test::Lines;
using unit_test::RecordingState;

// Rows of the packaged unit table.
constexpr int kSwordsman = 1;
constexpr int kSpearman = 5;
constexpr int kFrostMage = 7;  // slows
constexpr int kGunner = 8;
constexpr int kHammerKnight = 9;
constexpr int kAssassin = 11;   // hunts mages
constexpr int kPriestess = 14;  // the whole enemy camp
constexpr int kWarlord = 15;    // commander
constexpr int kSkeleton = 101;
constexpr int kShaman = 104;  // a mage

// Freeze goes through this list, so a state left out would keep its real behaviour in a frozen
// unit.
constexpr EState kAllStates[] = {
    EState::MoveToEnemy,    EState::Attack, EState::Dead, EState::Idle,
    EState::KnockBackState, EState::Hit,    EState::Stun, EState::TriggeredIdleState};

// Runs real units on a real field but swaps chosen states for recorders that note their calls in
// journal_. A test usually builds the field, adds units, calls StartBattle, then records or
// freezes, because the swap works on state objects that already exist. What stays real is the
// behaviour under test, mostly the movement state.
class MovementTest : public BattleFixture {
protected:
    // Puts recorders in place of some of the unit's states; they write "<unit>:<state>:<call>".
    void Record(CharacterFSMController* unit, std::initializer_list<EState> ids) {
        for (EState id : ids) {
            StateBase* old = unit->GetState(id);
            // Both comparisons must come before the assignment below, which destroys the old state
            // object. The unit's raw pointers are then moved to the recorder; otherwise the next
            // update would go through a dangling pointer. The recorder put in place of a running
            // state gets no enter call.
            const bool current = unit->_currentState == old;
            const bool sub = unit->SubState == old;
            unit->_stateInstanceList[id] = std::make_unique<RecordingState>(
                unit, unit->gameObject()->name() + ":" + StateName(id), &journal_);
            if (current) unit->_currentState = unit->GetState(id);
            if (sub) unit->SubState = unit->GetState(id);
        }
    }
    // The unit stands where it was put and only notes what reaches it.
    void Freeze(CharacterFSMController* unit) {
        // A frozen unit stays in its camp and keeps its colliders and flags, so others can still
        // target it. Its own states merely write to the journal.
        for (EState id : kAllStates) Record(unit, {id});
    }
    // The states the movement hands over to, recorded.
    void RecordHandOvers(CharacterFSMController* unit) { Record(unit, {EState::Attack, EState::Hit}); }

    // The cast is valid only while the unit still has its real movement state. Don't call this for
    // a frozen unit or one whose MoveToEnemy has been recorded.
    static MoveToEnemyState& Move(CharacterFSMController* unit) {
        return static_cast<MoveToEnemyState&>(*unit->GetState(EState::MoveToEnemy));
    }
    static void Deliver(CharacterFSMController* unit, Message& message) { unit->ReceiveMessage(message); }
    // Brings a unit back to pursuit, with the given target or with none. Tests with several cases
    // use it to undo the change to Attack that the previous case caused.
    static void WakeToMove(CharacterFSMController* unit, FSMController* target = nullptr) {
        GoToMoveToEnemyMessage message;
        message.LaterInit(target);
        unit->ReceiveMessage(message);
    }
    // Empties the journal as it returns it, so a check sees just the lines written since the last
    // call.
    Lines TakeJournal() { return std::exchange(journal_, {}); }
    // One frame with exactly one physics step before the units' frame step.
    static void StepWithPhysics() { engine::Engine::StepFrames(1, 0.02f); }

    // A static wall across the x axis at x, on the default layer.
    static void Wall(float x, float thickness = 0.2f) {
        // The box is centred at height 1 and measures 4 up and 4 across, so it covers heights -1
        // to 3 and z from -2 to 2, enough to cut a line of fire along the x axis.
        engine::GameObject* go = engine::GameObject::Create("Wall");
        go->transform()->SetPosition({x, 1, 0});
        go->AddComponent<engine::BoxCollider>()->SetSize({thickness, 4, 4});
    }

    // Sets the dead flags directly, without taking the units through their Dead state, then has
    // the field check for the end. The camp must not be empty, since its first unit is passed to
    // that check.
    static void EndBattleWithEnemiesDead(FieldInfoForTest* field) {
        for (const auto& ref : field->EnemyCamp) ref->ObjDataBaseProperty.DeadFlag = true;
        field->CheckBattleEndFlag(field->EnemyCamp.front().get());
        ASSERT_TRUE(field->BattleEndFalg());
    }

private:
    // Recorders of different units write into this one list through a pointer, so its lines give
    // the order of calls across units too.
    std::vector<std::string> journal_;
};

// Comparing names makes a failed check readable, and a missing target can be compared like any
// other.
std::string NameOf(const FSMController* unit) {
    return unit ? unit->name() : std::string("none");
}

// ---- target choice ----

struct Placed {
    int tid;
    Vector3 at;
    // Used by the target choice cases; the engagement test reads just the row and the position.
    bool dead = false;
};
struct ChoiceCase {
    const char* name;
    int hunter;
    std::vector<Placed> enemies;
    int expected;  // index into enemies, -1: no move target
};

class TargetChoiceTest : public MovementTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The enemies begin together at (8, 0, 0) and are moved, and some marked dead, after the battle
// has started. The choice therefore has to come from the positions and flags at the moment of the
// update, not from anything noted at the start.
TEST_P(TargetChoiceTest, PursuesTheNearestLivingEnemyOrTheAssassinsClass) {
    const ChoiceCase& c = GetParam();
    BuildField();
    CharacterFSMController* hunter = AddUnit(c.hunter, ECampSort::Player, {-10, 0, 0});
    std::vector<CharacterFSMController*> enemies;
    for (const Placed& e : c.enemies) enemies.push_back(AddUnit(e.tid, ECampSort::Enemy, {8, 0, 0}));
    StartBattle();
    RecordHandOvers(hunter);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        Freeze(enemies[i]);
        enemies[i]->transform()->SetPosition(c.enemies[i].at);
        enemies[i]->ObjDataBaseProperty.DeadFlag = c.enemies[i].dead;
    }
    MoveToEnemyState& move = Move(hunter);
    // Updates the movement state directly, with no frame and no physics step, so this covers the
    // choice of a target without an engagement following. That is why the unit must still be in
    // MoveToEnemy with an empty journal.
    move.OnStateUpdate();
    // In DeadSkipped the fallen skeleton is nearer, 25 + 25 = 50 against 64 squared, yet the
    // living one is taken. In AssassinTakesItsClass the skeleton is 5 away and the shaman about
    // 16.2, and the shaman is still chosen.
    EXPECT_EQ(NameOf(move.MoveTarget()), c.expected < 0 ? "none" : NameOf(enemies[c.expected]));
    EXPECT_EQ(hunter->EnumOFCurrentState, EState::MoveToEnemy);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(move.AssassinFlag(), c.hunter == kAssassin);
    // The assassin's flag stays set even in the cases where it falls back to the nearest enemy
    // because no living mage is left.
    EXPECT_EQ(hunter->ObjDataBaseProperty.AssassinForceTargetFlag, c.hunter == kAssassin);
    if (c.hunter == kAssassin) {
        EXPECT_EQ(move.TargetClass(), EClass::MageAttacker);
    }
}

// Enemies stand in camp order; the hunter is at (-10, 0, 0).
const ChoiceCase kChoiceCases[] = {
    // x-z distance only: the second is nearer on the ground (25 + 25 < 64), though raised.
    {"NearestByXZ", kSwordsman, {{kSkeleton, {-2, 0, 0}}, {kSkeleton, {-5, 8, 5}}}, 1},
    {"DeadSkipped", kSwordsman, {{kSkeleton, {-2, 0, 0}}, {kSkeleton, {-5, 0, 5}, true}}, 0},
    {"AllDeadNone", kSwordsman, {{kSkeleton, {-5, 0, 0}, true}}, -1},
    {"AssassinTakesItsClass", kAssassin, {{kSkeleton, {-5, 0, 0}}, {kShaman, {5, 0, 6}}}, 1},
    {"AssassinClassDeadNearest",
     kAssassin,
     {{kShaman, {-5, 0, 0}, true}, {kSkeleton, {5, 0, 0}}, {kSkeleton, {0, 0, 0}}},
     2},
    {"AssassinNoSuchClassNearest", kAssassin, {{kSkeleton, {5, 0, 0}}, {kSkeleton, {0, 0, 0}}}, 1},
};
// The case name becomes the end of the test name. GoogleTest wants these names unique and made of
// letters, digits and underscores, so keep spaces and punctuation out of them.
INSTANTIATE_TEST_SUITE_P(Cases, TargetChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- engagement ----

struct EngageCase {
    const char* name;
    int owner;  // at the origin, facing +x
    std::vector<Placed> enemies;
    std::vector<Vector3> colleagues;  // Swordsmen of the owner's camp
    std::vector<float> walls;         // x of walls across the line
    int expected;                     // index of the enemy engaged, -1: none
};

class EngagementTest : public MovementTest, public ::testing::WithParamInterface<EngageCase> {};

// One frame is enough for the whole path: the physics step collects the candidates, the movement
// state tests them, and the first to pass is handed to Attack. The recorder standing in for Attack
// keeps a real attack from changing the outcome.
TEST_P(EngagementTest, EngagesACandidateInContactAtOnceInMeleeOrWithALineOfFire) {
    const EngageCase& c = GetParam();
    BuildField();
    CharacterFSMController* owner = AddUnit(c.owner, ECampSort::Player, {0, 0, 0});
    std::vector<CharacterFSMController*> enemies;
    for (const Placed& e : c.enemies) enemies.push_back(AddUnit(e.tid, ECampSort::Enemy, e.at));
    std::vector<CharacterFSMController*> colleagues;
    for (const Vector3& at : c.colleagues) colleagues.push_back(AddUnit(kSwordsman, ECampSort::Player, at));
    for (float x : c.walls) Wall(x);
    StartBattle();
    RecordHandOvers(owner);
    for (CharacterFSMController* unit : enemies) Freeze(unit);
    for (CharacterFSMController* unit : colleagues) Freeze(unit);
    const std::string name = owner->gameObject()->name();

    StepWithPhysics();
    Lines journal;
    // Frozen units write to the journal as well, so just the owner's lines are kept. The cases
    // with colleagues have a Gunner as owner, whose name doesn't clash with the Swordsmen's.
    for (const std::string& line : TakeJournal())
        if (line.rfind(name + ":", 0) == 0) journal.push_back(line);
    // Checked for blocked cases too: the enemy is in range, so when nobody is engaged, the line of
    // fire is the cause and not the distance.
    for (CharacterFSMController* enemy : enemies)
        EXPECT_TRUE(owner->ObjDataBaseProperty.TargetCandidateList.Contains(enemy)) << enemy->name();
    if (c.expected < 0) {
        EXPECT_EQ(owner->EnumOFCurrentState, EState::MoveToEnemy);
        EXPECT_TRUE(journal.empty());
    } else {
        EXPECT_EQ(owner->EnumOFCurrentState, EState::Attack);
        // Attack is entered first and gets its message afterwards, and this happens once. The
        // engaged candidate also becomes the move target, whatever the unit was pursuing before.
        EXPECT_EQ(journal, (Lines{name + ":Attack:enter", name + ":Attack:msg:3"}));
        EXPECT_EQ(NameOf(Move(owner).MoveTarget()), NameOf(enemies[c.expected]));
    }
}

// RangedClearLine and RangedWallBlocks differ in the wall alone, so together they show that it is
// what stops the shot. The melee case puts a wall halfway to the enemy and still engages, since a
// melee unit isn't held back by the line of fire.
const EngageCase kEngageCases[] = {
    {"MeleeAtOnceThroughAWall", kSwordsman, {{kSkeleton, {1.6f, 0, 0}}}, {}, {0.8f}, 0},
    {"RangedClearLine", kGunner, {{kSkeleton, {6, 0, 0}}}, {}, {}, 0},
    {"RangedWallBlocks", kGunner, {{kSkeleton, {6, 0, 0}}}, {}, {3}, -1},
    {"RangedOwnCampDoesNotBlock", kGunner, {{kSkeleton, {6, 0, 0}}}, {{3, 0, 0}}, {}, 0},
    // Nor does it clear the line: the ray goes through it to the wall.
    {"RangedOwnCampBeforeAWallBlocked", kGunner, {{kSkeleton, {6, 0, 0}}}, {{2, 0, 0}}, {4}, -1},
    // The line to the first candidate meets the other enemy before the wall: that passes.
    {"RangedAnyEnemyFuselageFirstInLine",
     kGunner,
     {{kSkeleton, {8, 0, 0}}, {kSkeleton, {4, 0, 0}}},
     {},
     {6},
     0},
    // Fuselages 0.6 apart (radii 0.42 each) touch: a wall between does not matter.
    {"RangedInContactThroughAWall", kGunner, {{kSkeleton, {0.6f, 0, 0}}}, {}, {0.3f}, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, EngagementTest, ::testing::ValuesIn(kEngageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Contact: the horizontal distance against the sum of the two fuselage radii.
TEST_F(MovementTest, ContactIsWithinTheSumOfTheFuselageRadiiOnTheGround) {
    BuildField();
    CharacterFSMController* gunner = AddUnit(kGunner, ECampSort::Player, {0, 0, 0});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {5, 0, 0});
    StartBattle();
    RecordHandOvers(gunner);
    Freeze(skeleton);
    struct Case {
        float radiusSum;  // shared equally
        Vector3 at;
        bool contact;
    };
    const Case cases[] = {
        {0.5f, {0.25f, 0, 0}, true},   {0.5f, {0.45f, 0, 0}, true},
        {0.5f, {0.3f, 0, 0.4f}, true}, {0.5f, {0.55f, 0, 0}, false},
        {2, {1.9f, 0, 0}, true},       {2, {1.2f, 5, 1.6f}, true},  // height ignored
        {2, {2.1f, 0, 0}, false},      {2, {3.5f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radiusSum) + " at " + std::to_string(c.at.x) + "," +
                     std::to_string(c.at.z));
        gunner->CapsuleTargetFuseleageCollider->SetRadius(c.radiusSum / 2);
        skeleton->CapsuleTargetFuseleageCollider->SetRadius(c.radiusSum / 2);
        // No physics step runs between this move and the check, so the check has to work from the
        // current transforms and radii and not from stored contacts.
        skeleton->transform()->SetPosition(c.at);
        // The call both answers and acts: on contact it sends the unit to Attack before returning
        // true. The state and the journal are therefore checked along with the result.
        EXPECT_EQ(Move(gunner).CheckNoObstacleExistBetweenAttackerAndTargetCandidateByDistance(skeleton),
                  c.contact);
        EXPECT_EQ(gunner->EnumOFCurrentState, c.contact ? EState::Attack : EState::MoveToEnemy);
        const Lines engaged = {"Gunner:Attack:enter", "Gunner:Attack:msg:3"};
        EXPECT_EQ(TakeJournal(), c.contact ? engaged : Lines{});
        // Puts the gunner back into pursuit for the next case; the lines this leaves in the
        // journal are dropped.
        WakeToMove(gunner);
        TakeJournal();
    }
}

// Which candidates a unit under a forced target may engage (melee: every tested one passes).
TEST_F(MovementTest, ForcedUnitsEngageTheirPriorityTargetFirst) {
    BuildField();
    CharacterFSMController* plain = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, -6});
    CharacterFSMController* assassin = AddUnit(kAssassin, ECampSort::Player, {-10, 0, 6});
    CharacterFSMController* a = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, -6});
    CharacterFSMController* b = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0});
    CharacterFSMController* m = AddUnit(kShaman, ECampSort::Enemy, {10, 0, 6});
    StartBattle();
    for (CharacterFSMController* unit : {plain, assassin}) RecordHandOvers(unit);
    for (CharacterFSMController* unit : {a, b, m}) Freeze(unit);
    CharacterFSMController* enemy[] = {a, b, m};
    // The constants index the enemy array above, so the two must keep the same order.
    enum { A, B, M, None = -1 };

    struct Case {
        const char* name;
        bool byAssassin;
        bool active;          // under Aggro or Deceive
        bool commanderForce;  // following a commander's order
        int moveTarget;
        std::vector<int> candidates;  // in set order
        std::vector<int> dead;
        int expected;
    };
    const Case cases[] = {
        {"no force: first candidate", false, false, false, B, {A, B}, {}, A},
        {"status force: its target", false, true, false, B, {A, B}, {}, B},
        {"status force: waits for its target", false, true, false, B, {A}, {}, None},
        {"status force, target dead: any", false, true, false, B, {A, B}, {B}, A},
        {"commander's order alone: any", false, false, true, B, {A, B}, {}, A},
        {"assassin: its class", true, false, false, A, {A, M}, {}, M},
        {"assassin: waits for its class", true, false, false, A, {A}, {}, None},
        {"assassin, class dead: any", true, false, false, A, {A, M}, {M}, A},
        {"assassin under status force: its target", true, true, false, B, {A, M, B}, {}, B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterFSMController* owner = c.byAssassin ? assassin : plain;
        // The previous case may have left the owner in Attack, and the check below expects it to
        // start in pursuit. The force flags, the move target and the candidates are then set
        // afresh, because the owners are shared between cases.
        WakeToMove(owner);
        ObjDataBase& data = owner->ObjDataBaseProperty;
        data.ActiveForceTargetFlag = c.active;
        data.CommanderForceTargetFlag = c.commanderForce;
        for (int i : c.dead) enemy[i]->ObjDataBaseProperty.DeadFlag = true;
        Move(owner).SetMoveTarget(enemy[c.moveTarget]);
        // The candidates are filled in by hand, since the units stand about 20 apart and wouldn't
        // collect each other. The order of adding matters: with no force, A is engaged because it
        // comes first, although B is being pursued.
        data.TargetCandidateList.Clear();
        for (int i : c.candidates) data.TargetCandidateList.Add(enemy[i]);
        TakeJournal();

        Move(owner).CheckTargetInAttackRangeIsAttackable();
        EXPECT_EQ(owner->EnumOFCurrentState, c.expected == None ? EState::MoveToEnemy : EState::Attack);
        if (c.expected != None) {
            EXPECT_EQ(Move(owner).MoveTarget(), enemy[c.expected]);
        }
        // The enemies are shared as well, so a flag set for one case must not reach the next.
        for (CharacterFSMController* unit : enemy) unit->ObjDataBaseProperty.DeadFlag = false;
    }
}

// The movement state does the whole-camp start in its pursuit step and then still engages the
// candidate in its engagement step: the unit enters Attack twice in one update.
TEST_F(MovementTest, WholeCampTypeGoesToAttackWithoutTargetThenEngagesItsCandidate) {
    BuildField();
    CharacterFSMController* priestess = AddUnit(kPriestess, ECampSort::Player, {0, 0, 0});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {5, 0, 0});
    StartBattle();
    RecordHandOvers(priestess);
    Freeze(skeleton);
    StepWithPhysics();
    Lines journal;
    for (const std::string& line : TakeJournal())
        if (line.rfind("Priestess:", 0) == 0) journal.push_back(line);
    // The exit between the two entries shows that the second engagement is a full change of state,
    // even though the unit is already in Attack. Code that runs on entry or exit has to cope with
    // this happening twice in one update.
    EXPECT_EQ(journal, (Lines{"Priestess:Attack:enter", "Priestess:Attack:msg:3", "Priestess:Attack:exit",
                              "Priestess:Attack:enter", "Priestess:Attack:msg:3"}));
    EXPECT_EQ(priestess->EnumOFCurrentState, EState::Attack);
    EXPECT_EQ(Move(priestess).MoveTarget(), skeleton);
}

// The same start with the real Attack state: the first update leaves it facing the candidate,
// not the first unit of the enemy camp that the whole-camp start took.
TEST_F(MovementTest, WholeCampStartEndsFacingTheEngagedCandidate) {
    BuildField();
    CharacterFSMController* priestess = AddUnit(kPriestess, ECampSort::Player, {0, 0, 0});
    CharacterFSMController* far = AddUnit(kSkeleton, ECampSort::Enemy, {15, 0, 0});
    CharacterFSMController* near = AddUnit(kSkeleton, ECampSort::Enemy, {5, 0, 0});
    FieldInfoForTest* field = StartBattle();
    ASSERT_EQ(field->EnemyCamp.front().get(), far);
    Freeze(far);
    Freeze(near);
    StepWithPhysics();
    ASSERT_EQ(priestess->EnumOFCurrentState, EState::Attack);
    // Attack isn't recorded in this test, which is what makes the cast valid.
    const auto& attack = static_cast<const AttackState&>(*priestess->GetState(EState::Attack));
    EXPECT_EQ(attack.BaseAttackTarget(), near);
    // The attack list still holds the whole camp, but the engaged candidate has moved to the
    // front, ahead of the unit that comes first in camp order.
    EXPECT_EQ(attack.AttackTargetList().Alive(), (std::vector<FSMController*>{near, far}));
    EXPECT_EQ(Move(priestess).MoveTarget(), near);
}

// ---- target orders ----

TEST_F(MovementTest, TargetChangeMatrix) {
    BuildField();
    CharacterFSMController* commander = AddUnit(kWarlord, ECampSort::Player, {-10, 0, -6});
    CharacterFSMController* assassin = AddUnit(kAssassin, ECampSort::Player, {-10, 0, -2});
    CharacterFSMController* forced = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 2});
    CharacterFSMController* plain = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 6});
    CharacterFSMController* x = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, -6});
    CharacterFSMController* y = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0});
    CharacterFSMController* z = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 6});
    StartBattle();
    ASSERT_TRUE(commander->ObjDataBaseProperty.CommanderUnitFlag);
    for (CharacterFSMController* unit : {commander, assassin, forced, plain}) RecordHandOvers(unit);
    for (CharacterFSMController* unit : {x, y, z}) Freeze(unit);

    // Each receiver pursues y, follows z, and is ordered onto x.
    struct Case {
        CharacterFSMController* receiver;
        bool fromCommander;
        CharacterFSMController* moveTarget;
        CharacterFSMController* toFollow;
        CharacterFSMController* before;
        bool active;
        bool commanderForce;
    };
    const Case cases[] = {
        {commander, true, y, z, nullptr, false, false},  // ignored altogether
        {commander, false, x, x, y, true, false},
        {assassin, true, y, nullptr, y, false, false},  // refused, but no longer following z
        {assassin, false, x, x, y, true, false},
        {forced, true, y, nullptr, y, true, false},
        {forced, false, x, x, y, true, false},
        {plain, true, x, x, y, false, true},
        {plain, false, x, x, y, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver->name() + (c.fromCommander ? " from a commander" : " from a status effect"));
        ObjDataBase& data = c.receiver->ObjDataBaseProperty;
        // The receivers appear in two cases each, so what an order may change is put back first.
        // y, z and x are all different, which shows whether a field was kept, cleared or
        // overwritten.
        Move(c.receiver).SetMoveTarget(y);
        data.ActiveForceTargetFlag = c.receiver == forced;
        data.CommanderForceTargetFlag = false;
        data.TargetToFollow = z;
        data.TargetBeforeTargetChange = nullptr;

        TargetChangeMessage order;
        order.LaterInit(x, c.fromCommander);
        Deliver(c.receiver, order);
        EXPECT_EQ(NameOf(Move(c.receiver).MoveTarget()), NameOf(c.moveTarget));
        EXPECT_EQ(NameOf(data.TargetToFollow.get()), NameOf(c.toFollow));
        // The old target is noted even when the assassin or the forced unit refuses the order.
        // Just the commander, which ignores another commander's order, leaves it empty.
        EXPECT_EQ(NameOf(data.TargetBeforeTargetChange.get()), NameOf(c.before));
        EXPECT_EQ(data.ActiveForceTargetFlag, c.active);
        EXPECT_EQ(data.CommanderForceTargetFlag, c.commanderForce);
        // A status effect's order doesn't clear the assassin's own flag; both can be set at once.
        EXPECT_EQ(data.AssassinForceTargetFlag, c.receiver == assassin);
        EXPECT_EQ(c.receiver->EnumOFCurrentState, EState::MoveToEnemy);
    }
}

TEST_F(MovementTest, CommanderOrdersItsLivingColleaguesOncePerNewTarget) {
    BuildField();
    CharacterFSMController* commander = AddUnit(kWarlord, ECampSort::Player, {-10, 0, 0});
    CharacterFSMController* swordsman = AddUnit(kSwordsman, ECampSort::Player, {-12, 0, -4});
    CharacterFSMController* fallen = AddUnit(kSwordsman, ECampSort::Player, {-12, 0, 0});
    CharacterFSMController* spearman = AddUnit(kSpearman, ECampSort::Player, {-12, 0, 4});
    CharacterFSMController* x = AddUnit(kSkeleton, ECampSort::Enemy, {2, 0, 0});
    CharacterFSMController* y = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 6});
    CharacterFSMController* z = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, -6});
    StartBattle();
    RecordHandOvers(commander);
    // Recording the colleagues' movement state makes an order visible as a message line and also
    // keeps them from acting on it.
    for (CharacterFSMController* unit : {swordsman, fallen, spearman}) Record(unit, {EState::MoveToEnemy});
    for (CharacterFSMController* unit : {x, y, z}) Freeze(unit);
    fallen->ObjDataBaseProperty.DeadFlag = true;
    // Recorders note other calls too, so just the order messages are kept. Taking the journal here
    // also clears it, which makes each case count its own orders.
    auto orders = [this] {
        Lines out;
        for (const std::string& line : TakeJournal())
            if (line.find(":msg:8") != std::string::npos) out.push_back(line);
        return out;
    };
    // There are two lines for three colleagues because the fallen one is left out, and they come
    // in the order the units joined the camp.
    const Lines once = {"Swordsman:MoveToEnemy:msg:8", "Spearman:MoveToEnemy:msg:8"};

    struct Case {
        const char* name;
        std::function<void()> act;
        Lines expected;
        CharacterFSMController* target;
    };
    // These cases build on one another: each starts from the target the previous one left, so they
    // can't be reordered. The first runs 20 frames and still expects a single order per colleague.
    // It picks x, 12 away, over y and z, which are about 20.9 away.
    const Case cases[] = {
        {"pursuit of the nearest, a third of a second", [] { Step(20); }, once, x},
        {"the same target again", [&] { Move(commander).SetMoveTarget(x); }, {}, x},
        {"a new target", [&] { Move(commander).SetMoveTarget(y); }, once, y},
        {"under a status effect's order",
         [&] {
             // A target forced on the commander by a status effect is passed on like one it chose
             // itself. The order from another commander in the next case is ignored, so nothing is
             // passed on and z remains.
             TargetChangeMessage aggro;
             aggro.LaterInit(z, false);
             Deliver(commander, aggro);
         },
         once, z},
        {"another commander's order",
         [&] {
             TargetChangeMessage order;
             order.LaterInit(x, true);
             Deliver(commander, order);
         },
         {},
         z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(orders(), c.expected);
        EXPECT_EQ(commander->ObjDataBaseProperty.TargetForCommander.get(), c.target);
        EXPECT_EQ(Move(commander).MoveTarget(), c.target);
    }
}

// ---- re-pursuit after physics movement, and path renewal ----

TEST_F(MovementTest, PhysicsMovementEndRenewsThePathToTheTargetOrChoosesOne) {
    BuildField();
    CharacterFSMController* swordsman = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 0});
    CharacterFSMController* near = AddUnit(kSkeleton, ECampSort::Enemy, {-2, 0, 0});
    CharacterFSMController* far = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0});
    StartBattle();
    RecordHandOvers(swordsman);
    Freeze(near);
    Freeze(far);
    // The object has moved; its agent has not.
    far->transform()->SetPosition({10, 0, 3});

    struct Case {
        const char* name;
        CharacterFSMController* target;  // before the message
        EMessageType type;
        CharacterFSMController* expected;
    };
    // The two messages differ when there is no target: the end of a knock-back picks the nearest
    // enemy, while the end of a physics move leaves the unit without one.
    const Case cases[] = {
        {"knock-back end, pursuing", far, EMessageType::KnockBackEndMessage, far},
        {"physics move end, pursuing", far, EMessageType::RigidMoveEndMessage, far},
        {"knock-back end, no target", nullptr, EMessageType::KnockBackEndMessage, near},
        {"physics move end, no target", nullptr, EMessageType::RigidMoveEndMessage, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WakeToMove(swordsman, c.target);
        const Vector3 before = Move(swordsman).OriginPosForTarget();
        std::unique_ptr<Message> message = MessagePool::MakeMessage(c.type);
        Deliver(swordsman, *message);
        EXPECT_EQ(Move(swordsman).MoveTarget(), c.expected);
        if (c.target) {
            // The path origin is the target's transform position, (10, 0, 3), and not the (10, 0,
            // 0) where its agent was left.
            EXPECT_EQ(Move(swordsman).OriginPosForTarget(), far->transform()->position());
        } else {
            // Choosing a target doesn't lay a path yet, so the origin stays as it was even in the
            // knock-back case that has just picked one.
            EXPECT_EQ(Move(swordsman).OriginPosForTarget(), before);
        }
    }
}

TEST_F(MovementTest, PathIsRenewedWhenTheTargetHasMovedByTheEntranceRange) {
    BuildField();
    CharacterFSMController* swordsman = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 0});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0});
    StartBattle();
    RecordHandOvers(swordsman);
    Freeze(skeleton);
    // The numbers below depend on this value from the packaged unit table. If the table changes,
    // this stops the test before the distances fail in a confusing way.
    ASSERT_FLOAT_EQ(swordsman->ObjDataBaseProperty.AttackEntranceRange, 1.8f);
    engine::NavAgent* agent = skeleton->GetComponent<engine::NavAgent>();

    Step();  // takes the target
    Step();  // starts walking: a path to where the target's agent is
    EXPECT_EQ(swordsman->ObjModelBaseProperty.CurrentAnimState, EAnimState::Move);
    EXPECT_EQ(Move(swordsman).OriginPosForTarget(), Vector3(10, 0, 0));
    struct Case {
        Vector3 to;
        Vector3 origin;
    };
    // The distance is measured from the last path's origin. A move of 1.7 stays under 1.8 and
    // keeps the path; exactly 1.8 renews it. Going on to 3 is just 1.2 from the new origin, so the
    // path is kept although the target is 3 away from where it began.
    for (const Case& c : {Case{{10, 0, 1.7f}, {10, 0, 0}}, Case{{10, 0, 1.8f}, {10, 0, 1.8f}},
                          Case{{10, 0, 3}, {10, 0, 1.8f}}}) {
        // Warp moves the target's agent, whose position the regular path renewal follows.
        agent->Warp(c.to);
        Step();
        EXPECT_EQ(Move(swordsman).OriginPosForTarget(), c.origin) << c.to.z;
    }
}

// ---- the end of the battle ----

TEST_F(MovementTest, BattleEndTurnsToIdleAfterTheFrameUnlessSentBackToPursuit) {
    BuildField();
    CharacterFSMController* first = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, -3});
    CharacterFSMController* second = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 3});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0});
    FieldInfoForTest* field = StartBattle();
    for (CharacterFSMController* unit : {first, second}) RecordHandOvers(unit);
    Freeze(skeleton);
    Step(3);
    ASSERT_EQ(first->ObjModelBaseProperty.CurrentAnimState, EAnimState::Move);
    EndBattleWithEnemiesDead(field);

    struct Case {
        CharacterFSMController* unit;
        bool sentBack;
    };
    for (const Case& c : {Case{first, false}, Case{second, true}}) {
        SCOPED_TRACE(c.sentBack ? "sent back" : "left alone");
        // Update and after-frame are called by hand so that a message can be slipped in between
        // them. Right after the update the unit still has to be in MoveToEnemy.
        Move(c.unit).OnStateUpdate();
        EXPECT_EQ(c.unit->EnumOFCurrentState, EState::MoveToEnemy);
        if (c.sentBack) WakeToMove(c.unit);
        c.unit->OnAfterFrame();
        EXPECT_EQ(c.unit->EnumOFCurrentState, c.sentBack ? EState::MoveToEnemy : EState::Idle);
    }
    EXPECT_TRUE(first->GetComponent<engine::NavAgent>()->isStopped());
    EXPECT_EQ(first->ObjModelBaseProperty.CurrentAnimState, EAnimState::Idle);
    // The next frame queues the change again.
    Step();
    EXPECT_EQ(second->EnumOFCurrentState, EState::Idle);
}

// ---- stun ----

TEST_F(MovementTest, StunStopsTheUnitUntilTheEffectEndsAndSendsItBackToPursuit) {
    BuildField();
    CharacterFSMController* swordsman = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 0});
    CharacterFSMController* knight = AddUnit(kHammerKnight, ECampSort::Player, {-10, 0, 6});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0});
    StartBattle();
    RecordHandOvers(swordsman);
    Freeze(knight);
    Freeze(skeleton);
    const SkillPtr stun = knight->ObjDataBaseProperty.SkillList.at(0);
    // The test borrows its stun from the knight's packaged skill, so the kind and the duration are
    // confirmed before the timings below rely on them.
    ASSERT_EQ(stun->StatusControl, EStatusControll::Stun);
    ASSERT_FLOAT_EQ(stun->StatusDuration, 1.5f);
    engine::NavAgent* agent = swordsman->GetComponent<engine::NavAgent>();
    Step(3);
    ASSERT_EQ(Move(swordsman).MoveTarget(), skeleton);

    engine::LogCapture log;
    StatusControllMessage message;
    message.LaterInit(stun, nullptr);
    Deliver(swordsman, message);
    EXPECT_EQ(swordsman->EnumOFCurrentState, EState::Stun);
    EXPECT_EQ(swordsman->EnumOFLastState, EState::MoveToEnemy);
    EXPECT_EQ(log.Count("스턴상태 진입"), 1);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_EQ(swordsman->ObjModelBaseProperty.CurrentAnimState, EAnimState::Idle);

    // The stun lasts 1.5 s. After 1.4 s the unit must still be held, and the next 0.2 s bring the
    // total to 1.6 s, just past the end.
    StepSeconds(1.4f);
    EXPECT_EQ(swordsman->EnumOFCurrentState, EState::Stun);
    EXPECT_TRUE(agent->isStopped());
    StepSeconds(0.2f);
    EXPECT_EQ(swordsman->EnumOFCurrentState, EState::MoveToEnemy);
    EXPECT_FALSE(agent->isStopped());
    EXPECT_EQ(Move(swordsman).MoveTarget(), skeleton);
}

// ---- stage zones ----

TEST_F(MovementTest, StandingZoneUnitThatIsAttackedWakesItsGroupAndTakesTheHit) {
    BuildField();
    // No player unit stands in or near either zone, so nothing wakes the groups by walking in. Any
    // waking seen below comes from the messages delivered to the units.
    TriggerController* first = AddZone({-15, 1, 10}, {2, 2, 2}, ETriggerReciveEventSort::PlayerUnit,
                                       ETriggerSendEventSort::AwakeSelectedUnit);
    TriggerController* second = AddZone({15, 1, 10}, {2, 2, 2}, ETriggerReciveEventSort::PlayerUnit,
                                        ETriggerSendEventSort::AwakeSelectedUnit);
    CharacterFSMController* swordsman = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, -6});
    CharacterFSMController* mage = AddUnit(kFrostMage, ECampSort::Player, {-10, 0, 6});
    CharacterFSMController* group1[] = {AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, -6}, 2, first),
                                        AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, -3}, 2, first)};
    CharacterFSMController* group2[] = {AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 3}, 2, second),
                                        AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 6}, 2, second)};
    StartBattle();
    Freeze(swordsman);
    Freeze(mage);
    for (CharacterFSMController* unit : {group1[0], group1[1], group2[0], group2[1]}) {
        ASSERT_EQ(unit->EnumOFCurrentState, EState::TriggeredIdleState);
        // Movement and Hit stay real here because waking and damage are under test. Attack alone
        // is recorded.
        Record(unit, {EState::Attack});
    }
    const SkillPtr slow = mage->ObjDataBaseProperty.SkillList.at(0);
    ASSERT_EQ(slow->StatusControl, EStatusControll::Slow);
    const ObjDataBase& struck = group1[0]->ObjDataBaseProperty;
    const float damage = swordsman->ObjDataBaseProperty.AttackDamage;
    // The struck unit has to survive the blow; otherwise its death would get in the way of the
    // states checked below.
    ASSERT_GT(struck.CurrentHP, damage);

    // A hit: the struck unit and its zone's group wake; the other zone's group stands on.
    HitMessage hit;
    hit.LaterInit(damage, swordsman->ObjDataBaseProperty.SkillList.at(0), swordsman);
    Deliver(group1[0], hit);
    // One unit of the group was hit, but both must be pursuing, since waking goes through the zone
    // they share.
    for (CharacterFSMController* unit : group1) EXPECT_EQ(unit->EnumOFCurrentState, EState::MoveToEnemy);
    for (CharacterFSMController* unit : group2)
        EXPECT_EQ(unit->EnumOFCurrentState, EState::TriggeredIdleState);
    // Waking the group uses up its zone, while the other zone remains ready for the second half of
    // the test.
    EXPECT_TRUE(first->Expired());
    EXPECT_FALSE(second->Expired());
    // The hit went on to the Hit sub-state, which dealt the damage.
    EXPECT_FLOAT_EQ(struck.CurrentHP, struck.MaxHP - damage);

    // A status effect wakes a standing unit too, and still takes hold.
    StatusControllMessage status;
    status.LaterInit(slow, nullptr);
    // This goes to the second unit of its group, which shows that any member can wake the rest.
    // Waking must not swallow the message either: the slow has to be running on that unit
    // afterwards.
    Deliver(group2[1], status);
    for (CharacterFSMController* unit : group2) EXPECT_EQ(unit->EnumOFCurrentState, EState::MoveToEnemy);
    EXPECT_TRUE(second->Expired());
    EXPECT_TRUE(group2[1]->StatusControllerManager->GetStateForStatusController(EStatusControll::Slow));
}

}  // namespace
}  // namespace battle_test

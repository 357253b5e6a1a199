// The Attack state on the packaged units: cool time, the target sets of each target type, arrivals,
// departures and the dead-target sweep, what a hit frame strikes (blow, instant bullet,
// projectile), kills, target changes, Silence, and the electronic wave that ends with the attack.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AttackFixture.h"
#include "battle/fsm/MoveToEnemyState.h"
#include "engine/anim/Animator.h"

namespace attack_test {
namespace {

using AttackTest = AttackFixture;

// Delivers an arrival straight to the unit, using a message from the unit's own pool. LaterInit
// fills in the candidate and must run before the message is delivered. The sweep test also edits
// TargetCandidateList itself, as the sensing would.
void Come(CharacterFSMController* unit, FSMController* candidate) {
    auto& m = unit->GetMessage<TargetCandidateComeMessage>();
    m.LaterInit(candidate);
    unit->ReceiveMessage(m);
}
// The counterpart of Come for a departure. It is handled inside the call, so the target set can be
// checked right after it without a frame in between.
void Out(CharacterFSMController* unit, FSMController* candidate) {
    auto& m = unit->GetMessage<TargetCandidateOutMessage>();
    m.LaterInit(candidate);
    unit->ReceiveMessage(m);
}
void Order(CharacterFSMController* unit, FSMController* target, bool byCommander) {
    // Sent as another unit would: from a pool that is not the receiver's.
    TargetChangeMessage order;
    // The flag tells a commander's order from one caused by a status effect, and a unit may refuse
    // the first while taking the second. The message lives on the stack, so it is good for this
    // one call.
    order.LaterInit(target, byCommander);
    unit->ReceiveMessage(order);
}
// Writes to the list directly, without an arrival message, so a unit that is already attacking
// does not take these candidates into its set at this moment.
void AddCandidates(CharacterFSMController* unit, const std::vector<CharacterFSMController*>& candidates) {
    for (CharacterFSMController* c : candidates) unit->ObjDataBaseProperty.TargetCandidateList.Add(c);
}
// Target sets, events and hit records are compared by name, so units of the same kind need names
// of their own.
void Name(CharacterFSMController* unit, const std::string& name) {
    unit->gameObject()->SetName(name);
}

// ---- cool time ----

TEST_F(AttackTest, TheFirstAttackFollowsTheIdleTriggerAtOnceAndTheNextComeEveryCoolTime) {
    BuildField();
    CharacterFSMController* steady = AddUnit(kSwordsman, ECampSort::Player, {0, 0, -4});
    CharacterFSMController* still = AddUnit(kSwordsman, ECampSort::Player, {0, 0, 4});
    std::vector<CharacterFSMController*> targets = {AddUnit(kSkeleton, ECampSort::Enemy, {1.5f, 0, -4}, 2),
                                                    AddUnit(kSkeleton, ECampSort::Enemy, {1.5f, 0, 4}, 2)};
    StartBattle();
    StandAll(targets);
    for (CharacterFSMController* unit : targets) unit->ObjDataBaseProperty.CurrentHP = 1e6f;
    ASSERT_FLOAT_EQ(steady->ObjDataBaseProperty.AttackSpeed, 1.0f);
    // The battle starts with a full cool time.
    ASSERT_FLOAT_EQ(steady->ObjDataBaseProperty.AttackCoolTime, 1.0f);
    // With a speed of 0 there is no cool time to reach: this unit must stay in Idle although it is
    // engaged too.
    still->ObjDataBaseProperty.AttackSpeed = 0;

    struct Case {
        CharacterFSMController* unit;
        FSMController* target;
        int attacks;  // cool-time restarts in 170 frames, the first frame included
    };
    // The steady unit attacks on the first frame and then about 60 and 120 frames later, so 170
    // frames hold three attacks and end before a fourth.
    const Case cases[] = {{steady, targets[0], 3}, {still, targets[1], 0}};
    for (const Case& c : cases) Engage(c.unit, c.target);

    // One pass: the Idle trigger queued by the engagement, then the Attack trigger.
    Step();
    const engine::Animator* animator = steady->ObjModelBaseProperty._animator.get();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsTriggerSet("Idle"));
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
    EXPECT_EQ(steady->ObjModelBaseProperty.CurrentAnimState, EAnimState::Attack);
    // The attack restarted the cool time, and what it holds now is the time of this one frame.
    EXPECT_NEAR(steady->ObjDataBaseProperty.AttackCoolTime, kFrame, 1e-6f);
    EXPECT_EQ(still->ObjModelBaseProperty.CurrentAnimState, EAnimState::Idle);

    std::vector<int> attacks(2, 0);
    std::vector<std::vector<int>> frames(2);
    // The attack of the first frame came before the loop and is entered by hand; the loop finds
    // the later ones.
    attacks[0] = 1;
    for (int frame = 1; frame < 170; ++frame) {
        std::vector<float> before;
        // The cool time grows from frame to frame and falls only when an attack restarts it, so a
        // value lower than before the step marks an attack.
        for (const Case& c : cases) before.push_back(c.unit->ObjDataBaseProperty.AttackCoolTime);
        Step();
        for (std::size_t i = 0; i < 2; ++i)
            if (cases[i].unit->ObjDataBaseProperty.AttackCoolTime < before[i]) {
                ++attacks[i];
                frames[i].push_back(frame);
            }
    }
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(attacks[i], cases[i].attacks) << i;
    // 1 / AttackSpeed apart: a second at 60 frames a second (a frame later when the sum falls short).
    ASSERT_EQ(frames[0].size(), 2u);
    EXPECT_NEAR(frames[0][1] - frames[0][0], 60, 1);
    EXPECT_EQ(still->ObjModelBaseProperty.CurrentAnimState, EAnimState::Idle);
}

// ---- target sets ----

// Enemies named A to E; D is dead and first in the enemy camp.
class TargetSetTest : public AttackTest {
protected:
    // D joins the enemy camp first and is marked dead after the battle has started, so a set
    // filled in camp order must skip it. From the Spearman at (0, 0, 8), B is about 11.4 m away, A
    // 12.8 m and C 14.4 m. The candidates are added as C, A, B, D, so taking them in list order
    // would not give the nearest one.
    void Arrange() {
        BuildField();
        sword = AddUnit(kSwordsman, ECampSort::Player, {0, 0, 0});
        spear = AddUnit(kSpearman, ECampSort::Player, {0, 0, 8});
        priestess = AddUnit(kPriestess, ECampSort::Player, {0, 0, -8});
        d = AddUnit(kSkeleton, ECampSort::Enemy, {15, 0, 10}, 2);
        a = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0}, 2);
        b = AddUnit(kSkeleton, ECampSort::Enemy, {9, 0, 1}, 2);
        c = AddUnit(kSkeleton, ECampSort::Enemy, {12, 0, 0}, 2);
        e = AddUnit(kSkeleton, ECampSort::Enemy, {15, 0, -10}, 2);
        for (auto [unit, name] : {std::pair{a, "A"}, {b, "B"}, {c, "C"}, {d, "D"}, {e, "E"}}) Name(unit, name);
        StartBattle();
        StandAll({a, b, c, d, e});
        d->ObjDataBaseProperty.DeadFlag = true;
        for (CharacterFSMController* unit : {sword, spear, priestess}) {
            // Without this the units would attack during the steps and change the sets by their
            // own kills.
            unit->ObjDataBaseProperty.AttackSpeed = 0;  // no attacks of their own
            // Spearman: in range; candidates far from the attack spheres, so only these count.
            AddCandidates(unit, {c, a, b, d});
        }
    }
    CharacterFSMController *sword = nullptr, *spear = nullptr, *priestess = nullptr;
    CharacterFSMController *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

TEST_F(TargetSetTest, EachTargetTypeFillsItsSetUpToItsCap) {
    Arrange();
    // The caps come from the packaged rows, and the expected sets below depend on them, so changed
    // content stops the test here and not in a confusing comparison later.
    ASSERT_EQ(spear->ObjDataBaseProperty.NumOfTarget, 2);
    ASSERT_EQ(priestess->ObjDataBaseProperty.NumOfTarget, 3);
    struct Case {
        const char* name;
        CharacterFSMController* unit;
        FSMController* engaged;
        Lines set;
        const char* base;
    };
    // The engaged unit comes first even when another is nearer: the Spearman engaging A gets A and
    // then B, although B is closer. The Priestess is engaged with no target at all and takes the
    // first three living enemies, so E is left out by the cap of 3.
    const Case cases[] = {
        {"one: the engaged unit alone", sword, a, {"A"}, "A"},
        {"in range: the base, then the nearest living candidates", spear, a, {"A", "B"}, "A"},
        {"whole camp: living units in camp order, the first faced", priestess, nullptr, {"A", "B", "C"}, "A"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Engage(k.unit, k.engaged);
        EXPECT_EQ(k.unit->EnumOFCurrentState, EState::Attack);
        EXPECT_TRUE(Attack(k.unit)->StartFlag());
        EXPECT_EQ(SetOf(k.unit), k.set);
        EXPECT_EQ(NameOf(Attack(k.unit)->BaseAttackTarget()), k.base);
    }
    // A new engagement rebuilds the set.
    Engage(spear, c);
    // C takes the base place and B, the nearest living candidate, fills the second. A is dropped,
    // since nothing carries over from the earlier set.
    EXPECT_EQ(SetOf(spear), (Lines{"C", "B"}));
}

TEST_F(TargetSetTest, ArrivalsJoinAnInRangeSetBelowItsCapAndDeparturesMoveTheBaseOn) {
    Arrange();
    Engage(sword, a);
    Engage(spear, a);
    Engage(priestess, nullptr);
    ASSERT_EQ(SetOf(spear), (Lines{"A", "B"}));

    // Inside this test the name hides the fixture's Step(), so no frame can be run here by that
    // name. None is needed, because the messages take effect at once.
    struct Step {
        const char* name;
        bool arrival;
        FSMController* unit;
        Lines set;
        const char* base;
    };
    // The steps build on each other, so their order matters. C is turned away while A and B fill
    // the cap of 2, gets in once B has left, and becomes the base when A goes.
    const Step steps[] = {
        {"full: an arrival waits", true, c, {"A", "B"}, "A"},
        {"a member leaves", false, b, {"A"}, "A"},
        {"room again", true, c, {"A", "C"}, "A"},
        {"a colleague is no arrival", true, sword, {"A", "C"}, "A"},
        {"the base leaves: the next living member", false, a, {"C"}, "C"},
        {"a stranger leaves", false, e, {"C"}, "C"},
        {"the last leaves: nothing to face", false, c, {}, "none"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.arrival ? Come(spear, s.unit) : Out(spear, s.unit);
        EXPECT_EQ(SetOf(spear), s.set);
        EXPECT_EQ(NameOf(Attack(spear)->BaseAttackTarget()), s.base);
    }

    // Other target types take no arrivals.
    Come(sword, b);
    Come(priestess, e);
    EXPECT_EQ(SetOf(sword), Lines{"A"});
    EXPECT_EQ(SetOf(priestess), (Lines{"A", "B", "C"}));

    // A base that leaves with only dead units left is let go.
    Out(priestess, a);  // base B now
    // C is still a member of the set but dead when B leaves. The base has to be a living unit, so
    // it becomes null, while C stays in the set until a frame's sweep removes it.
    c->ObjDataBaseProperty.DeadFlag = true;
    Out(priestess, b);
    EXPECT_EQ(SetOf(priestess), Lines{"C"});
    EXPECT_EQ(Attack(priestess)->BaseAttackTarget(), nullptr);
}

TEST_F(TargetSetTest, TheSweepDropsEveryDeadTargetAndTheUnitFindsItsNextTargetInTheSameFrame) {
    Arrange();
    // Arrange gave the Spearman C and D as candidates too. Starting again with A and B alone lets
    // each case decide who is there to take over.
    spear->ObjDataBaseProperty.TargetCandidateList.Clear();
    AddCandidates(spear, {a, b});
    Engage(spear, a);
    ASSERT_EQ(SetOf(spear), (Lines{"A", "B"}));

    struct Case {
        const char* name;
        std::function<void()> arrange;
        Lines set;
        const char* base;
        Lines candidates;
        EState state;
    };
    // The cases run in order on the same Spearman, each starting from the set the one before it
    // left: A alone, then C alone.
    const Case cases[] = {
        {"a dead member that is not the base",
         [&] { b->ObjDataBaseProperty.DeadFlag = true; }, {"A"}, "A", {"A"}, EState::Attack},
        {"the dead base: a living candidate takes its place",
         [&] {
             // C is made a candidate without an arrival message, so it is not in the set yet. The
             // unit has to find it in the list once A is swept out.
             AddCandidates(spear, {c});
             a->ObjDataBaseProperty.DeadFlag = true;
         },
         {"C"}, "C", {"C"}, EState::Attack},
        // A lone dead member that is not the base (the base left with nobody living behind it).
        {"a lone dead member without a base",
         [&] {
             AddCandidates(spear, {e});
             Come(spear, e);
             // E has to die before C leaves. Were it alive at that point, it would become the new
             // base, and the case of a dead member without a base would not arise.
             e->ObjDataBaseProperty.DeadFlag = true;
             Out(spear, c);
             spear->ObjDataBaseProperty.TargetCandidateList.Remove(c);  // as its sensing does
             ASSERT_EQ(Attack(spear)->BaseAttackTarget(), nullptr);
         },
         {}, "none", {}, EState::MoveToEnemy},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.arrange();
        // One frame must do all of it: sweep the set and the candidates, choose a new base, or
        // change the state when nobody is left.
        Step();
        EXPECT_EQ(SetOf(spear), k.set);
        EXPECT_EQ(NameOf(Attack(spear)->BaseAttackTarget()), k.base);
        EXPECT_EQ(CandidatesOf(spear), k.candidates);
        EXPECT_EQ(spear->EnumOFCurrentState, k.state);
    }
}

TEST_F(TargetSetTest, AnEmptySetSendsTheUnitToPickItsOwnTargetInTheSameFrame) {
    Arrange();
    Engage(sword, a);
    // The departure empties the set of a unit that attacks one target at a time. B and C are still
    // candidates, yet the unit does not pull them into its set; it goes to MoveToEnemy and chooses
    // there.
    Out(sword, a);
    ASSERT_TRUE(SetOf(sword).empty());
    Step();
    EXPECT_EQ(sword->EnumOFCurrentState, EState::MoveToEnemy);
}

// ---- hit frames ----

// A Swordsman with the Swordsman's attack skill twice.
constexpr int kDoubleSwordsman = 901;

TEST_F(AttackTest, AHitFrameStrikesByTheSkillsPath) {
    // A copy of the packaged row under a new TID, so the ordinary Swordsmen in this test keep
    // their single attack skill.
    UnitTable twice = *UnitTable::Get(kSwordsman);
    twice.TID = kDoubleSwordsman;
    twice.SkillIndex2 = twice.SkillIndex1;
    ASSERT_TRUE(UnitTable::dicTable.Add(twice.TID, twice));

    BuildField(40, 30);
    // Every attacker faces +x with its target 5 m away, on a line of its own.
    struct Row {
        const char* name;
        int tid;
        float z;
    };
    // The names are the keys of both maps and of the cases further down, so a renamed row has to
    // be renamed there as well. The lines are at least 2 m apart in z, which keeps each attacker's
    // shot on its own target.
    const Row rows[] = {{"melee", kSwordsman, -10},      {"bullet clear", kGunner, -7},
                        {"bullet blocked", kGunner, -4}, {"bullet point-blank", kGunner, -1},
                        {"projectile", kPriestess, 2},   {"path none", kGunner, 5},
                        {"own-self skill", kSwordsman, 8}, {"colleague type", kSwordsman, 11},
                        {"two skills", kSwordsman, -12}};
    std::map<std::string, CharacterFSMController*> attacker, target;
    for (const Row& r : rows) {
        attacker[r.name] = AddUnit(r.tid, ECampSort::Player, {-10, 0, r.z});
        // At -9.2 the target stands 0.8 m from its attacker, near enough for its capsule to
        // enclose the muzzle; the other targets are 5 m away.
        const float x = std::string(r.name) == "bullet point-blank" ? -9.2f : -5.0f;
        target[r.name] = AddUnit(kSkeleton, ECampSort::Enemy, {x, 0, r.z}, 2);
        Name(target[r.name], std::string("target of ") + r.name);
    }
    // The row is switched before StartBattle. That both skills were taken from it is asserted
    // below, before the hit frames are sent.
    attacker["two skills"]->SetUnitTableIndex(kDoubleSwordsman);
    // A wall across the blocked line.
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->SetLayer(TagAndLayerInfo::Map);
    // Halfway between the attacker at -10 and the target at -5. Its depth of 2 covers z from -5 to
    // -3, so the lines at -7 and -1 stay open.
    wall->transform()->SetPosition({-7.5f, 1, -4});
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 4, 2});
    SoundController* sound = Sounds();
    StartBattle();
    for (auto& [name, unit] : target) Stand(unit);
    // The hit frames are to come from the test alone, so attacks driven by the cool time are
    // switched off.
    for (auto& [name, unit] : attacker) unit->ObjDataBaseProperty.AttackSpeed = 0;
    // A kind without a template: its shots are skipped.
    attacker["projectile"]->ObjDataBaseProperty.ThrowableState = EThrowable::None;
    // Changes the skill held by this unit. The other Gunners still hit with theirs, so the skill
    // object is not shared between units of the same kind.
    AttackSkill(attacker["path none"]).ShotPath = EShotPath::None;
    AttackSkill(attacker["own-self skill"]).SkillActiveTarget = EAdditiveSkillTargetType::OwnSelf;
    attacker["colleague type"]->ObjDataBaseProperty.BasicTargetType = EBasicAttackTargetType::NumOfColleageInRange;
    ASSERT_EQ(Attack(attacker["two skills"])->SkillActivatOnState().size(), 2u);
    // The point-blank target covers the Gunner's muzzle.
    const Vector3 muzzle = attacker["bullet point-blank"]->ObjModelBaseProperty.ShotPosition->transform()->position();
    // The shot starts inside the target's own collider, and it must still count as a hit. The
    // assert makes sure the layout really produces that case.
    ASSERT_TRUE(target["bullet point-blank"]->CapsuleTargetFuseleageCollider->bounds().Contains(muzzle));
    // All stand in the Attack state, so nothing walks between the cases.
    for (auto& [name, unit] : attacker) Engage(unit, name == "projectile" ? nullptr : target[name]);

    struct Case {
        const char* name;
        int hits;
        float damage;
        int sounds;  // attack sounds asked for (played or dropped as too close to the last)
        int skipped;  // "no projectile template" lines
    };
    // The attack sound does not depend on a hit: a blocked bullet and a path of None still ask for
    // one. A skill aimed at the unit itself and a target type of colleagues strike nothing and
    // make no sound. With the same skill twice, one hit frame gives two blows of 18 and two
    // sounds.
    const Case cases[] = {
        {"melee", 1, 18, 1, 0},
        {"bullet clear", 1, 26, 1, 0},
        {"bullet blocked", 0, 0, 1, 0},
        {"bullet point-blank", 1, 26, 1, 0},
        {"projectile", 0, 0, 1, 3},  // the whole camp, three shots, none made
        {"path none", 0, 0, 1, 0},
        {"own-self skill", 0, 0, 0, 0},
        {"colleague type", 0, 0, 0, 0},
        {"two skills", 2, 18, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterFSMController* unit = attacker[c.name];
        engine::LogCapture log;
        const int voices = sound->effectAudioSource->voiceCount();
        // Stands for the hit frame of the attack animation. The blow or bullet lands within the
        // call, so its hits can be collected on the next line.
        unit->SendAttackProcessStartMessage();
        const std::vector<HitRecord> hits = TakeHits();
        ASSERT_EQ(static_cast<int>(hits.size()), c.hits);
        for (const HitRecord& hit : hits) {
            EXPECT_EQ(hit.target, target[c.name]->name());
            EXPECT_FLOAT_EQ(hit.damage, c.damage);
            EXPECT_EQ(hit.attacker, unit->name());
            EXPECT_EQ(hit.sound, unit->ObjDataBaseProperty.UnitTable()->HitSound);
        }
        // A sound that was asked for either adds a voice or logs a skip. The sum of the two is
        // therefore the number of requests, whichever of them happened.
        EXPECT_EQ(sound->effectAudioSource->voiceCount() - voices + log.Count("PlaySoundEffect Skip"), c.sounds);
        EXPECT_EQ(log.Count("no projectile template is set up for None on the Chase1 path"), c.skipped);
        // The hits also left event lines; they are dropped here so that the record does not grow
        // from case to case.
        TakeEvents();
        Step();  // past the sound spacing
    }
}

TEST_F(AttackTest, TheLineOfFireMustMeetTheTargetsOwnFuselageFirst) {
    BuildField();
    CharacterFSMController* gunner = AddUnit(kGunner, ECampSort::Player, {-10, 0, 0});
    CharacterFSMController* sword = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 6});
    CharacterFSMController* target = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0}, 2);
    // The colleague stands exactly on the line between the Gunner and the target and must not
    // block it. The shield, an enemy, waits at z = 8 until a case moves it into the line.
    CharacterFSMController* colleague = AddUnit(kSwordsman, ECampSort::Player, {-5, 0, 0});
    CharacterFSMController* shield = AddUnit(kSkeleton, ECampSort::Enemy, {-3, 0, 8}, 2);
    Name(target, "Target");
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->SetLayer(TagAndLayerInfo::Map);
    wall->transform()->SetPosition({-2.5f, 1, 0});
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 4, 2});
    // The wall is built in place but switched off, so the first two cases see an open field.
    wall->SetActive(false);
    StartBattle();
    StandAll({target, colleague, shield});
    // Standing in the Attack state, so nothing walks between the cases.
    for (CharacterFSMController* unit : {gunner, sword}) {
        unit->ObjDataBaseProperty.AttackSpeed = 0;
        Engage(unit, target);
    }

    struct Case {
        const char* name;
        std::function<void()> arrange;
        CharacterFSMController* shooter;
        EShotPath path;
        bool clear;
        std::string error;
    };
    // The arrangements add up: the wall stays on for the melee case and goes off in the one after
    // it, and the lost ShotTargetPosition is not given back. The last case uses the instant
    // bullet, which aims at the capsule middle anyway, so it logs only the missing ShotPosition.
    const Case cases[] = {
        {"open field, an own colleague in between", [] {}, gunner, EShotPath::Normal, true, ""},
        {"instant bullet aims at the capsule middle", [] {}, gunner, EShotPath::InstantBullet, true, ""},
        {"a wall", [&] { wall->SetActive(true); }, gunner, EShotPath::Normal, false, ""},
        {"melee ignores the wall", [] {}, sword, EShotPath::Normal, true, ""},
        {"another enemy first in line",
         [&] {
             wall->SetActive(false);
             // Puts the enemy at x = -3, between the Gunner at -10 and the target at 0. The first
             // enemy met is then not the one aimed at, and that counts as blocked.
             shield->transform()->SetPosition({-3, 0, 0});
         },
         gunner, EShotPath::InstantBullet, false, ""},
        {"no ShotTargetPosition: the capsule middle",
         [&] {
             shield->transform()->SetPosition({-3, 0, 8});
             target->ObjModelBaseProperty.ShotTargetPosition = nullptr;
         },
         gunner, EShotPath::Normal, true,
         "Target가 ShotTargetPosition을 가지고 있지 않습니다. 임의설정된 기본 위치를 대상으로 공격당합니다."},
        {"no ShotPosition: from the model, half the fuselage up",
         [&] { gunner->ObjModelBaseProperty.ShotPosition = nullptr; }, gunner, EShotPath::InstantBullet, true,
         "Gunner가 ShotPosition을 가지고 있지 않습니다. 임의설정된 기본 위치에서 공격합니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        engine::Engine::Step(0.02f);  // the physics world takes the new poses
        engine::LogCapture log;
        EXPECT_EQ(Attack(c.shooter)->CheckObstacleBetweenAttackerAndTargetCandidate(target, c.path), c.clear);
        // Both messages end in these words, so the count also catches a second complaint about a
        // position the case does not expect to miss.
        EXPECT_EQ(log.Count("을 가지고 있지 않습니다"), c.error.empty() ? 0 : 1);
        if (!c.error.empty()) {
            EXPECT_TRUE(log.Contains(c.error));
        }
    }
    // The ray left by the last case. Without a ShotPosition it starts at the Gunner's model, which
    // stands at height 0, raised by half the height of its fuselage capsule.
    EXPECT_NEAR(Attack(gunner)->LastRay().origin.y, gunner->CapsuleTargetFuseleageCollider->height() * 0.5f, 1e-5f);
}

// ---- kills ----

TEST_F(AttackTest, AKillRemovesTheStruckUnitFromTheCandidatesAndAWoundedTargetStaysOne) {
    BuildField();
    CharacterFSMController* spear = AddUnit(kSpearman, ECampSort::Player, {-10, 0, -6});
    CharacterFSMController* gunner = AddUnit(kGunner, ECampSort::Player, {-10, 0, 6});
    CharacterFSMController* base = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, -6}, 2);
    CharacterFSMController* weak = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, -8}, 2);
    CharacterFSMController* shot = AddUnit(kSkeleton, ECampSort::Enemy, {-5, 0, 6}, 2);
    Name(base, "base");
    Name(weak, "weak");
    Name(shot, "shot");
    StartBattle();
    StandAll({base, weak, shot});
    // With their own attacks off, the HP set in each case meets exactly one hit frame.
    for (CharacterFSMController* unit : {spear, gunner}) unit->ObjDataBaseProperty.AttackSpeed = 0;
    AddCandidates(spear, {base, weak});
    AddCandidates(gunner, {shot});
    Engage(spear, base);
    Engage(gunner, shot);
    ASSERT_EQ(SetOf(spear), (Lines{"base", "weak"}));

    struct Case {
        const char* name;
        CharacterFSMController* attacker;
        CharacterFSMController* struck;
        float hp;
        Lines candidates;
    };
    // The Gunner's bullet does 26. From 30 HP it leaves 4, which is less than another hit would
    // take, but the target is alive and must remain a candidate. From 4 HP the same bullet kills
    // it, and the candidate list ends up empty.
    const Case cases[] = {
        {"a blow kills one of two: it goes, the base stays", spear, weak, 10, {"base"}},
        {"a bullet leaves a wounded target between 0 and one hit", gunner, shot, 30, {"shot"}},
        {"a bullet kills", gunner, shot, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.struck->ObjDataBaseProperty.CurrentHP = c.hp;
        c.attacker->SendAttackProcessStartMessage();
        EXPECT_EQ(CandidatesOf(c.attacker), c.candidates);
    }
    EXPECT_FLOAT_EQ(shot->ObjDataBaseProperty.CurrentHP, 4 - 26);
    // The dead stay in the set until the next frame's sweep.
    EXPECT_EQ(SetOf(spear), (Lines{"base", "weak"}));
    // The kill took the unit out of the candidates at once, but the target set is cleaned when the
    // Attack state next runs.
    Step();
    EXPECT_EQ(SetOf(spear), Lines{"base"});
}

// ---- target changes ----

TEST_F(AttackTest, TargetOrdersAreTakenAsTheirSourceAndTheUnitAllows) {
    BuildField();
    CharacterFSMController* warlord = AddUnit(kWarlord, ECampSort::Player, {-10, 0, 0});
    CharacterFSMController* sword = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 4});
    CharacterFSMController* assassin = AddUnit(kAssassin, ECampSort::Player, {-10, 0, -4});
    CharacterFSMController* listener = AddUnit(kSwordsman, ECampSort::Player, {-14, 0, 8});
    CharacterFSMController* fallen = AddUnit(kSwordsman, ECampSort::Player, {-14, 0, -8});
    CharacterFSMController* a = AddUnit(kSkeleton, ECampSort::Enemy, {5, 0, 0}, 2);
    CharacterFSMController* b = AddUnit(kSkeleton, ECampSort::Enemy, {5, 0, 4}, 2);
    CharacterFSMController* far = AddUnit(kSkeleton, ECampSort::Enemy, {15, 0, 0}, 2);
    Name(listener, "Listener");
    Name(fallen, "Fallen");
    Name(a, "A");
    Name(b, "B");
    Name(far, "Far");
    StartBattle();
    StandAll({listener, fallen, a, b, far});
    // Still a member of the camp but dead, so an order sent to it would show up among the events
    // below.
    fallen->ObjDataBaseProperty.DeadFlag = true;
    ASSERT_TRUE(warlord->ObjDataBaseProperty.CommanderUnitFlag);
    for (CharacterFSMController* unit : {warlord, sword, assassin}) {
        unit->ObjDataBaseProperty.AttackSpeed = 0;
        // Far is left out of the candidates on purpose: the last case needs a target that the unit
        // cannot attack from where it stands.
        AddCandidates(unit, {a, b});
    }
    Engage(sword, a);
    Engage(assassin, a);
    // Throws away whatever the set-up sent, so that the next check sees the commander's orders
    // alone.
    TakeEvents();

    // The commander engaging orders every living colleague once, itself and the dead left out.
    Engage(warlord, a);
    EXPECT_EQ(TakeEvents(), Lines{"Listener:order -> A by commander"});
    // The Swordsman has its real states and writes no events, so the order is checked by the
    // target it now follows.
    EXPECT_EQ(NameOf(sword->ObjDataBaseProperty.TargetToFollow.get()), "A");
    Engage(warlord, a);
    EXPECT_TRUE(TakeEvents().empty());  // the same target again orders nobody

    struct Case {
        const char* name;
        CharacterFSMController* unit;
        FSMController* target;
        bool byCommander;
        EState state;
        Lines set;
        Lines orders;  // what the colleagues hear
    };
    // The cases build on each other. The same order to B is refused by the commander when it comes
    // from a commander and accepted when it comes from a status effect, and accepting it makes the
    // commander order its colleagues again. The Listener line appears in that case alone.
    const Case cases[] = {
        {"a commander's order to a candidate: that unit alone", sword, b, true, EState::Attack, {"B"}, {}},
        {"an assassin keeps its target", assassin, b, true, EState::Attack, {"A"}, {}},
        {"a commander ignores a commander", warlord, b, true, EState::Attack, {"A"}, {}},
        {"a status order moves the commander, who orders again", warlord, b, false, EState::Attack, {"B"},
         {"Listener:order -> B by commander"}},
        {"an order to a unit out of reach: walk to it", sword, far, true, EState::MoveToEnemy, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Order(c.unit, c.target, c.byCommander);
        EXPECT_EQ(c.unit->EnumOFCurrentState, c.state);
        // A unit that left the Attack state is checked by its walking target after the loop, not
        // by its attack set.
        if (c.state == EState::Attack) {
            EXPECT_EQ(SetOf(c.unit), c.set);
        }
        EXPECT_EQ(TakeEvents(), c.orders);
    }
    // Being in MoveToEnemy is not enough, since the state can also pick a target by itself; the
    // unit has to be walking to the one it was ordered to take.
    auto* move = static_cast<MoveToEnemyState*>(sword->GetState(EState::MoveToEnemy));
    EXPECT_EQ(move->MoveTarget(), far);
}

// ---- silence, hits while attacking ----

TEST_F(AttackTest, SilenceStopsOnlyMagesFromAttacking) {
    BuildField();
    CharacterFSMController* priestess = AddUnit(kPriestess, ECampSort::Player, {-10, 0, -4});
    CharacterFSMController* sword = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 4});
    CharacterFSMController* target = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0}, 2);
    StartBattle();
    Stand(target);
    // Silence is taken from the first skill of the Witch Hunter's packaged row; the assert further
    // down stops the test if that row comes to hold another status.
    const SkillTable* silenceRow = SkillTable::Get(UnitTable::Get(kWitchHunter)->SkillIndex1);
    ASSERT_NE(silenceRow, nullptr);
    auto silence = std::make_shared<Skill>();
    silence->InitSkill(*silenceRow);
    ASSERT_EQ(silence->StatusControl, EStatusControll::Silence);

    struct Case {
        CharacterFSMController* unit;
        FSMController* engaged;
        EAnimState anim;
    };
    const Case cases[] = {{priestess, nullptr, EAnimState::Idle}, {sword, target, EAnimState::Attack}};
    for (const Case& c : cases) {
        // Makes sure that the two units differ in the point under test: the Priestess is a mage
        // attacker and the Swordsman is not.
        ASSERT_EQ(c.unit == priestess, c.unit->ObjDataBaseProperty.Class == EClass::MageAttacker);
        auto& status = c.unit->GetMessage<StatusControllMessage>();
        // The status has to arrive before the engagement, because the first attack comes in the
        // very next frame.
        status.LaterInit(silence, nullptr);
        c.unit->ReceiveMessage(status);
        Engage(c.unit, c.engaged);
    }
    // One frame is enough: the battle starts with a full cool time, so a unit that may attack does
    // so at once. The silenced mage stays in Idle.
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit->name());
        EXPECT_EQ(c.unit->ObjModelBaseProperty.CurrentAnimState, c.anim);
    }
}

TEST_F(AttackTest, AHitWhileAttackingFiresThePendingAnimationTriggerAtOnce) {
    BuildField();
    CharacterFSMController* sword = AddUnit(kSwordsman, ECampSort::Player, {-10, 0, 0});
    CharacterFSMController* target = AddUnit(kSkeleton, ECampSort::Enemy, {10, 0, 0}, 2);
    StartBattle();
    Stand(target);
    Engage(sword, target);
    const engine::Animator* animator = sword->ObjModelBaseProperty._animator.get();
    ASSERT_NE(animator, nullptr);
    ASSERT_FALSE(animator->IsTriggerSet("Idle"));  // queued for the after-frame step

    auto& hit = target->GetMessage<HitMessage>();
    // Zero damage with knock-back and hit motion off, so the Swordsman is neither killed nor moved
    // to another state. The message needs some skill, and its own attack skill serves.
    hit.LaterInit(0, Attack(sword)->SkillActivatOnState().front(), target);
    hit.KnockBackInvokeFlag = hit.HitMotionInvokeFlag = false;
    sword->ReceiveMessage(hit);
    // No frame has run since the engagement, so it was the hit that fired the queued trigger.
    EXPECT_TRUE(animator->IsTriggerSet("Idle"));
    EXPECT_EQ(sword->EnumOFCurrentState, EState::Attack);
}

// ---- the electronic wave ----

// A projectile that writes down what it is told.
class RecordingShot : public ThrowbleObject {
public:
    // Not owned. The loader sets it before the shot can be told anything, since ReceiveMessage
    // writes through it without a check.
    Lines* log = nullptr;
    // Takes the place of the projectile's own handling, so a shot does not act on what it is told
    // and just writes it down. An aim is noted with its target, shooter, camp and number of
    // targets, other messages with their type number.
    void ReceiveMessage(Message& message) override {
        if (message.MessageType == EMessageType::SetTargetDirectionToThrownObj) {
            const auto& aim = static_cast<const SetTargetDirectionToThrownObjMessage&>(message);
            log->push_back(name() + ":aim " + NameOf(aim.TargetFSM.get()) + " from " + NameOf(aim.ShotterFSM.get()) +
                           " camp " + EnumName(ObjDataBaseProperty.CampSort) + " list " +
                           std::to_string(aim.TargetList.size()));
        } else {
            log->push_back(name() + ":type " + std::to_string(static_cast<int>(message.MessageType)));
        }
    }
};

// Gives out recording shots whatever kind is asked for. The number in a shot's name rises with
// each object built, so a name that appears again shows that the pool reused a shot.
class RecordingShots : public BattleGame::ThrowbleObjectFactory {
public:
    explicit RecordingShots(Lines* log) : log_(log) {}
    LoadObjectFunc GetLoader(EThrowable) override {
        // The loader holds a pointer to the factory for its log and counter, so it must not be
        // called after the factory is gone.
        return [this]() -> IPoolable<EThrowable>* {
            engine::GameObject* go = engine::GameObject::Create("Wave" + std::to_string(++made_));
            go->AddComponent<engine::CapsuleCollider>();
            auto* shot = go->AddComponent<RecordingShot>();
            shot->log = log_;
            // Built as the projectile factory builds its projectiles, so it can be configured.
            shot->Init();
            return shot;
        };
    }

private:
    Lines* log_;
    int made_ = 0;
};

TEST_F(AttackTest, TheUnitsOwnElectronicWaveEndsWithItsAttackAndIsThenForgotten) {
    BuildField();
    CharacterFSMController* mage = AddUnit(kStormMage, ECampSort::Player, {-10, 0, -4});
    CharacterFSMController* other = AddUnit(kStormMage, ECampSort::Player, {-10, 0, 4});
    CharacterFSMController* target = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0}, 2);
    CharacterFSMController* second = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 6}, 2);
    StartBattle();
    StandAll({target, second});
    Lines shots;
    auto& factory = FieldInfoForTest::Instance()->ThrowbleObjectFactory;
    // Replaces the field's own factory after the battle has started but before the first hit
    // frame. Initialize is called on the new one before it has to supply a shot.
    factory = std::make_unique<RecordingShots>(&shots);
    factory->Initialize();
    for (CharacterFSMController* unit : {mage, other}) unit->ObjDataBaseProperty.AttackSpeed = 0;
    Engage(mage, target);
    Engage(other, second);
    // Ends the attack animation by hand, so the test decides when an attack is over.
    auto animEnd = [](CharacterFSMController* unit) { unit->ReceiveMessage(unit->GetMessage<AttackAnimEndMessage>()); };
    // Hands over the lines written so far and leaves the log empty, so each check covers only what
    // happened since the one before.
    auto take = [&shots] { return std::exchange(shots, {}); };

    mage->SendAttackProcessStartMessage();
    // The wave is aimed at the engaged Skeleton but receives the list of both enemies, and it
    // takes the camp of its shooter.
    EXPECT_EQ(take(), Lines{"Wave1:aim Skeleton from StormMage camp Player list 2"});
    EXPECT_EQ(NameOf(Attack(mage)->CurrentElectronicWave()), "Wave1");
    animEnd(mage);
    EXPECT_EQ(take(), Lines{"Wave1:type 15"});
    EXPECT_EQ(Attack(mage)->CurrentElectronicWave(), nullptr);
    animEnd(mage);
    // A second animation end without a new wave must reach no shot, which proves that the unit let
    // go of the first one.
    EXPECT_TRUE(take().empty());  // forgotten

    // A new wave ends the one it replaces.
    mage->SendAttackProcessStartMessage();
    mage->SendAttackProcessStartMessage();
    // The old wave is told to end before the new one is aimed. Wave1 does not return here because
    // nothing released it to the pool, so new shots were built.
    EXPECT_EQ(take(), (Lines{"Wave2:aim Skeleton from StormMage camp Player list 2", "Wave2:type 15",
                             "Wave3:aim Skeleton from StormMage camp Player list 2"}));

    // Back in the pool and fired by another unit: no longer this unit's.
    factory->Release(Attack(mage)->CurrentElectronicWave());
    other->SendAttackProcessStartMessage();
    // The released shot is used again instead of a fourth being built, and its shooter is now the
    // other Storm Mage.
    EXPECT_EQ(take(), Lines{"Wave3:aim Skeleton (1) from StormMage (1) camp Player list 2"});
    // The first mage fired this same object earlier. Ending its attack must not end a wave that
    // now belongs to another unit.
    animEnd(mage);
    EXPECT_TRUE(take().empty());

    // Leaving the state ends the wave too.
    auto& stun = other->GetMessage<GoToStunMessage>();
    // The stun takes the unit out of the Attack state without an animation end, so leaving the
    // state has to end the wave itself, or it would outlast the attack.
    other->ReceiveMessage(stun);
    EXPECT_EQ(other->EnumOFCurrentState, EState::Stun);
    EXPECT_EQ(take(), Lines{"Wave3:type 15"});
}

}  // namespace
}  // namespace attack_test

// The effects that ride on a hit: the rolls, the status message and its target, the knock-back
// and hit-motion flags, and the splash sphere that strikes the struck unit's colleagues once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AttackFixture.h"

namespace attack_test {
namespace {

using SkillEffectTest = AttackFixture;

// The numbers the seeded generator gives next, without using them up.
std::vector<float> NextDraws(std::uint32_t seed, int count) {
    // Seeds, draws the numbers, then seeds again. The code under test therefore receives exactly
    // the values returned here, and a test can work out the result of each roll.
    engine::Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(engine::Random::value());
    engine::Random::InitState(seed);
    return out;
}

// How many numbers were drawn since NextDraws: the position of the next one in the sequence.
int DrawsUsed(const std::vector<float>& sequence) {
    // Takes one number itself and looks it up: after two draws the next value equals sequence[2],
    // so the answer is 2. The sequence must hold at least one number more than the draws expected,
    // and the generator has moved on afterwards.
    const float next = engine::Random::value();
    return static_cast<int>(std::find(sequence.begin(), sequence.end(), next) - sequence.begin());
}

// Leaves out inactive objects, so spheres waiting in the pool are not counted.
std::vector<CheckAttackRangeObject*> ActiveSplashes() {
    return engine::FindObjectsOfType<CheckAttackRangeObject>(false);
}
// Splash spheres in the scene, those parked in the pool included.
std::vector<CheckAttackRangeObject*> SplashObjects() {
    std::vector<CheckAttackRangeObject*> out;
    // The last argument includes inactive objects, which is what finds the parked spheres.
    // Returning true from the callback keeps the walk going.
    engine::GameObject::ForEach(
        [&out](engine::GameObject* go) {
            if (auto* sphere = go->GetComponent<CheckAttackRangeObject>()) out.push_back(sphere);
            return true;
        },
        true);
    return out;
}
std::size_t AllSplashes() {
    // Grows only when a new sphere is created. Together with ActiveSplashes() it tells reuse from
    // creation.
    return SplashObjects().size();
}

// One frame with exactly one physics step.
void PhysicsStep() {
    // The frame time equals one physics interval. The splash tests count steps, the first striking
    // and the second returning the sphere, so a longer frame would merge the two.
    engine::Engine::Step(0.02f);
}

TEST_F(SkillEffectTest, EachRollDrawsOnceAndSucceedsAtOrBelowItsPercent) {
    constexpr int kRolls = 400;
    struct Factor {
        ESkillCalculateFactor factor;
        // A pointer to member, so one loop can set and check the percent that belongs to each
        // factor.
        float Skill::*percent;
    };
    const Factor factors[] = {{ESkillCalculateFactor::StatusControll, &Skill::StatusInvokePercent},
                              {ESkillCalculateFactor::Knockback, &Skill::KnockbackTriggerPercent},
                              {ESkillCalculateFactor::HitMotion, &Skill::HitMotionTriggerPercent}};
    for (const Factor& f : factors) {
        for (float percent : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE("factor " + std::to_string(static_cast<int>(f.factor)) + " at " + std::to_string(percent));
            Skill skill;
            // The other factors' percents are the opposite, so reading the wrong one shows.
            skill.StatusInvokePercent = skill.KnockbackTriggerPercent = skill.HitMotionTriggerPercent = 1 - percent;
            // Has to come after the line that sets all three percents, which would overwrite it.
            // The contrast works at 0 and 1; at 0.5 the opposite is 0.5 as well.
            skill.*f.percent = percent;
            // One number more than the rolls, so that DrawsUsed still finds the next one after all
            // 400 have been used.
            const std::vector<float> r = NextDraws(11, kRolls + 1);
            int successes = 0;
            for (int i = 0; i < kRolls; ++i) {
                const bool result = CalculateInvokeProbability(skill, f.factor);
                // The comparison includes equality: a draw of exactly the percent succeeds, which
                // is what makes 1 certain even if the generator returns 1.
                ASSERT_EQ(result, r[static_cast<std::size_t>(i)] <= percent) << "roll " << i;
                successes += result ? 1 : 0;
            }
            EXPECT_EQ(DrawsUsed(r), kRolls);
            // Never at 0 (r is exactly 0 too seldom to be seen), always at 1, about half at 0.5.
            const int expectedLow = percent == 0 ? 0 : percent == 1 ? kRolls : kRolls / 4;
            // At 0.5 the bounds are 100 and 300 of 400, wide enough for any ordinary sequence. The
            // exact check is the one on each roll above.
            const int expectedHigh = percent == 0 ? 0 : percent == 1 ? kRolls : kRolls * 3 / 4;
            EXPECT_GE(successes, expectedLow);
            EXPECT_LE(successes, expectedHigh);
        }
    }
    // Another factor never succeeds, and still draws.
    Skill sure;
    sure.StatusInvokePercent = sure.KnockbackTriggerPercent = sure.HitMotionTriggerPercent = 1;
    const std::vector<float> r = NextDraws(5, 3);
    // 7 is none of the three factors. With every percent at 1 a false result cannot come from bad
    // luck, and the draw is counted to keep the sequence of later rolls predictable.
    EXPECT_FALSE(CalculateInvokeProbability(sure, static_cast<ESkillCalculateFactor>(7)));
    EXPECT_EQ(DrawsUsed(r), 1);
}

TEST_F(SkillEffectTest, FlagsComeFromTheirOwnRollsAndPercentZeroIsNeitherRolledNorCarriedOver) {
    BuildField();
    CharacterFSMController* struck = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0}, 2);
    StartBattle();
    Stand(struck);

    struct Case {
        float knock, motion;
        // One draw for each percent that is not 0. A zero percent skips its roll altogether and so
        // does not shift the numbers the next roll receives.
        int draws;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}, {0.5f, 0.5f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("knock " + std::to_string(c.knock) + " motion " + std::to_string(c.motion));
        auto skill = std::make_shared<Skill>();
        skill->KnockbackTriggerPercent = c.knock;
        skill->HitMotionTriggerPercent = c.motion;
        // The pooled message as an earlier hit left it.
        HitMessage hit;
        // Both flags start as true, so a percent of 0 has to clear them actively. Skipping the
        // roll without resetting would pass on the knock-back of an earlier hit.
        hit.KnockBackInvokeFlag = hit.HitMotionInvokeFlag = true;
        const std::vector<float> r = NextDraws(23, 4);
        // The default origin is enough here: the exact draw count below also shows that it makes
        // no roll for a status.
        ProcessSkillEffect(SkillEffectOrigin{}, skill, struck, hit);
        EXPECT_EQ(DrawsUsed(r), c.draws);
        // Knock-back is rolled first, then the hit motion.
        const float motionDraw = c.knock != 0 ? r[1] : r[0];
        // The first number belongs to the knock-back if it is rolled at all. With 0.5 and 0.5 it
        // is judged by r[0] and the hit motion by r[1]; with 0 and 1 the hit motion gets r[0].
        EXPECT_EQ(hit.KnockBackInvokeFlag, c.knock != 0 && r[0] <= c.knock);
        EXPECT_EQ(hit.HitMotionInvokeFlag, c.motion != 0 && motionDraw <= c.motion);
    }
    EXPECT_TRUE(TakeEvents().empty());  // no status: nothing was sent
}

TEST_F(SkillEffectTest, TheStatusReachesTheStruckUnitNamingTheTargetOfItsKind) {
    BuildField();
    CharacterFSMController* illusionist = AddUnit(kIllusionist, ECampSort::Player, {-8, 0, 0});
    CharacterFSMController* a = AddUnit(kSwordsman, ECampSort::Player, {-8, 0, 4});
    CharacterFSMController* b = AddUnit(kSwordsman, ECampSort::Player, {-8, 0, -4});
    CharacterFSMController* c = AddUnit(kGuardian, ECampSort::Player, {-8, 0, 8});
    CharacterFSMController* struck = AddUnit(kSkeleton, ECampSort::Enemy, {8, 0, 0}, 2);
    StartBattle();
    StandAll({a, b, c, struck});
    const Skill& deceive = AttackSkill(illusionist);
    ASSERT_EQ(deceive.StatusControl, EStatusControll::Deceive);
    // The attacker competes as well, so its 130 hp decide the deceive rows: it loses to 180 and
    // wins when the others have 50.
    ASSERT_FLOAT_EQ(illusionist->ObjDataBaseProperty.CurrentHP, 130);

    struct Case {
        const char* name;
        EStatusControll kind;
        float percent;
        float hpA, hpB, hpC;
        bool bDead;
        const char* expected;  // the status line, or "" for no status sent
    };
    // In the first deceive row B has the most hp with 200 but is dead, so the choice is between
    // 150, 180 and the attacker's 130, and falls on the Guardian.
    const Case cases[] = {
        {"slow names nobody", EStatusControll::Slow, 1, 100, 100, 100, false, "Skeleton:status Slow -> none"},
        {"aggro names the attacker", EStatusControll::Aggro, 1, 100, 100, 100, false,
         "Skeleton:status Aggro -> Illusionist"},
        {"bleeding names nobody", EStatusControll::Bleeding, 1, 100, 100, 100, false, "Skeleton:status Bleeding -> none"},
        {"silence names nobody", EStatusControll::Silence, 1, 100, 100, 100, false, "Skeleton:status Silence -> none"},
        {"stun names nobody", EStatusControll::Stun, 1, 100, 100, 100, false, "Skeleton:status Stun -> none"},
        {"deceive: the living colleague with most hp", EStatusControll::Deceive, 1, 150, 200, 180, true,
         "Skeleton:status Deceive -> Guardian"},
        {"deceive: the first of equals", EStatusControll::Deceive, 1, 180, 180, 100, false,
         "Skeleton:status Deceive -> Swordsman"},
        {"deceive: the attacker itself", EStatusControll::Deceive, 1, 50, 50, 50, false,
         "Skeleton:status Deceive -> Illusionist"},
        {"a failed roll sends nothing", EStatusControll::Slow, 0, 100, 100, 100, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        a->ObjDataBaseProperty.CurrentHP = k.hpA;
        b->ObjDataBaseProperty.CurrentHP = k.hpB;
        // Written in each row, so the death in one case is undone for the next.
        b->ObjDataBaseProperty.DeadFlag = k.bDead;
        c->ObjDataBaseProperty.CurrentHP = k.hpC;
        // A copy, so changing the kind and the percent leaves the unit's own skill as it was
        // loaded.
        auto skill = std::make_shared<Skill>(deceive);
        skill->StatusControl = k.kind;
        skill->StatusInvokePercent = k.percent;
        HitMessage hit;
        Attack(illusionist)->ProcessSkillEffect(skill, struck, hit);
        const Lines events = TakeEvents();
        if (*k.expected == '\0') {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_FALSE(events.empty());
            // Only the first event is compared: the status message is expected before anything
            // else the struck unit may record.
            EXPECT_EQ(events.front(), k.expected);
        }
    }
}

// A Paladin (player, damage 22, splash 2 m at 50 %) strikes a Skeleton at the origin.
class SplashTest : public SkillEffectTest {
protected:
    // Builds the field, the two opponents and the bystanders, and stops if the table values that
    // the expected damages rest on have changed: 22 for the hit and 22 × 0.5 = 11 for the splash.
    void Arrange(std::vector<std::pair<std::string, Vector3>> bystanders = {}) {
        BuildField();
        paladin = AddUnit(kPaladin, ECampSort::Player, {-6, 0, 0});
        centre = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0}, 2);
        for (const auto& [name, at] : bystanders) {
            // The name decides the camp: a bystander whose name starts with "player" joins the
            // Paladin's side, any other one the Skeleton's.
            const bool player = name.starts_with("player");
            CharacterFSMController* unit = AddUnit(player ? kSwordsman : kSkeleton,
                                                   player ? ECampSort::Player : ECampSort::Enemy, at, player ? 0 : 2);
            // Several bystanders share one unit type. Their own names are what the recorded hits
            // and events are told apart by.
            unit->gameObject()->SetName(name);
            others.push_back(unit);
        }
        StartBattle();
        Stand(centre);
        StandAll(others);
        // Points at the skill the Paladin really uses, so a test that changes it through this
        // pointer changes the following hits.
        skill = &AttackSkill(paladin);
        ASSERT_FLOAT_EQ(skill->Splash, 2);
        ASSERT_FLOAT_EQ(skill->SplashFactorPercent, 0.5f);
        ASSERT_FLOAT_EQ(paladin->ObjDataBaseProperty.AttackDamage, 22);
        // Hit frames come from the tests alone.
        paladin->ObjDataBaseProperty.AttackSpeed = 0;
        Engage(paladin, centre);
    }
    // Stands in for the moment of the attack animation at which the blow lands. It runs the whole
    // hit at once, while the splash waits for the next physics step.
    void HitFrame() { paladin->SendAttackProcessStartMessage(); }
    // Takes the recorded hits out as it reads them, so a second call reports only what has landed
    // since.
    std::vector<std::string> Struck() {
        std::vector<std::string> out;
        for (const HitRecord& hit : TakeHits()) out.push_back(hit.target);
        return out;
    }

    CharacterFSMController* paladin = nullptr;
    CharacterFSMController* centre = nullptr;
    // In the order given to Arrange, so others[1] is the second bystander of the list.
    std::vector<CharacterFSMController*> others;
    Skill* skill = nullptr;
};

TEST_F(SplashTest, StatusFirstThenTheSplashIsArmedAndTheHitLandsAndTheSplashStrikesAtTheNextStep) {
    Arrange({{"near", {1.5f, 0, 0}}});
    skill->StatusControl = EStatusControll::Slow;
    skill->StatusInvokePercent = 1;
    bool armedAtHit = false;
    // Runs at the moment a hit is received. It is the way to see that the sphere is armed before
    // the centre's own hit lands, since afterwards both have happened.
    seen.onHit = [&](FSMController* target) {
        // The splash hit on "near" calls this too, later on; without this line it could overwrite
        // the observation made for the centre.
        if (target != centre) return;
        const std::vector<CheckAttackRangeObject*> armed = ActiveSplashes();
        armedAtHit = armed.size() == 1 && armed[0]->_baseTargetObj.get() == centre &&
                     armed[0]->SplashRangeCollider->isActiveAndEnabled();
    };

    HitFrame();
    EXPECT_EQ(TakeEvents(), (Lines{"Skeleton:status Slow -> none", "Skeleton:hit"}));
    EXPECT_TRUE(armedAtHit);
    std::vector<HitRecord> hits = TakeHits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].damage, 22);
    EXPECT_EQ(hits[0].attacker, "Paladin");
    // The pointer stays usable after the sphere has gone back to the pool, because it is parked
    // there and not destroyed. The checks after the second step rely on that.
    const CheckAttackRangeObject* sphere = ActiveSplashes().at(0);
    EXPECT_FLOAT_EQ(sphere->attakcDamage, 11);  // base damage × factor, unrounded
    EXPECT_FLOAT_EQ(sphere->SplashRangeCollider->radius(), 2);
    EXPECT_EQ(sphere->transform()->position(), centre->transform()->position());
    EXPECT_EQ(sphere->_baseAttackObj.get(), paladin);
    // The flag carries the result of the centre's status roll to the splash, which applies it to
    // the victims without rolling again.
    EXPECT_TRUE(sphere->statusControllActivateFlag);

    // The victim gets the status without a roll, then the splash hit from the centre unit.
    PhysicsStep();
    EXPECT_EQ(TakeEvents(), (Lines{"near:status Slow -> none", "near:hit"}));
    hits = TakeHits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].damage, 11);
    // The centre unit appears as the attacker of the splash hit, although the damage and the skill
    // are the Paladin's. The hit sound follows the centre unit as well.
    EXPECT_EQ(hits[0].attacker, "Skeleton");
    EXPECT_EQ(hits[0].sound, centre->ObjDataBaseProperty.UnitTable()->HitSound);
    EXPECT_EQ(hits[0].skill, skill);
    EXPECT_EQ(AllSplashes(), 1u);  // a splash hit makes no splash of its own
    EXPECT_EQ(ActiveSplashes().size(), 1u);

    // Back to the pool at the second step, and reused by the next splash.
    PhysicsStep();
    EXPECT_TRUE(ActiveSplashes().empty());
    BattleGame::CheckAttackRangeObjectFactory& pool = *FieldInfoForTest::Instance()->CheckAttackRangeObjectFactory;
    EXPECT_EQ(pool.PooledObjectCount(ECheckAttackRange::Basic), 1);
    // A parked sphere must not keep anything of its last use: an enabled collider or an old target
    // would let it strike again, or strike for the wrong unit.
    EXPECT_FALSE(sphere->SplashRangeCollider->enabled());
    EXPECT_FLOAT_EQ(sphere->SplashRangeCollider->radius(), 0);
    EXPECT_EQ(sphere->_baseTargetObj.get(), nullptr);
    EXPECT_EQ(sphere->_skill, nullptr);
    HitFrame();
    // The pool is empty again and the scene still holds one sphere, so the second splash took the
    // parked one instead of creating another.
    EXPECT_EQ(pool.PooledObjectCount(ECheckAttackRange::Basic), 0);
    EXPECT_EQ(AllSplashes(), 1u);
    TakeEvents();
    PhysicsStep();
    // Two hits from two moments: the centre at the hit frame, "near" at the physics step.
    EXPECT_EQ(Struck(), (Lines{"Skeleton", "near"}));
}

TEST_F(SplashTest, OnlyLivingColleaguesOfTheCentreInsideTheSphereAreStruckOnce) {
    Arrange({{"near", {1.5f, 0, 0}},
             {"dead", {0, 0, 1.5f}},
             {"player", {0, 0, -1.5f}},
             {"far", {3.5f, 0, 0}},
             {"edge", {-2.3f, 0, 0}}});
    // The second bystander, "dead", stands 1.5 m away like "near", so only its flag can keep it
    // from being struck.
    others[1]->ObjDataBaseProperty.DeadFlag = true;
    // A body on the enemy fuselage layer that names no unit.
    engine::GameObject* decoy = engine::GameObject::Create("Decoy");
    decoy->SetLayer(TagAndLayerInfo::EnemyFuselageLayer);
    decoy->transform()->SetPosition({-1, 0, 0});
    decoy->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    decoy->AddComponent<engine::CapsuleCollider>()->SetTrigger(true);

    HitFrame();
    // The splash victims are missing here because the sphere finds them in the physics step, not
    // in the hit frame.
    EXPECT_EQ(Struck(), Lines{"Skeleton"});
    PhysicsStep();
    // "edge" stands 2.3 m off: its 0.42 m fuselage reaches into the 2 m sphere.
    std::vector<std::string> struck = Struck();
    // Sorted because the order in which one step reports several contacts is not part of what is
    // tested.
    std::sort(struck.begin(), struck.end());
    // The sphere and a fuselage reach at most 2 + 0.42 = 2.42 m, which takes in 2.3 and leaves out
    // "far" at 3.5. The colleague of the Paladin at 1.5 m is left out by its camp.
    EXPECT_EQ(struck, (Lines{"edge", "near"}));
    PhysicsStep();
    // One step more than the sphere needs to return to the pool, to show that the victims are not
    // struck again.
    PhysicsStep();
    EXPECT_TRUE(Struck().empty());
}

TEST_F(SplashTest, MinusOneMeansNoSplashAndZeroArmsASphereThatStrikesOnlyWhatCoversTheCentre) {
    Arrange({{"over", {3, 0, 3}}, {"near", {1.0f, 0, 0}}});
    // Off its navigation agent, "over" stands a little below and beside the centre, so that its
    // fuselage covers the centre point.
    others[0]->ObjModelBaseProperty.GetNavAgent()->SetEnabled(false);
    // The centre point is then 0.3 above the unit's foot and 0.05 beside its axis. The lower end
    // of the capsule has its middle at 0.42, so the point is about 0.13 from it and well inside
    // the radius of 0.42.
    others[0]->transform()->SetPosition({0.05f, -0.3f, 0});
    struct Case {
        float splash;
        std::size_t spheres;
        Lines struck;
    };
    // The row with -1 has to come first: the count includes parked spheres, and the one made for
    // the 0 row remains in the scene.
    const Case cases[] = {{-1, 0, {}}, {0, 1, {"over"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("splash " + std::to_string(c.splash));
        skill->Splash = c.splash;
        HitFrame();
        EXPECT_EQ(AllSplashes(), c.spheres);
        EXPECT_EQ(Struck(), Lines{"Skeleton"});
        PhysicsStep();
        // "near" is 1 m away and is not struck by a sphere of radius 0, while "over" covers its
        // centre. So 0 still means a splash, unlike -1.
        EXPECT_EQ(Struck(), c.struck);
        PhysicsStep();
    }
}

TEST_F(SplashTest, VictimsReceiveTheStatusExactlyWhenItFiredOnTheCentre) {
    Arrange({{"near", {1.5f, 0, 0}}});
    skill->StatusControl = EStatusControll::Bleeding;
    skill->HitMotionTriggerPercent = 0;
    struct Case {
        float percent;
        Lines events;
    };
    // The order in each list is that of the hit: the centre's status and hit in the hit frame,
    // then the victim's in the physics step.
    const Case cases[] = {
        {1, {"Skeleton:status Bleeding -> none", "Skeleton:hit", "near:status Bleeding -> none", "near:hit"}},
        {0, {"Skeleton:hit", "near:hit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status percent " + std::to_string(c.percent));
        skill->StatusInvokePercent = c.percent;
        HitFrame();
        PhysicsStep();
        // The second step returns the sphere to the pool, so the next row starts without an active
        // splash.
        PhysicsStep();
        EXPECT_EQ(TakeEvents(), c.events);
    }
}

TEST_F(SplashTest, EachVictimRollsItsOwnKnockBackAndHitMotion) {
    Arrange({{"east", {1.5f, 0, 0}}, {"north", {0, 0, 1.5f}}});
    skill->KnockbackTriggerPercent = 0.5f;
    skill->HitMotionTriggerPercent = 0.5f;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Three hits use six numbers; the rest leaves room for DrawsUsed to find the seventh.
        const std::vector<float> r = NextDraws(seed, 8);
        HitFrame();
        // The victims' rolls happen in this step, so the hits may be read only after it.
        PhysicsStep();
        const std::vector<HitRecord> hits = TakeHits();
        ASSERT_EQ(hits.size(), 3u);
        // Two numbers per hit, in the order the hits land: the centre, then each victim.
        for (std::size_t i = 0; i < hits.size(); ++i) {
            // For the first victim i is 1, so its knock-back is judged by r[2] and its hit motion
            // by r[3]. If the victims took over the centre's flags, the numbers would not match.
            EXPECT_EQ(hits[i].knockBack, r[2 * i] <= 0.5f) << hits[i].target;
            EXPECT_EQ(hits[i].hitMotion, r[2 * i + 1] <= 0.5f) << hits[i].target;
        }
        // Exactly two for each of the three hits: no further roll is made when the splash is armed
        // or strikes.
        EXPECT_EQ(DrawsUsed(r), 6);
        PhysicsStep();
    }
}

// A pool that never has an object.
class NoSplashPool : public BattleGame::CheckAttackRangeObjectFactory {
public:
    // Every load yields a null object, so asking this pool for a splash sphere comes back
    // empty-handed.
    LoadObjectFunc GetLoader(ECheckAttackRange) override {
        return []() -> IPoolable<ECheckAttackRange>* { return nullptr; };
    }
};

TEST_F(SplashTest, AnEmptyPoolLogsAnErrorAndTheHitStillLands) {
    Arrange({{"near", {1.5f, 0, 0}}});
    // A reference to the field's own pointer, so the assignment below replaces the pool that the
    // hit will use.
    auto& factory = FieldInfoForTest::Instance()->CheckAttackRangeObjectFactory;
    factory = std::make_unique<NoSplashPool>();
    factory->Initialize();
    engine::LogCapture log;
    HitFrame();
    EXPECT_EQ(log.Count("no splash area from the pool"), 1);
    EXPECT_EQ(Struck(), Lines{"Skeleton"});
    // The full 22 arrive: a missing sphere costs the splash, not the hit that was to cause it.
    EXPECT_FLOAT_EQ(centre->ObjDataBaseProperty.CurrentHP, centre->ObjDataBaseProperty.MaxHP - 22);
    PhysicsStep();
    PhysicsStep();
    EXPECT_TRUE(Struck().empty());
    EXPECT_EQ(AllSplashes(), 0u);
}

// The origins of a unit's own hit, a projectile's impact and an electronic wave's contact.
TEST_F(SkillEffectTest, EachOriginNamesItsAttackerDeceiveCampAndSplashDamage) {
    BuildField();
    CharacterFSMController* illusionist = AddUnit(kIllusionist, ECampSort::Player, {-8, 0, 0});
    CharacterFSMController* guardian = AddUnit(kGuardian, ECampSort::Player, {-8, 0, 4});
    CharacterFSMController* struck = AddUnit(kSkeleton, ECampSort::Enemy, {8, 0, 0}, 2);
    // The Ogre has more hp than the Guardian. If the deceive search looked into the enemy camp,
    // the Ogre would be named and the mistake would show.
    CharacterFSMController* ogre = AddUnit(103, ECampSort::Enemy, {8, 0, 6}, 2);
    StartBattle();
    StandAll({guardian, struck, ogre});
    ASSERT_GT(ogre->ObjDataBaseProperty.CurrentHP, guardian->ObjDataBaseProperty.CurrentHP);

    // A pooled projectile made for the enemy camp: its own states see the enemy camp as theirs.
    auto* shot = engine::GameObject::Create("Shot")->AddComponent<ThrowbleObject>();
    shot->ObjDataBaseProperty.CampSort = ECampSort::Enemy;
    shot->MessagePool = std::make_unique<BattleGame::MessagePool>();
    shot->MessagePool->Init();
    shot->_stateInstanceList[EState::MoveToTargetState] = std::make_unique<StandIn>(shot, false, &seen);
    ASSERT_EQ(ColleageCampOf(shot), &FieldInfoForTest::Instance()->EnemyCamp);

    auto skill = std::make_shared<Skill>(AttackSkill(illusionist));
    skill->StatusInvokePercent = 1;
    skill->Splash = 2;
    skill->SplashFactorPercent = 0.5f;
    const float damage = illusionist->ObjDataBaseProperty.AttackDamage;
    struct Case {
        const char* name;
        SkillEffectOrigin origin;
        MessagePool* pool;
        float splashDamage;
        // How many lines the deceive search logs for single units, without the closing line for
        // the best one. The attack state logs none.
        int hpLines;
    };
    // The projectile case gives its own damage of 40, so its splash is 40 × 0.5 = 20. The other
    // two take half of the Illusionist's attack damage.
    const Case cases[] = {
        {"attack state", SkillEffectOrigin::ForAttackState(illusionist, ColleageCampOf(illusionist)),
         illusionist->MessagePool.get(), damage * 0.5f, 0},
        {"projectile impact", SkillEffectOrigin::ForProjectileImpact(shot, illusionist, 40), shot->MessagePool.get(),
         20, 2},
        {"electronic wave", SkillEffectOrigin::ForElectronicWave(shot, illusionist), shot->MessagePool.get(),
         damage * 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.origin.attacker, illusionist);
        EXPECT_TRUE(c.origin.rollStatus);
        EXPECT_TRUE(c.origin.splashAllowed);
        engine::LogCapture log;
        HitMessage hit;
        ProcessSkillEffect(c.origin, skill, struck, hit);
        // The shooter's own camp, whatever camp the projectile was made for.
        ASSERT_FALSE(seen.events.empty());
        EXPECT_EQ(TakeEvents().front(), "Skeleton:status Deceive -> Guardian");
        // The closing line "best HP : 320" contains "HP : " too, so two units give a count of 2 +
        // 1 = 3.
        EXPECT_EQ(log.Count("HP : "), c.hpLines + (c.hpLines ? 1 : 0));
        EXPECT_EQ(log.Count("best HP : 320"), c.hpLines ? 1 : 0);

        const std::vector<CheckAttackRangeObject*> armed = ActiveSplashes();
        ASSERT_EQ(armed.size(), 1u);
        EXPECT_FLOAT_EQ(armed[0]->attakcDamage, c.splashDamage);
        EXPECT_EQ(armed[0]->_baseAttackObj.get(), illusionist);
        EXPECT_TRUE(armed[0]->statusControllActivateFlag);
        ASSERT_TRUE(armed[0]->_maxHPColleageGetter);
        // The sphere holds a function, not a unit: the target for a deceived victim is looked up
        // when it is called, and must come from the shooter's camp as well.
        EXPECT_EQ(armed[0]->_maxHPColleageGetter(), guardian);
        // The arming message came from the origin's own pool.
        EXPECT_EQ(c.pool->Get<ActivateSplashAttackMessage>().BaseTargetController.get(), struck);
        PhysicsStep();
        // The first step lets the splash strike and the second returns the sphere, so the next
        // origin starts with none active.
        PhysicsStep();
        TakeEvents();
    }

    // The splash contact's origin: the status is forced, never rolled, and nothing splashes on.
    ASSERT_EQ(AllSplashes(), 1u);  // one sphere, reused by every case
    // The sphere is parked by now, so it has to be looked up with the inactive objects included.
    const SkillEffectOrigin splash = SkillEffectOrigin::ForSplash(*SplashObjects().front());
    EXPECT_FALSE(splash.rollStatus);
    EXPECT_FALSE(splash.splashAllowed);
    EXPECT_FALSE(splash.statusForced);  // reset in the pool
}

}  // namespace
}  // namespace attack_test

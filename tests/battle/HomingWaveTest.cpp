// Homing shots and the electronic wave: steering bursts, a target that dies in flight, the wave
// riding on the shooter's muzzle, one strike per unit per firing, and every way a wave ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ProjectileFixture.h"
#include "engine/Time.h"

namespace projectile_test {
namespace {

class HomingWaveTest : public ProjectileFixture {};

float AngleBetween(const Vector3& a, const Vector3& b) {
    const float cosine = Vector3::Dot(a.normalized(), b.normalized());
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine)));
}

// ---- homing ----

TEST_F(HomingWaveTest, SteeringComesInBurstsOfTwoSecondsAtMostPiPerSecondAndTheSkillsSpeed) {
    BuildField();
    CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
    Start({archer});
    // A high aim point: the loft lifts the launch far above the line to it.
    FSMController* aim = Marker("Aim", {8, 6, 0});
    constexpr float kDt = 0.125f;  // exact in binary: the burst edges fall on whole frames
    constexpr float kSpeed = 12;
    ThrowbleObject* shot = Fire(archer, aim, ShotSkill(EShotPath::Chase1, kSpeed), kFireBall);
    ASSERT_TRUE(Out(shot));
    const Vector3 launch = Velocity(shot);
    EXPECT_NEAR(launch.magnitude(), kSpeed, 1e-3f);
    EXPECT_GT(AngleBetween(launch, aim->transform()->position() - shot->transform()->position()), 0.6f);

    // The aim point walks sideways, so every steering frame turns the shot and no other does.
    std::set<int> turned;
    Vector3 before = launch;
    for (int frame = 1; frame <= 44; ++frame) {
        aim->transform()->SetPosition({8, 6, 0.5f * static_cast<float>(frame)});
        engine::Engine::Step(kDt);
        ASSERT_TRUE(Out(shot)) << "frame " << frame;
        const Vector3 now = Velocity(shot);
        const float turn = AngleBetween(before, now);
        EXPECT_LE(turn, 3.1415927f * kDt + 1e-4f) << "frame " << frame;
        if (turn > 1e-5f) {
            turned.insert(frame);
            EXPECT_NEAR(now.magnitude(), kSpeed, 1e-3f) << "frame " << frame;
        }
        if (frame == 1) {
            EXPECT_NEAR(turn, 3.1415927f * kDt, 1e-4f) << "the first burst frame turns all it may";
        }
        before = now;
    }
    // Bursts of 17 frames (2 s and the frame that reaches it), 8 frames (1 s) apart.
    std::set<int> expected;
    for (int frame = 1; frame <= 17; ++frame) expected.insert(frame);
    for (int frame = 26; frame <= 42; ++frame) expected.insert(frame);
    EXPECT_EQ(turned, expected);
}

TEST_F(HomingWaveTest, ALoftedLaunchLeavesUpwardForATargetLevelWithTheShooter) {
    BuildField();
    CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
    CharacterFSMController* skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {2, 0, 0});
    Start({archer, skeleton});
    ThrowbleObject* shot = Fire(archer, skeleton, ShotSkill(EShotPath::Chase2, 12), kHoming);
    const Vector3 v = Velocity(shot);
    // Ten units ahead, lifted by three times the aim point's height (1.08).
    EXPECT_NEAR(v.y / v.x, 3 * 1.08f / 10, 1e-4f);
}

TEST_F(HomingWaveTest, ATargetThatDiesInFlightEndsOrRedirectsTheShot) {
    struct Case {
        const char* name;
        EShotPath path;
        EThrowable kind;
        bool othersAlive;
        bool out;
        const char* newTarget;
    };
    const Case cases[] = {
        {"first path: back at once, striking nothing", EShotPath::Chase1, kFireBall, true, false, nullptr},
        {"second path: the enemy nearest the shot", EShotPath::Chase2, kFireBall, true, true, "Near"},
        {"second path on the homing actor", EShotPath::Chase2, kHoming, true, true, "Near"},
        {"second path with no enemy left: back", EShotPath::Chase2, kFireBall, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildField();
        CharacterFSMController* archer = AddUnit(kArcher, ECampSort::Player, {-8, 0, 0});
        CharacterFSMController* target = Named(AddUnit(kSkeleton, ECampSort::Enemy, {8, 0, 0}), "Target");
        // Nearer the shooter than the shot when the target dies, but not nearer the shot.
        CharacterFSMController* behind = Named(AddUnit(kSkeleton, ECampSort::Enemy, {-8, 0, 6}), "Behind");
        CharacterFSMController* near = Named(AddUnit(kSkeleton, ECampSort::Enemy, {2, 0, 4}), "Near");
        Start({archer, target, behind, near});
        if (!c.othersAlive) {
            Kill(behind);
            Kill(near);
        }
        ThrowbleObject* shot = Fire(archer, target, ShotSkill(c.path, 10), c.kind);
        StepSeconds(0.5f);
        ASSERT_TRUE(Out(shot));
        Kill(target);
        Step();
        EXPECT_EQ(Out(shot), c.out);
        EXPECT_TRUE(seen.hits.empty());
        if (c.newTarget) {
            auto* homing = StateOf<MoveToTargetByHomingState>(shot, EState::MoveToTargetByHomingState);
            EXPECT_EQ(NameOf(homing->_targetFSM.get()), c.newTarget);
            // Aimed from where the shot is, then steered toward the new unit's aim point.
            const Vector3 toNew = near->transform()->position() - shot->transform()->position();
            EXPECT_LT(AngleBetween(Velocity(shot), toNew), 0.15f);
        }
    }
}

// ---- the electronic wave ----

TEST_F(HomingWaveTest, AWaveRidesOnTheMuzzleAndStrikesEachUnitOncePerFiring) {
    BuildField();
    CharacterFSMController* mage = AddUnit(kStormMage, ECampSort::Player, {-2, 0, 0});
    CharacterFSMController* enemy = Named(AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0}), "Enemy");
    CharacterFSMController* colleague =
        Named(AddUnit(kSwordsman, ECampSort::Player, {-1, 0, 1}), "Colleague");
    Start({mage, enemy, colleague});
    enemy->ObjDataBaseProperty.CurrentHP = 500;
    const SkillPtr skill = ShotSkill(EShotPath::ElectronicWave);

    ThrowbleObject* wave = Fire(mage, enemy, skill, kWave);
    engine::GameObject* muzzle = mage->ObjModelBaseProperty.ShotPosition.get();
    EXPECT_EQ(wave->transform()->parent(), muzzle->transform());
    Step(3);
    EXPECT_EQ(HitTargets(), Lines{"Enemy"});

    // Out of reach and back again within the same firing: no second strike.
    enemy->transform()->SetPosition({0, 0, 12});
    Step(3);
    enemy->transform()->SetPosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(HitTargets(), Lines{"Enemy"});

    // The wave follows the shooter.
    mage->transform()->SetPosition({-2, 0, 3});
    Step();
    EXPECT_LT((wave->transform()->position() - muzzle->transform()->position()).magnitude(), 1e-4f);
    mage->transform()->SetPosition({-2, 0, 0});
    Step(3);

    // Its end, then the next firing (the same object, at a later hit frame): struck again.
    AttackAnimEndMessage end;
    wave->ReceiveMessage(end);
    EXPECT_FALSE(Out(wave));
    Step();
    EXPECT_EQ(Fire(mage, enemy, skill, kWave), wave);
    Step(3);
    EXPECT_EQ(HitTargets(), (Lines{"Enemy", "Enemy"}));
    ASSERT_EQ(seen.hits.size(), 2u);
    EXPECT_EQ(seen.hits[1].attacker, "StormMage");
}

TEST_F(HomingWaveTest, AWaveFiredByTheAttackStateEndsWithItsAttack) {
    enum class End { AnimationEnd, Stun, Death, NextWave, FiveSeconds };
    struct Case {
        const char* name;
        End end;
        float stillOutAfter;  // seconds the wave is seen out before its end
    };
    const Case cases[] = {
        {"the attack animation ends", End::AnimationEnd, 1},
        {"stunned mid-animation", End::Stun, 1},
        {"killed mid-animation", End::Death, 1},
        {"the next wave replaces it", End::NextWave, 1},
        {"an animation that never ends: 5 s", End::FiveSeconds, 4.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildField();
        CharacterFSMController* mage = AddUnit(kStormMage, ECampSort::Player, {-3, 0, 0});
        CharacterFSMController* enemy = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0});
        StartBattle();
        Stand(enemy);
        Sounds();
        mage->ObjDataBaseProperty.AttackSpeed = 0;
        Engage(mage, enemy);
        mage->SendAttackProcessStartMessage();
        ThrowbleObject* wave = Attack(mage)->CurrentElectronicWave();
        ASSERT_NE(wave, nullptr);
        StepSeconds(c.stillOutAfter);
        ASSERT_TRUE(Out(wave));
        switch (c.end) {
            case End::AnimationEnd:
                mage->ReceiveMessage(mage->GetMessage<AttackAnimEndMessage>());
                break;
            case End::Stun:
                mage->ReceiveMessage(mage->GetMessage<GoToStunMessage>());
                break;
            case End::Death:
                mage->ReceiveMessage(mage->GetMessage<GoToDeadMessage>());
                break;
            case End::NextWave:
                mage->SendAttackProcessStartMessage();
                break;
            case End::FiveSeconds:
                StepSeconds(0.2f);
                break;
        }
        if (c.end == End::NextWave) {
            // The pool hands the returned wave out again as the new one.
            EXPECT_EQ(Attack(mage)->CurrentElectronicWave(), wave);
            EXPECT_TRUE(Out(wave));
            EXPECT_EQ(wave->transform()->parent(), mage->ObjModelBaseProperty.ShotPosition->transform());
        } else {
            EXPECT_FALSE(Out(wave));
            EXPECT_EQ(wave->transform()->parent()->gameObject()->name(), "ObjectPool");
        }
    }
}

TEST_F(HomingWaveTest, AWaveReusedByAnotherUnitIsLeftAloneByItsFormerShooter) {
    BuildField();
    CharacterFSMController* first = Named(AddUnit(kStormMage, ECampSort::Player, {-3, 0, -3}), "First");
    CharacterFSMController* second = Named(AddUnit(kStormMage, ECampSort::Player, {-3, 0, 3}), "Second");
    CharacterFSMController* enemy = AddUnit(kSkeleton, ECampSort::Enemy, {0, 0, 0});
    StartBattle();
    Stand(enemy);
    Sounds();
    for (CharacterFSMController* mage : {first, second}) {
        mage->ObjDataBaseProperty.AttackSpeed = 0;
        Engage(mage, enemy);
    }
    first->SendAttackProcessStartMessage();
    ThrowbleObject* wave = Attack(first)->CurrentElectronicWave();
    ASSERT_NE(wave, nullptr);
    // Back in the pool by its time limit while the first mage still remembers it.
    StepSeconds(5.2f);
    ASSERT_FALSE(Out(wave));
    second->SendAttackProcessStartMessage();
    ASSERT_EQ(Attack(second)->CurrentElectronicWave(), wave);
    EXPECT_EQ(wave->CurrentShotter.get(), second);

    first->ReceiveMessage(first->GetMessage<AttackAnimEndMessage>());
    EXPECT_TRUE(Out(wave));
    first->ReceiveMessage(first->GetMessage<GoToStunMessage>());
    EXPECT_TRUE(Out(wave));
    EXPECT_EQ(wave->transform()->parent(), second->ObjModelBaseProperty.ShotPosition->transform());
    // Its own shooter's end still ends it, once.
    second->ReceiveMessage(second->GetMessage<AttackAnimEndMessage>());
    EXPECT_FALSE(Out(wave));
    second->ReceiveMessage(second->GetMessage<AttackAnimEndMessage>());
    EXPECT_FALSE(Out(wave));
}

}  // namespace
}  // namespace projectile_test

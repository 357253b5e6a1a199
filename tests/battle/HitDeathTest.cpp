// Hits, knock-backs and deaths on units from their templates, standing idle on a code-built field:
// the damage a hit takes, what a hit sends and when, the push of a knock-back and its end, and a
// death from the capsule switch to the final win check.
#include <stdexcept>

#include "BattleFixture.h"
#include "app/SoundController.h"
#include "battle/fsm/HitState.h"
#include "battle/fsm/KnockBackState.h"
#include "engine/Log.h"
#include "engine/physics/Rigidbody.h"

namespace battle_test {
namespace {

// Template ids handed to AddUnit. The expected numbers in the tests below rest on the data of
// these templates, so a change there can break a test with no change in the code.
constexpr int kSwordsman = 1;
constexpr int kWarlord = 15;  // attack skill: knock-back speed 6
constexpr int kSkeleton = 101;
constexpr int kReduceStatue = 2;  // "Reduce" 2
// Repeats by hand the knock-back speed of the Warlord's attack skill. The tests compare pushes
// against it to within 1e-4, so the two have to change together.
constexpr float kWarlordKnockBack = 6;

// Shared set-up and probes. SetUpBattle builds the field and fills the unit pointers, Strike
// delivers one hit synchronously, and Slot and Velocity read the result before any frame has run.
// Tests then move on either with OnAfterFrame, which runs only the unit's after-frame pass, or
// with Step, which runs whole frames. Table tests call TearDown and SetUp at the end of each case,
// so every case starts on a new field.
class HitDeathTest : public BattleFixture {
protected:
    // Player Swordsman and Warlord on the left, two level-2 Skeletons on the right, all standing.
    void SetUpBattle() {
        BuildField();
        swordsman = AddUnit(kSwordsman, ECampSort::Player, {-4, 0, 0});
        warlord = AddUnit(kWarlord, ECampSort::Player, {-4, 0, 4});
        skeleton = AddUnit(kSkeleton, ECampSort::Enemy, {4, 0, 0}, 2);
        skeleton2 = AddUnit(kSkeleton, ECampSort::Enemy, {4, 0, 4}, 2);
        // All four units are added before the battle starts. The field info it returns is what the
        // death tests ask about commanders, provisional wins and final flags.
        field = StartBattle();
        // Idle is set by message, so the tests can take it as the known starting state: a
        // surviving target is expected to be in Idle again after its hit.
        for (CharacterFSMController* unit : {swordsman, warlord, skeleton, skeleton2}) {
            ASSERT_TRUE(unit->InitSucceeded());
            unit->ReceiveMessage(unit->GetMessage<GoToIdleMessage>());
        }
    }

    // A hit from the attacker's pool with its attack skill, as the senders fill it.
    static void Strike(CharacterFSMController* target, CharacterFSMController* attacker, float damage,
                       bool motion = false, bool knockBack = false) {
        // The message is a reference into the attacker's pool, not a fresh object. Both flags are
        // therefore written on each call, false included, so that nothing from an earlier use
        // carries over.
        auto& hit = attacker->GetMessage<HitMessage>();
        const auto& skills = attacker->ObjDataBaseProperty.SkillList;
        // The skill supplies the knock-back speed, so a knock-back strike needs an attacker with
        // at least one skill. With an empty list the hit carries a null skill.
        hit.LaterInit(damage, skills.empty() ? nullptr : skills.front(), attacker);
        hit.HitMotionInvokeFlag = motion;
        hit.KnockBackInvokeFlag = knockBack;
        target->ReceiveMessage(hit);
    }
    static void Kill(CharacterFSMController* unit, CharacterFSMController* attacker) {
        // Damage equal to the current HP brings it to exactly 0, which counts as dead. This relies
        // on whole HP and no statue reduction: 2.5 HP would lose only 2, and a player unit with
        // the "Reduce" statue selected would keep 2 HP.
        Strike(unit, attacker, unit->ObjDataBaseProperty.CurrentHP);
    }

    // The sub-state that runs beside the main state; null means that no hit or knock-back is in
    // progress.
    static StateBase* Slot(CharacterFSMController* unit) { return unit->SubState; }
    // Returns the unit's own Hit state object whether or not it is active. Comparing it with Slot
    // by address tells if it holds the slot.
    static StateBase* HitSlot(CharacterFSMController* unit) { return unit->GetState(EState::Hit); }
    static StateBase* KnockBackSlot(CharacterFSMController* unit) {
        return unit->GetState(EState::KnockBackState);
    }
    // Gives zero for a missing or kinematic body too, so a zero result means "not being pushed"
    // and does not prove that physics has control of the body.
    static engine::Vector3 Velocity(CharacterFSMController* unit) {
        engine::Rigidbody* body = unit->ObjModelBaseProperty.RigidBodyProperty();
        return body && !body->isKinematic() ? body->velocity() : engine::Vector3::zero;
    }
    static void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }

    // Assigned again by each SetUpBattle call, so in a table loop they refer to the units of the
    // current case only.
    CharacterFSMController* swordsman = nullptr;
    CharacterFSMController* warlord = nullptr;
    CharacterFSMController* skeleton = nullptr;
    CharacterFSMController* skeleton2 = nullptr;
    FieldInfoForTest* field = nullptr;
};

// ---- damage ----

TEST_F(HitDeathTest, DamageIsCampReducedRawRoundedHalfEvenAndNeverNegative) {
    // One hit on a unit whose HP is set to hp beforehand. The player flag picks the target's camp,
    // and the attacker then comes from the other one.
    struct Case {
        const char* name;
        bool player;
        bool reduceStatue;
        float hp;
        float hit;
        float hpAfter;
        bool dead;
    };
    // The pair 2.5 and 3.5 pins the rounding: half-even gives 2 and 4, half-up would give 3 and 4,
    // half-down 2 and 3. With the statue, 4.5 less 2 is 2.5 and takes 2, leaving 98. A hit of 1
    // less 2 is -1 and is held at 0; otherwise the target would gain a point and end at 101.
    const Case cases[] = {
        {"enemy 2.5 takes 2", false, false, 100, 2.5f, 98, false},
        {"enemy 3.5 takes 4", false, false, 100, 3.5f, 96, false},
        {"enemy ignores the statue", false, true, 100, 2.5f, 98, false},
        {"player without statue", true, false, 100, 2.5f, 98, false},
        {"player 4.5 less 2 takes 2", true, true, 100, 4.5f, 98, false},
        {"player 5.5 less 2 takes 4", true, true, 100, 5.5f, 96, false},
        {"buff equal to the hit takes 0", true, true, 100, 2.0f, 100, false},
        {"buff above the hit takes 0", true, true, 100, 1.0f, 100, false},
        {"exactly 0 hp kills", false, false, 4, 4.0f, 0, true},
        {"rounded up to exactly 0 kills", false, false, 4, 3.5f, 0, true},
        {"1 hp left survives", false, false, 5, 4.0f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpBattle();
        // Written in each case, false as well as true, so a selection made by an earlier case
        // cannot leak into this one.
        GameSaveData::Data().GetStatueData(kReduceStatue).selected = c.reduceStatue;
        CharacterFSMController* target = c.player ? swordsman : skeleton;
        CharacterFSMController* attacker = c.player ? skeleton : swordsman;
        target->ObjDataBaseProperty.CurrentHP = c.hp;
        Strike(target, attacker, c.hit);
        EXPECT_FLOAT_EQ(target->ObjDataBaseProperty.CurrentHP, c.hpAfter);
        EXPECT_EQ(target->ObjDataBaseProperty.DeadFlag, c.dead);
        EXPECT_EQ(target->EnumOFCurrentState, c.dead ? EState::Dead : EState::Idle);
        // The flag goes up for any hit the unit survives, even one that takes 0, and stays down
        // for the killing blow.
        EXPECT_EQ(target->ObjDataBaseProperty.HitFlag, !c.dead);
        TearDown();
        SetUp();
    }
}

// A hit the statue swallows whole is still a hit: sound, flag and knock-back.
TEST_F(HitDeathTest, AHitTheBuffSwallowsStillSoundsAndKnocksBack) {
    SetUpBattle();
    GameSaveData::Data().GetStatueData(kReduceStatue).selected = true;
    // Puts the Warlord two units behind the Swordsman on x, so the expected push points along +x
    // only.
    warlord->transform()->SetPosition({-6, 0, 0});
    Strike(swordsman, skeleton, 1.5f);
    EXPECT_EQ(swordsman->ObjDataBaseProperty.CurrentHP, swordsman->ObjDataBaseProperty.MaxHP);
    EXPECT_TRUE(swordsman->ObjDataBaseProperty.HitFlag);
    EXPECT_EQ(SoundController::Instance()->soundEffectDic.count("SE_HIT_SLASH"), 1u)
        << "the attacker's HitSound";
    // 1.5 less the statue's 2 takes no HP, yet the push comes at full speed: the knock-back does
    // not scale with the damage dealt.
    Strike(swordsman, warlord, 1.5f, false, true);
    EXPECT_EQ(Slot(swordsman), KnockBackSlot(swordsman));
    ExpectNear(Velocity(swordsman), {kWarlordKnockBack, 0, 0});
}

// ---- hit branching ----

TEST_F(HitDeathTest, HitBranchesOnMotionKnockBackAttackAnimationAndStun) {
    // Which sub-state is expected in the slot. The state objects belong to a unit that exists only
    // after SetUpBattle, so the table holds this enum and slotOf turns it into a pointer for each
    // case.
    enum class Slotted { None, Hit, KnockBack };
    // The first four flags are the input. The atOnce pair is checked right after the message, the
    // afterPass pair after the after-frame pass, and hitAnim says whether the hit animation is
    // current by then.
    struct Case {
        const char* name;
        bool motion;
        bool knockBack;
        bool attackAnim;
        bool stunned;
        Slotted atOnce;
        bool pushedAtOnce;
        Slotted afterPass;
        bool pushedAfterPass;
        bool hitAnim;
    };
    // A knock-back alone pushes during the message itself. With a motion as well, Hit takes the
    // slot first with zero velocity, and the pass then swaps in the knock-back and applies speed
    // 6. A running attack animation suppresses the motion, so the knock-back of such a hit acts at
    // once again. A stun suppresses the motion too.
    const Case cases[] = {
        {"plain", false, false, false, false, Slotted::None, false, Slotted::None, false, false},
        {"knock-back", false, true, false, false, Slotted::KnockBack, true, Slotted::KnockBack, true, false},
        {"motion", true, false, false, false, Slotted::Hit, false, Slotted::Hit, false, true},
        {"motion and knock-back", true, true, false, false, Slotted::Hit, false, Slotted::KnockBack, true,
         true},
        {"motion while attacking", true, false, true, false, Slotted::None, false, Slotted::None, false,
         false},
        {"motion and knock-back while attacking", true, true, true, false, Slotted::KnockBack, true,
         Slotted::KnockBack, true, false},
        {"motion while stunned", true, false, false, true, Slotted::None, false, Slotted::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpBattle();
        skeleton->transform()->SetPosition({-2, 0, 4});  // 2 m in front of the Warlord
        // The attack animation and the stun are faked by setting just the values that the hit
        // branch looks at, with no real attack or stun running.
        if (c.attackAnim) skeleton->ObjModelBaseProperty.GetAttackAnimState = true;
        if (c.stunned) skeleton->ObjDataBaseProperty.SavedLastState = EState::Stun;
        auto slotOf = [&](Slotted s) -> StateBase* {
            return s == Slotted::Hit         ? HitSlot(skeleton)
                   : s == Slotted::KnockBack ? KnockBackSlot(skeleton)
                                             : nullptr;
        };
        const engine::Vector3 push{kWarlordKnockBack, 0, 0};

        Strike(skeleton, warlord, 5, c.motion, c.knockBack);
        EXPECT_EQ(Slot(skeleton), slotOf(c.atOnce));
        ExpectNear(Velocity(skeleton), c.pushedAtOnce ? push : engine::Vector3::zero);
        // Holds for every case: the hit animation is not started by the message, only by the
        // after-frame pass below.
        EXPECT_NE(skeleton->ObjModelBaseProperty.CurrentAnimState, EAnimState::Hit);

        // Called directly instead of through Step, so no physics runs between the push and the
        // check, and the velocity can be compared with the exact skill speed.
        skeleton->OnAfterFrame();
        EXPECT_EQ(Slot(skeleton), slotOf(c.afterPass));
        ExpectNear(Velocity(skeleton), c.pushedAfterPass ? push : engine::Vector3::zero);
        EXPECT_EQ(skeleton->ObjModelBaseProperty.CurrentAnimState == EAnimState::Hit, c.hitAnim);
        if (c.afterPass == Slotted::KnockBack) {
            // The knock-back has to wait for the end of the hit animation only if one was really
            // started, that is, for a motion that no attack animation suppressed.
            EXPECT_EQ(static_cast<KnockBackState*>(KnockBackSlot(skeleton))->_hitAnimEndWaitFlag,
                      c.motion && !c.attackAnim);
        }
        TearDown();
        SetUp();
    }
}

// The hit motion holds the slot until the hit animation has ended, then leaves it the frame after.
TEST_F(HitDeathTest, AHitMotionEndsWithItsAnimation) {
    SetUpBattle();
    Strike(skeleton, swordsman, 5, true);
    Step();
    EXPECT_EQ(Slot(skeleton), HitSlot(skeleton));
    auto* hit = static_cast<HitState*>(HitSlot(skeleton));
    // The bound of 120 frames, two seconds, keeps the loop from hanging if the clip never reports
    // its end; the check after it then fails instead.
    for (int i = 0; i < 120 && Slot(skeleton); ++i) Step();
    EXPECT_EQ(Slot(skeleton), nullptr) << "the hit clip of the template ends within two seconds";

    // By hand: the end message, then the next frame step.
    Strike(skeleton, swordsman, 5, true);
    Step();
    skeleton->ReceiveMessage(skeleton->GetMessage<HitAnimEndMessageForAttackAnimSave>());
    // The message only raises the flag and the slot stays taken. The next frame step reads the
    // flag, clears it and empties the slot. The same state object serves the unit's next hit,
    // which is why the cleared flag is checked as well.
    EXPECT_TRUE(hit->_returnFlag);
    EXPECT_EQ(Slot(skeleton), HitSlot(skeleton));
    Step();
    EXPECT_FALSE(hit->_returnFlag);
    EXPECT_EQ(Slot(skeleton), nullptr);
}

// Several hits before one after-frame pass: each queued motion acts on its own hit's values; a
// plain hit ends the sub-state and what it had queued; a kill leaves no push behind.
TEST_F(HitDeathTest, ASecondHitBeforeTheAfterFramePass) {
    // The expected slot is stored as a function of the unit, because the units do not exist yet
    // when the table is built. The lambda without captures converts to the same pointer type.
    struct Case {
        const char* name;
        bool secondMotion;
        bool secondKnockBack;
        bool secondKills;
        bool sameAttacker;
        StateBase* (*slot)(CharacterFSMController*);
        bool pushed;
        EAnimState anim;
    };
    // The first hit is the same in all cases: motion and knock-back from the Warlord. A second
    // motion leaves that queued push alive, whichever pool it comes from. A plain hit empties the
    // slot and cancels the push. A kill leaves Hit in the slot, but the push is dropped and the
    // death animation wins over the hit animation.
    const Case cases[] = {
        {"motion and knock-back, then motion from the same pool", true, false, false, true, KnockBackSlot,
         true, EAnimState::Hit},
        {"motion and knock-back, then motion from another attacker", true, false, false, false, KnockBackSlot,
         true, EAnimState::Hit},
        {"motion and knock-back, then a plain hit", false, false, false, true,
         [](CharacterFSMController*) -> StateBase* { return nullptr; }, false, EAnimState::Idle},
        {"motion and knock-back, then a kill", false, false, true, true, HitSlot, false, EAnimState::Dead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpBattle();
        skeleton->transform()->SetPosition({-2, 0, 4});
        // From here a push by the Swordsman would go along -z, while the Warlord's goes along +x,
        // so the velocity shows whose hit was used.
        swordsman->transform()->SetPosition({-2, 0, 6});  // beside, not behind
        Strike(skeleton, warlord, 5, true, true);
        CharacterFSMController* second = c.sameAttacker ? warlord : swordsman;
        if (c.secondKills)
            Kill(skeleton, second);
        else
            Strike(skeleton, second, 5, c.secondMotion, c.secondKnockBack);
        skeleton->OnAfterFrame();
        EXPECT_EQ(Slot(skeleton), c.slot(skeleton));
        // Away from the Warlord, whatever the second hit's attacker.
        ExpectNear(Velocity(skeleton),
                   c.pushed ? engine::Vector3{kWarlordKnockBack, 0, 0} : engine::Vector3::zero);
        EXPECT_EQ(skeleton->ObjModelBaseProperty.CurrentAnimState, c.anim);
        // Nothing is left queued for a later hit.
        Strike(skeleton2, swordsman, 1);
        skeleton->OnAfterFrame();
        ExpectNear(Velocity(skeleton),
                   c.pushed ? engine::Vector3{kWarlordKnockBack, 0, 0} : engine::Vector3::zero);
        TearDown();
        SetUp();
    }
}

// ---- knock-back ----

TEST_F(HitDeathTest, KnockBackVelocityIsHorizontalAwayFromTheAttackerAtTheSkillSpeed) {
    struct Case {
        const char* name;
        engine::Vector3 attacker;
        engine::Vector3 velocity;
        bool staysInSlot;
    };
    // The Skeleton stands at {4, 0, 0}. From {1, 0, -3} the offset is {3, 0, 3}, which normalizes
    // to 0.7071 on each axis and gives about 4.24 at speed 6. From {4, 3, -3} the height is
    // dropped before normalizing, or z would come out near 4.24 instead of 6. On one point there
    // is no direction, so there is no push and the slot is released at once.
    const Case cases[] = {
        {"from behind on x", {2, 0, 0}, {kWarlordKnockBack, 0, 0}, true},
        {"from the side on z, higher up", {4, 3, -3}, {0, 0, kWarlordKnockBack}, true},
        {"diagonal", {1, 0, -3}, {kWarlordKnockBack * 0.70710677f, 0, kWarlordKnockBack * 0.70710677f}, true},
        {"on one point", {4, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpBattle();
        warlord->transform()->SetPosition(c.attacker);
        Strike(skeleton, warlord, 5, false, true);
        ExpectNear(Velocity(skeleton), c.velocity);
        EXPECT_EQ(Slot(skeleton), c.staysInSlot ? KnockBackSlot(skeleton) : nullptr);
        // The agent is off exactly while the knock-back holds the slot. In the case on one point
        // it has to be enabled, since no push took the unit off the mesh.
        EXPECT_EQ(skeleton->ObjModelBaseProperty.GetNavAgent()->enabled(), !c.staysInSlot)
            << "under physics control while pushed";
        TearDown();
        SetUp();
    }
}

// Lets physics run the push out and checks that every part of the hand-over is undone: the slot is
// empty, the move flag is down, the body is kinematic and the agent is enabled. If one were left
// behind, the unit would stay half under physics control.
TEST_F(HitDeathTest, AKnockBackEndsWhenTheBodyIsBackAtRestOnTheMesh) {
    SetUpBattle();
    warlord->transform()->SetPosition({2, 0, 0});
    Strike(skeleton, warlord, 5, false, true);
    ASSERT_EQ(Slot(skeleton), KnockBackSlot(skeleton));
    int frames = 0;
    while (Slot(skeleton) && frames < 300) {
        Step();
        ++frames;
    }
    EXPECT_EQ(Slot(skeleton), nullptr) << "no rest reported within 5 s";
    // The start was x = 4, so the half unit of margin asks for a real displacement and not mere
    // jitter.
    EXPECT_GT(skeleton->transform()->position().x, 4.5f) << "pushed away from the attacker";
    EXPECT_FALSE(skeleton->RigidMoveFlag());
    EXPECT_TRUE(skeleton->ObjModelBaseProperty.RigidBodyProperty()->isKinematic());
    EXPECT_TRUE(skeleton->ObjModelBaseProperty.GetNavAgent()->enabled());
    EXPECT_FALSE(skeleton->ObjDataBaseProperty.DeadFlag);
}

// A hit during a knock-back takes the slot without the knock-back's exit: the body flies on and
// the controller's watch still hands it back to the mesh.
TEST_F(HitDeathTest, AHitReplacesAKnockBackAndTheBodyFliesOn) {
    SetUpBattle();
    warlord->transform()->SetPosition({2, 0, 0});
    Strike(skeleton, warlord, 5, false, true);
    // A few frames of flight, so that the second hit meets a body that is already moving and under
    // physics control.
    Step(3);
    ASSERT_TRUE(skeleton->RigidMoveFlag());
    Strike(skeleton, swordsman, 5, true);
    EXPECT_EQ(Slot(skeleton), HitSlot(skeleton));
    EXPECT_GT(Velocity(skeleton).x, 0.5f);
    // Waits on the move flag and not on the slot: the slot now belongs to Hit, and its end says
    // nothing about the body having come to rest.
    for (int i = 0; i < 300 && skeleton->RigidMoveFlag(); ++i) Step();
    EXPECT_FALSE(skeleton->RigidMoveFlag());
    EXPECT_TRUE(skeleton->ObjModelBaseProperty.GetNavAgent()->enabled());
}

// Without a body there is no push and no rest to wait for, so the knock-back logs the problem and
// keeps the slot. Half a second of frames does not release it; the next plain hit does. The agent
// stays enabled throughout, as physics never took over.
TEST_F(HitDeathTest, AKnockBackWithoutARigidBodyChangesNothingUntilTheNextHit) {
    SetUpBattle();
    skeleton->ObjModelBaseProperty._rigidBody = nullptr;
    warlord->transform()->SetPosition({2, 0, 0});
    engine::LogCapture log;
    Strike(skeleton, warlord, 5, false, true);
    EXPECT_TRUE(log.Contains("knock-back on a model without a rigid body"));
    EXPECT_EQ(Slot(skeleton), KnockBackSlot(skeleton));
    Step(30);
    EXPECT_EQ(Slot(skeleton), KnockBackSlot(skeleton));
    EXPECT_FLOAT_EQ(skeleton->transform()->position().x, 4);
    EXPECT_TRUE(skeleton->ObjModelBaseProperty.GetNavAgent()->enabled());
    Strike(skeleton, swordsman, 5);
    EXPECT_EQ(Slot(skeleton), nullptr);
}

// ---- death ----

TEST_F(HitDeathTest, DeathSwitchesTheCapsuleToItsCampsLayerAndReElectsTheCommander) {
    struct Case {
        const char* name;
        bool player;
        int layer;
    };
    for (const Case& c : {Case{"player unit", true, 13}, Case{"enemy unit", false, 14}}) {
        SCOPED_TRACE(c.name);
        SetUpBattle();
        // The Warlord is the player victim because the test needs the commander to die; the
        // assertion below confirms that it holds that role first.
        CharacterFSMController* victim = c.player ? warlord : skeleton;
        CharacterFSMController* commander = nullptr;
        if (c.player) {
            ASSERT_TRUE(field->GetPlayerCommander(commander));
            ASSERT_EQ(commander, warlord);
        }
        Kill(victim, c.player ? skeleton : swordsman);
        EXPECT_EQ(victim->EnumOFCurrentState, EState::Dead);
        EXPECT_TRUE(victim->ObjDataBaseProperty.DeadFlag);
        EXPECT_FALSE(victim->CapsuleTargetFuseleageCollider->enabled());
        // Death disables the body capsule and moves the attack trigger to a layer that depends on
        // the camp, 13 for player units and 14 for enemies.
        EXPECT_EQ(victim->AttackTrigger->layer(), c.layer);
        EXPECT_FALSE(victim->ObjModelBaseProperty.GetNavAgent()->enabled());
        EXPECT_EQ(victim->ObjModelBaseProperty.CurrentAnimState, EAnimState::Dead);
        EXPECT_FALSE(victim->ObjDataBaseProperty.CommanderUnitFlag);
        if (c.player) {
            // The lookup returns false, although the Swordsman is still alive, and hands out no
            // successor.
            EXPECT_FALSE(field->GetPlayerCommander(commander)) << "the other units were never flagged";
        }
        EXPECT_FALSE(field->BattleEndFalg()) << "the camp still has a living unit";
        // Nothing leaves Dead, and further hits are dropped.
        Strike(victim, c.player ? skeleton : swordsman, 10);
        EXPECT_EQ(victim->EnumOFCurrentState, EState::Dead);
        EXPECT_EQ(victim->ObjDataBaseProperty.CurrentHP, 0);
        TearDown();
        SetUp();
    }
}

// The last death of a camp sets the provisional flag at once; the outcome comes with the win
// check three seconds later, or earlier when the body has sunk below the field.
TEST_F(HitDeathTest, TheWinCheckComesThreeSecondsAfterTheLastDeathOrAtSinkDepth) {
    struct Case {
        const char* name;
        bool sunk;
        float endAt;
    };
    for (const Case& c : {Case{"three seconds", false, 3.0f}, Case{"sunk at once", true, 0.0f}}) {
        SCOPED_TRACE(c.name);
        SetUpBattle();
        Kill(skeleton2, swordsman);
        // One Skeleton still lives here, so even the provisional flag has to wait for the second
        // kill.
        EXPECT_FALSE(field->ProvisionalPlayerWin());
        Kill(skeleton, swordsman);
        EXPECT_TRUE(field->ProvisionalPlayerWin());
        // Separates the two stages: the provisional flag is up within the kill itself, while no
        // end event has been sent yet.
        EXPECT_TRUE(EndEvents().empty());
        if (c.sunk) {
            // The sink limit is one capsule height below the lowest point of the field. Placing
            // the body 0.01 under it makes the very next frame run the win check and deactivate
            // the unit, with no wait for the three seconds.
            const float depth = field->LowestYPosition - skeleton->CapsuleTargetFuseleageCollider->height();
            skeleton->transform()->SetPosition({4, depth - 0.01f, 0});
            Step();
            EXPECT_EQ(EndEvents(), std::vector<bool>{true});
            EXPECT_FALSE(skeleton->gameObject()->activeSelf()) << "deactivated once sunk";
        } else {
            // Brackets the three-second limit: nothing at 2.9 s, the event by 3.05 s. The body is
            // still active then, so it was the timer and not the sinking that settled the battle.
            StepSeconds(2.9f);
            EXPECT_TRUE(EndEvents().empty());
            StepSeconds(0.15f);
            EXPECT_EQ(EndEvents(), std::vector<bool>{true});
            EXPECT_TRUE(skeleton->gameObject()->activeSelf());
        }
        // Both routes must end in the same final flag; only the time of the check and the
        // deactivation differ.
        EXPECT_TRUE(field->PlayerWinFlag);
        TearDown();
        SetUp();
    }
}

// With its animator the body sinks after the death clip and its wait, and is deactivated. The
// first death's three-second check comes while its camp-mate lives; the second death makes the
// outcome provisional, and the battle ends once, however many checks follow.
TEST_F(HitDeathTest, DeadBodiesSinkAndDeactivateAndTheBattleEndsOnce) {
    SetUpBattle();
    engine::LogCapture log;
    Kill(skeleton, swordsman);
    // Long enough for the first death's three-second check to have run and found the other
    // Skeleton alive, but too short for the body to have sunk away.
    StepSeconds(3.5f);
    EXPECT_TRUE(EndEvents().empty());
    EXPECT_TRUE(skeleton->gameObject()->activeSelf());
    Kill(skeleton2, swordsman);
    // Runs until both bodies are gone, for 900 frames or 15 seconds at most, so a body that fails
    // to sink ends in a failed check and not in an endless loop.
    for (int i = 0;
         i < 900 && (skeleton->gameObject()->activeSelf() || skeleton2->gameObject()->activeSelf()); ++i)
        Step();
    EXPECT_FALSE(skeleton->gameObject()->activeSelf());
    EXPECT_FALSE(skeleton2->gameObject()->activeSelf());
    EXPECT_LT(skeleton2->transform()->position().y, field->LowestYPosition);
    // Extra time after both bodies are gone, so that a second end event or log line from a late
    // check would be caught by the counts below.
    StepSeconds(2);
    EXPECT_EQ(EndEvents(), std::vector<bool>{true});
    // These log texts are matched literally, so rewording them in the game code breaks this test.
    EXPECT_EQ(log.Count("#####게임끝!!!!!!!!!!!!!!!!!!!!,"), 1);
    EXPECT_TRUE(log.Contains("플레이어 승리"));
}

// A body whose death clip never reports its end does not sink; the three-second check still
// settles the battle, once.
TEST_F(HitDeathTest, WithoutTheDeathAnimationEventTheBattleStillSettles) {
    SetUpBattle();
    // Removed before the deaths, so no clip can report its end and the sinking that depends on it
    // does not start.
    for (CharacterFSMController* unit : {swordsman, warlord}) unit->ObjModelBaseProperty._animator = nullptr;
    Kill(swordsman, skeleton);
    Kill(warlord, skeleton);
    EXPECT_TRUE(field->ProvisionalEnemyWin());
    // Well past the checks of both deaths, so a repeated event would show up. The single value
    // false stands for an enemy win.
    StepSeconds(8);
    EXPECT_EQ(EndEvents(), std::vector<bool>{false});
    EXPECT_TRUE(field->EnemyWinFlag);
    for (CharacterFSMController* unit : {swordsman, warlord}) {
        // The battle is settled, yet the bodies remain active at ground height: the outcome does
        // not depend on the sinking.
        EXPECT_TRUE(unit->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(unit->transform()->position().y, 0);
    }
}

TEST_F(HitDeathTest, DeadStateFaultsAreLoggedAndTheUnitStaysDead) {
    // Logged text for a null model reference, matched literally and counted twice below: once on
    // entering Dead and once more at the three-second check.
    constexpr const char* kNoModel =
        "데드상태에서 캐릭터 초기화가 제대로 되지 않은 문제 발생, 모델 참조 스크립트가 NULL";
    SetUpBattle();
    // A unit whose model reference is lost: logged, the rest of the death goes on.
    skeleton2->ObjModelBaseProperty.GameModel = nullptr;
    engine::LogCapture log;
    Kill(skeleton2, swordsman);
    EXPECT_EQ(log.Count(kNoModel), 1);
    EXPECT_TRUE(skeleton2->ObjDataBaseProperty.DeadFlag);
    EXPECT_FALSE(skeleton2->CapsuleTargetFuseleageCollider->enabled());
    EXPECT_EQ(skeleton2->ObjModelBaseProperty.CurrentAnimState, EAnimState::Dead);
    StepSeconds(3.1f);
    EXPECT_EQ(log.Count(kNoModel), 2) << "the three-second step checks the model too";

    // An end-event listener that throws inside the win check of the per-frame step.
    engine::Subscription throwing =
        field->EndEventFunction.Subscribe([](bool) { throw std::runtime_error("boom"); });
    Kill(skeleton, swordsman);
    EXPECT_TRUE(field->ProvisionalPlayerWin());
    StepSeconds(4);
    EXPECT_EQ(log.Count("사망상태 업데이트 루틴에서 예외 발생 : boom"), 1);
    // Counts the bare prefix, which also matches the line with "boom". One match for each means
    // that this was the only exception logged and that later frames did not raise it again.
    EXPECT_EQ(log.Count("사망상태 업데이트 루틴에서 예외 발생 : "), 1);
    // The result flag is set even though a listener threw while the outcome was being announced.
    EXPECT_TRUE(field->PlayerWinFlag);
    EXPECT_EQ(skeleton->EnumOFCurrentState, EState::Dead);
    throwing.Dispose();
}

}  // namespace
}  // namespace battle_test

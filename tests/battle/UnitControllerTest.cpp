// The unit controller: set-up from template and row, faults, a second set-up, the message
// dispatch, the frame step, the animation events and routines, and the physics-step watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UnitFixture.h"
#include "battle/combat/Sensing.h"
#include "battle/fsm/Messages.h"
#include "battle/fsm/UnitStates.h"
#include "battle/units/Skill.h"
#include "engine/Log.h"

namespace unit_test {
namespace {

// Counts direct children by exact name. Find hands back a single child, so only a count can show
// that a second set-up made a duplicate.
int ChildrenNamed(engine::GameObject* go, const std::string& name) {
    int n = 0;
    for (engine::Transform* child : go->transform()->children()) n += child->gameObject()->name() == name ? 1 : 0;
    return n;
}

// Null when there is no such child, so a test can check for the object before it reads its
// components.
engine::GameObject* Child(engine::GameObject* go, const char* name) {
    engine::Transform* t = go->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

// ---- set-up ----

TEST_F(UnitFixture, InitBuildsTheUnitFromTemplateAndRow) {
    // Each camp has its own pair of layers, one for the unit object and one for its AttackTrigger
    // child.
    struct Case {
        ECampSort camp;
        int modelLayer, fuselageLayer;
    };
    const Case cases[] = {
        {ECampSort::Player, TagAndLayerInfo::PlayerUnitObjLayer, TagAndLayerInfo::PlayerFuselageLayer},
        {ECampSort::Enemy, TagAndLayerInfo::EnemyUnitObjLayer, TagAndLayerInfo::EnemyFuselageLayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.camp));
        CharacterFSMController* unit = MakeUnit({.camp = c.camp});
        engine::GameObject* go = unit->gameObject();
        // Volumes on the unit object itself would stand in for the fuselage: they go.
        go->AddComponent<engine::CapsuleCollider>();
        go->AddComponent<engine::SphereCollider>();

        unit->Init();
        ASSERT_TRUE(unit->InitSucceeded());
        // Template id and level 0: row 1 at level 1.
        EXPECT_EQ(unit->_unitTableIndex, 1);
        EXPECT_EQ(unit->_charLevel, 1);
        EXPECT_EQ(unit->ObjDataBaseProperty.MaxHP, 100);
        EXPECT_EQ(go->layer(), c.modelLayer);

        // The child must carry three things together: a kinematic body, the link back to the
        // controller and the trigger capsule that stands for the fuselage.
        engine::GameObject* trigger = Child(go, "AttackTrigger");
        EXPECT_EQ(unit->AttackTrigger.get(), trigger);
        EXPECT_EQ(trigger->layer(), c.fuselageLayer);
        ASSERT_NE(trigger->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_TRUE(trigger->GetComponent<engine::Rigidbody>()->isKinematic());
        ASSERT_NE(trigger->GetComponent<TriggerToFSM>(), nullptr);
        // The link leads from the child object back to its unit.
        EXPECT_EQ(trigger->GetComponent<TriggerToFSM>()->CharacterFSM(), unit);
        auto* fuselage = trigger->GetComponent<engine::CapsuleCollider>();
        EXPECT_EQ(unit->CapsuleTargetFuseleageCollider.get(), fuselage);
        EXPECT_TRUE(fuselage->isTrigger());
        EXPECT_TRUE(fuselage->enabled());

        engine::GameObject* in = Child(go, "AttackInTrigger");
        engine::GameObject* out = Child(go, "AttackOutTrigger");
        ASSERT_TRUE(in && out);
        // With a zero local position both range spheres are centred on the unit's origin, so each
        // radius is a distance from the unit itself.
        EXPECT_EQ(in->transform()->localPosition(), Vector3::zero);
        EXPECT_EQ(out->transform()->localPosition(), Vector3::zero);
        ASSERT_TRUE(unit->_attackInTriggerCollider && unit->_attackOutTriggerCollider);
        EXPECT_EQ(unit->_attackInTriggerCollider->radius(), unit->ObjDataBaseProperty.AttackEntranceRange);
        EXPECT_EQ(unit->_attackOutTriggerCollider->radius(), unit->ObjDataBaseProperty.AttackReleaseRange);
        EXPECT_EQ(unit->_attackInTriggerCollider->gameObject(), in);
        EXPECT_EQ(unit->_attackOutTriggerCollider->gameObject(), out);

        // The speed set by the data set-up reached the agent before the navigator was set up.
        EXPECT_EQ(go->GetComponent<engine::NavAgent>()->speed(), 2.5f);
        EXPECT_TRUE(go->GetComponent<engine::Rigidbody>()->isKinematic());
        // The state id and the state pointer are separate fields, so both are checked; they must
        // name the same state.
        EXPECT_EQ(unit->EnumOFCurrentState, EState::MoveToEnemy);
        EXPECT_EQ(unit->CurrentState(), unit->GetState(EState::MoveToEnemy));

        // The stray volumes are looked for only after a frame has run, so a removal that takes
        // effect at the end of the frame counts too.
        Frames(1);
        EXPECT_EQ(go->GetComponent<engine::SphereCollider>(), nullptr);
        // The only capsule left on the unit object is none: its body capsule is a child.
        EXPECT_EQ(go->GetComponent<engine::CapsuleCollider>(), nullptr);
        // The unit is removed and a frame run before the next camp's case builds its own in the
        // same scene.
        engine::Destroy(go);
        Frames(1);
    }
}

// One skill is made for each of nine state ids. Eight ids have a state that must collect exactly
// its own skill; MoveToTargetState has none, so nobody collects its skill.
TEST_F(UnitFixture, StatesAreBuiltInOrderEachCollectingItsSkills) {
    CharacterFSMController* unit = MakeUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    const EState ids[] = {EState::MoveToEnemy, EState::Attack, EState::Dead, EState::Idle,
                          EState::KnockBackState, EState::Hit, EState::Stun, EState::TriggeredIdleState,
                          EState::MoveToTargetState};
    // The row's own skills are dropped, so each state's collected list can be compared with a list
    // of one.
    unit->ObjDataBaseProperty.SkillList.clear();
    for (EState id : ids) {
        auto skill = std::make_shared<Skill>();
        skill->SkillActiveTimeContion = id;
        unit->ObjDataBaseProperty.SkillList.push_back(skill);
    }
    // Must be set before InitState, which picks the current state from it.
    unit->StartState = EState::TriggeredIdleState;
    unit->InitState();

    // Init had already built the states once, so a count of 8 also shows that InitState replaces
    // the old list and does not add to it.
    EXPECT_EQ(unit->_stateInstanceList.size(), 8u);
    for (const SkillPtr& skill : unit->ObjDataBaseProperty.SkillList) {
        EState id = skill->SkillActiveTimeContion;
        StateBase* state = unit->GetState(id);
        if (id == EState::MoveToTargetState) {
            EXPECT_EQ(state, nullptr);
            continue;
        }
        ASSERT_NE(state, nullptr) << StateName(id);
        // The lists are compared by pointer: a missing skill, an extra one or a copy would each
        // fail.
        EXPECT_EQ(state->SkillActivatOnState(), std::vector<SkillPtr>{skill}) << StateName(id);
    }
    EXPECT_NE(dynamic_cast<TriggeredIdleState*>(unit->CurrentState()), nullptr);
    EXPECT_NE(dynamic_cast<KnockBackState*>(unit->GetState(EState::KnockBackState)), nullptr);
    EXPECT_EQ(unit->EnumOFCurrentState, EState::TriggeredIdleState);
}

TEST_F(UnitFixture, TemplateFaultsLeaveTheUnitOut) {
    // Each row breaks one part of the set-up, and reason is the text the error must hold. The
    // first row has no capsule either, as there is no trigger object to hold it.
    struct Case {
        const char* name;
        bool attackTrigger, capsule;
        int tid;
        const char* reason;
    };
    const Case cases[] = {
        {"NoTrigger", false, false, 0, "\"AttackTrigger\""},
        {"NoCapsule", true, false, 0, "어택트리거 더미 안에 캡슐컬리더가 제대로 세팅되지 않았습니다."},
        {"NoRow", true, true, 99, "id 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, opened before Init, keeps one case's error from satisfying
        // the next.
        engine::LogCapture log;
        UnitSpec spec;
        spec.name = c.name;
        spec.attackTrigger = c.attackTrigger;
        spec.capsule = c.capsule;
        spec.tid = c.tid;
        CharacterFSMController* unit = MakeUnit(spec);
        unit->Init();
        EXPECT_FALSE(unit->InitSucceeded());
        // A failed set-up switches the object off and leaves it without a current state.
        EXPECT_FALSE(unit->gameObject()->activeSelf());
        EXPECT_EQ(unit->CurrentState(), nullptr);
        // Level, unit name and reason must all be found in the same log line; spread over several
        // lines they do not count.
        bool named = false;
        for (const auto& [level, line] : log.lines())
            named |= level == engine::LogLevel::Error && line.find(c.name) != std::string::npos &&
                     line.find(c.reason) != std::string::npos;
        EXPECT_TRUE(named);
        // A unit left out takes no state change.
        unit->ReceiveMessage(unit->GetMessage<GoToDeadMessage>());
        EXPECT_EQ(unit->CurrentState(), nullptr);
    }
}

// Levels 0 and -3 must give the level 1 values, both in the stored level and in the stats. Level 3
// shows that a valid level passes through unchanged and does raise the stats: 100 HP becomes 120.
TEST_F(UnitFixture, LevelBelowOneCountsAsOne) {
    struct Case {
        int level;
        int expectedLevel;
        float hp, entrance;
    };
    const Case cases[] = {{0, 1, 100, 1.5f}, {-3, 1, 100, 1.5f}, {1, 1, 100, 1.5f}, {3, 3, 120, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CharacterFSMController* unit = MakeUnit({.level = c.level});
        unit->Init();
        ASSERT_TRUE(unit->InitSucceeded());
        EXPECT_EQ(unit->_charLevel, c.expectedLevel);
        EXPECT_EQ(unit->ObjDataBaseProperty.MaxHP, c.hp);
        EXPECT_EQ(unit->ObjDataBaseProperty.AttackEntranceRange, c.entrance);
    }
}

// Runs Init twice on one unit at different levels. Pointers kept from the first run are compared
// with those of the second, so a volume that was destroyed and rebuilt would fail even with the
// right count.
TEST_F(UnitFixture, SecondInitReusesTheVolumesAndBodies) {
    CharacterFSMController* unit = MakeUnit();
    engine::GameObject* go = unit->gameObject();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    engine::GameObject* trigger = unit->AttackTrigger.get();
    ASSERT_TRUE(unit->_attackInTriggerCollider && unit->_attackOutTriggerCollider);
    engine::SphereCollider* in = unit->_attackInTriggerCollider.get();
    engine::SphereCollider* out = unit->_attackOutTriggerCollider.get();
    engine::CapsuleCollider* solid = unit->ObjModelBaseProperty.PhysicsCollider.get();
    auto* body = trigger->GetComponent<engine::Rigidbody>();
    auto* link = trigger->GetComponent<TriggerToFSM>();
    // Lets anything the first set-up left for later frames finish before the second one starts.
    Frames(2);
    // A sub-state in the slot must not outlive the states it belongs to.
    unit->CurrentState()->AddSubState(unit->GetState(EState::Hit));

    // Written straight into the field, since Init takes the level from there. The change to 3
    // makes the ranges differ, so the radii below show whether the reused spheres were updated.
    unit->_charLevel = 3;
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    EXPECT_EQ(unit->SubState, nullptr);
    EXPECT_EQ(ChildrenNamed(go, "AttackInTrigger"), 1);
    EXPECT_EQ(ChildrenNamed(go, "AttackOutTrigger"), 1);
    EXPECT_EQ(ChildrenNamed(go, "PhysiscCollider"), 1);
    EXPECT_EQ(unit->_attackInTriggerCollider.get(), in);
    EXPECT_EQ(unit->_attackOutTriggerCollider.get(), out);
    // The child count alone would miss a second sphere added to the same child, so the components
    // are counted as well.
    EXPECT_EQ(Child(go, "AttackInTrigger")->GetComponents<engine::SphereCollider>().size(), 1u);
    EXPECT_EQ(Child(go, "AttackOutTrigger")->GetComponents<engine::SphereCollider>().size(), 1u);
    // Radii follow the new ranges (level 3: 1.5 + 2 x 0.5, release 2 more).
    EXPECT_EQ(in->radius(), 2.5f);
    EXPECT_EQ(out->radius(), 4.5f);
    EXPECT_EQ(unit->ObjModelBaseProperty.PhysicsCollider.get(), solid);
    EXPECT_EQ(Child(go, "PhysiscCollider")->GetComponents<engine::CapsuleCollider>().size(), 1u);
    // Comparing the whole list with a list of one checks the count and the identity together.
    EXPECT_EQ(trigger->GetComponents<engine::Rigidbody>(), std::vector<engine::Rigidbody*>{body});
    EXPECT_EQ(trigger->GetComponents<TriggerToFSM>(), std::vector<TriggerToFSM*>{link});
    EXPECT_EQ(link->CharacterFSM(), unit);
}

// ---- messages ----

// A message of any type: the pooled class where there is one, a bare message otherwise.
std::unique_ptr<Message> MakeMessage(EMessageType type) {
    // The pool gives null for a type that has no class of its own. The bare message still carries
    // its type, so such types can go through the dispatch too.
    if (auto m = MessagePool::MakeMessage(type)) return m;
    return std::make_unique<Message>(type);
}

// Each row puts the unit in a state and sub-state, sends one message, then compares the journal
// and both slots. A journal line names the state and the call; the number after msg goes with the
// message type, such as 3 for GoToAttackMessage and 6 for HitMessage.
TEST_F(UnitFixture, DispatchTable) {
    using T = EMessageType;
    struct Case {
        T type;
        EState from;
        EState sub;  // sub-state in the slot before, None for none
        // The expected calls in order. An empty list means that no state was called at all.
        Lines lines;
        EState after;
        // The sub-state slot is separate from the main state: in the GoToDeadMessage row from
        // Attack, Hit stays in the slot and gets no exit.
        EState subAfter;
    };
    // None stands for an empty slot in the table and is turned into a null pointer below.
    const EState None = EState::None;
    const EState Move = EState::MoveToEnemy, Attack = EState::Attack, Dead = EState::Dead;
    // Some rules to read from the rows: GoToAttackMessage while in Attack still runs exit and
    // enter. Changes to Idle, Dead and Stun are not passed on, so they show no msg line.
    // HitMessage fills the slot before it is passed on, which is why Hit hears its own message.
    // Dead refuses the changes listed but still hears messages that are only passed on, such as
    // 25.
    const Case cases[] = {
        // passed on to the current state, which hands them to the sub-state
        {T::TargetCandidateComeMessage, Move, None, {"Move:msg:1"}, Move, None},
        {T::TargetCandidateOutMessage, Attack, None, {"Attack:msg:2"}, Attack, None},
        {T::TargetChangeMessage, Move, EState::Hit, {"Move:msg:8", "Hit:msg:8"}, Move, EState::Hit},
        {T::AttackAnimEndMessageForAttackProcess, Attack, None, {"Attack:msg:14"}, Attack, None},
        {T::AttackAnimEndMessage, Attack, None, {"Attack:msg:15"}, Attack, None},
        {T::HitAnimEndMessageForAttackAnimSave, Attack, EState::Hit, {"Attack:msg:16", "Hit:msg:16"}, Attack,
         EState::Hit},
        {T::MoveStartMessage, Move, None, {"Move:msg:22"}, Move, None},
        {T::KnockBackEndMessage, Move, None, {"Move:msg:23"}, Move, None},
        {T::DeadAnimEndMessage, Dead, None, {"Dead:msg:25"}, Dead, None},
        {T::TargetCandidateComeMessage, Dead, None, {"Dead:msg:1"}, Dead, None},
        // state changes; the new state receives the message where it is passed on
        {T::GoToAttackMessage, Move, None, {"Move:exit", "Attack:enter", "Attack:msg:3"}, Attack, None},
        {T::GoToAttackMessage, Attack, None, {"Attack:exit", "Attack:enter", "Attack:msg:3"}, Attack, None},
        {T::GoToMoveToEnemyMessage, EState::TriggeredIdleState, None,
         {"Triggered:exit", "Move:enter", "Move:msg:4"}, Move, None},
        {T::GoToIdleMessage, Attack, None, {"Attack:exit", "Idle:enter"}, EState::Idle, None},
        {T::GoToDeadMessage, Attack, EState::Hit, {"Attack:exit", "Dead:enter"}, Dead, EState::Hit},
        {T::GoToStunMessage, Attack, None, {"Attack:exit", "Stun:enter"}, EState::Stun, None},
        // sub-states: a hit replaces a knock-back without its exit
        {T::HitMessage, Move, None, {"Hit:enter", "Move:msg:6", "Hit:msg:6"}, Move, EState::Hit},
        {T::HitMessage, Move, EState::KnockBackState, {"Hit:enter", "Move:msg:6", "Hit:msg:6"}, Move, EState::Hit},
        {T::GoToKnockBackState, Attack, EState::Hit, {"KnockBack:enter", "Attack:msg:18", "KnockBack:msg:18"},
         Attack, EState::KnockBackState},
        {T::RemoveSubState, Move, EState::KnockBackState, {"KnockBack:exit"}, Move, None},
        {T::RemoveSubState, Move, None, {}, Move, None},
        {T::AttackEffectOnMessage, Attack, None, {}, Attack, None},
        // nothing leaves Dead
        {T::GoToAttackMessage, Dead, None, {}, Dead, None},
        {T::GoToMoveToEnemyMessage, Dead, None, {}, Dead, None},
        {T::GoToIdleMessage, Dead, None, {}, Dead, None},
        {T::HitMessage, Dead, None, {}, Dead, None},
        {T::GoToDeadMessage, Dead, None, {}, Dead, None},
        {T::GoToStunMessage, Dead, None, {}, Dead, None},
        {T::GoToKnockBackState, Dead, None, {}, Dead, None},
        // ignored
        {T::Attack, Move, None, {}, Move, None},
        {T::SetTargetDirectionToThrownObj, Move, None, {}, Move, None},
        {T::GoToHitToTargetAndDisappearStateMessage, Move, None, {}, Move, None},
        {T::ActivateSplashAttackMessage, Move, None, {}, Move, None},
        {T::BackToTheHomingState, Move, None, {}, Move, None},
        {T::AttackAnimEndMessageByAnimManager, Move, None, {}, Move, None},
    };
    CharacterFSMController* unit = MakeUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    // Must follow Init, because a unit has no states before it.
    Record(unit);
    // One unit serves every row, so each row sets all three fields itself and depends on nothing
    // an earlier row left.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " in " + StateName(c.from));
        // The fields are set directly. Going through messages would write enter and exit lines,
        // and after the first row in Dead no message would bring the unit out again.
        unit->EnumOFCurrentState = c.from;
        unit->_currentState = unit->GetState(c.from);
        unit->SubState = c.sub == None ? nullptr : unit->GetState(c.sub);
        TakeJournal();
        std::unique_ptr<Message> m = MakeMessage(c.type);
        unit->ReceiveMessage(*m);
        EXPECT_EQ(TakeJournal(), c.lines);
        EXPECT_EQ(unit->EnumOFCurrentState, c.after);
        // Checks that the dispatch moved the id and the pointer together.
        EXPECT_EQ(unit->CurrentState(), unit->GetState(c.after));
        EXPECT_EQ(unit->SubState, c.subAfter == None ? nullptr : unit->GetState(c.subAfter));
    }
}

// One unit goes through all the steps in order. The stun at the top leaves it in Stun, which is
// why the later journal lines start with that name.
TEST_F(UnitFixture, MessagesWithSideEffects) {
    CharacterFSMController* unit = MakeUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    Record(unit);
    TakeJournal();

    // A stun records the state it interrupts.
    unit->EnumOFCurrentState = EState::Attack;
    unit->_currentState = unit->GetState(EState::Attack);
    unit->ReceiveMessage(unit->GetMessage<GoToStunMessage>());
    EXPECT_EQ(unit->EnumOFLastState, EState::Attack);

    // The attack animation's end clears the model's flag before the state hears it.
    unit->ObjModelBaseProperty.GetAttackAnimState = true;
    unit->ReceiveMessage(unit->GetMessage<AttackAnimEndMessage>());
    EXPECT_FALSE(unit->ObjModelBaseProperty.GetAttackAnimState);

    // A status message goes to the state first, then starts the effect.
    static SkillTable row;
    row.TID = 7;
    // The table row holds the status as a number and the skill holds it as the enum; both are set
    // to the same value.
    row.StatusControl = static_cast<int>(EStatusControll::Silence);
    row.StatusDuration = 2;
    auto skill = std::make_shared<Skill>();
    skill->StatusControl = EStatusControll::Silence;
    // The skill keeps only the row's address. The row is static so that it outlives the unit and
    // an effect that is still running.
    skill->SkillTable = &row;
    auto& status = unit->GetMessage<StatusControllMessage>();
    // The message gets its contents after it is fetched and before it is sent.
    status.LaterInit(skill, nullptr);
    TakeJournal();
    unit->ReceiveMessage(status);
    EXPECT_EQ(TakeJournal(), Lines{"Stun:msg:11"});
    EXPECT_TRUE(unit->StatusControllerManager->GetStateForStatusController(EStatusControll::Silence));

    // The end of a rigid move returns the body to navigation control and is logged.
    engine::LogCapture log;
    // Init already leaves the body kinematic, so without this switch to physics the checks below
    // would pass even if the message did nothing.
    unit->ObjModelBaseProperty.MakeModelPhysicControllState();
    auto& end = unit->GetMessage<RigidMoveEndMessage>();
    end.LaterInit({1, 0, 1});
    unit->ReceiveMessage(end);
    EXPECT_FALSE(unit->RigidMoveFlag());
    EXPECT_TRUE(log.Contains("Warrior강체이동 끝남"));
    EXPECT_TRUE(unit->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(unit->GetComponent<engine::NavAgent>()->enabled());
    // Besides the hand-back, the current state still hears the message.
    EXPECT_EQ(TakeJournal(), Lines{"Stun:msg:20"});
}

// ---- frame, events and routines ----

TEST_F(UnitFixture, FrameStepRunsStateThenSubStateAndCountsTheCoolTime) {
    CharacterFSMController* unit = MakeUnit();
    // Before Init there is no state: the frame step does nothing.
    Frames(3);
    EXPECT_EQ(unit->ObjDataBaseProperty.AttackCoolTime, 0);

    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    Record(unit);
    // Updates are journalled only when asked for. Other tests run many frames and expect an empty
    // journal.
    Recorder(unit, EState::MoveToEnemy)->recordUpdates = true;
    Recorder(unit, EState::Hit)->recordUpdates = true;
    unit->CurrentState()->AddSubState(unit->GetState(EState::Hit));
    unit->ObjDataBaseProperty.AttackCoolTime = 0;
    // Emptied after the sub-state is added, so the journal holds nothing but the two frames.
    TakeJournal();
    // Two frames of 0.05 s must add 0.1 s to the cool time, and each frame must update the state
    // before its sub-state.
    Frames(2, 0.05f);
    EXPECT_EQ(TakeJournal(), (Lines{"Move:update", "Hit:update", "Move:update", "Hit:update"}));
    EXPECT_FLOAT_EQ(unit->ObjDataBaseProperty.AttackCoolTime, 0.1f);
}

TEST_F(UnitFixture, GameStartLetsTheBodyGoAndEntersTheStartStateAgain) {
    CharacterFSMController* unit = MakeUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    Record(unit);
    auto* agent = unit->GetComponent<engine::NavAgent>();
    // Stopped by hand so that the release by GameStart can be seen.
    agent->SetIsStopped(true);
    TakeJournal();
    unit->GameStart();
    EXPECT_FALSE(agent->isStopped());
    // Enter without an exit before it: the start state is entered again without being left.
    EXPECT_EQ(TakeJournal(), Lines{"Move:enter"});
}

// A second hit frame starts the 1.8 s again. Hits at 0 s and 1 s keep the effect on until 2.8 s,
// so it must be on at 2.7 s and off at 2.9 s.
TEST_F(UnitFixture, AttackHitFramesKeepTheEffectOnFor1Point8Seconds) {
    CharacterFSMController* unit = MakeUnit();
    // Before Init there is no pool: the event is dropped.
    unit->SendAttackProcessStartMessage();
    unit->SendDeathAnimEndMessage();

    engine::GameObject* effect = engine::GameObject::Create("Glow", unit->transform());
    // The tagged child has to exist before Init, which switches it off.
    effect->SetTag("AttackEffect");
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    EXPECT_FALSE(effect->activeSelf());
    Record(unit);
    // Attack is set directly, so no enter or exit runs before the first hit frame.
    unit->EnumOFCurrentState = EState::Attack;
    unit->_currentState = unit->GetState(EState::Attack);
    TakeJournal();

    const float dt = 0.05f;
    unit->SendAttackProcessStartMessage();
    EXPECT_EQ(TakeJournal(), Lines{"Attack:msg:14"});
    EXPECT_TRUE(effect->activeSelf());
    Frames(20, dt);  // 1 s
    unit->SendAttackProcessStartMessage();
    // This is 2.7 s after the first hit frame. Had the second one not restarted the time, the
    // effect would have gone off at 1.8 s.
    Frames(34, dt);  // 1.7 s after the second hit frame
    EXPECT_TRUE(effect->activeSelf());
    Frames(4, dt);  // 1.9 s
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(UnitFixture, DeathAnimationEndArrivesThreeSecondsLater) {
    CharacterFSMController* unit = MakeUnit();
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    Record(unit);
    // The message goes to whatever state is current when the time is up, so the unit is put in
    // Dead first.
    unit->ReceiveMessage(unit->GetMessage<GoToDeadMessage>());
    TakeJournal();
    unit->SendDeathAnimEndMessage();
    // Stops 0.1 s short of the three seconds; the four frames after it end 0.1 s past them. The
    // margin on both sides keeps frame rounding out of the result.
    Frames(58, 0.05f);  // 2.9 s
    EXPECT_EQ(TakeJournal(), Lines{});
    Frames(4, 0.05f);
    EXPECT_EQ(TakeJournal(), Lines{"Dead:msg:25"});
}

// A row matches when its name occurs within the object name, so suffixes such as (Clone) or _3 do
// no harm. Ogre matches no row: the index stays as it was and nothing is logged.
TEST_F(UnitFixture, SetUnitTableIdTakesTheFirstRowNamedInTheObject) {
    struct Case {
        const char* name;
        int expected;
        bool logged;
    };
    const Case cases[] = {{"Archer(Clone)", 2, true}, {"Warrior_3", 1, true}, {"Ogre", 77, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        CharacterFSMController* unit = MakeUnit({.name = c.name});
        // 77 is neither of the expected row ids, so an index left alone can be told from one that
        // was found.
        unit->SetUnitTableIndex(77);
        unit->SetUnitTableID();
        EXPECT_EQ(unit->UnitTableIndex(), c.expected);
        EXPECT_EQ(log.Contains("CharacterFSMController,  유닛 초기화 tid:" + std::to_string(c.expected)), c.logged);
    }
}

// A missing shot position is not a set-up fault: Init succeeds, the unit's own object takes its
// place and the log names the unit.
TEST_F(UnitFixture, RangedUnitWithoutShotPositionShootsFromItself) {
    engine::LogCapture log;
    CharacterFSMController* unit = MakeUnit({.name = "Archer", .tid = 2});
    unit->Init();
    ASSERT_TRUE(unit->InitSucceeded());
    EXPECT_EQ(unit->ObjModelBaseProperty.ShotPosition.get(), unit->gameObject());
    EXPECT_TRUE(log.Contains("Archer에 슛포지션이 존재하지 않습니다."));
}

// ---- the physics-step watch ----

class UnitPhysicsWatch : public UnitFixture {
protected:
    // The lowest height is set after the field is made and is what the death boundary is worked
    // out from.
    void SetUp() override {
        UnitFixture::SetUp();
        MakeField();
        FieldInfoForTest::Instance()->LowestYPosition = -1;
    }
    // Returns a unit that is already in play with an empty journal, so every line a test sees
    // comes from its own steps. EXPECT is used because a gtest ASSERT cannot stand in a function
    // that returns a value.
    CharacterFSMController* StartUnit(const UnitSpec& spec) {
        CharacterFSMController* unit = MakeUnit(spec);
        unit->Init();
        EXPECT_TRUE(unit->InitSucceeded());
        unit->GameStart();
        Record(unit);
        TakeJournal();
        return unit;
    }
    // Matches the whole line and leaves the journal as it is, so several checks can read the same
    // steps.
    bool Seen(const std::string& line) const {
        return std::find(journal.begin(), journal.end(), line) != journal.end();
    }
    // Physics steps until the line appears (false when it does not within the limit).
    bool StepUntil(const std::string& line, int maxSteps = 400) {
        // Looks before each step, so a line already there costs no step. At 0.02 s a step, the
        // limit of 400 is 8 s.
        for (int i = 0; i < maxSteps && !Seen(line); ++i) Steps(1);
        return Seen(line);
    }
};

TEST_F(UnitPhysicsWatch, KnockBackOnTheFieldEndsBackOnTheMesh) {
    CharacterFSMController* unit = StartUnit({.at = {0, 0, 0}});
    auto* agent = unit->GetComponent<engine::NavAgent>();
    auto* body = unit->GetComponent<engine::Rigidbody>();
    // This only puts the knock-back state in the sub-state slot; the throw itself is the
    // MakeKnockBack call. With the state in the slot, its msg:20 line marks the end of the flight.
    unit->ReceiveMessage(unit->GetMessage<GoToKnockBackState>());
    unit->ObjModelBaseProperty.MakeKnockBack({0, 3, 3});
    // After one step physics must own the body: not kinematic, with the agent off, so that the two
    // do not both move the unit.
    Steps(1);
    EXPECT_TRUE(unit->RigidMoveFlag());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(agent->enabled());

    engine::LogCapture log;
    ASSERT_TRUE(StepUntil("KnockBack:msg:20"));
    // A normal landing on the field must end the move without passing through Dead.
    EXPECT_FALSE(Seen("Dead:enter"));
    EXPECT_FALSE(unit->RigidMoveFlag());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(agent->isStopped());
    EXPECT_TRUE(log.Contains("Warrior강체이동 끝남"));
    // Landed ahead, on the floor, and the agent stands where the body came down.
    Vector3 p = unit->transform()->position();
    // A hop of 1 takes about 0.2 s, so a throw of 3 lasts about 0.6 s and carries the body about
    // 1.8 ahead, well past this limit.
    EXPECT_GT(p.z, 1.0f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    // The agent was off during the flight, so its own position has to be brought to where the body
    // landed.
    EXPECT_NEAR(Vector3::Distance(agent->nextPosition(), p), 0.0f, 0.05f);
}

TEST_F(UnitPhysicsWatch, ABodyThrownOffTheFieldDiesBelowTheBoundary) {
    CharacterFSMController* unit = StartUnit({.at = {8, 0, 0}});
    unit->ObjModelBaseProperty.MakeKnockBack({6, 2, 0});
    // Dead once at or below LowestYPosition (-1) less the fuselage height (2), not before. The
    // watch runs ahead of the simulation, so it sees the height the previous step left.
    const float boundary = -1.0f - kTriggerHeight;
    // Two heights are kept: seen is the one the latest step's watch acted on, before is the one a
    // step earlier. With a boundary of -1 - 2 = -3, the unit must die at the first height at or
    // below -3.
    float seen = 0, before = 0;
    for (int i = 0; i < 400 && !Seen("Dead:enter"); ++i) {
        before = seen;
        // Read ahead of the step, because that is the height the watch will find when the step
        // begins.
        seen = unit->transform()->position().y;
        Steps(1);
    }
    ASSERT_TRUE(Seen("Dead:enter"));
    EXPECT_GT(before, boundary);
    EXPECT_LE(seen, boundary);
    EXPECT_EQ(unit->EnumOFCurrentState, EState::Dead);
    // Still falling: every later step repeats the message and the dead unit ignores it.
    Steps(10);
    // The journal has not been emptied since the throw, so this counts entries over the whole
    // fall.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Dead:enter"), 1);
}

// A body that comes to rest where the ground check finds nothing must wait, then go back to the
// mesh if some is near enough, or die where it lies.
TEST_F(UnitPhysicsWatch, RestWithoutGroundRecoversOrDies) {
    struct Case {
        const char* what;
        float platformX;  // centre of a 3-wide ledge beside the field, not on the mesh-collider layer
        bool recovers;
    };
    // The ledge is 3 wide: centred on 11.6 it runs from 10.1 to 13.1, close beside a mesh that
    // ends at x = 10. Centred on 30 it is about 20 away from it.
    const Case cases[] = {{"mesh within reach", 11.6f, true}, {"no mesh near", 30.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::MeshCollider* ledge = MakeQuad(c.platformX - 1.5f, c.platformX + 1.5f, 0, TagAndLayerInfo::Map);
        // The unit is set up and started on the field, and is moved over the ledge only after the
        // knock-back has begun.
        CharacterFSMController* unit = StartUnit({.at = {0, 0, -5}});
        unit->ObjModelBaseProperty.MakeKnockBack({0, 1, 0});
        unit->transform()->SetPosition({c.platformX, 0, -5});

        // Lands on the ledge; the ground check finds no mesh collider under it.
        int steps = 0;
        // StartUnit left the journal empty, so the first line of any kind ends the wait, whether
        // it is a recovery or a death.
        while (steps < 400 && journal.empty()) {
            Steps(1);
            ++steps;
        }
        ASSERT_FALSE(journal.empty());
        // The hop takes about 0.2 s, so at least 1.2 s went by before anything happened.
        EXPECT_GE(steps * 0.02f, 1.2f);
        Vector3 p = unit->transform()->position();
        if (c.recovers) {
            // No exit or enter: the unit stays in its state and hears only the end of the rigid
            // move. No knock-back message was sent here, so no sub-state repeats the line.
            EXPECT_EQ(TakeJournal(), Lines{"Move:msg:20"});
            EXPECT_FALSE(unit->RigidMoveFlag());
            EXPECT_TRUE(unit->GetComponent<engine::NavAgent>()->enabled());
            EXPECT_LE(p.x, 10.0f);
            // The way back from 11.6 to the mesh is at least 1.6, so 3 leaves room while still
            // ruling out a jump far across the field.
            EXPECT_LT(Vector3::Distance(p, {c.platformX, 0, -5}), 3.0f);
            engine::NavMeshHit hit;
            // The search reach is only 0.05, so this passes only if the unit stands on the mesh
            // and not merely near it.
            EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 0.05f, engine::NavAreas::AllAreas));
        } else {
            EXPECT_EQ(TakeJournal(), (Lines{"Move:exit", "Dead:enter"}));
            // The unit dies where it came to rest and is not pulled towards the field.
            EXPECT_NEAR(p.x, c.platformX, 0.01f);
        }
        // The unit and ledge are both removed, and a frame run, so that the next case starts on an
        // empty field.
        engine::Destroy(unit->gameObject());
        engine::Destroy(ledge->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace unit_test

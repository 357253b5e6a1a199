// The state machine core: message pools, the base controller's set-up, state changes, the
// sub-state slot, the after-frame pass, the status tick, the routine slots, the base state's
// bindings, camps, colleague broadcast and the distance list with its sort.
#include <algorithm>
#include <cstdint>
#include <random>

#include "battle/CoreFixture.h"
#include "engine/Log.h"
#include "engine/Routine.h"

namespace coretest {
namespace {

// The base fixture unloads the tables before each test, so a test that reads a row must first call
// LoadGameTables or AddRow.
class CoreFsmTest : public CoreTest {};

// These are the type numbers for which MakeMessage builds nothing and the pool keeps a null slot.
// A type that gains a message class has to leave this list, or the pool test fails for it.
bool WithoutClass(int type) {
    return type == 0 || type == 19 || type == 22;
}

TEST(CoreMessagePoolTest, OneInstancePerTypeNoneForTypesWithoutClass) {
    MessagePool pool;
    pool.Init();
    // A second pool is filled beside the first to show that two pools never share an instance for
    // the same type.
    MessagePool other;
    other.Init();
    for (int t = 0; t < kMessageTypeCount; ++t) {
        const auto type = static_cast<EMessageType>(t);
        Message* first = pool.GetMessage(type);
        if (WithoutClass(t)) {
            EXPECT_EQ(first, nullptr) << t;
            EXPECT_EQ(MessagePool::MakeMessage(type), nullptr) << t;
            // The checks below dereference the message, so a type without a class stops here.
            continue;
        }
        ASSERT_NE(first, nullptr) << t;
        EXPECT_EQ(first->MessageType, type) << t;
        EXPECT_EQ(pool.GetMessage(type), first) << t;
        // Each actor has its own instances; MakeMessage always builds a new one.
        EXPECT_NE(other.GetMessage(type), first) << t;
        // MakeMessage passes ownership to the caller through the unique_ptr, while GetMessage
        // gives a plain pointer to the pool's own instance.
        std::unique_ptr<Message> made = MessagePool::MakeMessage(type);
        ASSERT_NE(made, nullptr) << t;
        EXPECT_NE(made.get(), first) << t;
        EXPECT_EQ(made->MessageType, type) << t;
    }
    // One value below the range and one just past it both give null, so an out-of-range type never
    // indexes beyond the slots.
    EXPECT_EQ(pool.GetMessage(static_cast<EMessageType>(-1)), nullptr);
    EXPECT_EQ(pool.GetMessage(static_cast<EMessageType>(kMessageTypeCount)), nullptr);
    // The typed access is the same slot, and the classes name their own type.
    EXPECT_EQ(&pool.Get<HitMessage>(), pool.GetMessage(EMessageType::HitMessage));
    // The class and its enumerator are spelled differently here and in the next check, so the
    // pairing is pinned by value. A lookup that relied on matching names would go wrong for these
    // two.
    EXPECT_EQ(pool.Get<AttackAnimMessageForAttackProcess>().MessageType,
              EMessageType::AttackAnimEndMessageForAttackProcess);
    EXPECT_EQ(pool.Get<SetTargetDirectionToThrownObjMessage>().MessageType,
              EMessageType::SetTargetDirectionToThrownObj);
}

// Because an actor has one instance per type, a sender must fill and deliver it before anyone else
// fills the same type. A receiver that needs the values later has to copy them out, as the next
// fill replaces them.
TEST_F(CoreFsmTest, PooledMessageRefilledBySecondSenderOverwritesTheFirst) {
    CoreActor* a = MakeReadyActor("A");
    CoreActor* b = MakeReadyActor("B");
    auto& first = a->GetMessage<TargetChangeMessage>();
    first.LaterInit(b, true);
    auto& second = a->GetMessage<TargetChangeMessage>();
    second.LaterInit(nullptr, false);
    EXPECT_EQ(&first, &second);
    // The values are read through the first reference on purpose: it now shows the null target and
    // the false flag of the second fill, and nothing is left of b and true.
    EXPECT_EQ(first.NewTarget, nullptr);
    EXPECT_FALSE(first.MessageFromCommanderFlag);
    // A state's getter is bound to its owner's pool.
    EXPECT_EQ(a->State(EState::Attack)->Pooled(EMessageType::TargetChangeMessage), &first);
}

// The sound is looked up through the attacker at fill time, so the cases cover an attacker with a
// row, one without a row and no attacker at all.
TEST_F(CoreFsmTest, HitMessageTakesTheHitSoundFromTheAttackersRow) {
    LoadGameTables();
    CoreActor* swordsman = MakeReadyActor("Swordsman");
    ASSERT_TRUE(swordsman->ObjDataBaseProperty.InitByTable(1, {}));
    CoreActor* archer = MakeReadyActor("Archer");
    ASSERT_TRUE(archer->ObjDataBaseProperty.InitByTable(2, {}));
    CoreActor* rowless = MakeReadyActor("Rowless");
    CoreActor* victim = MakeReadyActor("Victim");
    auto skill = std::make_shared<Skill>();

    struct Case {
        FSMController* attacker;
        const char* sound;
    };
    // One message reused, as a sender does: every fill replaces the sound.
    HitMessage& hit = victim->GetMessage<HitMessage>();
    // The order matters. The rowless attacker follows the archer and the null attacker follows the
    // swordsman, so a fill that merely skipped the sound when there is no row would leave
    // SE_HIT_ARROW or SE_HIT_SLASH behind and fail.
    for (const Case& c : {Case{swordsman, "SE_HIT_SLASH"}, Case{archer, "SE_HIT_ARROW"}, Case{rowless, ""},
                          Case{swordsman, "SE_HIT_SLASH"}, Case{nullptr, ""}}) {
        hit.LaterInit(12.5f, skill, c.attacker);
        EXPECT_EQ(hit.HitSoundTid, c.sound) << (c.attacker ? c.attacker->name() : "null");
        EXPECT_EQ(hit.AttackerFSM.get(), c.attacker);
        EXPECT_EQ(hit.HitDamage, 12.5f);
        EXPECT_EQ(hit.AttachedSkill, skill);
    }
}

TEST_F(CoreFsmTest, ActorIsInertUntilInit) {
    CoreActor* actor = MakeActor("Unit");
    // The constructor builds nothing: pool, registry and states come with Init.
    EXPECT_FALSE(actor->HasMessagePool());
    EXPECT_EQ(actor->StatusControllerManager, nullptr);
    EXPECT_EQ(actor->GetState(EState::MoveToEnemy), nullptr);

    // This state is valid and not null, so the refusal below comes from the actor not being
    // initialised and not from a null argument. Were the change accepted, the journal would hold
    // "Loose:enter".
    RecordingState loose(actor, "Loose");
    actor->ChangeState(&loose);
    EXPECT_EQ(actor->CurrentState(), nullptr);
    // There is no status registry yet, so the tick has to return without touching it. The frames
    // that follow must likewise run no late pass while there is no current state.
    actor->UpdateForStatusController(0.1f);
    Step(3);
    EXPECT_EQ(TakeJournal(), Lines{});
}

TEST_F(CoreFsmTest, InitBuildsInOrderThenEntersTheStartState) {
    CoreActor* actor = MakeActor("Unit");
    // Attack is the second state built, so entering it shows that Init enters the state InitState
    // left as current, not the first one in the list. The journal has a single enter line, so
    // building a state does not enter it.
    actor->startState = EState::Attack;
    actor->Init();
    EXPECT_EQ(TakeJournal(),
              (Lines{"Unit:InitCharacterData", "Unit:InitState", "Unit:InitTargetCollider", "Attack:enter"}));
    EXPECT_TRUE(actor->HasMessagePool());
    ASSERT_NE(actor->StatusControllerManager, nullptr);
    EXPECT_EQ(actor->CurrentState(), actor->GetState(EState::Attack));
    // Dead is not among the actor's stateIds. Looking up a state that was never built gives null,
    // so callers must be ready for that.
    EXPECT_EQ(actor->GetState(EState::Dead), nullptr);
}

TEST_F(CoreFsmTest, ChangeStateExitsTheOldAndEntersTheNew) {
    CoreActor* actor = MakeReadyActor("Unit");
    actor->ChangeState(actor->GetState(EState::Attack));
    EXPECT_EQ(TakeJournal(), (Lines{"MoveToEnemy:exit", "Attack:enter"}));
    // The same state again runs its exit and enter again.
    actor->ChangeState(actor->GetState(EState::Attack));
    EXPECT_EQ(TakeJournal(), (Lines{"Attack:exit", "Attack:enter"}));
    // A null state is ignored as a whole: the current state gets no exit call and stays current.
    // Running the exit before the null check would leave the actor in a state it had already left.
    actor->ChangeState(nullptr);
    EXPECT_EQ(TakeJournal(), Lines{});
    EXPECT_EQ(actor->CurrentState(), actor->GetState(EState::Attack));
}

// The slot belongs to the actor, while the calls that fill, run and empty it go through a state.
// The test drives them all through the current state and reads the result from actor->SubState.
TEST_F(CoreFsmTest, SubStateSlotReplacesWithoutExitAndRemovesWithExit) {
    CoreActor* actor = MakeActor("Unit");
    actor->stateIds = {EState::MoveToEnemy, EState::Hit, EState::KnockBackState};
    actor->Init();
    TakeJournal();
    StateBase* current = actor->CurrentState();
    StateBase* hit = actor->GetState(EState::Hit);
    StateBase* knockBack = actor->GetState(EState::KnockBackState);

    // An empty slot: nothing runs.
    current->OnSubStateUpdate();
    current->OnSubStateLateUpdate();
    current->RemoveSubState();
    EXPECT_EQ(TakeJournal(), Lines{});

    // The knock-back state is replaced without its exit being run. Code that relies on the exit to
    // undo something must call RemoveSubState before adding the next sub-state.
    current->AddSubState(knockBack);
    current->AddSubState(hit);
    EXPECT_EQ(actor->SubState, hit);
    EXPECT_EQ(TakeJournal(), (Lines{"KnockBackState:enter", "Hit:enter"}));

    current->OnSubStateUpdate();
    current->OnSubStateLateUpdate();
    // OnSubStateEnter and OnSubStateExit only forward the call and leave the slot as it is. That
    // is why the RemoveSubState below still finds the hit state and runs its exit a second time.
    current->OnSubStateEnter();
    current->OnSubStateExit();
    EXPECT_EQ(TakeJournal(), (Lines{"Hit:update", "Hit:late", "Hit:enter", "Hit:exit"}));

    current->RemoveSubState();
    EXPECT_EQ(actor->SubState, nullptr);
    // The slot is already empty, so this second removal does nothing, and the journal holds one
    // exit for the two calls.
    current->RemoveSubState();
    EXPECT_EQ(TakeJournal(), Lines{"Hit:exit"});
}

TEST_F(CoreFsmTest, AfterFrameRunsSubStateThenCurrentState) {
    CoreActor* actor = MakeActor("Unit");
    actor->stateIds = {EState::MoveToEnemy, EState::Hit};
    actor->Init();
    Step();
    // The frame adds a late line but no update line: the base controller's after-frame pass calls
    // the late update alone.
    EXPECT_EQ(TakeJournal(), (Lines{"Unit:InitCharacterData", "Unit:InitState", "Unit:InitTargetCollider",
                                    "MoveToEnemy:enter", "MoveToEnemy:late"}));
    actor->CurrentState()->AddSubState(actor->GetState(EState::Hit));
    // This drops the "Hit:enter" line from AddSubState, so that what follows is the work of one
    // frame.
    TakeJournal();
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"Hit:late", "MoveToEnemy:late"}));
}

TEST_F(CoreFsmTest, MessagesReachTheSubStateOnce) {
    CoreActor* actor = MakeActor("Unit");
    actor->stateIds = {EState::MoveToEnemy, EState::Hit};
    actor->Init();
    StateBase* current = actor->CurrentState();
    StateBase* hit = actor->GetState(EState::Hit);
    auto& message = actor->GetMessage<HitMessage>();
    TakeJournal();

    current->ReceiveMessageFromFSMController(message);
    // The 6 is the numeric value of the HitMessage type, which RecordingState writes in place of a
    // name. Renumbering the enum changes these expected lines.
    EXPECT_EQ(TakeJournal(), Lines{"MoveToEnemy:message 6"});
    current->AddSubState(hit);
    TakeJournal();
    // The current state notes the message first and then hands it to the slot through the base
    // handler, which gives the order of the two lines.
    current->ReceiveMessageFromFSMController(message);
    EXPECT_EQ(TakeJournal(), (Lines{"MoveToEnemy:message 6", "Hit:message 6"}));
    // The sub-state itself, handing on as the base does, does not deliver to itself again.
    hit->ReceiveMessageFromFSMController(message);
    // The base handler forwards to the owner's sub-state, which in this case is the state already
    // handling the message. Without a check for that it would call itself without end, so exactly
    // one line is expected.
    EXPECT_EQ(TakeJournal(), Lines{"Hit:message 6"});
}

TEST_F(CoreFsmTest, DeferredActionsRunInOrderWithThoseAddedDuringThePass) {
    CoreActor* actor = MakeReadyActor("Unit");
    RecordingState* state = actor->State(EState::MoveToEnemy);
    using ActionList = std::vector<std::function<void()>>;
    struct Pass {
        const char* name;
        // This is a reference to the state's own list. A copy would leave the pass with nothing to
        // run and the check for an emptied list without meaning.
        ActionList& list;
        std::function<void()> run;
    };
    for (const Pass& pass :
         {Pass{"update", state->UpdateActions(), [state] { state->ProcessAnimInUpdate(); }},
          Pass{"late", state->LateActions(), [state] { state->ProcessAnimInLastUpdate(); }}}) {
        std::vector<std::string> ran;
        ActionList& list = pass.list;
        // The first action appends to the list that is being run. The push may reallocate the
        // vector, so the pass must not hold iterators or references into it across a call. The
        // order a, b, c shows that the late addition runs in the same pass, after those already
        // queued.
        list.push_back([&] {
            ran.push_back("a");
            list.push_back([&] { ran.push_back("c"); });
        });
        list.push_back([&] { ran.push_back("b"); });
        pass.run();
        EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"})) << pass.name;
        // The queued actions capture locals of this loop body, while the list lives on in the
        // state. An action left behind would refer to a dead variable in a later pass.
        EXPECT_TRUE(list.empty()) << pass.name;
        // The second pass finds nothing to run, so the count stays at 3: each action runs once and
        // is then dropped.
        pass.run();
        EXPECT_EQ(ran.size(), 3u) << pass.name;
    }
}

TEST_F(CoreFsmTest, StatusTickSwitchesEndedEffectsOffAfterThePass) {
    SkillTable stun;
    stun.TID = 9001;
    stun.StatusControl = static_cast<int>(EStatusControll::Stun);
    stun.StatusDuration = 0.1f;
    // The silence starts as a copy of the stun row, so it needs its own TID to be added to the
    // table. Its duration of 1.0 is far longer than the one 0.05 tick it receives, so it cannot
    // end during the test.
    SkillTable silence = stun;
    silence.TID = 9002;
    silence.StatusControl = static_cast<int>(EStatusControll::Silence);
    silence.StatusDuration = 1.0f;
    const SkillTable& stunRow = AddRow(stun);
    const SkillTable& silenceRow = AddRow(silence);

    CoreActor* actor = MakeReadyActor("Unit");
    StatusControllerManager& registry = *actor->StatusControllerManager;
    auto& message = actor->GetMessage<StatusControllMessage>();
    message.LaterInit(nullptr, nullptr);

    // Plain end: the effect leaves the running list only after the pass.
    StatusController* stunEffect = registry.EnableStatusController(EStatusControll::Stun, &stunRow, message);
    // One tick of 0.2 already exceeds the stun's duration of 0.1, yet the effect is still on
    // afterwards. The next tick ends it, so an effect outlasts its duration by up to the length of
    // a tick or more.
    actor->UpdateForStatusController(0.2f);
    EXPECT_TRUE(registry.GetStateForStatusController(EStatusControll::Stun));
    actor->UpdateForStatusController(0.2f);
    EXPECT_FALSE(registry.GetStateForStatusController(EStatusControll::Stun));
    EXPECT_TRUE(registry.ActivatedStatusControllerList().empty());
    // The actor is told twice: GoToStun when the effect starts and GoToMoveToEnemy when it ends.
    EXPECT_EQ(actor->TakeReceived(), (std::vector<std::string>{"GoToStun", "GoToMoveToEnemy null"}));

    // The end of the stun re-applies it and starts a silence: the stun runs on, and the silence,
    // started during the pass, is not ticked in it.
    registry.EnableStatusController(EStatusControll::Stun, &stunRow, message);
    int reapplied = 0;
    actor->onMessage = [&](Message& m) {
        // The increment runs only for the end-of-stun message, because the test before it
        // short-circuits for other types. The first such message sees 0 and goes on; a further one
        // would be turned away and raise the count to 2, which the check for exactly 1 would
        // catch.
        if (m.MessageType != EMessageType::GoToMoveToEnemyMessage || reapplied++) return;
        registry.EnableStatusController(EStatusControll::Stun, &stunRow, message);
        // This adds an effect from inside the tick's own walk over the running effects, so the
        // tick must cope with the list growing under it.
        registry.EnableStatusController(EStatusControll::Silence, &silenceRow, message);
    };
    actor->UpdateForStatusController(0.2f);
    actor->UpdateForStatusController(0.2f);
    EXPECT_EQ(reapplied, 1);
    // The pointer taken before the first run is still the live effect: switching a kind on again
    // reuses its object. Being re-applied during its own end, the stun must also be spared the
    // switch-off that follows the pass.
    EXPECT_TRUE(stunEffect->Enabled());
    EXPECT_TRUE(registry.GetStateForStatusController(EStatusControll::Stun));
    StatusController* silenceEffect = registry.Find(EStatusControll::Silence);
    ASSERT_NE(silenceEffect, nullptr);
    // Exactly zero is expected, since the silence has not yet received any time.
    EXPECT_EQ(silenceEffect->PassedTime(), 0.0f);
    EXPECT_EQ(registry.ActivatedStatusControllerList(),
              (std::vector<StatusController*>{stunEffect, silenceEffect}));
    // The next tick covers both.
    actor->UpdateForStatusController(0.05f);
    // A value of 0.05 shows that re-applying the stun restarted its clock; the earlier ticks of
    // 0.2 no longer count.
    EXPECT_FLOAT_EQ(stunEffect->PassedTime(), 0.05f);
    EXPECT_FLOAT_EQ(silenceEffect->PassedTime(), 0.05f);
}

// The routine never finishes by itself, so a handle that is no longer running proves that
// something stopped it.
engine::Routine Forever(engine::Ref<engine::ParticleSystem>) {
    for (;;) co_await engine::WaitNextFrame{};
}
// The carve slot takes a routine without a particle system, hence this second form.
engine::Routine ForeverPlain() {
    for (;;) co_await engine::WaitNextFrame{};
}

TEST_F(CoreFsmTest, RoutineSlotsStopTheRoutineKeptBefore) {
    CoreActor* actor = MakeReadyActor("Unit");
    struct Slot {
        const char* name;
        std::function<engine::RoutineHandle()> start;
    };
    // Each entry starts a routine and returns the handle the actor has just stored. Hit effects
    // keep one handle per effect kind, so two kinds are listed to show that they do not stop each
    // other.
    const Slot slots[] = {
        {"hit ArrowHit",
         [&] {
             actor->HitFXRoutineDelegater(Forever, nullptr, EHitEffect::ArrowHit);
             return actor->_lastRoutineDic[EHitEffect::ArrowHit];
         }},
        {"hit NormalHit",
         [&] {
             actor->HitFXRoutineDelegater(Forever, nullptr, EHitEffect::NormalHit);
             return actor->_lastRoutineDic[EHitEffect::NormalHit];
         }},
        {"attack",
         [&] {
             actor->AttackFXRoutineDelegater(Forever, nullptr);
             return actor->_lastAttackFXRoutine;
         }},
        {"carve",
         [&] {
             actor->CarveHoleRemoveRoutineDelegater(ForeverPlain);
             return actor->_carveHoleRemoveRoutine;
         }},
    };
    std::vector<engine::RoutineHandle> firsts;
    // All slots are filled before any is restarted, so that a restart which stopped a neighbour's
    // routine would show.
    for (const Slot& slot : slots) firsts.push_back(slot.start());
    Step();
    for (size_t i = 0; i < firsts.size(); ++i) EXPECT_TRUE(firsts[i].running()) << slots[i].name;
    // A second start in one slot stops that slot's routine only.
    for (size_t i = 0; i < firsts.size(); ++i) {
        engine::RoutineHandle second = slots[i].start();
        Step();
        EXPECT_FALSE(firsts[i].running()) << slots[i].name;
        EXPECT_TRUE(second.running()) << slots[i].name;
        // Only later slots are checked, because the first routines of the earlier ones have
        // already been replaced. For i = 0 the slots 1, 2 and 3 must still run; for i = 3 there is
        // nothing left to compare.
        for (size_t j = i + 1; j < firsts.size(); ++j) EXPECT_TRUE(firsts[j].running()) << slots[j].name;
    }
}

TEST_F(CoreFsmTest, MakeLogWritesOnlyWithTheDebugFlag) {
    CoreActor* actor = MakeActor("Scout");
    engine::LogCapture log;
    actor->MakeLog("turned back");
    // The same text is logged with the flag off and then on, so the count going from 0 to 1 comes
    // from the flag alone.
    EXPECT_EQ(log.Count("turned back"), 0);
    actor->DebugFlag = true;
    actor->MakeLog("turned back");
    ASSERT_EQ(log.Count("turned back"), 1);
    EXPECT_TRUE(log.Contains("Scout"));
}

TEST_F(CoreFsmTest, StatesHoldTheManagersCampListsByCamp) {
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    CoreActor* player = MakeReadyActor("P", ECampSort::Player);
    CoreActor* enemy = MakeReadyActor("E", ECampSort::Enemy);
    for (EState id : {EState::MoveToEnemy, EState::Attack}) {
        // Addresses are compared, not contents: a state points at the field's list itself and so
        // sees units that join or leave later. For an enemy unit the two lists swap roles.
        EXPECT_EQ(player->State(id)->ColleageCamp(), &field->PlayerCamp);
        EXPECT_EQ(player->State(id)->EnemyCamp(), &field->EnemyCamp);
        EXPECT_EQ(enemy->State(id)->ColleageCamp(), &field->EnemyCamp);
        EXPECT_EQ(enemy->State(id)->EnemyCamp(), &field->PlayerCamp);
    }
    RecordingState* state = player->State(EState::Attack);
    EXPECT_EQ(state->Owner(), player);
    EXPECT_EQ(state->Receiver(), static_cast<IMessageReciveFunct*>(player));
    EXPECT_EQ(state->Data(), &player->ObjDataBaseProperty);
    EXPECT_EQ(state->Model(), &player->ObjModelBaseProperty);
}

TEST_F(CoreFsmTest, ColleagueBroadcastSkipsOwnerDeadAndDestroyed) {
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    CoreActor* owner = MakeReadyActor("Owner");
    CoreActor* first = MakeReadyActor("First");
    CoreActor* dead = MakeReadyActor("Dead");
    CoreActor* gone = MakeReadyActor("Gone");
    CoreActor* last = MakeReadyActor("Last");
    CoreActor* enemy = MakeReadyActor("Enemy", ECampSort::Enemy);
    dead->ObjDataBaseProperty.DeadFlag = true;
    for (CoreActor* a : {owner, first, dead, gone, last, enemy})
        a->onMessage = [a](Message& m) { Journal().push_back(a->name() + ":" + Describe(m)); };
    // The camp is filled after the states were built: they hold the list itself.
    field->PlayerCamp = {last, owner, dead, gone, first};
    field->EnemyCamp = {enemy};
    // The unit is destroyed after it was put in the camp, so the list still has an entry for it.
    // The broadcast has to notice that the unit is gone before it reads its data or sends to it.
    engine::DestroyImmediate(gone->gameObject());

    auto& order = owner->GetMessage<TargetChangeMessage>();
    order.LaterInit(enemy, true);
    // The receivers follow the order of the camp list, which is why Last comes before First. The
    // enemy is not in the owner's camp and gets nothing.
    owner->State(EState::MoveToEnemy)->SendMessageToAllColleage(order);
    EXPECT_EQ(TakeJournal(),
              (Lines{"Last:TargetChange Enemy commander", "First:TargetChange Enemy commander"}));
}

// The owner's skills whose state is the one being built; a TargetChangeToMyTarget skill for all
// colleagues flags the owner as commander candidate.
TEST_F(CoreFsmTest, ConstructorCollectsTheSkillsOfTheStateBeingBuilt) {
    struct Row {
        EState invokeTime;
        EAdditiveSkillTargetType target;
        EForceTargetControll force;
    };
    // Only the first two rows can make a commander, each when its own state is built. The others
    // fail on the target, the force or the state, so each condition is seen to matter by itself.
    const Row rows[] = {
        {EState::MoveToEnemy, EAdditiveSkillTargetType::AllColleage,
         EForceTargetControll::TargetChangeToMyTarget},
        {EState::Attack, EAdditiveSkillTargetType::AllColleage, EForceTargetControll::TargetChangeToMyTarget},
        {EState::MoveToEnemy, EAdditiveSkillTargetType::OwnSelf,
         EForceTargetControll::TargetChangeToMyTarget},
        {EState::MoveToEnemy, EAdditiveSkillTargetType::AllColleage, EForceTargetControll::AssassinMage},
        {EState::Attack, EAdditiveSkillTargetType::AllColleage, EForceTargetControll::None},
        {EState::Dead, EAdditiveSkillTargetType::AllEnemy, EForceTargetControll::TargetChangeToMyTarget},
        {EState::None, EAdditiveSkillTargetType::AllColleage, EForceTargetControll::TargetChangeToMyTarget},
    };
    // Seven rows times eight states give 56 actors. Six of them collect their skill, one for each
    // row except the last, whose state None is never built, and two of those six set the commander
    // flag.
    const EState unitStates[] = {
        EState::MoveToEnemy,    EState::Attack, EState::Dead, EState::Idle,
        EState::KnockBackState, EState::Hit,    EState::Stun, EState::TriggeredIdleState};
    int n = 0;
    for (const Row& row : rows) {
        for (EState built : unitStates) {
            CoreActor* actor = MakeActor("Unit" + std::to_string(n++));
            auto skill = std::make_shared<Skill>();
            skill->SkillActiveTimeContion = row.invokeTime;
            skill->SkillActiveTarget = row.target;
            skill->ForceTargetControll = row.force;
            // The skill must be on the unit before Init, because the state constructors read the
            // list while Init builds them.
            actor->ObjDataBaseProperty.SkillList = {skill};
            actor->stateIds = {built};
            // The start state has to be one that is built; otherwise InitState would look it up
            // and leave the actor with a null current state.
            actor->startState = built;
            actor->Init();
            const bool collected = row.invokeTime == built;
            const bool commander = collected && row.target == EAdditiveSkillTargetType::AllColleage &&
                                   row.force == EForceTargetControll::TargetChangeToMyTarget;
            const auto& got = actor->GetState(built)->SkillActivatOnState();
            const std::string where = std::string("skill of ") + StateName(row.invokeTime) + ", target " +
                                      std::to_string(static_cast<int>(row.target)) + ", force " +
                                      std::to_string(static_cast<int>(row.force)) + ", built " +
                                      StateName(built);
            EXPECT_EQ(got, collected ? std::vector<SkillPtr>{skill} : std::vector<SkillPtr>{}) << where;
            EXPECT_EQ(actor->ObjDataBaseProperty.CommanderUnitFlag, commander) << where;
        }
    }
}

TEST_F(CoreFsmTest, WarlordSkillsSplitOverItsStatesAndMakeItCommander) {
    LoadGameTables();
    CoreActor* warlord = MakeActor("Warlord");
    // The row is loaded before Init for the same reason as a hand-made skill: a state built
    // earlier would find no skills to collect.
    ASSERT_TRUE(warlord->ObjDataBaseProperty.InitByTable(15, {}));
    warlord->stateIds = {EState::MoveToEnemy, EState::Attack, EState::Dead, EState::Idle};
    warlord->Init();
    auto tids = [&](EState id) {
        std::vector<int> out;
        for (const SkillPtr& s : warlord->GetState(id)->SkillActivatOnState())
            out.push_back(s->SkillTable->TID);
        return out;
    };
    EXPECT_EQ(tids(EState::MoveToEnemy), std::vector<int>{1152});
    EXPECT_EQ(tids(EState::Attack), std::vector<int>{1151});
    EXPECT_EQ(tids(EState::Dead), std::vector<int>{});
    EXPECT_TRUE(warlord->ObjDataBaseProperty.CommanderUnitFlag);

    CoreActor* swordsman = MakeActor("Swordsman");
    ASSERT_TRUE(swordsman->ObjDataBaseProperty.InitByTable(1, {}));
    swordsman->Init();
    // The swordsman keeps the fixture's default states, MoveToEnemy and Attack, and neither finds
    // a commander skill among his.
    EXPECT_FALSE(swordsman->ObjDataBaseProperty.CommanderUnitFlag);
}

// The tables below fill this by position, so a spot that is destroyed but not dead must spell out
// the false before the true.
struct Spot {
    const char* name;
    engine::Vector3 position;
    bool dead = false;
    bool destroyed = false;
};

// Worked from the owner at (1, 5, 1): "mid" at (-2, -3, 5) is 3 off in x and 4 in z, giving 9 + 16
// = 25. "high" at (2, 50, 1) gives 1, where counting its height would make it 2026 and the
// farthest of all.
TEST_F(CoreFsmTest, DistanceListHoldsLivingCandidatesNearestFirstByGroundDistance) {
    struct Case {
        const char* name;
        std::vector<Spot> candidates;
        // Expected (name, squared x-z distance) nearest first.
        std::vector<std::pair<std::string, float>> expected;
    };
    // The owner's model stands at (1, 5, 1).
    const Case cases[] = {
        {"empty", {}, {}},
        {"all dead", {{"a", {4, 0, 1}, true}, {"b", {1, 0, 9}, false, true}}, {}},
        {"single", {{"a", {4, 0, 1}}}, {{"a", 9}}},
        {"height ignored, dead and destroyed left out",
         {{"far", {1, 0, 11}},
          {"high", {2, 50, 1}},
          {"dead", {1, 0, 2}, true},
          {"gone", {1, 5, 1}, false, true},
          {"mid", {-2, -3, 5}}},
         {{"high", 1}, {"mid", 25}, {"far", 100}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        CoreActor* owner = MakeReadyActor("Owner" + std::to_string(n++));
        owner->transform()->SetPosition({1, 5, 1});
        // Distances are measured from the model, so the actor's own object is set as its model and
        // the position given above applies to it.
        owner->ObjModelBaseProperty.GameModel = owner->gameObject();
        RefSet<FSMController> candidates;
        for (const Spot& s : c.candidates) {
            CoreActor* unit = MakeReadyActor(s.name, ECampSort::Enemy);
            unit->transform()->SetPosition(s.position);
            unit->ObjDataBaseProperty.DeadFlag = s.dead;
            candidates.Add(unit);
            // Destroying after Add leaves a stale entry in the set. In the last case that unit
            // stood at the owner's very spot, so it would come first with distance 0 if it were
            // not skipped.
            if (s.destroyed) engine::DestroyImmediate(unit->gameObject());
        }
        RecordingState* state = owner->State(EState::MoveToEnemy);
        // The returned list belongs to the state and is overwritten by the next call, so a caller
        // must finish with it or copy it before asking again.
        DistanceList& list = state->GetValidateTargetListArrangedInDistance(candidates);
        std::vector<std::pair<std::string, float>> got;
        for (const auto& [unit, d] : list) got.emplace_back(unit->name(), d);
        EXPECT_EQ(got, c.expected) << c.name;
        // The state's own list, refilled by every call.
        EXPECT_EQ(&state->GetValidateTargetListArrangedInDistance(RefSet<FSMController>{}), &list) << c.name;
        EXPECT_TRUE(list.empty()) << c.name;
    }
}

// A container keyed by distance would lose two of the three units that stand 3 away. All of them
// must survive, each with the squared distance 9.
TEST_F(CoreFsmTest, DistanceListKeepsCandidatesAtEqualDistance) {
    CoreActor* owner = MakeReadyActor("Owner");
    owner->ObjModelBaseProperty.GameModel = owner->gameObject();
    RefSet<FSMController> candidates;
    for (const Spot& s : {Spot{"east", {3, 0, 0}}, Spot{"north", {0, 0, 3}}, Spot{"near", {0, 0, 1}},
                          Spot{"west", {-3, 0, 0}}}) {
        CoreActor* unit = MakeReadyActor(s.name, ECampSort::Enemy);
        unit->transform()->SetPosition(s.position);
        candidates.Add(unit);
    }
    DistanceList& list = owner->State(EState::Attack)->GetValidateTargetListArrangedInDistance(candidates);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].first->name(), "near");
    std::vector<std::string> rest;
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list[i].second, 9.0f);
        rest.push_back(list[i].first->name());
    }
    // The sort promises no order among equal distances, so the names are put in order before they
    // are compared.
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"east", "north", "west"}));
}

// The partition sort against the standard sort on random tables, ties and sub-ranges included.
TEST(CoreDistanceSortTest, MatchesStdSortOnRandomTables) {
    // The fixed seed repeats the same tables on every run, so a failing round can be reproduced.
    std::mt19937 rng(20240611);
    std::vector<FSMController*> ids;
    // These are made-up addresses that serve purely as distinct labels and must never be
    // dereferenced. 256 of them are enough, since a table has at most 121 entries.
    for (std::uintptr_t i = 1; i <= 256; ++i) ids.push_back(reinterpret_cast<FSMController*>(i * 16));
    for (int round = 0; round < 400; ++round) {
        const int size = 2 + static_cast<int>(rng() % 120);
        // Even rounds draw from six values only, which forces many equal distances; odd rounds
        // draw from a continuous range.
        const bool ties = round % 2 == 0;
        DistanceList list;
        for (int i = 0; i < size; ++i) {
            const float v =
                ties ? static_cast<float>(rng() % 6) : std::uniform_real_distribution<float>(0, 400)(rng);
            list.emplace_back(ids[static_cast<size_t>(i)], v);
        }
        int left = 0, right = size - 1;
        if (round % 5 == 0 && size > 4) {
            left = static_cast<int>(rng() % static_cast<unsigned>(size / 2));
            // The range always holds at least two entries and stays inside the table. With size 10
            // and left 3, the remainder is taken modulo 6, so right lies between 4 and 9.
            right = left + 1 + static_cast<int>(rng() % static_cast<unsigned>(size - left - 1));
        }
        DistanceList expected = list;
        // The right bound is inclusive for the function under test, while std::sort takes an end
        // one past the last entry, hence the + 1.
        std::sort(expected.begin() + left, expected.begin() + right + 1,
                  [](const auto& a, const auto& b) { return a.second < b.second; });

        // Despite its name the function puts the smallest distance first, as the comparison above
        // does. It sorts in place and returns the list it was given.
        DistanceList& sorted = StateBase::SortTargetByDistanceDecreasely(list, left, right);
        ASSERT_EQ(&sorted, &list);
        for (int i = 0; i < size; ++i) {
            // Only the distances are compared inside the range, because the two sorts may place
            // tied units differently.
            ASSERT_EQ(list[static_cast<size_t>(i)].second, expected[static_cast<size_t>(i)].second)
                << "round " << round << " index " << i;
            // Outside the range nothing moves.
            if (i < left || i > right) {
                ASSERT_EQ(list[static_cast<size_t>(i)].first, expected[static_cast<size_t>(i)].first);
            }
        }
        // A permutation: every pair is still there.
        auto byId = [](DistanceList v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        // Sorting copies by unit removes the order from the comparison. It catches a sort that
        // moves distances without their units, which the check on distances alone would let
        // through.
        ASSERT_EQ(byId(list), byId(expected)) << "round " << round;
    }
}

}  // namespace
}  // namespace coretest

// Status effects: one controller per kind, restarted on every application; slow, aggro and
// deceive, bleeding, silence and stun over the unit's data and messages.
#include "battle/CoreFixture.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Log.h"

namespace coretest {
namespace {

// Tests around one ready actor. Apply starts a status through the registry, Tick advances the
// running ones through the unit, and the assertions read the returned controller, the unit's data
// and the messages handed over by TakeReceived, which holds only what arrived since it was last
// called.
class StatusEffectTest : public CoreTest {
protected:
    // Builds a table row for one status. The defaults stand for no effect: a factor of -1 leaves
    // that speed alone and a bleed of 0 takes no hit points. The local row dies on return, so the
    // reference has to be the one AddRow gives for a row that outlives this call.
    static const SkillTable& StatusRow(int tid, EStatusControll kind, float duration, float moveFactor = -1,
                                       float attackFactor = -1, int bleed = 0) {
        SkillTable row;
        row.TID = tid;
        row.StatusControl = static_cast<int>(kind);
        row.StatusDuration = duration;
        row.StatucSlowMFactor = moveFactor;
        row.StatusSlowASFactor = attackFactor;
        row.StatusBleedTickDmg = bleed;
        return AddRow(row);
    }
    void SetUp() override {
        CoreTest::SetUp();
        unit = MakeReadyActor("Unit");
        registry = unit->StatusControllerManager.get();
    }
    // Applies the row's kind as the unit's message entry does, the forced target riding along.
    StatusController* Apply(const SkillTable& row, FSMController* forcedTarget = nullptr) {
        // The message is filled again on each application, with null when no target is given, so a
        // target forced by an earlier call cannot carry over into this one.
        auto& message = unit->GetMessage<StatusControllMessage>();
        message.LaterInit(nullptr, forcedTarget);
        // The kind comes from the row itself, so the two cannot disagree here; the test for a
        // missing row has to call the registry directly.
        return registry->EnableStatusController(static_cast<EStatusControll>(row.StatusControl), &row,
                                                message);
    }
    // Runs separate updates instead of one long one. The difference matters: a bleed deals damage
    // at most once per update, and an effect whose time is up ends only on the following update.
    void Tick(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) unit->UpdateForStatusController(dt);
    }

    CoreActor* unit = nullptr;
    StatusControllerManager* registry = nullptr;
};

TEST(StatusEffectWordsTest, DisplayWordPerKind) {
    struct Case {
        EStatusControll kind;
        const char* word;
    };
    const Case cases[] = {{EStatusControll::Slow, "느려짐"},          {EStatusControll::Aggro, "유인당함"},
                          {EStatusControll::Deceive, "거짓유인당함"}, {EStatusControll::Bleeding, "출혈"},
                          {EStatusControll::Silence, "침묵"},         {EStatusControll::Stun, "기절"}};
    // EXPECT_STREQ compares the text, so it does not matter which copy of the literal the function
    // returns.
    for (const Case& c : cases)
        EXPECT_STREQ(StatusControllerManager::GetStatusControllInfoMessage(c.kind), c.word);
    EXPECT_EQ(StatusControllerManager::GetStatusControllInfoMessage(EStatusControll::None), nullptr);
    // A number cast to the enum that matches none of the kinds above must also give null, so
    // callers have to check the result before printing it.
    EXPECT_EQ(StatusControllerManager::GetStatusControllInfoMessage(static_cast<EStatusControll>(9)),
              nullptr);
}

TEST_F(StatusEffectTest, KindWithoutEffectOrMissingRowIsIgnoredWithAWarning) {
    const SkillTable& none = StatusRow(1, EStatusControll::None, 2);
    // The capture starts before the first refused call so that both warnings fall inside it.
    engine::LogCapture log;
    EXPECT_EQ(Apply(none), nullptr);
    auto& message = unit->GetMessage<StatusControllMessage>();
    // A valid kind with a null row: the refusal has to come before the row is read.
    EXPECT_EQ(registry->EnableStatusController(EStatusControll::Slow, nullptr, message), nullptr);
    EXPECT_EQ(log.Count("StatusControllerManager"), 2);
    EXPECT_TRUE(registry->ActivatedStatusControllerList().empty());
    EXPECT_FALSE(registry->GetStateForStatusController(EStatusControll::Slow));
    // The refused call must not leave a controller behind, not even a disabled one.
    EXPECT_EQ(registry->Find(EStatusControll::Slow), nullptr);
}

TEST_F(StatusEffectTest, ReapplyingRestartsTheOneControllerOfItsKind) {
    const SkillTable& longBleed = StatusRow(1, EStatusControll::Bleeding, 3, -1, -1, 1);
    const SkillTable& shortBleed = StatusRow(2, EStatusControll::Bleeding, 0.5f, -1, -1, 1);
    const SkillTable& silence = StatusRow(3, EStatusControll::Silence, 10);
    // With 100 hit points and 1 per tick the bleed stays far from zero, so death plays no part in
    // this test.
    unit->ObjDataBaseProperty.CurrentHP = unit->ObjDataBaseProperty.MaxHP = 100;

    StatusController* bleed = Apply(longBleed);
    StatusController* quiet = Apply(silence);
    // Three updates of 0.5 s bring the clock to 1.5 s, and each crosses one half-second mark,
    // which gives the count of 3.
    Tick(0.5f, 3);
    EXPECT_EQ(bleed->BleedingNum(), 3);
    EXPECT_EQ(bleed->PassedTime(), 1.5f);

    // The same object, clock and tick count from zero, the new row's duration; no second entry.
    EXPECT_EQ(Apply(shortBleed), bleed);
    EXPECT_EQ(bleed->PassedTime(), 0);
    EXPECT_EQ(bleed->BleedingNum(), 0);
    // A restart while running keeps the place in the list: bleed stays ahead of quiet although it
    // was applied last.
    EXPECT_EQ(registry->ActivatedStatusControllerList(), (std::vector<StatusController*>{bleed, quiet}));
    // The first update brings the clock to the new 0.5 s duration and the second ends the effect.
    // Had the 3 s of the old row been kept, the bleed would still be running here. Silence has
    // used 2.5 s of its 10.
    Tick(0.5f, 2);
    EXPECT_FALSE(registry->GetStateForStatusController(EStatusControll::Bleeding));
    EXPECT_TRUE(registry->GetStateForStatusController(EStatusControll::Silence));
    EXPECT_EQ(registry->ActivatedStatusControllerList(), std::vector<StatusController*>{quiet});
    // Restarted after its end it runs again, last in the list.
    EXPECT_EQ(Apply(longBleed), bleed);
    EXPECT_EQ(registry->ActivatedStatusControllerList(), (std::vector<StatusController*>{quiet, bleed}));
}

TEST_F(StatusEffectTest, SlowScalesFromTheSpeedsOfItsFirstApplication) {
    const SkillTable& slow = StatusRow(1, EStatusControll::Slow, 2, 0.5f, 0.7f);
    const SkillTable& moveOnly = StatusRow(2, EStatusControll::Slow, 2, 0.25f, -1);
    ObjDataBase& data = unit->ObjDataBaseProperty;
    std::vector<float> navSpeeds;
    // The callback records each move speed passed on for navigation, so the list shows the order
    // of the changes as well as the last value.
    data.Init([&](float v) { navSpeeds.push_back(v); });
    data.AttackSpeed = 1;
    data.SetMoveSpeed(4);

    StatusController* effect = Apply(slow);
    // From the origins 1 and 4 the row gives 1 * 0.7 = 0.7 for attack and 4 * 0.5 = 2 for
    // movement.
    EXPECT_EQ(data.AttackSpeed, 0.7f);
    EXPECT_EQ(data.MoveSpeed(), 2);
    // Speeds changed meanwhile: a repeated slow neither compounds nor starts from them...
    data.AttackSpeed = 3;
    data.SetMoveSpeed(9);
    // One of the two seconds has passed, so the next application hits a slow that is still
    // running.
    Tick(1);
    Apply(slow);
    EXPECT_EQ(data.AttackSpeed, 0.7f);
    EXPECT_EQ(data.MoveSpeed(), 2);
    // ...and its end restores the origin values.
    data.AttackSpeed = 3;
    // The repeated slow restarted the clock: the second update reaches 2 s and the third ends the
    // effect.
    Tick(1, 3);
    EXPECT_FALSE(effect->Enabled());
    EXPECT_EQ(data.AttackSpeed, 1);
    EXPECT_EQ(data.MoveSpeed(), 4);
    // In order: 4 set by the test, 2 from the slow, 9 set by the test, 2 from the repeated slow
    // (4.5 if it had started from 9), and 4 restored at the end.
    EXPECT_EQ(navSpeeds, (std::vector<float>{4, 2, 9, 2, 4}));

    // Later applications keep the first application's origins; a factor of -1 leaves its speed be.
    data.AttackSpeed = 5;
    data.SetMoveSpeed(6);
    EXPECT_EQ(Apply(moveOnly), effect);
    EXPECT_EQ(effect->OriginMoveSpeed(), 4);
    EXPECT_EQ(effect->OriginAttackSpeed(), 1);
    // 4 * 0.25 = 1. Scaling the current speed of 6 would have given 1.5.
    EXPECT_EQ(data.MoveSpeed(), 1);
    EXPECT_EQ(data.AttackSpeed, 5);
    Tick(1, 3);
    // The end goes back to the remembered 4, not to the 6 set before this application. Attack
    // speed had a factor of -1, so the end leaves its 5 alone too instead of writing back the
    // origin of 1.
    EXPECT_EQ(data.MoveSpeed(), 4);
    EXPECT_EQ(data.AttackSpeed, 5);
}

TEST_F(StatusEffectTest, AggroFollowsTheAttackerUntilItDies) {
    const SkillTable& aggro = StatusRow(1, EStatusControll::Aggro, 5);
    const SkillTable& deceive = StatusRow(2, EStatusControll::Deceive, 5);
    CoreActor* attacker = MakeReadyActor("Attacker", ECampSort::Enemy);
    CoreActor* decoy = MakeReadyActor("Decoy", ECampSort::Enemy);
    CoreActor* before = MakeReadyActor("Before", ECampSort::Enemy);
    // This is the target that the unit is sent back to when either effect ends.
    unit->ObjDataBaseProperty.TargetBeforeTargetChange = before;

    struct Case {
        const char* name;
        const SkillTable& row;
        CoreActor* forced;
        bool destroy;  // removed from the scene instead of dying
    };
    // Both rows run on the same unit one after the other, which works because the first effect has
    // ended before the second is applied.
    for (const Case& c : {Case{"aggro, target dies", aggro, attacker, false},
                          Case{"deceive, target removed", deceive, decoy, true}}) {
        StatusController* effect = Apply(c.row, c.forced);
        EXPECT_EQ(effect->ChangerbleTarget(), c.forced) << c.name;
        EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{"TargetChange " + c.forced->name()})
            << c.name;
        // One second out of five, so only the loss of the target can end the effect this early.
        Tick(0.5f, 2);
        EXPECT_TRUE(effect->Enabled()) << c.name;
        // Both ways of losing a target count: an object that no longer exists and one that is
        // merely flagged dead. After the destruction c.forced dangles, so nothing below may use
        // it.
        if (c.destroy)
            engine::DestroyImmediate(c.forced->gameObject());
        else
            c.forced->ObjDataBaseProperty.DeadFlag = true;
        // The tick that notices runs the clock out; the next one ends the effect.
        Tick(0.5f);
        // Losing the target does not end the effect within the same update: it is still enabled
        // and has sent nothing yet.
        EXPECT_TRUE(effect->Enabled()) << c.name;
        EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{}) << c.name;
        Tick(0.5f);
        EXPECT_FALSE(effect->Enabled()) << c.name;
        EXPECT_FALSE(registry->GetStateForStatusController(static_cast<EStatusControll>(c.row.StatusControl)))
            << c.name;
        EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{"TargetChange Before"}) << c.name;
    }
}

TEST_F(StatusEffectTest, TargetChangeEndReturnsToThePreviousOrTheCommandersTarget) {
    // With a duration of 0 the first update ends the effect, so each case needs a single update.
    const SkillTable& deceive = StatusRow(1, EStatusControll::Deceive, 0);
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    CoreActor* before = MakeReadyActor("Before", ECampSort::Enemy);
    CoreActor* ordered = MakeReadyActor("Ordered", ECampSort::Enemy);
    CoreActor* enemyOrdered = MakeReadyActor("EnemyOrdered", ECampSort::Player);
    // A commander here needs only its data fields, since the code under test reads its camp, flags
    // and target; it is not initialised as a full unit.
    auto commanderOf = [](const std::string& name, ECampSort camp, FSMController* target) {
        auto* c = Make(name)->AddComponent<CharacterFSMController>();
        c->ObjDataBaseProperty.CampSort = camp;
        c->ObjDataBaseProperty.CommanderUnitFlag = true;
        c->ObjDataBaseProperty.TargetForCommander = target;
        return c;
    };
    CharacterFSMController* playerCommander = commanderOf("PlayerCommander", ECampSort::Player, ordered);
    CharacterFSMController* enemyCommander = commanderOf("EnemyCommander", ECampSort::Enemy, enemyOrdered);
    CoreActor* enemyUnit = MakeReadyActor("EnemyUnit", ECampSort::Enemy);

    // None leaves the commander out of the camp list, whereas Dead keeps it listed with its
    // DeadFlag set. Both must fall back to the previous target.
    enum class Commander { None, Alive, Dead };
    struct Case {
        const char* name;
        CoreActor* affected;
        bool commanderForce, assassin;
        Commander commander;
        const char* expected;
        bool commanderForceAfter;
    };
    // An order sends the unit to the commander's target only while a living commander is listed
    // and the assassin flag is off. The order flag is cleared in each of the order cases except
    // the assassin's. The last case shows that an enemy unit takes its target from its own camp's
    // commander.
    const Case cases[] = {
        {"no commander order", unit, false, false, Commander::Alive, "TargetChange Before", false},
        {"assassin under an order", unit, true, true, Commander::Alive, "TargetChange Before", true},
        {"order, commander alive", unit, true, false, Commander::Alive, "TargetChange Ordered commander",
         false},
        {"order, commander dead", unit, true, false, Commander::Dead, "TargetChange Before", false},
        {"order, no commander", unit, true, false, Commander::None, "TargetChange Before", false},
        {"enemy under an order", enemyUnit, true, false, Commander::Alive,
         "TargetChange EnemyOrdered commander", false},
    };
    // The cases share units and commanders, so camp lists, dead flags and target data are all
    // written anew for each one.
    for (const Case& c : cases) {
        field->PlayerCamp = {unit};
        field->EnemyCamp = {enemyUnit};
        if (c.commander != Commander::None) {
            field->PlayerCamp.push_back(playerCommander);
            field->EnemyCamp.push_back(enemyCommander);
        }
        playerCommander->ObjDataBaseProperty.DeadFlag = c.commander == Commander::Dead;
        enemyCommander->ObjDataBaseProperty.DeadFlag = c.commander == Commander::Dead;
        ObjDataBase& data = c.affected->ObjDataBaseProperty;
        data.TargetBeforeTargetChange = before;
        data.CommanderForceTargetFlag = c.commanderForce;
        data.AssassinForceTargetFlag = c.assassin;

        // Apply works on the fixture's unit only; the affected actor may be the enemy one, so the
        // same steps are written out here.
        auto& message = c.affected->GetMessage<StatusControllMessage>();
        message.LaterInit(nullptr, before);
        c.affected->StatusControllerManager->EnableStatusController(EStatusControll::Deceive, &deceive,
                                                                    message);
        // Drops the message sent by the application itself, leaving only the one sent at the end.
        c.affected->TakeReceived();
        c.affected->UpdateForStatusController(0.1f);
        EXPECT_EQ(c.affected->TakeReceived(), std::vector<std::string>{c.expected}) << c.name;
        EXPECT_EQ(data.CommanderForceTargetFlag, c.commanderForceAfter) << c.name;
        EXPECT_FALSE(
            c.affected->StatusControllerManager->GetStateForStatusController(EStatusControll::Deceive))
            << c.name;
    }
}

TEST_F(StatusEffectTest, BleedingTicksEveryHalfSecondAtMostOncePerFrame) {
    const SkillTable& bleed = StatusRow(1, EStatusControll::Bleeding, 3, -1, -1, 4);
    struct Case {
        const char* name;
        std::vector<float> frames;
        int ticks;
        int count;
        bool running;
    };
    // 200 frames of 1/60 s make about 3.33 s, enough to pass the 3 s duration and the update that
    // ends the effect.
    const std::vector<float> ordinary(200, 1.0f / 60.0f);
    // The count is the number of half seconds passed, while damage falls once in an update that
    // raises it. At 1.2 s the count jumps from 0 to 2 for one hit. With 1.25 s and two eighths it
    // goes 2, 2, 3, so two hits. At 2.9 s it is 5 and at 3.1 s it is 6, again two hits, and the
    // effect still runs because its end waits for another update.
    const Case cases[] = {
        {"ordinary frames over the whole effect", ordinary, 6, 6, false},
        {"quarter-second frames", std::vector<float>(13, 0.25f), 6, 6, false},
        {"first frame too short", {0.01f}, 0, 0, true},
        {"one frame from 0 to 1.2 s", {1.2f}, 1, 2, true},
        {"1.25 s then two eighths", {1.25f, 0.125f, 0.125f}, 2, 3, true},
        {"2.9 s then 0.2 s", {2.9f, 0.2f}, 2, 6, true},
    };
    for (const Case& c : cases) {
        ObjDataBase& data = unit->ObjDataBaseProperty;
        data.MaxHP = data.CurrentHP = 100;
        // Some cases leave the bleed running, so the next one relies on this application to
        // restart clock and count from zero.
        StatusController* effect = Apply(bleed);
        for (float dt : c.frames) {
            const float hp = data.CurrentHP;
            Tick(dt);
            // One update may take 4 hit points or none; catching up on skipped marks would take 8
            // or more and fail here.
            ASSERT_TRUE(data.CurrentHP == hp || data.CurrentHP == hp - 4) << c.name;
        }
        EXPECT_EQ(data.CurrentHP, 100 - 4 * c.ticks) << c.name;
        EXPECT_EQ(effect->BleedingNum(), c.count) << c.name;
        EXPECT_EQ(effect->Enabled(), c.running) << c.name;
        // At most 24 of the 100 hit points are lost, so no death message may appear.
        EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{}) << c.name;
    }
}

TEST_F(StatusEffectTest, BleedingBelowZeroSendsDeathOnEveryTick) {
    const SkillTable& bleed = StatusRow(1, EStatusControll::Bleeding, 3, -1, -1, 4);
    ObjDataBase& data = unit->ObjDataBaseProperty;
    data.MaxHP = 100;
    data.CurrentHP = 5;
    Apply(bleed);
    Tick(0.5f);
    EXPECT_EQ(data.CurrentHP, 1);
    EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{});
    // The hit points go from 1 to -3, the first value below zero, and the death message follows in
    // the same update.
    Tick(0.5f);
    EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{"GoToDead"});
    Tick(0.5f);
    // The value is not held at zero and the bleed goes on after the first death message, so a
    // receiver must cope with getting it more than once.
    EXPECT_EQ(data.CurrentHP, -7);
    EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{"GoToDead"});
}

TEST_F(StatusEffectTest, StunAndSilence) {
    const SkillTable& stun = StatusRow(1, EStatusControll::Stun, 1);
    const SkillTable& silence = StatusRow(2, EStatusControll::Silence, 0.5f);
    // The flags are read through one of the unit's states to show that a state sees the same
    // statuses as the registry.
    RecordingState* state = unit->State(EState::Attack);

    Apply(stun);
    Apply(silence);
    // Only the stun sends a message when applied; silence shows in its flag alone.
    EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{"GoToStun"});
    EXPECT_TRUE(state->GetStateForStatusController(EStatusControll::Stun));
    EXPECT_TRUE(state->GetStateForStatusController(EStatusControll::Silence));
    EXPECT_FALSE(state->GetStateForStatusController(EStatusControll::Slow));
    // Silence reaches its 0.5 s on the first update and ends on the second. The stun reaches 1 s
    // on that second update and therefore needs a third.
    Tick(0.5f, 2);
    EXPECT_FALSE(state->GetStateForStatusController(EStatusControll::Silence));
    EXPECT_TRUE(state->GetStateForStatusController(EStatusControll::Stun));
    EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{});
    Tick(0.5f);
    EXPECT_FALSE(state->GetStateForStatusController(EStatusControll::Stun));
    // The end of the stun sends the unit back to moving toward an enemy with no target named. The
    // end of the silence above sent nothing.
    EXPECT_EQ(unit->TakeReceived(), std::vector<std::string>{"GoToMoveToEnemy null"});
}

}  // namespace
}  // namespace coretest

// The battle-field manager: the order of a battle start, the camps, the commander elections, the
// single settlement with its one end event, the field's lowest height and the generated ground.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FieldFixture.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"

namespace field_test {
namespace {

// A state that only calls back when it is entered.
class EnterProbe : public StateBase {
public:
    // Takes the callback by value and moves it into the member, so the probe owns its copy. What
    // the callback captures by reference or pointer must stay alive for as long as the state can
    // be entered.
    EnterProbe(FSMController* owner, std::function<void()> onEnter)
        : StateBase(owner), onEnter_(std::move(onEnter)) {}
    int OnStateEnter() override {
        // Runs inside the unit's state switch, so the callback sees the field as it is at the
        // moment of entry. An empty std::function would throw here.
        onEnter_();
        return -1;
    }
    int OnStateExit() override { return -1; }
    int OnStateUpdate() override { return -1; }
    int OnStateLateUpdate() override { return -1; }

private:
    std::function<void()> onEnter_;
};

// A unit that reports its set-up and every entry into its start state.
class ProbeUnit : public CharacterFSMController {
public:
    // Must be assigned before the unit is set up: Init and the start-state probe call it without
    // testing for an empty function.
    std::function<void(const std::string&)> note;
    void Init() override {
        // Noted ahead of the base set-up, so the record shows what the manager had prepared before
        // this unit did any work of its own.
        note("init");
        CharacterFSMController::Init();
    }
    void InitState() override {
        // The base call comes first because it fills the state list; run afterwards, it could
        // replace the probe again.
        CharacterFSMController::InitState();
        _stateInstanceList[StartState] = std::make_unique<EnterProbe>(this, [this] { note("enter"); });
        // The assignment above drops the instance that was in the slot, so the current state is
        // looked up again. Without this the unit could go on holding the replaced state, and its
        // entry would not be noted.
        _currentState = GetState(StartState);
    }
};

using FieldManagerTest = FieldFixture;

// Builds a probe unit by hand and leaves it without the unit tag, so that the manager's own
// tagging is put to the test. The "AttackTrigger" child with its capsule is needed: the camps test
// shows that units lacking either one are switched off instead of set up.
ProbeUnit* AddProbe(const std::string& name, ECampSort camp, int tid) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* unit = go->AddComponent<ProbeUnit>();
    unit->ObjDataBaseProperty.CampSort = camp;
    unit->_unitTableIndex = tid;
    engine::GameObject* trigger = engine::GameObject::Create("AttackTrigger", go->transform());
    trigger->AddComponent<engine::CapsuleCollider>();
    return unit;
}

TEST_F(FieldManagerTest, InitRunsItsStepsInOrder) {
    FieldInfoForTest* field = Field();
    // Leftovers of an earlier battle: cleared before the units are set up.
    field->PlayerWinFlag = field->EnemyWinFlag = field->EndProcessDoneFlag = true;

    // Both player probes use the commander row, so each becomes a candidate and the election has
    // one to reject. The enemy probe uses row 1 and never raises the number of candidates.
    ProbeUnit* lead = AddProbe("Lead", ECampSort::Player, kCommanderTid);
    ProbeUnit* second = AddProbe("Second", ECampSort::Player, kCommanderTid);
    ProbeUnit* held = AddProbe("Held", ECampSort::Enemy, 1);
    // A game behaviour below everything else: the lowest height is known before the units start.
    TriggerController* zone = Zone({0, -2, 0}, ETriggerReciveEventSort::PlayerUnit,
                                   ETriggerSendEventSort::AwakeSelectedUnit, {held});
    ASSERT_NE(zone, nullptr);

    Lines lines;
    // Turns the field's state at the moment of the call into one text line. Taking the record
    // during Init is what makes the order visible; after Init the intermediate values would be
    // gone.
    auto snapshot = [&](ProbeUnit* unit, const std::string& what) {
        std::string line = unit->name() + ":" + what;
        // Set-up lines list what has to be ready before a unit is initialised. Entry lines carry
        // the commander flags instead, because those change between the first and the second
        // entry.
        if (what == "init") {
            line += " field=" + std::to_string(field->FieldInitFlag);
            // Sizes are written as player/enemy/all, so two player probes and one enemy give
            // 2/1/3.
            line += " camps=" + std::to_string(field->PlayerCamp.size()) + "/" +
                    std::to_string(field->EnemyCamp.size()) + "/" + std::to_string(field->AllUnitCamp.size());
            line += " ended=" +
                    std::to_string(field->PlayerWinFlag || field->EnemyWinFlag || field->EndProcessDoneFlag);
            line += " canvas=" + std::to_string(static_cast<bool>(field->InGameUICanvas));
            line += " pools=" +
                    std::to_string(field->ThrowbleObjectFactory && field->CheckAttackRangeObjectFactory);
            line += " mesh=" + std::to_string(engine::GameObject::Find("GeneratedMeshCollider") != nullptr);
            line += " lowY=" + std::to_string(static_cast<int>(field->LowestYPosition));
            line += " start=" + std::string(StateName(unit->StartState));
        } else {
            // Two digits, Lead first and Second after it: "11" means both are still candidates,
            // "10" that the election has kept Lead alone.
            line += " commanders=" + std::to_string(lead->ObjDataBaseProperty.CommanderUnitFlag) +
                    std::to_string(second->ObjDataBaseProperty.CommanderUnitFlag);
        }
        line += " started=" + std::to_string(field->StartFlag());
        lines.push_back(line);
    };
    // The unit is captured by value because the loop variable changes; snapshot is captured by
    // reference and has to outlive the Init call below.
    for (ProbeUnit* unit : {lead, second, held})
        unit->note = [unit, &snapshot](const std::string& w) { snapshot(unit, w); };

    field->Init();
    // Units were untagged: the tagging comes before the camps. The zone's start state comes
    // before the set-up; the elections after every set-up; the starts after the elections.
    const std::string ready = " field=1 camps=2/1/3 ended=0 canvas=1 pools=1 mesh=1 lowY=-2";
    // Nine lines: an init and an enter for each of three units, then a second enter for each.
    // Second's flag appears with its own set-up, which turns "10" into "11"; the election then
    // takes it away, so the last three entries read "10". The list is compared in order, so moving
    // any step of Init shows up as a different line.
    EXPECT_EQ(lines, (Lines{
                         "Lead:init" + ready + " start=MoveToEnemy started=0",
                         "Lead:enter commanders=10 started=0",
                         "Second:init" + ready + " start=MoveToEnemy started=0",
                         "Second:enter commanders=11 started=0",
                         "Held:init" + ready + " start=TriggeredIdleState started=0",
                         "Held:enter commanders=11 started=0",
                         "Lead:enter commanders=10 started=0",
                         "Second:enter commanders=10 started=0",
                         "Held:enter commanders=10 started=0",
                     }));
    // The recorded lines all say started=0, so the flag is raised after the last unit has entered
    // its start state.
    EXPECT_TRUE(field->StartFlag());
    EXPECT_EQ(held->TriggerHub.get(), zone);
    for (ProbeUnit* unit : {lead, second, held}) EXPECT_EQ(unit->tag(), TagAndLayerInfo::UnitTag);
}

TEST_F(FieldManagerTest, CampsHoldTheTaggedUnitsThatCouldBeSetUp) {
    CharacterFSMController* p1 = Soldier("P1", ECampSort::Player);
    CharacterFSMController* e1 = Soldier("E1", ECampSort::Enemy, {5, 0, 0});
    CharacterFSMController* p2 = Soldier("P2", ECampSort::Player);
    CharacterFSMController* asleep = Soldier("Asleep", ECampSort::Player);
    // Switched off before the start, so it is passed over now; the second start further down finds
    // it active.
    asleep->gameObject()->SetActive(false);
    // Carries the unit tag without a controller, which shows that the tag alone does not bring an
    // object into a camp.
    engine::GameObject* noController = engine::GameObject::Create("Crate");
    noController->SetTag(TagAndLayerInfo::UnitTag);
    // Faults of the template or the row: logged, switched off and left out of every camp.
    CharacterFSMController* noRow = Soldier("NoRow", ECampSort::Enemy, {}, 99);
    CharacterFSMController* noTrigger =
        MakeUnit({.name = "NoTrigger", .attackTrigger = false, .agent = false});
    CharacterFSMController* noCapsule = MakeUnit({.name = "NoCapsule", .capsule = false, .agent = false});

    engine::LogCapture log;
    FieldInfoForTest* field = StartBattle();
    EXPECT_EQ(Names(field->PlayerCamp), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(Names(field->EnemyCamp), std::vector<std::string>{"E1"});
    // The common list keeps the order in which the units were created, with the camps mixed,
    // rather than all players followed by all enemies.
    EXPECT_EQ(Names(field->AllUnitCamp), (std::vector<std::string>{"P1", "E1", "P2"}));
    for (CharacterFSMController* bad : {noRow, noTrigger, noCapsule}) {
        EXPECT_FALSE(bad->gameObject()->activeSelf()) << bad->name();
        EXPECT_TRUE(log.Contains(bad->name() + ": unit not set up")) << bad->name();
    }
    EXPECT_FALSE(asleep->HasMessagePool()) << "an inactive unit is not set up";

    // The states hold the manager's lists; a second start refills those same lists (and builds
    // new states, which hold them again).
    const StateBase* state = p1->CurrentState();
    ASSERT_NE(state, nullptr);
    const CampList* colleagues = state->ColleageCamp();
    const CampList* enemies = state->EnemyCamp();
    // Addresses are compared, not contents: a state holding a copy of the list would pass a
    // comparison by value but miss later changes to the camp.
    EXPECT_EQ(colleagues, &field->PlayerCamp);
    EXPECT_EQ(enemies, &field->EnemyCamp);
    // P2 is destroyed and Asleep woken between the two starts, so the refilled list must both lose
    // and gain a unit. The pointer p2 must not be used after this line.
    engine::DestroyImmediate(p2->gameObject());
    asleep->gameObject()->SetActive(true);
    field->Init();
    // Read through the pointers taken from the first state. If a start built new lists instead of
    // refilling the old ones, these would still show the earlier units or dangle. The three faulty
    // units stay out because they are still switched off.
    EXPECT_EQ(Names(*colleagues), (std::vector<std::string>{"P1", "Asleep"}));
    EXPECT_EQ(Names(*enemies), std::vector<std::string>{"E1"});
    // Asks for the current state again, since the second start built new ones and the earlier
    // state pointer may no longer be valid.
    EXPECT_EQ(p1->CurrentState()->ColleageCamp(), colleagues);
    EXPECT_TRUE(e1->InitSucceeded());
}

TEST_F(FieldManagerTest, ElectionKeepsTheFirstLivingCandidateOnly) {
    // The vectors are indexed by unit: flags and dead are set before the election, after is what
    // the flags must be once it has run.
    struct Case {
        const char* name;
        std::vector<bool> flags, dead;
        std::vector<bool> after;
        int commander;  // -1: none
    };
    // In "first candidate dead" the flags are 1,1,0 and unit 0 is dead: unit 0 loses its flag,
    // unit 1 is the first living candidate and keeps it, giving 0,1,0 and index 1. In "only a dead
    // candidate" unit 2 loses its flag and nobody living receives one.
    const Case cases[] = {
        {"two candidates", {true, true, false}, {false, false, false}, {true, false, false}, 0},
        {"first candidate dead", {true, true, false}, {true, false, false}, {false, true, false}, 1},
        {"the commander died", {true, false, false}, {true, false, false}, {false, false, false}, -1},
        {"only a dead candidate", {false, false, true}, {false, false, true}, {false, false, false}, -1},
        {"no candidate", {false, false, false}, {false, false, false}, {false, false, false}, -1},
    };
    FieldInfoForTest* field = Field();
    std::vector<CharacterFSMController*> units;
    for (int i = 0; i < 3; ++i) units.push_back(Soldier("U" + std::to_string(i), ECampSort::Player));

    for (const Case& c : cases) {
        for (bool enemyCamp : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (enemyCamp ? ", enemy camp" : ", player camp"));
            // The same three units, created as players, serve for both camps: the lists are filled
            // by hand without a start, and the election goes by membership of the list. Both lists
            // are emptied each round so that nothing is left over from the previous one.
            CampList& camp = enemyCamp ? field->EnemyCamp : field->PlayerCamp;
            field->PlayerCamp.clear();
            field->EnemyCamp.clear();
            for (size_t i = 0; i < units.size(); ++i) {
                units[i]->ObjDataBaseProperty.CommanderUnitFlag = c.flags[i];
                units[i]->ObjDataBaseProperty.DeadFlag = c.dead[i];
                camp.emplace_back(units[i]);
            }
            enemyCamp ? field->ElectEnemyCommander() : field->ElectPlayerCommander();
            std::vector<bool> after;
            for (CharacterFSMController* unit : units)
                after.push_back(unit->ObjDataBaseProperty.CommanderUnitFlag);
            EXPECT_EQ(after, c.after);

            // Starts with a real unit instead of null, so the check below proves that a failed
            // lookup resets the pointer and does not merely leave it alone.
            CharacterFSMController* commander = units[0];
            const bool found =
                enemyCamp ? field->GetEnemyCommander(commander) : field->GetPlayerCommander(commander);
            EXPECT_EQ(found, c.commander >= 0);
            EXPECT_EQ(commander, c.commander >= 0 ? units[static_cast<size_t>(c.commander)] : nullptr);
        }
    }

    // A removed unit in the camp counts for nothing.
    field->EnemyCamp.clear();
    field->PlayerCamp.clear();
    for (CharacterFSMController* unit : units) {
        unit->ObjDataBaseProperty.CommanderUnitFlag = true;
        unit->ObjDataBaseProperty.DeadFlag = false;
        field->PlayerCamp.emplace_back(unit);
    }
    // The camp still has three entries, but the first no longer leads to a unit. The election has
    // to step over it and keep units[1], the first one that remains.
    engine::DestroyImmediate(units[0]->gameObject());
    field->ElectPlayerCommander();
    CharacterFSMController* commander = nullptr;
    ASSERT_TRUE(field->GetPlayerCommander(commander));
    EXPECT_EQ(commander, units[1]);
    EXPECT_FALSE(units[2]->ObjDataBaseProperty.CommanderUnitFlag);
}

// Here the candidate flags come from the row's skill during set-up rather than being written by
// the test, so the whole path from table to election is covered.
TEST_F(FieldManagerTest, StartElectsAmongTheCandidatesOfTheirSkills) {
    CharacterFSMController* first = Soldier("First", ECampSort::Enemy, {}, kCommanderTid);
    CharacterFSMController* second = Soldier("Second", ECampSort::Enemy, {}, kCommanderTid);
    Soldier("Player", ECampSort::Player);
    FieldInfoForTest* field = StartBattle();
    CharacterFSMController* commander = nullptr;
    ASSERT_TRUE(field->GetEnemyCommander(commander));
    EXPECT_EQ(commander, first);
    EXPECT_FALSE(second->ObjDataBaseProperty.CommanderUnitFlag);
    // The variable still points to First from the lookup above, so the null check that follows
    // also covers the reset on failure.
    EXPECT_FALSE(field->GetPlayerCommander(commander));
    EXPECT_EQ(commander, nullptr);

    // After the commander's death the camp has none: the flag is never granted again.
    first->ObjDataBaseProperty.DeadFlag = true;
    // Second gave up its flag in the election at the start, so with First dead no candidate is
    // left. Running the election again clears First's flag and does not promote Second, although
    // it is alive.
    field->ElectEnemyCommander();
    EXPECT_FALSE(field->GetEnemyCommander(commander));
    EXPECT_FALSE(first->ObjDataBaseProperty.CommanderUnitFlag);
}

TEST_F(FieldManagerTest, SettlementComesOnceWithTheFirstCheckAfterACampDied) {
    // Steps: "P0".."E1" die (the death's own check follows), "check" is a settlement call.
    struct Case {
        const char* name;
        // Steps run in order. provisionalPlayer and provisionalEnemy are the results expected
        // after the deaths, while events lists the end events expected from the settlement, true
        // for a player win.
        std::vector<std::string> steps;
        bool provisionalPlayer, provisionalEnemy;
        std::vector<bool> events;
    };
    // "enemy camp dies" has a provisional winner but no event, as no settlement call follows. In
    // "player camp dies after the enemy camp" E1's death fixes the player's win; the deaths of P0
    // and P1 do not overturn it, and two checks still give a single true.
    const Case cases[] = {
        {"one enemy dies", {"E0", "check"}, false, false, {}},
        {"enemy camp dies", {"E0", "E1"}, true, false, {}},
        {"enemy camp dies, then checks", {"E0", "E1", "check", "check", "check"}, true, false, {true}},
        {"player camp dies, then checks", {"P1", "P0", "check", "check"}, false, true, {false}},
        {"player camp dies after the enemy camp",
         {"E0", "E1", "P0", "P1", "check", "check"},
         true,
         false,
         {true}},
        {"check before any death", {"check"}, false, false, {}},
    };
    std::vector<CharacterFSMController*> players = {Soldier("P0", ECampSort::Player),
                                                    Soldier("P1", ECampSort::Player)};
    std::vector<CharacterFSMController*> enemies = {Soldier("E0", ECampSort::Enemy, {9, 0, 0}),
                                                    Soldier("E1", ECampSort::Enemy, {9, 0, 3})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture subscribes once and keeps that subscription for the whole test, so results
        // of the previous case would otherwise remain in the list.
        endEvents.clear();
        engine::LogCapture log;
        // Each case starts the same field again, which also shows that a new start clears the win
        // flags and the settled flag of the case before.
        FieldInfoForTest* field = StartBattle();
        for (const std::string& step : c.steps) {
            if (step == "check") {
                field->CheckWinFlag();
                continue;
            }
            // The first character picks the camp and the digit picks the unit: "E1" becomes
            // enemies[1].
            auto& camp = step[0] == 'P' ? players : enemies;
            CharacterFSMController* unit = camp[static_cast<size_t>(step[1] - '0')];
            // The flag has to be set before the check, because the check looks for living units in
            // the camp and would still count this one.
            unit->ObjDataBaseProperty.DeadFlag = true;
            field->CheckBattleEndFlag(unit);
        }
        EXPECT_EQ(field->ProvisionalPlayerWin(), c.provisionalPlayer);
        EXPECT_EQ(field->ProvisionalEnemyWin(), c.provisionalEnemy);
        EXPECT_EQ(field->BattleEndFalg(), c.provisionalPlayer || c.provisionalEnemy);
        EXPECT_EQ(endEvents, c.events);
        const bool settled = !c.events.empty();
        EXPECT_EQ(field->EndProcessDoneFlag, settled);
        // settled is tested first, so events[0] is not read when the list is empty.
        EXPECT_EQ(field->PlayerWinFlag, settled && c.events[0]);
        EXPECT_EQ(field->EnemyWinFlag, settled && !c.events[0]);
        EXPECT_EQ(field->StartFlag(), !settled);
        EXPECT_EQ(log.Count("#####게임끝!!!!!!!!!!!!!!!!!!!!, 플레이어 승리"),
                  settled && c.events[0] ? 1 : 0);
        EXPECT_EQ(log.Count("#####게임끝!!!!!!!!!!!!!!!!!!!!, 적 승리"), settled && !c.events[0] ? 1 : 0);
        // Frames add nothing: a settled battle stays settled, an open one stays open.
        Frames(3);
        // For "enemy camp dies" this shows that a provisional win does not settle by itself as
        // frames pass; the settlement call is what raises the event.
        EXPECT_EQ(endEvents, c.events);
        // The units are shared by all cases, so they are brought back to life here; otherwise the
        // next case would start with dead ones.
        for (CharacterFSMController* unit : players) unit->ObjDataBaseProperty.DeadFlag = false;
        for (CharacterFSMController* unit : enemies) unit->ObjDataBaseProperty.DeadFlag = false;
    }
}

TEST_F(FieldManagerTest, RemovedUnitsDoNotKeepACampAlive) {
    Soldier("P0", ECampSort::Player);
    CharacterFSMController* e0 = Soldier("E0", ECampSort::Enemy, {9, 0, 0});
    CharacterFSMController* e1 = Soldier("E1", ECampSort::Enemy, {9, 0, 3});
    FieldInfoForTest* field = StartBattle();
    // E0 disappears without a death check of its own. Its empty entry must not count as a living
    // enemy, so that E1's death alone finishes the camp.
    engine::DestroyImmediate(e0->gameObject());
    e1->ObjDataBaseProperty.DeadFlag = true;
    field->CheckBattleEndFlag(e1);
    field->CheckWinFlag();
    EXPECT_EQ(endEvents, std::vector<bool>{true});
}

TEST_F(FieldManagerTest, EmptyCampSettlesOnTheFirstFrameAfterInit) {
    struct Case {
        const char* name;
        int players, enemies;
        bool playerWins;
    };
    // With no units at all both camps are empty, and the result goes to the enemy side: the event
    // carries false.
    const Case cases[] = {
        {"no enemy units", 2, 0, true},
        {"no player units", 0, 2, false},
        {"no units at all", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.players; ++i) Soldier("P" + std::to_string(i), ECampSort::Player);
        for (int i = 0; i < c.enemies; ++i) Soldier("E" + std::to_string(i), ECampSort::Enemy, {9, 0, 0});
        engine::LogCapture log;
        FieldInfoForTest* field = Field();
        // Init is called directly because StartBattle would subscribe first, and this test needs a
        // listener that arrives after the start.
        field->Init();
        // Subscribed after Init, as a stage controller may: it still hears the settlement.
        std::vector<bool> events;
        engine::Subscription sub =
            field->EndEventFunction.Subscribe([&](bool won) { events.push_back(won); });
        // A settlement inside Init would have passed before anyone could subscribe; the battle
        // therefore counts as started until the first frame.
        EXPECT_TRUE(events.empty()) << "settled inside Init";
        EXPECT_TRUE(field->StartFlag());
        Frames(1);
        EXPECT_EQ(events, std::vector<bool>{c.playerWins});
        // More frames and an explicit settlement call must not repeat the event.
        Frames(5);
        field->CheckWinFlag();
        EXPECT_EQ(events, std::vector<bool>{c.playerWins});
        EXPECT_FALSE(field->StartFlag());
        EXPECT_EQ(c.playerWins ? field->PlayerWinFlag : field->EnemyWinFlag, true);
        EXPECT_EQ(log.Count(c.playerWins ? "#####게임끝!!!!!!!!!!!!!!!!!!!!, 플레이어 승리"
                                         : "#####게임끝!!!!!!!!!!!!!!!!!!!!, 적 승리"),
                  1);
        // The callback refers to the local events list, which ends with this round, while the
        // field lives on into the next; the subscription has to go first.
        sub.Dispose();
        // Removes the units of this case, inactive ones too, so the next case starts with the camp
        // sizes its row asks for.
        for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>(true))
            engine::DestroyImmediate(unit->gameObject());
    }
}

TEST_F(FieldManagerTest, StatusLogEveryThreeSecondsWhileRunning) {
    Soldier("P0", ECampSort::Player);
    CharacterFSMController* enemy = Soldier("E0", ECampSort::Enemy, {9, 0, 0});
    engine::LogCapture log;
    FieldInfoForTest* field = StartBattle();
    // Seven seconds at 60 frames each pass the marks at 3 and 6 seconds but not the one at 9,
    // hence two lines. The spare second keeps the count clear of rounding at a mark.
    Frames(60 * 7);
    EXPECT_EQ(log.Count("Battle status:"), 2);
    enemy->ObjDataBaseProperty.DeadFlag = true;
    field->CheckBattleEndFlag(enemy);
    field->CheckWinFlag();
    // Drops the two earlier lines, so the count below covers the time after the settlement alone.
    log.Clear();
    // Four seconds are longer than one interval, so a timer that kept running would have logged at
    // least once.
    Frames(60 * 4);
    EXPECT_EQ(log.Count("Battle status:"), 0);
}

TEST_F(FieldManagerTest, LowestHeightAmongRunningGameBehaviours) {
    // One object to place. The defaults describe a behaviour that counts, and each case changes a
    // single property; with game set to false the object gets just a collider.
    struct Spot {
        float y;
        int layer = 0;
        bool active = true, enabled = true, game = true;
    };
    struct Case {
        const char* name;
        std::vector<Spot> spots;
        float lowest;
    };
    // The field itself sits at height 0 and takes part. In the first case the lowest of 0, 2, -3
    // and 0.5 is -3; in the others the object at -7 is ruled out, leaving the lower of 0 and 2,
    // which is 0.
    const Case cases[] = {
        {"lowest game behaviour", {{2}, {-3}, {0.5f}}, -3},
        {"on the UI layer", {{2}, {-7, 5}}, 0},
        {"on an inactive object", {{2}, {-7, 0, false}}, 0},
        {"disabled", {{2}, {-7, 0, true, false}}, 0},
        {"an engine component only", {{2}, {-7, 0, true, true, false}}, 0},
    };
    FieldInfoForTest* field = Field();  // itself a game behaviour, at height 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::GameObject*> made;
        for (const Spot& s : c.spots) {
            // Heights are world heights: each spot hangs 10 below a parent.
            engine::GameObject* parent = engine::GameObject::Create("Parent");
            // A spot at -3 gets a parent at 7 and a local offset of -10. A calculation from local
            // heights would see -10 for every spot and fail.
            parent->transform()->SetPosition({0, s.y + 10, 0});
            engine::GameObject* go = engine::GameObject::Create("Spot", parent->transform());
            go->transform()->SetLocalPosition({0, -10, 0});
            go->SetLayer(s.layer);
            if (s.game)
                go->AddComponent<TriggerController>()->SetEnabled(s.enabled);
            else
                go->AddComponent<engine::BoxCollider>();
            if (!s.active) go->SetActive(false);
            // Keeping the parent is enough: destroying it takes the spot with it, so no height
            // leaks into the next case.
            made.push_back(parent);
        }
        field->CalculateLowestY();
        EXPECT_FLOAT_EQ(field->LowestYPosition, c.lowest);
        for (engine::GameObject* go : made) engine::DestroyImmediate(go);
    }

    // Only behaviours on the UI layer: none counts.
    field->gameObject()->SetLayer(5);
    // Zone puts the object on its own trigger layer, so the layer is changed afterwards. With the
    // field on layer 5 as well, neither 0 nor -4 may be used.
    Zone({0, -4, 0}, ETriggerReciveEventSort::AllUnit, ETriggerSendEventSort::AwakeSelectedUnit)
        ->gameObject()
        ->SetLayer(5);
    field->CalculateLowestY();
    // The value reported when no behaviour counts. It is a fixed fallback, not a measured height,
    // and nothing in this scene stands at -1.
    EXPECT_EQ(field->LowestYPosition, -1);
}

TEST_F(FieldManagerTest, GeneratedGroundAnswersTheGroundRayAndEveryStartAddsOne) {
    // Has to come before the start, because Init makes the ground collider from the navigation
    // mesh that exists at that time. The floor is 20 x 20 around the origin, so it reaches from
    // -10 to 10 on x and z.
    BuildNavMesh(2.0f);
    FieldInfoForTest* field = StartBattle();
    std::vector<engine::GameObject*> grounds = ObjectsNamed("GeneratedMeshCollider");
    ASSERT_EQ(grounds.size(), 1u);
    engine::GameObject* ground = grounds[0];
    EXPECT_EQ(ground->layer(), TagAndLayerInfo::MeshColliderLayer);
    EXPECT_EQ(ground->transform()->localScale(), Vector3::one);
    ASSERT_NE(ground->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_FALSE(ground->GetComponent<engine::MeshCollider>()->indices().empty());

    // A layer mask has one bit per layer, so the layer number is shifted; the rays then ignore
    // colliders on other layers.
    const int groundMask = 1 << TagAndLayerInfo::MeshColliderLayer;
    engine::RaycastHit hit;
    // The ray starts at height 10 and reaches down to -10, meeting the ground at 2 after 8 units.
    // The point (3, -4) lies well inside the floor, while x = 30 in the second ray is past its
    // edge.
    ASSERT_TRUE(engine::Physics::Raycast({3, 10, -4}, Vector3::down, &hit, 20, groundMask));
    EXPECT_EQ(hit.collider->gameObject(), ground);
    EXPECT_NEAR(hit.point.y, 2.0f, 0.05f);
    EXPECT_FALSE(engine::Physics::Raycast({30, 10, 0}, Vector3::down, &hit, 20, groundMask))
        << "off the mesh";

    // The canvas of the unit displays: a screen overlay with a scaler, on the UI layer.
    engine::Canvas* canvas = field->InGameUICanvas.get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->gameObject()->name(), "inGameUICanvas");
    EXPECT_EQ(canvas->gameObject()->layer(), 5);
    EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
    EXPECT_NE(canvas->GetComponent<engine::CanvasScaler>(), nullptr);
    EXPECT_NE(engine::GameObject::Find("ObjectPool"), nullptr);

    // A second start adds to the scene and does not tidy up: the first ground and the first canvas
    // stay, and the field's canvas reference moves to the new one. Code that looks these objects
    // up by name has to expect several.
    field->Init();
    EXPECT_EQ(ObjectsNamed("GeneratedMeshCollider").size(), 2u);
    EXPECT_EQ(ObjectsNamed("GeneratedMeshCollider")[0], ground);
    EXPECT_EQ(ObjectsNamed("inGameUICanvas").size(), 2u);
    EXPECT_NE(field->InGameUICanvas.get(), canvas);
    EXPECT_TRUE(canvas->gameObject()->activeSelf());
}

TEST_F(FieldManagerTest, ZoneTagWithoutTheComponentIsSkipped) {
    CharacterFSMController* held = Soldier("Held", ECampSort::Enemy, {9, 0, 0});
    Soldier("P0", ECampSort::Player);
    engine::GameObject* bare = engine::GameObject::Create("BareZone");
    // Has the tag the manager searches for but not the component, so the manager must test the
    // lookup before using it.
    bare->SetTag("TriggerController");
    Zone({0, 0, 0}, ETriggerReciveEventSort::PlayerUnit, ETriggerSendEventSort::AwakeSelectedUnit, {held});
    engine::LogCapture log;
    StartBattle();
    EXPECT_TRUE(
        log.Contains("BareZone is tagged \"TriggerController\" but has no TriggerController; skipped"));
    // Checked straight after the start with no frame run in between, although P0 stands at the
    // zone's centre. The state therefore comes from the start itself, where the zone's listed
    // units are put on hold.
    EXPECT_EQ(held->EnumOFCurrentState, EState::TriggeredIdleState)
        << "the other zones still hold their units";
}

}  // namespace
}  // namespace field_test

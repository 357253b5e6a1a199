// End to end through the packaged content: the test stage starts its battle with both camps
// built from their templates, one commander each and the zone-listed units held back, and fights
// it to one end; units from templates on a code-built field settle an empty camp once; the battle
// run's pool lines name every key asked for with the objects made and parked.
#include <algorithm>
#include <regex>
#include <set>

#include "BattleFixture.h"
#include "desktop/BattleRun.h"

namespace battle_test {
namespace {

using BattleRunTest = BattleFixture;

std::vector<std::string> Names(const std::vector<CharacterFSMController*>& units) {
    std::vector<std::string> out;
    for (auto* u : units) out.push_back(u->gameObject()->name());
    return out;
}

TEST_F(BattleRunTest, TestStageStartsFiveAgainstFiveWithCommandersAndHeldZonesThenFightsToOneEnd) {
    LoadScene("BattleTest");
    FieldInfoForTest* field = StartBattle();
    const auto player = Living(field->PlayerCamp);
    const auto enemy = Living(field->EnemyCamp);
    EXPECT_EQ(Names(player),
              (std::vector<std::string>{"Warlord", "Warlord (1)", "Swordsman", "Archer", "FireMage"}));
    EXPECT_EQ(Names(enemy),
              (std::vector<std::string>{"Warchief", "Skeleton", "Skeleton (1)", "BoneBowman", "Ogre"}));
    for (auto* unit : player) EXPECT_TRUE(unit->InitSucceeded()) << unit->gameObject()->name();
    for (auto* unit : enemy) EXPECT_TRUE(unit->InitSucceeded()) << unit->gameObject()->name();

    // Both Warlords can command; the first in camp order does.
    CharacterFSMController* commander = nullptr;
    ASSERT_TRUE(field->GetPlayerCommander(commander));
    EXPECT_EQ(commander->gameObject()->name(), "Warlord");
    EXPECT_FALSE(Unit("Warlord (1)")->ObjDataBaseProperty.CommanderUnitFlag);
    ASSERT_TRUE(field->GetEnemyCommander(commander));
    EXPECT_EQ(commander->gameObject()->name(), "Warchief");

    const std::set<std::string> held = {"Skeleton", "Skeleton (1)", "Ogre"};
    for (auto* unit : Living(field->AllUnitCamp)) {
        const std::string name = unit->gameObject()->name();
        EXPECT_EQ(unit->EnumOFCurrentState,
                  held.count(name) ? EState::TriggeredIdleState : EState::MoveToEnemy)
            << name;
        EXPECT_EQ(static_cast<bool>(unit->TriggerHub), held.count(name) == 1) << name;
    }

    // Ten seconds in, the camps have met and both have taken hits; within the next minute the
    // battle settles once, one camp wholly dead and the other with a living unit, standing idle.
    StepSeconds(10);
    auto wounded = [](const std::vector<CharacterFSMController*>& camp) {
        return std::any_of(camp.begin(), camp.end(), [](CharacterFSMController* u) {
            return u->ObjDataBaseProperty.CurrentHP < u->ObjDataBaseProperty.MaxHP;
        });
    };
    EXPECT_TRUE(wounded(player));
    EXPECT_TRUE(wounded(enemy));
    for (int frame = 0; frame < 60 * 60 && EndEvents().empty(); ++frame) Step();
    StepSeconds(6);
    ASSERT_EQ(EndEvents().size(), 1u);
    const bool playerWon = EndEvents().front();
    EXPECT_EQ(field->PlayerWinFlag, playerWon);
    EXPECT_EQ(field->EnemyWinFlag, !playerWon);
    for (auto* unit : playerWon ? enemy : player)
        EXPECT_TRUE(unit->ObjDataBaseProperty.DeadFlag) << unit->gameObject()->name();
    int standing = 0;
    for (auto* unit : playerWon ? player : enemy) {
        if (unit->ObjDataBaseProperty.DeadFlag) continue;
        ++standing;
        EXPECT_EQ(unit->EnumOFCurrentState, EState::Idle) << unit->gameObject()->name();
    }
    EXPECT_GT(standing, 0);
}

// The enemy camp's level comes from the scene (3), the player camp's from the save record.
TEST_F(BattleRunTest, TestStageLevelsComeFromTheSceneForEnemiesAndTheRecordForPlayers) {
    GameSaveData::Data().GetUnitData(15).level = 4;
    LoadScene("BattleTest");
    StartBattle();
    struct Case {
        const char* name;
        int tid;
        int level;
    };
    for (const Case& c : {Case{"Warlord", 15, 4}, Case{"Warlord (1)", 15, 4}, Case{"Swordsman", 1, 1},
                          Case{"Skeleton", 101, 3}, Case{"Ogre", 103, 3}}) {
        SCOPED_TRACE(c.name);
        const UnitTable* row = UnitTable::Get(c.tid);
        ASSERT_NE(row, nullptr);
        const ObjDataBase& data = Unit(c.name)->ObjDataBaseProperty;
        EXPECT_FLOAT_EQ(data.MaxHP,
                        static_cast<float>(row->HP) + static_cast<float>(c.level - 1) * row->LP_HP);
        EXPECT_EQ(data.CurrentHP, data.MaxHP);
    }
}

TEST_F(BattleRunTest, TemplatesOnACodeBuiltFieldWithAZoneAndAnEmptyEnemyCampSettleOnce) {
    BuildField();
    TriggerController* zone = AddZone({0, 1, 0}, {4, 2, 10}, ETriggerReciveEventSort::PlayerUnit,
                                      ETriggerSendEventSort::AwakeSelectedUnit);
    CharacterFSMController* archer = AddUnit(2, ECampSort::Player, {-12, 0, 0});
    CharacterFSMController* held = AddUnit(1, ECampSort::Player, {-12, 0, 3}, 0, zone);
    FieldInfoForTest* field = StartBattle();
    EXPECT_EQ(Living(field->PlayerCamp).size(), 2u);
    EXPECT_TRUE(field->EnemyCamp.empty());
    EXPECT_EQ(archer->EnumOFCurrentState, EState::MoveToEnemy);
    EXPECT_EQ(held->EnumOFCurrentState, EState::TriggeredIdleState);
    EXPECT_TRUE(EndEvents().empty()) << "settled inside Init";
    Step();
    EXPECT_EQ(EndEvents(), std::vector<bool>{true});
    StepSeconds(5);
    EXPECT_EQ(EndEvents(), std::vector<bool>{true});
}

// The lines count objects made, not handed out: a parked object given out again is no new one.
// A kind whose template is missing is listed with nothing made; keys never asked for are not.
TEST_F(BattleRunTest, PoolLinesCountTheObjectsMadeAndParkedPerKeyAskedFor) {
    BuildField();
    FieldInfoForTest* field = StartBattle();
    ThrowbleObjectFactory& shots = *field->ThrowbleObjectFactory;
    CheckAttackRangeObjectFactory& splashes = *field->CheckAttackRangeObjectFactory;
    EXPECT_TRUE(desktop::PoolLines(*field).empty());

    ThrowbleObject* first = shots.Create(EThrowable::Arrow);
    ThrowbleObject* second = shots.Create(EThrowable::Arrow);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    shots.Release(first);
    EXPECT_EQ(shots.Create(EThrowable::Arrow), first);
    shots.Release(first);
    shots.Release(second);
    ASSERT_NE(shots.Create(EThrowable::GunBullet), nullptr);
    {
        engine::LogCapture log;  // the missing template's error is expected here
        EXPECT_EQ(shots.Create(EThrowable::None), nullptr);
    }
    ASSERT_NE(splashes.Create(ECheckAttackRange::Basic), nullptr);

    EXPECT_EQ(desktop::PoolLines(*field),
              (std::vector<std::string>{"Pool PoolableObjects/ThrowbleObjects/None: created 0, parked 0",
                                        "Pool PoolableObjects/ThrowbleObjects/Arrow: created 2, parked 2",
                                        "Pool PoolableObjects/ThrowbleObjects/GunBullet: created 1, parked 0",
                                        "Pool PoolableObjects/CheckAttackRangeObject/Basic: created 1, parked 0"}));
}

// Twelve seconds after the test stage's end every arrow, fire ball and splash sphere it used is
// back in its pool: one line each for the Archers' and the FireMage's kinds and the splash.
TEST_F(BattleRunTest, TestStagePoolsAreAllParkedTwelveSecondsAfterTheEnd) {
    LoadScene("BattleTest");
    FieldInfoForTest* field = StartBattle();
    for (int frame = 0; frame < 60 * 90 && EndEvents().empty(); ++frame) Step();
    ASSERT_EQ(EndEvents().size(), 1u);
    StepSeconds(desktop::kBattlePoolReportSeconds);
    const std::vector<std::string> lines = desktop::PoolLines(*field);
    const std::regex format(R"(Pool (\S+): created (\d+), parked (\d+))");
    std::vector<std::string> paths;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, format));
        paths.push_back(m[1]);
        EXPECT_GE(std::stoi(m[2]), 1);
        EXPECT_EQ(m[3], m[2]) << "not every object made is parked";
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"PoolableObjects/ThrowbleObjects/Arrow",
                                               "PoolableObjects/ThrowbleObjects/FireBall",
                                               "PoolableObjects/CheckAttackRangeObject/Basic"}));
}

}  // namespace
}  // namespace battle_test

// A unit's combat numbers from its unit-table row, its level and the statue buffs; its skills;
// the three-decimal rounding; forced target changes.
#include <optional>

#include "battle/CoreFixture.h"
#include "engine/Log.h"

namespace coretest {
namespace {

// Feeds unit rows to ObjDataBase and reads its fields back. InitByTable copies a row and runs the
// level action passed to it, here usually InitByLevel or nothing, before it derives the attack
// cool time. Tests of growth add the made-up rows 901 and 902, while tests of real columns and
// skills load the game tables first. Rows, the record and the statue selection are shared static
// state, so the case table for the stats resets the record and the statues before each entry. The
// remaining tests cover skills, rounding and the flags that decide whether a forced target is
// accepted.
class UnitDataTest : public CoreTest {
protected:
    // Level growth on every column, an attack speed that needs rounding, no skills.
    static void AddGrowthRows() {
        // Growth is counted from level 1, so level 3 adds two steps: HP 100 + 2 * 10 = 120 and
        // range 1.5 + 2 * 0.1 = 1.7.
        UnitTable plain;
        plain.TID = 901;
        plain.HP = 100;
        plain.Class = static_cast<int>(EClass::MeleAttacker);
        plain.Range = 1.5f;
        plain.AtkSpd = 0.8333f;
        plain.Dmg = 10;
        plain.MoveSpd = 3.25f;
        plain.ShotTemplate = -1;
        plain.HitTemplate = static_cast<int>(EHitEffect::NormalHit);
        plain.SetTargetType = static_cast<int>(EBasicAttackTargetType::NumOfEnemyInRange);
        plain.NumOfTarget = 2;
        plain.SkillIndex1 = -1;
        plain.SkillIndex2 = -1;
        plain.LP_HP = 10;
        plain.LP_Range = 0.1f;
        plain.LP_AtkSpd = 0.01f;
        plain.LP_Dmg = 3.5f;
        // Half a target per level shows that the fraction is dropped: level 2 makes 2.5 and still
        // hits 2, level 3 makes 3, level 5 makes 4.
        plain.LP_NumOfTarget = 0.5f;
        plain.LP_MoveSpd = 1;  // never applied
        AddRow(plain);

        // Growth below the rounding step: the rounded columns keep their level-1 value.
        UnitTable fine = plain;
        // Columns not changed here come from row 901, which is why the level-2 case for this row
        // still expects 3.5 damage, 3.25 move speed and 2 targets.
        fine.TID = 902;
        fine.Range = 2;
        fine.LP_Range = 0.0004f;
        fine.LP_HP = 0.0004f;
        fine.AtkSpd = 1;
        fine.LP_AtkSpd = 0.0004f;
        AddRow(fine);
    }
    // Dmg 2, Reduce 2, Atkspd 0.1 and Spd 0.5, all selected in the record.
    static void SelectStatues() {
        const std::pair<const char*, float> buffs[] = {
            {"Dmg", 2}, {"Reduce", 2}, {"Atkspd", 0.1f}, {"Spd", 0.5f}};
        // The same number is the statue's row id and its key in the record. It moves on after the
        // record entry is marked, so row and selection stay paired.
        int tid = 1;
        for (const auto& [kind, value] : buffs) {
            StatueTable row;
            row.TID = tid;
            row.BuffStat = kind;
            row.Value = value;
            AddRow(row);
            GameSaveData::Data().GetStatueData(tid++).selected = true;
        }
    }
};

TEST_F(UnitDataTest, StatsFromRowLevelAndStatues) {
    AddGrowthRows();
    struct Case {
        const char* name;
        int tid;
        ECampSort camp;
        int level;                      // the template's level, passed to InitByLevel
        // Empty means the record gets no entry for the unit, which is a different case from a
        // saved level of 0. Both are expected to count as level 1.
        std::optional<int> savedLevel;  // the record's level of the unit
        bool statues;
        // The release range is the attack range plus 2, as in 1.5 and 3.5 or 1.9 and 3.9. It is
        // built from the unrounded range, so 2.0004 gives 4.0004 although the range itself reads
        // 2.
        float hp, attackSpeed, damage, moveSpeed, range, release;
        int targets;
    };
    const auto P = ECampSort::Player;
    const auto E = ECampSort::Enemy;
    // For the player at level 3 with statues, damage is 10 + 2 + 2 * 3.5 = 19 and attack speed is
    // 0.8333 + 0.1 + 2 * 0.01 = 0.9533, rounded to 0.953. An enemy on the same row at level 3 has
    // just the growth, 7.
    const Case cases[] = {
        // Enemies: no damage column, damage from growth only; the template level counts.
        {"enemy level 1", 901, E, 1, {}, false, 100, 0.833f, 0, 3.25f, 1.5f, 3.5f, 2},
        {"enemy level 2", 901, E, 2, {}, false, 110, 0.843f, 3.5f, 3.25f, 1.6f, 3.6f, 2},
        {"enemy level 3", 901, E, 3, {}, false, 120, 0.853f, 7, 3.25f, 1.7f, 3.7f, 3},
        {"enemy level 5", 901, E, 5, {}, false, 140, 0.873f, 14, 3.25f, 1.9f, 3.9f, 4},
        {"enemy level 0 counts as 1", 901, E, 0, {}, false, 100, 0.833f, 0, 3.25f, 1.5f, 3.5f, 2},
        {"enemy level -3 counts as 1", 901, E, -3, {}, false, 100, 0.833f, 0, 3.25f, 1.5f, 3.5f, 2},
        {"enemy ignores statues", 901, E, 1, {}, true, 100, 0.833f, 0, 3.25f, 1.5f, 3.5f, 2},
        // Players: the record's level, never the template's.
        {"player without record row", 901, P, 5, {}, false, 100, 0.833f, 10, 3.25f, 1.5f, 3.5f, 2},
        {"player saved level 3", 901, P, 1, 3, false, 120, 0.853f, 17, 3.25f, 1.7f, 3.7f, 3},
        {"player saved level 0 counts as 1", 901, P, 4, 0, false, 100, 0.833f, 10, 3.25f, 1.5f, 3.5f, 2},
        // Statue buffs before growth; Reduce is not a stat of its own here.
        {"player statues level 1", 901, P, 1, {}, true, 100, 0.933f, 12, 3.75f, 1.5f, 3.5f, 2},
        {"player statues level 3", 901, P, 1, 3, true, 120, 0.953f, 19, 3.75f, 1.7f, 3.7f, 3},
        // Hit points and the release range keep what rounding would drop.
        {"growth under the rounding step", 902, E, 2, {}, false, 100.0004f, 1, 3.5f, 3.25f, 2, 4.0004f, 2},
    };
    for (const Case& c : cases) {
        // A level saved by an earlier case would otherwise leak into the next player case, which
        // expects level 1 when it saves none.
        ResetRecord();
        // Dropping the rows lets SelectStatues add the same ids again and keeps the buffs out of
        // the cases that ask for none.
        BattleGame::StatueTable::UnloadFile();
        if (c.statues) SelectStatues();
        // This has to be written before InitByTable, because the level action reads the record
        // while that call runs.
        if (c.savedLevel) GameSaveData::Data().GetUnitData(c.tid).level = *c.savedLevel;

        ObjDataBase data;
        // The camp must be set before the row is read: it decides whether the damage column counts
        // and whether the level comes from the record or from the argument.
        data.CampSort = c.camp;
        data.Init(nullptr);
        // The level action captures data by reference and runs inside the call, so growth lands on
        // the values that were just copied from the row.
        ASSERT_TRUE(data.InitByTable(c.tid, [&] { data.InitByLevel(c.level); })) << c.name;
        // Hit points are not rounded, so 100.0004 is compared with float tolerance instead of
        // exactly.
        EXPECT_FLOAT_EQ(data.MaxHP, c.hp) << c.name;
        EXPECT_EQ(data.CurrentHP, data.MaxHP) << c.name;
        // The rounded columns are exactly the three-decimal values.
        EXPECT_EQ(data.AttackSpeed, c.attackSpeed) << c.name;
        EXPECT_EQ(data.AttackDamage, c.damage) << c.name;
        EXPECT_EQ(data.MoveSpeed(), c.moveSpeed) << c.name;
        EXPECT_EQ(data.AttackEntranceRange, c.range) << c.name;
        EXPECT_FLOAT_EQ(data.AttackReleaseRange, c.release) << c.name;
        EXPECT_EQ(data.NumOfTarget, c.targets) << c.name;
        // The cool time comes from the rounded speed: 1 / 0.833 for the first case, not 1 /
        // 0.8333.
        EXPECT_EQ(data.AttackCoolTime, 1.0f / c.attackSpeed) << c.name;
    }
}

TEST_F(UnitDataTest, RowColumnsOfTheGameTables) {
    LoadGameTables();
    struct Case {
        int tid;
        bool ranged;
        EClass cls;
        EThrowable shot;
        EHitEffect hit;
        EBasicAttackTargetType targetType;
        float hp;
        float range;
    };
    const Case cases[] = {
        {1, false, EClass::MeleAttacker, EThrowable::None, EHitEffect::NormalHit, EBasicAttackTargetType::One,
         180, 1.8f},
        {2, true, EClass::RangeAttakcer, EThrowable::Arrow, EHitEffect::ArrowHit, EBasicAttackTargetType::One,
         110, 8},
        {4, true, EClass::MageAttacker, EThrowable::FireBall, EHitEffect::FireBallHit,
         EBasicAttackTargetType::One, 100, 7},
        {15, false, EClass::Commander, EThrowable::None, EHitEffect::NormalHit, EBasicAttackTargetType::One,
         400, 2.2f},
    };
    for (const Case& c : cases) {
        ObjDataBase data;
        data.CampSort = ECampSort::Enemy;
        // With an empty level action the row's numbers arrive without growth, so hit points and
        // range can be compared with the table directly.
        ASSERT_TRUE(data.InitByTable(c.tid, {})) << c.tid;
        // This compares addresses: the data object points at the table's own row and does not hold
        // a copy.
        EXPECT_EQ(data.UnitTable(), BattleGame::UnitTable::Get(c.tid));
        EXPECT_EQ(data.RangeAttackFlag, c.ranged) << c.tid;
        EXPECT_EQ(data.Class, c.cls) << c.tid;
        EXPECT_EQ(data.ThrowableState, c.shot) << c.tid;
        EXPECT_EQ(data.HitEffect, c.hit) << c.tid;
        EXPECT_EQ(data.BasicTargetType, c.targetType) << c.tid;
        EXPECT_EQ(data.MaxHP, c.hp) << c.tid;
        EXPECT_EQ(data.AttackEntranceRange, c.range) << c.tid;
        // Without a level action nothing sets the release range.
        EXPECT_EQ(data.AttackReleaseRange, 0) << c.tid;
    }
}

TEST_F(UnitDataTest, MissingRowLeavesTheTemplateValues) {
    ObjDataBase data;
    int updates = 0;
    bool levelRan = false;
    // Counts calls of the move speed updater; a failed lookup must return before it touches the
    // speed.
    data.Init([&](float) { ++updates; });
    engine::LogCapture log;
    EXPECT_FALSE(data.InitByTable(4711, [&] { levelRan = true; }));
    // The log has to name the id that was not found, so that a wrong id in a template can be
    // traced.
    EXPECT_TRUE(log.Contains("4711"));
    EXPECT_FALSE(levelRan);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(data.UnitTable(), nullptr);
    // 100 and 10 are what a new ObjDataBase holds before any row is applied.
    EXPECT_EQ(data.MaxHP, 100);
    EXPECT_EQ(data.AttackDamage, 10);
    EXPECT_TRUE(data.SkillList.empty());
}

TEST_F(UnitDataTest, MoveSpeedGoesThroughTheUpdaterAndLevelRunsBeforeCoolTime) {
    AddGrowthRows();
    ObjDataBase data;
    data.CampSort = ECampSort::Player;
    std::vector<float> speeds;
    // Records each speed passed on, so the test sees how often the updater is called as well as
    // with which value.
    data.Init([&](float v) { speeds.push_back(v); });
    // The level action runs after the row's values and before the cool time is derived.
    ASSERT_TRUE(data.InitByTable(901, [&] {
        // The attack speed is already rounded when the level action starts. Changing it to 2 here
        // must give a cool time of 1 / 2 = 0.5; deriving it earlier would give about 1.2.
        EXPECT_EQ(data.AttackSpeed, 0.833f);
        data.AttackSpeed = 2;
    }));
    EXPECT_EQ(data.AttackCoolTime, 0.5f);
    // Loading the row reports the speed exactly once, even though a level action ran.
    EXPECT_EQ(speeds, std::vector<float>{3.25f});
    data.SetMoveSpeed(1.5f);
    EXPECT_EQ(speeds, (std::vector<float>{3.25f, 1.5f}));
    EXPECT_EQ(data.MoveSpeed(), 1.5f);
    // A second Init replaces the updater with none. SetMoveSpeed must then store the value without
    // calling anything.
    data.Init(nullptr);
    data.SetMoveSpeed(2);
    EXPECT_EQ(data.MoveSpeed(), 2);
}

TEST_F(UnitDataTest, InitEmptiesTheSetsAndRevives) {
    CoreActor* other = MakeActor("Other");
    ObjDataBase data;
    // Both sets and the dead flag are filled by hand first, so that Init has something to clear.
    data.TargetCandidateList.Add(other);
    data.CollidedObjectList.Add(other);
    data.DeadFlag = true;
    data.Init(nullptr);
    EXPECT_TRUE(data.TargetCandidateList.Empty());
    EXPECT_TRUE(data.CollidedObjectList.Empty());
    EXPECT_FALSE(data.DeadFlag);
}

TEST_F(UnitDataTest, SkillsFromTheRowsSkillIds) {
    LoadGameTables();
    struct Case {
        int unit;
        std::vector<int> skills;
    };
    // The order matters in this comparison: skills are listed in the order of the row's two id
    // columns, and unit 2 shows a row with a single skill.
    for (const Case& c : {Case{15, {1151, 1152}}, Case{2, {1021}}, Case{11, {1111, 1112}}}) {
        ObjDataBase data;
        ASSERT_TRUE(data.InitByTable(c.unit, {}));
        std::vector<int> got;
        for (const SkillPtr& s : data.SkillList) got.push_back(s->SkillTable->TID);
        EXPECT_EQ(got, c.skills) << c.unit;
    }
    // An id without a row adds nothing.
    UnitTable lost = *BattleGame::UnitTable::Get(2);
    // A copy of row 2 under a new id leaves the loaded row as it was.
    lost.TID = 990;
    lost.SkillIndex1 = 7777;
    // The valid id sits in the second column on purpose: the failed first one must neither stop
    // the second nor leave an empty entry, so 1152 ends up at index 0.
    lost.SkillIndex2 = 1152;
    AddRow(lost);
    ObjDataBase data;
    ASSERT_TRUE(data.InitByTable(990, {}));
    ASSERT_EQ(data.SkillList.size(), 1u);
    EXPECT_EQ(data.SkillList[0]->SkillTable->TID, 1152);
}

TEST_F(UnitDataTest, SkillCopiesItsRowWithPercentsAsFractions) {
    LoadGameTables();
    Skill stun;
    stun.InitSkill(*SkillTable::Get(1091));
    EXPECT_EQ(stun.SkillActiveTimeContion, EState::Attack);
    EXPECT_EQ(stun.SkillActiveTarget, EAdditiveSkillTargetType::FollowBasicAttackTarget);
    EXPECT_EQ(stun.ForceTargetControll, EForceTargetControll::None);
    // The -1 is copied through unchanged; the slow skill below has a real splash radius to compare
    // with.
    EXPECT_EQ(stun.Splash, -1);
    EXPECT_EQ(stun.ShotPath, EShotPath::None);
    EXPECT_EQ(stun.StatusControl, EStatusControll::Stun);
    EXPECT_EQ(stun.StatusDuration, 1.5f);
    // Percent fields are fractions of one after InitSkill, so 0.25 is a 25 percent chance and 1.0
    // further down is the full factor.
    EXPECT_EQ(stun.StatusInvokePercent, 0.25f);
    EXPECT_EQ(stun.HitMotionTriggerPercent, 0.6f);
    EXPECT_EQ(stun.KnockbackTriggerPercent, 0.3f);
    EXPECT_EQ(stun.KnockBackForceZ, 8);
    EXPECT_EQ(stun.KnockBackForceY, 3);
    EXPECT_EQ(stun.ShotPiercingCount, 1);
    EXPECT_EQ(stun.ShotPiercingFactorPercent, 1.0f);
    EXPECT_EQ(stun.SkillTable, SkillTable::Get(1091));

    Skill slow;
    slow.InitSkill(*SkillTable::Get(1071));
    EXPECT_EQ(slow.Splash, 1.5f);
    EXPECT_EQ(slow.SplashFactorPercent, 0.4f);
    EXPECT_EQ(slow.ShotPath, EShotPath::Chase1);
    EXPECT_EQ(slow.ShotSpeed, 12);
    EXPECT_EQ(slow.StatusControl, EStatusControll::Slow);
    EXPECT_EQ(slow.StatusInvokePercent, 0.5f);

    Skill command;
    command.InitSkill(*SkillTable::Get(1152));
    EXPECT_EQ(command.SkillActiveTimeContion, EState::MoveToEnemy);
    EXPECT_EQ(command.SkillActiveTarget, EAdditiveSkillTargetType::AllColleage);
    EXPECT_EQ(command.ForceTargetControll, EForceTargetControll::TargetChangeToMyTarget);
}

// 0.0625 * 1000 is exactly 62.5 and goes to the even 62, while 187.5 goes to 188. Rounding halves
// away from zero would give 63 for the first. The sign makes no difference: -62.5 becomes -62.
TEST(UnitDataRoundingTest, ThreeDecimalsHalvesToEven) {
    struct Case {
        float in, out;
    };
    // Binary fractions make exact halves after the scaling.
    const Case cases[] = {
        {0.8333f, 0.833f}, {0.0625f, 0.062f}, {0.1875f, 0.188f}, {1.0625f, 1.062f}, {-0.0625f, -0.062f},
        {2.5f, 2.5f},      {0.0004f, 0.0f},   {0.0006f, 0.001f}, {17.0f, 17.0f},    {1.2345678f, 1.235f},
    };
    for (const Case& c : cases) EXPECT_EQ(ObjDataBase::RountToSecondDecimalPlace(c.in), c.out) << c.in;
}

TEST_F(UnitDataTest, ForcedTargetChanges) {
    CoreActor* origin = MakeActor("Origin");
    CoreActor* target = MakeActor("Target");
    CoreActor* old = MakeActor("Old");
    struct Case {
        const char* name;
        // The first flag says who asks, the next three are the state before the call; the line
        // below holds the result and the flags expected after it.
        bool byCommander, assassin, active, commanderForce;
        bool accepted, activeAfter, commanderForceAfter;
    };
    // A status effect is accepted even over an assassin's own target and sets the active flag. A
    // commander's order is refused while the assassin or the active flag is set, but may replace
    // an earlier commander's order.
    const Case cases[] = {
        {"status effect", false, false, false, false, true, true, false},
        {"status effect over an assassin", false, true, false, false, true, true, false},
        {"commander order", true, false, false, false, true, false, true},
        {"second commander order", true, false, false, true, true, false, true},
        {"commander order to an assassin", true, true, false, false, false, false, false},
        {"commander order under a status effect", true, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        ObjDataBase data;
        data.AssassinForceTargetFlag = c.assassin;
        data.ActiveForceTargetFlag = c.active;
        data.CommanderForceTargetFlag = c.commanderForce;
        // Every case starts with a followed target, so that a refusal can be seen to clear it.
        data.TargetToFollow = old;
        FSMController* result = data.ProcessTargetChange(c.byCommander, target, origin);
        EXPECT_EQ(result, c.accepted ? target : nullptr) << c.name;
        // The origin is stored before the decision counts, so it is there after a refused order
        // too.
        EXPECT_EQ(data.TargetBeforeTargetChange.get(), origin) << c.name;
        // A refused order still loses the target it followed.
        EXPECT_EQ(data.TargetToFollow.get(), c.accepted ? target : nullptr) << c.name;
        EXPECT_EQ(data.ActiveForceTargetFlag, c.activeAfter) << c.name;
        EXPECT_EQ(data.CommanderForceTargetFlag, c.commanderForceAfter) << c.name;
        EXPECT_EQ(data.AssassinForceTargetFlag, c.assassin) << c.name;
        // The combined flag is true when at least one of the three is set, whichever source forced
        // the target.
        EXPECT_EQ(data.TargetForceFlag(), c.assassin || c.activeAfter || c.commanderForceAfter) << c.name;
    }
}

}  // namespace
}  // namespace coretest

/*
 * Checks the unit rules in BattleGame::PublicMethod: stats by level, level-up price and
 * permission, lock kinds, gem payments, battle rewards, deployment cost and icon count. A test
 * puts rows into the static tables, sets levels, gems and cleared stages in the save record behind
 * Rec(), calls the rule and compares the result, the record, the popups or the captured log. The
 * level-up test shows both outcomes of saving: a refused level-up writes no save, a successful one
 * does. Payments and rewards on their own change the record without saving it.
 */
#include <limits>

#include "app/RulesFixture.h"
#include "app/data/UnitRules.h"
#include "engine/Log.h"

namespace {

using namespace rules_test;
namespace PM = BattleGame::PublicMethod;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

class UnitRulesTest : public RulesFixture {
protected:
    // Returns the row stored in the table, so a test can still change it after adding it. The HP
    // and damage growth values have fractions on purpose, which makes the cut to a whole number
    // visible: at level 2 the damage is 10 + 2.5 and must read 12.
    static UnitTable& AddUnit(int tid, int maxLv = 10) {
        UnitTable u;
        u.TID = tid;
        u.HP = 100;
        u.LP_HP = 12.7f;
        u.Dmg = 10;
        u.LP_Dmg = 2.5f;
        u.AtkSpd = 1.0f;
        u.LP_AtkSpd = 0.1f;
        u.MoveSpd = 3.5f;
        u.LP_MoveSpd = 0.25f;
        u.MaxLv = maxLv;
        return Add(u);
    }
    // With the default prices, reaching level n costs base + (n - 2) x increase, so level 2 costs
    // 100 and level 4 costs 200. A lockedType of 0 makes the unit usable from the start.
    static UI_UnitTable& AddUi(int tid, int lockedType = 0, int base = 100, int increase = 50) {
        UI_UnitTable u;
        u.TID = tid;
        u.LockedType = lockedType;
        u.BaseLevelUpGem = base;
        u.IncreaseLevelUpGem = increase;
        u.Mineral = 4;
        return Add(u);
    }
};

TEST_F(UnitRulesTest, StatsByLevel) {
    AddUnit(1);
    struct Case {
        int level, hp, dmg;
        float atk, move;
    };
    // Growth is counted from level 1, so level n adds n - 1 steps. HP and damage drop the fraction
    // of the whole product, while both speeds keep theirs.
    const Case cases[] = {
        {1, 100, 10, 1.0f, 3.5f},  {0, 100, 10, 1.0f, 3.5f},  // below 1 counts as level 1
        {-7, 100, 10, 1.0f, 3.5f}, {2, 112, 12, 1.1f, 3.75f},
        {3, 125, 15, 1.2f, 4.0f},  // 2 x 12.7 = 25.4: the whole part is added
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PM::GetUnitHp(1, c.level), c.hp) << c.level;
        EXPECT_EQ(PM::GetUnitDamage(1, c.level), c.dmg) << c.level;
        EXPECT_FLOAT_EQ(PM::GetUnitAttackSpeed(1, c.level), c.atk) << c.level;
        EXPECT_FLOAT_EQ(PM::GetUnitMovementSpeed(1, c.level), c.move) << c.level;
    }

    // The one-argument forms read the saved level, adding the unit's row when it has none.
    EXPECT_EQ(PM::GetUnitHp(1), 100);
    EXPECT_EQ(Rec().unitList.size(), 1u);
    // Changes the save row itself; the one-argument forms must now agree with the level 3 row of
    // the table above.
    Rec().GetUnitData(1).level = 3;
    EXPECT_EQ(PM::GetUnitHp(1), 125);
    EXPECT_EQ(PM::GetUnitDamage(1), 15);
    EXPECT_FLOAT_EQ(PM::GetUnitMovementSpeed(1), 4.0f);

    // A TID without a UnitTable row gives 0 for each stat, whether or not a level is passed.
    EXPECT_EQ(PM::GetUnitHp(99, 3), 0);
    EXPECT_EQ(PM::GetUnitDamage(99), 0);
    EXPECT_EQ(PM::GetUnitAttackSpeed(99), 0.0f);
    EXPECT_EQ(PM::GetUnitMovementSpeed(99, 2), 0.0f);
}

TEST_F(UnitRulesTest, StatsSaturateInsteadOfOverflowing) {
    UnitTable& u = AddUnit(1);
    // Two steps of 100 on top of int max - 5 would pass the limit by 195, so the sum has to be
    // clamped.
    u.HP = kIntMax - 5;
    u.LP_HP = 100.0f;
    u.Dmg = -10;
    u.LP_Dmg = -3e38f;  // the product is -inf at a high level
    EXPECT_EQ(PM::GetUnitHp(1, 3), kIntMax);
    EXPECT_EQ(PM::GetUnitDamage(1, kIntMax), kIntMin);
    // The growth product is +inf here and is clamped to int max before HP is added. Clamping only
    // the final sum would give int max instead of -1.
    u.LP_HP = 3e38f;
    u.HP = kIntMin;
    EXPECT_EQ(PM::GetUnitHp(1, kIntMax), -1);  // int min + int max
}

TEST_F(UnitRulesTest, LevelUpCosts) {
    AddUnit(1, 5);
    AddUi(1, 0, 100, 50);
    AddUnit(2);                     // no UI_UnitTable row
    // Base and increase are both at the int limit, so any price above level 2 overflows unless it
    // is computed wider and clamped.
    AddUi(3, 0, kIntMax, kIntMax);  // no UnitTable row
    struct Case {
        int unit, savedLevel, upgradeLevel, cost;
    };
    // The price depends on the level asked about, not on the distance from the saved one: level 3
    // costs 100 + 50 = 150 from saved level 1 and from 4. Levels below 2 have no price. Unit 2
    // lacks the price row and gives -1, while unit 3 lacks the stats row and still gets a price.
    const Case cases[] = {
        {1, 1, 2, 100}, {1, 1, 3, 150}, {1, 1, 4, 200},
        {1, 1, 1, -1},  {1, 1, 0, -1},  {1, 4, 3, 150},      // any level may be asked about below the highest
        {1, 5, 3, -1},                                       // at MaxLv every query gives -1
        {1, 9, 10, -1}, {2, 1, 2, -1},  {3, 1, 4, kIntMax},  // saturated
    };
    for (const Case& c : cases) {
        Rec().GetUnitData(c.unit).level = c.savedLevel;
        EXPECT_EQ(PM::GetUnitLevelupGemAmount(c.unit, c.upgradeLevel), c.cost)
            << c.unit << " at " << c.savedLevel << " to " << c.upgradeLevel;
    }
    // The one-argument form prices the level after the saved one: from 2 to 3, which is 150.
    Rec().GetUnitData(1).level = 2;
    EXPECT_EQ(PM::GetUnitLevelupGemAmount(1), 150);
    EXPECT_EQ(PM::GetUnitLevel(1), 2);
    EXPECT_FALSE(PM::IsMaxLevelupUnit(1));
    Rec().GetUnitData(1).level = kIntMax;  // the next level does not wrap round
    EXPECT_EQ(PM::GetUnitLevelupGemAmount(1), -1);
    EXPECT_TRUE(PM::IsMaxLevelupUnit(1));

    // The capture has to exist before the call whose log line it is to hold. A missing TID counts
    // as not at the highest level.
    engine::LogCapture log;
    EXPECT_FALSE(PM::IsMaxLevelupUnit(77));
    EXPECT_TRUE(log.Contains("존재하지 않은 TID입니다. unitTID:77"));
}

TEST_F(UnitRulesTest, LockKindsAndWhoMayBeUsed) {
    AddUi(1, 0);
    AddUi(2, 7);  // unlocked by a win on stage 7
    AddUi(3, 1001);
    AddUi(4, 1002);
    AddUi(5, 1000);
    AddUi(6, -1);
    struct Case {
        int unit;
        bool base, stageLock, cash, active;
        int lockType;
    };
    // LockedType 0 is a base unit, 7 and 1000 are stage locks, 1001 is a cash unit, and 1002 and
    // -1 belong to none of the three. Base and cash units are active at once, a stage lock waits
    // for its win. A missing row reports lock type -1, the same as unit 6.
    const Case before[] = {
        {1, true, false, false, true, 0},     {2, false, true, false, false, 7},
        {3, false, false, true, true, 1001},  {4, false, false, false, false, 1002},
        {5, false, true, false, false, 1000}, {6, false, false, false, false, -1},
        {99, false, false, false, false, -1},
    };
    for (const Case& c : before) {
        EXPECT_EQ(PM::IsBaseTypeUnit(c.unit), c.base) << c.unit;
        EXPECT_EQ(PM::IsStageLockTypeUnit(c.unit), c.stageLock) << c.unit;
        EXPECT_EQ(PM::IsCashTypeUnit(c.unit), c.cash) << c.unit;
        EXPECT_EQ(PM::IsActiveUnit(c.unit), c.active) << c.unit;
        EXPECT_EQ(PM::GetUnitLockType(c.unit), c.lockType) << c.unit;
    }
    // Asking added a save row for each unlocking stage.
    ASSERT_EQ(Rec().stageList.size(), 2u);
    // Unit 2 is asked about first, so the row for stage 7 comes before the one for stage 1000. A
    // difficulty of 0 means not cleared yet, which is why unit 2 was inactive above.
    EXPECT_EQ(Rec().stageList[0].stageTID, 7);
    EXPECT_EQ(Rec().stageList[0].clearedDifficulty, 0);

    for (int cleared : {1, 2, 3}) {  // a win on any difficulty unlocks it for all
        Rec().GetStageData(7).clearedDifficulty = cleared;
        EXPECT_TRUE(PM::IsStageClearUnit(2)) << cleared;
        EXPECT_TRUE(PM::IsActiveUnit(2)) << cleared;
    }
    // A base unit is active without having a stage to clear, so this question is answered no for
    // it.
    EXPECT_FALSE(PM::IsStageClearUnit(1));

    engine::LogCapture log;
    EXPECT_FALSE(PM::IsActiveUnit(99));
    // One IsActiveUnit call on a missing TID logs the line three times, so changing the number of
    // lookups it makes breaks this count.
    EXPECT_EQ(log.Count("존재하지 않은 TID입니다. TID:99"), 3);
}

TEST_F(UnitRulesTest, CanLevelupUnitPathsAndPopups) {
    AddUnit(1, 5);
    AddUi(1, 0, 150, 50);
    AddUi(2, 0);  // active, but no UnitTable row
    AddUnit(3);
    AddUi(3, 1002);  // never active
    AddUnit(4);
    AddUi(4, 0, -5, 0);  // a negative cost refuses quietly
    struct Case {
        const char* what;
        int unit, level, gems;
        bool gemCheck, popup, allowed;
        const char* popupText;
    };
    // The highest level is reported ahead of a gem shortage: with 0 gems and the check off, the
    // popup is still the completion one. Units that are inactive, lack a row or have a negative
    // price are refused without a popup, even when popups are asked for.
    const Case cases[] = {
        {"enough gems", 1, 1, 150, true, true, true, nullptr},
        {"one gem short", 1, 1, 149, true, true, false, "<UnitUpgradeCannot>"},
        {"short, no popup", 1, 1, 0, true, false, false, nullptr},
        {"no gem check", 1, 1, 0, false, true, true, nullptr},
        {"at the highest level", 1, 5, 1000, true, true, false, "<Msg_UnitLevelupComplete>"},
        {"highest, no gem check", 1, 5, 0, false, true, false, "<Msg_UnitLevelupComplete>"},
        {"highest, no popup", 1, 5, 1000, true, false, false, nullptr},
        {"never active", 3, 1, 1000, true, true, false, nullptr},
        {"no unit row", 2, 1, 1000, true, true, false, nullptr},
        {"negative cost", 4, 1, 1000, true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        // Popups pile up in the fixture, so each case starts from an empty list.
        popups.texts.clear();
        Rec().GetUnitData(c.unit).level = c.level;
        Rec().gemCount = c.gems;
        EXPECT_EQ(PM::CanLevelupUnit(c.unit, c.gemCheck, c.popup), c.allowed) << c.what;
        if (c.popupText)
            EXPECT_EQ(popups.texts, std::vector<std::string>{c.popupText}) << c.what;
        else
            EXPECT_TRUE(popups.texts.empty()) << c.what;
        // Asking must not pay: the gems stay as they were even when the answer is yes.
        EXPECT_EQ(Rec().gemCount.value(), c.gems) << c.what;
    }
    engine::LogCapture log;
    PM::CanLevelupUnit(2, true, true);
    EXPECT_TRUE(log.Contains("UnitTable에 존재하지 않은 TID입니다. unitTID:2"));
    EXPECT_FALSE(Saved());
}

TEST_F(UnitRulesTest, LevelupUnitPaysAndSavesOnlyWhenItLevelsUp) {
    // A highest level of 3 leaves room for exactly two level-ups, priced 150 and 200.
    AddUnit(1, 3);
    AddUi(1, 0, 150, 50);
    Rec().gemCount = 149;
    EXPECT_FALSE(PM::LevelupUnit(1));
    EXPECT_EQ(popups.texts, std::vector<std::string>{"<UnitUpgradeCannot>"});
    EXPECT_FALSE(Saved());

    Rec().gemCount = 150;
    EXPECT_TRUE(PM::LevelupUnit(1));
    EXPECT_EQ(Rec().gemCount.value(), 0);
    EXPECT_EQ(PM::GetUnitLevel(1), 2);
    // The payment and the new level must both be in the written save; with one missing, a reload
    // would give a free level or lose the gems.
    EXPECT_NE(SavedJson().find(R"("gemCount":{"value":0})"), std::string::npos);
    EXPECT_NE(SavedJson().find(R"("unitList":[{"unitTID":1,"level":2}])"), std::string::npos);

    Rec().gemCount = 1000;
    EXPECT_TRUE(PM::LevelupUnit(1));  // costs 200
    EXPECT_EQ(Rec().gemCount.value(), 800);
    popups.texts.clear();
    EXPECT_FALSE(PM::LevelupUnit(1));
    EXPECT_EQ(popups.texts, std::vector<std::string>{"<Msg_UnitLevelupComplete>"});
    EXPECT_EQ(PM::GetUnitLevel(1), 3);
    EXPECT_EQ(Rec().gemCount.value(), 800);
}

TEST_F(UnitRulesTest, GemPaymentsAreWideAndNotify) {
    int notified = 0;
    auto sub = Rec().gemCount.Subscribe([&](const int&) { ++notified; });
    // Zeroed after subscribing, so a call made by Subscribe itself would not be counted as a
    // payment.
    notified = 0;
    struct Case {
        int gems, amount;
        bool can, paid;
        int after;
    };
    // The two functions differ for negative amounts: with 100 gems, -101 fails CanSubGemAmount
    // because its size is 101, yet SubGemAmount adds it and gives 201. The size of int min is one
    // more than int max, so it cannot be held in an int.
    const Case cases[] = {
        {100, 100, true, true, 0},
        {100, 101, false, false, 100},
        {100, -100, true, true, 200},  // a negative payment adds, and CanSub judges its size
        {100, -101, false, true, 201},
        {kIntMax, -1, true, true, kIntMax},  // saturated, not wrapped
        {kIntMax, kIntMin, false, true, kIntMax},
        {0, kIntMin, false, true, kIntMax},
        {0, 0, true, true, 0},
    };
    for (const Case& c : cases) {
        Rec().gemCount = c.gems;
        EXPECT_EQ(PM::CanSubGemAmount(c.amount), c.can) << c.gems << " - " << c.amount;
        EXPECT_EQ(PM::SubGemAmount(c.amount), c.paid) << c.gems << " - " << c.amount;
        EXPECT_EQ(Rec().gemCount.value(), c.after) << c.gems << " - " << c.amount;
    }
    EXPECT_GT(notified, 0);
    sub.Dispose();
    EXPECT_FALSE(Saved());
}

TEST_F(UnitRulesTest, BattleRewardsInThirtyTwoBitFloats) {
    struct Case {
        bool win;
        int difficulty, winGem, loseGem;
        float hard, hell;
        int reward;
    };
    // The reward is the win or lose gems plus that amount times the difficulty's factor, with the
    // bonus cut toward zero: 7 x 0.5 = 3.5 adds 3. Difficulty 2 uses the hard factor and 3 the
    // hell factor. The product is taken in float, and the last two rows check both ends of the
    // clamp.
    const Case cases[] = {
        {true, 3, 100, 0, 0.0f, 0.55f, 155},
        {true, 3, 7, 0, 0.0f, 0.5f, 10},   // 7 + 3
        {true, 2, 10, 0, 0.7f, 0.0f, 17},  // 10 x 0.7f is 7 in float, 6.99... in double
        {false, 2, 99, 10, 0.7f, 0.0f, 17},
        {true, 2, 100, 0, 0.29f, 0.0f, 129},  // 28.99999917 rounds to 29 in float
        {true, 1, 10, 0, 0.7f, 1.0f, 10},
        {true, 0, 10, 0, 0.7f, 1.0f, 10},  // other values pay as Normal
        {true, 4, 10, 0, 0.7f, 1.0f, 10},
        {true, 2, 10, 0, -0.25f, 0.0f, 8},  // toward zero: -2.5 gives -2
        {true, 3, kIntMax, 0, 0.0f, 1.0f, kIntMax},
        {false, 3, 0, kIntMin, 0.0f, 3e38f, kIntMin},
    };
    for (const Case& c : cases) {
        // The table is static, so the stage row of the previous case has to go before stage 1 is
        // added again.
        StageTable::dicTable.clear();
        StageTable& s = AddStage(1, 1, 0);
        s.WinGem = c.winGem;
        s.LoseGem = c.loseGem;
        s.Hard_GemFactor = c.hard;
        s.Hell_GemFactor = c.hell;
        EXPECT_EQ(PM::GetRewardGameResult(c.win, 1, c.difficulty), c.reward)
            << c.winGem << "/" << c.loseGem << " on " << c.difficulty;
    }
    // A stage without a row pays nothing, so the second RewardGameResult call below leaves the
    // total at 100 + 30.
    EXPECT_EQ(PM::GetRewardGameResult(true, 2, StageDifficulty::Hell), 0);

    StageTable::dicTable.clear();
    AddStage(1, 1, 0).WinGem = 30;
    Rec().gemCount = 100;
    PM::RewardGameResult(true, 1, StageDifficulty::Normal);
    PM::RewardGameResult(true, 2, StageDifficulty::Normal);
    EXPECT_EQ(Rec().gemCount.value(), 130);
    Rec().gemCount = kIntMax - 1;
    PM::RewardGameResult(true, 1, StageDifficulty::Normal);
    EXPECT_EQ(Rec().gemCount.value(), kIntMax);
    EXPECT_FALSE(Saved());
}

TEST_F(UnitRulesTest, DeploymentCostAndSkillIconCount) {
    UI_UnitTable& u = AddUi(1);
    u.Mineral = 6;
    u.SkillIcon_1 = "Icon_Slow";
    u.SkillIcon_3 = "Icon_Stun";
    // The icons sit in slots 1, 3 and 5, so the count must not stop at the first gap. A single
    // space is not an empty string and counts as an icon, which makes 3.
    u.SkillIcon_5 = " ";
    EXPECT_EQ(PM::GetUnitPickMineral(1), 6);
    EXPECT_EQ(PM::GetUnitPickMineral(2), -1);
    EXPECT_EQ(PM::GetUnitSkillDebuffCount(1), 3);
    EXPECT_EQ(PM::GetUnitSkillDebuffCount(2), 0);
}

}  // namespace

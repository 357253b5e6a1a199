/*
 * Checks the rules for ordering units, without building any roster screen. Sorted lists are
 * compared pair by pair against the key and against table order, which covers the split into open
 * and locked units, the direction and the handling of ties. The remaining tests cover how a chosen
 * order replaces or flips the saved one and how labels show the direction. They share one
 * numbering: each key has a descending order with an even number and its ascending twin one
 * higher.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/data/UnitRules.h"
#include "stage/StageFixture.h"
#include "stage/play/UnitSort.h"

namespace stage_test {
namespace {

using RowList = std::vector<const UI_UnitTable*>;

// The pointers refer to the table's own rows and are not copies. TablePosition depends on this.
RowList TableOrder() {
    RowList rows;
    for (const UI_UnitTable& row : UI_UnitTable::dicTable) rows.push_back(&row);
    return rows;
}

// Finds the row by address, so it works only for pointers into the table and gives -1 for anything
// else.
int TablePosition(const UI_UnitTable* row) {
    int i = 0;
    for (const UI_UnitTable& r : UI_UnitTable::dicTable) {
        if (&r == row) return i;
        ++i;
    }
    return -1;
}

// One order to test. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores.
struct SortCase {
    const char* name;
    int type;
    std::function<int(int)> key;  // none: the list keeps table order
};

class RosterSortTest : public StageFixture, public ::testing::WithParamInterface<SortCase> {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // Levels that differ, including a locked unit (9) stronger than every open one.
        GameSaveData::Data().GetUnitData(3).level = 4;
        GameSaveData::Data().GetUnitData(1).level = 2;
        GameSaveData::Data().GetUnitData(9).level = 10;
        GameSaveData::Data().GetUnitData(16).level = 3;
    }
};

// The open units come first, each part is ordered by the key in the order's direction, and equal
// keys keep table order.
TEST_P(RosterSortTest, SortUnit2OrdersActiveThenLockedByKey) {
    const SortCase& c = GetParam();
    RowList rows = TableOrder();
    PublicMethod::SortUnit2(c.type, rows);
    ASSERT_EQ(rows.size(), UI_UnitTable::dicTable.size());

    // Stays at the list's size when no unit is locked. The assertion below then stops the test,
    // since the split would not be exercised.
    size_t firstLocked = rows.size();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!PublicMethod::IsActiveUnit(rows[i]->TID)) {
            firstLocked = i;
            break;
        }
    ASSERT_LT(firstLocked, rows.size()) << "the fixture needs locked units";
    // With the first locked unit known, it is enough that no open unit follows it. Together the
    // two loops prove that the list has exactly one border.
    for (size_t i = firstLocked; i < rows.size(); ++i)
        EXPECT_FALSE(PublicMethod::IsActiveUnit(rows[i]->TID))
            << "open unit " << rows[i]->TID << " after a locked one";

    // Type -1 gives a remainder of -1 and so counts as ascending, but it has no key and the flag
    // is not used for it.
    const bool descending = c.type % 2 == 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        // The pair across the border is not ordered by key. Unit 9 at level 10 may follow an open
        // unit of a lower level even in descending order.
        if (i == firstLocked) continue;
        const UI_UnitTable* a = rows[i - 1];
        const UI_UnitTable* b = rows[i];
        if (!c.key) {
            EXPECT_LT(TablePosition(a), TablePosition(b)) << "an unknown order must keep table order";
            continue;
        }
        // Checking neighbours is enough, because the order carries over along each part. Equal
        // keys must keep table order in both directions, so an ascending list is not simply the
        // descending one reversed.
        const int ka = c.key(a->TID), kb = c.key(b->TID);
        if (ka == kb)
            EXPECT_LT(TablePosition(a), TablePosition(b)) << "tie of " << a->TID << " and " << b->TID;
        else if (descending)
            EXPECT_GT(ka, kb) << a->TID << " before " << b->TID;
        else
            EXPECT_LT(ka, kb) << a->TID << " before " << b->TID;
    }
}

// Covers the ten known orders plus one number beyond each end, 10 and -1, which have no key and
// must leave table order within each part. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Orders, RosterSortTest,
    ::testing::Values(SortCase{"Level_DESC", 0, [](int t) { return PublicMethod::GetUnitLevel(t); }},
                      SortCase{"Level_ASC", 1, [](int t) { return PublicMethod::GetUnitLevel(t); }},
                      SortCase{"Hp_DESC", 2, [](int t) { return PublicMethod::GetUnitHp(t); }},
                      SortCase{"Hp_ASC", 3, [](int t) { return PublicMethod::GetUnitHp(t); }},
                      SortCase{"Damage_DESC", 4, [](int t) { return PublicMethod::GetUnitDamage(t); }},
                      SortCase{"Damage_ASC", 5, [](int t) { return PublicMethod::GetUnitDamage(t); }},
                      SortCase{"SkillDebuffCount_DESC", 6, PublicMethod::GetUnitSkillDebuffCount},
                      SortCase{"SkillDebuffCount_ASC", 7, PublicMethod::GetUnitSkillDebuffCount},
                      SortCase{"UnlockType_DESC", 8, PublicMethod::GetUnitLockType},
                      SortCase{"UnlockType_ASC", 9, PublicMethod::GetUnitLockType},
                      SortCase{"Unknown10", 10, nullptr}, SortCase{"Negative", -1, nullptr}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST_F(StageFixture, HpDescPutsAStrongerLockedUnitAfterEveryOpenUnit) {
    GameSaveData::Data().GetUnitData(9).level = 10;
    ASSERT_FALSE(PublicMethod::IsActiveUnit(9));
    int strongestOpen = 0;
    for (const UI_UnitTable& row : UI_UnitTable::dicTable)
        if (PublicMethod::IsActiveUnit(row.TID))
            strongestOpen = std::max(strongestOpen, PublicMethod::GetUnitHp(row.TID));
    // Without this the test would prove nothing: a weaker unit 9 would end up behind the open
    // units by its key alone.
    ASSERT_GT(PublicMethod::GetUnitHp(9), strongestOpen);

    RowList rows = TableOrder();
    PublicMethod::SortUnit2(static_cast<int>(UnitSortType::Hp_DESC), rows);
    auto nine = std::find_if(rows.begin(), rows.end(), [](auto* r) { return r->TID == 9; });
    ASSERT_NE(nine, rows.end());
    // Starts at unit 9 itself and runs to the end. If no open unit is found there, they all stand
    // before it.
    for (auto it = nine; it != rows.end(); ++it) EXPECT_FALSE(PublicMethod::IsActiveUnit((*it)->TID));
    // A plain SortUnit, without the split, would have put it first.
    RowList plain = TableOrder();
    PublicMethod::SortUnit(static_cast<int>(UnitSortType::Hp_DESC), plain);
    EXPECT_EQ(plain.front()->TID, 9);
}

// Choosing an order of the key already in use flips the saved direction, while another key
// replaces the saved order with the target as given.
TEST_F(StageFixture, SelectSortUnitInstallPicksOrFlips) {
    struct Case {
        int current;
        UnitSortType target;
        int expected;
    };
    // The direction of the target does not matter when the key is the same: from 7, asking for 7
    // gives 6. From 3, asking for 2 also flips, while asking for 4 changes the key and is taken as
    // it is.
    const Case cases[] = {
        {0, UnitSortType::Level_DESC, 1},
        {1, UnitSortType::Level_DESC, 0},
        {1, UnitSortType::Hp_DESC, 2},
        {2, UnitSortType::Hp_DESC, 3},
        {3, UnitSortType::Hp_DESC, 2},
        {3, UnitSortType::Damage_DESC, 4},
        {7, UnitSortType::SkillDebuffCount_ASC, 6},
        {8, UnitSortType::UnlockType_DESC, 9},
    };
    for (const Case& c : cases) {
        // The start value is written for each case, so no case depends on the result of the one
        // before.
        GameSaveData::Data().unitInstall_sortIndex = c.current;
        PublicMethod::SelectSortUnitInstall(c.target);
        EXPECT_EQ(GameSaveData::Data().unitInstall_sortIndex.value(), c.expected)
            << "from " << c.current << " to " << static_cast<int>(c.target);
    }
}

TEST_F(StageFixture, SortLabelsShowTheDirectionOfTheirOwnOrder) {
    using Setter = void (*)(engine::Text*, UnitSortType);
    struct Case {
        Setter set;
        UnitSortType desc;
        const char* label;
    };
    const Case cases[] = {
        {PublicMethod::SetText_SortUnitByLevel, UnitSortType::Level_DESC, "LV"},
        {PublicMethod::SetText_SortUnitByHp, UnitSortType::Hp_DESC, "HP"},
        {PublicMethod::SetText_SortUnitByDamage, UnitSortType::Damage_DESC, "DA"},
        {PublicMethod::SetText_SortUnitBySkillDebuffCount, UnitSortType::SkillDebuffCount_DESC, "SK"},
        {PublicMethod::SetText_SortUnitByUnlockType, UnitSortType::UnlockType_DESC, "UL"},
    };
    auto* text = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    for (const Case& c : cases) {
        const std::string label = c.label;
        c.set(text, c.desc);
        EXPECT_EQ(text->text, label + "▼");
        // Adding one to a descending order gives the ascending order of the same key, for example
        // 2 to 3 for Hp.
        c.set(text, static_cast<UnitSortType>(static_cast<int>(c.desc) + 1));
        EXPECT_EQ(text->text, label + "▲");
        // Picks an order that belongs to a different key. The level label needs Hp for this, since
        // Level_ASC would be its own order and would draw an arrow.
        const auto other =
            c.desc == UnitSortType::Level_DESC ? UnitSortType::Hp_DESC : UnitSortType::Level_ASC;
        c.set(text, other);
        EXPECT_EQ(text->text, label);
        c.set(nullptr, c.desc);  // no widget: nothing happens
    }
}

}  // namespace
}  // namespace stage_test

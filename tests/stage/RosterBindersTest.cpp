/*
 * Checks the functions that write a unit's stats, name, lock state and skill icons onto text,
 * button and image widgets. Each fixture test first changes the live unit row or the saved record
 * in memory, then calls a setter on a bare widget and reads back its text, colour or active flag.
 * The setters read that state when called, so it has to be set beforehand and the setter called
 * again after each change. Number formatting is tested alone, without the fixture.
 */
#include <string>

#include "app/AppDefine.h"
#include "app/Localization.h"
#include "app/data/UnitRules.h"
#include "stage/StageFixture.h"
#include "stage/play/UnitWidgetBinders.h"

namespace stage_test {
namespace {

// Trailing zeros and a bare point are dropped, and a value that rounds to zero loses its minus
// sign: -0.0001 gives "0". The float 1.0005f is stored as about 1.00049996, so rounding the stored
// value directly would give "1"; the expected "1.001" needs rounding by its short decimal form.
TEST(RosterFormatTest, FormatDecimal3KeepsAtMostThreeDecimals) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {0.0f, "0"},          {1.0f, "1"},        {1.5f, "1.5"},        {0.05f, "0.05"}, {2.71828f, "2.718"},
        {0.9996f, "1"},       {0.0004f, "0"},     {-0.25f, "-0.25"},    {-0.0001f, "0"}, {1234.5f, "1234.5"},
        {0.1f + 0.2f, "0.3"}, {1.0005f, "1.001"}, {12.3456f, "12.346"}, {100.0f, "100"},
    };
    for (const Case& c : cases) EXPECT_EQ(PublicMethod::FormatDecimal3(c.value), c.expected) << c.value;
}

class RosterBindersTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        text_ = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
    }
    // Gives write access to the table's own row, the one the setters read, so a test can choose
    // its numbers. The unit has to exist, since the result of Get is dereferenced unchecked.
    static UnitTable& Row(int tid) { return const_cast<UnitTable&>(*UnitTable::Get(tid)); }
    // Changes the level in the record in memory only; nothing is written to the file here.
    static void SetLevel(int tid, int level) { GameSaveData::Data().GetUnitData(tid).level = level; }
    engine::Text* text_ = nullptr;
};

TEST_F(RosterBindersTest, NextLevelFieldsShowTheGainOrMax) {
    const int tid = 1;
    Row(tid).LP_AtkSpd = 0.05f;
    SetLevel(tid, 3);
    // The gain is the difference between the totals at levels 3 and 4, worked out from the same
    // rules that the setter has to follow.
    const int hpGain = PublicMethod::GetUnitHp(tid, 4) - PublicMethod::GetUnitHp(tid, 3);
    const int dmgGain = PublicMethod::GetUnitDamage(tid, 4) - PublicMethod::GetUnitDamage(tid, 3);
    // A gain of zero would make the next check say little, so the sample unit has to grow in hit
    // points.
    ASSERT_GT(hpGain, 0);

    PublicMethod::SetText_UnitHP_NextLevelOffset(text_, tid);
    EXPECT_EQ(text_->text, "(+" + std::to_string(hpGain) + ")");
    PublicMethod::SetText_UnitDamage_NextLevelOffset(text_, tid, "DMG ");
    EXPECT_EQ(text_->text, "DMG (+" + std::to_string(dmgGain) + ")");
    PublicMethod::SetText_UnitAttackSpeed_NextLevelOffset(text_, tid);
    EXPECT_EQ(text_->text, "(+0.05)");
    PublicMethod::SetText_UnitMovementSpeed_NextLevelOffset(text_, tid);
    EXPECT_EQ(text_->text, "(+" + PublicMethod::FormatDecimal3(Row(tid).LP_MoveSpd) + ")");

    PublicMethod::SetText_UnitLevelupGemAmount(text_, tid, "Gem ");
    EXPECT_EQ(text_->text, "Gem " + std::to_string(PublicMethod::GetUnitLevelupGemAmount(tid)));

    SetLevel(tid, Row(tid).MaxLv);
    PublicMethod::SetText_UnitLevelupGemAmount(text_, tid);
    // The gem text shows the number -1 as it is, while the gain fields below switch to the word
    // MAX.
    EXPECT_EQ(text_->text, "-1") << "no next level-up";
    using Setter = void (*)(engine::Text*, int, std::string_view);
    // Default arguments are not part of a function pointer's type, so the loop has to pass a
    // prefix. With "+" the result is "+MAX", without the brackets used for a gain.
    for (Setter set : {Setter(PublicMethod::SetText_UnitHP_NextLevelOffset),
                       Setter(PublicMethod::SetText_UnitDamage_NextLevelOffset),
                       Setter(PublicMethod::SetText_UnitAttackSpeed_NextLevelOffset),
                       Setter(PublicMethod::SetText_UnitMovementSpeed_NextLevelOffset)}) {
        // Cleared each time, so a setter that writes nothing cannot pass on the text left by the
        // one before.
        text_->text.clear();
        set(text_, tid, "+");
        EXPECT_EQ(text_->text, "+MAX");
    }
}

TEST_F(RosterBindersTest, StatTextsUsePrefixSeparatorsAndDecimals) {
    const int tid = 16;
    // At level 1 the row's hit points are shown without any growth, so 12000 comes out as "12,000"
    // with its separator.
    Row(tid).HP = 12000;
    Row(tid).AtkSpd = 0.75f;
    Row(tid).MoveSpd = 2.0f;
    SetLevel(tid, 1);

    PublicMethod::SetText_UnitHP(text_, tid, "HP ");
    EXPECT_EQ(text_->text, "HP 12,000");
    PublicMethod::SetText_UnitLevel(text_, tid, "Lv.");
    EXPECT_EQ(text_->text, "Lv.1");
    PublicMethod::SetText_UnitAttackSpeed(text_, tid);
    EXPECT_EQ(text_->text, "0.75");
    PublicMethod::SetText_UnitMovementSpeed(text_, tid);
    EXPECT_EQ(text_->text, "2");
    PublicMethod::SetText_UnitPickMineral(text_, tid);
    EXPECT_EQ(text_->text, std::to_string(UI_UnitTable::Get(tid)->Mineral));

    // Without a unit row the level, hit points and name stay as they were.
    text_->text = "kept";
    PublicMethod::SetText_UnitLevel(text_, 9999);
    PublicMethod::SetText_UnitHP(text_, 9999);
    PublicMethod::SetText_UnitName(text_, 9999);
    EXPECT_EQ(text_->text, "kept");
}

TEST_F(RosterBindersTest, NameColourFollowsTheLockKind) {
    struct Case {
        int tid;
        engine::Color colour;
    };
    // These pin the lock kinds of the sample units, so a change in the table fails here and not as
    // a puzzling colour mismatch.
    ASSERT_TRUE(PublicMethod::IsCashTypeUnit(15));
    ASSERT_TRUE(PublicMethod::IsStageLockTypeUnit(5));
    ASSERT_TRUE(PublicMethod::IsBaseTypeUnit(1));
    const Case cases[] = {{15, AppDefine::unitNameColor_CashType},
                          {5, AppDefine::unitNameColor_Stage},
                          {1, AppDefine::unitNameColor_Default}};
    for (const Case& c : cases) {
        // Reset to grey each round, so a setter that leaves the colour alone cannot pass on the
        // previous unit's colour.
        text_->color = engine::Color{0.5f, 0.5f, 0.5f, 1};
        PublicMethod::SetText_UnitName(text_, c.tid, "> ");
        EXPECT_EQ(text_->color, c.colour) << c.tid;
        EXPECT_EQ(text_->text, "> " + Localization::GetText(UnitTable::Get(c.tid)->Name)) << c.tid;
    }
}

TEST_F(RosterBindersTest, LockAndUpgradeWidgetsFollowTheUnitState) {
    auto* lockButton = engine::GameObject::Create("Lock")->AddComponent<engine::Button>();
    auto* upgradeButton = engine::GameObject::Create("Upgrade")->AddComponent<engine::Button>();
    const int locked = 5;  // opened by a win of stage 2
    // For a stage-locked unit the lock type is the number of the stage itself, which is why 2 is
    // used below to find the stage's name and its record.
    ASSERT_EQ(PublicMethod::GetUnitLockType(locked), 2);

    PublicMethod::SetText_UnitLock(text_, locked);
    EXPECT_EQ(text_->text, StageTable::Get(2)->StageName);
    PublicMethod::SetButton_UnitLock(lockButton, locked);
    EXPECT_TRUE(lockButton->gameObject()->activeSelf());
    PublicMethod::SetButton_UnitUpgrade(upgradeButton, locked);
    EXPECT_FALSE(upgradeButton->gameObject()->activeSelf());

    // A cleared difficulty of 1 records the win. The widgets do not follow by themselves; both
    // setters have to be called again.
    GameSaveData::Data().GetStageData(2).clearedDifficulty = 1;
    PublicMethod::SetButton_UnitLock(lockButton, locked);
    EXPECT_FALSE(lockButton->gameObject()->activeSelf());
    PublicMethod::SetButton_UnitUpgrade(upgradeButton, locked);
    EXPECT_TRUE(upgradeButton->gameObject()->activeSelf());
    SetLevel(locked, Row(locked).MaxLv);
    PublicMethod::SetButton_UnitUpgrade(upgradeButton, locked);
    EXPECT_FALSE(upgradeButton->gameObject()->activeSelf()) << "no upgrade at the highest level";

    // The text still holds the stage name from above, so an empty result shows that the setter
    // clears it and does not merely skip the unit.
    PublicMethod::SetText_UnitLock(text_, 1);
    EXPECT_EQ(text_->text, "") << "a base unit has no unlocking stage";
}

TEST_F(RosterBindersTest, SkillIconsShowTheSetColumnsOnly) {
    const int tid = 7;  // two skill icons
    ASSERT_EQ(PublicMethod::GetUnitSkillDebuffCount(tid), 2);
    auto* image = engine::GameObject::Create("Skill")->AddComponent<engine::Image>();
    for (int i = 0; i < 5; ++i) {
        // Each icon starts in the opposite state: 0 and 1 hidden, 2 to 4 shown. The setter
        // therefore has to switch it both ways to pass.
        PublicMethod::SetActive(image, i >= 2);
        PublicMethod::SetImage_UnitInfoSkillIcon(image, tid, i);
        EXPECT_EQ(image->gameObject()->activeSelf(), i < 2) << "icon " << i;
    }
    // Shown again first, because the last round left the image hidden and the check would pass
    // without the setter doing anything.
    PublicMethod::SetActive(image, true);
    PublicMethod::SetImage_UnitInfoSkillIcon(image, tid, 5);
    EXPECT_FALSE(image->gameObject()->activeSelf()) << "an index past the five columns shows nothing";
}

// Passes by getting through every call without a crash, as there is no widget to read back. Unit 5
// is used for the lock setters because it has an unlocking stage, which unit 1 lacks.
TEST_F(RosterBindersTest, AbsentWidgetsAreIgnored) {
    PublicMethod::SetText(nullptr, "x");
    PublicMethod::SetText_UnitName(nullptr, 1);
    PublicMethod::SetText_UnitLevel(nullptr, 1);
    PublicMethod::SetText_UnitPickMineral(nullptr, 1);
    PublicMethod::SetText_UnitHP(nullptr, 1);
    PublicMethod::SetText_UnitDamage(nullptr, 1);
    PublicMethod::SetText_UnitAttackSpeed(nullptr, 1);
    PublicMethod::SetText_UnitMovementSpeed(nullptr, 1);
    PublicMethod::SetText_UnitHP_NextLevelOffset(nullptr, 1);
    PublicMethod::SetText_UnitLevelupGemAmount(nullptr, 1);
    PublicMethod::SetText_UnitLock(nullptr, 5);
    PublicMethod::SetImage_UnitIcon(nullptr, 1);
    PublicMethod::SetImage_UnitInfoSkillIcon(nullptr, 1, 0);
    PublicMethod::SetButton_UnitUpgrade(nullptr, 1);
    PublicMethod::SetButton_UnitLock(nullptr, 5);
    SUCCEED();
}

}  // namespace
}  // namespace stage_test

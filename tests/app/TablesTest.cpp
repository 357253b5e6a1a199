/*
 * Follows design tables from raw text to typed rows. SplitString cuts a line into fields, the
 * Parse functions convert them, LoadFile turns one text into a table's rows, and GameDataGenerator
 * loads all eight tables in a fixed order. Text comes through a loader callback that returns
 * nothing for a missing file, so the tests can read fixture files, use strings in memory or make
 * one path fail. A bad row is skipped and logged while the load still succeeds; a missing file
 * makes it fail. The rows live in static tables shared by all tests, so the fixture unloads them
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/GameText.h"
#include "engine/Log.h"
#include "engine/Resources.h"

using namespace BattleGame;

namespace {

using Fields = std::vector<std::string>;

const std::string kFixtureRoot = std::string(BATTLEGAME_TEST_DATA_DIR) + "/app";

// The fixture tables under tests/data/app/Table, with some paths made to fail.
GameDataGenerator::LoadTextDel FixtureLoader(std::string missing = {}) {
    // Captures the path by value, because the returned loader outlives this call.
    return [missing](std::string_view path) -> std::optional<engine::TextAsset> {
        if (path == missing) return std::nullopt;
        return engine::Resources::LoadText(path);
    };
}

GameDataGenerator::LoadTextDel MemoryLoader(std::map<std::string, std::string> files) {
    // The loader keeps its own copy of the map, so callers can pass a temporary one.
    return [files](std::string_view path) -> std::optional<engine::TextAsset> {
        auto it = files.find(std::string(path));
        // A path that is not in the map acts as a missing file, which differs from a file with
        // empty text.
        if (it == files.end()) return std::nullopt;
        return engine::TextAsset{it->first, it->second};
    };
}

const std::string kHeader = "TID,CodeName\r\nint,string\r\nnote\r\n\r\n";

// Returns the ids in table order, so comparisons with it check the order of the rows as well as
// which ones were kept.
std::vector<int> StatueTids() {
    std::vector<int> tids;
    for (const StatueTable& row : StatueTable::dicTable) tids.push_back(row.TID);
    return tids;
}

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(kFixtureRoot);
        // Rows left by a test outside this fixture would otherwise be mixed in or make ids count
        // as repeated.
        generator.Unload();
    }
    void TearDown() override {
        generator.Unload();
        engine::Resources::SetRoot({});
    }
    GameDataGenerator generator;
};

TEST(SplitStringTest, FieldsOfOneLine) {
    struct Case {
        const char* line;
        Fields fields;
    };
    // A comma always leads to another field, so "a,b," has three, the last one empty. A lone CR
    // ends one empty field, while a line with nothing in it has no fields at all; the loader
    // relies on that difference to tell a bad row from a blank line. Quotes are dropped and keep
    // the commas between them.
    const Case cases[] = {
        {"a,\"b,c\",d\r", {"a", "b,c", "d"}},
        {"a,b\r", {"a", "b"}},
        {"a,b", {"a", "b"}},               // lost CR: the last field is still there
        {"a,b,", {"a", "b", ""}},          // same as "a,b,\r"
        {"a,b,\r", {"a", "b", ""}},
        {",,\r", {"", "", ""}},
        {"\r", {""}},
        {"", {}},
        {"x\"\"y\r", {"xy"}},              // a doubled quote gives nothing
        {"\"a\"b,c\r", {"ab", "c"}},       // quotes around part of a field
        {"\"a,\rb\"\r", {"a,", "b"}},      // a CR ends the field even inside quotes
        {"a\rb", {"a", "b"}},
        {" a , b \r", {" a ", " b "}},
    };
    for (const Case& c : cases) EXPECT_EQ(GameDataGenerator::SplitString(c.line), c.fields) << c.line;
}

TEST(FieldConversionTest, NumbersAndFlags) {
    using namespace table_detail;
    struct IntCase {
        const char* text;
        bool ok;
        int value;
    };
    // The whole text must be a number, so "5x" and "1.0" fail, while spaces around it and one
    // leading sign are accepted. The limits are those of a 32-bit int: -2147483648 just fits, and
    // 2147483648 is one too large.
    for (const IntCase& c : std::vector<IntCase>{{"42", true, 42},
                                                 {"+5", true, 5},
                                                 {" -7 ", true, -7},
                                                 {"-2147483648", true, INT32_MIN},
                                                 {"2147483648", false, 0},
                                                 {"", false, 0},
                                                 {"5x", false, 0},
                                                 {"1.0", false, 0},
                                                 {"+-1", false, 0}}) {
        int v = 0;
        EXPECT_EQ(ParseInt(c.text, v), c.ok) << c.text;
        // The value is compared only after a success; the test makes no demand on what a failed
        // conversion leaves behind.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    };
    // 1e39 is beyond the largest float, about 3.4e38, and is refused, not turned into infinity.
    // The words "inf" and "nan" and a decimal comma are refused too.
    for (const FloatCase& c : std::vector<FloatCase>{{"1.5", true, 1.5f},
                                                     {"-.25", true, -0.25f},
                                                     {"+2", true, 2.0f},
                                                     {"1e3", true, 1000.0f},
                                                     {"0.1", true, 0.1f},
                                                     {"1e39", false, 0},
                                                     {"inf", false, 0},
                                                     {"nan", false, 0},
                                                     {"1,5", false, 0},
                                                     {"", false, 0}}) {
        float v = 0;
        EXPECT_EQ(ParseFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            // Compares exactly: "0.1" must give the same float as the literal 0.1f.
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    struct BoolCase {
        const char* text;
        bool ok;
        bool value;
    };
    // A flag is a number from 0 to 255, and anything but 0 is true. Both 256 and -1 fall outside,
    // and words are not accepted.
    for (const BoolCase& c : std::vector<BoolCase>{
             {"0", true, false}, {"1", true, true}, {"2", true, true}, {"255", true, true},
             {"256", false, false}, {"-1", false, false}, {"true", false, false}}) {
        bool v = false;
        EXPECT_EQ(ParseBool(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(TablesTest, LoadsEveryTableWithTypedColumnsInFileOrder) {
    engine::LogCapture log;
    ASSERT_TRUE(generator.Initialize(FixtureLoader()));
    // The fixture rows are all well formed, so a skipped row here means that a column was read
    // wrongly.
    EXPECT_EQ(log.Count("row skipped"), 0);

    std::vector<int> unitOrder;
    for (const UnitTable& u : UnitTable::dicTable) unitOrder.push_back(u.TID);
    EXPECT_EQ(unitOrder, (std::vector<int>{30, 10, 20}));  // file order, not id order

    const UnitTable* archer = UnitTable::Get(10);
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->ModelTemplate, "Unit/Archer");
    EXPECT_EQ(archer->ShotTemplate, 2);
    EXPECT_EQ(archer->AtkSpd, 0.8f);
    EXPECT_EQ(archer->LP_NumOfTarget, 0.25f);
    EXPECT_EQ(archer->LP_Range, 0.1f);  // last column, before the CR
    // Ids are looked up by value, not by position: unit 30 is the first row of the file.
    EXPECT_EQ(UnitTable::Get(30)->ShotTemplate, -1);
    EXPECT_EQ(UnitTable::Get(99), nullptr);

    // Columns 10 and 11 have no field: the economy columns after them keep their places.
    const UI_UnitTable* ui = UI_UnitTable::Get(30);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->LockedType_BACKUP, 0);
    EXPECT_EQ(ui->BaseLevelUpGem, 10);
    EXPECT_EQ(ui->SkillIcon_2, "Skill_B");
    EXPECT_EQ(ui->SkillIcon_3, "");
    EXPECT_EQ(ui->CamOffsetZ, -4.25f);
    EXPECT_EQ(UI_UnitTable::Get(20)->LockedType, 1001);

    // The comma belongs to the name; a field can hold one only when it is quoted in the file.
    EXPECT_EQ(SkillTable::Get(2)->HitEffectTemplate, "FX/Splash,Big");
    EXPECT_EQ(SkillTable::Get(2)->Knockback_AddForceY, 150);
    EXPECT_EQ(SkillTable::Get(1)->Splash, -1.0f);
    EXPECT_EQ(StageTable::Get(2)->SceneName, "Stage_1_2");
    EXPECT_EQ(StageTable::Get(2)->Hard_GemFactor, 0.7f);
    EXPECT_EQ(StageGroupTable::Get(2)->RewardStatueTID_Hell, 106);
    EXPECT_EQ(StatueTable::Get(101)->BuffStat, StatueBuffType::Reduce);
    EXPECT_EQ(GameText::Get("Text_Hello")->Ara, "hello-Ara");
    EXPECT_EQ(GameText::Get("Text_Lines")->Kor, "A\\nB");  // the lookup, not the table, makes the line break

    // Sound ids are exact: letter case makes another sound. Overlap 0 / 2 read as flags.
    ASSERT_NE(SoundTable::Get("Hit"), nullptr);
    ASSERT_NE(SoundTable::Get("hit"), nullptr);
    EXPECT_EQ(SoundTable::Get("Hit")->File, "Sound/hit_heavy");
    EXPECT_FALSE(SoundTable::Get("Hit")->Overlap);
    EXPECT_TRUE(SoundTable::Get("hit")->Overlap);
    EXPECT_EQ(SoundTable::Get("HIT"), nullptr);
}

TEST_F(TablesTest, InitialisingAgainAfterUnloadGivesTheSameTables) {
    ASSERT_TRUE(generator.Initialize(FixtureLoader()));
    const std::size_t units = UnitTable::dicTable.size();
    const std::size_t texts = GameText::dicTable.size();
    engine::LogCapture log;
    generator.Unload();
    EXPECT_TRUE(UnitTable::dicTable.empty());
    ASSERT_TRUE(generator.Initialize(FixtureLoader()));
    EXPECT_EQ(UnitTable::dicTable.size(), units);
    EXPECT_EQ(GameText::dicTable.size(), texts);
    // If Unload had left rows behind, the second load would report them as repeated ids.
    EXPECT_EQ(log.Count("row skipped"), 0);
}

TEST_F(TablesTest, FirstMissingTableStopsLoadingAndKeepsTheTablesBefore) {
    // This is the order in which Initialize loads the tables, and sizes below must list them in
    // the same order.
    const char* order[] = {"GameText",        "SkillTable", "UI_UnitTable", "UnitTable",
                           "StageGroupTable", "StageTable", "StatueTable",  "SoundTable"};
    const std::function<std::size_t()> sizes[] = {
        [] { return GameText::dicTable.size(); },        [] { return SkillTable::dicTable.size(); },
        [] { return UI_UnitTable::dicTable.size(); },    [] { return UnitTable::dicTable.size(); },
        [] { return StageGroupTable::dicTable.size(); }, [] { return StageTable::dicTable.size(); },
        [] { return StatueTable::dicTable.size(); },     [] { return SoundTable::dicTable.size(); },
    };
    for (int missing = 0; missing < 8; ++missing) {
        SCOPED_TRACE(order[missing]);
        // Each round leaves the tables before the missing one filled, so they are emptied before
        // the next.
        generator.Unload();
        engine::LogCapture log;
        EXPECT_FALSE(generator.Initialize(FixtureLoader(std::string("Table/") + order[missing])));
        // With UnitTable missing (index 3), the three tables before it hold rows, and it and the
        // four after it are empty.
        for (int t = 0; t < 8; ++t) EXPECT_EQ(sizes[t]() > 0, t < missing) << order[t];
        // One message only, as nothing after the first missing table is tried.
        ASSERT_EQ(log.Count("Load Fail"), 1);
        bool found = false;
        for (const auto& [level, text] : log.lines())
            if (text == std::string(order[missing]) + " Load Fail") found = level == engine::LogLevel::Error;
        EXPECT_TRUE(found);
    }
}

TEST_F(TablesTest, MalformedRowsAreSkippedAndNamed) {
    const std::string file = "h\r\nh\r\nh\r\nh\r\n"
                             "1,First,T,I,Reduce,1.5\r\n"        // line 5
                             "2,A,T,I,Dmg\r\n"                   // too few fields
                             "x3,A,T,I,Dmg,1\r\n"                // bad int
                             "4,A,T,I,Dmg,abc\r\n"               // bad float
                             "5,A,T,I,Dmg,\r\n"                  // empty number
                             "\r\n"                              // CR only: one empty field
                             "1,Second,T,I,Spd,9\r\n"            // repeated TID
                             "99999999999,A,T,I,Dmg,1\r\n"       // out of int range
                             "7,Last,T,I,Spd,2,extra\r\n"        // extra fields are fine
                             "\x1B[2J\xFF,A,T,I,Dmg,1\r\n";      // binary: shown escaped
    engine::LogCapture log;
    ASSERT_TRUE(StatueTable::LoadFile(MemoryLoader({{"Table/StatueTable", file}})));
    EXPECT_EQ(StatueTids(), (std::vector<int>{1, 7}));
    EXPECT_EQ(StatueTable::Get(1)->CodeName, "First");  // the first of a repeated TID wins

    const std::pair<int, const char*> skipped[] = {
        {6, "too few fields (5 of 6)"}, {7, "column 0 (TID) is not an integer: \"x3\""},
        {8, "column 5 (Value) is not a number"}, {9, "column 5 (Value)"}, {10, "too few fields (1 of 6)"},
        {11, "repeated TID \"1\""}, {12, "column 0 (TID)"},
        {14, "column 0 (TID) is not an integer: \"\\x1B[2J\\xFF\""}};
    for (const auto& [line, reason] : skipped)
        EXPECT_EQ(log.Count(engine::Format("StatueTable line {0}: row skipped, {1}", line, reason)), 1) << line;
    EXPECT_EQ(log.Count("row skipped"), 8);
    for (const auto& [level, text] : log.lines()) EXPECT_EQ(level, engine::LogLevel::Error) << text;

    // The load succeeds although its only row is dropped, since success means that the file was
    // found. 256 is one above the largest flag.
    EXPECT_TRUE(SoundTable::LoadFile(MemoryLoader({{"Table/SoundTable", "h\nh\nh\nh\nS,f,256,1,0,0\r\n"}})));
    EXPECT_TRUE(SoundTable::dicTable.empty());
    EXPECT_EQ(log.Count("column 2 (Overlap) is not a flag (0 to 255): \"256\""), 1);
}

TEST_F(TablesTest, HeaderLinesAndLineEnds) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> tids;
    };
    // Header lines are counted, not inspected: in the fifth-line case the first line looks like a
    // row but is skipped, and only 9 is read. A text shorter than four lines gives no rows and no
    // error. Lines between rows that hold nothing at all are passed over without a message, unlike
    // a line with only a CR.
    const Case cases[] = {
        {"header only", kHeader, {}},
        {"shorter than the header", "a\r\nb\r\n", {}},
        {"empty file", "", {}},
        {"blank header lines", "\r\n\r\n\r\n\r\n8,A,T,I,Dmg,1\r\n", {8}},
        {"fifth line is the first row", "1,A,T,I,Dmg,1\r\n\n\n\n9,A,T,I,Dmg,1\r\n", {9}},
        {"no final line feed", kHeader + "1,A,T,I,Dmg,1\r\n2,A,T,I,Dmg,1\r", {1, 2}},
        {"lost carriage returns", kHeader + "1,A,T,I,Dmg,1\n2,A,T,I,Dmg,1\n", {1, 2}},
        {"empty lines between rows", kHeader + "1,A,T,I,Dmg,1\r\n\n2,A,T,I,Dmg,1\r\n\n", {1, 2}},
    };
    for (const Case& c : cases) {
        // Ids 1 and 2 come back in several cases and would count as repeated if the rows of the
        // case before were still there.
        StatueTable::UnloadFile();
        engine::LogCapture log;
        EXPECT_TRUE(StatueTable::LoadFile(MemoryLoader({{"Table/StatueTable", c.text}}))) << c.what;
        EXPECT_EQ(StatueTids(), c.tids) << c.what;
        EXPECT_EQ(log.Count("row skipped"), 0) << c.what;
    }
    // A missing file and a null loader both give false, while the empty file above loads with no
    // rows.
    EXPECT_FALSE(StatueTable::LoadFile(MemoryLoader({})));
    EXPECT_FALSE(StatueTable::LoadFile(nullptr));
}

}  // namespace

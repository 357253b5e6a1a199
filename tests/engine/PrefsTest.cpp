/*
 * Checks a key-value store of ints, floats and strings that is kept in one JSON file. Setters and
 * deletes write the file without a separate save call, so the tests follow them with Reload, which
 * reads the file again, to tell what was stored from what was merely in memory. Other tests write
 * a broken file or make a write fail, then look at the values, the log lines and the files left in
 * the directory. The store, its path and the write fault are process-wide, so the fixture gives
 * each test a fresh directory and resets the paths and the fault afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace fs = std::filesystem;

namespace {

using engine::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and pattern holds
        // the real directory name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.json";
        Prefs::SetFilePath(file_);
    }
    void TearDown() override {
        // These settings outlive the fixture object; left set, a fault or a path into the removed
        // directory would leak into the next test.
        engine::SetWriteFaultForTests({});
        Prefs::SetFilePath({});
        engine::Application::SetPersistentDataPath({});
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    fs::path file_;
};

TEST_F(PrefsTest, SetGetHasDelete) {
    // Without a default argument a missing int reads as 0, so HasKey is needed to tell it from a
    // stored 0.
    EXPECT_EQ(Prefs::GetInt("gold"), 0);
    EXPECT_EQ(Prefs::GetInt("gold", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(Prefs::GetString("name", "none"), "none");
    EXPECT_FALSE(Prefs::HasKey("gold"));

    Prefs::SetInt("gold", 42);
    Prefs::SetFloat("volume", 0.1f);
    Prefs::SetString("name", "Ari");
    EXPECT_EQ(Prefs::GetInt("gold"), 42);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(Prefs::GetString("name"), "Ari");
    EXPECT_TRUE(Prefs::HasKey("gold"));
    EXPECT_TRUE(Prefs::HasKey("volume"));

    Prefs::DeleteKey("gold");
    EXPECT_FALSE(Prefs::HasKey("gold"));
    EXPECT_EQ(Prefs::GetInt("gold", 7), 7);
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("gold"));  // the delete reached the file
    EXPECT_TRUE(Prefs::HasKey("name"));

    Prefs::DeleteAll();
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("volume"));
    EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST_F(PrefsTest, TypesAreSeparateNamespaces) {
    Prefs::SetInt("k", 5);
    Prefs::SetString("k", "text");
    EXPECT_EQ(Prefs::GetInt("k"), 5);
    EXPECT_EQ(Prefs::GetString("k"), "text");
    // "k" exists as an int and as a string, yet the float lookup finds nothing and returns the
    // default, without converting.
    EXPECT_EQ(Prefs::GetFloat("k", 9.0f), 9.0f);
    EXPECT_EQ(Prefs::GetString("only_int_key", "d"), "d");
    Prefs::SetInt("only_int_key", 1);
    EXPECT_EQ(Prefs::GetString("only_int_key", "d"), "d");
    // One DeleteKey removes the name from every type: both the 5 and the "text" are gone.
    Prefs::DeleteKey("k");
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k", "gone"), "gone");
}

TEST_F(PrefsTest, ValuesSurviveReload) {
    const std::string awkward = "quote \" backslash \\ newline \n 한국어 {0}";
    // Values that a careless text format would lose: the ends of the int range, 1/3, which needs
    // about nine significant digits to read back as the same float, and the smallest denormal,
    // which could round to zero.
    Prefs::SetInt("min", std::numeric_limits<int>::min());
    Prefs::SetInt("max", std::numeric_limits<int>::max());
    Prefs::SetFloat("third", 1.0f / 3.0f);
    Prefs::SetFloat("big", std::numeric_limits<float>::max());
    Prefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    Prefs::SetString("text", awkward);
    // Keys need the same escaping as values, or these quotes would end the JSON string early.
    Prefs::SetString("key with \"quotes\"", "v");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(Prefs::GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(Prefs::GetFloat("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(Prefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Prefs::GetString("text"), awkward);
    EXPECT_EQ(Prefs::GetString("key with \"quotes\""), "v");
}

TEST_F(PrefsTest, NonFiniteFloatIsRefused) {
    Prefs::SetFloat("f", 2.0f);
    engine::LogCapture capture;
    // JSON has no way to write infinity. The call must leave the earlier 2.0 in place, in the file
    // as well, which the Reload below confirms.
    Prefs::SetFloat("f", std::numeric_limits<float>::infinity());
    EXPECT_TRUE(capture.Contains("refused"));
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetFloat("f"), 2.0f);
}

TEST_F(PrefsTest, DefaultFileIsInDataDirectory) {
    engine::Application::SetPersistentDataPath(dir_ / "data");
    // An empty path selects the default, prefs.json under the persistent data path. The test does
    // not create the "data" directory itself, so the calls under test have to.
    Prefs::SetFilePath({});
    Prefs::SetInt("x", 3);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "prefs.json"));
}

TEST_F(PrefsTest, CrashMidWriteKeepsPreviousFile) {
    // Both stages come before the new file takes the old one's name, so prefs.json must still hold
    // level 1 after either.
    for (const char* stage : {"after_partial_write", "before_rename"}) {
        Prefs::SetInt("level", 1);
        // The hook is asked at each named stage of a write; returning true makes the write stop
        // there, as a crash would.
        engine::SetWriteFaultForTests([stage](std::string_view s) { return s == stage; });
        {
            // Has its own scope so that the expected "cannot save" line is not in the later
            // capture, which must stay empty.
            engine::LogCapture capture;
            Prefs::SetInt("level", 2);
            EXPECT_TRUE(capture.Contains("cannot save")) << stage;
        }
        engine::SetWriteFaultForTests({});
        // Restarting after the crash: the old value, and the leftover temp file does not matter.
        engine::LogCapture capture;
        // Stands for the restart: whatever the failed SetInt left in memory is dropped and the
        // value comes from the file.
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("level"), 1) << stage;
        EXPECT_TRUE(capture.lines().empty()) << stage;
        bool tempLeft = false;
        // A stopped write leaves its temp file behind. Finding one proves that the fault struck
        // after the temp file was created, not before the write began.
        for (const auto& e : fs::directory_iterator(dir_))
            tempLeft |= e.path().filename().string().find(".tmp-") != std::string::npos;
        EXPECT_TRUE(tempLeft) << stage;
    }
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideWithoutReplacingAnEarlierOne) {
    // The last two are valid JSON of the wrong shape: an array at the top, and an array where the
    // "int" section needs an object. Both count as damage to the whole file.
    const std::string damaged[] = {
        "{\"int\":{\"a\":1",  // cut short
        "not json at all",
        "[1,2,3]",
        "{\"int\":[]}",
    };
    for (std::size_t i = 0; i < std::size(damaged); ++i) {
        const std::string& text = damaged[i];
        // Copies are numbered from 1 and earlier ones stay, so the third text (i = 2) must land in
        // prefs.json.corrupt-3.
        const fs::path kept = dir_ / ("prefs.json.corrupt-" + std::to_string(i + 1));
        ASSERT_TRUE(engine::WriteFileAtomic(file_, text));
        engine::LogCapture capture;
        Prefs::Reload();
        EXPECT_EQ(capture.Count("damaged"), 2) << text;  // the problem and where the file went
        EXPECT_EQ(capture.Count(kept.string()), 1) << text;
        EXPECT_FALSE(Prefs::HasKey("a")) << text;
        EXPECT_EQ(engine::ReadFile(kept), text);
        // Saving again does not touch the kept copy.
        Prefs::SetInt("b", 1);
        EXPECT_EQ(engine::ReadFile(kept), text);
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("b"), 1);
        Prefs::DeleteAll();
    }
    // Looks at all four copies again at the end, since a later round could have overwritten an
    // earlier one.
    for (std::size_t i = 0; i < std::size(damaged); ++i)
        EXPECT_EQ(engine::ReadFile(dir_ / ("prefs.json.corrupt-" + std::to_string(i + 1))), damaged[i]);
}

TEST_F(PrefsTest, ValueOfTheWrongTypeIsDroppedAndTheOthersKept) {
    struct Case {
        std::string section;
        std::string key;  // as written in the JSON text
        std::string value;
        std::string warning;
    };
    const Case cases[] = {
        {"int", "a", "\"x\"", "int \"a\" is not a 32-bit integer"},
        {"int", "a", "10000000000", "int \"a\" is not a 32-bit integer"},  // does not fit 32 bits
        {"int", "a", "1.5", "int \"a\" is not a 32-bit integer"},
        {"float", "a", "1e300", "float \"a\" is not a finite float"},  // does not fit a float
        {"float", "a", "null", "float \"a\" is not a finite float"},
        {"string", "a", "5", "string \"a\" is not a string"},
        {"string", "a\\u001b[2J", "[1]", "string \"a\\x1B[2J\" is not a string"},  // the key shown escaped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section + " " + c.value);
        // Beside good values of its own kind and of the others.
        auto section = [&](const std::string& name, const std::string& good) {
            return "\"" + name + "\":{" + good + (name == c.section ? ",\"" + c.key + "\":" + c.value : "") +
                   "}";
        };
        const std::string text = "{" + section("int", "\"level\":7") + "," +
                                 section("float", "\"volume\":0.5") + "," +
                                 section("string", "\"name\":\"Ari\"") + "}";
        ASSERT_TRUE(engine::WriteFileAtomic(file_, text));
        engine::LogCapture capture;
        Prefs::Reload();
        // Exactly one line: the bad value is reported once and the good values beside it cause no
        // noise.
        ASSERT_EQ(capture.lines().size(), 1u) << text;
        EXPECT_EQ(capture.lines()[0].first, engine::LogLevel::Warning);
        EXPECT_NE(capture.lines()[0].second.find(c.warning + "; that value is dropped"), std::string::npos)
            << capture.lines()[0].second;
        EXPECT_EQ(Prefs::GetInt("level"), 7);
        EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
        EXPECT_EQ(Prefs::GetString("name"), "Ari");
        EXPECT_EQ(Prefs::HasKey("a"), false);
        // One bad value does not make the file damaged, so nothing is set aside, unlike a file
        // that cannot be parsed or has the wrong shape.
        EXPECT_FALSE(fs::exists(dir_ / "prefs.json.corrupt-1"));
    }
}

TEST_F(PrefsTest, MissingSectionsAndExtraKeysAreFine) {
    // Has no "int" or "float" section and one unknown key. Neither may warn, so a file with more
    // or fewer parts still loads.
    ASSERT_TRUE(engine::WriteFileAtomic(file_, "{\"string\":{\"s\":\"v\"},\"future\":1}"));
    engine::LogCapture capture;
    Prefs::Reload();
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(Prefs::GetString("s"), "v");
}

}  // namespace

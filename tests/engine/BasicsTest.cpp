// Formatting, atomic files, the random source and the application services.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace fs = std::filesystem;

namespace basics_test {
// Checks the engine's basic services: text formatting, atomic file writes, random numbers and the
// application settings. Formatting and random tests run on plain values, while file tests work in
// a temporary directory that is made before and deleted after each test. Application tests build
// on that directory and also put back environment variables and overrides, because that state
// belongs to the whole process and would leak into later tests. Seeds, write faults and handlers
// are global too, so a test sets what it needs before using it.
enum class Camp { Player, Enemy };
// Lives in the namespace of Camp, where argument-dependent lookup can find it. The "display
// string" row of the format table relies on this text instead of a number.
std::string ToDisplayString(const Camp& c) {
    return c == Camp::Player ? "Player" : "Enemy";
}
}  // namespace basics_test

namespace {

using engine::Format;

// A fresh directory per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing X characters in place, so the pattern has to be a writable
        // string and is copied to dir_ after the call.
        std::string pattern = (fs::temp_directory_path() / "basics-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Clears the write fault here as well, so that a test that stops early at a failed
        // assertion cannot leave a hook pointing at its dead locals.
        engine::SetWriteFaultForTests({});
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of the teardown.
        fs::remove_all(dir_, ec);
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with a whole expected list. Subdirectories are listed but not entered.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

// ---- Format ----

struct FormatCase {
    // Printed when the row fails, since the two texts alone may not show which rule broke.
    const char* what;
    // Filled while the table is built, so the Format calls have run before the first comparison.
    std::string actual;
    std::string expected;
};

TEST(FormatTest, Table) {
    // A typed null pointer, so that Format receives a null text and not a nullptr_t. It prints as
    // empty.
    const char* nullText = nullptr;
    // Rows go from valid placeholders to broken ones. {0,8:N1} first turns 1234.56 into "1,234.6",
    // seven characters, then pads it to eight. Hex width follows the argument's type: -1 as int
    // gives eight digits, -2 as int8 gives two. Exponents start at a type-dependent size: float
    // 1e7 prints as 1E+07 but double 1e14 as plain digits. A broken placeholder is copied and
    // scanning goes on, so "{0 {0}" with 5 gives "{0 5".
    const FormatCase cases[] = {
        // Placeholders and alignment.
        {"index", Format("{0}", 5), "5"},
        {"reordered", Format("{1}-{0}", "a", std::string("b")), "b-a"},
        {"repeated", Format("{0}{0}", 'x'), "xx"},
        {"no args", Format("plain"), "plain"},
        {"right align", Format("[{0,5}]", 42), "[   42]"},
        {"left align", Format("[{0,-5}]", 42), "[42   ]"},
        {"align narrower than text", Format("[{0,2}]", "abcd"), "[abcd]"},
        {"align and format", Format("[{0,8:N1}]", 1234.56), "[ 1,234.6]"},
        {"spaces inside", Format("[{0 , 4}]", 7), "[   7]"},
        // Group separators, fixed, rounding halves away from zero.
        {"N0", Format("{0:N0}", 1234567), "1,234,567"},
        {"N0 small", Format("{0:N0}", 999), "999"},
        {"N2 double", Format("{0:N2}", 1234.5), "1,234.50"},
        {"N default 2", Format("{0:N}", 3), "3.00"},
        {"N0 half up", Format("{0:N0}", 2.5), "3"},
        {"N0 half negative", Format("{0:N0}", -2.5), "-3"},
        {"N0 carry", Format("{0:N0}", 999.5), "1,000"},
        {"N0 int64 min", Format("{0:N0}", std::numeric_limits<std::int64_t>::min()),
         "-9,223,372,036,854,775,808"},
        {"N0 uint64 max", Format("{0:N0}", std::numeric_limits<std::uint64_t>::max()),
         "18,446,744,073,709,551,615"},
        {"F2 exact half", Format("{0:F2}", 0.125), "0.13"},
        {"F2 below half", Format("{0:F2}", 1.005), "1.00"},  // 1.005 is stored as 1.00499999...
        {"F2 float", Format("{0:F2}", 2.5f), "2.50"},
        {"F0 int", Format("{0:F0}", -12), "-12"},
        {"F1 no group", Format("{0:F1}", 12345.67), "12345.7"},
        {"F2 tiny negative", Format("{0:F2}", -0.001), "0.00"},
        {"lowercase f", Format("{0:f1}", 0.25), "0.3"},
        // Zero-padded integers, percent, hex.
        {"D3", Format("{0:D3}", 7), "007"},
        {"D3 negative", Format("{0:D3}", -7), "-007"},
        {"D2 wider", Format("{0:D2}", 12345), "12345"},
        {"timer", Format("{0:D2}:{1:D2}.{2}", 3, 7, 5), "03:07.5"},
        {"P0", Format("{0:P0}", 0.5), "50%"},
        {"P1", Format("{0:P1}", 0.12345f), "12.3%"},
        {"P2 int", Format("{0:P}", 1), "100.00%"},
        {"X", Format("{0:X}", 255), "FF"},
        {"x4", Format("{0:x4}", 255), "00ff"},
        {"X negative int", Format("{0:X}", -1), "FFFFFFFF"},
        {"X negative int8", Format("{0:X}", std::int8_t{-2}), "FE"},
        {"X int64", Format("{0:X}", std::int64_t{-1}), "FFFFFFFFFFFFFFFF"},
        // Booleans, characters, texts, display strings.
        {"true", Format("{0}", true), "True"},
        {"false", Format("{0}", false), "False"},
        {"bool ignores format", Format("{0:N2}", true), "True"},
        {"string ignores format", Format("{0:D3}", "ab"), "ab"},
        {"string_view", Format("<{0}>", std::string_view("sv")), "<sv>"},
        {"null text", Format("<{0}>", nullText), "<>"},
        {"uint8 is a number", Format("{0}", std::uint8_t{65}), "65"},
        {"display string", Format("{0} vs {1}", basics_test::Camp::Player, basics_test::Camp::Enemy),
         "Player vs Enemy"},
        // Shortest round-trip floats.
        {"float 1.5", Format("{0}", 1.5f), "1.5"},
        {"float 0.1", Format("{0}", 0.1f), "0.1"},
        {"float 3", Format("{0}", 3.0f), "3"},
        {"float 1e20", Format("{0}", 1e20f), "1E+20"},
        {"float 1e7", Format("{0}", 1e7f), "1E+07"},
        {"float 1234567", Format("{0}", 1234567.0f), "1234567"},
        {"float 2^24", Format("{0}", 16777216.0f), "16777216"},
        {"float 1e-4", Format("{0}", 0.0001f), "0.0001"},
        {"float 1e-5", Format("{0}", 0.00001f), "1E-05"},
        {"float negative", Format("{0}", -2.25f), "-2.25"},
        {"float max", Format("{0}", std::numeric_limits<float>::max()), "3.4028235E+38"},
        {"float nan", Format("{0}", std::nanf("")), "NaN"},
        {"float -inf", Format("{0}", -std::numeric_limits<float>::infinity()), "-Infinity"},
        {"double 0.1", Format("{0}", 0.1), "0.1"},
        {"double third", Format("{0}", 1.0 / 3.0), "0.3333333333333333"},
        {"double 1e15", Format("{0}", 1e15), "1E+15"},
        {"double 1e14", Format("{0}", 1e14), "100000000000000"},
        {"double tiny", Format("{0}", 1.5e-300), "1.5E-300"},
        // Escapes.
        {"escaped braces", Format("{{0}}"), "{0}"},
        {"escape around arg", Format("{{{0}}}", 5), "{5}"},
        // Bad formats stay as written.
        {"index out of range", Format("a{1}b", 5), "a{1}b"},
        {"no args at all", Format("x{0}y"), "x{0}y"},
        {"unclosed", Format("a{0", 5), "a{0"},
        {"unclosed format", Format("a{0:N2", 5), "a{0:N2"},
        {"not an index", Format("{x}", 5), "{x}"},
        {"empty braces", Format("{}", 5), "{}"},
        {"lone close", Format("a}b", 5), "a}b"},
        {"unknown format", Format("{0:Q}", 5), "{0:Q}"},
        {"D on a float", Format("{0:D2}", 1.5), "{0:D2}"},
        {"X on a float", Format("{0:X}", 1.5f), "{0:X}"},
        {"bad alignment", Format("{0,}", 5), "{0,}"},
        {"huge precision", Format("{0:N999}", 5), "{0:N999}"},
        {"huge alignment", Format("{0,99999999}", 5), "{0,99999999}"},
        {"bad then good", Format("{0 {0}", 5), "{0 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Uses two kinds of bad placeholder, an index beyond the single argument and an unclosed brace.
// Both have to stay silent, as the text coming back unchanged is the sole sign of the mistake.
TEST(FormatTest, DoesNotLog) {
    engine::LogCapture capture;
    Format("{9} {0", 1);
    EXPECT_TRUE(capture.lines().empty());
}

// ---- WriteFileAtomic / ReadFile ----

using FileUtilTest = TempDirTest;

TEST_F(FileUtilTest, WritesReplacesAndReadsBack) {
    const fs::path file = dir_ / "data.bin";
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after "a".
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(engine::WriteFileAtomic(file, binary));
    EXPECT_EQ(engine::ReadFile(file), binary);
    ASSERT_TRUE(engine::WriteFileAtomic(file, "second"));
    EXPECT_EQ(engine::ReadFile(file), "second");
    ASSERT_TRUE(engine::WriteFileAtomic(file, ""));
    // An empty file reads as an empty string, which is distinct from the nullopt of a failed read.
    EXPECT_EQ(engine::ReadFile(file), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});  // no temp file left

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits. What is left must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileUtilTest, FailureLeavesOldFileAndNoTemp) {
    // A directory in the way: the rename fails after the temp file was fully written.
    const fs::path blocked = dir_ / "blocked";
    fs::create_directory(blocked);
    fs::path inside = blocked / "keep";
    // Gives the blocking directory some content, so the test can also show that the failed write
    // did not touch what is inside.
    ASSERT_TRUE(engine::WriteFileAtomic(inside, "old"));
    std::string error;
    EXPECT_FALSE(engine::WriteFileAtomic(blocked, "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine::ReadFile(inside), "old");
    // The directory alone is listed, so the temp file written beside it was cleaned up after the
    // failed rename.
    EXPECT_EQ(Names(), std::vector<std::string>{"blocked"});

    error.clear();
    // The parent directory does not exist and is not created for the caller; the error has to name
    // the path.
    EXPECT_FALSE(engine::WriteFileAtomic(dir_ / "missing" / "f", "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(FileUtilTest, SimulatedCrashKeepsOldContents) {
    for (const char* stage : {"after_partial_write", "before_rename"}) {
        const fs::path file = dir_ / stage;
        ASSERT_TRUE(engine::WriteFileAtomic(file, "old"));
        std::vector<std::string> stages;
        // The hook is told the name of each stage the write reaches. Returning true stops the
        // write there, as if the process had died at that point.
        engine::SetWriteFaultForTests([&](std::string_view s) {
            stages.emplace_back(s);
            return s == stage;
        });
        EXPECT_FALSE(engine::WriteFileAtomic(file, "new contents"));
        // Taken out before the next round, whose first write has to succeed and whose stages list
        // is a new object.
        engine::SetWriteFaultForTests({});
        EXPECT_EQ(engine::ReadFile(file), "old") << stage;
        // The stage that fired is the last one seen, so the write did not go on past it.
        EXPECT_EQ(stages.back(), stage);
        // The "process" died, so its temp file is still there.
        int temps = 0;
        // Temp names are the target's name followed by ".tmp-", so the count covers this round's
        // file and ignores the one left by the round before.
        for (const auto& name : Names()) temps += name.starts_with(std::string(stage) + ".tmp-") ? 1 : 0;
        EXPECT_EQ(temps, 1) << stage;
    }
}

TEST_F(FileUtilTest, ASuccessfulWriteSweepsTheTempsOfDeadWriters) {
    // A writer that died: a child process that has exited and been reaped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and stream flushing that the child copied from the test
    // process.
    if (child == 0) ::_exit(0);
    // Until it is reaped, an exited child still occupies its process id. Waiting for it makes that
    // id count as dead.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), alive = "1";  // pid 1 always runs
    // A temp name is the target, ".tmp-", a process id and a number. The first name alone fits the
    // target "save" with a dead id; the others have a running writer, another target, an id that
    // is no number, or no trailing number.
    for (const std::string& name : std::vector<std::string>{"save.tmp-" + dead + "-3", "save.tmp-" + alive + "-1",
                                    "other.tmp-" + dead + "-1", "save.tmp-x-1", "save.tmp-" + dead})
        ASSERT_TRUE(engine::WriteFileAtomic(dir_ / name, "left"));
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ / "save", "new"));
    std::vector<std::string> expected = {"other.tmp-" + dead + "-1", "save", "save.tmp-" + alive + "-1",
                                         "save.tmp-" + dead, "save.tmp-x-1"};
    // Where the dead id sorts against "1" and "x" depends on its digits, so the expected names are
    // sorted just like the listing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

TEST_F(FileUtilTest, ReadMissingFileReportsError) {
    std::string error;
    EXPECT_EQ(engine::ReadFile(dir_ / "nope", &error), std::nullopt);
    EXPECT_NE(error.find("nope"), std::string::npos) << error;
    EXPECT_EQ(engine::ReadFile(dir_), std::nullopt);  // a directory is not a file
}

// The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9. The refusal returns
// no partial contents.
TEST_F(FileUtilTest, ReadFileRefusesMoreThanItsLimit) {
    const fs::path file = dir_ / "ten";
    ASSERT_TRUE(engine::WriteFileAtomic(file, "0123456789"));
    EXPECT_EQ(engine::ReadFile(file, nullptr, 10), "0123456789");
    std::string error;
    EXPECT_EQ(engine::ReadFile(file, &error, 9), std::nullopt);
    EXPECT_NE(error.find("is 10 bytes, more than the 9 allowed"), std::string::npos) << error;
    // A file without a size is cut off while it is read, not read without end.
    error.clear();
    // /dev/zero delivers bytes without end while showing no useful size, so checking the size
    // before reading would not stop it. The message therefore gives the limit but no file size.
    EXPECT_EQ(engine::ReadFile("/dev/zero", &error, 100000), std::nullopt);
    EXPECT_NE(error.find("more than the 100000 allowed"), std::string::npos) << error;
}

// KeepAside moves a file to its name plus a reason and the first unused number. With corrupt-1
// kept and corrupt-2 occupied, the next one becomes corrupt-3, and another reason starts again at
// 1. The contents are read back at the end to prove that no kept file was overwritten.
TEST_F(FileUtilTest, KeepAsideTakesTheFirstFreeNameAndNeverReplaces) {
    const fs::path file = dir_ / "prefs.json";
    ASSERT_TRUE(engine::WriteFileAtomic(file, "one"));
    EXPECT_EQ(engine::KeepAside(file, "corrupt"), dir_ / "prefs.json.corrupt-1");
    ASSERT_TRUE(engine::WriteFileAtomic(dir_ / "prefs.json.corrupt-2", "taken"));
    ASSERT_TRUE(engine::WriteFileAtomic(file, "two"));
    EXPECT_EQ(engine::KeepAside(file, "corrupt"), dir_ / "prefs.json.corrupt-3");
    ASSERT_TRUE(engine::WriteFileAtomic(file, "three"));
    EXPECT_EQ(engine::KeepAside(file, "otherkey"), dir_ / "prefs.json.otherkey-1");
    EXPECT_EQ(engine::ReadFile(dir_ / "prefs.json.corrupt-1"), "one");
    EXPECT_EQ(engine::ReadFile(dir_ / "prefs.json.corrupt-2"), "taken");
    EXPECT_EQ(engine::ReadFile(dir_ / "prefs.json.corrupt-3"), "two");
    EXPECT_EQ(engine::ReadFile(dir_ / "prefs.json.otherkey-1"), "three");
    // The last call moved the file away, which also sets up the failing case below.
    EXPECT_FALSE(fs::exists(file));

    std::string error;
    EXPECT_EQ(engine::KeepAside(file, "corrupt", &error), std::nullopt);
    EXPECT_NE(error.find("prefs.json"), std::string::npos) << error;
    // A failed call must not leave an empty file behind under the next free number.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.corrupt-4"));
}

// ---- Random ----

TEST(RandomTest, SameSeedSameSequence) {
    // Seeds the shared generator and takes eight floats and then eight integers, so both ways of
    // drawing are compared.
    auto draw = [](std::uint32_t seed) {
        engine::Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 8; ++i) v.push_back(engine::Random::value());
        for (int i = 0; i < 8; ++i) v.push_back(static_cast<float>(engine::Random::Range(0, 1000)));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));

    // Replays depend on the exact sequence: pin it.
    engine::Random::InitState(1);
    // The numbers depend on the generator and on how Range maps its output to 0 through 99999, so
    // a change in either one shows here.
    std::vector<int> golden;
    for (int i = 0; i < 5; ++i) golden.push_back(engine::Random::Range(0, 100000));
    EXPECT_EQ(golden, (std::vector<int>{84874, 16618, 82266, 63962, 67570}));
}

TEST(RandomTest, RangesStayInBounds) {
    engine::Random::InitState(7);
    // Collects the integers drawn from Range(-1, 2). After 2000 draws the set should be exactly
    // -1, 0 and 1, which shows that the lower bound is reachable and the upper one is excluded.
    // The float range may include both ends.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const float v = engine::Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float f = engine::Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        const int n = engine::Random::Range(-1, 2);
        ASSERT_GE(n, -1);
        ASSERT_LT(n, 2);
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
    // An empty or reversed integer range gives back its first argument, although the upper bound
    // is otherwise excluded.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_EQ(engine::Random::Range(5, 3), 5);
    EXPECT_EQ(engine::Random::Range(2.5f, 2.5f), 2.5f);
    // The width of this range is 2^32 - 1, which does not fit an int, so a plain max - min would
    // overflow.
    const int wide = engine::Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomTest, CryptoBytesAreFilled) {
    std::vector<std::uint8_t> a(64, 0), b(64, 0);
    EXPECT_TRUE(engine::Random::FillCryptoRandom(a));
    EXPECT_TRUE(engine::Random::FillCryptoRandom(b));
    // With 64 random bytes, a buffer of zeros or two equal buffers would practically not happen by
    // chance.
    EXPECT_NE(a, std::vector<std::uint8_t>(64, 0));
    EXPECT_NE(a, b);
}

// ---- Application ----

// Saves and restores the environment variables and overrides the tests touch.
class ApplicationTest : public TempDirTest {
protected:
    // Starts from an environment without these variables, so the machine's own home directory and
    // language cannot change a result.
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* name : kVars) {
            const char* v = std::getenv(name);
            // A variable that was not set gets no entry, which lets the teardown tell it from one
            // that was set but empty.
            if (v) saved_[name] = v;
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : kVars) {
            auto it = saved_.find(name);
            if (it == saved_.end()) {
                ::unsetenv(name);
            } else {
                ::setenv(name, it->second.c_str(), 1);
            }
        }
        // Empty values and nullopt remove the overrides, so later tests see the normal behaviour
        // again.
        engine::Application::SetPersistentDataPath({});
        engine::Application::SetOpenURLHandler({});
        engine::Application::SetSystemLanguage(std::nullopt);
        engine::Application::SetPlatform(std::nullopt);
        engine::Application::ResetQuit();
        // The base teardown comes last because it deletes the directory that the paths above may
        // point into.
        TempDirTest::TearDown();
    }
    // A test that sets a further variable has to add it here, or the change outlives the test.
    static constexpr const char* kVars[] = {
        "BATTLEGAME_DATA_DIR", "XDG_DATA_HOME", "HOME", "LANGUAGE", "LC_ALL", "LANG"};
    std::map<std::string, std::string> saved_;
};

// Adds one source after another, from the weakest to the strongest: HOME, XDG_DATA_HOME,
// BATTLEGAME_DATA_DIR, then the override set in code. Each stronger one wins while the weaker ones
// are still set.
TEST_F(ApplicationTest, DataPathFollowsEnvironmentAndIsPrivate) {
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    EXPECT_EQ(engine::Application::PersistentDataPath(), dir_ / "home/.local/share/battlegame");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is passed over, so the path from HOME still applies.
    EXPECT_EQ(engine::Application::PersistentDataPath(), dir_ / "home/.local/share/battlegame");
    ::setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    EXPECT_EQ(engine::Application::PersistentDataPath(), dir_ / "xdg/battlegame");
    ::setenv("BATTLEGAME_DATA_DIR", (dir_ / "explicit").c_str(), 1);
    // This directory is used as given, without the "battlegame" folder added under the other two
    // variables.
    EXPECT_EQ(engine::Application::PersistentDataPath(), dir_ / "explicit");
    engine::Application::SetPersistentDataPath(dir_ / "override");
    EXPECT_EQ(engine::Application::PersistentDataPath(), dir_ / "override");
    engine::Application::SetPersistentDataPath({});
    EXPECT_EQ(engine::Application::PersistentDataPath(), dir_ / "explicit");

    // Nothing here created these directories; asking for the path did, with access for the owner
    // alone.
    for (const char* sub : {"home/.local/share/battlegame", "xdg/battlegame", "explicit", "override"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir_ / sub).c_str(), &st), 0) << sub;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << sub;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
}

TEST_F(ApplicationTest, OpenURLRefusesBadAddresses) {
    std::vector<std::string> opened;
    // Replaces the real opener, so no browser starts and the test can see exactly which addresses
    // got through.
    engine::Application::SetOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme has to match in lower case from the first character, so a leading space or
    // "HTTPS" is refused. Control characters are refused anywhere; the last entry gives its
    // length, 11, to keep the zero byte inside the string.
    const std::string bad[] = {"",
                               "ftp://example.com",
                               "javascript:alert(1)",
                               "file:///etc/passwd",
                               " https://example.com",
                               "HTTPS://example.com",
                               "https://example.com/\nrm -rf",
                               "https://example.com/\x7f",
                               std::string("https://a\0b", 11)};
    for (const auto& url : bad) {
        engine::LogCapture capture;
        EXPECT_FALSE(engine::Application::OpenURL(url)) << url;
        EXPECT_TRUE(capture.Contains("refused")) << url;
        EXPECT_FALSE(capture.Contains("\n")) << "control characters are escaped in the log";
    }
    EXPECT_TRUE(opened.empty());

    // Quotes, spaces and $() are allowed and have to reach the handler unchanged, as the
    // comparison below checks.
    const std::string good[] = {"https://example.com/a?b=c&d='e' $(x)", "http://example.com", "mailto:a@b.c"};
    for (const auto& url : good) EXPECT_TRUE(engine::Application::OpenURL(url)) << url;
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(good), std::end(good)));

    // The handler's own result is passed on, so an accepted address can still return false.
    engine::Application::SetOpenURLHandler([](const std::string&) { return false; });
    EXPECT_FALSE(engine::Application::OpenURL("https://example.com"));
}

TEST_F(ApplicationTest, SystemLanguageFromLocale) {
    // The language code decides, except for Chinese: the regions TW and HK or the script Hant mean
    // traditional, and the rest simplified. In "zh-Hant-CN" the script beats the region. Encoding
    // and "@" suffixes are ignored, and unknown or empty locales give Unknown.
    const std::pair<const char*, engine::SystemLanguage> cases[] = {
        {"ko_KR.UTF-8", engine::SystemLanguage::Korean},
        {"en_US.UTF-8", engine::SystemLanguage::English},
        {"ja_JP", engine::SystemLanguage::Japanese},
        {"zh_TW.UTF-8", engine::SystemLanguage::ChineseTraditional},
        {"zh_HK", engine::SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", engine::SystemLanguage::ChineseTraditional},
        {"zh_CN.UTF-8", engine::SystemLanguage::ChineseSimplified},
        {"zh", engine::SystemLanguage::ChineseSimplified},
        {"pt_BR", engine::SystemLanguage::Portuguese},
        {"de_DE@euro", engine::SystemLanguage::German},
        {"tr_TR", engine::SystemLanguage::Turkish},
        {"C", engine::SystemLanguage::Unknown},
        {"xx_YY", engine::SystemLanguage::Unknown},
        {"", engine::SystemLanguage::Unknown},
    };
    // Sets LANG alone; the fixture has unset the two stronger variables. The value has to be read
    // afresh on each call for this loop to work.
    for (const auto& [locale, expected] : cases) {
        ::setenv("LANG", locale, 1);
        EXPECT_EQ(engine::Application::systemLanguage(), expected) << locale;
    }
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    // LC_ALL beats LANG, and LANGUAGE below beats both with the first entry of its colon-separated
    // list.
    EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::French);
    ::setenv("LANGUAGE", "ja:en", 1);
    EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::Japanese);
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Thai);
    EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::Thai);
    // Removing the override falls back to the environment, which still holds "ja:en".
    engine::Application::SetSystemLanguage(std::nullopt);
    EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::Japanese);
}

TEST_F(ApplicationTest, PlatformQuitAndSettings) {
    // Android is the default platform even though the test runs on another system.
    EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Android);
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::WindowsEditor);
    engine::Application::SetPlatform(std::nullopt);
    EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Android);
    EXPECT_FALSE(engine::Application::isEditor());

    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // Quit sets a request that can be polled and taken back; the call itself returns and the
    // process goes on.
    engine::Application::Quit();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    engine::Application::ResetQuit();
    EXPECT_FALSE(engine::Application::IsQuitRequested());

    // These are the defaults. The fixture does not restore them, so a test that changes one has to
    // put it back.
    EXPECT_EQ(engine::Application::targetFrameRate(), -1);
    EXPECT_FALSE(engine::Application::runInBackground());
    EXPECT_TRUE(engine::Application::multiTouchEnabled());
}

}  // namespace

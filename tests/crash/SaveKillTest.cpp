// The player's files survive a crash at any moment: a helper saves "game.dat" and the preferences
// in a loop and is killed with SIGKILL at random moments; after every kill both files load, each
// holding the last version the helper finished writing or the one it was writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "app/data/GameSaveData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/crash/SaveKillVersions.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using BattleGame::GameSaveData;

constexpr const char* kKey = "kill-test-key-0123456789abcdefgh";
constexpr int kKills = 250;
constexpr std::uint32_t kSeed = 20261228;

struct Reported {
    std::optional<int> game;
    std::optional<int> prefs;
};

// Starts the helper on `dir`; its stdout is the returned descriptor.
pid_t Spawn(const fs::path& dir, const char* rounds, int* out) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string dirArg = dir.string();
    std::vector<char*> argv = {const_cast<char*>(SAVE_KILL_HELPER), const_cast<char*>(dirArg.c_str())};
    if (rounds) argv.push_back(const_cast<char*>(rounds));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, SAVE_KILL_HELPER, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    *out = fds[0];
    return pid;
}

// Waits for the helper's first line: it has read the files and begins to write.
bool AwaitStart(int fd) {
    std::string line;
    char c = 0;
    for (ssize_t n; (n = ::read(fd, &c, 1)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (c == '\n') return line == "start";
        line += c;
    }
    return false;
}

// The last version of each file the helper said it had written, read until it is gone.
Reported Drain(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    Reported r;
    std::istringstream lines(text);
    std::string file;
    int version = 0;
    while (lines >> file >> version) (file == "game" ? r.game : r.prefs) = version;
    return r;
}

// The versions on disk, through the game's own readers; none for a file missing or damaged.
Reported Load(const fs::path& dir) {
    static const std::string fresh = GameSaveData().ToJson();
    Reported r;
    EXPECT_TRUE(GameSaveData::Data().OverwriteFromJson(fresh));
    GameSaveData::Load();
    r.game = save_kill::GameVersion(GameSaveData::Data());
    engine::Prefs::SetFilePath(dir / "prefs.json");
    r.prefs = save_kill::PrefsVersion(engine::Prefs::GetString(save_kill::kPrefsKey));
    return r;
}

class SaveKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "battlegame-kill-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ::setenv("BATTLEGAME_SAVE_KEY", kKey, 1);
        engine::Application::SetPersistentDataPath(dir_);
        engine::Log::SetStderr(false);  // 250 loads of two files; the capture below still sees them
    }
    void TearDown() override {
        engine::Log::SetStderr(true);
        engine::Prefs::SetFilePath({});
        engine::Application::SetPersistentDataPath({});
        ::unsetenv("BATTLEGAME_SAVE_KEY");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(SaveKillTest, EveryKillLeavesTheLastOrTheNextVersionOfBothFiles) {
    engine::LogCapture log;
    // One whole round first: from here on both files exist.
    int out = -1;
    pid_t pid = Spawn(dir_, "1", &out);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(AwaitStart(out));
    Reported done = Drain(out);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(done.game, 1);
    ASSERT_EQ(done.prefs, 1);
    int game = 1;
    int prefs = 1;

    std::mt19937 random(kSeed);
    // Up to a few dozen rounds of writes once the helper has begun.
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int midWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        pid = Spawn(dir_, nullptr, &out);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(AwaitStart(out)) << "kill " << kill;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        const Reported reported = Drain(out);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill << ": " << status;
        game = std::max(game, reported.game.value_or(0));
        prefs = std::max(prefs, reported.prefs.value_or(0));

        const Reported onDisk = Load(dir_);
        ASSERT_TRUE(onDisk.game == game || onDisk.game == game + 1)
            << "kill " << kill << ": game.dat holds " << (onDisk.game ? std::to_string(*onDisk.game) : "nothing usable")
            << ", expected " << game << " or " << game + 1;
        ASSERT_TRUE(onDisk.prefs == prefs || onDisk.prefs == prefs + 1)
            << "kill " << kill << ": prefs.json holds "
            << (onDisk.prefs ? std::to_string(*onDisk.prefs) : "nothing usable") << ", expected " << prefs
            << " or " << prefs + 1;
        game = *onDisk.game;
        prefs = *onDisk.prefs;
        // A temporary file of this helper's pid is a kill that met a write before its rename.
        const std::string mark = ".tmp-" + std::to_string(pid) + "-";
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().find(mark) != std::string::npos) {
                ++midWrite;
                break;
            }
    }
    // Nothing was found damaged or kept aside on the way, and the dead writers' temporary files
    // were swept by the later writes (only the last few kills' can be left).
    int left = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        left += name.find(".tmp-") != std::string::npos ? 1 : 0;
        EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
        EXPECT_EQ(name.find(".otherkey-"), std::string::npos) << name;
    }
    EXPECT_LT(left, kKills / 10) << "temporary files of dead writers pile up";
    for (const auto& [level, line] : log.lines()) EXPECT_NE(level, engine::LogLevel::Error) << line;
    std::cout << "[          ] " << kKills << " kills, game.dat at version " << game << ", prefs at " << prefs
              << ", " << midWrite << " kills met a write before its rename, " << left
              << " temporary files left\n";
}

}  // namespace

// The simulated games service: sign-in by scenario, answers through the named-message queue,
// achievements and leaderboards with their screens, saved games (names, played time, conflicts,
// restart, damaged store), the settings file, and installing it as the engine's social platform.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "StandInTestSupport.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/MessageQueue.h"
#include "engine/Resources.h"
#include "engine/Social.h"
#include "engine/gui/Gui.h"
#include "engine/render/Batch2D.h"
#include "platform/GamesService.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::GamesServiceScenario;
using platform::SavedGameMetadata;
using platform::SavedGameRequestStatus;
using platform::SimulatedGamesService;
using Status = SavedGameRequestStatus;
using Games = std::vector<SavedGameMetadata>;

// Copies the characters unchanged, zero bytes included, because the view carries its own length. A
// plain literal stops at its terminator, so a test that needs an embedded zero has to pass a
// std::string built with an explicit length.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}
std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A running engine over a temporary data directory, a simulated client in it, and requests that
// step frames until their answer comes (and check that it comes once).
class GamesServiceFixture : public ::testing::Test {
protected:
    // Resources come from the test data directory, while everything written goes to the temporary
    // dir_, so one test's store and settings file are not seen by another.
    void SetUp() override {
        engine::EngineConfig config;
        config.resourcesRoot = fs::path(BATTLEGAME_TEST_DATA_DIR) / "engine";
        config.dataDir = dir_.path();
        engine::Engine::Init(config);
    }
    // The client goes first, while the engine it was made in is still up. The queue is cleared
    // after the shutdown so that a message left by this test is not delivered in the next one.
    void TearDown() override {
        client_.reset();
        engine::Engine::Shutdown();
        engine::MessageQueue::Clear();
        engine::Resources::SetRoot({});
    }

    // Read by Make when it builds a client. The parameterized fixtures override it, so the same
    // helpers run with answers at once or after a delay.
    virtual std::chrono::milliseconds latency() const { return 0ms; }

    // Replaces the current client by a fresh one over the same dir_. Calling it again within a
    // test therefore acts as a restart: stored files remain, while the sign-in and the open games
    // are gone. References from an earlier call or from client() are invalid afterwards.
    SimulatedGamesService& Make(GamesServiceScenario scenario = GamesServiceScenario::Success,
                                bool savedGames = true) {
        // Needed before the assignment below: make_unique would otherwise construct the new client
        // while the old one was still alive on the same store folder.
        client_.reset();
        platform::GamesServiceSettings settings;
        settings.scenario = scenario;
        settings.latency = latency();
        client_ = std::make_unique<SimulatedGamesService>(settings);
        client_->InitializeInstance({savedGames});
        // The lambda reads now_ at the time of the call, so a test moves time by changing now_ and
        // never has to sleep for played time. It captures the fixture, which outlives client_.
        client_->SetClock([this] { return now_; });
        return *client_;
    }
    SimulatedGamesService& client() { return *client_; }
    fs::path Store(const char* file) const { return dir_.path() / platform::kGamesServiceStoreFolder / file; }

    // Steps an engine frame of 1/60 s before each check of the condition. Answers are delivered by
    // those frames, so waiting without stepping would never see one.
    static bool StepUntil(const std::function<bool()>& done) {
        return standin::WaitUntil([&] {
            engine::Engine::Step(1.0f / 60.0f);
            return done();
        });
    }

    // Makes the request with a recording callback, steps frames until it is answered, then one
    // frame more to see that no second answer follows.
    template <class... A, class F>
    std::tuple<std::decay_t<A>...> Request(F&& call) {
        // Holds decayed copies of the answer's arguments, so a value handed over by reference,
        // such as const SavedGameMetadata&, can still be used after the callback has returned.
        std::optional<std::tuple<std::decay_t<A>...>> got;
        int calls = 0;
        call([&](A... a) {
            got.emplace(a...);
            ++calls;
        });
        // Requests must not call back from inside the call itself. When the request throws, the
        // exception leaves through the line above and no frame has been stepped.
        EXPECT_EQ(calls, 0) << "answered before a frame";
        EXPECT_TRUE(StepUntil([&] { return calls > 0; }));
        engine::Engine::Step(1.0f / 60.0f);
        EXPECT_EQ(calls, 1);
        // Without an answer the result is value-initialized, false for a bool, so the test goes on
        // to report its failures instead of reading an empty optional.
        return got ? *got : std::tuple<std::decay_t<A>...>{};
    }

    // Returns the answer of the current client's user. An exception from Authenticate passes
    // through to the caller, which Attempt relies on.
    bool SignIn() {
        return std::get<0>(Request<bool>([&](auto cb) { client().localUser()->Authenticate(cb); }));
    }
    bool Progress(const std::string& id, double progress) {
        return std::get<0>(Request<bool>([&](auto cb) { client().ReportProgress(id, progress, cb); }));
    }
    bool Score(int64_t score, const std::string& board) {
        return std::get<0>(Request<bool>([&](auto cb) { client().ReportScore(score, board, cb); }));
    }
    // The returned metadata is a copy that carries the open state. It has to be handed back to
    // Read or Commit, since the name alone does not identify an open game.
    std::pair<Status, SavedGameMetadata> Open(const std::string& name) {
        auto [s, m] = Request<Status, const SavedGameMetadata&>([&](auto cb) {
            client().OpenWithAutomaticConflictResolution(
                name, platform::ConflictResolutionStrategy::UseLongestPlaytime, cb);
        });
        return {s, m};
    }
    // On success the metadata returned is that of the closed, committed game. The one passed in
    // was good for a single commit, so a further commit needs a new Open.
    std::pair<Status, SavedGameMetadata> Commit(const SavedGameMetadata& game, std::vector<uint8_t> data) {
        auto [s, m] = Request<Status, const SavedGameMetadata&>(
            [&](auto cb) { client().CommitUpdate(game, std::move(data), cb); });
        return {s, m};
    }
    std::pair<Status, Games> Fetch() {
        auto [s, list] = Request<Status, const Games&>([&](auto cb) { client().FetchAllSavedGames(cb); });
        return {s, list};
    }
    // Needs metadata from an Open that is still in force. After a commit or a sign-out the status
    // is a failure and the text is not meaningful.
    std::pair<Status, std::string> Read(const SavedGameMetadata& game) {
        auto [s, bytes] =
            Request<Status, const std::vector<uint8_t>&>([&](auto cb) { client().ReadBinaryData(game, cb); });
        return {s, Text(bytes)};
    }
    // Opens, writes and commits in one go; the committed game's metadata.
    SavedGameMetadata Save(const std::string& name, std::string_view text,
                           std::chrono::seconds playing = 0s) {
        // The clock moves between the open and the commit because that span is what counts as
        // played time: Save("slot1", "a", 90s) on a new game gives a total of 90 s. With the
        // default of 0 s the total stays as it was.
        auto [s, open] = Open(name);
        EXPECT_EQ(s, Status::Success);
        now_ += playing;
        auto [c, done] = Commit(open, Bytes(text));
        EXPECT_EQ(c, Status::Success);
        return done;
    }
    // Opens and reads without committing, so no new version is made. When the game has several
    // versions, this open also resolves the conflict.
    std::string Load(const std::string& name) {
        auto [s, open] = Open(name);
        EXPECT_EQ(s, Status::Success);
        return Read(open).second;
    }

    // Declared before client_ and so destroyed after it: the folder is still there while a client
    // shuts down. It also lives through repeated calls of Make, which is what the restart tests
    // depend on.
    standin::TempDataDir dir_;
    std::unique_ptr<SimulatedGamesService> client_;
    SimulatedGamesService::Clock::time_point now_{};  // the clock played time is measured with
};

// The same at a latency of 0 (answers with the next delivery) and 200 ms (from the worker thread).
class GamesServiceLatencyTest : public GamesServiceFixture,
                                public ::testing::WithParamInterface<std::chrono::milliseconds> {
protected:
    std::chrono::milliseconds latency() const override { return GetParam(); }
};

// Gives suffixes such as "0ms" and "200ms" in place of an index. GoogleTest accepts letters,
// digits and underscores here, so the count is joined to its unit without a space.
std::string LatencyName(const ::testing::TestParamInfo<std::chrono::milliseconds>& info) {
    return std::to_string(info.param.count()) + "ms";
}

// ---- scenarios ----

struct ScenarioCase {
    const char* name;
    GamesServiceScenario scenario;
    std::optional<bool> firstSignIn;  // none: the request throws
    // Also settles whether a user is signed in for the rest of the test, since no further sign-in
    // follows.
    std::optional<bool> secondSignIn;
    // Covers achievement progress and scores alike, and whether the reported progress can be read
    // back afterwards.
    bool reportsAccepted;
    Status openStatus;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const ScenarioCase& c, std::ostream* os) { *os << c.name; }
};

class GamesServiceScenarioTest
    : public GamesServiceFixture,
      public ::testing::WithParamInterface<std::tuple<ScenarioCase, std::chrono::milliseconds>> {
protected:
    std::chrono::milliseconds latency() const override { return std::get<1>(GetParam()); }

    // The answer of one sign-in, or none when the request threw. A throwing request must leave no
    // answer behind: the next request's answer, which would come after it, is the first to arrive.
    std::optional<bool> Attempt() {
        // Authenticate throws out of Request before any frame is stepped. The Score call in the
        // handler steps the frames in which a leftover answer would show up.
        try {
            return SignIn();
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()), "");
            EXPECT_FALSE(Score(1, "stray-answer-check"));  // not signed in: refused, and the only answer
            return std::nullopt;
        }
    }
};

// Signs in twice, then checks the user, both kinds of report and one open against the case. With
// AuthFailsOnce the first attempt gives false and the second true, so the user has an id and a
// picture, reports are accepted and the open succeeds.
TEST_P(GamesServiceScenarioTest, AnswersAsTheScenarioSays) {
    const ScenarioCase& c = std::get<0>(GetParam());
    Make(c.scenario);
    EXPECT_EQ(Attempt(), c.firstSignIn);
    EXPECT_EQ(Attempt(), c.secondSignIn);

    auto user = client().localUser();
    // An attempt that threw counts as not signed in, the same as one answered with false.
    const bool signedIn = c.secondSignIn.value_or(false);
    EXPECT_EQ(user->authenticated(), signedIn);
    EXPECT_EQ(user->id(), signedIn ? "player-0001" : "");
    EXPECT_EQ(user->userName(), signedIn ? "Simulated Player" : "");
    EXPECT_EQ(user->image() != nullptr, signedIn);

    EXPECT_EQ(Progress("achievement_first_win", 100), c.reportsAccepted);
    EXPECT_EQ(Score(1200, "stage_score"), c.reportsAccepted);
    // A refused report must leave nothing behind. With ReportFails the user is signed in, yet the
    // achievement has no stored progress at all.
    EXPECT_EQ(client().AchievementProgress("achievement_first_win").has_value(), c.reportsAccepted);
    EXPECT_EQ(Open("slot1").first, c.openStatus);
}

// Six scenarios times two latencies give twelve tests, with names such as "AuthThrows_200ms". A
// sign-in that throws is written as nullopt, and its open then answers AuthenticationError just as
// a failed sign-in does.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, GamesServiceScenarioTest,
    ::testing::Combine(::testing::Values(ScenarioCase{"Success", GamesServiceScenario::Success, true, true,
                                                      true, Status::Success},
                                         ScenarioCase{"AuthFailed", GamesServiceScenario::AuthFailed, false,
                                                      false, false, Status::AuthenticationError},
                                         ScenarioCase{"AuthFailsOnce", GamesServiceScenario::AuthFailsOnce,
                                                      false, true, true, Status::Success},
                                         ScenarioCase{"AuthThrows", GamesServiceScenario::AuthThrows,
                                                      std::nullopt, std::nullopt, false,
                                                      Status::AuthenticationError},
                                         ScenarioCase{"ReportFails", GamesServiceScenario::ReportFails, true,
                                                      true, false, Status::Success},
                                         ScenarioCase{"SavedGamesFail", GamesServiceScenario::SavedGamesFail,
                                                      true, true, true, Status::InternalError}),
                       ::testing::Values(0ms, 200ms)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               std::to_string(std::get<1>(info.param).count()) + "ms";
    });

TEST_P(GamesServiceLatencyTest, AnswersComeOnTheMainThreadInRequestOrder) {
    Make();
    ASSERT_TRUE(SignIn());
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    // Records what was answered and on which thread. The vectors have no lock because the
    // callbacks are expected on the thread that steps the engine, which the last loop checks.
    auto note = [&](std::string what) {
        order.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    };
    // Four requests of different kinds are made without a frame between them, so their answers are
    // all pending together and could arrive out of order if each kind had its own queue.
    client().ReportProgress("achievement_a", 50, [&](bool) { note("progress"); });
    client().ReportScore(10, "board", [&](bool) { note("score"); });
    client().FetchAllSavedGames([&](Status, const Games&) { note("fetch"); });
    client().OpenWithAutomaticConflictResolution("slot1",
                                                 platform::ConflictResolutionStrategy::UseLongestPlaytime,
                                                 [&](Status, const SavedGameMetadata&) { note("open"); });
    EXPECT_TRUE(order.empty());
    // Without latency a single frame has to bring all four answers. With 200 ms the number of
    // frames depends on real time, so that case relies on the wait below.
    if (latency() == 0ms) {
        engine::Engine::Step(1.0f / 60.0f);  // no latency: the next delivery brings them all
        EXPECT_EQ(order.size(), 4u);
    }
    ASSERT_TRUE(StepUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"progress", "score", "fetch", "open"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_P(GamesServiceLatencyTest, SignedInUserHasAPicture) {
    Make();
    // Set before signing in, so that the id and name read below are known to come from here and
    // not from the defaults.
    client().SetUser("player-7", "Seven");
    ASSERT_TRUE(SignIn());
    // The same user object is kept across the sign-out further down. It has to show the current
    // state, not a snapshot from the time it was fetched.
    auto user = client().localUser();
    EXPECT_EQ(user->id(), "player-7");
    EXPECT_EQ(user->userName(), "Seven");
    auto picture = user->image();
    ASSERT_NE(picture, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(
        engine::Batch2D::TextureSize(engine::Batch2D::TextureOf(picture), &w, &h));  // a PNG that decodes
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);

    client().SignOut();
    EXPECT_FALSE(user->authenticated());
    EXPECT_EQ(user->id(), "");
    EXPECT_EQ(user->image(), nullptr);
    client().SignOut();  // nobody signed in: nothing happens
}

// ---- achievements and leaderboards ----

TEST_P(GamesServiceLatencyTest, ReportsKeepTheBestAndRefuseBadInput) {
    Make();
    EXPECT_FALSE(Progress("achievement_a", 10));  // not signed in
    ASSERT_TRUE(SignIn());

    // One row is a reported value, whether the report is answered with true, and the progress
    // stored afterwards.
    struct ProgressCase {
        double progress;
        bool accepted;
        double stored;
    };
    // The rows run in order against one achievement, so each builds on the last. After 40, a
    // report of 20 is accepted but 40 stays. NaN and -1 are refused and change nothing. 150 is
    // accepted and stored as 100, and the 30 after it cannot lower that.
    const ProgressCase reports[] = {{40, true, 40},  {20, true, 40},   {std::nan(""), false, 40},
                                    {-1, false, 40}, {150, true, 100}, {30, true, 100}};
    for (const auto& r : reports) {
        SCOPED_TRACE(r.progress);
        EXPECT_EQ(Progress("achievement_a", r.progress), r.accepted);
        EXPECT_EQ(client().AchievementProgress("achievement_a"), r.stored);
    }
    // An empty id, one with a slash, and one of 101 letters, a single letter over the limit. The
    // log capture is made anew inside the loop, so a message about an earlier id cannot satisfy
    // the check for a later one.
    for (const std::string& id : {std::string(), std::string("a/b"), std::string(101, 'a')}) {
        engine::LogCapture log;
        EXPECT_FALSE(Progress(id, 100)) << id;
        EXPECT_FALSE(Score(1, id)) << id;
        EXPECT_TRUE(log.Contains("is not 1 to 100 letters")) << id;
    }

    // Pairs of the score sent and the best one expected after it. Lower scores are accepted and
    // leave the best alone: 300 after 500 keeps 500, and -5 after 900 keeps 900.
    const std::pair<int64_t, int64_t> scores[] = {{500, 500}, {300, 500}, {900, 900}, {-5, 900}};
    for (auto [score, best] : scores) {
        EXPECT_TRUE(Score(score, "stage_score"));
        EXPECT_EQ(client().BestScore("stage_score"), best);
    }
    // A board without scores has no implied best of 0, so a first score of -5 becomes the best.
    EXPECT_TRUE(Score(-5, "other_board"));
    EXPECT_EQ(client().BestScore("other_board"), -5);
}

TEST_F(GamesServiceFixture, ScreensListAsLogLinesOrAsAClosableWindow) {
    Make();
    engine::LogCapture log;
    client().SetWindowedScreens(false);
    client().ShowAchievementsUI();
    EXPECT_TRUE(log.Contains("nobody is signed in; no achievements screen"));
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Progress("achievement_a", 100));
    // The fraction is there on purpose: the screen shows 40.5 as "40%", while full progress is
    // shown as "unlocked".
    ASSERT_TRUE(Progress("achievement_b", 40.5));
    ASSERT_TRUE(Score(1200, "stage_score"));

    client().ShowAchievementsUI();
    EXPECT_TRUE(log.Contains("Achievements screen (no window): achievement_a: unlocked, achievement_b: 40%"));
    client().ShowLeaderboardUI();
    EXPECT_TRUE(log.Contains("Leaderboards screen (no window): stage_score: 1200"));
    EXPECT_FALSE(client().openScreen());

    client().SetWindowedScreens(true);
    // A named board is listed even when it has no score, with a line saying so. The call without a
    // name, above, lists the boards that have one.
    client().ShowLeaderboardUI("weekly");
    ASSERT_TRUE(client().openScreen());
    EXPECT_EQ(client().openScreen()->title, "Leaderboard weekly");
    EXPECT_EQ(client().openScreen()->lines, std::vector<std::string>{"weekly: no score"});
    client().ShowAchievementsUI();  // replaces it
    // Runs a gui frame with the window open. The screen has to be still there afterwards, with the
    // lines of the later request.
    engine::gui::RunFrame(1.0f / 60.0f, 800, 600);
    ASSERT_TRUE(client().openScreen());
    EXPECT_EQ(client().openScreen()->lines,
              (std::vector<std::string>{"achievement_a: unlocked", "achievement_b: 40%"}));
    client().CloseScreen();
    EXPECT_FALSE(client().openScreen());
    // One more frame after closing shows that the gui can go on without the screen.
    engine::gui::RunFrame(1.0f / 60.0f, 800, 600);

    // A board id that breaks the id rules opens no window, even with windowed screens on.
    client().ShowLeaderboardUI("a/b");
    EXPECT_FALSE(client().openScreen());
    client().ShowAchievementsUI();
    client_.reset();  // an open screen goes with its client
    engine::gui::RunFrame(1.0f / 60.0f, 800, 600);
    // Destroys the gui context these frames used while the engine is still running, ahead of
    // TearDown.
    engine::gui::detail::DestroyContext();
}

// ---- saved games ----

struct NameCase {
    // Serves as the test's name, because many of the game names hold characters that GoogleTest
    // does not allow there.
    const char* label;
    // A std::string and not a char pointer, so that a name can contain a zero byte.
    std::string name;
    bool valid;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }
};

class SavedGameNameTest : public GamesServiceFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SavedGameNameTest, OnlyKeysAreAccepted) {
    const NameCase& c = GetParam();
    Make();
    ASSERT_TRUE(SignIn());
    // Puts one valid game in the store first. The refused names then have a real file to be
    // compared with, and a count of one to keep.
    Save("kept", "already saved");
    const auto before = engine::ReadFile(Store("saved_games.json"));
    ASSERT_TRUE(before);

    engine::LogCapture log;
    auto [status, open] = Open(c.name);
    if (!c.valid) {
        EXPECT_EQ(status, Status::BadInputError);
        EXPECT_FALSE(open.isOpen());
        EXPECT_TRUE(log.Contains("is not 1 to 100 letters, digits and \"-._~\"; refused"));
        // A forged open game of that name is not open either.
        SavedGameMetadata forged;
        // Metadata is a plain struct that a caller can fill in, so the open id in it proves
        // nothing: the commit has to be refused although the struct claims to be open.
        forged.filename = c.name;
        forged.openId = 1;
        EXPECT_EQ(Commit(forged, Bytes("x")).first, Status::BadInputError);
        // The file must be byte for byte the same, which means that a refused name did not even
        // cause a rewrite.
        EXPECT_EQ(engine::ReadFile(Store("saved_games.json")), before);
        EXPECT_EQ(Fetch().second.size(), 1u);
        return;
    }
    EXPECT_EQ(status, Status::Success);
    EXPECT_EQ(open.filename, c.name);
    EXPECT_EQ(Commit(open, Bytes("data")).first, Status::Success);
    EXPECT_EQ(Load(c.name), "data");
    // The name is a key inside the store, never a file.
    std::vector<std::string> files;
    // No achievement or score is reported in this test, so the saved games file is the whole
    // content of the folder. That holds for the name ".." as well, which would lead out of the
    // folder if it were used as a path.
    for (auto& e : fs::directory_iterator(dir_.path() / platform::kGamesServiceStoreFolder))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"saved_games.json"});
}

// The length limit is tried on both sides, with 100 characters accepted and 101 refused. NulByte
// gives its length of 3 explicitly: without it the string would end at the zero and become "a",
// which is valid.
INSTANTIATE_TEST_SUITE_P(
    Names, SavedGameNameTest,
    ::testing::Values(NameCase{"Plain", "slot1", true}, NameCase{"AllMarks", "save-1.slot_2~x", true},
                      NameCase{"DotDotIsAKey", "..", true},
                      NameCase{"HundredChars", std::string(100, 'a'), true}, NameCase{"Empty", "", false},
                      NameCase{"HundredOneChars", std::string(101, 'a'), false},
                      NameCase{"ParentPath", "../x", false}, NameCase{"Slash", "a/b", false},
                      NameCase{"Backslash", "a\\b", false}, NameCase{"Accented", "na\xC3\xAFve", false},
                      NameCase{"Hangul", "\xEC\x84\xB8\xEC\x9D\xB4\xEB\xB8\x8C", false},
                      NameCase{"Space", "a b", false}, NameCase{"NulByte", std::string("a\0b", 3), false}),
    [](const auto& info) { return std::string(info.param.label); });

// Opening a name that was never saved is not an error: it gives an open game with no played time
// and no bytes. It becomes a stored game with its first commit, so until then the list is empty
// and no file exists.
TEST_P(GamesServiceLatencyTest, MissingGameOpensEmptyAndIsNotStored) {
    Make();
    ASSERT_TRUE(SignIn());
    auto [status, open] = Open("never-saved");
    EXPECT_EQ(status, Status::Success);
    EXPECT_TRUE(open.isOpen());
    EXPECT_EQ(open.totalTimePlayed, 0ms);
    EXPECT_EQ(Read(open), std::make_pair(Status::Success, std::string()));
    auto [f, games] = Fetch();
    EXPECT_EQ(f, Status::Success);
    EXPECT_TRUE(games.empty());
    EXPECT_FALSE(fs::exists(Store("saved_games.json")));
}

TEST_P(GamesServiceLatencyTest, SavedBytesComeBackUnchangedAndStayOutOfTheLog) {
    Make();
    ASSERT_TRUE(SignIn());
    // Text with multi-byte UTF-8 characters around a plain ASCII part, "level 7". The ASCII part
    // is what the log is searched for below.
    const std::string text = "\xEA\xB8\xB0\xEC\x82\xAC level 7 na\xC3\xAFve \xE2\x9C\x93";
    // The length is explicit because the first byte is zero. It is 3 raw bytes, a space and the 16
    // characters of "secret-save-text", 20 in all.
    const std::string binary("\x00\xFF\x01 secret-save-text", 20);
    engine::LogCapture log;
    // Debug logging is on so that the search below also covers the client's more detailed lines.
    client().SetDebugLogEnabled(true);
    auto [s, open] = Open("slot1");
    auto [c, committed] = Commit(open, Bytes(text));
    EXPECT_EQ(c, Status::Success);
    EXPECT_EQ(committed.filename, "slot1");
    EXPECT_FALSE(committed.isOpen());
    EXPECT_EQ(Load("slot1"), text);
    Save("slot2", binary);
    EXPECT_EQ(Load("slot2"), binary);
    for (auto& [level, line] : log.lines()) {
        EXPECT_EQ(line.find("level 7"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-save-text"), std::string::npos) << line;
    }
    // The log may tell the size of a save, though not its contents.
    EXPECT_TRUE(log.Contains("slot1 committed (" + std::to_string(text.size()) + " bytes"));

    // A committed game is closed: neither read nor committed again through the same metadata.
    EXPECT_EQ(Read(committed).first, Status::BadInputError);
    EXPECT_EQ(Commit(committed, Bytes("again")).first, Status::BadInputError);
    // One byte over the limit is refused even though the game is properly open. The load that
    // follows shows that the earlier version is still the stored one.
    auto [s2, reopened] = Open("slot1");
    EXPECT_EQ(Commit(reopened, std::vector<uint8_t>(platform::kMaxSavedGameBytes + 1)).first,
              Status::BadInputError);
    EXPECT_EQ(Load("slot1"), text);
}

TEST_F(GamesServiceFixture, SavedGamesNeedTheConfigurationAndASignIn) {
    // With saved games switched off, signing in still works, but opening and listing both answer
    // InternalError.
    Make(GamesServiceScenario::Success, /*savedGames=*/false);
    ASSERT_TRUE(SignIn());
    engine::LogCapture log;
    EXPECT_EQ(Open("slot1").first, Status::InternalError);
    EXPECT_EQ(Fetch().first, Status::InternalError);
    EXPECT_TRUE(log.Contains("saved games are not enabled"));

    // From here on saved games are enabled, so the remaining refusals come from the sign-in state
    // alone.
    Make();
    EXPECT_EQ(Open("slot1").first, Status::AuthenticationError);
    ASSERT_TRUE(SignIn());
    auto [s, open] = Open("slot1");
    // The metadata is kept across the sign-out. Reading it first fails for lack of a user, and
    // after a new sign-in it fails because that open has ended, so the game would have to be
    // opened again.
    client().SignOut();
    EXPECT_EQ(Read(open).first, Status::AuthenticationError);
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(Read(open).first, Status::BadInputError);  // signing out closed it
}

// Time counts from an open to its commit and is added to the stored total. The first save plays 90
// s, the 1000 s while closed add nothing, and the next open and commit add 30 s, which makes 120
// s.
TEST_F(GamesServiceFixture, PlayedTimeAddsTheRealTimeSinceEachOpen) {
    Make();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(Save("slot1", "a", 90s).totalTimePlayed, 90s);
    now_ += 1000s;  // not open meanwhile: not played
    auto [s, open] = Open("slot1");
    // An open reports the total stored so far. The time of the running session is added at the
    // commit.
    EXPECT_EQ(open.totalTimePlayed, 90s);
    now_ += 30s;
    EXPECT_EQ(Commit(open, Bytes("b")).second.totalTimePlayed, 120s);
    auto [f, games] = Fetch();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].filename, "slot1");
    EXPECT_EQ(games[0].totalTimePlayed, 120s);
    EXPECT_GT(games[0].lastModified.time_since_epoch().count(), 0);
}

// Both times count from the moment the two opens were made, not from one another, and add to the
// 10 s the base version already has.
struct ConflictCase {
    const char* name;
    std::chrono::seconds firstPlays;   // the first commit, from the first of two opens
    std::chrono::seconds secondPlays;  // the second commit, from the second open
    // The text that has to remain after the conflict is resolved, which also tells which of the
    // two commits won.
    const char* kept;
    friend void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }
};

class SavedGameConflictTest : public GamesServiceFixture,
                              public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(SavedGameConflictTest, KeepsTheLongestPlayedThenTheLatest) {
    const ConflictCase& c = GetParam();
    Make();
    ASSERT_TRUE(SignIn());
    Save("slot1", "base", 10s);
    // Both commits set the clock relative to this point instead of advancing it. When the first
    // plays 100 s and the second 40 s, the clock moves back by 60 s between them, as it could with
    // two independent devices.
    const auto openedAt = now_;
    auto [s1, first] = Open("slot1");
    auto [s2, second] = Open("slot1");  // as another device would
    now_ = openedAt + c.firstPlays;
    ASSERT_EQ(Commit(first, Bytes("first")).first, Status::Success);
    now_ = openedAt + c.secondPlays;
    // The second open was based on a version that has since been replaced. The commit still
    // succeeds, and its data is kept beside the first commit's until the next open chooses.
    ASSERT_EQ(Commit(second, Bytes("second")).first, Status::Success);  // over a newer version: a conflict

    // Before anything is resolved, the list already shows one entry for the game, with the longer
    // played time.
    const auto longest = 10s + std::max(c.firstPlays, c.secondPlays);
    auto [f, games] = Fetch();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].totalTimePlayed, longest);
    engine::LogCapture log;
    // Opening is the step that resolves the conflict and logs how many versions there were.
    auto [s3, resolved] = Open("slot1");
    EXPECT_TRUE(log.Contains("slot1 had 2 versions"));
    EXPECT_EQ(resolved.totalTimePlayed, longest);
    EXPECT_EQ(Read(resolved).second, c.kept);

    // The choice is stored: a restarted client finds only the kept version.
    Make();
    ASSERT_TRUE(SignIn());
    // The capture still holds the line about two versions from the first client. It has to be
    // emptied before the check that no such line appears again.
    log.Clear();
    EXPECT_EQ(Load("slot1"), c.kept);
    EXPECT_FALSE(log.Contains("versions"));
}

// Totals include the 10 s base. In the first case 110 s beats 50 s although the second commit came
// later. In the tie both have 60 s and the later commit wins. In the last case 70 s beats 20 s.
INSTANTIATE_TEST_SUITE_P(Conflicts, SavedGameConflictTest,
                         ::testing::Values(ConflictCase{"LongerPlayBeatsTheLaterCommit", 100s, 40s, "first"},
                                           ConflictCase{"LaterCommitBreaksATie", 50s, 50s, "second"},
                                           ConflictCase{"LongerAndLater", 10s, 60s, "second"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(GamesServiceLatencyTest, ASecondClientReadsTheStore) {
    Make();
    ASSERT_TRUE(SignIn());
    Save("slot1", "progress: stage 12", 75s);
    ASSERT_TRUE(Progress("achievement_a", 100));
    ASSERT_TRUE(Progress("achievement_b", 25));
    ASSERT_TRUE(Score(4200, "stage_score"));

    Make();  // the first one is shut down first
    // Progress and scores are readable before anyone signs in to the new client, so they come from
    // the files loaded at its start. Saved games do need the sign-in below.
    EXPECT_EQ(client().AchievementProgress("achievement_a"), 100);
    EXPECT_EQ(client().AchievementProgress("achievement_b"), 25);
    EXPECT_EQ(client().BestScore("stage_score"), 4200);
    ASSERT_TRUE(SignIn());
    auto [f, games] = Fetch();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].totalTimePlayed, 75s);
    EXPECT_EQ(Load("slot1"), "progress: stage 12");
}

// One store file and the contents it is overwritten with while no client is running.
struct DamageCase {
    const char* name;
    const char* file;
    const char* contents;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedStoreTest : public GamesServiceFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsKeptAsideAndStartsEmpty) {
    const DamageCase& c = GetParam();
    Make();
    ASSERT_TRUE(SignIn());
    Save("slot1", "good");
    ASSERT_TRUE(Progress("achievement_a", 100));
    ASSERT_TRUE(Score(7, "stage_score"));
    // The client is gone before the file is replaced, so it can neither write over the damage nor
    // answer from what it holds in memory.
    client_.reset();
    engine::WriteFileAtomic(Store(c.file), c.contents);

    engine::LogCapture log;
    Make();
    EXPECT_TRUE(log.Contains("is damaged"));
    // The copy set aside is named after the file with a number at the end, for example
    // "leaderboards.json.damaged-1". It keeps the unreadable bytes exactly, and the original name
    // is free again.
    const fs::path aside = Store(c.file).string() + ".damaged-1";
    EXPECT_EQ(engine::ReadFile(aside), std::string(c.contents));
    EXPECT_FALSE(fs::exists(Store(c.file)));

    // Only the damaged part starts empty.
    const std::string file = c.file;
    ASSERT_TRUE(SignIn());
    // The three files are judged separately. With achievements.json damaged, the saved game and
    // the score of 7 are still there and the achievement alone is lost.
    EXPECT_EQ(Fetch().second.size(), file == "saved_games.json" ? 0u : 1u);
    EXPECT_EQ(client().AchievementProgress("achievement_a").has_value(), file != "achievements.json");
    EXPECT_EQ(client().BestScore("stage_score").has_value(), file != "leaderboards.json");

    // Writing again makes a fresh file and leaves the kept copy alone.
    Save("slot2", "new");
    // All three kinds are written, whichever file the case damaged, so the damaged one is certain
    // to be created anew.
    ASSERT_TRUE(Progress("achievement_c", 100));
    ASSERT_TRUE(Score(8, "stage_score"));
    EXPECT_TRUE(fs::exists(Store(c.file)));
    EXPECT_EQ(engine::ReadFile(aside), std::string(c.contents));
    // Another restart shows that the newly written store can be read back.
    Make();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(Load("slot2"), "new");
}

// Damage is more than broken syntax. Well-formed JSON counts too when a game's name is not a valid
// key, its data is not Base64, a progress is text, or the top level is an array.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"SavedGamesNotJson", "saved_games.json", "{\"games\": {"},
        DamageCase{
            "SavedGameNameIsAPath", "saved_games.json",
            R"({"next_revision":2,"games":{"../x":[{"revision":1,"played_ms":0,"modified_ms":0,"data":""}]}})"},
        DamageCase{
            "SavedGameDataNotBase64", "saved_games.json",
            R"({"next_revision":2,"games":{"x":[{"revision":1,"played_ms":0,"modified_ms":0,"data":"@@"}]}})"},
        DamageCase{"AchievementProgressNotANumber", "achievements.json", R"({"achievements":{"a":"lots"}})"},
        DamageCase{"LeaderboardsNotAnObject", "leaderboards.json", "[1, 2]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the tests of GamesServiceLatencyTest once per latency, with names ending in "/0ms" and
// "/200ms".
INSTANTIATE_TEST_SUITE_P(Latencies, GamesServiceLatencyTest, ::testing::Values(0ms, 200ms), LatencyName);

// ---- settings ----

struct SettingsCase {
    const char* name;
    const char* contents;  // null: no file
    GamesServiceScenario scenario;
    int latencyMs;
    const char* userId;
    const char* userName;
    // Whether loading logs a warning. A missing file is normal and stays silent, while a damaged
    // file or an unusable value does not.
    bool warns;
    friend void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }
};

// Derives from the plain GoogleTest base because loading settings takes just a path; no engine or
// client is started.
class GamesServiceSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(GamesServiceSettingsTest, ReadsOrFallsBack) {
    const SettingsCase& c = GetParam();
    standin::TempDataDir dir;
    if (c.contents) dir.Write(platform::kGamesServiceSettingsFile, c.contents);
    engine::LogCapture log;
    const auto s = platform::LoadGamesServiceSettings(dir.path() / platform::kGamesServiceSettingsFile);
    EXPECT_EQ(s.scenario, c.scenario);
    EXPECT_EQ(s.latency, std::chrono::milliseconds(c.latencyMs));
    EXPECT_EQ(s.userId, c.userId);
    EXPECT_EQ(s.userName, c.userName);
    bool warned = false;
    // Looks at the level and not the wording, so any warning in the captured lines counts.
    for (auto& [level, line] : log.lines()) warned |= level == engine::LogLevel::Warning;
    EXPECT_EQ(warned, c.warns);
}

// Values are judged one by one. In the last case the scenario "report_fails" is used, while the
// latency "fast" falls back to 100 ms, the numeric name to "Simulated Player", and the absent user
// id to its default. Damaged JSON gives the defaults throughout.
INSTANTIATE_TEST_SUITE_P(
    Files, GamesServiceSettingsTest,
    ::testing::Values(
        SettingsCase{"Missing", nullptr, GamesServiceScenario::Success, 100, "player-0001",
                     "Simulated Player", false},
        SettingsCase{"Valid",
                     R"({"scenario":"auth_fails_once","latency_ms":0,"user_id":"p-2","user_name":"기사"})",
                     GamesServiceScenario::AuthFailsOnce, 0, "p-2", "기사", false},
        SettingsCase{"Damaged", R"({"scenario":)", GamesServiceScenario::Success, 100, "player-0001",
                     "Simulated Player", true},
        SettingsCase{"BadValuesKeepTheirDefaults",
                     R"({"scenario":"sometimes","latency_ms":-1,"user_id":"../x","user_name":""})",
                     GamesServiceScenario::Success, 100, "player-0001", "Simulated Player", true},
        SettingsCase{"GoodValuesBesideABadOne",
                     R"({"scenario":"report_fails","latency_ms":"fast","user_name":7})",
                     GamesServiceScenario::ReportFails, 100, "player-0001", "Simulated Player", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- installation and the engine's social interface ----

TEST_F(GamesServiceFixture, InstalledClientServesTheSocialInterfaceUntilReplaced) {
    // The file has to be in place before the activation that reads it. The failed and then
    // successful sign-in below shows that its scenario was used.
    dir_.Write(platform::kGamesServiceSettingsFile, R"({"scenario":"auth_fails_once","latency_ms":0})");
    platform::GamesService::Install(nullptr);
    platform::GamesService::Activate();
    ASSERT_EQ(engine::Social::Active(), platform::GamesService::Installed());

    // Goes through the engine's interface and not through client_, which stays empty in this test
    // because Make is not called.
    auto authenticate = [&] {
        return std::get<0>(Request<bool>([&](auto cb) { engine::Social::localUser()->Authenticate(cb); }));
    };
    EXPECT_FALSE(authenticate());
    EXPECT_TRUE(authenticate());
    EXPECT_TRUE(std::get<0>(
        Request<bool>([&](auto cb) { engine::Social::ReportProgress("achievement_a", 100, cb); })));

    // Replaced with answers still to come: they never arrive, and the engine falls back to its
    // no-op platform, which refuses at once.
    auto installed = std::dynamic_pointer_cast<SimulatedGamesService>(platform::GamesService::Installed());
    ASSERT_TRUE(installed);
    // Makes the next answer slow enough to be still pending when the client is replaced.
    installed->SetLatency(200ms);
    int late = 0;
    engine::Social::ReportScore(5, "stage_score", [&](bool) { ++late; });
    // Drops the test's own reference. Held any longer, it would keep the client alive past the
    // replacement, and the pending answer would not be put to the test.
    installed.reset();
    platform::GamesService::Install(nullptr);
    EXPECT_FALSE(engine::Social::localUser()->authenticated());
    bool refused = false;
    // No frame is stepped before the result is checked: the no-op platform answers inside the
    // call, unlike the simulated service.
    engine::Social::ReportScore(5, "stage_score", [&](bool ok) { refused = !ok; });
    EXPECT_TRUE(refused);
    // Waits longer than the 200 ms latency and then steps three frames, so a surviving answer
    // would have had both the time and the frames to arrive.
    std::this_thread::sleep_for(250ms);
    engine::Engine::StepFrames(3);
    EXPECT_EQ(late, 0);
    platform::GamesService::Install(nullptr);  // nothing installed: still safe
}

}  // namespace

// The --script parser and runner, on a small code-built screen driven through engine::Input as a
// mouse and keyboard would drive it.
#include <gmock/gmock.h>

#include <fstream>

#include "desktop/Script.h"
#include "engine/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace {

using namespace engine;
using desktop::ScriptCommand;
using desktop::ScriptRunner;
using ::testing::HasSubstr;

// Checks the script language in three layers: text parsed into commands, commands run against a
// live screen, and scripts loaded from disk. Parser tests compare the fields and error texts
// directly. Runner tests build a small canvas, call Begin on a runner and then step frames,
// judging the outcome by the captured log, object state, exit code and quit request. The quit
// request and the input state outlive a single runner, so they are reset between tests and between
// runs that share a fixture.
std::vector<ScriptCommand> Parse(const std::string& text) {
    std::vector<ScriptCommand> out;
    std::string error;
    EXPECT_TRUE(desktop::ParseScript(text, &out, &error)) << error;
    return out;
}

TEST(ScriptParse, CommandsAndTheirArguments) {
    const auto c = Parse(
        "# a comment line\n"
        "\n"
        "wait 3   # trailing comment\n"
        "until /Canvas/Menu Panel\n"
        "until Gem 20\n"
        "tap Button_Unit\n"
        "tap-text LOG IN\n"
        "drag Card Slot\n"
        "drag Card 1.5,0,-2\n"
        "key escape\n"
        "key F12\n"
        "key q\n"
        "click /Canvas/BGM\n"
        "expect-active Tab_Hell/Lock 1\n"
        "expect-text Gem 12,345\n"
        "expect-text /Canvas/Login/Label LOG IN\n"
        "expect-text Empty\n"
        "expect-log IsLogin, Tenza:False");
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].text, "wait 3");
    EXPECT_EQ(c[0].frames, 3);
    EXPECT_EQ(c[1].name, "/Canvas/Menu Panel");  // names may hold spaces
    // The last word, "Panel", is not a number, so it belongs to the name and the default frame
    // limit applies. In "Gem 20" below, the last word is split off as the limit.
    EXPECT_EQ(c[1].frames, desktop::kScriptUntilFrames);
    EXPECT_EQ(c[2].name, "Gem");
    EXPECT_EQ(c[2].frames, 20);
    EXPECT_EQ(c[3].name, "Button_Unit");
    EXPECT_EQ(c[4].value, "LOG IN");
    EXPECT_EQ(c[5].name, "Card");
    EXPECT_EQ(c[5].target, "Slot");
    // A target in x,y,z form fills the point and leaves the target name empty; "Slot" on the line
    // before did the opposite.
    EXPECT_TRUE(c[6].target.empty());
    EXPECT_EQ(c[6].point, Vector3(1.5f, 0, -2));
    EXPECT_EQ(c[7].key, KeyCode::Escape);
    EXPECT_EQ(c[8].key, KeyCode::F12);
    EXPECT_EQ(c[9].key, KeyCode::Q);
    EXPECT_EQ(c[10].name, "/Canvas/BGM");
    EXPECT_EQ(c[11].name, "Tab_Hell/Lock");
    EXPECT_TRUE(c[11].active);
    EXPECT_EQ(c[12].value, "12,345");
    EXPECT_EQ(c[13].name, "/Canvas/Login/Label");
    // Here the name ends at the first space and the rest is the expected text, unlike until, whose
    // name may hold spaces.
    EXPECT_EQ(c[13].value, "LOG IN");
    // A name with nothing after it is valid and expects an empty text; only a missing name is an
    // error.
    EXPECT_EQ(c[14].value, "");
    EXPECT_EQ(c[15].value, "IsLogin, Tenza:False");
    EXPECT_EQ(c[15].line, 18);
}

TEST(ScriptParse, BadLinesNameTheirLineAndWhy) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Each expected message is matched whole, including the line number, which in the first case
    // counts the blank and comment lines to reach 4. "until Gem 0" shows that a numeric last word
    // is taken as a frame count and then refused, not kept as part of the name.
    const Case cases[] = {
        {"wait 1\n\n# note\nhover OK", "script: line 4 failed: unknown command \"hover\""},
        {"wait", "script: line 1 failed: \"\" is not a frame count"},
        {"wait -2", "script: line 1 failed: \"-2\" is not a frame count"},
        {"wait 2x", "script: line 1 failed: \"2x\" is not a frame count"},
        {"until Gem 0", "script: line 1 failed: \"0\" is not a frame count"},
        {"until", "script: line 1 failed: until needs an object name"},
        {"tap   # only a comment", "script: line 1 failed: tap needs an object name"},
        {"tap-text", "script: line 1 failed: tap-text needs a text"},
        {"drag Card", "script: line 1 failed: drag needs an object and a target (an object or x,y,z)"},
        {"drag Card 1,2", "script: line 1 failed: \"1,2\" is not a world point x,y,z"},
        {"drag Card 1,b,3", "script: line 1 failed: \"1,b,3\" is not a world point x,y,z"},
        {"drag Card Slot Other", "script: line 1 failed: \"Slot Other\" is not one object or x,y,z"},
        {"key", "script: line 1 failed: \"\" is not a key"},
        {"key F13", "script: line 1 failed: \"F13\" is not a key"},
        {"key Enterr", "script: line 1 failed: \"Enterr\" is not a key"},
        {"expect-active OK", "script: line 1 failed: expect-active needs a name and 0 or 1, not \"OK\""},
        {"expect-active OK 2", "script: line 1 failed: expect-active needs a name and 0 or 1, not \"OK 2\""},
        {"expect-text", "script: line 1 failed: expect-text needs an object name"},
        {"expect-log", "script: line 1 failed: expect-log needs a text"},
        {"click", "script: line 1 failed: click needs an object name"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> out;
        std::string error;
        EXPECT_FALSE(desktop::ParseScript(c.script, &out, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(ScriptParse, KeyNames) {
    // Letter case does not matter, and a bare digit means the same key as its Alpha name. Names
    // that only resemble a key, such as F0, F01 or AB, must give None and not the nearest match.
    const std::pair<const char*, KeyCode> cases[] = {
        {"Escape", KeyCode::Escape}, {"F1", KeyCode::F1},         {"f12", KeyCode::F12},
        {"A", KeyCode::A},           {"z", KeyCode::Z},           {"7", KeyCode::Alpha7},
        {"Alpha0", KeyCode::Alpha0}, {"Return", KeyCode::Return}, {"Space", KeyCode::Space},
        {"LeftArrow", KeyCode::LeftArrow}, {"F0", KeyCode::None}, {"F01", KeyCode::None},
        {"AB", KeyCode::None},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(desktop::ParseKeyName(name), key) << name;
}

// ---- the runner ----

// Logs what the frame's mouse and keys did, as game code reading engine::Input would see them.
class InputLog : public Behaviour {
public:
    // Polls engine::Input directly, without the UI event system, so its lines show that a script's
    // press reaches game code as well as buttons. Scripts look for these lines with expect-log.
    void OnFrame() override {
        if (Input::GetMouseButtonDown(0))
            Log::Info("mouse down at {0},{1}", Input::mousePosition().x, Input::mousePosition().y);
        if (Input::GetMouseButtonUp(0))
            Log::Info("mouse up at {0},{1}", Input::mousePosition().x, Input::mousePosition().y);
        if (Input::GetKeyDown(KeyCode::Escape)) Log::Info("escape down");
        if (Input::GetKeyUp(KeyCode::Escape)) Log::Info("escape up");
    }
};

// A card that logs where a drag of it ends.
class DragCard : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    // Never reset, so it runs on over successive drags of the same card; scripts therefore match
    // the drop line only up to "after".
    int drags = 0;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData& e) override {
        Log::Info("dropped at {0},{1} after {2} moves", e.position.x, e.position.y, drags);
    }
};

class ScriptRunTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A quit request left over from earlier would end Run's loop before its first frame.
        Application::ResetQuit();
        EventSystem::UseEngineInput();
        GameObject::Create("InputLog")->AddComponent<InputLog>();
        Canvas* canvas = MakeCanvas();
        // Centred on 200,200, which is where "tap OK" must put the mouse; the walk checks for that
        // position in the log.
        ok = MakeImage("OK", canvas, {200, 200}, {100, 100})->gameObject()->AddComponent<Button>();
        RectTransform* doneRect = MakeRect("Done", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        done = doneRect->gameObject();
        MakeRect("Label", doneRect, {0, 0}, {0, 0}, {640, 650}, {200, 40})
            ->gameObject()
            ->AddComponent<Text>()
            ->text = "Finished";
        // Hides the Label child along with it, so commands that need an active Label or its text
        // fail until OK is pressed.
        done->SetActive(false);
        // One press shows in two ways, a log line and an active Done object, so expect-log and
        // until can each be tested against it.
        ok->onClick.AddListener([this] {
            Log::Info("ok pressed");
            done->SetActive(true);
        });
        // A start button whose label carries the text.
        Button* start = MakeImage("StartButton", canvas, {600, 200}, {200, 60})->gameObject()->AddComponent<Button>();
        start->onClick.AddListener([] { Log::Info("start pressed"); });
        // The text sits on a child of the button. So "tap-text Start Game" has to reach the
        // parent's handler, "expect-text StartButton" reads the child, and "click Title" fails
        // because this object has no button of its own.
        auto* title = MakeRect("Title", start, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Text>();
        title->text = "Start Game";
        Button* locked = MakeImage("Locked", canvas, {900, 200}, {60, 60})->gameObject()->AddComponent<Button>();
        // Present for the refusal case: click must report a button that is not interactable
        // instead of pressing it.
        locked->interactable = false;
        card = MakeImage("Card", canvas, {200, 500}, {80, 80})->gameObject()->AddComponent<DragCard>();
        // It takes no raycasts, yet a drag can still end on it, since the script needs only its
        // position, 700,500.
        MakeImage("Slot", canvas, {700, 500}, {80, 80})->raycastTarget = false;
        MakeImage("Offscreen", canvas, {1500, 200}, {80, 80});
        // The 3D view: a main camera 10 units behind the origin.
        GameObject* cam = GameObject::Create("MainCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        // From here the world origin lies in front of the camera and can be dragged to, while
        // 0,0,-20 lies behind it and counts as off the screen.
        cam->transform()->SetPosition({0, 0, -10});
    }

    // Runs the script to its end (at most `frames` frames); the runner's exit code.
    int Run(const std::string& text, int frames = 400) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(desktop::ParseScript(text, &commands, &error)) << error;
        // The null start condition lets the script begin at once, and true makes the runner
        // request a quit at its end, which is what stops the loop below.
        runner = std::make_unique<ScriptRunner>(commands, nullptr, true);
        runner->Begin();
        // Leaves the quit request set for the caller to check. A test that calls Run again must
        // reset it first, or no frame would be stepped.
        for (int i = 0; i < frames && !Application::IsQuitRequested(); ++i) Step();
        return runner->exitCode();
    }
    void TearDown() override {
        Application::ResetQuit();
        Input::Reset();
        UiTest::TearDown();
        runner.reset();
    }

    Button* ok = nullptr;
    GameObject* done = nullptr;
    DragCard* card = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptRunTest, AWalkThroughEveryCommandRunsToItsEnd) {
    LogCapture logs;
    // Worked out from the same camera beforehand, so the world-point drag can be checked without
    // writing its pixel position into the test.
    const Vector3 origin = camera->WorldToScreenPoint({0, 0, 0});
    // The second "tap OK" is needed: the first tap's mouse line was logged before "expect-log ok
    // pressed" and is already used up, so the check for 200,200 must find a new one.
    EXPECT_EQ(Run("# a walk\n"
                  "expect-active /Canvas/Done 0\n"
                  "tap OK\n"
                  "until Label 5\n"
                  "expect-active Done 1\n"
                  "expect-text /Canvas/Done Finished\n"
                  "expect-log ok pressed\n"
                  "tap OK\n"
                  "expect-log mouse down at 200,200\n"
                  "tap-text Start Game\n"
                  "expect-log start pressed\n"
                  "drag Card Slot\n"
                  "expect-log dropped at 700,500 after\n"
                  "drag Card 0,0,0\n"
                  "key Escape\n"
                  "expect-log escape up\n"
                  "click OK\n"
                  "wait 2\n"),
              0);
    EXPECT_TRUE(logs.Contains(Format("dropped at {0},{1}", origin.x, origin.y)));
    EXPECT_TRUE(logs.Contains("script: 2: expect-active /Canvas/Done 0"));
    EXPECT_TRUE(logs.Contains("script: 18: wait 2"));
    EXPECT_TRUE(logs.Contains("script: done, 17 lines"));
    EXPECT_GE(card->drags, desktop::kScriptDragSteps);  // moved in steps, not in one jump
    EXPECT_TRUE(Application::IsQuitRequested());
    // No command may end with the pointer still held down, or a later press would start from the
    // wrong state.
    EXPECT_FALSE(EventSystem::pointerPressed());
}

TEST_F(ScriptRunTest, EachFailureNamesItsLineAndStopsTheScript) {
    struct Case {
        const char* command;
        const char* why;
    };
    // All cases share one screen, so none of these commands may press OK: that would activate Done
    // and change the cases that rely on it being hidden. "expect-active Nothing 0" shows that a
    // missing object is an error and does not count as inactive.
    const Case cases[] = {
        {"tap Missing", "no object \"Missing\""},
        {"tap /Canvas/Done", "\"/Canvas/Done\" is not active"},
        {"tap Label", "\"Label\" is not active"},  // only an inactive one so named
        {"tap Offscreen", "\"Offscreen\" is off the screen at (1500, 200)"},
        {"until /Canvas/Done 3", "\"/Canvas/Done\" is not active after 3 frames"},
        {"tap-text Nope", "no active text \"Nope\""},
        {"tap-text Finished", "no active text \"Finished\""},
        {"drag Card Missing", "no object \"Missing\""},
        {"drag Card 0,0,-20", "(0, 0, -20) is off the screen"},
        {"click Title", "\"Title\" has no button or toggle"},
        {"click Locked", "\"Locked\" is not interactable"},
        {"expect-active OK 0", "\"OK\" is active"},
        {"expect-active /Canvas/Done 1", "\"/Canvas/Done\" is not active"},
        {"expect-active Nothing 0", "no object \"Nothing\""},
        {"expect-text StartButton Other", "\"StartButton\" reads \"Start Game\", not \"Other\""},
        {"expect-text OK x", "\"OK\" has no text"},
        {"expect-log never written", "no log line containing \"never written\" since the last expect-log"},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        EXPECT_EQ(Run(std::string("wait 1\n") + c.command + "\nexpect-log unreachable"), 1) << c.command;
        EXPECT_TRUE(logs.Contains(Format("script: line 2 failed: {0}", c.why))) << c.command;
        EXPECT_FALSE(logs.Contains("script: 3:")) << c.command;
        EXPECT_FALSE(logs.Contains("script: done")) << c.command;
        EXPECT_TRUE(Application::IsQuitRequested());
        // Without this the next case's loop would see the old quit request and run no frames; the
        // input reset drops any state left by the stopped script.
        Application::ResetQuit();
        Input::Reset();
    }
}

TEST_F(ScriptRunTest, ExpectLogCountsOnlyLinesSinceTheLastCheckAndNotTheScriptsOwn) {
    struct Case {
        const char* script;
        int exitCode;
    };
    // A check sees only lines newer than the previous check, so one press satisfies one "ok
    // pressed": the first script fails on its second check, and the next passes because it taps
    // again.
    const Case cases[] = {
        {"tap OK\nexpect-log ok pressed\nexpect-log ok pressed", 1},  // used up by the first
        {"tap OK\nexpect-log ok pressed\ntap OK\nexpect-log ok pressed", 0},
        {"wait 1\nexpect-log wait 1", 1},  // the runner's own "script: 1: wait 1"
        {"expect-log before the script", 0},
        {"expect-log unrelated", 1},  // logged before the runner began
    };
    for (const Case& c : cases) {
        // An earlier case's tap leaves Done active, so it is hidden again before each script.
        done->SetActive(false);
        // Logged after the runner has begun and before the first command.
        runner.reset();
        Log::Info("unrelated");
        std::vector<ScriptCommand> commands = Parse(c.script);
        // The runner is set up by hand instead of through Run because a line has to be logged
        // between Begin and the first frame.
        runner = std::make_unique<ScriptRunner>(commands, nullptr, true);
        runner->Begin();
        Log::Info("before the script");
        for (int i = 0; i < 100 && !Application::IsQuitRequested(); ++i) Step();
        EXPECT_EQ(runner->exitCode(), c.exitCode) << c.script;
        Application::ResetQuit();
    }
}

TEST_F(ScriptRunTest, TheScriptWaitsForItsStartAndFailsWhenTheFramesRunOut) {
    LogCapture logs;
    bool started = false;
    // The start condition reads the local flag by reference, so changing the flag later releases
    // the script without touching the runner.
    runner = std::make_unique<ScriptRunner>(Parse("tap OK\nwait 100"), [&] { return started; }, true);
    runner->Begin();
    Step(5);
    EXPECT_FALSE(logs.Contains("script: 1:"));
    EXPECT_FALSE(done->activeSelf());
    started = true;
    // Ten frames are enough for the tap but not for the wait of 100, so the script is still in its
    // second command when the checks below run.
    Step(10);
    EXPECT_TRUE(logs.Contains("script: 1: tap OK"));
    EXPECT_TRUE(done->activeSelf());
    EXPECT_FALSE(runner->finished());
    // An unfinished script counts as a failure even though no command failed. Otherwise, a run
    // with too few frames would look like a pass.
    EXPECT_EQ(runner->exitCode(), 1);
    EXPECT_TRUE(logs.Contains("script: not at its end when the frames ran out"));
    // The quit request belongs to the script's end or failure, and neither has happened yet.
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST_F(ScriptRunTest, WithoutQuittingAtTheEndTheRunGoesOn) {
    // With false as the last argument the runner finishes and reports 0 but leaves the application
    // running, so the frames are stepped by count and not until a quit.
    runner = std::make_unique<ScriptRunner>(Parse("tap OK"), nullptr, false);
    runner->Begin();
    Step(10);
    EXPECT_TRUE(runner->finished());
    EXPECT_EQ(runner->exitCode(), 0);
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST(ScriptLoad, ExitCodes) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto good = dir / "script-load-good.txt";
    const auto bad = dir / "script-load-bad.txt";
    // The temporary stream is closed when the statement ends, so the text is on disk before
    // LoadScript reads it.
    std::ofstream(good) << "wait 1\ntap OK\n";
    std::ofstream(bad) << "wait 1\njump OK\n";
    LogCapture logs;
    std::vector<ScriptCommand> out;
    EXPECT_EQ(desktop::LoadScript(good.string(), &out), 0);
    EXPECT_EQ(out.size(), 2u);
    // A script that does not parse and one that cannot be read both give 2, which keeps them apart
    // from the 1 of a script that ran and failed.
    EXPECT_EQ(desktop::LoadScript(bad.string(), &out), 2);
    EXPECT_TRUE(logs.Contains("script: line 2 failed: unknown command \"jump\""));
    EXPECT_EQ(desktop::LoadScript((dir / "script-load-missing.txt").string(), &out), 2);
    EXPECT_TRUE(logs.Contains("--script: cannot read"));
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

}  // namespace

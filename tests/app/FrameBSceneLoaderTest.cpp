// The loading screen: the bar during a load, the hide one frame after completion before the
// completion action, the refused second single load and the queued additive one, the unknown
// scene, the bar's reactive value, and the rules' scene changes with and without the real service.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameServices.h"
#include "app/PublicMethod.h"
#include "app/SceneLoader.h"
#include "app/data/RuleServices.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Graphics.h"
#include "tests/app/FrameBFixture.h"

namespace {

using namespace BattleGame;
using engine::GameObject;

// What a stage scene's loader does: asks for its interface scene additively as soon as it starts.
class AdditiveLoadOnStart : public engine::Behaviour {
public:
    // Filled from the scene file through the field registered in the test.
    std::string sceneName;
    // Static because the instance is created by the scene load and the test holds no pointer to
    // it. The values carry over between rounds, so each round zeroes them.
    inline static int asked = 0, accepted = 0, completed = 0;
    inline static bool loaderBusyWhenAsked = false;
    void OnStart() override {
        ++asked;
        // Read before the request below, which could itself make the loader busy.
        loaderBusyWhenAsked = SceneLoader::Instance()->IsLoading();
        if (SceneLoader::Instance()->LoadScene(sceneName, engine::LoadSceneMode::Additive,
                                               [] { ++completed; }))
            ++accepted;
    }
};

class FrameBSceneLoaderTest : public frameb::FrameBTest {
protected:
    SceneLoader* MakeLoader(bool withBar) {
        GameObject* go = GameObject::Create("Loader");
        GameObject* screen = GameObject::Create("Screen", go->transform());
        // The component is added before `root` can be assigned, which is why OnCreated() is called
        // again by hand further down.
        loader = go->AddComponent<SceneLoader>();
        loader->root = engine::Ref<GameObject>(screen);
        if (withBar) {
            // Without a bar, `progressImage` stays unset and the loader has to cope with that.
            bar = GameObject::Create("Bar", screen->transform())->AddComponent<engine::Image>();
            loader->progressImage = engine::Ref<engine::Image>(bar);
        }
        loader->OnCreated();  // hides the screen now that root is set
        Step();               // OnStart: the bar follows `progress`
        return loader;
    }
    // Needs a loader made with a bar; otherwise `bar` is null.
    float Fill() const { return bar->fillAmount; }

    // MakeLoader() sets this and `bar`. After TearDown() and SetUp() it has to be called again
    // before either is used.
    SceneLoader* loader = nullptr;
    engine::Image* bar = nullptr;
};

TEST_F(FrameBSceneLoaderTest, BarRunsFromOffsetToOneThenScreenHidesBeforeCompletion) {
    MakeLoader(true);
    EXPECT_FALSE(loader->IsVisible());
    int completions = 0;
    // Starts as true, so the later check for false passes only if the completion ran and saw the
    // screen hidden.
    bool visibleAtCompletion = true;
    ASSERT_TRUE(loader->LoadScene("Main", engine::LoadSceneMode::Single, [&] {
        ++completions;
        visibleAtCompletion = loader->IsVisible();
    }, 0.0f, 0.3f));
    // The first step runs at once: screen up, bar at the offset.
    EXPECT_TRUE(loader->IsVisible());
    EXPECT_FLOAT_EQ(Fill(), 0.3f);
    std::vector<float> fills;
    int doneFrame = -1;
    // Ends at the completion, with ten steps as a bound so that a load that hangs fails instead of
    // looping.
    for (int i = 0; i < 10 && completions == 0; ++i) {
        Step();
        fills.push_back(Fill());
        // Remembers the first step after which the scene is there. `fills` gets one entry per
        // step, so its last index is the completion step: loaded at step 2 and completed at step 3
        // gives 4 - 1 - 2 = 1 frame in between.
        if (doneFrame < 0 && engine::SceneManager::GetSceneByName("Main").isLoaded()) doneFrame = i;
    }
    ASSERT_EQ(completions, 1);
    EXPECT_FALSE(visibleAtCompletion);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Main").isLoaded());
    // The bar may stand still but must not run backwards.
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    // Between offset and one while the load runs: 0.3 + 0.7 x 0.9 once the file is read.
    EXPECT_NE(std::find_if(fills.begin(), fills.end(), [](float f) { return f > 0.9f && f < 0.95f; }), fills.end());
    // The screen stays one frame after the scene is there.
    EXPECT_GE(static_cast<int>(fills.size()) - 1 - doneFrame, 1);
    EXPECT_FALSE(loader->IsLoading());
}

TEST_F(FrameBSceneLoaderTest, PostDelayKeepsScreenUpInGameTime) {
    MakeLoader(true);
    bool done = false;
    // The last two arguments are the post-delay in seconds and the bar's offset.
    loader->LoadScene("Main", engine::LoadSceneMode::Single, [&] { done = true; }, 0.5f, 0.0f);
    Step(6);  // loaded and past the extra frame
    ASSERT_TRUE(engine::SceneManager::GetSceneByName("Main").isLoaded());
    EXPECT_TRUE(loader->IsVisible());
    // The six steps took 0.1 s, so at most 0.45 s of the 0.5 s delay has passed after this.
    engine::Engine::Advance(0.35f);
    EXPECT_FALSE(done);
    // Brings the time since the six steps to 0.65 s, which is past the delay even if it began only
    // at the last of them.
    engine::Engine::Advance(0.3f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(loader->IsVisible());
}

TEST_F(FrameBSceneLoaderTest, WithoutBarOrCompletionNothingIsDrawnOrCalled) {
    MakeLoader(false);
    // Drops what MakeLoader() logged, so the count below covers the load alone.
    lines.clear();
    ASSERT_TRUE(loader->LoadScene("Main"));
    Step(6);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Main").isLoaded());
    EXPECT_FALSE(loader->IsVisible());
    EXPECT_EQ(Count("loading:"), 0);
}

TEST_F(FrameBSceneLoaderTest, SecondSingleLoadIsRefusedAndAdditiveOneRunsAfterTheFirst) {
    struct Case {
        const char* name;
        engine::LoadSceneMode mode;
        bool accepted;
    } cases[] = {{"single", engine::LoadSceneMode::Single, false},
                 {"additive", engine::LoadSceneMode::Additive, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh engine, so that scenes loaded by the case before cannot satisfy
        // its checks. The last SetUp() is matched by the TearDown() that the test framework calls.
        TearDown();
        SetUp();
        // The recorder's lines survive the restart, and a refusal logged in the first case would
        // be found in the second.
        lines.clear();
        MakeLoader(true);
        int mainDone = 0, stageDone = 0;
        bool mainDoneWhenStageDone = false;
        ASSERT_TRUE(loader->LoadScene("Main", engine::LoadSceneMode::Single, [&] { ++mainDone; }));
        EXPECT_EQ(loader->LoadScene("StageMain", c.mode,
                                    [&] {
                                        ++stageDone;
                                        // Records the order: true only if the first load's
                                        // completion had already run when the second one's did.
                                        mainDoneWhenStageDone = mainDone == 1;
                                    }),
                  c.accepted);
        // Both sides are booleans: the refusal line must be there when the load is refused and
        // absent when it is queued.
        EXPECT_EQ(Find("a load is running; \"StageMain\" is refused") >= 0, !c.accepted);
        Step(8);
        EXPECT_EQ(mainDone, 1);
        if (!c.accepted) {
            EXPECT_EQ(stageDone, 0);
            EXPECT_FALSE(engine::SceneManager::GetSceneByName("StageMain").isLoaded());
            // Once the first is over, the next is taken.
            EXPECT_TRUE(loader->LoadScene("StageMain", c.mode, [&] { ++stageDone; }));
        }
        Step(8);
        EXPECT_EQ(stageDone, 1);
        EXPECT_TRUE(engine::SceneManager::GetSceneByName("StageMain").isLoaded());
        // An additive StageMain leaves Main loaded, while the single load made after the refusal
        // replaces it.
        EXPECT_EQ(engine::SceneManager::GetSceneByName("Main").isLoaded(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(mainDoneWhenStageDone);
        }
        EXPECT_FALSE(loader->IsLoading());
        EXPECT_FALSE(loader->IsVisible());
    }
}

// A stage scene asks for its interface from OnStart, while its own load is in its last frame or
// its post-delay: the interface comes after it, through the loading screen, bar and completion.
TEST_F(FrameBSceneLoaderTest, AdditiveLoadAskedBySceneStartingDuringTheLoadRunsAfterIt) {
    // The scene file below names the component by this string, so it must be registered before the
    // scene loads. Once is enough for both rounds, although the engine restarts in each.
    engine::TypeRegistry::Component<AdditiveLoadOnStart>("Test.AdditiveLoadOnStart")
        .Field("sceneName", &AdditiveLoadOnStart::sceneName);
    // Without a delay the scene's request falls in the load's last frame; with 0.5 s it falls in
    // the delay.
    for (float postDelay : {0.0f, 0.5f}) {
        SCOPED_TRACE(postDelay);
        TearDown();
        SetUp();
        lines.clear();
        const auto res = dir / "res";
        std::filesystem::create_directories(res / "Scenes");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything loads it.
        std::ofstream(res / "Scenes" / "Stage_Test.scene")
            << R"({"objects": [{"name": "StageLoader", "components": [
            {"type": "Test.AdditiveLoadOnStart", "fields": {"sceneName": "Stage_Interface"}}]}]})";
        std::ofstream(res / "Scenes" / "Stage_Interface.scene") << R"({"objects": [{"name": "Interface"}]})";
        // Has to follow SetUp(), which sets the root to the packaged resources. From here on only
        // the two scenes written above can be found.
        engine::Resources::SetRoot(res);
        AdditiveLoadOnStart::asked = AdditiveLoadOnStart::accepted = AdditiveLoadOnStart::completed = 0;
        AdditiveLoadOnStart::loaderBusyWhenAsked = false;
        MakeLoader(true);
        int stageDone = 0;
        // Starts as true, so false at the end proves that the stage's completion ran before the
        // interface was loaded.
        bool interfaceLoadedAtStageDone = true;
        ASSERT_TRUE(loader->LoadScene(
            "Stage_Test", engine::LoadSceneMode::Single,
            [&] {
                ++stageDone;
                interfaceLoadedAtStageDone =
                    engine::SceneManager::GetSceneByName("Stage_Interface").isLoaded();
            },
            postDelay));
        bool screenUpAfterStage = false;
        float fillAfterStage = -1.0f;
        // 120 steps are 2 s of game time, enough for the 0.5 s delay and both loads.
        for (int i = 0; i < 120 && AdditiveLoadOnStart::completed == 0; ++i) {
            Step();
            // Samples once, at the end of the first step in which the stage is done. The starting
            // -1 marks that no sample was taken, since a fill is not negative.
            if (stageDone == 1 && fillAfterStage < 0.0f) {
                screenUpAfterStage = loader->IsVisible();
                fillAfterStage = Fill();
            }
        }
        ASSERT_EQ(AdditiveLoadOnStart::asked, 1);
        EXPECT_TRUE(AdditiveLoadOnStart::loaderBusyWhenAsked);
        EXPECT_EQ(AdditiveLoadOnStart::accepted, 1);
        EXPECT_EQ(AdditiveLoadOnStart::completed, 1);
        EXPECT_EQ(stageDone, 1);
        EXPECT_FALSE(interfaceLoadedAtStageDone);
        // The second load shows its own screen and bar from the start.
        EXPECT_TRUE(screenUpAfterStage);
        // The first load ended with a full bar, so a value below one shows that the second load
        // started it afresh.
        EXPECT_LT(fillAfterStage, 1.0f);
        EXPECT_TRUE(engine::SceneManager::GetSceneByName("Stage_Test").isLoaded());
        EXPECT_TRUE(engine::SceneManager::GetSceneByName("Stage_Interface").isLoaded());
        EXPECT_FALSE(loader->IsVisible());
        EXPECT_FALSE(loader->IsLoading());
        EXPECT_FLOAT_EQ(Fill(), 1.0f);
    }
}

TEST_F(FrameBSceneLoaderTest, UnknownSceneLogsErrorAndHidesScreen) {
    MakeLoader(true);
    // Shown by hand first, or the check that the failed load hides the screen would prove nothing.
    loader->SetVisible(true);
    bool done = false;
    EXPECT_FALSE(loader->LoadScene("NoSuchScene", engine::LoadSceneMode::Single, [&] { done = true; }));
    EXPECT_GE(Find("no scene named \"NoSuchScene\""), 0);
    EXPECT_FALSE(loader->IsVisible());
    // Gives a wrongly queued load the frames it would need to call its completion.
    Step(5);
    EXPECT_FALSE(done);
    EXPECT_FALSE(loader->IsLoading());
}

TEST_F(FrameBSceneLoaderTest, ProgressValueRedrawsOnChangeOnly) {
    MakeLoader(true);
    lines.clear();
    loader->progress = 0.2f;
    EXPECT_FLOAT_EQ(Fill(), 0.2f);
    EXPECT_EQ(Count("loading:0.2"), 1);
    // This notifies even though the value is unchanged, so it is the bar's own handling that must
    // drop the repeat; the log count stays at one.
    loader->progress.SetAndForceNotify(0.2f);  // a repeat draws nothing
    EXPECT_EQ(Count("loading:"), 1);
    // A load writes the image, not the value: writing the old value again changes nothing.
    loader->LoadScene("Main");
    Step(6);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    loader->progress = 0.2f;
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

TEST_F(FrameBSceneLoaderTest, RuleSceneChangesUseTheLoadingScreenOnceInstalledElseWarnOnce) {
    MakeLoader(true);
    SetPopupService(nullptr);
    SetTextService(nullptr);
    SetSceneLoaderService(nullptr);
    int done = 0;
    // Two rounds use each service twice, so the counts of one below show that a warning is not
    // repeated.
    for (const char* scene : {"Main", "StageMain"}) {
        PopupService().OpenConfirm("", "Not enough gems");
        TextService().GetText("GotoMain");
        // Without the real service the completion is still called, but the loading screen stays
        // hidden although a loader exists.
        SceneLoaderService().LoadScene({scene, [&] { ++done; }});
        EXPECT_FALSE(loader->IsVisible());
        Step(3);
    }
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Count("no popup service installed"), 1);
    EXPECT_EQ(Count("no text service installed"), 1);
    EXPECT_EQ(Count("no scene loader service installed"), 1);

    InstallGameServices();
    lines.clear();
    // After the scene and the completion come the post-delay and the bar's offset, which the real
    // service passes on to the loader: the bar stands at 0.3 at once.
    SceneLoaderService().LoadScene({"Main", [&] { ++done; }, 0.0f, 0.3f});
    EXPECT_TRUE(loader->IsLoading());
    EXPECT_TRUE(loader->IsVisible());
    EXPECT_FLOAT_EQ(Fill(), 0.3f);
    Step(8);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(Count("installed"), 0);
}

}  // namespace

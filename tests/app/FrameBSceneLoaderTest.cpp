// The loading screen: the bar during a load, the hide one frame after completion before the
// completion action, the refused second load and the unknown scene, and the bar's reactive value.
#include <algorithm>
#include <string>
#include <vector>

#include "app/PublicMethod.h"
#include "app/SceneLoader.h"
#include "engine/Scene.h"
#include "engine/ui/Graphics.h"
#include "tests/app/FrameBFixture.h"

namespace {

using namespace BattleGame;
using engine::GameObject;

class FrameBSceneLoaderTest : public frameb::FrameBTest {
protected:
    SceneLoader* MakeLoader(bool withBar) {
        GameObject* go = GameObject::Create("Loader");
        GameObject* screen = GameObject::Create("Screen", go->transform());
        loader = go->AddComponent<SceneLoader>();
        loader->root = engine::Ref<GameObject>(screen);
        if (withBar) {
            bar = GameObject::Create("Bar", screen->transform())->AddComponent<engine::Image>();
            loader->progressImage = engine::Ref<engine::Image>(bar);
        }
        loader->OnCreated();  // hides the screen now that root is set
        Step();               // OnStart: the bar follows `progress`
        return loader;
    }
    float Fill() const { return bar->fillAmount; }

    SceneLoader* loader = nullptr;
    engine::Image* bar = nullptr;
};

TEST_F(FrameBSceneLoaderTest, BarRunsFromOffsetToOneThenScreenHidesBeforeCompletion) {
    MakeLoader(true);
    EXPECT_FALSE(loader->IsVisible());
    int completions = 0;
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
    for (int i = 0; i < 10 && completions == 0; ++i) {
        Step();
        fills.push_back(Fill());
        if (doneFrame < 0 && engine::SceneManager::GetSceneByName("Main").isLoaded()) doneFrame = i;
    }
    ASSERT_EQ(completions, 1);
    EXPECT_FALSE(visibleAtCompletion);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Main").isLoaded());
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
    loader->LoadScene("Main", engine::LoadSceneMode::Single, [&] { done = true; }, 0.5f, 0.0f);
    Step(6);  // loaded and past the extra frame
    ASSERT_TRUE(engine::SceneManager::GetSceneByName("Main").isLoaded());
    EXPECT_TRUE(loader->IsVisible());
    engine::Engine::Advance(0.35f);
    EXPECT_FALSE(done);
    engine::Engine::Advance(0.3f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(loader->IsVisible());
}

TEST_F(FrameBSceneLoaderTest, WithoutBarOrCompletionNothingIsDrawnOrCalled) {
    MakeLoader(false);
    lines.clear();
    ASSERT_TRUE(loader->LoadScene("Main"));
    Step(6);
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Main").isLoaded());
    EXPECT_FALSE(loader->IsVisible());
    EXPECT_EQ(Count("loading:"), 0);
}

TEST_F(FrameBSceneLoaderTest, SecondLoadWhileOneRunsIsRefused) {
    MakeLoader(true);
    int mainDone = 0, stageDone = 0;
    ASSERT_TRUE(loader->LoadScene("Main", engine::LoadSceneMode::Single, [&] { ++mainDone; }));
    EXPECT_FALSE(loader->LoadScene("StageMain", engine::LoadSceneMode::Additive, [&] { ++stageDone; }));
    EXPECT_GE(Find("a load is running; \"StageMain\" is refused"), 0);
    Step(8);
    EXPECT_EQ(mainDone, 1);
    EXPECT_EQ(stageDone, 0);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("StageMain").isLoaded());
    // Once the first is over, the next is taken.
    EXPECT_TRUE(loader->LoadScene("StageMain", engine::LoadSceneMode::Additive, [&] { ++stageDone; }));
    Step(8);
    EXPECT_EQ(stageDone, 1);
}

TEST_F(FrameBSceneLoaderTest, UnknownSceneLogsErrorAndHidesScreen) {
    MakeLoader(true);
    loader->SetVisible(true);
    bool done = false;
    EXPECT_FALSE(loader->LoadScene("NoSuchScene", engine::LoadSceneMode::Single, [&] { done = true; }));
    EXPECT_GE(Find("no scene named \"NoSuchScene\""), 0);
    EXPECT_FALSE(loader->IsVisible());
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
    loader->progress.SetAndForceNotify(0.2f);  // a repeat draws nothing
    EXPECT_EQ(Count("loading:"), 1);
    // A load writes the image, not the value: writing the old value again changes nothing.
    loader->LoadScene("Main");
    Step(6);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    loader->progress = 0.2f;
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

}  // namespace

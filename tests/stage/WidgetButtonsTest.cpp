/*
 * Clicks button widgets and plays transform animations, then checks what they cause outside
 * themselves: opened links, additively loaded scenes, moved objects and the busy overlay. Results
 * are read from a recording handler, the scene list, transforms or a fake service, after enough
 * frames or seconds for the work to end. The URL handler, resources root, startup services and
 * time scale are shared by the whole program, so a test that changes one relies on a teardown or
 * its own last steps to put it back. Two fixtures add a scratch scene file and a set of three
 * animations driving one object.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameEvents.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "stage/WidgetFixture.h"
#include "stage/widgets/BusyOverlay.h"
#include "stage/widgets/ButtonWidgets.h"
#include "stage/widgets/TransformAnimation.h"

namespace stage_test {
namespace {

class WidgetButtonsTest : public WidgetFixture {};

TEST_F(WidgetButtonsTest, LinkRaisesItsEventBeforeTheBrowserOpens) {
    std::vector<std::string> order;
    // Both this handler and the listener below append to the same vector, which is what makes the
    // order of the two effects visible. The handler refers to a local, and the fixture's teardown
    // replaces it after the test.
    engine::Application::SetOpenURLHandler([&](const std::string& url) {
        order.push_back("open " + url);
        return true;
    });
    auto* go = Inactive("Link");
    auto* button = AddButton(go);
    auto* link = go->AddComponent<ButtonLinkUrl>();
    link->id = "homepage";
    link->url = "https://example.com/a";
    go->SetActive(true);
    Step();

    // With no listener the link still opens.
    button->Click();
    EXPECT_EQ(order, std::vector<std::string>{"open https://example.com/a"});

    order.clear();
    auto sub = GameEvents::onClickEvent.Subscribe(
        [&](const std::string& id, const std::string& url) { order.push_back("event " + id + " " + url); });
    button->Click();
    // The event outlives this test while the listener refers to a local vector, so the
    // subscription must end before the body does.
    sub.Dispose();
    EXPECT_EQ(order, (std::vector<std::string>{"event homepage https://example.com/a",
                                               "open https://example.com/a"}));
    // Compares addresses, not contents: subscribers through either name must reach the same event
    // object.
    EXPECT_EQ(&ButtonLinkUrl::onClickEvent, &GameEvents::onClickEvent);
}

// A stage scene of its own in a scratch resources folder: a map, enemies and a light at the root.
class MapOnlyTest : public WidgetButtonsTest {
protected:
    void SetUp() override {
        WidgetButtonsTest::SetUp();
        root_ = engine::Application::PersistentDataPath() / "res";
        std::filesystem::create_directories(root_ / "Scenes");
        // The temporary stream closes at the end of this statement, so the scene is fully written
        // before the resources root points to its folder.
        std::ofstream(root_ / "Scenes" / "MapStage.scene")
            << R"({"objects": [{"name": "MAP"}, {"name": "Enemies"}, {"name": "Light"}]})";
        engine::Resources::SetRoot(root_);
    }
    void TearDown() override {
        // Reset before the base teardown, so later tests don't look up resources in the scratch
        // folder.
        engine::Resources::SetRoot({});
        WidgetButtonsTest::TearDown();
    }
    // Lists root names in scene order and skips inactive ones. A trimmed scene gives just "MAP",
    // whether the other roots were switched off or removed.
    static std::vector<std::string> ActiveRoots(const engine::Scene& scene) {
        std::vector<std::string> names;
        for (engine::GameObject* go : scene.GetRootGameObjects())
            if (go->activeSelf()) names.push_back(go->name());
        return names;
    }
    // Copies the matching scenes in the order of the scene list. The tests take the last entry as
    // the newest load and call this again after each load, because an earlier result doesn't grow.
    std::vector<engine::Scene> LoadedMapStages() {
        std::vector<engine::Scene> out;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
            if (engine::SceneManager::GetSceneAt(i).name() == "MapStage")
                out.push_back(engine::SceneManager::GetSceneAt(i));
        return out;
    }
    std::filesystem::path root_;
};

// Loads are additive and nothing is unloaded, so the count rises from 1 to 4 and each new scene is
// checked at the next index. This tells the widget's own loads apart from others with the same
// scene name.
TEST_F(MapOnlyTest, KeepsOnlyTheMapOfItsOwnLoadsAndStopsWhenDestroyed) {
    auto* go = Inactive("Preview");
    auto* button = AddButton(go);
    go->AddComponent<ButtonSceneOnlyStageMap>()->sceneName = "MapStage";
    go->SetActive(true);
    Step();

    button->Click();
    // The load is asynchronous; three frames give it time to arrive and be trimmed before the
    // scenes are read.
    Step(3);
    auto scenes = LoadedMapStages();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(ActiveRoots(scenes[0]), std::vector<std::string>{"MAP"});

    // Somebody else's load of the same scene keeps all its objects.
    engine::SceneManager::LoadSceneAsync("MapStage", engine::LoadSceneMode::Additive);
    Step(3);
    scenes = LoadedMapStages();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(ActiveRoots(scenes[1]), (std::vector<std::string>{"MAP", "Enemies", "Light"}));

    // A later load of its own is trimmed again.
    button->Click();
    Step(3);
    scenes = LoadedMapStages();
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(ActiveRoots(scenes[2]), std::vector<std::string>{"MAP"});

    // Destroyed while its load is on the way: the scene arrives untouched and nothing breaks.
    button->Click();
    engine::Destroy(go);
    Step(3);
    scenes = LoadedMapStages();
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_EQ(ActiveRoots(scenes[3]).size(), 3u);
    // The widget must have dropped its scene listener even though it was destroyed with a load
    // still pending; a listener left behind would be called for later loads.
    EXPECT_EQ(engine::SceneManager::sceneLoaded.listenerCount(), 0u);
}

TEST_F(MapOnlyTest, UnknownSceneIsAnErrorAndLoadsNothing) {
    engine::LogCapture log;
    auto* go = Inactive("Preview");
    auto* button = AddButton(go);
    go->AddComponent<ButtonSceneOnlyStageMap>()->sceneName = "NoSuchStage";
    go->SetActive(true);
    Step();
    // Compared with the count before the click, not with zero, since other scenes may already be
    // loaded.
    const int before = engine::SceneManager::sceneCount();
    button->Click();
    Step(3);
    EXPECT_EQ(engine::SceneManager::sceneCount(), before);
    EXPECT_TRUE(log.Contains("no scene \"NoSuchStage\""));
}

// The move, turn and scale animations of a transform move, each on its own object.
class TransformMoveTest : public WidgetButtonsTest {
protected:
    // Each animation sits on its own object but acts on the given target, so move, turn and scale
    // can all drive the same mover. Without auto play nothing moves until a widget starts it, and
    // linear easing makes halfway positions easy to predict.
    engine::TweenAnimation* Anim(engine::TweenAnimationType type, engine::GameObject* target) {
        auto* go = engine::GameObject::Create("Anim");
        auto* a = go->AddComponent<engine::TweenAnimation>();
        a->animationType = type;
        a->target = target;
        a->duration = 0.5f;
        a->autoPlay = false;
        a->easeType = engine::Ease::Linear;
        return a;
    }
    void SetUp() override {
        WidgetButtonsTest::SetUp();
        mover_ = engine::GameObject::Create("Camera");
        goal_ = engine::GameObject::Create("Goal");
        goal_->transform()->SetPosition({3, 4, -5});
        goal_->transform()->SetEulerAngles({0, -90, 0});
        goal_->transform()->SetLocalScale({2, 2, 2});
        move_ = Anim(engine::TweenAnimationType::Move, mover_);
        rotate_ = Anim(engine::TweenAnimationType::Rotate, mover_);
        scale_ = Anim(engine::TweenAnimationType::Scale, mover_);
        Step();
    }
    // Angles read back in 0..360, so the goal's -90 is expected as 270. The turn gets a wider
    // tolerance than position and scale.
    void ExpectAtGoal() {
        const engine::Transform* t = mover_->transform();
        EXPECT_NEAR(t->position().x, 3, 1e-3);
        EXPECT_NEAR(t->position().y, 4, 1e-3);
        EXPECT_NEAR(t->position().z, -5, 1e-3);
        EXPECT_NEAR(t->localScale().y, 2, 1e-3);
        EXPECT_NEAR(t->eulerAngles().y, 270, 0.05);
    }
    engine::GameObject* mover_ = nullptr;
    engine::GameObject* goal_ = nullptr;
    engine::TweenAnimation *move_ = nullptr, *rotate_ = nullptr, *scale_ = nullptr;
};

TEST_F(TransformMoveTest, TweenGoesToTheTargetsWorldPlacement) {
    auto* widget = engine::GameObject::Create("Preview")->AddComponent<TransformAnimation>();
    widget->moveTweenAnimation = move_;
    widget->rotateTweenAnimation = rotate_;
    widget->localScaleTweenAnimation = scale_;
    widget->Tween(goal_->transform());
    // The turn's end is in 0..360, so -90 becomes 270.
    EXPECT_NEAR(rotate_->endValueV3.y, 270, 0.05);
    // A little longer than the 0.5 s duration, so all three animations have ended.
    StepSeconds(0.6f);
    ExpectAtGoal();

    // Played again from a new start: the animations are built anew, not resumed at their end.
    mover_->transform()->SetPosition({0, 0, 0});
    goal_->transform()->SetPosition({-1, 0, 0});
    widget->Tween(goal_->transform());
    // Half of the 0.5 s run from x = 0 to x = -1, so linear easing puts the mover near -0.5. An
    // animation left at its old end would not be there.
    StepSeconds(0.25f);
    EXPECT_NEAR(mover_->transform()->position().x, -0.5f, 0.05f);
    // Called in the middle of a run: a null target must not stop or redirect it, so the mover
    // still reaches -1 below.
    widget->Tween(nullptr);  // nothing for none
    StepSeconds(0.5f);
    EXPECT_NEAR(mover_->transform()->position().x, -1, 1e-3);
}

TEST_F(TransformMoveTest, ButtonFormsAndNamedPlacements) {
    auto* buttonObject = Inactive("Button_Unit");
    auto* button = AddButton(buttonObject);
    auto* widget = buttonObject->AddComponent<ButtonTransformAnimation>();
    widget->targetTrans = goal_->transform();
    widget->moveTweenAnimation = move_;  // the others unset: only the position moves
    buttonObject->SetActive(true);
    Step();
    EXPECT_EQ(widget->playPhase(), MenuButtonWidget::kButtonTransformAnimationPhase);
    button->Click();
    StepSeconds(0.6f);
    EXPECT_NEAR(mover_->transform()->position().z, -5, 1e-3);
    // The goal's scale is 2 and the mover's stays 1, which shows that the unset scale animation
    // was skipped rather than applied in some other way.
    EXPECT_NEAR(mover_->transform()->localScale().x, 1, 1e-3);

    auto* tweener = engine::GameObject::Create("Tweener")->AddComponent<TransformTweener>();
    auto* home = engine::GameObject::Create("Home");
    home->transform()->SetPosition({7, 0, 0});
    tweener->transformDic = {{"home", home->transform()}, {"gone", nullptr}};
    tweener->moveTweenAnimation = move_;
    // Covers an empty id, an id missing from the map and an id mapped to null. The mover stands at
    // x = 3 from the button click above, so any move would show up as a different x.
    for (const char* id : {"", "nowhere", "gone"}) {
        SCOPED_TRACE(id);
        tweener->Tween(id);
        StepSeconds(0.6f);
        EXPECT_NEAR(mover_->transform()->position().x, 3, 1e-3) << "moved for an id without a placement";
    }
    auto* tweenButtonObject = Inactive("Home");
    auto* tweenButton = AddButton(tweenButtonObject);
    auto* buttonTweener = tweenButtonObject->AddComponent<ButtonTransformTweener>();
    buttonTweener->tweener = tweener;
    buttonTweener->targetId = "home";
    tweenButtonObject->SetActive(true);
    Step();
    tweenButton->Click();
    // The known id now takes the mover from x = 3 to Home's x = 7, through the same move animation
    // the button form used before.
    StepSeconds(0.6f);
    EXPECT_NEAR(mover_->transform()->position().x, 7, 1e-3);
}

TEST_F(WidgetButtonsTest, AchievementsOverlayHidesOnTheAnswerOrAfterTheLimit) {
    FakeAchievementService service;
    // Works on a copy with only the games service replaced, so the other startup services stay as
    // they were.
    StartupServices services = GetStartupServices();
    services.gameServiceManager = &service;
    SetStartupServices(services);
    auto* go = Inactive("Achievement");
    auto* button = AddButton(go);
    go->AddComponent<ButtonSocialAchievement>();
    go->SetActive(true);
    Step();

    button->Click();
    EXPECT_EQ(service.shows, 1);
    EXPECT_TRUE(OverlayShown());
    // Runs the completion the fake has held since the click; that call, not elapsed time, hides
    // the overlay here.
    service.Answer();
    EXPECT_FALSE(OverlayShown());

    // Unanswered, also while the game is paused: hidden at the limit of real time, with a warning.
    engine::LogCapture log;
    engine::Time::SetTimeScale(0);
    button->Click();
    // With the 15 s limit named in the warning, this stops at 14 s with the overlay still up. The
    // next 1.5 s reach 15.5 s, past the limit, although the time scale is 0.
    StepSeconds(kBusyOverlayLimitSeconds - 1);
    EXPECT_TRUE(OverlayShown());
    StepSeconds(1.5f);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(log.Count("ShowAchievement: no answer after 15 s"), 1);
    // The late answer leaves an overlay shown since then alone.
    PublicMethod::VisibleLoadingUI(true);
    service.Answer();
    EXPECT_TRUE(OverlayShown());

    // Without a games service the click completes at once.
    services.gameServiceManager = nullptr;
    SetStartupServices(services);
    // Clears the overlay left up by the previous step, so the check after the click tells only
    // about this click.
    PublicMethod::VisibleLoadingUI(false);
    button->Click();
    EXPECT_FALSE(OverlayShown());
}

}  // namespace
}  // namespace stage_test

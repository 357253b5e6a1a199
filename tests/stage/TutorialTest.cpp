/*
 * Runs a Tutorial through combinations of start state and player action, and checks which steps
 * showed, how often completion fired and what Prefs holds afterwards. Build wires a three-step
 * tutorial while its canvas is inactive, Drive then plays the user frame by frame until the
 * tutorial stops, and ShownStep reads the visible step from the scene. The helpers share steps_
 * and completes_; Build clears only steps_, so a test that builds repeatedly resets the count
 * itself. Prefs values outlast a table row, which is why rows use different ids.
 */
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "stage/WidgetFixture.h"
#include "stage/lobby/Tutorial.h"

namespace stage_test {
namespace {

// Read and Forced both begin with a stored read mark. They differ in how play starts: Read calls
// Play(false), Forced clicks the lobby button.
enum class Start { Unread, Read, Forced };
// Mixes what the player does with how the tutorial is built: NoSteps, EmptyId and NoButton change
// the arguments of Build, and of these only NoButton has its own branch in Drive.
enum class Action { Clicked, SkippedBeforeStep1, SkippedAfterStep1, NoSteps, EmptyId, NoButton };

// Used for failure traces. The switch has no default, so a compiler can warn when a new enumerator
// has no name; the last return covers values outside the enum.
const char* Name(Start s) {
    switch (s) {
        case Start::Unread:
            return "unread";
        case Start::Read:
            return "read";
        case Start::Forced:
            return "forced";
    }
    return "";
}
const char* Name(Action a) {
    switch (a) {
        case Action::Clicked:
            return "clicked";
        case Action::SkippedBeforeStep1:
            return "skipped before step 1";
        case Action::SkippedAfterStep1:
            return "skipped after step 1";
        case Action::NoSteps:
            return "no steps";
        case Action::EmptyId:
            return "empty id";
        case Action::NoButton:
            return "no button";
    }
    return "";
}

class TutorialTest : public WidgetFixture {
protected:
    // "/TutorialCanvas/Tutorial" with its overlay and three steps, wired while inactive.
    Tutorial* Build(const std::string& id, bool withButtons, bool withSteps) {
        auto* canvas = Inactive("TutorialCanvas");
        auto* go = engine::GameObject::Create("Tutorial", canvas->transform());
        auto* tutorial = go->AddComponent<Tutorial>();
        tutorial->tutorialId = id;
        auto* overlay = engine::GameObject::Create("Overlay", go->transform());
        tutorial->root = overlay;
        steps_.clear();
        for (int i = 1; i <= 3; ++i) {
            auto* step = engine::GameObject::Create("Step" + std::to_string(i), overlay->transform());
            if (withButtons) AddButton(step);
            steps_.push_back(step);
            // Without steps the tutorial gets three null entries, not an empty list. The step
            // objects still exist in steps_, so ShownStep would notice one being shown.
            tutorial->steps.emplace_back(withSteps ? step : nullptr);
        }
        // The listener captures the fixture, so the tutorial must not outlive it.
        tutorial->onComplete.AddListener([this] { ++completes_; });
        // Activation comes last so the tutorial wakes fully wired. It must also register itself
        // and hide its overlay here, since the table test checks both before stepping a frame.
        canvas->SetActive(true);
        return tutorial;
    }
    // Gives a zero-based index, so the object "Step1" is 0. It tests activity in the hierarchy: a
    // hidden overlay gives -1 whatever the steps' own flags are.
    int ShownStep() const {
        for (size_t i = 0; i < steps_.size(); ++i)
            if (steps_[i]->activeInHierarchy()) return static_cast<int>(i);
        return -1;
    }
    void TapEmptyScreen() {
        // Press and release get a frame each, so the tap uses two frames, and three inside Drive
        // with the step at the end of its loop.
        engine::EventSystem::InjectPointerMove({5, 5});
        engine::EventSystem::InjectPointerDown({5, 5});
        Step();
        engine::EventSystem::InjectPointerUp({5, 5});
        Step();
    }
    // Plays the part of the player frame by frame; gives the steps in the order they showed.
    std::vector<int> Drive(Tutorial* tutorial, Action action) {
        std::vector<int> shown;
        // The limit of 30 frames keeps a sequence that never ends from hanging the test; the
        // expectation after the loop then reports it. A tutorial that is not playing on entry
        // skips the loop and gives an empty list.
        for (int frame = 0; frame < 30 && tutorial->IsPlaying(); ++frame) {
            const int step = ShownStep();
            // Records changes only: a step that stays up for several frames is listed once, but
            // one that returns after another step is listed again.
            if (step >= 0 && (shown.empty() || shown.back() != step)) shown.push_back(step);
            engine::Button* button =
                step >= 0 ? steps_[static_cast<size_t>(step)]->GetComponent<engine::Button>() : nullptr;
            switch (action) {
                case Action::Clicked:
                    if (button) button->Click();
                    break;
                case Action::SkippedBeforeStep1:
                    if (step == 0) tutorial->Skip();
                    break;
                case Action::SkippedAfterStep1:
                    // Clicks past step 0 and skips on step 1, so the list becomes {0, 1}. The step
                    // was read at the top of the frame, so click and skip fall in different
                    // frames.
                    if (step == 0 && button) button->Click();
                    if (step == 1) tutorial->Skip();
                    break;
                case Action::NoButton:
                    if (step >= 0) TapEmptyScreen();
                    break;
                // NoSteps and EmptyId only let frames pass; the tutorial has to end without input.
                default:
                    break;
            }
            Step();
        }
        EXPECT_FALSE(tutorial->IsPlaying()) << "the sequence did not end";
        return shown;
    }
    std::vector<engine::GameObject*> steps_;
    int completes_ = 0;
};

struct TutorialCase {
    Start start;
    Action action;
    int completes;
    int storedAfter;  // -1: no value under the key
    std::vector<int> shown;
};

TEST_F(TutorialTest, StartsAndEndingsTable) {
    const std::vector<int> all{0, 1, 2}, first{0}, firstTwo{0, 1}, none{};
    // An unread tutorial ends with a stored mark only if its first step was passed: a skip at step
    // 0 leaves -1, a skip at step 1 leaves 1, and both complete once.
    const TutorialCase cases[] = {
        {Start::Unread, Action::Clicked, 1, 1, all},
        {Start::Unread, Action::SkippedBeforeStep1, 1, -1, first},
        {Start::Unread, Action::SkippedAfterStep1, 1, 1, firstTwo},
        {Start::Unread, Action::NoSteps, 1, -1, none},
        {Start::Unread, Action::EmptyId, 1, -1, none},
        {Start::Unread, Action::NoButton, 1, 1, all},
        // A read tutorial started without force ends silently.
        {Start::Read, Action::Clicked, 0, 1, none},
        {Start::Read, Action::SkippedBeforeStep1, 0, 1, none},
        {Start::Read, Action::SkippedAfterStep1, 0, 1, none},
        {Start::Read, Action::NoSteps, 0, 1, none},
        {Start::Read, Action::EmptyId, 1, -1, none},
        {Start::Read, Action::NoButton, 0, 1, none},
        // Forced replays from the first step; a skip never clears the read mark.
        {Start::Forced, Action::Clicked, 1, 1, all},
        {Start::Forced, Action::SkippedBeforeStep1, 1, 1, first},
        {Start::Forced, Action::SkippedAfterStep1, 1, 1, firstTwo},
        {Start::Forced, Action::NoSteps, 1, 1, none},
        {Start::Forced, Action::EmptyId, 1, -1, none},
        {Start::Forced, Action::NoButton, 1, 1, all},
    };
    int n = 0;
    for (const TutorialCase& c : cases) {
        SCOPED_TRACE(std::string(Name(c.start)) + " / " + Name(c.action));
        // Created anew for the row, so a no-button message from an earlier row is not counted.
        engine::LogCapture log;
        // The counter moves only for rows that get an id, so the first block uses case0 to case4
        // with NoButton as case4. A mark stored by one row thus cannot affect another.
        const std::string id = c.action == Action::EmptyId ? "" : "case" + std::to_string(n++);
        const std::string key = "tutorial_isread_" + id;
        // An EmptyId row stores nothing beforehand even when its start is Read or Forced, which is
        // why those rows expect -1 and one completion in all three blocks.
        if (c.start != Start::Unread && !id.empty()) engine::Prefs::SetInt(key, 1);
        completes_ = 0;
        Tutorial* tutorial = Build(id, c.action != Action::NoButton, c.action != Action::NoSteps);
        EXPECT_EQ(GetStartupServices().tutorial, tutorial);
        EXPECT_FALSE(tutorial->root->activeSelf()) << "the overlay is hidden once created";

        if (c.start == Start::Forced) {
            // The lobby's tutorial button.
            auto* buttonObject = Inactive("Button_Tutorial");
            auto* playButton = AddButton(buttonObject);
            buttonObject->AddComponent<MainTutorialPresenter>()->playButton = playButton;
            buttonObject->SetActive(true);
            // The click has to start play within the call, because Drive leaves at once when
            // nothing is playing.
            playButton->Click();
        } else {
            GetStartupServices().tutorial->Play(false);
        }
        const std::vector<int> shown = Drive(tutorial, c.action);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(completes_, c.completes);
        // HasKey is asked first so that an absent key (-1) can be told from a stored 0.
        EXPECT_EQ(engine::Prefs::HasKey(key) ? engine::Prefs::GetInt(key) : -1, c.storedAfter);
        EXPECT_FALSE(tutorial->root->activeSelf());
        EXPECT_EQ(ShownStep(), -1);
        EXPECT_EQ(log.Contains("has no button, it ends at the next tap"),
                  c.action == Action::NoButton && !shown.empty());
        // Destroys the whole canvas through the root, so the next row starts without this
        // tutorial. The frame stepped after it lets the destruction finish before the service
        // pointer is checked.
        engine::Destroy(tutorial->gameObject()->transform()->root()->gameObject());
        Step();
        EXPECT_EQ(GetStartupServices().tutorial, nullptr) << "a removed tutorial stays set";
    }
}

TEST_F(TutorialTest, StepWithoutButtonWaitsForATapNotForTime) {
    Tutorial* tutorial = Build("tap", false, true);
    tutorial->Play(false);
    // Five seconds without input must leave step 0 up; only the tap after it moves on.
    StepSeconds(5);
    EXPECT_EQ(ShownStep(), 0);
    TapEmptyScreen();
    Step();
    EXPECT_EQ(ShownStep(), 1);
}

// Build activates the canvas before it returns, so this test wires its own two-step tutorial:
// wakeOnPlay and the force button must be set before activation.
TEST_F(TutorialTest, WakeOnPlayAndForceButtonAndReplayWhileRunning) {
    // Created with wakeOnPlay: it plays at once; the force button restarts it from its first step.
    auto* canvas = Inactive("TutorialCanvas");
    auto* go = engine::GameObject::Create("Tutorial", canvas->transform());
    auto* tutorial = go->AddComponent<Tutorial>();
    tutorial->tutorialId = "wake";
    tutorial->wakeOnPlay = true;
    auto* overlay = engine::GameObject::Create("Overlay", go->transform());
    tutorial->root = overlay;
    for (int i = 1; i <= 2; ++i) {
        auto* step = engine::GameObject::Create("Step" + std::to_string(i), overlay->transform());
        AddButton(step);
        steps_.push_back(step);
        tutorial->steps.emplace_back(step);
    }
    auto* forceObject = engine::GameObject::Create("Replay", canvas->transform());
    tutorial->forcePlayButton = AddButton(forceObject);
    tutorial->onComplete.AddListener([this] { ++completes_; });
    canvas->SetActive(true);
    Step();
    EXPECT_TRUE(overlay->activeSelf());
    steps_[0]->GetComponent<engine::Button>()->Click();
    // The click needs frames to carry the sequence on to the second step, index 1.
    Step(2);
    EXPECT_EQ(ShownStep(), 1);

    // Pressed while the second step is up, so the restart has to abandon a run in progress, not
    // start from an idle state.
    tutorial->forcePlayButton->Click();
    Step();
    EXPECT_EQ(ShownStep(), 0);
    // The first run's step button no longer counts for it.
    EXPECT_EQ(steps_[0]->GetComponent<engine::Button>()->onClick.listenerCount(), 1u);
    EXPECT_EQ(Drive(tutorial, Action::Clicked), (std::vector<int>{0, 1}));
    // One and not two: the run cut off by the force button must not report completion.
    EXPECT_EQ(completes_, 1);
    EXPECT_EQ(engine::Prefs::GetInt("tutorial_isread_wake"), 1);
}

}  // namespace
}  // namespace stage_test

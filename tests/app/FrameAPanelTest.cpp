/*
 * Tests panel show and hide animation through TweenGroup and the GamePopup dialogs built on it.
 * Each test starts the engine, builds a small object tree, calls the code and moves simulated time
 * forward with Advance, so nothing depends on the real clock. The first half checks how a group
 * picks the animation that marks its end, and how a hide waits for that marker before deactivating
 * the panel. The second half places panels under the fixed AppMain path, where GamePopup looks
 * them up, and drives them through opens, button clicks and close timers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/GameServices.h"
#include "app/GamePopup.h"
#include "app/PublicMethodTween.h"
#include "app/TweenGroup.h"
#include "app/data/RuleServices.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/Tween.h"

namespace {

using BattleGame::GamePopup;
using BattleGame::TweenGroup;
using engine::GameObject;
using engine::TweenAnimation;
namespace PM = BattleGame::PublicMethod;

// A single run ends at delay + duration, so {0.1, 0.3, 1} ends at 0.4 s. A loops value of -1 means
// an endless loop.
struct AnimSpec {
    float delay;
    float duration;
    int loops;
};

TweenAnimation* AddAnim(GameObject* go, const AnimSpec& s) {
    auto* a = go->AddComponent<TweenAnimation>();
    a->animationType = engine::TweenAnimationType::LocalMove;
    a->endValueV3 = {0, 10, 0};
    a->delay = s.delay;
    a->duration = s.duration;
    a->loops = s.loops;
    // With autoPlay off, nothing moves until a group plays it; with autoKill off, a finished tween
    // stays available to run backwards for the hide.
    a->autoPlay = false;
    a->autoKill = false;
    a->CreateTween();  // pick up the settings made after creation
    return a;
}

class FrameAPanelTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Init(); }
    // The services are set outside the engine, so they are cleared here to keep one test's setting
    // from reaching the next.
    void TearDown() override {
        BattleGame::SetPopupService(nullptr);
        BattleGame::SetTextService(nullptr);
        engine::Engine::Shutdown();
    }
    // Time moves in steps of 0.02 s, so the waits in the tests keep a margin of at least a step or
    // two around the moment they check.
    static void Advance(float seconds) { engine::Engine::Advance(seconds, 0.02f); }

    // The panel of the typical case: two single runs on the panel and a child, and an endless loop.
    TweenGroup* MakeTypicalPanel(GameObject*& panel) {
        panel = GameObject::Create("Panel");
        AddAnim(panel, {0.1f, 0.3f, 1});
        GameObject* child = GameObject::Create("Child", panel->transform());
        AddAnim(child, {0.0f, 0.5f, 1});
        AddAnim(child, {0.0f, 0.2f, -1});
        // Added last, so that all three animations exist when the group is created. The single
        // runs end at 0.4 s and 0.5 s, which makes the child's first animation the end marker.
        auto* group = panel->AddComponent<TweenGroup>();
        return group;
    }
};

TEST_F(FrameAPanelTest, EndMarkerIsTheSingleRunThatEndsLast) {
    struct Case {
        const char* name;
        std::vector<AnimSpec> anims;
        int marker;  // index, -1: none
        float duration;
    };
    // In the tie case both runs end at 0.5 s (0.2 + 0.3 and 0.0 + 0.5) and index 0 wins. The
    // expected group duration there is 0.5 although the marker itself runs for 0.3, so the delay
    // is part of it. A run repeated twice is finite but still doesn't qualify, and neither does
    // one that ends at zero.
    const Case cases[] = {
        {"typical", {{0.1f, 0.3f, 1}, {0.0f, 0.5f, 1}, {0.0f, 9.0f, -1}}, 1, 0.5f},
        {"tie keeps the earlier", {{0.2f, 0.3f, 1}, {0.0f, 0.5f, 1}}, 0, 0.5f},
        {"loops never mark", {{0.0f, 2.0f, 2}, {0.0f, 1.0f, -1}}, -1, 0.0f},
        {"all zero, no marker", {{0.0f, 0.0f, 1}}, -1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* panel = GameObject::Create("Panel");
        std::vector<TweenAnimation*> anims;
        for (const AnimSpec& s : c.anims)
            anims.push_back(AddAnim(GameObject::Create("A", panel->transform()), s));
        auto* group = panel->AddComponent<TweenGroup>();
        // The count includes looping animations, though they can't be the marker. It is read
        // straight after AddComponent, without a time step.
        EXPECT_EQ(group->Count(), static_cast<int>(c.anims.size()));
        EXPECT_EQ(group->longTweenAnimation.get(),
                  c.marker < 0 ? nullptr : anims[static_cast<size_t>(c.marker)]);
        EXPECT_FLOAT_EQ(group->duration, c.duration);
    }
}

TEST_F(FrameAPanelTest, FindInChildrensCollectsTheObjectThenChildrenDepthFirst) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* a1 = GameObject::Create("A1", a->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    b->SetActive(false);  // inactive parts of a panel count too
    // Braced initializers are evaluated left to right, so the two animations on the root are added
    // in the order they are expected back. A1 comes before B because a child's own subtree is
    // finished before its next sibling.
    TweenAnimation* order[] = {AddAnim(root, {0, 1, 1}), AddAnim(root, {0, 1, 1}), AddAnim(a, {0, 1, 1}),
                               AddAnim(a1, {0, 1, 1}), b->AddComponent<TweenAnimation>()};
    std::vector<TweenAnimation*> found;
    TweenGroup::FindInChildrens(root, found);
    // An assertion that stops the test, because the loop below indexes five elements.
    ASSERT_EQ(found.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(found[i], order[i]) << i;
}

TEST_F(FrameAPanelTest, HideWithDeactivationWaitsForTheEndMarkerToRunBack) {
    GameObject* panel = nullptr;
    TweenGroup* group = MakeTypicalPanel(panel);
    group->Play();
    Advance(1.0f);
    group->PlayBackwards(true);
    // The direction turns to 0 at the call, while the panel itself stays active until the marker
    // is back.
    EXPECT_EQ(group->direction, 0);
    // At 0.36 s the 0.3 s run has finished and the 0.5 s marker has not; the next wait brings the
    // total to 0.66 s, past the marker.
    Advance(0.36f);  // the shorter run is back, the marker is not
    EXPECT_TRUE(panel->activeSelf());
    Advance(0.3f);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FrameAPanelTest, ShowOrPlainHideCancelsAPendingDeactivation) {
    struct Case {
        const char* name;
        std::function<void(TweenGroup*)> second;
        int direction;
    };
    const Case cases[] = {
        {"show again", [](TweenGroup* g) { g->Play(); }, 1},
        {"hide without deactivation", [](TweenGroup* g) { g->PlayBackwards(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* panel = nullptr;
        TweenGroup* group = MakeTypicalPanel(panel);
        group->Play();
        Advance(1.0f);
        group->PlayBackwards(true);
        // Only 0.1 s of the marker's 0.5 s has run back, so the deactivation is still pending when
        // the second call arrives. The 1.5 s wait after it would expose one that was not
        // cancelled.
        Advance(0.1f);
        c.second(group);
        Advance(1.5f);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(group->direction, c.direction);
        engine::Destroy(panel);
        Advance(0.02f);
    }
}

TEST_F(FrameAPanelTest, HideWithoutASingleRunDeactivatesAtOnce) {
    GameObject* panel = GameObject::Create("Panel");
    AddAnim(panel, {0, 0.5f, -1});
    auto* group = panel->AddComponent<TweenGroup>();
    group->Play();
    Advance(0.2f);
    group->PlayBackwards(true);
    // No time step comes before this check: an endless loop gives no marker to wait for, so the
    // call itself must deactivate the panel.
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FrameAPanelTest, ShortcutsActivateAndFindGroupsById) {
    GameObject* panel = nullptr;
    TweenGroup* group = MakeTypicalPanel(panel);
    group->id = "Menu";
    PM::TweenGroup_Play("Nobody");  // no such group: nothing happens
    EXPECT_EQ(group->direction, 0);
    PM::TweenGroup_Play("Menu");
    EXPECT_EQ(group->direction, 1);

    panel->SetActive(false);
    EXPECT_EQ(PM::TweenGroup_Get("Menu"), nullptr);  // only groups on active objects are found
    // The overload taking an object activates it first, so it works where the lookup by id has
    // just found nothing.
    PM::TweenGroup_Play(panel);
    EXPECT_TRUE(panel->activeSelf());
    Advance(1.0f);
    PM::TweenGroup_SetActive(group, false);
    Advance(1.0f);
    EXPECT_FALSE(panel->activeSelf());
    // The cast selects the object overload; the test only needs the call to return normally.
    PM::TweenGroup_Play(static_cast<GameObject*>(nullptr));
}

// ---- popups ----

struct PopupParts {
    GameObject* panel;
    GamePopup* popup;
    engine::Text* title;
    engine::Text* body;
    engine::Button* ok;
    engine::Button* cancel;
    GameObject* indicator;
};

// The root object's popup canvas with one panel at its fixed path, inactive as a closed panel is.
PopupParts MakePanel(const char* panelName) {
    // The root and the canvas path are built once and reused, so several panels can share one
    // parent. The names must match the path that GamePopup searches, as spelled out in the log
    // message checked further down.
    GameObject* app = GameObject::Find("AppMain");
    if (!app) app = GameObject::Create("AppMain");
    engine::Transform* popups = app->transform()->Find("PopupCanvas/GamePopup");
    if (!popups)
        popups =
            GameObject::Create("GamePopup", GameObject::Create("PopupCanvas", app->transform())->transform())
                ->transform();
    PopupParts p{};
    p.panel = GameObject::Create(panelName, popups);
    // Deactivated before any component is added, so that the popup's fields can be wired below
    // before its first open.
    p.panel->SetActive(false);
    auto* anim = p.panel->AddComponent<TweenAnimation>();
    anim->animationType = engine::TweenAnimationType::Scale;
    anim->endValueV3 = {1, 1, 1};
    anim->duration = 0.2f;
    anim->autoPlay = false;
    anim->autoKill = false;
    p.title = GameObject::Create("Title", p.panel->transform())->AddComponent<engine::Text>();
    p.body = GameObject::Create("Text", p.panel->transform())->AddComponent<engine::Text>();
    p.ok = GameObject::Create("Ok", p.panel->transform())->AddComponent<engine::Button>();
    p.cancel = GameObject::Create("Cancel", p.panel->transform())->AddComponent<engine::Button>();
    p.indicator = GameObject::Create("Indicator", p.panel->transform());
    p.indicator->SetActive(false);
    p.popup = p.panel->AddComponent<GamePopup>();
    p.popup->title = p.title;
    p.popup->text = p.body;
    p.popup->okButton = p.ok;
    p.popup->calcelButton = p.cancel;
    p.popup->indicator = p.indicator;
    return p;
}

TEST_F(FrameAPanelTest, PopupOpensOnceAndClosesWithItsAnimation) {
    PopupParts p = MakePanel("GamePopupPanel_YesNo");
    engine::LogCapture log;
    GamePopup& popup = GamePopup::Popup_YesNo().Open().SetTitle("").SetText("Quit?");
    EXPECT_EQ(&popup, p.popup);
    EXPECT_TRUE(p.panel->activeSelf());
    EXPECT_TRUE(p.popup->isOpen);
    ASSERT_TRUE(p.popup->tweenGroup);  // added at creation, on the first open
    EXPECT_EQ(p.popup->tweenGroup->Count(), 1);
    GamePopup::Popup_YesNo().Open().SetText("Really?");
    // The second Open on an open popup logs nothing more, yet its SetText still replaces the body.
    EXPECT_EQ(log.Count("GamePopup, Open(), StackTrace:"), 1);
    EXPECT_EQ(p.body->text, "Really?");

    int cancelled = 0;
    popup.OnCancelSubscribe([&] { ++cancelled; });
    Advance(0.5f);
    p.cancel->onClick.Invoke();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(p.popup->isOpen);
    EXPECT_TRUE(p.panel->activeSelf());  // until the animation has run back
    // The animation lasts 0.2 s, so 0.5 s covers the whole run back.
    Advance(0.5f);
    EXPECT_FALSE(p.panel->activeSelf());
}

TEST_F(FrameAPanelTest, ActionsBelongToOneShowingOnly) {
    PopupParts p = MakePanel("GamePopupPanel_Confirm");
    int oks = 0;
    // The action is subscribed before Open and has to survive it, but Close then drops it, so the
    // click in the second showing leaves the counter at 0.
    GamePopup::Popup_Confirm().SetText("One").OnOkSubscribe([&] { ++oks; }).Open();
    Advance(0.3f);
    p.popup->Close(0);
    Advance(0.5f);
    GamePopup::Popup_Confirm().SetText("Two").Open();
    Advance(0.3f);
    p.ok->onClick.Invoke();
    EXPECT_EQ(oks, 0);
    EXPECT_FALSE(p.indicator->activeSelf());  // no action, no busy marker
    Advance(0.5f);
    EXPECT_FALSE(p.panel->activeSelf());
}

TEST_F(FrameAPanelTest, AnOkActionMayOpenTheSamePopupAgain) {
    PopupParts p = MakePanel("GamePopupPanel_Confirm");
    GamePopup::Popup_Confirm().SetText("First").Open().OnOkSubscribe(
        [] { GamePopup::Popup_Confirm().SetText("Second").Open(); });
    Advance(0.3f);
    p.ok->onClick.Invoke();
    // Long enough for the 0.2 s animation and for a close left over from the first showing, which
    // must not shut the popup that the action reopened.
    Advance(1.0f);
    EXPECT_TRUE(p.panel->activeSelf());
    EXPECT_TRUE(p.popup->isOpen);
    EXPECT_EQ(p.body->text, "Second");
    EXPECT_EQ(p.popup->tweenGroup->direction, 1);
}

TEST_F(FrameAPanelTest, IndicatorShowsAfterTheOkActionUntilTheCloseTimerRuns) {
    PopupParts p = MakePanel("GamePopupPanel_Confirm");
    bool ran = false;
    GamePopup::Popup_Confirm().Open().OnOkSubscribe([&] {
        ran = true;
        EXPECT_FALSE(p.indicator->activeSelf());  // shown only after the action
    });
    Advance(0.3f);
    p.ok->onClick.Invoke();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(p.indicator->activeSelf());
    // Two steps of 0.02 s are enough for the close timer to run and hide the indicator.
    Advance(0.04f);
    EXPECT_FALSE(p.indicator->activeSelf());
}

TEST_F(FrameAPanelTest, NotifyClosesAfterItsDelayUnlessOpenedAgain) {
    PopupParts p = MakePanel("GamePopupPanel_Notify");
    GamePopup::Popup_Notify("Placed", 2.0f);
    EXPECT_EQ(p.body->text, "Placed");
    EXPECT_TRUE(p.panel->activeSelf());
    // The 2.0 s delay is bracketed: at 1.9 s the group still points forward, at 2.1 s it runs
    // back.
    Advance(1.9f);
    EXPECT_EQ(p.popup->tweenGroup->direction, 1);  // still showing
    Advance(0.2f);
    EXPECT_EQ(p.popup->tweenGroup->direction, 0);  // the close has started
    Advance(0.5f);
    EXPECT_FALSE(p.panel->activeSelf());

    // An open while the close timer waits cancels it.
    GamePopup::Popup_Notify("Again", 1.0f);
    // Half of the 1.0 s delay is used up here. The 2.0 s wait after the new open goes well past
    // the old deadline, so a surviving timer would close the panel.
    Advance(0.5f);
    GamePopup::Popup_Notify().SetText("Stay").Open();
    Advance(2.0f);
    EXPECT_TRUE(p.panel->activeSelf());
    EXPECT_TRUE(p.popup->isOpen);
}

TEST_F(FrameAPanelTest, MissingPanelsAreInertAndLogged) {
    engine::LogCapture log;
    int oks = 0;
    // No panel was built, yet the call must return a usable reference so that the chain can go on.
    // The subscribed action is never run, even by a direct OnClickOk.
    GamePopup& popup = GamePopup::Popup_YesNo().SetText("x").OnOkSubscribe([&] { ++oks; }).Open();
    popup.OnClickOk();
    popup.Close(0);
    EXPECT_EQ(oks, 0);
    EXPECT_TRUE(
        log.Contains("GamePopup, panel not found: /AppMain/PopupCanvas/GamePopup/GamePopupPanel_YesNo"));
    // Clears the message logged above, so the count below covers the notify call alone.
    log.Clear();
    GamePopup::Popup_Notify("quiet", 1.0f);  // tests for the panel itself
    EXPECT_EQ(log.Count("GamePopup"), 0);
    Advance(0.1f);
}

TEST_F(FrameAPanelTest, RuleRefusalsOpenTheConfirmPanel) {
    PopupParts p = MakePanel("GamePopupPanel_Confirm");
    // Starts with a different text so the check below proves that OpenConfirm writes the title as
    // well as the body.
    p.title->SetText("old");
    BattleGame::InstallGameServices();
    // Goes through the installed service rather than GamePopup, which checks the link from the
    // rule code's interface to the real panel.
    BattleGame::PopupService().OpenConfirm("", "Not enough gems");
    EXPECT_TRUE(p.popup->isOpen);
    EXPECT_EQ(p.title->text, "");
    EXPECT_EQ(p.body->text, "Not enough gems");
}

}  // namespace

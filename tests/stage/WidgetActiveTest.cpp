/*
 * Clicks buttons and flips toggles built in code, then checks which target objects are shown, both
 * right after the input and once a tween run has had time to end. Widgets are added to an inactive
 * object, given their fields, and only then activated and stepped, so they start with their
 * targets in place. Showing takes effect at once, while hiding a tweened target waits for its
 * group to run backwards. The checks therefore depend on how much time is stepped between input
 * and expectation.
 */
#include <string>

#include "stage/WidgetFixture.h"
#include "stage/widgets/ActiveWidgets.h"

namespace stage_test {
namespace {

class WidgetActiveTest : public WidgetFixture {};

// value × animations × ignoreTweener: what the target shows right after the click and once the
// animations had time to end.
struct ActiveCase {
    const char* name;
    bool value;
    // Chooses between a panel with one child animation, which its group counts as 1, and a plain
    // object whose group stays empty at 0.
    bool withTweens;
    bool ignoreTweener;
    bool startsActive;
    // Read straight after the click with no frame in between, so it catches a hide that should
    // wait or a show that comes late.
    bool activeAtOnce;
    bool activeAfter;
};

TEST_F(WidgetActiveTest, ButtonActiveShowsAndHidesThroughItsTweenGroup) {
    const ActiveCase cases[] = {
        {"show without tweens", true, false, false, false, true, true},
        {"hide without tweens", false, false, false, true, false, false},
        {"show with tweens", true, true, false, false, true, true},
        // The backwards run needs time: the panel stays until it is back at its start.
        {"hide with tweens", false, true, false, true, true, false},
        {"hide with tweens ignored", false, true, true, true, false, false},
        {"show with tweens ignored", true, true, true, false, true, true},
    };
    for (const ActiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* panel =
            c.withTweens ? TweenedPanel(std::string("Panel_") + c.name) : engine::GameObject::Create("Plain");
        // A shown panel that is then hidden has run its show first, as in the lobby.
        auto* buttonObject = Inactive("Button");
        auto* button = AddButton(buttonObject);
        auto* widget = buttonObject->AddComponent<ButtonActive>();
        widget->target = panel;
        widget->value = c.value;
        widget->ignoreTweener = c.ignoreTweener;
        // Waking the object comes after the fields are set, and the following step lets the widget
        // start; the group lookup below needs that start, since a plain target gets its group from
        // the widget.
        buttonObject->SetActive(true);
        Step();
        auto* group = panel->GetComponent<TweenGroup>();
        ASSERT_NE(group, nullptr) << "a group is added to a target without one";
        EXPECT_EQ(group->Count(), c.withTweens ? 1 : 0);
        // Only the hide cases start active. Playing for 0.5 s outlasts the 0.2 s animation, so the
        // later hide has a finished run to take back.
        if (c.startsActive && c.withTweens) {
            group->Play();
            StepSeconds(0.5f);
        }
        panel->SetActive(c.startsActive);

        button->Click();
        EXPECT_EQ(panel->activeSelf(), c.activeAtOnce);
        // Half of the 0.2 s run: a panel hiding through its tweens must still be visible here. The
        // 0.5 s stepped below brings the total to 0.6 s, well past the end.
        StepSeconds(0.1f);
        if (c.withTweens && !c.ignoreTweener && !c.value) {
            EXPECT_TRUE(panel->activeSelf()) << "hid before the run ended";
        }
        StepSeconds(0.5f);
        EXPECT_EQ(panel->activeSelf(), c.activeAfter);
    }
}

TEST_F(WidgetActiveTest, MenuLinkPlayBeforeFirstFrameUsesTheTargetsGroup) {
    engine::GameObject* panel = TweenedPanel("Menu");
    panel->SetActive(false);
    auto* buttonObject = Inactive("Button_Unit");
    AddButton(buttonObject);
    auto* widget = buttonObject->AddComponent<ButtonActive>();
    // The value field keeps its default, which the check after Play shows to mean "show the
    // target".
    widget->target = panel;
    buttonObject->SetActive(true);
    EXPECT_EQ(widget->playPhase(), MenuButtonWidget::kButtonActivePhase);

    widget->Play();  // before its OnStart ran
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_NE(widget->tweenGroup.get(), nullptr);
    EXPECT_EQ(widget->tweenGroup->Count(), 1);
    // Play had to find or make the group before the start code ran, so both paths must settle on
    // the same single group.
    EXPECT_EQ(panel->GetComponents<TweenGroup>().size(), 1u);
    Step();
    EXPECT_EQ(panel->GetComponents<TweenGroup>().size(), 1u) << "starting must not add a second group";
}

TEST_F(WidgetActiveTest, ToggleActiveAppliesTheFirstStateThenEachChange) {
    for (bool withTweens : {false, true}) {
        SCOPED_TRACE(withTweens ? "with tweens" : "without tweens");
        engine::GameObject* panel = withTweens ? TweenedPanel("Panel") : engine::GameObject::Create("Panel");
        auto* toggleObject = Inactive("Toggle");
        auto* toggle = AddToggle(toggleObject, false);
        toggleObject->AddComponent<ToggleActive>()->target = panel;
        toggleObject->SetActive(true);
        Step();
        // An off toggle hides its target at the start, through the backwards run when it has one.
        StepSeconds(0.5f);
        EXPECT_FALSE(panel->activeSelf());

        toggle->SetIsOn(true);
        EXPECT_TRUE(panel->activeSelf());
        // Lets the 0.2 s forward run finish before the toggle goes off, so the hide starts from a
        // fully shown panel.
        StepSeconds(0.5f);
        toggle->SetIsOn(false);
        StepSeconds(0.5f);
        EXPECT_FALSE(panel->activeSelf());
    }
}

TEST_F(WidgetActiveTest, ToggleOnOffShowsExactlyOneSide) {
    auto* toggleObject = Inactive("BGM");
    auto* toggle = AddToggle(toggleObject, true);
    auto* widget = toggleObject->AddComponent<ToggleOnOff>();
    auto* on = engine::GameObject::Create("On", toggleObject->transform());
    auto* off = engine::GameObject::Create("Off", toggleObject->transform());
    // Both sides start opposite to the toggle, which is on: "On" is hidden and "Off" is visible.
    // The first state must therefore change both objects, and a widget that waited for a change
    // would fail.
    on->SetActive(false);
    widget->on = on;
    widget->off = off;
    toggleObject->SetActive(true);
    Step();
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
}

}  // namespace
}  // namespace stage_test

// Canvas groups (alpha, raycasts, interaction over a subtree), the UI tween targets and the
// on-screen joystick, driven by injected pointer input.
#include <cmath>

#include "UiFixture.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/Tween.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace uitest {
namespace {

class UiGroupTest : public UiTest {
protected:
    void TearDown() override {
        Input::Reset();  // virtual axes outlive an engine run
        UiTest::TearDown();
    }
    // The alpha of the quad drawn for the element whose rectangle starts at (x, y), or -1.
    static int QuadAlphaAt(float x, float y) {
        // Build is called anew for each query, so a changed alpha shows without a Step in between.
        // pos[0] is compared as the lower left corner: an image centred at (800, 200) and 100 wide
        // is found at (750, 150). The first match wins, so two elements must not share that
        // corner.
        for (const UiQuad& q : UiRender::Build().quads)
            if (std::abs(q.pos[0].x - x) < 0.5f && std::abs(q.pos[0].y - y) < 0.5f) return q.color.a;
        return -1;
    }
    // Only configures the component: the caller sets the end value and then calls CreateTween.
    // With linear easing over one second, progress equals elapsed time, so 30 frames give exactly
    // half the change.
    static TweenAnimation* AddTween(GameObject* go, TweenAnimationType type) {
        auto* a = go->AddComponent<TweenAnimation>();
        a->DOKill();
        a->animationType = type;
        a->duration = 1.0f;
        a->easeType = Ease::Linear;
        a->autoKill = false;
        return a;
    }
};

// A panel (0,0 400x400) with its own image, a child image (100,100 100x100) and a group.
struct Panel {
    Image* panelImage;
    Image* child;
    CanvasGroup* group;
};
Panel MakePanel(Canvas* canvas) {
    Panel p;
    p.panelImage = UiTest::MakeImage("Panel", canvas, {200, 200}, {400, 400});
    p.child = UiTest::MakeImage("Child", p.panelImage, {-50, -50}, {100, 100});  // inside the panel
    // MakeImage anchored the child to the panel's corner; moving the anchors to the middle makes
    // its position an offset from the panel's centre, so (200, 200) plus (-50, -50) puts it at
    // (150, 150), covering 100 to 200.
    p.child->rectTransform()->anchorMin = p.child->rectTransform()->anchorMax = {0.5f, 0.5f};
    p.group = p.panelImage->gameObject()->AddComponent<CanvasGroup>();
    return p;
}

TEST_F(UiGroupTest, AFadeOnAPanelWithAGroupFadesTheWholePanelAndLeavesItsGraphicsAlone) {
    Canvas* canvas = MakeCanvas();
    Panel p = MakePanel(canvas);
    MakeImage("Outside", canvas, {800, 200}, {100, 100});
    // The image comes before the group on the panel: the group still takes the fade.
    TweenAnimation* fade = AddTween(p.panelImage->gameObject(), TweenAnimationType::Fade);
    fade->endValueFloat = 0.0f;
    fade->CreateTween();
    Step(30);  // half way
    // The tolerance allows for about two frames of drift at 1/60 per frame. In the quads below the
    // same slack is 0.03 * 255, or about 8 steps.
    EXPECT_NEAR(p.group->alpha, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(p.panelImage->color.a, 1.0f);
    EXPECT_NEAR(QuadAlphaAt(0, 0), 128, 8);
    EXPECT_NEAR(QuadAlphaAt(100, 100), 128, 8);
    // This image is a sibling of the panel, not a child, so the group's alpha must not touch it.
    EXPECT_EQ(QuadAlphaAt(750, 150), 255);
    // 70 frames in total, past the tween's 60, so the end value is reached exactly.
    Step(40);
    EXPECT_FLOAT_EQ(p.group->alpha, 0.0f);
    EXPECT_EQ(QuadAlphaAt(0, 0), -1);  // nothing left to draw
    EXPECT_EQ(QuadAlphaAt(100, 100), -1);
    EXPECT_EQ(QuadAlphaAt(750, 150), 255);
}

// Neither object has a CanvasGroup, so unlike on the panel the fade lands on the graphic's own
// colour. The tint covers all four channels, alpha included.
TEST_F(UiGroupTest, FadeAndColourTweensAnimateAGraphicsColour) {
    Canvas* canvas = MakeCanvas();
    Image* image = MakeImage("Image", canvas, {200, 200}, {100, 100});
    RectTransform* labelRect = MakeRect("Label", canvas, {0, 0}, {0, 0}, {600, 200}, {100, 40});
    auto* label = labelRect->gameObject()->AddComponent<Text>();
    TweenAnimation* fade = AddTween(image->gameObject(), TweenAnimationType::Fade);
    fade->endValueFloat = 0.2f;
    fade->CreateTween();
    TweenAnimation* tint = AddTween(label->gameObject(), TweenAnimationType::Color);
    tint->endValueColor = {1, 0, 0, 0.5f};
    tint->CreateTween();
    Step(80);
    EXPECT_NEAR(image->color.a, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(image->color.r, 1.0f);
    EXPECT_NEAR(label->color.g, 0.0f, 1e-4f);
    EXPECT_NEAR(label->color.a, 0.5f, 1e-4f);
    // 0.2 * 255 = 51, so the tweened colour also reaches the drawn quad.
    EXPECT_NEAR(QuadAlphaAt(150, 150), 51, 1);
}

// A quad's alpha is the product of the enabled groups above and on it: 0.5 * 0.5 = 0.25, drawn as
// about 64. Switching off the outer group leaves the factor 0.5, drawn as about 128.
TEST_F(UiGroupTest, NestedGroupsMultiplyAndADisabledGroupCountsForNothing) {
    Canvas* canvas = MakeCanvas();
    Panel p = MakePanel(canvas);
    p.group->alpha = 0.5f;
    auto* inner = p.child->gameObject()->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    EXPECT_NEAR(QuadAlphaAt(0, 0), 128, 1);
    EXPECT_NEAR(QuadAlphaAt(100, 100), 64, 1);
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(p.child->gameObject()), 0.25f);
    p.group->SetEnabled(false);
    EXPECT_EQ(QuadAlphaAt(0, 0), 255);
    EXPECT_NEAR(QuadAlphaAt(100, 100), 128, 1);
    // Overshooting eases stay in range.
    inner->SetTweenAlpha(1.3f);
    EXPECT_FLOAT_EQ(inner->alpha, 1.0f);
}

TEST_F(UiGroupTest, ARaycastThroughGroupLetsThePointerReachWhatLiesBelow) {
    Canvas* canvas = MakeCanvas();
    Image* below = MakeImage("Below", canvas, {150, 150}, {100, 100});
    auto* button = below->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Panel p = MakePanel(canvas);  // over the button
    // The panel was made after the button's image and so lies on top; its child covers (150, 150)
    // and takes the click.
    Click({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverUI({300, 300}));

    // Set on the panel alone, this also lets the pointer through the child, whose own
    // raycastTarget stays on. At (300, 300) there is nothing beneath the panel, so the UI no
    // longer counts as hit there.
    p.group->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::Raycast({150, 150}), below->gameObject());
    EXPECT_FALSE(EventSystem::IsPointerOverUI({300, 300}));
    Click({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiGroupTest, ANonInteractableGroupSwitchesOffTheControlsInIt) {
    Canvas* canvas = MakeCanvas();
    Panel p = MakePanel(canvas);
    auto* button = p.child->gameObject()->AddComponent<Button>();
    auto* toggleImage = MakeImage("Toggle", p.panelImage, {100, 100}, {50, 50});
    // Centre anchors again: (200, 200) plus (100, 100) puts the toggle at (300, 300), the point
    // clicked below.
    toggleImage->rectTransform()->anchorMin = toggleImage->rectTransform()->anchorMax = {0.5f, 0.5f};
    auto* toggle = toggleImage->gameObject()->AddComponent<Toggle>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    p.group->interactable = false;
    Click({150, 150});
    // A click made from code must be refused just like one from the pointer.
    button->Click();
    Click({300, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(button->IsInteractable());
    // The group still catches the pointer: nothing behind it is reached.
    EXPECT_EQ(EventSystem::Raycast({150, 150}), p.child->gameObject());

    p.group->interactable = true;
    Click({150, 150});
    Click({300, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle->isOn());
}

// Adds a joystick with a radius of 100 to the base fixture, and helpers that each queue one
// pointer event and run one frame, so the axes can be read straight afterwards.
class JoystickTest : public UiGroupTest {
protected:
    void SetUp() override {
        UiGroupTest::SetUp();
        Canvas* canvas = MakeCanvas();
        // 200x200 around (300, 300); the handle anchored at its centre.
        Image* pad = MakeImage("Joystick", canvas, {300, 300}, {200, 200});
        stick = pad->gameObject()->AddComponent<Joystick>();
        Image* knob = MakeImage("Handle", pad, {0, 0}, {60, 60});
        // Anchored at the pad's centre, the handle's anchoredPosition is its offset from the
        // middle, which is what HandlePos reports.
        knob->rectTransform()->anchorMin = knob->rectTransform()->anchorMax = {0.5f, 0.5f};
        stick->handle = Ref<RectTransform>(knob->rectTransform());
    }
    static Vector2 Axes() { return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")}; }
    static void Press(Vector2 p) {
        EventSystem::InjectPointerDown(p);
        Step();
    }
    static void MoveTo(Vector2 p) {
        EventSystem::InjectPointerMove(p);
        Step();
    }
    static void Release(Vector2 p) {
        EventSystem::InjectPointerUp(p);
        Step();
    }
    Vector2 HandlePos() const { return stick->handle->anchoredPosition; }
    Joystick* stick = nullptr;
};

// An axis is the pointer's offset from the pad's centre divided by the radius of 100, and the
// handle sits at the axes times 100. For (600, 600) the offset (300, 300) gives (3, 3), which is
// scaled back to length 1, or 0.7071 on each axis.
TEST_F(JoystickTest, DraggingTheHandleSetsTheAxesAndReleaseReturnsThemToZero) {
    struct Case {
        const char* what;
        Vector2 to;
        Vector2 axes;
    };
    const Case cases[] = {
        {"right, half way", {350, 300}, {0.5f, 0}},
        {"down to the edge", {300, 200}, {0, -1}},
        {"beyond a corner: held on the unit circle", {600, 600}, {0.7071f, 0.7071f}},
        {"far left", {-100, 300}, {-1, 0}},
    };
    Press({310, 320});  // over the handle: the stick still takes it
    EXPECT_NEAR(Axes().x, 0.1f, 1e-3f);
    EXPECT_NEAR(Axes().y, 0.2f, 1e-3f);
    // The pointer stays down through all the cases, so each one moves on from the last; even
    // points far outside the pad keep steering.
    for (const Case& c : cases) {
        MoveTo(c.to);
        EXPECT_NEAR(Axes().x, c.axes.x, 1e-3f) << c.what;
        EXPECT_NEAR(Axes().y, c.axes.y, 1e-3f) << c.what;
        EXPECT_NEAR(HandlePos().x, c.axes.x * 100, 0.1f) << c.what;
        EXPECT_NEAR(HandlePos().y, c.axes.y * 100, 0.1f) << c.what;
    }
    Release({-100, 300});
    EXPECT_EQ(Axes(), Vector2(0, 0));
    EXPECT_EQ(HandlePos(), Vector2(0, 0));
    EXPECT_FALSE(stick->isHeld());
    // Let go, the keys steer again.
    Input::InjectKey(KeyCode::RightArrow, true);
    Step();
    EXPECT_FLOAT_EQ(Axes().x, 1.0f);
}

// What counts is where the press begins: a pointer pressed outside and then moved onto the pad
// does not take the stick. The release ends that press before the switched-off stick is tried with
// a press on the pad itself.
TEST_F(JoystickTest, PressesElsewhereAndASwitchedOffStickLeaveTheAxesAlone) {
    Press({700, 300});
    MoveTo({300, 300});
    EXPECT_EQ(Axes(), Vector2(0, 0));
    Release({300, 300});
    stick->interactable = false;
    Press({350, 300});
    EXPECT_EQ(Axes(), Vector2(0, 0));
    EXPECT_FALSE(stick->isHeld());
}

TEST_F(JoystickTest, HidingAHeldStickReleasesIt) {
    Press({350, 350});
    EXPECT_GT(Axes().x, 0.0f);
    // No Step follows, so the axes and the handle must be reset during SetActive itself, not on a
    // later frame.
    stick->gameObject()->SetActive(false);
    EXPECT_EQ(Axes(), Vector2(0, 0));
    EXPECT_EQ(HandlePos(), Vector2(0, 0));
}

TEST_F(UiGroupTest, GroupsAndJoysticksLoadFromSceneData) {
    // Created before the scene loads so that messages from loading are captured too; the loop at
    // the end fails on any line that is not Info.
    LogCapture logs;
    SceneManager::LoadScene("UiGroupPanel");
    Step();
    GameObject* panel = GameObject::Find("/Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    auto* group = panel->GetComponent<CanvasGroup>();
    // Stops the test here, since the next lines dereference the pointer.
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    auto* stick = GameObject::Find("/Canvas/Joystick")->GetComponent<Joystick>();
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(stick->handle.get(), nullptr);
    EXPECT_EQ(stick->handle->gameObject()->name(), "Handle");
    // The panel lets the pointer through to the stick, which sets its own axes.
    EventSystem::InjectPointerDown({250, 200});
    Step();
    // This stick drives axes named in the scene data, so Horizontal, which the fixture's stick
    // uses, has to stay at zero.
    EXPECT_NEAR(Input::GetAxis("StickX"), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // The fade plays at time scale 0 and brings the group up.
    Time::SetTimeScale(0);
    panel->GetComponent<TweenAnimation>()->DOPlayForward();
    // 40 frames are about 0.67 s of unscaled time, enough for this fade to finish from the loaded
    // 0.25.
    Step(40);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    for (const auto& [level, line] : logs.lines()) EXPECT_EQ(level, LogLevel::Info) << line;
}

}  // namespace
}  // namespace uitest

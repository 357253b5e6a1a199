// Pointer events, controls and drags handed between a roster cell and its scroll view.
#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"

namespace uitest {
namespace {

// Counts a button's clicks.
struct Clicks {
    int n = 0;
    void Watch(Button* b) {
        b->onClick.AddListener([this] { ++n; });
    }
};

Button* MakeButton(const std::string& name, Component* parent, Vector2 center, Vector2 size) {
    Image* img = UiTest::MakeImage(name, parent, center, size);
    return img->gameObject()->AddComponent<Button>();
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    Canvas* canvas = MakeCanvas();
    Button* a = MakeButton("A", canvas, {100, 100}, {50, 50});
    Button* b = MakeButton("B", canvas, {300, 100}, {50, 50});
    // A label on the button takes the hit and hands the click up to it.
    MakeImage("Label", a, {0, 0}, {0, 0})->rectTransform()->anchorMax = {1, 1};
    Clicks ca, cb;
    ca.Watch(a);
    cb.Watch(b);

    struct Case {
        const char* what;
        Vector2 press, release;
        int clicksA, clicksB;
    };
    const Case cases[] = {
        {"press and release on A", {100, 100}, {110, 90}, 1, 0},
        {"press on A, release on B", {100, 100}, {300, 100}, 0, 0},
        {"press on A, release outside", {100, 100}, {600, 600}, 0, 0},
        {"press outside, release on A", {600, 600}, {100, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ca.n = cb.n = 0;
        EventSystem::InjectPointerDown(c.press);
        EventSystem::InjectPointerMove(c.release);
        EventSystem::InjectPointerUp(c.release);
        Step();
        EXPECT_EQ(ca.n, c.clicksA);
        EXPECT_EQ(cb.n, c.clicksB);
    }

    // Not interactable: neither the pointer nor code clicks it.
    ca.n = 0;
    a->interactable = false;
    Click({100, 100});
    a->Click();
    EXPECT_EQ(ca.n, 0);
    a->interactable = true;
    a->Click();
    EXPECT_EQ(ca.n, 1);
}

TEST_F(UiTest, TopMostElementTakesThePointer) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 10);
    Button* under = MakeButton("Under", high, {100, 100}, {50, 50});
    Button* over = MakeButton("Over", high, {100, 100}, {50, 50});  // later sibling: on top
    Button* lowCanvas = MakeButton("LowCanvas", low, {100, 100}, {50, 50});
    Clicks cu, co, cl;
    cu.Watch(under);
    co.Watch(over);
    cl.Watch(lowCanvas);
    Click({100, 100});
    EXPECT_EQ(co.n, 1);
    EXPECT_EQ(cu.n + cl.n, 0);
    // A graphic that does not catch the pointer lets it through.
    over->GetComponent<Image>()->raycastTarget = false;
    Click({100, 100});
    EXPECT_EQ(cu.n, 1);
    high->gameObject()->SetActive(false);
    Click({100, 100});
    EXPECT_EQ(cl.n, 1);
}

// Stands for a game's 3D picking: it must ignore taps that land on the UI.
const char* PickWorld(Vector2 screen) {
    return EventSystem::IsPointerOverUI(screen) ? nullptr : "ground";
}

TEST_F(UiTest, PointerOverUiBlocksWorldPicking) {
    Canvas* canvas = MakeCanvas();
    Image* panel = MakeImage("Panel", canvas, {200, 200}, {100, 100});
    panel->color.a = 0;  // invisible blockers still block
    Image* decoration = MakeImage("Decoration", canvas, {600, 200}, {100, 100});
    decoration->raycastTarget = false;
    RectTransform* view = MakeRect("View", canvas, {0, 0}, {0, 0}, {1000, 200}, {100, 100});
    view->gameObject()->AddComponent<RectMask>();
    MakeImage("Clipped", view, {100, 50}, {100, 100});  // its right half is outside the mask

    struct Case {
        Vector2 p;
        bool blocked;
    };
    const Case cases[] = {{{200, 200}, true},
                          {{600, 200}, false},
                          {{900, 900}, false},
                          {{1020, 200}, true},
                          {{1060, 200}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(PickWorld(c.p) == nullptr, c.blocked);
    }
    EventSystem::InjectPointerMove({200, 200});
    Step();
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    canvas->SetEnabled(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

// A roster cell's drag handler: passes every drag to the enclosing scroll view, and notes
// whether the pointer is over the UI at each step (the game drags a unit into the world then).
class CellDrag : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    std::vector<std::string> seen;
    void OnBeginDrag(PointerEventData& e) override {
        seen.push_back("begin");
        if (auto* s = GetComponentInParent<ScrollRect>()) s->OnBeginDrag(e);
    }
    void OnDrag(PointerEventData& e) override {
        seen.push_back(EventSystem::IsPointerOverUI(e.position) ? "drag-ui" : "drag-world");
        if (auto* s = GetComponentInParent<ScrollRect>()) s->OnDrag(e);
    }
    void OnEndDrag(PointerEventData& e) override {
        seen.push_back("end");
        if (auto* s = GetComponentInParent<ScrollRect>()) s->OnEndDrag(e);
    }
};

struct Roster {
    ScrollRect* scroll;
    RectTransform* content;
    Button* cell;
    CellDrag* drag;
};

Roster MakeRoster(Canvas* canvas) {
    // Viewport 200x200 at (100..300, 100..300); content 200x1000 hanging from its top.
    RectTransform* view = UiTest::MakeRect("Roster", canvas, {0, 0}, {0, 0}, {200, 200}, {200, 200});
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->inertia = false;
    RectTransform* content = UiTest::MakeRect("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1});
    scroll->content = content;
    Image* cellImg = UiTest::MakeImage("Cell", content, {0, 0}, {100, 100});
    cellImg->rectTransform()->anchorMin = cellImg->rectTransform()->anchorMax = {0.5f, 1};
    cellImg->rectTransform()->anchoredPosition = {0, -50};
    auto* cell = cellImg->gameObject()->AddComponent<Button>();
    auto* drag = cellImg->gameObject()->AddComponent<CellDrag>();
    return {scroll, content, cell, drag};
}

TEST_F(UiTest, DragOnARosterCellScrollsTheListAndReachesTheCell) {
    Canvas* canvas = MakeCanvas();
    Roster r = MakeRoster(canvas);
    Clicks taps;
    taps.Watch(r.cell);

    // Upwards inside the list: the cell gets the drag and the list scrolls with it; no tap.
    EventSystem::InjectPointerDown({200, 210});
    EventSystem::InjectPointerMove({200, 215});  // under the threshold
    Step();
    EXPECT_TRUE(r.drag->seen.empty());
    EventSystem::InjectPointerMove({205, 230});  // the drag starts here: no jump
    Step();
    EXPECT_TRUE(r.scroll->dragging());
    EXPECT_FLOAT_EQ(r.content->anchoredPosition.y, 0);
    EventSystem::InjectPointerMove({215, 270});
    Step();
    EXPECT_FLOAT_EQ(r.content->anchoredPosition.y, 40);
    EXPECT_FLOAT_EQ(r.content->anchoredPosition.x, 0);  // horizontal scrolling is off
    // On out of the list into the world: the cell is told the pointer left the UI.
    EventSystem::InjectPointerMove({700, 1200});
    EventSystem::InjectPointerUp({700, 1200});
    Step();
    EXPECT_EQ(r.drag->seen, (std::vector<std::string>{"begin", "drag-ui", "drag-ui", "drag-world", "end"}));
    EXPECT_FALSE(r.scroll->dragging());
    EXPECT_EQ(taps.n, 0);
    // Clamped: the content cannot leave the viewport's range (1000 - 200).
    EXPECT_FLOAT_EQ(r.content->anchoredPosition.y, 800);

    // A tap that moves less than the threshold is still a tap.
    r.content->anchoredPosition = {0, 0};
    EventSystem::InjectPointerDown({200, 250});
    EventSystem::InjectPointerMove({203, 253});
    EventSystem::InjectPointerUp({203, 253});
    Step();
    EXPECT_EQ(taps.n, 1);
    EXPECT_EQ(r.drag->seen.size(), 5u);
}

TEST_F(UiTest, ScrollViewGlidesAfterReleaseAndReportsItsPosition) {
    Canvas* canvas = MakeCanvas();
    Roster r = MakeRoster(canvas);
    r.scroll->inertia = true;
    std::vector<Vector2> values;
    r.scroll->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v); });
    EXPECT_FLOAT_EQ(r.scroll->verticalNormalizedPosition(), 1);  // at the top
    EventSystem::InjectPointerDown({150, 150});
    Step();
    for (int i = 1; i <= 5; ++i) {
        EventSystem::InjectPointerMove({150, 150.0f + 15 * i});
        Step();
    }
    EventSystem::InjectPointerUp({150, 225});
    Step();
    float released = r.content->anchoredPosition.y;
    EXPECT_GT(r.scroll->velocity().y, 0);
    Step(10);
    EXPECT_GT(r.content->anchoredPosition.y, released);  // kept moving
    Step(600);
    EXPECT_FLOAT_EQ(r.scroll->velocity().y, 0);  // and came to rest
    EXPECT_FALSE(values.empty());
    r.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(r.content->anchoredPosition.y, 800);
    EXPECT_NEAR(r.scroll->verticalNormalizedPosition(), 0, 1e-5);
}

TEST_F(UiTest, ToggleNotifiesOnlyOnRealChanges) {
    Canvas* canvas = MakeCanvas();
    Image* check = MakeImage("Check", canvas, {0, 0}, {5, 5});
    auto* t = MakeImage("Toggle", canvas, {100, 100}, {40, 40})->gameObject()->AddComponent<Toggle>();
    t->graphic = check;
    std::vector<bool> events, stream;
    t->onValueChanged.AddListener([&](bool v) { events.push_back(v); });
    Subscription sub = t->ObserveValue([&](bool v) { stream.push_back(v); });
    EXPECT_EQ(stream, std::vector<bool>{false});  // the current value at once

    t->SetIsOn(false);  // no change
    t->SetIsOn(true);
    t->SetIsOn(true);  // no change
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t->isOn());
    Click({100, 100});  // a click flips it
    EXPECT_EQ(events, (std::vector<bool>{true, true}));
    EXPECT_EQ(stream, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(check->enabled());
    sub.Dispose();
    t->SetIsOn(false);
    EXPECT_EQ(stream.size(), 3u);
    EXPECT_FALSE(check->enabled());
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
    Canvas* canvas = MakeCanvas();
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> ts;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeImage("T" + std::to_string(i), canvas, {100.0f + 100 * i, 100}, {40, 40})
                      ->gameObject()
                      ->AddComponent<Toggle>();
        t->SetGroup(group);
        t->onValueChanged.AddListener(
            [&log, i](bool v) { log.push_back(std::to_string(i) + (v ? "+" : "-")); });
        ts.push_back(t);
    }
    EXPECT_FALSE(group->AnyTogglesOn());
    ts[0]->SetIsOn(true);
    Click({200, 100});                                             // the second one goes on, the first off
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "1+"}));  // the others go off first
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{ts[1]});
    Click({200, 100});  // clicking the on toggle cannot switch it off
    ts[1]->SetIsOn(false);
    EXPECT_TRUE(ts[1]->isOn());
    EXPECT_EQ(log.size(), 3u);

    group->allowSwitchOff = true;
    Click({200, 100});
    EXPECT_FALSE(group->AnyTogglesOn());
    ts[2]->SetIsOn(true);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(log.back(), "2-");
}

TEST_F(UiTest, SliderClampsRoundsAndFollowsThePointer) {
    Canvas* canvas = MakeCanvas();
    Image* track = MakeImage("Slider", canvas, {300, 100}, {200, 20});  // x 200..400
    auto* s = track->gameObject()->AddComponent<Slider>();
    RectTransform* fill = MakeRect("Fill", track, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    s->fillRect = fill;
    s->minValue = 1;
    s->maxValue = 3;
    std::vector<float> changes;
    s->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    s->SetValue(-5);  // clamped to 1
    s->SetValue(2.5f);
    s->SetValue(2.5f);  // no change
    s->SetValueWithoutNotify(3);
    EXPECT_EQ(changes, (std::vector<float>{1, 2.5f}));
    s->wholeNumbers = true;
    s->SetValue(1.4f);
    EXPECT_FLOAT_EQ(s->value(), 1);

    // Press at three quarters of the track, then drag to its end.
    s->wholeNumbers = false;
    EventSystem::InjectPointerDown({350, 100});
    Step();
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EventSystem::InjectPointerMove({500, 100});
    EventSystem::InjectPointerUp({500, 100});
    Step();
    EXPECT_FLOAT_EQ(s->value(), 3);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
}

TEST_F(UiTest, InputFieldEditsWithinItsLimit) {
    Canvas* canvas = MakeCanvas();
    auto* field = MakeImage("Name", canvas, {200, 200}, {200, 40})->gameObject()->AddComponent<InputField>();
    field->characterLimit = 4;
    std::vector<std::string> ends;
    field->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });

    EventSystem::InjectText("ignored");  // not focused yet
    Step();
    Click({200, 200});
    EXPECT_TRUE(field->isFocused());
    EventSystem::InjectText("한국");
    EventSystem::InjectText("어 이름");  // only two more characters fit
    Step();
    EXPECT_EQ(field->text(), "한국어 ");
    EventSystem::InjectBackspace();
    EventSystem::InjectSubmit();
    Step();
    EXPECT_EQ(field->text(), "한국어");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"한국어"});

    // Focus moving elsewhere ends the edit too.
    Click({200, 200});
    Click({900, 600});
    EXPECT_EQ(ends.size(), 2u);
    field->SetText("abcdef");
    EXPECT_EQ(field->text(), "abcd");
}

}  // namespace
}  // namespace uitest

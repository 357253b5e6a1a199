// The immediate-mode GUI driven headless: fed mouse and keys, one RunFrame per pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/gui/Gui.h"

namespace {

namespace gui = engine::gui;
using engine::Vector2;

// The window, the GUI context and the resource root outlive a single pass, so TearDown undoes
// them. A test that loops over cases calls it by hand and then sets `window` to 0, because gtest
// calls TearDown once more after the test body.
class Gui : public ::testing::Test {
protected:
    // Read again on each pass, so a test can resize the display between passes.
    int width = 768;
    int height = 1024;
    int window = 0;

    void TearDown() override {
        if (window) gui::RemoveWindow(window);
        gui::SetVirtualResolution(0, 0);
        gui::detail::DestroyContext();
        engine::Resources::SetRoot({});
    }
    // Draws `body` inside the full-screen host window on every pass.
    void Host(std::function<void()> body) {
        // Overwrites the stored id, so a second call needs a TearDown first or the earlier window
        // stays registered. Bodies capture test locals by reference and must be gone before
        // another case draws.
        window = gui::AddWindow([body = std::move(body)] {
            gui::BeginHostWindow("Host");
            gui::SetCursorTopLeft();
            body();
            gui::EndHostWindow();
        });
    }
    void Run(int passes = 1) {
        for (int i = 0; i < passes; ++i) gui::RunFrame(1.0f / 60.0f, width, height);
    }
    // Hover, press and release at `p` (display pixels).
    void Click(const Vector2& p) {
        // Four passes in all: two hovering, one pressed, one released. The body runs in each of
        // them, so a counter that ends at 1 also shows that the click was reported on a single
        // pass.
        gui::detail::FeedMouse(p, false);
        Run(2);
        gui::detail::FeedMouse(p, true);
        Run();
        gui::detail::FeedMouse(p, false);
        Run();
    }
};

TEST_F(Gui, VirtualResolutionMapsTheMouseBackOntoTheVirtualScreen) {
    // Two 300-unit buttons one under the other; the click lands at (100, 200) real pixels of a
    // 384 x 512 display, which is (200, 400) on a 768 x 1024 virtual screen.
    struct Case {
        const char* name;
        Vector2 virtualSize;
        int upper, lower;
    };
    // With the mapping on, y = 400 lies past the upper button's 300 units and hits the lower one.
    // With it off, y = 200 stays inside the upper one.
    const Case cases[] = {
        {"virtual 768 x 1024", {768, 1024}, 0, 1},
        {"turned off", {0, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int upper = 0, lower = 0;
        Host([&] {
            if (gui::ButtonSized("upper", {300, 300})) ++upper;
            if (gui::ButtonSized("lower", {300, 300})) ++lower;
        });
        width = 384;
        height = 512;
        gui::SetVirtualResolution(c.virtualSize.x, c.virtualSize.y);
        Click({100, 200});
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
        TearDown();
        window = 0;
    }
}

TEST_F(Gui, DisabledControlsNeverReportAClickAndTheStateEndsWithItsScope) {
    int insideDisabled = 0, afterEnd = 0, nextWindow = 0, selectable = 0;
    Host([&] {
        gui::BeginDisabled();
        if (gui::ButtonSized("inside", {300, 100})) ++insideDisabled;
        if (gui::Selectable("pick")) ++selectable;
        // An enabling scope inside a disabling one does not enable.
        gui::BeginDisabled(false);
        if (gui::Button("nested")) ++insideDisabled;
        gui::EndDisabled();
        gui::EndDisabled();
        if (gui::ButtonSized("after", {300, 100})) ++afterEnd;
        gui::BeginDisabled();  // left open: closed with the host window
    });
    // This id is not held by the fixture, so the test removes the window itself. It sits at x =
    // 400, clear of the 300-unit buttons in the host window.
    int other = gui::AddWindow([&] {
        gui::SetNextWindowPos({400, 0});
        gui::SetNextWindowSize({300, 200});
        gui::Begin("Other");
        if (gui::ButtonSized("other", {200, 100})) ++nextWindow;
        gui::End();
    });
    // The points follow the stacking: 100 units of "inside", then a line each for "pick" and
    // "nested", then "after". A click that misses also leaves a count at zero, so move the points
    // whenever the layout changes.
    Click({150, 50});  // "inside"
    Click({150, 110});  // "pick"
    Click({20, 130});  // "nested"
    EXPECT_EQ(insideDisabled, 0);
    EXPECT_EQ(selectable, 0);
    Click({150, 200});  // "after"
    EXPECT_EQ(afterEnd, 1);
    // Shows that the scope left open in the host window does not leak into the next window.
    Click({500, 80});  // "other"
    EXPECT_EQ(nextWindow, 1);
    gui::RemoveWindow(other);
}

TEST_F(Gui, TextControlsKeepLongTextsWhenEdited) {
    struct Case {
        const char* name;
        // Returns true on a pass that changed the text.
        std::function<bool(std::string*)> draw;
        Vector2 clickAt;
    };
    const Case cases[] = {
        {"TextArea", [](std::string* t) { return gui::TextArea("notes", t, {600, 300}); }, {50, 50}},
        {"InputText", [](std::string* t) { return gui::InputText("name", t); }, {50, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(2000, 'a');
        int edits = 0;
        Host([&] {
            if (c.draw(&text)) ++edits;
        });
        // The click gives the control the keyboard focus; the fed text is taken up in the pass
        // after it.
        Click(c.clickAt);
        gui::detail::FeedText("b");
        Run();
        EXPECT_EQ(edits, 1);
        EXPECT_EQ(text.size(), 2001u);
        // The click decides where the caret lands, so the letters are counted instead of comparing
        // whole strings.
        EXPECT_EQ(std::count(text.begin(), text.end(), 'a'), 2000);
        EXPECT_EQ(std::count(text.begin(), text.end(), 'b'), 1);
        TearDown();
        window = 0;
    }
}

TEST_F(Gui, IdScopesLetTheSameLabelAppearTwice) {
    int first = 0, second = 0;
    Host([&] {
        gui::PushId("Notice");
        if (gui::ButtonSized("Close", {200, 100})) ++first;
        gui::PopId();
        gui::PushId("Event");
        if (gui::ButtonSized("Close", {200, 100})) ++second;
        gui::PopId();
    });
    // y = 150 is in the second 100-unit button. If both labels shared one id, the two counts could
    // not be told apart this way.
    Click({100, 150});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    Click({100, 50});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(Gui, ScrollAreaTakesAndReturnsItsPosition) {
    Vector2 scroll{0, 0};
    Host([&] {
        gui::BeginScrollArea("log", {300, 200}, &scroll);
        for (int i = 0; i < 100; ++i) gui::Label("line " + std::to_string(i));
        gui::EndScrollArea();
    });
    Run(2);
    EXPECT_EQ(scroll.y, 0);
    // The caller's variable is both input and output: a value set between passes has to survive
    // them unchanged.
    scroll.y = 120;
    for (int i = 0; i < 3; ++i) {
        Run();
        EXPECT_EQ(scroll.y, 120) << "pass " << i;
    }
    // Past the end it stops at the end.
    scroll.y = 1e6f;
    Run(2);
    // The end depends on the line height, so it is only bracketed here, then checked to stay put
    // in a further pass.
    EXPECT_GT(scroll.y, 120);
    EXPECT_LT(scroll.y, 1e6f);
    const float end = scroll.y;
    Run();
    EXPECT_EQ(scroll.y, end);
}

TEST_F(Gui, FontSizesPickTheNearestBakedSize) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"))
        GTEST_SKIP() << "NotoSans is not installed";
    struct Case {
        int asked;
        float baked;
    };
    // 22 is 2 from 20 and 3 from 25, so it takes 20; 28 is 2 from 30 and 3 from 25, so it takes
    // 30. Sizes outside the baked range take the nearest end.
    const Case cases[] = {{12, 20}, {20, 20}, {22, 20}, {24, 25}, {28, 30}, {30, 30}, {60, 30}};
    std::vector<float> seen;
    Host([&] {
        for (const Case& c : cases) {
            gui::PushFontSize(c.asked);
            seen.push_back(gui::detail::FontSize());
            gui::PopFontSize();
        }
    });
    // One pass exactly, as the body appends to `seen` each time it runs.
    Run();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cases[i].baked) << "asked " << cases[i].asked;
}

TEST_F(Gui, AMissingFontListFallsBackToTheBuiltInFont) {
    const auto empty = std::filesystem::temp_directory_path() / "gui_test_no_fonts";
    std::filesystem::create_directories(empty);
    // Set before the first pass, together with the capture, so that the fonts are looked up under
    // the empty root and the message is recorded.
    engine::Resources::SetRoot(empty);
    engine::LogCapture log;
    float size = 0;
    int clicks = 0;
    Host([&] {
        gui::PushFontSize(30);
        size = gui::detail::FontSize();
        if (gui::ButtonSized("go", {200, 100})) ++clicks;
        gui::PopFontSize();
    });
    Click({50, 50});
    EXPECT_TRUE(log.Contains("Gui: font \"NotoSans\" not found"));
    EXPECT_EQ(size, 13);  // the built-in font's size
    EXPECT_EQ(clicks, 1);
    std::filesystem::remove_all(empty);
}

}  // namespace

// The plugin's content windows drawn with the engine GUI, headless, closed by fed clicks.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/Gui.h"
#include "platform/GuiPluginScreens.h"
#include "platform/SimulatedTenzaPlugin.h"

namespace {

using namespace std::chrono_literals;
using platform::GuiPluginScreens;
using platform::PluginScreen;

namespace gui = engine::gui;

// Inside the "Close" buttons of the first and second window, with the content font or without it.
constexpr engine::Vector2 kFirstClose{148, 200};
// Lies 30 further right and 30 further down than kFirstClose. With Notice shown first and Banner
// second, a click here closes Banner and leaves Notice open.
constexpr engine::Vector2 kSecondClose{178, 230};

// Tests of the windows alone use screens_ directly; a test that needs plugin answers calls
// MakePlugin first. Answers pass from the sink to the test through answers_, so both sides take
// mutex_.
class GuiPluginScreensTest : public ::testing::Test {
protected:
    // The plugin is released before the screens it was given, and the GUI context goes last, after
    // both users of it.
    void TearDown() override {
        plugin_.reset();
        screens_.reset();
        gui::detail::DestroyContext();
    }
    void Run(int passes = 1) {
        for (int i = 0; i < passes; ++i) gui::RunFrame(1.0f / 60.0f, 768, 1024);
    }
    // Moves the pointer with the button up and draws two frames, then gives press and release a
    // frame each, so the GUI sees them as separate steps. The first frames also draw windows that
    // were just opened, so a caller need not call Run beforehand.
    void Click(const engine::Vector2& p) {
        gui::detail::FeedMouse(p, false);
        Run(2);
        gui::detail::FeedMouse(p, true);
        Run();
        gui::detail::FeedMouse(p, false);
        Run();
    }
    // The next answer of the plugin.
    std::pair<std::string, std::string> NextAnswer() {
        std::unique_lock lock(mutex_);
        // The wait releases the mutex so that the sink can push. The predicate covers an answer
        // that came before the wait, and the limit turns a lost answer into a failure instead of a
        // hang.
        if (!arrived_.wait_for(lock, 10s, [&] { return !answers_.empty(); })) {
            ADD_FAILURE() << "no answer arrived";
            return {};
        }
        // Takes the oldest answer and removes it, so successive calls return answers in order of
        // arrival.
        auto a = answers_.front();
        answers_.erase(answers_.begin());
        return a;
    }
    void MakePlugin() {
        platform::TenzaPluginSettings settings;
        settings.latency = 0ms;
        plugin_ = std::make_shared<platform::SimulatedTenzaPlugin>(settings);
        // The sink captures this fixture, so it must not be called after the fixture is gone.
        plugin_->SetAnswerSink([this](const std::string& method, const std::string& text) {
            std::lock_guard lock(mutex_);
            answers_.push_back({method, text});
            arrived_.notify_all();
        });
        plugin_->SetScreens(screens_);
        plugin_->CallStatic("initialize", {platform::JavaValue(std::in_place_type<std::string>,
                                                               R"({"CLIENT_ID":"c","SERVICE_CODE":"SVC000"})")});
        // Also consumes the initialize answer; the next NextAnswer then returns that of a window.
        ASSERT_EQ(NextAnswer().first, "ReceivedCallBackInitialize");
    }

    std::shared_ptr<GuiPluginScreens> screens_ = std::make_shared<GuiPluginScreens>();
    std::shared_ptr<platform::SimulatedTenzaPlugin> plugin_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::pair<std::string, std::string>> answers_;
};

TEST_F(GuiPluginScreensTest, EachWindowClosesWithItsOwnButtonAndThePluginAnswers) {
    MakePlugin();
    plugin_->CallStatic("showNoticeWithResult", {});
    plugin_->CallStatic("showBanner", {});
    EXPECT_EQ(screens_->openScreens(), (std::vector{PluginScreen::Notice, PluginScreen::Banner}));
    Run(3);
    // Drawing alone closes nothing.
    EXPECT_EQ(screens_->openScreens().size(), 2u);

    // Closing the second window first shows that the answer belongs to the clicked window, not to
    // the first one opened.
    Click(kSecondClose);
    EXPECT_EQ(screens_->openScreens(), std::vector{PluginScreen::Notice});
    auto banner = NextAnswer();
    EXPECT_EQ(banner.first, "ReceivedCallBackShowBanner");
    EXPECT_EQ(banner.second, "");

    Click(kFirstClose);
    EXPECT_TRUE(screens_->openScreens().empty());
    auto notice = NextAnswer();
    EXPECT_EQ(notice.first, "ReceivedCallBackShowNotice");
    EXPECT_EQ(nlohmann::json::parse(notice.second)["Response"]["return_code"], 1);
}

TEST_F(GuiPluginScreensTest, AWindowOpenedOnAnotherThreadClosesOnTheMainThread) {
    // Needs no lock: the opener is joined before any click, and the callback is expected on this
    // thread.
    std::thread::id closedOn;
    int closes = 0;
    std::thread opener([&] {
        screens_->Show(PluginScreen::FAQ, [&] {
            closedOn = std::this_thread::get_id();
            ++closes;
        });
    });
    opener.join();
    Click(kFirstClose);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(closedOn, std::this_thread::get_id());
    Click(kFirstClose);  // gone: nothing more
    EXPECT_EQ(closes, 1);
}

TEST_F(GuiPluginScreensTest, CloseNewestClosesTheLatestFirst) {
    std::vector<PluginScreen> closed;
    EXPECT_FALSE(screens_->CloseNewest());
    // Each callback copies s, because the loop variable changes, but shares the one closed list.
    for (PluginScreen s : {PluginScreen::Event, PluginScreen::Coupon, PluginScreen::CS})
        screens_->Show(s, [&closed, s] { closed.push_back(s); });
    Run();
    EXPECT_TRUE(screens_->CloseNewest());
    EXPECT_TRUE(screens_->CloseNewest());
    EXPECT_EQ(closed, (std::vector{PluginScreen::CS, PluginScreen::Coupon}));
    EXPECT_EQ(screens_->openScreens(), std::vector{PluginScreen::Event});
}

}  // namespace

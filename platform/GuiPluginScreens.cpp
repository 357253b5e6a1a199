/*
 * Keeps a list of open plugin windows and draws each one during the GUI pass, telling them apart
 * by a serial number. Show may add to the list from another thread, so a mutex guards it, and
 * drawing works on a copy. The Close button and CloseNewest both end in Close, which takes the
 * entry out under the lock and runs its callback afterwards.
 */
#include "platform/GuiPluginScreens.h"

#include <algorithm>
#include <string>

#include "engine/gui/Gui.h"

namespace platform {

namespace {
constexpr std::pair<PluginScreen, std::string_view> kTitles[] = {
    {PluginScreen::Notice, "Notice"}, {PluginScreen::Event, "Event"},     {PluginScreen::CS, "CS"},
    {PluginScreen::FAQ, "FAQ"},       {PluginScreen::Banner, "Banner"},   {PluginScreen::PostBox, "PostBox"},
    {PluginScreen::Coupon, "Coupon"},
};
// New windows step down and right so none hides the one before it.
constexpr float kFirstX = 40, kFirstY = 120, kStep = 30;
constexpr float kWidth = 360, kHeight = 200;
}  // namespace

GuiPluginScreens::GuiPluginScreens() {
    guiWindow_ = engine::gui::AddWindow([this] { Draw(); });
}

GuiPluginScreens::~GuiPluginScreens() {
    // The registered window function holds this object's pointer, so it has to go before the
    // members do.
    engine::gui::RemoveWindow(guiWindow_);
}

std::string_view GuiPluginScreens::Title(PluginScreen screen) {
    for (auto& [s, title] : kTitles)
        if (s == screen) return title;
    return "Content";
}

void GuiPluginScreens::Show(PluginScreen screen, std::function<void()> onClosed) {
    std::lock_guard lock(mutex_);
    open_.push_back({nextSerial_++, screen, std::move(onClosed)});
}

std::vector<PluginScreen> GuiPluginScreens::openScreens() const {
    std::lock_guard lock(mutex_);
    std::vector<PluginScreen> out;
    for (const auto& o : open_) out.push_back(o.screen);
    return out;
}

bool GuiPluginScreens::CloseNewest() {
    int serial = 0;
    {
        std::lock_guard lock(mutex_);
        if (open_.empty()) return false;
        serial = open_.back().serial;
    }
    // The block above has released the mutex: Close locks it again, and a std::mutex must not be
    // locked twice by one thread.
    Close(serial);
    return true;
}

void GuiPluginScreens::Close(int serial) {
    std::function<void()> onClosed;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(open_.begin(), open_.end(), [serial](const Open& o) { return o.serial == serial; });
        // A serial that is no longer listed is ignored, so each window's callback runs at most
        // once.
        if (it == open_.end()) return;
        // Moved out first, because erase destroys the entry together with its callback.
        onClosed = std::move(it->onClosed);
        open_.erase(it);
    }
    // Outside the lock: the plugin may open another window from its answer.
    if (onClosed) onClosed();
}

void GuiPluginScreens::Draw() {
    namespace gui = engine::gui;
    std::vector<std::pair<int, PluginScreen>> shown;
    {
        std::lock_guard lock(mutex_);
        for (const auto& o : open_) shown.push_back({o.serial, o.screen});
    }
    std::vector<int> closed;
    for (size_t i = 0; i < shown.size(); ++i) {
        auto [serial, screen] = shown[i];
        const std::string title(Title(screen));
        // The first window sits at (40, 120) and the fourth, i = 3, at (130, 210); the ninth
        // starts again at (40, 120), so a long list doesn't run off to the lower right.
        const float offset = kStep * static_cast<float>(i % 8);
        gui::SetNextWindowPos({kFirstX + offset, kFirstY + offset});
        gui::SetNextWindowSize({kWidth, kHeight});
        bool keep = true;
        gui::PushFontSize(20);  // before Begin, so the title bar takes it too
        // The title shows; the serial keeps two windows of one screen apart.
        gui::Begin(title + "###plugin-screen-" + std::to_string(serial), &keep);
        gui::Text(title + " (simulated content)");
        if (gui::ButtonSized("Close", {200, 60})) keep = false;
        gui::End();
        gui::PopFontSize();
        if (!keep) closed.push_back(serial);
    }
    // Closed only after the loop, so the callbacks run outside any Begin/End pair and with the
    // font size restored.
    for (int serial : closed) Close(serial);
}

}  // namespace platform

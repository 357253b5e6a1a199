#pragma once
// The plugin's content windows drawn with the engine GUI: one small window per open screen with a
// "Close" button. Closing calls the plugin's `onClosed` during the GUI pass, on the main thread,
// whichever thread opened the window.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/SimulatedTenzaPlugin.h"

namespace platform {

class GuiPluginScreens final : public IPluginScreens {
public:
    GuiPluginScreens();  // on the main thread: registers its GUI window
    ~GuiPluginScreens() override;
    GuiPluginScreens(const GuiPluginScreens&) = delete;
    GuiPluginScreens& operator=(const GuiPluginScreens&) = delete;

    void Show(PluginScreen screen, std::function<void()> onClosed) override;  // any thread

    // "Notice", "Event", "CS", "FAQ", "Banner", "PostBox", "Coupon".
    static std::string_view Title(PluginScreen screen);

    // Open windows, oldest first.
    std::vector<PluginScreen> openScreens() const;
    // Closes the newest open window as its "Close" button would; false when none is open.
    // Main thread.
    bool CloseNewest();

private:
    struct Open {
        int serial;
        PluginScreen screen;
        std::function<void()> onClosed;
    };
    void Draw();
    void Close(int serial);

    mutable std::mutex mutex_;
    std::vector<Open> open_;
    int nextSerial_ = 1;
    int guiWindow_ = 0;
};

}  // namespace platform

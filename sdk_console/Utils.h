#pragma once
// The console's request flag and widget routines.
//
// Utils: one flag for the whole console, set while a request waits for its answer (every button
// drawn through UIUtils::SettingButton is disabled meanwhile). Each request gets a token and a
// deadline in real time: only the answer of the current token clears the flag, so a late answer
// never releases a newer request; at the deadline the flag clears by itself, so an answer that
// never comes cannot lock the console.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sdk_console/ConsoleGui.h"

namespace BattleGame {

class Utils {
public:
    static constexpr double kAnswerDeadlineSeconds = 10.0;

    static bool RequestedAPI();
    // Sets the flag for a request named `label` (in the time-out's log line); the token to finish it.
    static uint64_t BeginRequest(std::string label);
    // An answer arrived: clears the flag when `token` is the current request's. True when it did.
    static bool FinishRequest(uint64_t token);
    // Past the current request's deadline: clears the flag and returns its label.
    static std::optional<std::string> ExpireRequest();
    // Requests sent without the flag whose answer is still out (they lock nothing; scripts wait
    // for them).
    static void BeginUnflagged();
    static void FinishUnflagged();
    static int UnflaggedWaiting();

    // Seconds of real time; steady clock by default (tests move their own).
    static void SetClock(std::function<double()> clock);
    // Clears the flag, the token count and the clock (tests, a fresh console).
    static void Reset();
};

class UIUtils {
public:
    static constexpr int DEFAULT_BUTTON_FONT_SIZE = 30;
    static constexpr int DEFAULT_LABEL_FONT_SIZE = 20;
    static constexpr int DEFAULT_TEXT_AREA_FONT_SIZE = 30;
    static constexpr float kVirtualWidth = 768, kVirtualHeight = 1024;

    static void SetScreenResolution(IConsoleGui& gui, float width, float height);
    static void SetScreenDefaultResoulution(IConsoleGui& gui);
    // Enabled when `enable` and no request waits; true when clicked in this pass.
    static bool SettingButton(IConsoleGui& gui, const std::string& labelText, bool enable = true,
                              float width = 500, float height = 80, int fontSize = DEFAULT_BUTTON_FONT_SIZE);
    // Leaves the enabled state as it is.
    static void SettingLabel(IConsoleGui& gui, const std::string& labelText, float width = 500,
                             float height = 50, int fontSize = DEFAULT_LABEL_FONT_SIZE);
    // Enabled by `enable` alone: a waiting request never locks text entry.
    static std::string SettingTextArea(IConsoleGui& gui, const std::string& labelText, bool enable = true,
                                       float width = 500, float height = 100,
                                       int fontSize = DEFAULT_TEXT_AREA_FONT_SIZE);
};

}  // namespace BattleGame

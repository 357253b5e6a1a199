/*
 * Keeps the console's single request gate and draws widgets that obey it. BeginRequest closes the
 * gate and hands out a token, and FinishRequest with that token or ExpireRequest after the
 * deadline opens it again; SettingButton reads it on each draw. Unflagged requests are only
 * counted and never close the gate. All of this sits in one static Gate without locking, so calls
 * must come from one thread.
 */
#include "sdk_console/Utils.h"

#include <chrono>

namespace BattleGame {

namespace {
struct Gate {
    bool requested = false;
    uint64_t token = 0;
    double deadline = 0;
    std::string label;
    int unflagged = 0;
    std::function<double()> clock;
};
Gate& State() {
    static Gate gate;
    return gate;
}
double Now() {
    auto& g = State();
    if (g.clock) return g.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bool Utils::RequestedAPI() { return State().requested; }

uint64_t Utils::BeginRequest(std::string label) {
    auto& g = State();
    g.requested = true;
    g.label = std::move(label);
    g.deadline = Now() + kAnswerDeadlineSeconds;
    // Tokens start at 1 and keep counting after a request ends. Beginning a second request while
    // one waits replaces it, and the first token then no longer matches.
    return ++g.token;
}

bool Utils::FinishRequest(uint64_t token) {
    auto& g = State();
    if (!g.requested || token != g.token) return false;
    g.requested = false;
    return true;
}

std::optional<std::string> Utils::ExpireRequest() {
    auto& g = State();
    // The deadline itself counts as expired: a request begun at 100 seconds expires at 110.
    if (!g.requested || Now() < g.deadline) return std::nullopt;
    g.requested = false;
    return g.label;
}

void Utils::BeginUnflagged() { ++State().unflagged; }
void Utils::FinishUnflagged() {
    // The count stops at zero, so an extra finish cannot cancel out a later begin.
    if (State().unflagged > 0) --State().unflagged;
}
int Utils::UnflaggedWaiting() { return State().unflagged; }

void Utils::SetClock(std::function<double()> clock) { State().clock = std::move(clock); }

void Utils::Reset() { State() = Gate{}; }

void UIUtils::SetScreenResolution(IConsoleGui& gui, float width, float height) {
    gui.SetScreenResolution(width, height);
}

void UIUtils::SetScreenDefaultResoulution(IConsoleGui& gui) {
    SetScreenResolution(gui, kVirtualWidth, kVirtualHeight);
}

bool UIUtils::SettingButton(IConsoleGui& gui, const std::string& labelText, bool enable, float width,
                            float height, int fontSize) {
    gui.SetEnabled(enable && !Utils::RequestedAPI());
    return gui.Button(labelText, {width, height}, fontSize);
}

void UIUtils::SettingLabel(IConsoleGui& gui, const std::string& labelText, float width, float height,
                           int fontSize) {
    gui.Label(labelText, {width, height}, fontSize);
}

std::string UIUtils::SettingTextArea(IConsoleGui& gui, const std::string& labelText, bool enable, float width,
                                     float height, int fontSize) {
    gui.SetEnabled(enable);
    return gui.TextArea(labelText, {width, height}, fontSize);
}

}  // namespace BattleGame

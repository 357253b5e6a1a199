#pragma once
// The console's test fixture: a headless engine, the Android bridge over a recording Java class
// (answers are handed to the receiver by the test), stored preferences in a fresh directory, the
// request flag on a clock the test moves, and the console's objects built as the scene has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TenzaCallbackObject.h"
#include "services/TenzaSupport.h"
#include "sdk_console/ConsoleGui.h"
#include "sdk_console/MainScreen.h"
#include "sdk_console/OperationScreens.h"
#include "sdk_console/Utils.h"

namespace console_test {

using namespace BattleGame;
namespace tenza = com::zorbel::tenza::plugin;
using Status = MainScreen::SampleScreenStatus;
using tenza::TenzaReceiver;

inline const std::string kSuccess = R"({"ResultCode":1,"ErrorDescription":"","Response":{"return_code":1}})";

inline std::string Answer(int resultCode, int returnCode, int account = 0, const std::string& extra = "") {
    std::string text = "{\"ResultCode\":" + std::to_string(resultCode) + ",\"ErrorDescription\":\"\",\"Response\":{\"return_code\":" +
                       std::to_string(returnCode);
    if (account) text += ",\"game_account_no\":" + std::to_string(account);
    return text + "}" + extra + "}";
}

class ConsoleTest : public sdk_test::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        engine::Prefs::SetFilePath(dir_ / "prefs.json");
        engine::Prefs::Reload();
        RegisterSdkConsoleTypes();
        Utils::Reset();
        Utils::SetClock([this] { return now_; });
        ContentsScreen::SetRandomSource(nullptr);
        auto& record = TenzaGameStatus::GetInstance();
        record.reset();
        record.SetSDKInitialized(false);
    }
    void TearDown() override {
        Utils::Reset();
        ContentsScreen::SetRandomSource(nullptr);
        TenzaGameStatus::GetInstance().reset();
        TenzaGameStatus::GetInstance().SetSDKInitialized(false);
        engine::Prefs::SetFilePath({});
        SdkTest::TearDown();
    }

    // The scene's objects; the opening sequence runs in the first frame.
    void MakeConsole(bool withResultLog = true) {
        main_ = engine::GameObject::Create("Main");
        mainScreen_ = main_->AddComponent<MainScreen>();
        main_->AddComponent<LoginScreen>();
        main_->AddComponent<PushScreen>();
        main_->AddComponent<ContentsScreen>();
        main_->AddComponent<LogScreen>();
        main_->AddComponent<ChangeLocationScreen>();
        main_->AddComponent<PlayGameServiceScreen>();
        main_->AddComponent<GameCenterScreen>();
        main_->AddComponent<ChangeServiceScreen>();
        if (withResultLog) resultLog_ = engine::GameObject::Create("ResultLog")->AddComponent<ResultLog>();
        engine::GameObject::Create(tenza::TenzaCallbackObject::kObjectName)->AddComponent<tenza::TenzaCallbackObject>();
    }

    // The console over the fake plugin, past a successful start and login as `account`.
    void StartLoggedIn(int account = 4242) {
        java_ = UseFakeJava();
        java_->texts["getLastLoginProvider"] = "GUEST";
        java_->integer = 0;  // games service not used
        MakeConsole();
        engine::Engine::Step(1.0f / 60.0f);
        Deliver(TenzaReceiver::Initialize, kSuccess);
        Deliver(TenzaReceiver::PersistLogin, Answer(1, 1, account));
        ASSERT_FALSE(Utils::RequestedAPI());
        Pass();
    }

    void Deliver(TenzaReceiver receiver, const std::string& text) {
        tenza::TenzaSDK::GetCallBackObject()->Receive(receiver, text);
    }
    void Pass() { RunConsolePass(gui_); }
    // Clicks in one pass and draws the next; the click's outcome.
    RecordingConsoleGui::Outcome Press(const std::string& label) {
        gui_.Click(label);
        Pass();
        auto outcome = gui_.clickOutcome();
        Pass();
        return outcome;
    }
    void Show(Status screen) {
        mainScreen_->CurrentScreen = screen;
        Pass();
    }
    std::vector<std::string> Enabled() const { return gui_.ButtonLabels(true); }
    bool Called(const std::string& method) const {
        return std::any_of(java_->calls.begin(), java_->calls.end(),
                           [&](const sdk_test::JavaCall& c) { return c.method == method; });
    }
    const sdk_test::JavaCall* LastCall(const std::string& method) const {
        for (auto it = java_->calls.rbegin(); it != java_->calls.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }
    static std::string Masked(const std::string& text) { return tenza::TenzaJSONResult(text).ToLogText(); }

    double now_ = 1000;
    RecordingConsoleGui gui_;
    engine::GameObject* main_ = nullptr;
    MainScreen* mainScreen_ = nullptr;
    ResultLog* resultLog_ = nullptr;
};

}  // namespace console_test

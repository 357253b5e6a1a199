#pragma once
// The SDK sample console's frame: the root screen MainScreen (start-up initialisation, main menu,
// screen switching, device information, the shared log text), the log view ResultLog and the
// three small screens. The scene "SdkConsole" holds them: "Main" carries MainScreen and every
// screen, "ResultLog" the log view. Everything runs on the main thread, in GUI passes and in SDK
// answers.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "sdk/TenzaJSONResult.h"
#include "sdk/TenzaSDK.h"
#include "sdk_console/ConsoleGui.h"

namespace BattleGame {

namespace tenza = com::zorbel::tenza::plugin;

class MainScreen;

// Every component that draws in the console's GUI pass.
class ConsoleComponent : public engine::Behaviour {
public:
    virtual void OnGUI(IConsoleGui& gui) = 0;
    // The id scope of its controls (labels repeat across screens).
    virtual const char* scopeName() const = 0;

protected:
    // The MainScreen of the object "Main", looked up on every call; null when there is none.
    static MainScreen* FindMain();
};

// One pass over every active console component, in search order (the object "Main" first).
void RunConsolePass(IConsoleGui& gui);

class MainScreen final : public ConsoleComponent {
public:
    enum class SampleScreenStatus : int32_t {
        MainScreen = 0,
        LoginScreen = 1,
        PushScreen = 2,
        ContentScreen = 5,
        LogScreen = 6,
        ChangeLocationScreen = 7,
        PlayGameServiceScreen = 8,
        GameCenterScreen = 9,
        ServiceCodesScreen = 10,
    };
    static constexpr const char* kObjectName = "Main";
    static constexpr const char* kResultLogObjectName = "ResultLog";

    SampleScreenStatus CurrentScreen = SampleScreenStatus::MainScreen;
    std::string LogText;

    // Replaces the log text (or appends to it when `isAdded`), shows it in the "ResultLog" object's
    // view and mirrors it to the application log as "Console log: <text>".
    void WriteLog(const std::string& logText, bool isAdded = false);
    // Switches screens and clears the log.
    void setCurrentScreen(SampleScreenStatus screenStatus);
    // The client configuration, reading the stored service code and region now.
    static tenza::TenzaJSONNode clientConfig();
    void PrintSDKInfo();
    void checkPlayGameService();
    void registerDeepLinkHandler();

    using SendFn = std::function<void(tenza::TenzaResultHandler)>;
    using AnswerFn = std::function<void(const tenza::TenzaJSONResult&)>;
    // A flagged request named `label`: sets the request flag and sends; its answer clears the flag
    // (when still the current request) and goes to `onAnswer`, by default replacing the log with
    // the answer's text. A send that throws clears the flag and logs "\"<label>\" failed: ...".
    // The answer is dropped once this screen or `owner` is gone.
    void Request(const std::string& label, engine::Component* owner, SendFn send, AnswerFn onAnswer = nullptr);
    // The same without the flag.
    void Send(const std::string& label, engine::Component* owner, SendFn send, AnswerFn onAnswer = nullptr);
    // A call without an answer; a throw is logged as for a request.
    void Call(const std::string& label, const std::function<void()>& call);
    // Runs `fn`, logging "\"<label>\" failed: <error>" when it throws.
    void Guarded(const std::string& label, const std::function<void()>& fn);
    // A request past its deadline: the flag clears and the log says so.
    void CheckRequestDeadline();

    void OnStart() override;
    void OnFrame() override;
    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "MainScreen"; }

private:
    void OnInitialized(const tenza::TenzaJSONResult& result, bool autoLogin);
};

// The device-information text: thirteen lines, each ending in a line break.
std::string DeviceInfoText();

class ResultLog final : public ConsoleComponent {
public:
    std::string LogText = "Log Text";
    engine::Vector2 scrollPosition{0, 0};
    static constexpr int kFontSize = 25;
    static constexpr engine::Rect kRect{5, 824, 763, 195};

    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "ResultLog"; }
};

class ChangeLocationScreen final : public ConsoleComponent {
public:
    std::string m_selectedLocation;

    void OnStart() override;
    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "ChangeLocationScreen"; }
};

class ChangeServiceScreen final : public ConsoleComponent {
public:
    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "ChangeServiceScreen"; }
};

class LogScreen final : public ConsoleComponent {
public:
    std::string strSendLog;

    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "LogScreen"; }
};

// The console's label for a provider: its member name ("GOOGLE_PLAY_GAME_SERVICES").
std::string ProviderMemberName(tenza::LoginProviderType type);

// Registers the console's component types as "BattleGame.<Name>" (idempotent).
void RegisterSdkConsoleTypes();

}  // namespace BattleGame

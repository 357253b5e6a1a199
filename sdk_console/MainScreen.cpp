/*
 * Runs the console's passes, its main menu, the log view and three small screens. A pass visits
 * the active components in turn; a screen finds MainScreen, compares CurrentScreen with its own
 * value and draws only on a match. Buttons switch that value or call the SDK through Request, Send
 * or Call, and results and failures end in WriteLog, which copies the text to the log view.
 * Start-up is a chain in which the initialisation answer starts the login and a successful login
 * starts the game service check.
 */
#include "sdk_console/MainScreen.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "services/TenzaSupport.h"
#include "sdk_console/ClientSetting.h"
#include "sdk_console/Utils.h"

namespace BattleGame {

using tenza::TenzaDevice;
using tenza::TenzaJSONResult;
using tenza::TenzaSDK;
using Status = MainScreen::SampleScreenStatus;

MainScreen* ConsoleComponent::FindMain() {
    engine::GameObject* main = engine::GameObject::Find(MainScreen::kObjectName);
    return main ? main->GetComponent<MainScreen>() : nullptr;
}

void RunConsolePass(IConsoleGui& gui) {
    gui.BeginPass();
    // The component list is taken once per pass, but each component reads the current screen when
    // its turn comes, so a switch made by MainScreen can already show in a component visited later
    // in the same pass.
    for (ConsoleComponent* component : engine::FindObjectsOfType<ConsoleComponent>()) {
        if (!component->isActiveAndEnabled()) continue;
        gui.BeginComponent(component->scopeName());
        component->OnGUI(gui);
        gui.EndComponent();
    }
    gui.EndPass();
}

std::string ProviderMemberName(tenza::LoginProviderType type) {
    using P = tenza::LoginProviderType;
    // With no default case, compilers can warn about an enumerator missing here. A value outside
    // the list leaves the switch and is shown as its decimal number.
    switch (type) {
        case P::NONE: return "NONE";
        case P::ZORBEL: return "ZORBEL";
        case P::FACEBOOK: return "FACEBOOK";
        case P::NAVER: return "NAVER";
        case P::GOOGLE: return "GOOGLE";
        case P::TWITTER: return "TWITTER";
        case P::KAKAOTALK: return "KAKAOTALK";
        case P::GUEST: return "GUEST";
        case P::ZORBEL_GLOBAL: return "ZORBEL_GLOBAL";
        case P::ZORBEL_CBT: return "ZORBEL_CBT";
        case P::APPLE_GAMECENTER: return "APPLE_GAMECENTER";
        case P::GOOGLE_PLAY_GAME_SERVICES: return "GOOGLE_PLAY_GAME_SERVICES";
        case P::LINE: return "LINE";
        case P::ZORBEL_JP: return "ZORBEL_JP";
    }
    return std::to_string(static_cast<uint32_t>(type));
}

// ---- MainScreen ----

void MainScreen::WriteLog(const std::string& logText, bool isAdded) {
    // The new text is built in full before LogText changes, because the comparison below needs the
    // old one.
    std::string text = isAdded ? LogText + logText : logText;
    const bool unchanged = text == LogText;
    LogText = std::move(text);
    // The view is updated before the early return, so clearing an already empty log still replaces
    // the view's initial "Log Text".
    if (engine::GameObject* view = engine::GameObject::Find(kResultLogObjectName))
        if (auto* log = view->GetComponent<ResultLog>()) log->LogText = LogText;
    // Clearing an empty log is no change worth a line.
    if (unchanged && LogText.empty()) return;
    // Line breaks are written as a backslash and an n to keep one log entry on one line: "a", a
    // break and "b" come out as "Console log: a\nb". Repeating a non-empty text logs it again.
    std::string line = "Console log: ";
    for (char c : LogText) {
        if (c == '\n') line += "\\n";
        else line += c;
    }
    engine::Log::Info(line);
}

void MainScreen::setCurrentScreen(SampleScreenStatus screenStatus) {
    CurrentScreen = screenStatus;
    WriteLog("", false);
}

tenza::TenzaJSONNode MainScreen::clientConfig() {
    using K = tenza::TenzaConstKey;
    tenza::TenzaJSONNode config = tenza::TenzaJSONNode::object();
    config[K::kCLIENT_ID] = ClientSetting::CLIENT_ID();
    config[K::kCLIENT_SECRET] = ClientSetting::CLIENT_SECRET();
    // The stored choice wins over the built-in default. StoreAndQuit writes the same keys, which
    // is how a choice on the small screens reaches the next initialisation.
    config[K::kSERVICE_CODE] = engine::Prefs::GetString(ClientSetting::kServiceCodeKey, ClientSetting::SERVICE_CODE);
    config[K::kSERVER_MODE] = ClientSetting::SERVER_MODE;
    config[K::kTENZA_REGION] =
        engine::Prefs::GetString(ClientSetting::kRegionKey, ClientSetting::TENZA_DEFAULT_REGION);
    config[K::kSTORE_TYPE] = ClientSetting::STORE_TYPE;
    return config;
}

std::string DeviceInfoText() {
    std::string text = engine::Format(
        "Service Code:{0}\n",
        engine::Prefs::GetString(ClientSetting::kServiceCodeKey, ClientSetting::SERVICE_CODE));
    // Table order is display order. The text is collected locally, so when a getter throws,
    // PrintSDKInfo logs the failure and no half-filled list.
    const std::pair<const char*, std::string (*)()> lines[] = {
        {"SDK Version:{0}\n", &TenzaDevice::GetSDKVersion},
        {"App Version:{0}\n", &TenzaDevice::GetAppVersion},
        {"OS Type:{0}\n", &TenzaDevice::GetOSType},
        {"OS Version:{0}\n", &TenzaDevice::GetOSVersion},
        {"UUID:{0}\n", &TenzaDevice::GetUUID},
        {"ADID:{0}\n", &TenzaDevice::GetADID},
        {"Country Code:{0}\n", &TenzaDevice::GetCountryCode},
        {"Language Code:{0}\n", &TenzaDevice::GetLanguageCode},
        {"Timezone:{0}\n", &TenzaDevice::GetTimezone},
        {"LocalTime:{0}\n", &TenzaDevice::GetLocalTime},
        {"Client IP:{0}\n", &TenzaDevice::GetClientIP},
        {"Model Name:{0}\n", &TenzaDevice::GetModelName},
    };
    for (const auto& [format, getter] : lines) text += engine::Format(format, getter());
    return text;
}

void MainScreen::PrintSDKInfo() {
    Guarded("Device Info", [this] { WriteLog(DeviceInfoText(), false); });
}

// An exception leaving OnGUI would skip the EndComponent and EndPass calls in RunConsolePass, so
// SDK calls made from buttons go through here. The failure text replaces the log instead of being
// added to it.
void MainScreen::Guarded(const std::string& label, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        WriteLog(engine::Format("\"{0}\" failed: {1}", label, e.what()), false);
    }
}

void MainScreen::Request(const std::string& label, engine::Component* owner, SendFn send, AnswerFn onAnswer) {
    // The token ties the answer to this request, so a late answer does not end a newer one.
    const uint64_t token = Utils::BeginRequest(label);
    engine::Ref<MainScreen> self(this);
    // Without an owner, the lifetime of this screen alone decides whether the answer is used.
    engine::Ref<engine::Component> from(owner ? owner : this);
    try {
        send([self, from, token, label, onAnswer](const TenzaJSONResult& result) {
            // Comes before the lifetime check, so the request ends even if its owner is gone, and
            // before the handler, which may start a request of its own as OnInitialized does. An
            // answer after the deadline still reaches the handler and can replace the "No answer"
            // text.
            Utils::FinishRequest(token);
            if (!self || !from) return;
            // The answer arrives outside the try block around `send` when it is asynchronous, so
            // the handler needs a guard of its own.
            self->Guarded(label, [&] {
                if (onAnswer) onAnswer(result);
                else self->WriteLog(result.ToLogText(), false);
            });
        });
    } catch (const std::exception& e) {
        Utils::FinishRequest(token);
        WriteLog(engine::Format("\"{0}\" failed: {1}", label, e.what()), false);
    }
}

void MainScreen::Send(const std::string& label, engine::Component* owner, SendFn send, AnswerFn onAnswer) {
    engine::Ref<MainScreen> self(this);
    engine::Ref<engine::Component> from(owner ? owner : this);
    Utils::BeginUnflagged();
    // The shared flag lets the unflagged count drop once per BeginUnflagged, even if the SDK
    // answers twice, or answers and then throws.
    auto waiting = std::make_shared<bool>(true);
    auto answered = [waiting] {
        if (*waiting) Utils::FinishUnflagged();
        *waiting = false;
    };
    Guarded(label, [&] {
        try {
            send([self, from, label, onAnswer, answered](const TenzaJSONResult& result) {
                answered();
                if (!self || !from) return;
                self->Guarded(label, [&] {
                    if (onAnswer) onAnswer(result);
                    else self->WriteLog(result.ToLogText(), false);
                });
            });
        } catch (...) {
            // Settles the count first, then rethrows so that the surrounding Guarded logs the
            // failure.
            answered();
            throw;
        }
    });
}

void MainScreen::Call(const std::string& label, const std::function<void()>& call) { Guarded(label, call); }

void MainScreen::CheckRequestDeadline() {
    // ExpireRequest yields a label only when a request has run out of time. The cast drops any
    // fraction of the limit from the message.
    if (auto label = Utils::ExpireRequest())
        WriteLog(engine::Format("No answer to \"{0}\" after {1} s", *label,
                                static_cast<int>(Utils::kAnswerDeadlineSeconds)),
                 false);
}

void MainScreen::checkPlayGameService() {
    // The outer guard covers the service query, which runs before Request and its own error
    // handling.
    Guarded("ConnectPlayGameService", [this] {
        if (TenzaSDK::GetPlayGameService() != tenza::GetPlayGameServiceType::Using) return;
        Request("ConnectPlayGameService", this,
                [](tenza::TenzaResultHandler done) { TenzaSDK::ConnectPlayGameService(std::move(done)); });
    });
}

void MainScreen::registerDeepLinkHandler() {
    // A standing subscription: no answer is awaited.
    engine::Ref<MainScreen> self(this);
    Guarded("DeepLink", [&] {
        TenzaSDK::RegisterDeepLinkHandler([self](const TenzaJSONResult& link) {
            if (self) self->Guarded("DeepLink", [&] { self->WriteLog(link.ToLogText(), false); });
        });
    });
}

// Shared by both ways to initialise: start-up passes true and goes on to the login and the deep
// links, while the menu button passes false and ends after the success text.
void MainScreen::OnInitialized(const TenzaJSONResult& result, bool autoLogin) {
    if (!result.isSuccess()) {
        WriteLog("SDK Initialized Fail Error:" + result.getErrorDescription(), false);
        return;
    }
    // From the next pass on, this makes the menu entries that need the SDK appear.
    TenzaGameStatus::GetInstance().SetSDKInitialized(true);
    WriteLog("SDK Initialized Success!", false);
    if (!autoLogin) return;
    Request("PersistLogin", this, [](tenza::TenzaResultHandler done) { TenzaSDK::PersistLogin(std::move(done)); },
            [this](const TenzaJSONResult& login) {
                // Both checks must hold: the result must be a success and its return code
                // NO_ERROR. The failure text is appended, so it stands below what the log already
                // shows.
                if (!login.isSuccess() || login.getReturnCode() != tenza::TenzaError::NO_ERROR) {
                    // Kept visible: a silent failure looked like a hang.
                    WriteLog("\nPersistLogin: " + login.ToLogText(), true);
                    return;
                }
                // The account number is stored before the log is written and the provider
                // selected. If a later step throws, the guard around the answer replaces the login
                // text with the failure, but the number stays set.
                TenzaGameStatus::UpdateGameAccountNo(
                    tenza::TenzaParamUtils::AsInt(login.Response()["game_account_no"]));
                WriteLog(login.ToLogText(), false);
                TenzaGameStatus::SelectLoginProvider(TenzaSDK::GetLastLoginProvider());
                checkPlayGameService();
            });
    // Runs as soon as the login request is sent, without waiting for its answer, so links can
    // arrive whether or not the login succeeds.
    registerDeepLinkHandler();
}

void MainScreen::OnStart() {
    engine::Log::Info("Start this name" + gameObject()->name());
    // The configuration is built inside the send function, so an exception from it also ends the
    // request and is logged.
    Request("Initialize", this,
            [](tenza::TenzaResultHandler done) { TenzaSDK::Initialize(clientConfig().dump(), std::move(done)); },
            [this](const TenzaJSONResult& result) { OnInitialized(result, true); });
}

void MainScreen::OnFrame() { CheckRequestDeadline(); }

void MainScreen::OnGUI(IConsoleGui& gui) {
    // Checked here as well as in OnFrame, so an overdue request is already cleared when this pass
    // draws its buttons.
    CheckRequestDeadline();
    UIUtils::SetScreenDefaultResoulution(gui);
    // Read once, so the set of entries stays the same for the whole pass even if an answer arrives
    // while it is drawn.
    const bool initialized = TenzaGameStatus::GetInstance().SDKInitialized();
    if (CurrentScreen != Status::MainScreen) return;
    if (UIUtils::SettingButton(gui, "SDK Initialize", !initialized))
        Request("SDK Initialize", this,
                [](tenza::TenzaResultHandler done) { TenzaSDK::Initialize(clientConfig().dump(), std::move(done)); },
                [this](const TenzaJSONResult& result) { OnInitialized(result, false); });
    if (initialized) {
        if (UIUtils::SettingButton(gui, "Push")) setCurrentScreen(Status::PushScreen);
        if (UIUtils::SettingButton(gui, "User")) {
            // The provider is selected before the switch, so the login screen starts with the last
            // one used.
            Guarded("User", [] { TenzaGameStatus::SelectLoginProvider(TenzaSDK::GetLastLoginProvider()); });
            setCurrentScreen(Status::LoginScreen);
        }
        if (UIUtils::SettingButton(gui, "Content")) setCurrentScreen(Status::ContentScreen);
        if (UIUtils::SettingButton(gui, "LOG")) setCurrentScreen(Status::LogScreen);
        if (UIUtils::SettingButton(gui, "PlayGameService")) setCurrentScreen(Status::PlayGameServiceScreen);
    }
    // These three entries do not depend on initialisation, so region and service code can still be
    // changed after it has failed.
    if (UIUtils::SettingButton(gui, "Device Info")) PrintSDKInfo();
    if (UIUtils::SettingButton(gui, "Change TENZA Region")) setCurrentScreen(Status::ChangeLocationScreen);
    if (UIUtils::SettingButton(gui, "Change Service Code (Multi)")) setCurrentScreen(Status::ServiceCodesScreen);
}

// ---- ResultLog ----

void ResultLog::OnGUI(IConsoleGui& gui) {
    UIUtils::SetScreenDefaultResoulution(gui);
    // There is no screen check, so the log shows on every screen. The scroll position is a member
    // passed by pointer, which keeps it from one pass to the next.
    gui.BeginScrollArea(kRect, &scrollPosition);
    gui.Label(LogText, {0, 0}, kFontSize);
    gui.EndScrollArea();
}

// ---- the small screens ----

namespace {
// Draws the "Return Main" button; true when it was pressed.
bool ReturnMain(IConsoleGui& gui, MainScreen& main, const char* label = "Return Main") {
    if (!UIUtils::SettingButton(gui, label)) return false;
    main.setCurrentScreen(Status::MainScreen);
    return true;
}
// The stored choice changes at the next start.
void StoreAndQuit(const char* key, const std::string& value) {
    engine::Prefs::SetString(key, value);
    engine::Log::Info("{0} set to \"{1}\"; it takes effect at the next start", key, value);
    engine::Application::Quit();
}
}  // namespace

void ChangeLocationScreen::OnStart() {
    // Read once is enough: choosing another region quits the application, and the next start reads
    // the new value.
    m_selectedLocation = engine::Prefs::GetString(ClientSetting::kRegionKey, ClientSetting::TENZA_DEFAULT_REGION);
}

void ChangeLocationScreen::OnGUI(IConsoleGui& gui) {
    MainScreen* main = FindMain();
    if (!main) return;
    UIUtils::SetScreenDefaultResoulution(gui);
    if (main->CurrentScreen != Status::ChangeLocationScreen) return;
    UIUtils::SettingLabel(gui, engine::Format("TENZA Region:{0}", m_selectedLocation));
    // The region constant is both the button's label and the stored value, so clientConfig later
    // reads back exactly this string.
    for (const char* region : {tenza::TenzaConstValue::kTENZA_REGION_KR, tenza::TenzaConstValue::kTENZA_REGION_GLOBAL})
        if (UIUtils::SettingButton(gui, region)) StoreAndQuit(ClientSetting::kRegionKey, region);
    ReturnMain(gui, *main);
}

void ChangeServiceScreen::OnGUI(IConsoleGui& gui) {
    MainScreen* main = FindMain();
    if (!main) return;
    UIUtils::SetScreenDefaultResoulution(gui);
    if (main->CurrentScreen != Status::ServiceCodesScreen) return;
    // Only the bare code is stored; the bracketed part belongs to the label.
    if (UIUtils::SettingButton(gui, "SVC000 (Single)")) StoreAndQuit(ClientSetting::kServiceCodeKey, "SVC000");
    if (UIUtils::SettingButton(gui, "SVC999 (Multi)")) StoreAndQuit(ClientSetting::kServiceCodeKey, "SVC999");
    ReturnMain(gui, *main);
}

void LogScreen::OnGUI(IConsoleGui& gui) {
    MainScreen* main = FindMain();
    if (!main) return;
    UIUtils::SetScreenDefaultResoulution(gui);
    if (main->CurrentScreen != Status::LogScreen) return;
    UIUtils::SettingLabel(gui, "Send Log Input:");
    // The edited text is taken back before the button is drawn, so a press sends what this pass
    // shows. Call runs the function before it returns, and a successful call leaves the log as it
    // was.
    strSendLog = UIUtils::SettingTextArea(gui, strSendLog);
    if (UIUtils::SettingButton(gui, "Game Log API"))
        main->Call("Game Log API", [this] { TenzaSDK::WriteGameLog(strSendLog, "PrimaryKey", "SecondaryKey"); });
    ReturnMain(gui, *main);
}

}  // namespace BattleGame

/*
 * Two hand-driven test screens send requests to the platform manager and the games service and
 * write the outcome to the log. OnStart of each screen starts its initialisation, and the button
 * methods then send one request per press. Callbacks that touch the screen capture an engine::Ref
 * to it and check that first, while callbacks that only log capture no screen. The registration at
 * the end publishes the fields and methods under string names.
 */
#include "services/ServiceTestScreens.h"

#include <memory>
#include <mutex>

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "services/GameServiceManager.h"
#include "services/TenzaManager.h"

namespace BattleGame {

namespace {

// The type check comes before get, so a code of another type, such as the text "1", gives false
// instead of a failed conversion.
bool IsResultCodeSuccess(const tenza::TenzaJSONResult& result) {
    const auto& code = result["ResultCode"];
    return code.is_number_integer() && code.get<int>() == 1;
}

// The screen may be left (scene change) before an answer arrives.
template <class T>
bool Alive(const engine::Ref<T>& self) {
    return static_cast<bool>(self);
}

}  // namespace

// ---- TenzaTest ----

void TenzaTest::OnCreated() { SetButtonsActive(false); }

void TenzaTest::OnStart() {
    // The first delegate returns false, so the manager goes to the login without calling the
    // second. The last one returns true, so a successful login asks for night push as well.
    auto terms = std::make_shared<TenzaManager::TermsParam>(
        [] { return false; }, [] { engine::Log::Info("ShowTerms"); }, [] { return true; }, [] { return true; });
    engine::Ref<TenzaTest> self(this);
    TenzaManager::Instance()->Initialize(
        [self](const tenza::TenzaJSONResult& result) {
            bool success = IsResultCodeSuccess(result);
            // On failure the buttons stay as OnCreated left them, inactive; the log line below is
            // written even when the screen is gone.
            if (success && Alive(self)) self->SetButtonsActive(true);
            engine::Log::Info("Tenza Initialize Result : {0}", success);
        },
        ELogin::GameService, terms, nullptr,
        [](const std::string& message) { engine::Log::Info("Not Open : {0}", message); }, false);
}

// The false argument means that missing consent is answered as login disabled, without opening the
// consent popup.
void TenzaTest::Login() {
    TenzaManager::Instance()->Authenticate(
        [](const tenza::TenzaJSONResult& result) {
            engine::Log::Info("Tenza Login Result : {0}", TenzaSupport::IsBothSuccess(result));
        },
        false);
}

// Goes through the manager's login gate, so a press may first run an initialisation and a login.
void TenzaTest::ShowAchievement() {
    TenzaManager::Instance()->ShowAchievement([](const tenza::TenzaJSONResult&) {});
}

void TenzaTest::SetButtonsActive(bool active) {
    // Empty entries in the list are skipped.
    for (const auto& button : _buttonList)
        if (button) button->gameObject()->SetActive(active);
}

// ---- GameServiceTest ----

namespace {

// The screen's service; none (with a warning) when the manager holds none.
GameServiceImpl* Service(const char* operation) {
    // Looked up for each request instead of being kept, because the manager can be shut down
    // between two presses. Callers must return on null.
    GameServiceImpl* service = GameServiceManager::Instance().GameService();
    if (!service) engine::Log::Warning("GameServiceTest : no games service for {0}", operation);
    return service;
}

}  // namespace

void GameServiceTest::OnStart() { GameServiceManager::Instance().Initialize(EServiceFlag::CloudSave); }

void GameServiceTest::Login() {
    GameServiceImpl* service = Service("Login");
    if (!service) return;
    engine::Ref<GameServiceTest> self(this);
    service->Login(
        [self](GameService::Common::EResult result, const std::string& text) {
            engine::Log::Info("GameServiceLogin Result: {0}, {1}", GameService::Common::ToDisplayString(result), text);
            if (Alive(self)) self->OnLogin();
        },
        false);
}

void GameServiceTest::ShowLeaderboard() {
    GameServiceImpl* service = Service("ShowLeaderboard");
    if (!service) return;
    engine::Ref<GameServiceTest> self(this);
    service->ShowLeaderBoard("", [self] {
        if (Alive(self)) self->OnLogin();
    });
}

void GameServiceTest::ShowAchievement() {
    GameServiceImpl* service = Service("ShowAchievement");
    if (!service) return;
    engine::Ref<GameServiceTest> self(this);
    service->ShowAchievement([self] {
        if (Alive(self)) self->OnLogin();
    });
}

void GameServiceTest::LoadCloudData() {
    engine::Log::Info("Try to load cloud data");
    GameServiceImpl* service = Service("LoadCloudData");
    if (!service) return;
    std::string filename;
    if (_filenameInputField)
        filename = _filenameInputField->text();
    else
        engine::Log::Warning("GameServiceTest : no file-name field, loading an empty name");
    // Saved texts reach the log by length only.
    service->LoadFromCloud(filename, [filename](GameService::Common::EResult result, const std::string& data) {
        engine::Log::Info("LoadCloudData(File:{0}) : {1}, Data : ({2} bytes)", filename,
                          GameService::Common::ToDisplayString(result), data.size());
    });
}

// Also runs when the leaderboard or achievement call reports back, so this log line does not prove
// a new login.
void GameServiceTest::OnLogin() {
    GameServiceImpl* service = GameServiceManager::Instance().GameService();
    // A missing service and a service without a name both log as empty text.
    std::string name = service ? service->GetName().value_or("") : "";
    engine::Log::Info("On Login : {0}", name);
}

void RegisterServiceTestTypes() {
    // InstallServices may run more than once in a process; the flag keeps the registration to a
    // single run.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::Component<TenzaTest>("BattleGame.TenzaTest")
            .Field("_buttonList", &TenzaTest::_buttonList)
            .Method("Login", &TenzaTest::Login)
            .Method("ShowAchievement", &TenzaTest::ShowAchievement);
        engine::TypeRegistry::Component<GameServiceTest>("BattleGame.GameServiceTest")
            .Field("_filenameInputField", &GameServiceTest::_filenameInputField)
            .Method("Login", &GameServiceTest::Login)
            .Method("ShowLeaderboard", &GameServiceTest::ShowLeaderboard)
            .Method("ShowAchievement", &GameServiceTest::ShowAchievement)
            .Method("LoadCloudData", &GameServiceTest::LoadCloudData);
    });
}

}  // namespace BattleGame

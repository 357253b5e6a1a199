/*
 * Binds the title and settings widgets to the save record, the sound controller and the login
 * services. A toggle change goes to the save record, then to the sound controller, and is saved at
 * once. The account button works by polling: it remembers the login state it last showed and
 * redraws when the login manager reports another. The gem label follows the save record's gem
 * count through a subscription.
 */
#include "stage/lobby/TitlePresenters.h"

#include "app/PublicMethod.h"
#include "app/SoundController.h"
#include "app/StartupServices.h"
#include "app/data/GameSaveData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "stage/widgets/BusyOverlay.h"

namespace BattleGame {

namespace {

bool IsIOS() {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
}

const char* TrueFalse(bool v) {
    return v ? "True" : "False";
}

// A missing manager counts as logged out, so a true result also tells OnClick that the manager
// pointer can be used.
bool LoginManagerIsLogin() {
    ILoginManager* manager = GetStartupServices().loginManager;
    return manager && manager->IsLogin();
}

}  // namespace

void PublicMethod::SetText_GemCount(engine::Text* text) {
    if (!text) return;
    text->SetText(ToNumberString(GameSaveData::Data().gemCount.value()));
}

void MainTitlePresenter::OnStart() {
    const bool ios = IsIOS();
    PublicMethod::SetActive(achievementButtonIOS.get(), ios);
    PublicMethod::SetActive(achievementButtonAOS.get(), !ios);
}

void GameSettingPresenter::OnBgm(bool on) {
    GameSaveData::Data().isPlayBGM = on;
    SoundController* sound = SoundController::Instance();
    sound->EnableBGM(on);
    // Only switching on needs a second call to start the music; switching off is left to
    // EnableBGM(false).
    if (on) sound->PlayBGM();
    GameSaveData::Save();
}

void GameSettingPresenter::OnSoundEffect(bool on) {
    GameSaveData::Data().isPlaySoundEffect = on;
    SoundController::Instance()->EnableSoundEffect(on);
    GameSaveData::Save();
}

void GameSettingPresenter::OnStart() {
    GameSaveData& data = GameSaveData::Data();
    // Notifying, so the toggles' own on/off widgets follow the saved flags.
    if (engine::Toggle* t = bgmToggle.get()) t->SetIsOn(data.isPlayBGM.value());
    if (engine::Toggle* t = soundEffectToggle.get()) t->SetIsOn(data.isPlaySoundEffect.value());
    // The observers are attached after the saved flags have been applied, so the SetIsOn calls
    // above do not themselves run OnBgm or OnSoundEffect and write the save again.
    if (engine::Toggle* t = bgmToggle.get()) t->ObserveValue([](bool on) { OnBgm(on); }).AddTo(this);
    if (engine::Toggle* t = soundEffectToggle.get())
        t->ObserveValue([](bool on) { OnSoundEffect(on); }).AddTo(this);
}

void SocialLoginPresenter::Refresh() {
    const bool login = LoginManagerIsLogin();
    // shownLogin_ starts empty and so differs from both true and false: the first call always sets
    // the label. Later calls pass only on a change, which keeps the log line from repeating every
    // physics step.
    if (shownLogin_ == login) return;
    shownLogin_ = login;
    StartupServices& services = GetStartupServices();
    const bool tenza = services.platform && services.platform->IsLogin();
    const bool gameService = services.gameServiceManager && services.gameServiceManager->IsLogin();
    engine::Log::Info("IsLogin, Tenza:{0}, GameService:{1}, LoginManager:{2}", TrueFalse(tenza),
                      TrueFalse(gameService), TrueFalse(login));
    if (engine::Text* label = text.get()) label->SetText(login ? logoutText : loginText);
}

void SocialLoginPresenter::OnClick() {
    if (!isLoginButton) return;
    ILoginManager* manager = GetStartupServices().loginManager;
    if (LoginManagerIsLogin()) {
        engine::Log::Info("Tenza 로그아웃 실행");
        auto done = ShowBusyOverlayUntilAnswered("LogoutAll");
        manager->LogoutAll(done);
    } else {
        engine::Log::Info("Tenza 로그인 실행");
        auto done = ShowBusyOverlayUntilAnswered("LoginAll");
        if (manager)
            manager->LoginAll(done);
        else
            done();
    }
}

void SocialLoginPresenter::OnStart() {
    if (IsIOS() && deactiveIOS) {
        // Leaving before started_ is set keeps OnPhysicsStep from refreshing, and no click handler
        // is attached.
        gameObject()->SetActive(false);
        return;
    }
    started_ = true;
    Refresh();
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Subscribe([this] { OnClick(); }).AddTo(this);
}

void SocialLoginPresenter::OnPhysicsStep() {
    if (started_) Refresh();
}

void GemPresenter::OnStart() {
    // The handler ignores the value it is passed, because SetText_GemCount reads the count from
    // the save record itself.
    GameSaveData::Data()
        .gemCount.Subscribe([this](const int&) { PublicMethod::SetText_GemCount(gemText.get()); })
        .AddTo(this);
}

}  // namespace BattleGame

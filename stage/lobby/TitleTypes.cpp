/*
 * Registers the title, settings, account, gem and tutorial components with the engine's type
 * registry, each under a name qualified with BattleGame. Each chain pairs a string with a member
 * pointer, so the compiler catches a renamed or removed member but not a string that no longer
 * agrees with it. The members must be public, since a free function takes their address here.
 */
#include "engine/TypeRegistry.h"
#include "stage/StageTypes.h"
#include "stage/lobby/TitlePresenters.h"
#include "stage/lobby/Tutorial.h"

namespace BattleGame {

void RegisterTitleTypes() {
    using engine::TypeRegistry;
    // The step flags, the routine handle and the button listener are left out: they are private
    // state that Play and PlayAsync set up anew for each run.
    TypeRegistry::Component<Tutorial>("BattleGame.Tutorial")
        .Field("prefix", &Tutorial::prefix)
        .Field("tutorialId", &Tutorial::tutorialId)
        .Field("wakeOnPlay", &Tutorial::wakeOnPlay)
        .Field("root", &Tutorial::root)
        .Field("steps", &Tutorial::steps)
        .Field("forcePlayButton", &Tutorial::forcePlayButton)
        .Field("onComplete", &Tutorial::onComplete)
        .Field("isSkipMode", &Tutorial::isSkipMode)
        .Method("Play", &Tutorial::Play)
        .Method("Skip", &Tutorial::Skip)
        .Method("Clear", &Tutorial::Clear);
    TypeRegistry::Component<TutorialPresenter>("BattleGame.TutorialPresenter")
        .Field("target", &TutorialPresenter::target)
        .Field("confirmButton", &TutorialPresenter::confirmButton)
        .Method("Confirm", &TutorialPresenter::Confirm);
    TypeRegistry::Component<MainTutorialPresenter>("BattleGame.MainTutorialPresenter")
        .Field("playButton", &MainTutorialPresenter::playButton)
        .Method("PlayTutorial", &MainTutorialPresenter::PlayTutorial);
    TypeRegistry::Component<MainTitlePresenter>("BattleGame.MainTitlePresenter")
        .Field("achievementButtonAOS", &MainTitlePresenter::achievementButtonAOS)
        .Field("achievementButtonIOS", &MainTitlePresenter::achievementButtonIOS);
    // OnBgm and OnSoundEffect are private and run only through the toggle observers that OnStart
    // attaches.
    TypeRegistry::Component<GameSettingPresenter>("BattleGame.GameSettingPresenter")
        .Field("bgmToggle", &GameSettingPresenter::bgmToggle)
        .Field("soundEffectToggle", &GameSettingPresenter::soundEffectToggle);
    // OnStart already subscribes OnClick to the Button on the same object, so binding that button
    // to the registered method as well would run it twice per click.
    TypeRegistry::Component<SocialLoginPresenter>("BattleGame.SocialLoginPresenter")
        .Field("loginText", &SocialLoginPresenter::loginText)
        .Field("logoutText", &SocialLoginPresenter::logoutText)
        .Field("text", &SocialLoginPresenter::text)
        .Field("isLoginButton", &SocialLoginPresenter::isLoginButton)
        .Field("deactiveIOS", &SocialLoginPresenter::deactiveIOS)
        .Method("OnClick", &SocialLoginPresenter::OnClick);
    TypeRegistry::Component<GemPresenter>("BattleGame.GemPresenter").Field("gemText", &GemPresenter::gemText);
}

}  // namespace BattleGame

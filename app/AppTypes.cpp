/*
 * Tells the engine's type registry which names stand for the app's component classes, their
 * fields, their callable methods and two enums. RegisterAppTypes is one run of chained
 * registrations: each Component call opens an entry under a "BattleGame." name, and the Field and
 * Method calls chained to it add to that entry. The strings are what scene files refer to, so
 * changing one cuts off data stored under the old name, while renaming only the C++ member does
 * not.
 */
#include "app/AppTypes.h"

#include "app/AppMain.h"
#include "app/AttributionSettings.h"
#include "app/ButtonEscape.h"
#include "app/GamePopup.h"
#include "app/LanguageItemPresenter.h"
#include "app/Localization.h"
#include "app/LocalizedText.h"
#include "app/NembraTerms.h"
#include "app/SceneLoader.h"
#include "app/SoundController.h"
#include "app/TweenGroup.h"
#include "engine/TypeRegistry.h"

namespace BattleGame {

void RegisterAppTypes() {
    using engine::TypeRegistry;
    // Ties each language name to a fixed number, 0 to 14, with "None" last at 15. The pairs are
    // written out and not derived from ELanguage, so a change to that enum has to be repeated
    // here.
    TypeRegistry::Enum<ELanguage>({{"Korean", 0},
                                   {"Japanese", 1},
                                   {"English", 2},
                                   {"French", 3},
                                   {"Italian", 4},
                                   {"German", 5},
                                   {"Spanish", 6},
                                   {"ChineseSimplified", 7},
                                   {"ChineseTraditional", 8},
                                   {"Indonesian", 9},
                                   {"Portuguese", 10},
                                   {"Russian", 11},
                                   {"Thai", 12},
                                   {"Turkish", 13},
                                   {"Arabic", 14},
                                   {"None", 15}});
    TypeRegistry::Component<TweenGroup>("BattleGame.TweenGroup")
        .Field("id", &TweenGroup::id)
        .Method("Play", &TweenGroup::Play)
        .Method("PlayBackwards", &TweenGroup::PlayBackwards);
    TypeRegistry::Component<DelayedDestroy>("BattleGame.DelayedDestroy")
        .Field("delay", &DelayedDestroy::delay);
    // OnClickOk, OnClickCancel and Close are registered as methods so that they can be reached by
    // name and not only from C++.
    TypeRegistry::Component<GamePopup>("BattleGame.GamePopup")
        .Field("title", &GamePopup::title)
        .Field("text", &GamePopup::text)
        .Field("okButton", &GamePopup::okButton)
        .Field("calcelButton", &GamePopup::calcelButton)
        .Field("indicator", &GamePopup::indicator)
        .Method("OnClickOk", &GamePopup::OnClickOk)
        .Method("OnClickCancel", &GamePopup::OnClickCancel)
        .Method("Close", &GamePopup::Close);
    TypeRegistry::Component<LocalizedText>("BattleGame.LocalizedText")
        .Field("stringId", &LocalizedText::stringId);
    TypeRegistry::Component<SoundController>("BattleGame.SoundController")
        .Field("wakeOnInstance", &SoundController::wakeOnInstance)
        .Field("bgmAudioSource", &SoundController::bgmAudioSource)
        .Field("effectAudioSource", &SoundController::effectAudioSource);
    TypeRegistry::Component<BGMPlayer>("BattleGame.BGMPlayer")
        .Field("audioClip", &BGMPlayer::audioClip)
        .Field("volume", &BGMPlayer::volume)
        .Field("pitch", &BGMPlayer::pitch);
    TypeRegistry::Component<PlaySound>("BattleGame.PlaySound").Field("id", &PlaySound::id);
    TypeRegistry::Component<LanguageItemPresenter>("BattleGame.LanguageItemPresenter")
        .Field("language", &LanguageItemPresenter::language)
        .Field("stringId", &LanguageItemPresenter::stringId)
        .Field("text", &LanguageItemPresenter::text);
    TypeRegistry::Component<SceneLoader>("BattleGame.SceneLoader")
        .Field("wakeOnInstance", &SceneLoader::wakeOnInstance)
        .Field("root", &SceneLoader::root)
        .Field("progressImage", &SceneLoader::progressImage);
    // wakeOnInstance comes from ComponentSingleton; set on an object, it makes that object's
    // creation sweep away every AppMain but the stored one. A linkMenuName given in the scene is
    // used at the first load of Main. The start-up flag and the scene subscriptions are run-time
    // state and are not registered.
    TypeRegistry::Component<AppMain>("BattleGame.AppMain")
        .Field("wakeOnInstance", &AppMain::wakeOnInstance)
        .Field("linkMenuName", &AppMain::linkMenuName)
        .Field("nembraTerms", &AppMain::nembraTerms)
        .Field("debugPanel", &AppMain::debugPanel)
        .Field("onLoginCompleteEvent", &AppMain::onLoginCompleteEvent);
    TypeRegistry::Component<ButtonEscape>("BattleGame.ButtonEscape").Field("onClose", &ButtonEscape::onClose);
    // Has no fields; Press leads to AppMain::OnBackKey.
    TypeRegistry::Component<BackKeyButton>("BattleGame.BackKeyButton").Method("Press", &BackKeyButton::Press);
    // The two link addresses are not registered: AppMain fills serviceLinkUrl and privateLinkUrl
    // when the platform answers Initialize.
    TypeRegistry::Component<NembraTerms>("BattleGame.NembraTerms")
        .Field("serviceTermToggle", &NembraTerms::serviceTermToggle)
        .Field("privateTermToggle", &NembraTerms::privateTermToggle)
        .Field("nightTermToggle", &NembraTerms::nightTermToggle)
        .Field("serviceLinkButton", &NembraTerms::serviceLinkButton)
        .Field("privateLinkButton", &NembraTerms::privateLinkButton)
        .Field("allAgreeStartButton", &NembraTerms::allAgreeStartButton)
        .Field("startButton", &NembraTerms::startButton)
        .Field("disabledStartButton", &NembraTerms::disabledStartButton)
        .Field("popupRoot", &NembraTerms::popupRoot)
        .Field("popupText", &NembraTerms::popupText)
        .Field("popupButton", &NembraTerms::popupButton)
        .Field("onTermComplete", &NembraTerms::onTermComplete)
        .Method("CompleteTerm", &NembraTerms::CompleteTerm)
        .Method("UpdateInfo", &NembraTerms::UpdateInfo);
    // The numbers repeat those of LogLevel and start at 1, so 0 is no level. AppMain passes them
    // on as plain integers, for example Warn as 4.
    TypeRegistry::Enum<AttributionSettings::LogLevel>({{"Verbose", 1},
                                                       {"Debug", 2},
                                                       {"Info", 3},
                                                       {"Warn", 4},
                                                       {"Error", 5},
                                                       {"Assert", 6},
                                                       {"Suppress", 7}});
    // startManually and environment can be set in a scene, but LaunchAttribution overwrites them
    // with true and "production". appToken is left out, since it comes from the build setting;
    // logLevel uses the names registered just above.
    TypeRegistry::Component<AttributionSettings>("BattleGame.AttributionSettings")
        .Field("startManually", &AttributionSettings::startManually)
        .Field("environment", &AttributionSettings::environment)
        .Field("logLevel", &AttributionSettings::logLevel)
        .Field("sendInBackground", &AttributionSettings::sendInBackground)
        .Field("eventBuffering", &AttributionSettings::eventBuffering)
        .Field("launchDeferredDeeplink", &AttributionSettings::launchDeferredDeeplink);
}

}  // namespace BattleGame

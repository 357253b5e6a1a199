/*
 * Makes the scene loader, the application root, the back key components, the terms panel and the
 * attribution settings known to the type registry, and routes the rules' scene changes through
 * SceneLoader. Each entry ties a string to a member pointer, which lets data refer to a member
 * without knowing its class at compile time. The service adapter holds no state: it unpacks a
 * request and passes it to the loader.
 */
#include "app/AppMain.h"
#include "app/AttributionSettings.h"
#include "app/ButtonEscape.h"
#include "app/FrameTypes.h"
#include "app/NembraTerms.h"
#include "app/SceneLoader.h"
#include "app/data/RuleServices.h"
#include "engine/TypeRegistry.h"

namespace BattleGame {

namespace {
// The rules' scene changes go through the loading screen.
class LoadingScreenSceneLoader final : public ISceneLoaderService {
public:
    void LoadScene(const SceneLoadRequest& request) override {
        // The loader is fetched for each request, so the adapter keeps no pointer to it. The mode
        // is fixed to Single, so a request has no way to ask for an additive load; its other four
        // values pass through unchanged.
        SceneLoader::Instance()->LoadScene(request.sceneName, engine::LoadSceneMode::Single, request.onComplete,
                                           request.delayAfterLoad, request.startProgress);
    }
};
// Static storage, since its address is installed as the service and used after registration ends.
LoadingScreenSceneLoader gSceneLoaderService;
}  // namespace

void RegisterFrameBTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Component<SceneLoader>("BattleGame.SceneLoader")
        .Field("wakeOnInstance", &SceneLoader::wakeOnInstance)
        .Field("root", &SceneLoader::root)
        .Field("progressImage", &SceneLoader::progressImage);
    TypeRegistry::Component<AppMain>("BattleGame.AppMain")
        .Field("wakeOnInstance", &AppMain::wakeOnInstance)
        .Field("linkMenuName", &AppMain::linkMenuName)
        .Field("nembraTerms", &AppMain::nembraTerms)
        .Field("debugPanel", &AppMain::debugPanel)
        .Field("onLoginCompleteEvent", &AppMain::onLoginCompleteEvent);
    TypeRegistry::Component<ButtonEscape>("BattleGame.ButtonEscape").Field("onClose", &ButtonEscape::onClose);
    // Only Press is exposed: no field is registered to fill in, just an action that can be called
    // by name.
    TypeRegistry::Component<BackKeyButton>("BattleGame.BackKeyButton").Method("Press", &BackKeyButton::Press);
    // The two methods sit beside the fields so that they can be called by name. A member may be
    // renamed in C++ as long as its string stays the same.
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
    // The numbers must equal the enumerators of LogLevel. Counting starts at 1, unlike the
    // language list, so 0 has no name here and "Warn" stands for 4, not 3.
    TypeRegistry::Enum<AttributionSettings::LogLevel>({{"Verbose", 1},
                                                       {"Debug", 2},
                                                       {"Info", 3},
                                                       {"Warn", 4},
                                                       {"Error", 5},
                                                       {"Assert", 6},
                                                       {"Suppress", 7}});
    TypeRegistry::Component<AttributionSettings>("BattleGame.AttributionSettings")
        .Field("startManually", &AttributionSettings::startManually)
        .Field("environment", &AttributionSettings::environment)
        .Field("logLevel", &AttributionSettings::logLevel)
        .Field("sendInBackground", &AttributionSettings::sendInBackground)
        .Field("eventBuffering", &AttributionSettings::eventBuffering)
        .Field("launchDeferredDeeplink", &AttributionSettings::launchDeferredDeeplink);
    SetSceneLoaderService(&gSceneLoaderService);
}

}  // namespace BattleGame

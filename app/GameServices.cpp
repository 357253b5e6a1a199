/*
 * Connects the rules' three service interfaces to the application: confirm popups, localised text
 * and scene loading. Small stateless adapters forward each call, and InstallGameServices() hands
 * over their addresses.
 */
#include "app/GameServices.h"

#include "app/GamePopup.h"
#include "app/Localization.h"
#include "app/SceneLoader.h"
#include "app/data/RuleServices.h"

namespace BattleGame {

namespace {
class PanelPopupService final : public IPopupService {
public:
    void OpenConfirm(std::string_view title, std::string_view text) override {
        GamePopup::Popup_Confirm().SetTitle(title).SetText(text).Open();
    }
};
class LocalizedTextService final : public ITextService {
public:
    std::string GetText(std::string_view id) override { return Localization::GetText(id); }
};
class LoadingScreenSceneLoader final : public ISceneLoaderService {
public:
    void LoadScene(const SceneLoadRequest& request) override {
        // Only the mode is decided here: Single, whichever scene is requested.
        SceneLoader::Instance()->LoadScene(request.sceneName, engine::LoadSceneMode::Single,
                                           request.onComplete, request.delayAfterLoad, request.startProgress);
    }
};
// Static storage keeps the installed pointers valid after InstallGameServices() returns.
PanelPopupService gPanelPopup;
LocalizedTextService gLocalizedText;
LoadingScreenSceneLoader gLoadingScreenSceneLoader;
}  // namespace

void InstallGameServices() {
    SetPopupService(&gPanelPopup);
    SetTextService(&gLocalizedText);
    SetSceneLoaderService(&gLoadingScreenSceneLoader);
}

}  // namespace BattleGame

#include "app/data/RuleServices.h"

#include "app/data/GameText.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace BattleGame {

namespace {

// The stand-ins say once, when first used, that the program did not install the real service.
struct FallbackWarning {
    const char* text;
    bool given = false;
    void Give() {
        if (given) return;
        given = true;
        engine::Log::Warning(text);
    }
};
FallbackWarning gPopupWarning{"Rules, no popup service installed; popups are only logged"};
FallbackWarning gTextWarning{"Rules, no text service installed; texts are the table's English"};
FallbackWarning gSceneLoaderWarning{
    "Rules, no scene loader service installed; scenes load without the loading screen"};

class LoggedPopup final : public IPopupService {
public:
    void OpenConfirm(std::string_view title, std::string_view text) override {
        gPopupWarning.Give();
        engine::Log::Info("Popup confirm (no popup panel): title \"{0}\", text \"{1}\"", std::string(title),
                          std::string(text));
    }
};

class TableText final : public ITextService {
public:
    std::string GetText(std::string_view id) override {
        gTextWarning.Give();
        const GameText* row = GameText::Get(std::string(id));
        // An id without a row comes back as its own text, so a missing entry shows up as the id.
        return row ? row->Eng : std::string(id);
    }
};

class EngineSceneLoader final : public ISceneLoaderService {
public:
    void LoadScene(const SceneLoadRequest& request) override {
        gSceneLoaderWarning.Give();
        // The delay and the start progress of the request are not used here, since they concern
        // the loading screen.
        auto op = engine::SceneManager::LoadSceneAsync(request.sceneName, engine::LoadSceneMode::Single);
        // The callback is copied into the lambda because the load may finish after the caller's
        // request is gone.
        if (request.onComplete) op->OnCompleted([fn = request.onComplete](engine::AsyncOperation&) { fn(); });
    }
};

LoggedPopup gLoggedPopup;
TableText gTableText;
EngineSceneLoader gEngineSceneLoader;
IPopupService* gPopup = nullptr;
ITextService* gText = nullptr;
ISceneLoaderService* gSceneLoader = nullptr;

}  // namespace

void SetPopupService(IPopupService* service) {
    gPopup = service;
    gPopupWarning.given = false;
}
IPopupService& PopupService() {
    return gPopup ? *gPopup : gLoggedPopup;
}
void SetTextService(ITextService* service) {
    gText = service;
    gTextWarning.given = false;
}
ITextService& TextService() {
    return gText ? *gText : gTableText;
}
void SetSceneLoaderService(ISceneLoaderService* service) {
    gSceneLoader = service;
    gSceneLoaderWarning.given = false;
}
ISceneLoaderService& SceneLoaderService() {
    return gSceneLoader ? *gSceneLoader : gEngineSceneLoader;
}

void ShowConfirmText(std::string_view textId) {
    // The view passed on points into a temporary string that lives only until OpenConfirm returns,
    // so a popup that shows the text later must copy it.
    PopupService().OpenConfirm("", TextService().GetText(textId));
}

}  // namespace BattleGame

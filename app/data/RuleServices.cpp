#include "app/data/RuleServices.h"

#include "app/data/GameText.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace BattleGame {

namespace {

class LoggedPopup final : public IPopupService {
public:
    void OpenConfirm(std::string_view title, std::string_view text) override {
        engine::Log::Info("Popup confirm (no popup panel): title \"{0}\", text \"{1}\"", std::string(title),
                          std::string(text));
    }
};

class TableText final : public ITextService {
public:
    std::string GetText(std::string_view id) override {
        const GameText* row = GameText::Get(std::string(id));
        return row ? row->Eng : std::string(id);
    }
};

class EngineSceneLoader final : public ISceneLoaderService {
public:
    void LoadScene(const SceneLoadRequest& request) override {
        auto op = engine::SceneManager::LoadSceneAsync(request.sceneName, engine::LoadSceneMode::Single);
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
}
IPopupService& PopupService() {
    return gPopup ? *gPopup : gLoggedPopup;
}
void SetTextService(ITextService* service) {
    gText = service;
}
ITextService& TextService() {
    return gText ? *gText : gTableText;
}
void SetSceneLoaderService(ISceneLoaderService* service) {
    gSceneLoader = service;
}
ISceneLoaderService& SceneLoaderService() {
    return gSceneLoader ? *gSceneLoader : gEngineSceneLoader;
}

void ShowConfirmText(std::string_view textId) {
    PopupService().OpenConfirm("", TextService().GetText(textId));
}

}  // namespace BattleGame

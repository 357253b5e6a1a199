#pragma once
// What the game rules call in layers that come later: the confirm popup, localised texts, the
// scene loader and the lobby's menu-button widgets. Each is a small interface with a settable
// implementation; with none set a stand-in keeps the rules working (the popup is logged, a text
// is looked up in GameText's English column, a scene is loaded straight through the engine) and
// warns once when first used. The program installs the real ones (InstallGameServices).
#include <functional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"

namespace BattleGame {

class IPopupService {
public:
    virtual ~IPopupService() = default;
    // Opens the confirm popup (one OK button) at once.
    virtual void OpenConfirm(std::string_view title, std::string_view text) = 0;
};

class ITextService {
public:
    virtual ~ITextService() = default;
    // The text of `id` in the display language.
    virtual std::string GetText(std::string_view id) = 0;
};

struct SceneLoadRequest {
    std::string sceneName;             // replaces the loaded scenes
    std::function<void()> onComplete;  // empty: nothing runs after the load
    float delayAfterLoad = 0.0f;       // seconds the loading screen stays after the load
    float startProgress = 0.0f;        // where the progress bar starts
};

class ISceneLoaderService {
public:
    virtual ~ISceneLoaderService() = default;
    virtual void LoadScene(const SceneLoadRequest& request) = 0;
};

// Null restores the stand-in (which warns again on its next first use). Services are not owned:
// keep one alive while it is set.
void SetPopupService(IPopupService* service);
IPopupService& PopupService();
void SetTextService(ITextService* service);
ITextService& TextService();
void SetSceneLoaderService(ISceneLoaderService* service);
ISceneLoaderService& SceneLoaderService();

// The form of every refusal the player sees: the confirm popup with an empty title and the
// localised text of `textId`.
void ShowConfirmText(std::string_view textId);

// A widget on a lobby menu button that opens its menu when the button is played. The menu-button
// widgets derive from it; PlayButton plays them by phase, then in component order.
class MenuButtonWidget : public engine::Behaviour {
public:
    static constexpr int kButtonActivePhase = 0;
    static constexpr int kButtonTransformAnimationPhase = 1;
    virtual int playPhase() const = 0;
    virtual void Play() = 0;
};

}  // namespace BattleGame

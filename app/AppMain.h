#pragma once
// The persistent root object "/AppMain": runs the start-up (save file, design tables, language,
// loading screen, first scene, platform sign-in), holds the display language, reopens a lobby
// menu after a stage, and answers the back key when no back-key button claims it.
#include <memory>
#include <string>
#include <string_view>

#include "app/ComponentSingleton.h"
#include "app/Localization.h"
#include "app/StartupServices.h"
#include "engine/Reactive.h"
#include "engine/Scene.h"

namespace BattleGame {

class NembraTerms;

class AppMain : public ComponentSingleton<AppMain> {
public:
    using LoginCompletedEvent = engine::Event<>;
    // Each wait for a platform answer gives up after this many real seconds and goes on offline.
    static constexpr float kPlatformAnswerTimeLimit = 15.0f;

    std::string linkMenuName;
    engine::Ref<NembraTerms> nembraTerms;
    engine::Ref<engine::GameObject> debugPanel;
    LoginCompletedEvent onLoginCompleteEvent;

    static engine::Reactive<ELanguage>& gameLanguage() { return Localization::gameLanguage(); }
    static void InitGameLanguage() { Localization::InitGameLanguage(); }
    static void ChangeLanguage(ELanguage language) { Localization::ChangeLanguage(language); }
    static std::string GetText(std::string_view tid) { return Localization::GetText(tid); }
    static std::string GetLanguageText(ELanguage language, std::string_view tid) {
        return Localization::GetLanguageText(language, tid);
    }
    template <class... A>
    static std::string GetTextFormat(std::string_view tid, const A&... args) {
        return Localization::GetTextFormat(tid, args...);
    }

    // The rewarded-video controller the stage screens use; none until its subsystem sets one.
    static IRewardedVideoController* RewardBasedVideoScript() { return GetStartupServices().rewardedVideo; }

    void OnCreated() override;
    void OnStart() override;
    void OnRemoved() override;
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene scene);

    void StartEscapeWatch();
    void GameDataGeneratorInitialize();
    void InitAdClient();

    // The back key without a claiming back-key component: the stage or quit question, unless a
    // loading screen shows.
    void OnBackKey();

    // The sign-in routine has ended (the whole start-up is done).
    bool IsStartupComplete() const { return startupComplete_; }

private:
    engine::Routine AppLoadingAsync();
    engine::Routine InitializeTenzaAsync();
    void BeginPlatformInitialize(std::shared_ptr<bool> waiting);
    void BeginAuthenticate(std::shared_ptr<bool> waiting);
    bool BeginFirstSceneLoad(const std::string& sceneName, std::shared_ptr<bool> isLoaded);
    void InitLoginManager();
    void LaunchAttribution();
    void AskEscape();

    engine::Subscription sceneLoadedSub_;
    engine::Subscription sceneUnloadedSub_;
    bool startupComplete_ = false;
};

// Loads the first scene "AppLoading"; the root object it holds runs the start-up. Call after
// engine::Engine::Init, with the services installed and every library's types registered.
void StartGame();
// True once the start-up has run to its end (the lobby is loaded and the sign-in is over).
bool IsGameStarted();
// True when "AppLoading" or the scene it loads next could not be loaded: the error names the file and
// the game has asked to quit, without finishing the start-up.
bool HasStartFailed();

}  // namespace BattleGame

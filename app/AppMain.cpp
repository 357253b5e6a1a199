/*
 * Takes the game from its loading scene to the lobby and then answers scene changes and back-key
 * presses. OnCreated sets up the root object and starts AppLoadingAsync, which loads the data,
 * shows the loading screen, loads the first scene and only then goes on to the platform sign-in.
 * The routines and the service callbacks talk through shared bool flags: a callback sets or clears
 * one and the waiting routine resumes. Services are looked up at each use, and a step whose
 * service is absent is skipped, so start-up can also finish offline.
 */
#include "app/AppMain.h"

#include <memory>

#include "app/AppDefine.h"
#include "app/AttributionSettings.h"
#include "app/ButtonEscape.h"
#include "app/GamePopup.h"
#include "app/LocalizedText.h"
#include "app/NembraTerms.h"
#include "app/PublicMethod.h"
#include "app/SceneLoader.h"
#include "app/StartupServices.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameDataStartup.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/Watch.h"
#include "platform/LogRedaction.h"

// Build settings of the online clients; the real values come from the build.
#ifndef BATTLEGAME_AD_APP_ID
#define BATTLEGAME_AD_APP_ID "ca-app-pub-0000000000000000~0000000000"
#endif
#ifndef BATTLEGAME_ATTRIBUTION_APP_TOKEN
#define BATTLEGAME_ATTRIBUTION_APP_TOKEN "0a1b2c3d4e5f"
#endif

namespace BattleGame {

namespace {
StartupServices& Services() {
    return GetStartupServices();
}

bool IsSceneLoaded(std::string_view name) {
    engine::Scene scene = engine::SceneManager::GetSceneByName(name);
    return scene.IsValid() && scene.isLoaded();
}

// Set by FailStart and cleared by StartGame, so a second start in the same process does not report
// the first one's failure.
bool gStartFailed = false;

// Without its first scene nothing of the game can run: say which file failed and end the program.
void FailStart(std::string_view sceneName) {
    const auto file = engine::Resources::root() / "Scenes" / (std::string(sceneName) + ".scene");
    engine::Log::Error("AppInit, the first scene \"{0}\" could not be loaded from {1}; the game stops",
                       sceneName, file.string());
    gStartFailed = true;
    engine::Application::Quit();
}

// Waits until `waiting` clears or the time limit passes; `timedOut` tells which.
engine::Routine WaitForAnswer(std::shared_ptr<bool> waiting, std::shared_ptr<bool> timedOut) {
    // Unscaled time keeps the limit in real seconds even while the time scale is 0.
    const float start = engine::Time::unscaledTime();
    // A named wait: g++ 12 destroys a temporary wait with captures twice inside co_await.
    engine::WaitUntil answered{[waiting, start] {
        return !*waiting || engine::Time::unscaledTime() - start >= AppMain::kPlatformAnswerTimeLimit;
    }};
    // A flag still set after the wait means the time ran out; an answer that arrives by the last
    // check has cleared it and counts as an answer.
    co_await answered;
    *timedOut = *waiting;
}

engine::Routine WaitForFlag(std::shared_ptr<bool> flag) {
    engine::WaitUntil set{[flag] { return *flag; }};  // named, as above
    co_await set;
}
}  // namespace

void AppMain::OnCreated() {
    ComponentSingleton<AppMain>::OnCreated();
    if (Instance() != this) return;  // a second root object does nothing more
    engine::Application::SetMultiTouchEnabled(false);
    PublicMethod::SetActive(debugPanel.get(), false);
    // With wakeOnInstance unset the base call removes no duplicates, so they are swept here; the
    // sweep needs a stored instance, which the Instance() call above has provided.
    CleanDirtyInstance();
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetRunInBackground(true);
    PublicMethod::VisibleLoadingUI(false);
    InitLoginManager();
    if (IGameServiceManager* games = Services().gameServiceManager) games->InitializeWithoutCloudSave();
    LaunchAttribution();
    PublicMethod::SetActive(nembraTerms.get(), false);
    engine::Ref<AppMain> self(this);
    sceneLoadedSub_ = engine::SceneManager::sceneLoaded.Subscribe([self](engine::Scene s, engine::LoadSceneMode m) {
        if (self) self->OnSceneLoaded(s, m);
    });
    sceneUnloadedSub_ = engine::SceneManager::sceneUnloaded.Subscribe([self](engine::Scene s) {
        if (self) self->OnSceneUnloaded(s);
    });
    StartRoutine(AppLoadingAsync());
    // Off until AppLoadingAsync turns it on after setting up the ad client. That step lies behind
    // a frame wait, so this call comes first even if the routine starts running at once.
    if (IRewardedVideoController* video = Services().rewardedVideo) video->SetEnabled(false);
}

// The base version is not called, as it would reset the stored reference. A duplicate left
// OnCreated early and has no hooks to drop.
void AppMain::OnRemoved() {
    // The stored instance stays; only its scene hooks go.
    if (Stored().get() != this) return;
    sceneLoadedSub_.Dispose();
    sceneUnloadedSub_.Dispose();
}

void AppMain::InitLoginManager() {
    ILoginManager* login = Services().loginManager;
    if (!login) return;
    // The popup may be answered long after Initialize, so both handlers look the manager up again
    // instead of capturing the pointer.
    auto refused = [] {
        if (ILoginManager* l = Services().loginManager) l->OnRefused();
    };
    auto continued = [] {
        if (ILoginManager* l = Services().loginManager) l->OnContinued();
    };
    login->Initialize(
        [=] {
            GamePopup::Popup_YesNo()
                .SetText(GetText("Game_PopUpText_LoginFailReDo"))
                .OnCancelSubscribe(refused)
                .OnOkSubscribe(continued)
                .Open();
        },
        [=] {
            GamePopup::Popup_YesNo()
                .SetText(GetText("Game_PopUpText_RecommandLoginWarning"))
                .OnCancelSubscribe(refused)
                .OnOkSubscribe(continued)
                .Open();
        },
        [=] {
            GamePopup::Popup_Confirm().SetText(GetText("Game_PopUpText_FinalLoginFail")).OnOkSubscribe(continued).Open();
        });
}

void AppMain::LaunchAttribution() {
    auto* settings = engine::FindObjectOfType<AttributionSettings>();
    if (!settings) {
        engine::Log::Warning("Attribution, start failed: the scene has no attribution settings");
        return;
    }
    // The scene's values for these fields are overwritten before the config is copied from them,
    // so a scene left at "sandbox" still starts in production.
    settings->startManually = true;
    settings->environment = "production";
    settings->appToken = BATTLEGAME_ATTRIBUTION_APP_TOKEN;
    AttributionConfig config;
    config.appToken = settings->appToken;
    config.environment = settings->environment;
    // Only the Suppress level sets this permission: Info gives false with level 3, Suppress gives
    // true with level 7.
    config.allowSuppressLogLevel = settings->logLevel == AttributionSettings::LogLevel::Suppress;
    config.logLevel = static_cast<int>(settings->logLevel);
    config.sendInBackground = settings->sendInBackground;
    config.eventBufferingEnabled = settings->eventBuffering;
    config.launchDeferredDeeplink = settings->launchDeferredDeeplink;
    IAttributionClient* client = Services().attribution;
    if (!client) {
        engine::Log::Warning("Attribution, start failed: no attribution client");
        return;
    }
    client->Start(config);
    engine::Log::Info("Attribution, started, environment:{0}, logLevel:{1}", config.environment, config.logLevel);
}

void AppMain::GameDataGeneratorInitialize() {
    GameDataGenerator generator;
    generator.Unload();
    const bool loaded =
        generator.Initialize([](std::string_view path) { return engine::Resources::LoadText(path); });
    // The result is only logged and not returned, so AppLoadingAsync goes on either way.
    if (loaded) engine::Log::Info("GameDataGeneratorInitialize, all tables loaded from the packaged resources");
    else engine::Log::Error("GameDataGeneratorInitialize, loading the tables from the packaged resources failed");
}

void AppMain::InitAdClient() {
    IAdClient* ads = Services().adClient;
    if (!ads) {
        engine::Log::Info("InitAdClient, no ad client; skipped");
        return;
    }
    ads->SetAppPauseOnBackground(true);
    ads->Initialize(BATTLEGAME_AD_APP_ID);
    engine::Log::Info("InitAdClient, initialized");
}

// The loader's callback sets the flag. On a false result the caller skips its wait, which has no
// time limit that would end it.
bool AppMain::BeginFirstSceneLoad(const std::string& sceneName, std::shared_ptr<bool> isLoaded) {
    return SceneLoader::Instance()->LoadScene(sceneName, engine::LoadSceneMode::Single, [isLoaded] { *isLoaded = true; },
                                              0.0f, 0.3f);
}

engine::Routine AppMain::AppLoadingAsync() {
    // Read before the loading scene replaces it: a start from "StageMain" goes back to
    // "StageMain", while "AppLoading" or an unnamed scene leads to "Main".
    std::string sceneName = engine::SceneManager::GetSceneAt(0).name();
    if (sceneName.empty() || sceneName == AppDefine::SCENE_NAME_APP_LOADING)
        sceneName = std::string(AppDefine::SCENE_NAME_MAIN);
    GameSaveData::Load();
    WriteSaveFileIfMissing();
    GameDataGeneratorInitialize();
    InitGameLanguage();
    LocalizedText::SubscribeAll();
    // A Single load replaces the scene the routine was started in; the root object, and the
    // routine with it, lives on because OnCreated marked it to survive scene loads.
    engine::SceneManager::LoadSceneAsync(AppDefine::SCENE_NAME_APP_LOADING, engine::LoadSceneMode::Single);
    SceneLoader* loader = SceneLoader::Instance();
    loader->SetVisible(true);
    loader->progress = 0.0f;
    engine::Log::Info("AppInit, Game Data");
    co_await engine::WaitEndOfFrame{};

    engine::Log::Info("AppInit, Ads");
    InitAdClient();
    if (IRewardedVideoController* video = Services().rewardedVideo) video->SetEnabled(true);
    // Looked up again after each wait, because a pointer kept across frames could point to a
    // destroyed loader.
    SceneLoader::Instance()->progress = 0.1f;
    co_await engine::WaitEndOfFrame{};

    engine::Log::Info("AppInit, Analytics");
    SceneLoader::Instance()->progress = 0.2f;
    co_await engine::WaitEndOfFrame{};

    engine::Log::Info("AppInit, Social");
    SceneLoader::Instance()->progress = 0.3f;
    co_await engine::WaitEndOfFrame{};

    co_await engine::WaitSeconds{0.3f};

    auto isLoaded = std::make_shared<bool>(false);
    if (BeginFirstSceneLoad(sceneName, isLoaded)) co_await WaitForFlag(isLoaded);
    // Covers both outcomes: a load that was refused and one whose callback came without the scene
    // being there end in FailStart, and the start-up is never marked complete.
    if (!IsSceneLoaded(sceneName)) {
        FailStart(sceneName);
        co_return;
    }

    co_await InitializeTenzaAsync();
}

// Kept out of the routine body: the handlers are built in plain functions.
void AppMain::BeginPlatformInitialize(std::shared_ptr<bool> waiting) {
    IPlatformConnection* platform = Services().platform;
    // Clearing the flag lets the caller go on at once instead of waiting out the time limit.
    if (!platform) {
        *waiting = false;
        return;
    }
    // An answer can come after the time limit or after the root object is gone: the captured
    // shared flag stays alive for it, and self is tested before use.
    engine::Ref<AppMain> self(this);
    IPlatformConnection::TermsParam terms;
    terms.isNeededToShow = [] { return !NembraTerms::IsRead(); };
    terms.showTerms = [self] {
        if (self) PublicMethod::SetActive(self->nembraTerms.get(), true);
    };
    terms.isDone = [] { return NembraTerms::IsRead(); };
    terms.isNightPushEnabled = [] { return !NembraTerms::IsDisabledNightPush(); };
    platform->Initialize(
        [self, waiting](const PlatformAnswer& answer) {
            engine::Log::Info("Tenza Initialized : {0}", platform::RedactJsonForLog(answer.json));
            *waiting = false;
            // The flag is already cleared here, so a missing platform or panel does not hold up
            // the routine.
            IPlatformConnection* p = Services().platform;
            if (!self || !p) return;
            // The links are there before the terms panel can show.
            if (NembraTerms* panel = self->nembraTerms.get()) {
                panel->serviceLinkUrl = p->ServicePolicyUrl();
                panel->privateLinkUrl = p->PrivacyPolicyUrl();
            }
        },
        IPlatformConnection::LoginKind::GameService, std::move(terms),
        [self] {
            if (self) self->onLoginCompleteEvent.Invoke();
        },
        [](const std::string& text) {
            if (!text.empty()) GamePopup::Popup_Confirm().SetText(text).Open();
        },
        false);
}

void AppMain::BeginAuthenticate(std::shared_ptr<bool> waiting) {
    IPlatformConnection* platform = Services().platform;
    if (!platform) {
        *waiting = false;
        return;
    }
    engine::Log::Info("Tenza Authentication : {0}", "begin");
    platform->Authenticate(
        [waiting](const PlatformAnswer& answer) {
            engine::Log::Info("Tenza Authentication : {0}, GameAccountNo:{1}",
                              platform::RedactJsonForLog(answer.json), answer.gameAccountNo);
            *waiting = false;
            if (!answer.bothSuccess) return;
            if (IPlatformConnection* p = Services().platform) p->ShowBanner({});
        },
        false);
}

// Every path runs to the same ending, so going on offline also sets startupComplete_. The two
// waits have separate limits: an answer to Initialize after 14 seconds and none to Authenticate
// make 29 seconds in all.
engine::Routine AppMain::InitializeTenzaAsync() {
    PublicMethod::VisibleLoadingUI(true);
    bool online = Services().platform != nullptr;
    if (!online) engine::Log::Warning("Tenza, no platform connection; going on offline");

    if (online) {
        auto waiting = std::make_shared<bool>(true);
        auto timedOut = std::make_shared<bool>(false);
        BeginPlatformInitialize(waiting);
        co_await WaitForAnswer(waiting, timedOut);
        if (*timedOut) {
            engine::Log::Warning("Tenza Initialized : no answer in {0} seconds; going on offline",
                                 kPlatformAnswerTimeLimit);
            online = false;
        }
        INetworkCheck* network = Services().network;
        // Asked only once the platform has answered; without a network check the game counts as
        // offline.
        if (online && (!network || network->IsUnavailable())) online = false;

        // Both requests share the flag. A timed-out Initialize never gets here, so its late answer
        // cannot end the wait for Authenticate.
        if (online) {
            *waiting = true;
            BeginAuthenticate(waiting);
            co_await WaitForAnswer(waiting, timedOut);
            if (*timedOut)
                engine::Log::Warning("Tenza Authentication : no answer in {0} seconds; going on offline",
                                     kPlatformAnswerTimeLimit);
        }
    }

    if (ITutorial* tutorial = Services().tutorial) tutorial->Play(false);
    PublicMethod::VisibleLoadingUI(false);
    startupComplete_ = true;
    engine::Log::Info("AppInit, Complete");
}

void AppMain::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
    engine::Log::Info("OnSceneLoaded, name:{0}", scene.name());
    // Used once: after a stage the name "Button_BeginBattle" opens that menu when Main loads, and
    // clearing it keeps the next load of Main from opening it again.
    if (scene.name() == AppDefine::SCENE_NAME_MAIN && !linkMenuName.empty()) {
        PublicMethod::LinkMainMenu(linkMenuName);
        linkMenuName.clear();
    }
}

void AppMain::OnSceneUnloaded(engine::Scene scene) {
    engine::Log::Info("OnSceneUnloaded, name:{0}", scene.name());
    // A name set beforehand wins over this default.
    if (scene.name() == AppDefine::SCENE_NAME_STAGE_MAIN && linkMenuName.empty()) linkMenuName = "Button_BeginBattle";
}

void AppMain::OnStart() {
    // A duplicate from a reloaded first scene is on its way out.
    if (gameObject()->IsDestroyPending()) return;
    StartEscapeWatch();
}

void AppMain::StartEscapeWatch() {
    engine::EveryFrame(this, [this] {
        // The claim comes last, so a press this watch does not answer stays open for a
        // ButtonEscape. Without the list check this watch could take the press first if it ran
        // earlier in the frame.
        if (!ButtonEscape::EscapePressedUnclaimed()) return;
        if (!ButtonEscape::buttonEscapeList().empty()) return;
        if (SceneLoader::Instance()->IsVisible()) return;
        if (!ButtonEscape::ClaimEscapePress()) return;
        AskEscape();
    });
}

void AppMain::OnBackKey() {
    // No claim is made, since ClaimEscapePress refuses unless the Escape key itself went down in
    // this frame.
    if (!ButtonEscape::buttonEscapeList().empty() || SceneLoader::Instance()->IsVisible()) return;
    AskEscape();
}

void AppMain::AskEscape() {
    const bool inStage = IsSceneLoaded(AppDefine::SCENE_NAME_STAGE_MAIN);
    engine::Log::Info("buttonEscapeList.Count:{0}", ButtonEscape::buttonEscapeList().size());
    engine::Log::Info("SCENE_NAME_STAGE_MAIN:{0}", inStage);
    if (!PublicMethod::Find(GamePopup::kYesNoPath)) {
        // Without the question the game must not stay paused.
        engine::Log::Error("AppMain, Escape: no yes/no popup at {0}", GamePopup::kYesNoPath);
        return;
    }
    if (inStage) {
        engine::Time::SetTimeScale(0.0f);
        if (IBattleDisplays* d = Services().battleDisplays) d->HideAllInGameUI();
        auto showDisplays = [] {
            if (IBattleDisplays* d = Services().battleDisplays) d->ShowAllInGameUI();
        };
        GamePopup::Popup_YesNo()
            .SetTitle("")
            .SetText(GetText("GotoMain"))
            .OnOkSubscribe([showDisplays] {
                showDisplays();
                // The time scale belongs to the engine and not to the scene, so it is restored
                // before leaving; otherwise the lobby would inherit the 0 set for the question.
                engine::Time::SetTimeScale(1.0f);
                SceneLoader::Instance()->LoadScene(std::string(AppDefine::SCENE_NAME_MAIN));
            })
            .OnCancelSubscribe([showDisplays] {
                showDisplays();
                engine::Time::SetTimeScale(1.0f);
            })
            .Open();
        return;
    }
    GamePopup::Popup_YesNo()
        .SetTitle("")
        .SetText(GetText("WantQuit"))
        .OnOkSubscribe([] { engine::Application::Quit(); })
        .OnCancelSubscribe([] {})
        .Open();
}

void StartGame() {
    gStartFailed = false;
    engine::SceneManager::LoadScene(AppDefine::SCENE_NAME_APP_LOADING)
        ->OnCompleted([](engine::AsyncOperation&) {
            if (!IsSceneLoaded(AppDefine::SCENE_NAME_APP_LOADING))
                FailStart(AppDefine::SCENE_NAME_APP_LOADING);
        });
}

bool HasStartFailed() {
    return gStartFailed;
}

bool IsGameStarted() {
    // Searches instead of calling AppMain::Instance(), which would create a root object when none
    // exists. After a start from "StageMain" the answer stays false until Main is loaded, even
    // with the sign-in over.
    AppMain* app = engine::FindObjectOfType<AppMain>();
    return app && app->IsStartupComplete() && IsSceneLoaded(AppDefine::SCENE_NAME_MAIN);
}

}  // namespace BattleGame

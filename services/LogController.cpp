#include "services/LogController.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/GameEvents.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "platform/AttributionTokens.h"
#include "platform/Recorders.h"
#include "services/TenzaSupport.h"

namespace BattleGame {

namespace {

using platform::AttributionEvent;

void SendAnalytics(const std::string& name,
                   const std::vector<platform::AnalyticsParameter>& parameters = {}) {
    platform::Analytics::Installed()->LogEvent(name, parameters);
}

void SendAttribution(AttributionEvent event, const platform::PartnerParameters& partner = {}) {
    platform::Attribution::Installed()->TrackEvent(platform::AttributionToken(event), partner);
}

void OnStageResult(bool isSuccess, int stageTID, int difficulty) {
    if (!isSuccess) return;
    engine::Log::Info(
        "LogController.StageMainController.onStageResultEvent.AddListener, isSuccess:{0}, stageTID:{1}, "
        "difficulty:{2}",
        isSuccess, stageTID, difficulty);
    SendAnalytics("suc_stage", {{"stageTID", int64_t{stageTID}}, {"difficulty", int64_t{difficulty}}});
    SendAttribution(AttributionEvent::StageSuccess,
                    {{"stageTID", std::to_string(stageTID)}, {"difficulty", std::to_string(difficulty)}});
}

void OnLinkClick(const std::string& id, const std::string& /*url*/) {
    if (id != "facebook") return;
    // The attribution event goes first here, unlike the others.
    SendAttribution(AttributionEvent::LinkClick);
    SendAnalytics("click_FB");
}

void OnAdShow(const std::string& /*id*/) {
    SendAnalytics("ad_start");
    SendAttribution(AttributionEvent::AdStart);
}

void OnAdComplete(const platform::Reward& /*reward*/) {
    SendAnalytics("ad_complete");
    SendAttribution(AttributionEvent::AdComplete);
}

void OnLoginComplete() {
    const std::string account = std::to_string(TenzaGameStatus::GetInstance().GameAccountNo());
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            SendAnalytics("login_GoogleMarket", {{"platform", std::string("aos")}});
            SendAttribution(AttributionEvent::LoginAndroid, {{"GameAccountNo", account}});
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            SendAnalytics("login_IOSMarket", {{"platform", std::string("ios")}});
            SendAttribution(AttributionEvent::LoginIos, {{"GameAccountNo", account}});
            break;
        default:
            break;  // no market login elsewhere
    }
}

// One subscription of a shared handler, with the object whose event it is on (none for the
// game-wide events). A new source replaces the old subscription; the same source keeps it.
struct Hook {
    engine::Subscription subscription;
    engine::Ref<engine::Object> source;

    bool HeldOn(engine::Object* object) const {
        return subscription.active() && (object ? source.get() == object : !source.raw());
    }
    void Replace(engine::Subscription next, engine::Object* object) {
        subscription.Dispose();
        subscription = std::move(next);
        source = engine::Ref<engine::Object>(object);
    }
    void Dispose() {
        subscription.Dispose();
        source.reset();
    }
};

struct Hooks {
    Hook stageResult, linkClick, adShow, adComplete, login;
};

Hooks& SharedHooks() {
    static Hooks hooks;
    return hooks;
}

// Destroy marks only the object it is given, so a component under a dying parent is going too.
bool IsGoingAway(const engine::Object* o) {
    if (!o->IsAlive() || o->IsDestroyPending()) return true;
    const auto* c = dynamic_cast<const engine::Component*>(o);
    if (!c) return false;
    for (const engine::Transform* t = c->gameObject()->transform(); t; t = t->parent())
        if (t->gameObject()->IsDestroyPending()) return true;
    return false;
}

AppMain* FindLiveRoot() {
    for (AppMain* root : engine::FindObjectsOfType<AppMain>(true))
        if (!IsGoingAway(root)) return root;
    return nullptr;
}

}  // namespace

void LogController::OnStart() {
    // A logger on its way out (a duplicate being swept) leaves the subscriptions as they are.
    if (IsGoingAway(this)) return;
    Hooks& hooks = SharedHooks();

    if (!hooks.stageResult.HeldOn(nullptr))
        hooks.stageResult.Replace(GameEvents::onStageResultEvent.Subscribe(OnStageResult), nullptr);
    if (!hooks.linkClick.HeldOn(nullptr))
        hooks.linkClick.Replace(GameEvents::onClickEvent.Subscribe(OnLinkClick), nullptr);

    rewardBasedVideoScript = AppMain::RewardBasedVideoScript();
    if (IRewardedVideoController* video = rewardBasedVideoScript) {
        // The controller's liveness comes from its scene component, when it is one; one on its
        // way out is no source worth moving the subscriptions to.
        auto* object = dynamic_cast<engine::Object*>(video);
        if (!object || !IsGoingAway(object)) {
            if (!object || !hooks.adShow.HeldOn(object))
                hooks.adShow.Replace(video->onShowEvent.Subscribe(OnAdShow), object);
            if (!object || !hooks.adComplete.HeldOn(object))
                hooks.adComplete.Replace(video->onRewardedEventSafe.Subscribe(OnAdComplete), object);
        }
    }

    AppMain* root = FindLiveRoot();
    if (!root) {
        engine::Log::Warning("LogController: no root object, the login event is not reported");
        return;
    }
    if (!hooks.login.HeldOn(root))
        hooks.login.Replace(root->onLoginCompleteEvent.Subscribe(OnLoginComplete), root);
}

void LogController::DisposeSubscriptions() {
    Hooks& hooks = SharedHooks();
    for (Hook* hook : {&hooks.stageResult, &hooks.linkClick, &hooks.adShow, &hooks.adComplete, &hooks.login})
        hook->Dispose();
}

void RegisterAnalyticsTypes() {
    engine::TypeRegistry::Component<LogController>("BattleGame.LogController");
}

}  // namespace BattleGame

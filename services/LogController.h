#pragma once
// Reports a handful of game events to the analytics client and, under the event's own token, to
// the attribution client: a won stage, a click on the social-page link, the start of a rewarded
// video, an earned video reward and a completed platform login.
//
// The five handlers exist once for the run and each event source holds at most one subscription
// to them, so a second logger (say the copy in a reloaded "AppLoading", or one on its way out)
// adds nothing and every event is reported once.
#include "app/StartupServices.h"
#include "engine/GameObject.h"

namespace BattleGame {

class LogController : public engine::Behaviour {
public:
    // The video controller found when the logger started; none when there was none.
    IRewardedVideoController* rewardBasedVideoScript = nullptr;

    void OnStart() override;

    // Ends every subscription of the shared handlers (teardown, tests).
    static void DisposeSubscriptions();
};

// Registers "BattleGame.LogController".
void RegisterAnalyticsTypes();

}  // namespace BattleGame

/*
 * Enters the console's component classes into the engine's type registry under "BattleGame."
 * names, after the SDK's own types. Some entries also expose data members, bound by member pointer
 * to a name. The whole list runs under one once-flag, so repeated calls add nothing.
 */
#include <mutex>

#include "engine/TypeRegistry.h"
#include "sdk/TenzaCallbackObject.h"
#include "sdk_console/MainScreen.h"
#include "sdk_console/OperationScreens.h"

namespace BattleGame {

void RegisterSdkConsoleTypes() {
    static std::once_flag once;
    // Concurrent callers block until the list is complete. If an entry throws, the flag stays
    // unset and the next call starts again from the top.
    std::call_once(once, [] {
        tenza::RegisterSdkTypes();
        using engine::TypeRegistry;
        TypeRegistry::Component<MainScreen>("BattleGame.MainScreen").Field("CurrentScreen", &MainScreen::CurrentScreen);
        TypeRegistry::Component<ResultLog>("BattleGame.ResultLog").Field("LogText", &ResultLog::LogText);
        TypeRegistry::Component<ChangeLocationScreen>("BattleGame.ChangeLocationScreen");
        TypeRegistry::Component<ChangeServiceScreen>("BattleGame.ChangeServiceScreen");
        TypeRegistry::Component<LogScreen>("BattleGame.LogScreen").Field("strSendLog", &LogScreen::strSendLog);
        TypeRegistry::Component<LoginScreen>("BattleGame.LoginScreen");
        TypeRegistry::Component<PushScreen>("BattleGame.PushScreen").Field("mDeviceToken", &PushScreen::mDeviceToken);
        TypeRegistry::Component<ContentsScreen>("BattleGame.ContentsScreen")
            .Field("m_showAlwaysCheckBox", &ContentsScreen::m_showAlwaysCheckBox)
            .Field("m_showTodayCheckBox", &ContentsScreen::m_showTodayCheckBox);
        TypeRegistry::Component<PlayGameServiceScreen>("BattleGame.PlayGameServiceScreen");
        TypeRegistry::Component<GameCenterScreen>("BattleGame.GameCenterScreen");
    });
}

}  // namespace BattleGame

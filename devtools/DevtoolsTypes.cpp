/*
 * Describes the developer components to the engine's type registry, pairing each type, field and
 * method name with its C++ counterpart through member pointers. Scene files refer to components by
 * these strings, so the strings are a contract with the scene data while the C++ side may change
 * behind them. It holds no state of its own and creates no component; it only adds entries to the
 * process-wide registry.
 */
#include "devtools/DevtoolsTypes.h"

#include "devtools/CaptureCameras.h"
#include "devtools/GameDebug.h"
#include "devtools/TestComponents.h"
#include "devtools/csScreenShot.h"
#include "engine/TypeRegistry.h"

namespace BattleGame {

void RegisterDevtoolsTypes() {
    using engine::TypeRegistry;
    // Gives the two folder values their names; a number here must stay equal to the enumerator it
    // stands for.
    TypeRegistry::Enum<_screenShotFolder>({{"Heroic", 0}, {"Monsters", 1}});
    // Member pointers are taken from outside the class, so whatever is listed here has to be
    // accessible to this function. Renaming a C++ member needs only the pointer changed; changing
    // the quoted name as well would cut off scene data that still uses the old one.
    TypeRegistry::Component<csScreenShot>("BattleGame.csScreenShot")
        .Field("m_folder", &csScreenShot::m_folder)
        .Field("targetWidth", &csScreenShot::targetWidth)
        .Field("targetHeight", &csScreenShot::targetHeight)
        .Field("m_btnCapture", &csScreenShot::m_btnCapture)
        .Field("m_btnSingleCapture", &csScreenShot::m_btnSingleCapture)
        .Field("m_btnLeft", &csScreenShot::m_btnLeft)
        .Field("m_btnRight", &csScreenShot::m_btnRight)
        .Field("m_btnChangeFolder", &csScreenShot::m_btnChangeFolder)
        .Field("OffsetCamZ", &csScreenShot::OffsetCamZ)
        .Field("_3DgameCamera", &csScreenShot::_3DgameCamera)
        .Field("_uiCamera", &csScreenShot::_uiCamera)
        .Method("OnCapture", &csScreenShot::OnCapture)
        .Method("OnLeft", &csScreenShot::OnLeft)
        .Method("OnRight", &csScreenShot::OnRight)
        .Method("OnChangeFolder", &csScreenShot::OnChangeFolder)
        .Method("OnSingleCapture", &csScreenShot::OnSingleCapture);
    // Registered by name alone, since the class declares no fields.
    TypeRegistry::Component<csCaptureCam>("BattleGame.csCaptureCam");
    // Its m_cam is left out because OnCreated fills it from the camera on the same object, so a
    // scene has nothing to supply.
    TypeRegistry::Component<csDemoCamera>("BattleGame.csDemoCamera");

    // The controls are fields so that a scene can assign them, and GameDebug::Wire later
    // subscribes the handlers to them in code. The handlers are listed by name too; OnClick ones
    // take no argument, OnVisible ones take the toggle's bool. Run-time state such as the wired
    // flag, the subscriptions and the lists of hidden objects is not registered, so it is not part
    // of what a scene describes. A new control needs its field here and its Bind call in Wire.
    TypeRegistry::Component<GameDebug>("BattleGame.GameDebug")
        .Field("mineral1000Button", &GameDebug::mineral1000Button)
        .Field("mineralResetButton", &GameDebug::mineralResetButton)
        .Field("allUnitMaxLevelButton", &GameDebug::allUnitMaxLevelButton)
        .Field("allUnitResetLevelButton", &GameDebug::allUnitResetLevelButton)
        .Field("gameSaveDataResetButton", &GameDebug::gameSaveDataResetButton)
        .Field("allStageSuccessButton", &GameDebug::allStageSuccessButton)
        .Field("allStageResetButton", &GameDebug::allStageResetButton)
        .Field("ingameSuccessButton", &GameDebug::ingameSuccessButton)
        .Field("ingameFailButton", &GameDebug::ingameFailButton)
        .Field("visibleDebugTextToggle", &GameDebug::visibleDebugTextToggle)
        .Field("visibleUiToggle", &GameDebug::visibleUiToggle)
        .Field("visibleUnitButton", &GameDebug::visibleUnitButton)
        .Field("visibleMapButton", &GameDebug::visibleMapButton)
        .Field("visibleLightButton", &GameDebug::visibleLightButton)
        .Field("requestRewardBasedVideoButton", &GameDebug::requestRewardBasedVideoButton)
        .Field("showRewardBasedVideoButton", &GameDebug::showRewardBasedVideoButton)
        .Method("OnClickMineral1000", &GameDebug::OnClickMineral1000)
        .Method("OnClickMineralReset", &GameDebug::OnClickMineralReset)
        .Method("OnClickGameSaveDataReset", &GameDebug::OnClickGameSaveDataReset)
        .Method("OnClickAllStageSuccess", &GameDebug::OnClickAllStageSuccess)
        .Method("OnClickAllStageReset", &GameDebug::OnClickAllStageReset)
        .Method("OnClickIngameSuccess", &GameDebug::OnClickIngameSuccess)
        .Method("OnClickIngameFail", &GameDebug::OnClickIngameFail)
        .Method("OnClickRequestRewardBasedVideo", &GameDebug::OnClickRequestRewardBasedVideo)
        .Method("OnClickShowRewardBasedVideo", &GameDebug::OnClickShowRewardBasedVideo)
        .Method("OnVisibleDebugText", &GameDebug::OnVisibleDebugText)
        .Method("OnVisibleUi", &GameDebug::OnVisibleUi)
        .Method("OnVisibleUnit", &GameDebug::OnVisibleUnit)
        .Method("OnVisibleMap", &GameDebug::OnVisibleMap)
        .Method("OnVisibleLight", &GameDebug::OnVisibleLight);

    // The countdown timeleft is registered beside its interval, so both are visible to scene data
    // under these names.
    TypeRegistry::Component<HUDFPS>("BattleGame.HUDFPS")
        .Field("fpsText", &HUDFPS::fpsText)
        .Field("updateInterval", &HUDFPS::updateInterval)
        .Field("timeleft", &HUDFPS::timeleft);
    TypeRegistry::Component<TestPathFinder>("BattleGame.TestPathFinder")
        .Field("_navMeshAgent", &TestPathFinder::_navMeshAgent)
        .Field("_animator", &TestPathFinder::_animator)
        .Field("Target", &TestPathFinder::Target);
    // TestCameraShake is reachable by name, with amount and time as the values a scene can set.
    TypeRegistry::Component<TestShake>("BattleGame.TestShake")
        .Field("amount", &TestShake::amount)
        .Field("time", &TestShake::time)
        .Method("TestCameraShake", &TestShake::TestCameraShake);
    TypeRegistry::Component<CharacterMovement>("BattleGame.CharacterMovement")
        .Field("agent", &CharacterMovement::agent)
        .Field("targetsContainer", &CharacterMovement::targetsContainer);
    // Both the start handler and PrintResult are exposed by name, next to the button and panel
    // they sit with.
    TypeRegistry::Component<TestGameController>("BattleGame.TestGameController")
        .Field("StartButton", &TestGameController::StartButton)
        .Field("ResultPanel", &TestGameController::ResultPanel)
        .Method("OnClickStart", &TestGameController::OnClickStart)
        .Method("PrintResult", &TestGameController::PrintResult);
    TypeRegistry::Component<BombShakeController>("BattleGame.BombShakeController")
        .Field("minJumpTime", &BombShakeController::minJumpTime)
        .Field("maxJumpTime", &BombShakeController::maxJumpTime)
        .Field("jumpForce", &BombShakeController::jumpForce)
        .Field("timer", &BombShakeController::timer);
    // Only the three buttons are exposed; no handler of this component can be reached by name
    // through the registry.
    TypeRegistry::Component<GameSaveDataBehaviour>("BattleGame.GameSaveDataBehaviour")
        .Field("saveButton", &GameSaveDataBehaviour::saveButton)
        .Field("loadButton", &GameSaveDataBehaviour::loadButton)
        .Field("resetButton", &GameSaveDataBehaviour::resetButton);
}

}  // namespace BattleGame

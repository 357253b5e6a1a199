#include "devtools/DevtoolsTypes.h"

#include "devtools/CaptureCameras.h"
#include "devtools/csScreenShot.h"
#include "engine/TypeRegistry.h"

namespace BattleGame {

void RegisterDevtoolsTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Enum<_screenShotFolder>({{"Heroic", 0}, {"Monsters", 1}});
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
    TypeRegistry::Component<csCaptureCam>("BattleGame.csCaptureCam");
    TypeRegistry::Component<csDemoCamera>("BattleGame.csDemoCamera");
}

}  // namespace BattleGame

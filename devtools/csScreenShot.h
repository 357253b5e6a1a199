#pragma once
// The unit portrait capture: renders the unit models of a resource folder into small PNG
// portraits framed on each model's head. A batch captures every model of the folder (the I key or
// the capture button); browsing shows one model at a time for a single capture. Files go to the
// working directory.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace BattleGame {

enum class _screenShotFolder { Heroic = 0, Monsters = 1 };

// "Heroic" / "Monsters": the prefix of batch files and the change-folder button's label.
std::string_view ScreenShotFolderName(_screenShotFolder folder);
// "Graphics/Character/Heroic" / "Graphics/Character/Monsters".
std::string ScreenShotFolderPath(_screenShotFolder folder);

class csScreenShot : public engine::Behaviour {
public:
    _screenShotFolder m_folder = _screenShotFolder::Heroic;
    int targetWidth = 75;
    int targetHeight = 75;
    engine::Ref<engine::Button> m_btnCapture;
    engine::Ref<engine::Button> m_btnSingleCapture;
    engine::Ref<engine::Button> m_btnLeft;
    engine::Ref<engine::Button> m_btnRight;
    engine::Ref<engine::Button> m_btnChangeFolder;
    engine::Ref<engine::Text> m_textChangeFolder;  // found at start under the change-folder button
    float OffsetCamZ = 0.5f;                       // how far in front of the head the camera stands
    engine::Ref<engine::Camera> _3DgameCamera;     // renders the portraits
    engine::Ref<engine::Camera> _uiCamera;
    engine::Ref<engine::Transform> m_head;  // set by the head search
    bool m_bCapturing = false;              // a batch is running
    int m_curIndex = 0;                     // the browsed model's index in its folder
    engine::Ref<engine::GameObject> m_curCharacter;

    void OnStart() override;
    void OnFrame() override;
    void OnRemoved() override;

    void OnCapture();
    void OnLeft() { OnChangeCharacter(-1); }
    void OnRight() { OnChangeCharacter(1); }
    void OnChangeFolder();
    void OnSingleCapture();
    void OnChangeCharacter(int step);

    // Walks the children of `target` in order: the first whose name contains `hasName` becomes
    // m_head and ends that level's walk; other children are searched below. Returns the last
    // child's result, so callers read m_head (the match recorded last).
    engine::Transform* FindTransformFromNameContain(engine::Transform* target, const std::string& parentName,
                                                    const std::string& hasName);
    // The batch: one portrait per model of m_folder, in load order, then clears m_bCapturing.
    engine::Routine RenderToTexture(int renderSizeX, int renderSizeY);

private:
    void StartBatch();
    std::vector<std::shared_ptr<const engine::Template>> LoadFolder() const;
    // An instance of the model at the origin, turned to face -z, its body's gravity off.
    engine::GameObject* PlaceModel(const engine::Template& model);
    // Renders the camera into a target of the image's size and writes it; false (logged) on failure.
    bool WritePortrait(engine::Camera& camera, int width, int height, const std::string& file);

    std::vector<std::pair<engine::Ref<engine::Button>, int>> listeners_;
};

}  // namespace BattleGame

#pragma once
// The selected stage's panel: its name, its lock mark or the begin-battle button, which loads the
// stage's scene. The lock is judged at the record's current difficulty.
#include "app/data/StageDifficulty.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"

namespace BattleGame {

class StageInfoPresenter : public engine::Behaviour {
public:
    static constexpr const char* kPreviewRootPivot = "StagePreviewRoot_Pivot";
    static constexpr const char* kPreviewRootDefault = "StagePreviewRoot_Default";

    engine::Ref<engine::Text> stageNameText;
    engine::Ref<engine::Button> beginBattleButton;
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<engine::RawImage> previewImage;  // hidden by every refresh; nothing shows it
    // Kept for scenes that set it; the lock follows the record's difficulty instead, so that the
    // panel agrees with the chapter rows and the tabs.
    StageDifficulty currentStageDifficulty = StageDifficulty::Normal;

    // Clears the preview roots and refreshes the panel for a stage (done within its first step).
    engine::Routine Preview(int stageTID);
    // Logs and loads the current stage's scene.
    void OnClickBeginBattle();

    void OnCreated() override;
    void OnActivated() override;
    void OnStart() override;

private:
    void Refresh(int stageTID);
    engine::Subscription click_;
    bool refreshPending_ = false;
};

}  // namespace BattleGame

#pragma once
// The lobby's unit detail: statistics with their next-level gains, skills, level-up cost and
// button, and a 3D preview of the unit on a spawn point, framed by a following camera that hands
// over to a preset camera move once the panel shows again.
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reactive.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Text.h"
#include "stage/play/UnitPickScrollViewPresenter.h"

namespace BattleGame {

class CameraFollow;
class TransformAnimation;

class UnitStatsPresenter : public engine::Behaviour, public IUnitStatsPresenter {
public:
    engine::Reactive<int> CurrentUnitTID{0};
    engine::Ref<engine::Text> unitNameText;
    engine::Ref<engine::Text> unitLevelText;
    engine::Ref<engine::Text> hpText;
    engine::Ref<engine::Text> damageText;
    engine::Ref<engine::Text> attackSpeedText;
    engine::Ref<engine::Text> movementSpeedText;
    engine::Ref<engine::Text> hpNextLevelOffsetText;
    engine::Ref<engine::Text> damageNextLevelOffsetText;
    engine::Ref<engine::Text> attackSpeedNextLevelOffsetText;
    engine::Ref<engine::Text> movementSpeedNextLevelOffsetText;
    engine::Ref<engine::Text> levelupGemAmountText;
    engine::Ref<engine::Image> skillIcon1;
    engine::Ref<engine::Image> skillIcon2;
    engine::Ref<engine::Image> skillIcon3;
    engine::Ref<engine::Image> skillIcon4;
    engine::Ref<engine::Image> skillIcon5;
    engine::Ref<engine::Button> levelupButton;
    engine::Ref<engine::Button> lockButton;
    engine::Ref<engine::Text> unlockStageText;
    engine::Ref<engine::GameObject> levelupEffectTemplate;
    engine::Ref<TransformAnimation> unitCameraPosition1;  // camera type 0
    engine::Ref<TransformAnimation> unitCameraPosition2;  // any other camera type
    engine::Ref<CameraFollow> cameraFollow;
    engine::Ref<engine::GameObject> unitSpawnPointGO;
    engine::Ref<UnitPickScrollViewPresenter> unitPickScrollViewPresenter;
    bool isPlayPreview = false;

    int GetCurrentUnitTID() const override { return CurrentUnitTID.value(); }
    void SetCurrentUnitTID(int unitTID) override { CurrentUnitTID = unitTID; }

    void UpdateInfo(int unitTID);
    void UpdatePreview(int unitTID);
    void StopPreview();
    void OnLevelupClick();
    // Counts the previews started; a pending end step acts only for the newest one.
    int previewGeneration() const { return previewGeneration_; }

    void OnStart() override;
    void OnDeactivated() override;

private:
    void EndPreview(int generation, int unitTID);
    std::vector<engine::Subscription> subscriptions_;
    std::shared_ptr<engine::Tween> pendingEnd_;
    int previewGeneration_ = 0;
};

}  // namespace BattleGame

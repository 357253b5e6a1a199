/*
 * Drives the unit detail panel and the 3D preview that plays before it. A change of CurrentUnitTID
 * hides the panel, refills its labels, puts a fresh copy of the unit at the spawn point and lets
 * the camera follow it. When the timer runs out, EndPreview shows the panel again and moves the
 * camera to its resting position. previewGeneration_, pendingEnd_ and isPlayPreview together
 * decide whether an end step still counts.
 */
#include "stage/lobby/UnitStatsPresenter.h"

#include "app/AppMain.h"
#include "app/PublicMethod.h"
#include "app/PublicMethodTween.h"
#include "app/SoundController.h"
#include "app/data/DesignTables.h"
#include "app/data/UnitRules.h"
#include "engine/anim/Animator.h"
#include "engine/physics/ProjectSettings.h"
#include "stage/camera/CameraFollow.h"
#include "stage/lobby/UnitDisplay.h"
#include "stage/play/UnitPlacement.h"
#include "stage/play/UnitWidgetBinders.h"
#include "stage/widgets/TransformAnimation.h"

namespace BattleGame {

namespace {

constexpr float kDefaultPreviewDelay = 1.0f;

void Enable(engine::Behaviour* b, bool value) {
    if (b && b->enabled() != value) b->SetEnabled(value);
}

void FireTrigger(engine::GameObject* go, std::string_view trigger) {
    if (!go) return;
    if (auto* animator = go->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

}  // namespace

void UnitStatsPresenter::OnStart() {
    subscriptions_.push_back(
        AppMain::gameLanguage().Subscribe([this](const ELanguage&) { UpdateInfo(CurrentUnitTID.value()); }));
    // The panel is hidden first so that it stays out of view during the preview; EndPreview or
    // StopPreview shows it again.
    subscriptions_.push_back(CurrentUnitTID.Subscribe([this](const int& unitTID) {
        PublicMethod::SetActive(gameObject(), false);
        UpdateInfo(unitTID);
        UpdatePreview(unitTID);
    }));
    if (engine::Button* button = levelupButton.get())
        subscriptions_.push_back(button->onClick.Subscribe([this] { OnLevelupClick(); }));
    for (engine::Subscription& s : subscriptions_) s.AddTo(this);
}

void UnitStatsPresenter::OnDeactivated() {
    // Hiding the panel for a preview can lead here too, which is why UpdatePreview enables the
    // camera follow again later on.
    Enable(cameraFollow.get(), false);
}

void UnitStatsPresenter::UpdateInfo(int unitTID) {
    // An unknown id leaves the labels showing the previous unit.
    if (!UnitTable::Get(unitTID)) return;
    using namespace PublicMethod;
    SetText_UnitName(unitNameText.get(), unitTID);
    SetText_UnitLevel(unitLevelText.get(), unitTID, "Lv.");
    SetText_UnitHP(hpText.get(), unitTID);
    SetText_UnitDamage(damageText.get(), unitTID);
    SetText_UnitAttackSpeed(attackSpeedText.get(), unitTID);
    SetText_UnitMovementSpeed(movementSpeedText.get(), unitTID);
    SetText_UnitHP_NextLevelOffset(hpNextLevelOffsetText.get(), unitTID);
    SetText_UnitDamage_NextLevelOffset(damageNextLevelOffsetText.get(), unitTID);
    SetText_UnitAttackSpeed_NextLevelOffset(attackSpeedNextLevelOffsetText.get(), unitTID);
    SetText_UnitMovementSpeed_NextLevelOffset(movementSpeedNextLevelOffsetText.get(), unitTID);
    engine::Image* icons[] = {skillIcon1.get(), skillIcon2.get(), skillIcon3.get(), skillIcon4.get(),
                              skillIcon5.get()};
    for (int i = 0; i < 5; ++i) SetImage_UnitInfoSkillIcon(icons[i], unitTID, i);
    SetText_UnitLevelupGemAmount(levelupGemAmountText.get(), unitTID);
    SetButton_UnitUpgrade(levelupButton.get(), unitTID);
    SetButton_UnitLock(lockButton.get(), unitTID);
    SetText_UnitLock(unlockStageText.get(), unitTID);
}

void UnitStatsPresenter::UpdatePreview(int unitTID) {
    // A newer preview voids the end step of any earlier one still pending.
    const int generation = ++previewGeneration_;
    if (pendingEnd_) {
        pendingEnd_->Kill();
        pendingEnd_.reset();
    }
    CameraFollow* follow = cameraFollow.get();
    // The target may be a transform inside the old unit, which is destroyed below, so the camera
    // lets go of it first.
    if (follow) follow->target = nullptr;
    engine::GameObject* spawn = unitSpawnPointGO.get();
    if (!spawn) return;
    spawn->transform()->SetLocalEulerAngles({0, 150, 0});
    PublicMethod::DestroyChildrenObject(spawn);

    engine::GameObject* unit = PublicMethod::CreateObject_Unit(unitTID, spawn->transform(), false);
    if (!unit) return;
    // With gravity and the state machine off, the unit stays at the spawn point while the Attack
    // trigger plays.
    PublicMethod::ReleaseBody(unit);
    PublicMethod::SetLayer(unit, engine::LayerMask::NameToLayer("Unit"));
    FireTrigger(unit, "Attack");
    PublicMethod::SetBlueTeamColor(unit);
    Enable(follow, true);

    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    const float delay = row ? row->TransformCamTime : kDefaultPreviewDelay;
    if (follow && row) {
        engine::GameObject* look =
            row->CamLookTarget.empty() ? nullptr : PublicMethod::FindObject(unit, row->CamLookTarget);
        // The camera follows the named part of the unit, or the unit itself when no name is given
        // or no such part is found.
        follow->target = (look ? look : unit)->transform();
        follow->offset = {0, 0, row->CamOffsetZ};
    }

    isPlayPreview = true;
    // Real time: the preview ends even while the game's time scale is 0.
    pendingEnd_ = engine::Tween::Create(nullptr, nullptr, delay, this, true);
    pendingEnd_->ignoreTimeScale = true;
    // The tween serves as a timer, and only its completion matters. It captures the generation so
    // that EndPreview can tell which preview it belongs to.
    pendingEnd_->onComplete = [this, generation, unitTID] { EndPreview(generation, unitTID); };
    pendingEnd_->Play();
}

void UnitStatsPresenter::EndPreview(int generation, int unitTID) {
    pendingEnd_.reset();
    // Picking two units in a row gives generations 1 and 2; an end step carrying 1 then finds 2
    // and leaves the newer preview running. A cleared isPlayPreview means StopPreview has already
    // restored the panel.
    if (generation != previewGeneration_ || !isPlayPreview) return;
    isPlayPreview = false;
    PublicMethod::SetActive(gameObject(), true);
    PublicMethod::TweenGroup_Play(gameObject());
    // Following stops before the move below, so that the two do not both steer the camera.
    Enable(cameraFollow.get(), false);
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    if (!row) return;
    // CameraType 0 selects the first position and every other value the second.
    TransformAnimation* move = row->CameraType == 0 ? unitCameraPosition1.get() : unitCameraPosition2.get();
    if (move) move->Tween(move->targetTrans.get());
}

void UnitStatsPresenter::StopPreview() {
    PublicMethod::SetActive(gameObject(), true);
    Enable(cameraFollow.get(), false);
    // The timer is left running; its end step sees the cleared flag and returns.
    isPlayPreview = false;
}

void UnitStatsPresenter::OnLevelupClick() {
    const int unitTID = CurrentUnitTID.value();
    // A refused level-up changes nothing here: no redraw, sound or effect.
    if (!PublicMethod::LevelupUnit(unitTID)) return;
    UpdateInfo(unitTID);
    SoundController::Instance()->PlaySoundEffect("UI_LEVELUP");
    if (engine::GameObject* spawn = unitSpawnPointGO.get()) {
        // UpdatePreview empties the spawn point before it adds the unit, and effect copies are
        // added later, so child 0 is taken as the unit.
        if (spawn->transform()->childCount() > 0)
            FireTrigger(spawn->transform()->GetChild(0)->gameObject(), "Levelup");
        // The template is a hidden scene object; its copy is what plays.
        PublicMethod::SetActive(
            PublicMethod::CreateObject(levelupEffectTemplate.get(), spawn->transform(), false), true);
    }
    // The roster is refreshed separately because UpdateInfo redraws only this panel.
    if (UnitPickScrollViewPresenter* roster = unitPickScrollViewPresenter.get()) roster->Refresh();
}

}  // namespace BattleGame

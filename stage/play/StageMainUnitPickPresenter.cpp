/*
 * Handles the deployment phase: the player's units are placed, taken back or restored from a
 * stored placement, and the battle is then started. What ties it together is the controller's
 * static budget: removing a unit refunds its cost and restoring one charges it, so the budget and
 * the units on the field must change together. OnFrame polls that budget for the display, while
 * camera picks and rewarded videos arrive as events only while the panel is enabled. StartBattle
 * stores the placement that LoadUnitPick can later bring back for the same stage and difficulty.
 */
#include "stage/play/StageMainUnitPickPresenter.h"

#include "app/GamePopup.h"
#include "app/Localization.h"
#include "app/PublicMethod.h"
#include "app/PublicMethodTween.h"
#include "app/SoundController.h"
#include "app/StartupServices.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/StageRules.h"
#include "app/data/StageUnitPickSaveData.h"
#include "app/data/UnitRules.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/physics/ProjectSettings.h"
#include "stage/play/StageMainController.h"
#include "stage/play/UnitPlacement.h"

namespace BattleGame {

namespace {

// Serves as two kinds of name: the scene object that StartBattle hides and the physics layer that
// StandsOnInstallGround probes. Both have to be spelled this way.
constexpr std::string_view kInstallGround = "PlayerInstallGround";
constexpr std::string_view kPickCollider = "UnitPickCollider";
constexpr std::string_view kDisappearEffect = "Graphics/Effect/Prefabs/FX_disappear";
// How far above a stored position the ground probe starts, and how far below it may look.
constexpr float kProbeAbove = 1.0f;
// Together with kProbeAbove this gives a ray of length 2: for a stored height of 0 it runs from 1
// down to -1, so ground slightly above or below the stored point still counts.
constexpr float kProbeBelow = 1.0f;

// The first object of that name in the loaded scenes, hidden ones included (the collider and the
// install ground are switched on and off by name).
engine::GameObject* FindSceneObject(std::string_view name) {
    // The callback returns true to go on and false to stop. The result stays null when no object
    // has the name.
    engine::GameObject* found = nullptr;
    engine::GameObject::ForEach(
        [&](engine::GameObject* go) {
            if (go->name() != name) return true;
            found = go;
            return false;
        },
        true);
    return found;
}

int CurrentStageTID() {
    return GameSaveData::Data().currentStageTID;
}

StageDifficulty CurrentDifficulty() {
    return static_cast<StageDifficulty>(GameSaveData::Data().currentDifficulty);
}

// Placements are kept per stage and difficulty. The outcome of Load is not passed on, so callers
// must ask IsValid before using the list.
StageUnitPickSaveData LoadPlacement() {
    StageUnitPickSaveData data(CurrentStageTID(), static_cast<int>(CurrentDifficulty()));
    data.Load();
    return data;
}

// Returns the shared value itself, not a copy; assigning to it changes the budget for the whole
// session.
engine::Reactive<int>& Budget() {
    return StageMainController::currentStageMineral;
}

// A stored position still on the install ground (the map may have changed since it was saved).
bool StandsOnInstallGround(const engine::Vector3& position) {
    // A negative index means the project has no such layer. Every stored position then counts as
    // off the ground and no unit is restored. The mask passed below has one bit set, for example
    // 256 for layer 8.
    const int layer = engine::LayerMask::NameToLayer(kInstallGround);
    if (layer < 0) return false;
    return engine::Physics::Raycast(position + engine::Vector3{0, kProbeAbove, 0}, engine::Vector3{0, -1, 0}, nullptr,
                                    kProbeAbove + kProbeBelow, 1 << layer);
}

}  // namespace

// The two event lambdas hold a bare this, so OnDeactivated must dispose both subscriptions. Either
// service may be absent; the panel then works without the video offer or without taking units back
// by touch.
void StageMainUnitPickPresenter::OnActivated() {
    const StartupServices& services = GetStartupServices();
    if (IRewardedVideoController* video = services.rewardedVideo) {
        rewarded_ = video->onRewardedEventSafe.Subscribe(
            [this](const platform::Reward& reward) { OnAdsRewardBasedVideoRewarded(reward); });
        video->SetShowRewardBasedVideoButton(mineralAdButton.get());
    }
    if (ICameraControl* camera = services.camera)
        pick_ = camera->onPickItem.Subscribe([this](const engine::RaycastHit& hit) { OnPickItem(hit); });
    PublicMethod::SetActive(FindSceneObject(kPickCollider), true);
}

void StageMainUnitPickPresenter::OnDeactivated() {
    rewarded_.Dispose();
    pick_.Dispose();
    if (IRewardedVideoController* video = GetStartupServices().rewardedVideo) video->SetShowRewardBasedVideoButton(nullptr);
    PublicMethod::SetActive(FindSceneObject(kPickCollider), false);
}

void StageMainUnitPickPresenter::OnStart() {
    if (engine::Button* button = battleStart.get())
        button->onClick.Subscribe([this] { StartBattle(); }).AddTo(this);
    if (engine::Button* button = clearUnitPickButton.get())
        button->onClick.Subscribe([this] { ClearUnitPick(); }).AddTo(this);
    if (engine::Button* button = loadUnitPickButton.get())
        button->onClick.Subscribe([this] { LoadUnitPick(); }).AddTo(this);
    // Decided once at start, for the stage and difficulty current at that moment.
    if (!LoadPlacement().IsValid()) PublicMethod::SetActive(loadUnitPickButton.get(), false);
}

void StageMainUnitPickPresenter::OnFrame() {
    const int mineral = Budget().value();
    // mineralShown_ forces the first update even if the budget happens to equal lastMineral_'s
    // starting value. The clear button is refreshed only past this line, so code that adds or
    // removes units must also change the budget.
    if (mineralShown_ && mineral == lastMineral_) return;
    mineralShown_ = true;
    lastMineral_ = mineral;
    if (engine::Text* text = mineralText.get()) text->SetText(engine::Format("{0}", mineral));
    PublicMethod::SetActive(clearUnitPickButton.get(), PublicMethod::GetCharacterCount(ECampSort::Player) > 0);
}

void StageMainUnitPickPresenter::ClearUnitPick() {
    for (CharacterFSMController* unit : PublicMethod::GetCharacters(ECampSort::Player)) {
        // The cost is read while the unit still exists. The removal is immediate because
        // LoadUnitPick checks IsInstalledUnit straight afterwards; units still waiting to be
        // destroyed would pass for installed. With 3 left and units costing 2 and 4, the budget
        // ends at 9.
        const int cost = PublicMethod::GetUnitPickCost(unit->UnitTableIndex());
        engine::DestroyImmediate(unit->gameObject());
        Budget() = Budget().value() + cost;
    }
}

// Clears first, so the stored units are charged against the refunded budget; without a valid
// placement the field stays empty. A unit that fails a check is skipped and the rest go on. With a
// budget of 10 and costs 6, 5 and 3, the first leaves 4, the second is skipped and the third
// leaves 1.
void StageMainUnitPickPresenter::LoadUnitPick() {
    ClearUnitPick();
    const StageUnitPickSaveData data = LoadPlacement();
    if (!data.IsValid()) return;
    for (const UnitPickInfoSaveData& info : data.unitPickInfoList) {
        const int tid = info.unitTID;
        const engine::Vector3 position{info.posx, info.posy, info.posz};
        const int cost = PublicMethod::GetUnitPickCost(tid);
        if (!PublicMethod::IsActiveUnit(tid)) {
            engine::Log::Warning("LoadUnitPick: unit {0} is not open; skipped", tid);
            continue;
        }
        // The field was emptied above, so a unit found installed here came from an earlier entry
        // of the same list.
        if (PublicMethod::IsInstalledUnit(tid)) {
            engine::Log::Warning("LoadUnitPick: unit {0} is stored twice; skipped", tid);
            continue;
        }
        if (!StandsOnInstallGround(position)) {
            engine::Log::Warning("LoadUnitPick: unit {0} at ({1}, {2}, {3}) is off the install ground; skipped", tid,
                                 info.posx, info.posy, info.posz);
            continue;
        }
        if (Budget().value() - cost < 0) {
            engine::Log::Info("LoadUnitPick: unit {0} costs {1}, over the budget {2}; skipped", tid, cost,
                              Budget().value());
            continue;
        }
        // Goes through the same begin and end steps as a drag, with the stored position set in
        // between, so the unit is already in place when the drag ends.
        engine::GameObject* go = PublicMethod::InstallPlayer_BeginDrag(tid);
        if (!go) {
            engine::Log::Warning("LoadUnitPick: unit {0} cannot be created; skipped", tid);
            continue;
        }
        go->transform()->SetPosition(position);
        PublicMethod::InstallPlayer_EndDrag(tid, go);
        // Charged only now that the unit stands on the field.
        Budget() = Budget().value() - cost;
    }
}

void StageMainUnitPickPresenter::OnAdsRewardBasedVideoRewarded(const platform::Reward& /*reward*/) {
    const int stageTID = CurrentStageTID();
    engine::Log::Info("OnAdsRewardBasedVideoRewarded, currentStageTID:{0}", stageTID);
    const StageTable* row = StageTable::Get(stageTID);
    if (!row) return;
    // Based on the stage's full capacity, not on what is left. The sum is cut to a whole number:
    // 25 at a factor of 0.5 is 12.5 and adds 12, while the log shows the uncut 12.5.
    const float product =
        static_cast<float>(PublicMethod::GetStageMineralCapacity(stageTID, CurrentDifficulty())) * row->WatchAD_rewardFactor;
    Budget() = Budget().value() + static_cast<int>(product);
    engine::Log::Info("OnAdsRewardBasedVideoRewarded, addMineral:{0}", product);
}

void StageMainUnitPickPresenter::OnPickItem(const engine::RaycastHit& hitInfo) {
    if (!isActiveAndEnabled() || !hitInfo.collider) return;
    // A collider on a unit's body part names the unit through the body it belongs to.
    engine::Rigidbody* body = hitInfo.rigidbody();
    engine::GameObject* target = body ? body->gameObject() : hitInfo.collider->gameObject();
    auto* unit = target->GetComponent<CharacterFSMController>();
    // Enemy units and plain scenery are ignored, so only the player's own units can be taken back.
    if (!unit || unit->ObjDataBaseProperty.CampSort != ECampSort::Player) return;
    engine::GameObject* go = unit->gameObject();
    // The refund and the effect's position both need the unit, so they come before it is
    // destroyed. The effect and the sound are optional; the unit is removed without them too.
    Budget() = Budget().value() + PublicMethod::GetUnitPickCost(unit->UnitTableIndex());
    if (engine::GameObject* fx = ResourceLoader::CreateFromPath(kDisappearEffect))
        fx->transform()->SetPosition(go->transform()->position());
    go->transform()->SetParent(nullptr);
    engine::DestroyImmediate(go);
    if (SoundController* sound = SoundController::Instance()) sound->PlaySoundEffect("SE_UNIT_RELEASE");
}

void StageMainUnitPickPresenter::StartBattle() {
    // Keeps a second click from saving and starting again. The flag is set only after the unit
    // check, so a click with an empty field can be repeated once a unit is placed.
    if (battleStarted_) return;
    const std::vector<CharacterFSMController*> players = PublicMethod::GetCharacters(ECampSort::Player);
    if (players.empty()) {
        GamePopup::Popup_Notify(Localization::GetText("Msg_BattleStart_CheckUnitCount"), 1);
        engine::Log::Info("하나 이상의 플레이어 캐릭터가 배치 되어야 합니다.");
        return;
    }
    battleStarted_ = true;
    if (engine::Button* button = battleStart.get()) button->interactable = false;

    // Starts from an empty record instead of loading the old one, so it lists just the units now
    // on the field. It is filled before the battle begins, while they still stand where the player
    // put them. A failed save is logged and does not hold up the battle.
    StageUnitPickSaveData data(CurrentStageTID(), static_cast<int>(CurrentDifficulty()));
    for (CharacterFSMController* unit : players) {
        const engine::Vector3 p = unit->transform()->position();
        data.AddUnitPickInfo(unit->UnitTableIndex(), p.x, p.y, p.z);
    }
    if (!data.Save()) engine::Log::Warning("StartBattle: the placement of stage {0} was not saved", data.stageTID);

    PublicMethod::SetActive(FindSceneObject(kInstallGround), false);
    // The cast selects the overload that takes a component; the ingame panel below is passed as an
    // object.
    PublicMethod::TweenGroup_PlayBackwards(static_cast<engine::Component*>(this), true);
    PublicMethod::TweenGroup_Play(ingamePanel.get());
    PublicMethod::InstallPlayer_StartBattle();
    FieldInfoForTest::Instance()->Init();
}

}  // namespace BattleGame

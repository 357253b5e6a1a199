/*
 * Exercises the unit detail panel in a menu built in code. Choosing a unit through CurrentUnitTID
 * puts a model at the spawn point and starts a preview with the follow camera; after the unit's
 * delay the panel shows and one of two camera moves plays. Build creates the scene and keeps its
 * parts in fixture fields, which the helpers and tests then read. Level-up is checked across the
 * save record, popup, sound, effect, animator and roster together. The closing tests cover body
 * release, a plain unit list and the registered names of fields and methods.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppDefine.h"
#include "app/SoundController.h"
#include "app/TweenGroup.h"
#include "app/data/DesignTables.h"
#include "app/data/UnitRules.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "stage/LobbyMenuFixture.h"
#include "stage/camera/CameraFollow.h"
#include "stage/lobby/UnitDisplay.h"
#include "stage/lobby/UnitItemPresenter.h"
#include "stage/lobby/UnitScrollViewPresenter.h"
#include "stage/lobby/UnitStatsPresenter.h"
#include "stage/play/UnitPickItemPresenter.h"
#include "stage/play/UnitPickScrollViewPresenter.h"
#include "stage/widgets/TransformAnimation.h"

namespace stage_test {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr int kTypeZeroUnit = 1;  // Swordsman: camera type 0, 0.8 s, "Head", depth -4
constexpr int kTypeOneUnit = 9;   // camera type 1, depth -5.5
// Shared by the tweens that MakeMove creates and the waits in the tests, so changing it keeps both
// in step.
constexpr float kMoveSeconds = 0.3f;
// The two destinations lie on opposite sides in x, so the camera's final position tells which move
// ran.
const Vector3 kMove1{10, 2, 0};
const Vector3 kMove2{-10, 3, 0};

class UnitDetailTest : public LobbyMenuFixture {
protected:
    void TearDown() override {
        // The time scale is global and one test sets it to 0; without this reset the pause would
        // carry over into later tests.
        engine::Time::SetTimeScale(1.0f);
        LobbyMenuFixture::TearDown();
    }

    // A camera move from code: a move tween of the camera towards a target placed at `to`, on the
    // move's own object.
    TransformAnimation* MakeMove(const std::string& name, const Vector3& to) {
        GameObject* target = GameObject::Create(name + "_Target");
        target->transform()->SetPosition(to);
        GameObject* go = GameObject::Create(name);
        auto* tween = go->AddComponent<engine::TweenAnimation>();
        // The tween sits on its own object but moves the camera. The destination is given
        // separately, through targetTrans below.
        tween->target = engine::Ref<GameObject>(camera_);
        tween->animationType = engine::TweenAnimationType::Move;
        tween->duration = kMoveSeconds;
        // Nothing moves the camera by itself: a camera that reaches a destination shows that the
        // presenter started the move.
        tween->autoPlay = false;
        tween->autoKill = false;
        tween->ignoreTimeScale = true;  // the lobby's tweens run unscaled
        auto* move = go->AddComponent<TransformAnimation>();
        move->targetTrans = engine::Ref<engine::Transform>(target->transform());
        move->moveTweenAnimation = engine::Ref<engine::TweenAnimation>(tween);
        return move;
    }

    // Choices for Build. The defaults give a spawn point and no roster, so no unit is selected
    // until a test assigns one.
    struct Options {
        bool roster = false;  // a roster list that selects the first unit and is refreshed
        bool spawnPoint = true;
    };

    // The unit menu: the detail panel (hidden until its presenter shows it) with its texts and
    // buttons, the 3D side (spawn point, a camera with the follow part and two moves, an effect
    // template), the sound controller and, when asked, the roster.
    void Build() { Build(Options()); }
    // The overload without arguments takes the place of a default argument: the member
    // initializers of the nested Options are not usable in one until the enclosing class is
    // complete.
    void Build(const Options& o) {
        GameObject* sound = GameObject::Create("SoundController");
        sound->AddComponent<engine::AudioSource>();
        // The object carries two audio sources, and this second one is wired as the effect source.
        auto* fx = sound->AddComponent<engine::AudioSource>();
        sound_ = sound->AddComponent<SoundController>();
        sound_->effectAudioSource = engine::Ref<engine::AudioSource>(fx);

        camera_ = GameObject::Create("MainCamera");
        follow_ = camera_->AddComponent<CameraFollow>();
        // Off at the start, so a test that finds it enabled knows that a preview switched it on.
        follow_->SetEnabled(false);
        move1_ = MakeMove("UnitCameraPosition1", kMove1);
        move2_ = MakeMove("UnitCameraPosition2", kMove2);
        if (o.spawnPoint) spawn_ = GameObject::Create("UnitSpawnPoint");
        effect_ = GameObject::Create("LevelupEffect");
        GameObject::Create("Spark", effect_->transform());
        // The template stays inactive; the level-up test expects the copy, not the template, to be
        // active.
        effect_->SetActive(false);

        panel_ = Ui("UnitStats", canvas_, {}, {1280, 720});
        // Inactive before the presenter is added, so that it wakes only after its texts, buttons
        // and references have been assigned.
        panel_->SetActive(false);
        panel_->AddComponent<TweenGroup>();
        stats_ = panel_->AddComponent<UnitStatsPresenter>();
        stats_->unitNameText = MakeText("Name", panel_, {0, 300});
        stats_->unitLevelText = MakeText("Level", panel_, {0, 260});
        stats_->hpText = MakeText("Hp", panel_, {0, 220});
        stats_->damageText = MakeText("Damage", panel_, {0, 180});
        stats_->attackSpeedText = MakeText("AttackSpeed", panel_, {0, 140});
        stats_->movementSpeedText = MakeText("MoveSpeed", panel_, {0, 100});
        stats_->hpNextLevelOffsetText = MakeText("HpNext", panel_, {200, 220});
        stats_->damageNextLevelOffsetText = MakeText("DamageNext", panel_, {200, 180});
        stats_->attackSpeedNextLevelOffsetText = MakeText("AttackSpeedNext", panel_, {200, 140});
        stats_->movementSpeedNextLevelOffsetText = MakeText("MoveSpeedNext", panel_, {200, 100});
        stats_->levelupGemAmountText = MakeText("Gem", panel_, {0, -200});
        stats_->levelupButton = MakeButton("LevelUp", panel_, {0, -260});
        stats_->lockButton = MakeButton("Lock", panel_, {300, -260});
        stats_->unlockStageText = MakeText("UnlockStage", panel_, {300, -200});
        stats_->levelupEffectTemplate = engine::Ref<GameObject>(effect_);
        stats_->unitCameraPosition1 = engine::Ref<TransformAnimation>(move1_);
        stats_->unitCameraPosition2 = engine::Ref<TransformAnimation>(move2_);
        stats_->cameraFollow = engine::Ref<CameraFollow>(follow_);
        // Without a spawn point this wraps null, the case in which the presenter shows neither
        // model nor panel.
        stats_->unitSpawnPointGO = engine::Ref<GameObject>(spawn_);
        // Must come before the panel is activated: the roster links itself to the presenter, and
        // its list goes active while the panel is still inactive.
        if (o.roster) BuildRoster();
        // The presenter wakes here and hides its own panel, so PanelShown is false when Build
        // returns.
        panel_->SetActive(true);
        Step();
    }

    // The roster, one cell to a row, telling the detail which unit it selects.
    void BuildRoster() {
        ListParts p = MakeList("UnitScrollView", 400, 100);
        GameObject* cellGo = Box("Cell", p.row->transform(), {0, 0}, {100, 100})->gameObject();
        auto* cell = cellGo->AddComponent<UnitPickItemPresenter>();
        cell->unitLevelText = Widget<engine::Text>("Level", cellGo);
        roster_ = p.root->AddComponent<UnitPickScrollViewPresenter>();
        roster_->cols = 1;
        roster_->loopListView = engine::Ref<engine::RecyclingListView>(p.list);
        // The link goes both ways: the roster tells the presenter which unit is selected, and the
        // presenter can reach the roster so that a level-up shows in its cells.
        roster_->unitStatsPresenter = engine::Ref<engine::Component>(stats_);
        stats_->unitPickScrollViewPresenter = engine::Ref<UnitPickScrollViewPresenter>(roster_);
        rosterList_ = p.list;
        p.root->SetActive(true);
    }
    // Searches only the rows now shown, so a unit scrolled out of view gives null. Rows are
    // recycled; fetch the cell again after the list may have been refreshed.
    UnitPickItemPresenter* RosterCell(int unitTID) const {
        for (auto* row : ShownRows(rosterList_))
            for (auto* cell : PublicMethod::GetComponentsInChildren<UnitPickItemPresenter>(row->gameObject()))
                if (cell->unitTID() == unitTID) return cell;
        return nullptr;
    }

    // Finds the current model among the spawn point's children. A replaced model stays a child
    // until the end of the frame, so those pending destruction are passed over; a level-up effect
    // is passed over because it has no CharacterFSMController. It needs a spawn point, as spawn_
    // is used without a check.
    GameObject* Model() const {
        for (engine::Transform* child : spawn_->transform()->children())
            if (!child->gameObject()->IsDestroyPending() &&
                child->gameObject()->GetComponent<CharacterFSMController>())
                return child->gameObject();
        return nullptr;
    }
    bool PanelShown() const { return panel_->activeSelf(); }
    // Real seconds at whatever time scale is set.
    static void Wait(float seconds) { StepSeconds(seconds); }
    // The preview's delay and the camera move after it.
    void FinishPreview(int unitTID) {
        // For unit 1 this is 0.8 s of delay, 0.3 s of camera move and 0.1 s to spare, 1.2 s in
        // all. The unit must have a row in UI_UnitTable.
        Wait(UI_UnitTable::Get(unitTID)->TransformCamTime + kMoveSeconds + 0.1f);
    }

    // The model's controller with a "Levelup" trigger added, as the lobby's templates have it.
    static void GiveLevelupTrigger(GameObject* model) {
        auto* animator = model->GetComponent<engine::Animator>();
        // A failed ASSERT returns from this helper only, not from the calling test, and needs the
        // function to return void.
        ASSERT_NE(animator, nullptr);
        auto file = engine::Resources::Locate(animator->controller, {".controller"});
        ASSERT_TRUE(file);
        std::ifstream in(*file);
        nlohmann::json json = nlohmann::json::parse(in);
        // A controller that already has the parameter is kept, so the trigger is not added twice.
        for (const auto& p : json["parameters"])
            if (p["name"] == "Levelup") return;
        json["parameters"].push_back({{"name", "Levelup"}, {"type", "trigger"}});
        // Only this model's animator gets the changed data; the file is opened for reading and
        // stays as it is. A model created later needs the call again.
        animator->SetController(engine::AnimatorControllerData::Parse("WithLevelup", json.dump()));
    }

    // Plain pointers that Build fills. A test that calls TearDown and SetUp itself must run Build
    // again before using them.
    SoundController* sound_ = nullptr;
    GameObject* camera_ = nullptr;
    CameraFollow* follow_ = nullptr;
    TransformAnimation* move1_ = nullptr;
    TransformAnimation* move2_ = nullptr;
    // Stays null when Options turns the spawn point off, so such a test must not call Model().
    GameObject* spawn_ = nullptr;
    GameObject* effect_ = nullptr;
    GameObject* panel_ = nullptr;
    UnitStatsPresenter* stats_ = nullptr;
    // Set only when the roster is asked for, as is rosterList_.
    UnitPickScrollViewPresenter* roster_ = nullptr;
    engine::RecyclingListView* rosterList_ = nullptr;
};

TEST_F(UnitDetailTest, StartsHiddenWithoutAModelUntilAUnitIsChosen) {
    Build();
    // 0 means that no unit is chosen; assigning a table id is what starts the work.
    EXPECT_EQ(stats_->CurrentUnitTID.value(), 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(spawn_->transform()->childCount(), 0);
    EXPECT_FALSE(stats_->isPlayPreview);
    EXPECT_EQ(stats_->unitNameText->text, "") << "unit 0 has no row";

    // The assignment does everything at once: model and name are checked without stepping a frame.
    stats_->CurrentUnitTID = kTypeZeroUnit;
    EXPECT_NE(Model(), nullptr);
    EXPECT_EQ(stats_->unitNameText->text, Localization::GetText(UnitTable::Get(kTypeZeroUnit)->Name));
}

TEST_F(UnitDetailTest, RosterSelectsItsFirstUnitForThePreview) {
    Options o;
    o.roster = true;
    Build(o);
    // The test assigns no unit itself, so a value other than 0 must come from the roster's
    // selection during Build.
    ASSERT_NE(stats_->CurrentUnitTID.value(), 0);
    EXPECT_EQ(roster_->UnitStats(), stats_);
    EXPECT_NE(Model(), nullptr);
    // Still hidden, because the delay of the preview started by that selection has not run out.
    EXPECT_FALSE(PanelShown());
}

TEST_F(UnitDetailTest, PreviewFreezesTheModelFacingTheCameraAndFollowsItsHead) {
    Build();
    // The checks down to the replacement of the model run without a frame, so they see the state
    // that the assignment itself leaves.
    stats_->CurrentUnitTID = kTypeZeroUnit;
    GameObject* model = Model();
    ASSERT_NE(model, nullptr);
    const UI_UnitTable* row = UI_UnitTable::Get(kTypeZeroUnit);

    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(stats_->isPlayPreview);
    const Vector3 euler = spawn_->transform()->localEulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3);
    EXPECT_NEAR(euler.y, 150, 1e-3);
    EXPECT_NEAR(euler.z, 0, 1e-3);
    EXPECT_EQ(model->transform()->parent(), spawn_->transform());
    EXPECT_NEAR(Vector3::Distance(model->transform()->localPosition(), Vector3{0, 0, 0}), 0, 1e-4)
        << "placed in the spawn point's space";

    // Gravity, navigation, state machine and collider could each move or disturb the model on
    // display, so they are checked one by one.
    auto* body = model->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->constraints(), 126);
    EXPECT_FALSE(model->GetComponent<engine::NavAgent>()->enabled());
    auto* fsm = model->GetComponent<CharacterFSMController>();
    EXPECT_FALSE(fsm->enabled());
    ASSERT_TRUE(fsm->ObjModelBaseProperty.PhysicsCollider);
    EXPECT_FALSE(fsm->ObjModelBaseProperty.PhysicsCollider->enabled());

    const int unitLayer = engine::LayerMask::NameToLayer("Unit");
    // Passing true includes inactive children, so a part switched on later is on the unit layer
    // too.
    for (engine::Transform* t : model->GetComponentsInChildren<engine::Transform>(true))
        EXPECT_EQ(t->gameObject()->layer(), unitLayer) << t->gameObject()->name();
    // Has to be read before a frame runs, since the animator clears a trigger once a transition
    // takes it.
    EXPECT_TRUE(model->GetComponent<engine::Animator>()->IsTriggerSet("Attack"));
    // Materials without _SubColor are passed over, because they have no team colour to compare.
    for (auto* renderer : model->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        for (const auto& material : renderer->materials())
            if (material && material->HasProperty("_SubColor")) {
                EXPECT_EQ(material->GetColor("_SubColor"), AppDefine::blueTeamColor);
            }

    EXPECT_TRUE(follow_->enabled());
    ASSERT_TRUE(follow_->target);
    // The object to look at is named by the unit's table row and searched for inside the model, so
    // the camera follows a part of this model and not a namesake elsewhere.
    EXPECT_EQ(follow_->target->gameObject(), PublicMethod::FindObject(model, row->CamLookTarget));
    EXPECT_EQ(follow_->offset, (Vector3{0, 0, row->CamOffsetZ}));

    // Another unit replaces the model at the end of the frame.
    const engine::Ref<GameObject> replaced(model);
    // The old model is watched through a Ref, which tests false once its object is destroyed. The
    // raw model pointer must not be used after the frame below.
    stats_->CurrentUnitTID = 2;
    Step();
    EXPECT_FALSE(replaced);
    // Exactly one child shows that the old model has left the spawn point and that the new one was
    // added once.
    ASSERT_EQ(spawn_->transform()->childCount(), 1);
    EXPECT_EQ(Model()->GetComponent<CharacterFSMController>()->_unitTableIndex, 2);
}

TEST_F(UnitDetailTest, PreviewEndShowsThePanelAndPlaysTheMoveOfTheCameraType) {
    struct Case {
        int unitTID;
        Vector3 expected;
    };
    const Case cases[] = {{kTypeZeroUnit, kMove1}, {kTypeOneUnit, kMove2}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE("unit " + std::to_string(c.unitTID));
        // Later cases need a fresh scene, so the fixture is torn down and set up by hand. The
        // first case uses the framework's own SetUp, and its final TearDown closes the last case,
        // which keeps the calls paired.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        Build();
        stats_->CurrentUnitTID = c.unitTID;
        const float delay = UI_UnitTable::Get(c.unitTID)->TransformCamTime;
        // Looks just before and just after the delay: for unit 1 with 0.8 s the checks fall at
        // about 0.7 s and 0.85 s.
        Wait(delay - 0.1f);
        EXPECT_FALSE(PanelShown());
        EXPECT_TRUE(follow_->enabled());

        Wait(0.15f);
        EXPECT_TRUE(PanelShown());
        // The follow camera must be off by now, so that it does not work against the move that
        // sets the camera's position.
        EXPECT_FALSE(follow_->enabled());
        EXPECT_FALSE(stats_->isPlayPreview) << "the end step clears it";
        Wait(kMoveSeconds + 0.1f);
        // The position alone tells which move played, so a mix-up of the two camera types fails
        // here.
        EXPECT_LT(Vector3::Distance(camera_->transform()->position(), c.expected), 1e-3);
    }
}

TEST_F(UnitDetailTest, PreviewEndsInRealTimeWhileTheGameIsPaused) {
    Build();
    // Set before the unit is chosen, so both the delay and the camera move have to run their whole
    // length at scale 0.
    engine::Time::SetTimeScale(0.0f);
    stats_->CurrentUnitTID = kTypeZeroUnit;
    FinishPreview(kTypeZeroUnit);
    EXPECT_TRUE(PanelShown());
    EXPECT_LT(Vector3::Distance(camera_->transform()->position(), kMove1), 1e-3);
}

TEST_F(UnitDetailTest, OnlyTheLaterOfTwoQuickChoicesEndsThePreview) {
    Build();
    stats_->CurrentUnitTID = kTypeOneUnit;
    // The second choice comes at 0.5 s and its 0.8 s delay ends at 1.3 s. The check at 0.9 s
    // therefore falls after the end of the first delay and before that of the second.
    Wait(0.5f);
    stats_->CurrentUnitTID = kTypeZeroUnit;
    Wait(0.4f);  // the first choice's delay is over
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(follow_->enabled());
    EXPECT_TRUE(stats_->isPlayPreview);

    FinishPreview(kTypeZeroUnit);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(stats_->isPlayPreview);
    // The camera has to end at the later choice's destination; unit 9 would have sent it to
    // kMove2.
    EXPECT_LT(Vector3::Distance(camera_->transform()->position(), kMove1), 1e-3);
    // tween() is tested first because a move that was never started may have no tween.
    EXPECT_FALSE(move2_->moveTweenAnimation->tween() && move2_->moveTweenAnimation->tween()->IsPlaying());
    EXPECT_EQ(stats_->previewGeneration(), 3) << "unit 0 at the start, then the two choices";
}

TEST_F(UnitDetailTest, StopPreviewShowsThePanelAndVoidsThePendingEnd) {
    Build();
    stats_->CurrentUnitTID = kTypeZeroUnit;
    stats_->StopPreview();
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(follow_->enabled());
    EXPECT_FALSE(stats_->isPlayPreview);
    // Taken after StopPreview, so the wait below covers the whole delay and move that the stopped
    // preview would have had. The positions are compared exactly because nothing may move the
    // camera.
    const Vector3 before = camera_->transform()->position();
    FinishPreview(kTypeZeroUnit);
    EXPECT_EQ(camera_->transform()->position(), before) << "no camera move";

    // Hiding the panel stops the follow camera too.
    stats_->CurrentUnitTID = 2;
    EXPECT_TRUE(follow_->enabled());
    // Activating first makes the next line a real change from shown to hidden, whichever state the
    // new choice left the panel in.
    panel_->SetActive(true);
    panel_->SetActive(false);
    EXPECT_FALSE(follow_->enabled());
}

TEST_F(UnitDetailTest, WithoutASpawnPointNoModelAndThePanelStaysHidden) {
    Options o;
    o.spawnPoint = false;
    Build(o);
    stats_->CurrentUnitTID = kTypeZeroUnit;
    // With no model there is nothing to follow.
    EXPECT_EQ(follow_->target, nullptr);
    EXPECT_FALSE(stats_->isPlayPreview);
    // Waits past the time at which a preview would have ended and shown the panel.
    FinishPreview(kTypeZeroUnit);
    EXPECT_FALSE(PanelShown());
    // The texts come from the tables and do not depend on a model, so they are filled in even
    // here.
    EXPECT_EQ(stats_->unitNameText->text, Localization::GetText(UnitTable::Get(kTypeZeroUnit)->Name));
}

TEST_F(UnitDetailTest, LevelUpOutcomes) {
    struct Case {
        const char* name;
        int gems;
        int levelBefore;
        bool expectLevelUp;
        const char* popup;  // empty: none
    };
    // The second argument is the level to be reached: going from level 1 to 2.
    const int cost = PublicMethod::GetUnitLevelupGemAmount(kTypeZeroUnit, 2);
    const int maxLevel = UnitTable::Get(kTypeZeroUnit)->MaxLv;
    // cost + 5 leaves 5 gems after the purchase and cost - 1 is one gem short. At the maximum
    // level 100000 gems are given, so that the level cap is what refuses and not the price.
    const Case cases[] = {
        {"success", cost + 5, 1, true, ""},
        {"too few gems", cost - 1, 1, false, "UnitUpgradeCannot"},
        {"at the maximum", 100000, maxLevel, false, "Msg_UnitLevelupComplete"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        // The record is filled before Build, because the presenter and the roster read level and
        // gems as they come up.
        GameSaveData::Data().gemCount = c.gems;
        GameSaveData::Data().GetUnitData(kTypeZeroUnit).level = c.levelBefore;
        Options o;
        o.roster = true;
        Build(o);
        // The cases set data for unit 1 only, so the test stops here if the roster selects another
        // unit.
        ASSERT_EQ(stats_->CurrentUnitTID.value(), kTypeZeroUnit) << "the roster's first unit";
        FinishPreview(kTypeZeroUnit);
        ASSERT_TRUE(PanelShown());
        // Changes the model now on display. Choosing a unit after this would replace the model and
        // lose the trigger.
        GiveLevelupTrigger(Model());
        UnitPickItemPresenter* cell = RosterCell(kTypeZeroUnit);
        ASSERT_NE(cell, nullptr);
        const std::string levelBefore = "Lv." + std::to_string(c.levelBefore);
        EXPECT_EQ(stats_->unitLevelText->text, levelBefore);
        const bool atMax = c.levelBefore == maxLevel;
        // At the maximum level the button is hidden and the four offset texts read MAX; below it
        // neither holds.
        EXPECT_EQ(stats_->levelupButton->gameObject()->activeSelf(), !atMax);
        for (auto* t : {&stats_->hpNextLevelOffsetText, &stats_->damageNextLevelOffsetText,
                        &stats_->attackSpeedNextLevelOffsetText, &stats_->movementSpeedNextLevelOffsetText}) {
            EXPECT_EQ((*t)->text == "MAX", atMax);
        }
        // Marked after the setup and just before the tap, so that only a save made by the level-up
        // is counted.
        MarkSave();
        const int gemsBefore = GameSaveData::Data().gemCount.value();

        // The player's tap where the button is shown, else the handler as a bound control would call it.
        if (atMax)
            stats_->OnLevelupClick();
        else
            Tap(stats_->levelupButton->gameObject());

        const int level = PublicMethod::GetUnitLevel(kTypeZeroUnit);
        // The spawn point then holds two children, the model and the copy of the effect.
        const bool effect = spawn_->transform()->childCount() == 2;
        EXPECT_EQ(level, c.levelBefore + (c.expectLevelUp ? 1 : 0));
        // A refused level-up must leave the gems untouched, not take them and give them back
        // later.
        EXPECT_EQ(GameSaveData::Data().gemCount.value(), gemsBefore - (c.expectLevelUp ? cost : 0));
        EXPECT_EQ(SavedSinceMark(), c.expectLevelUp);
        // An empty popup name means that no message is expected, so the confirm text must be empty
        // as well.
        EXPECT_EQ(ConfirmText(), *c.popup ? Localization::GetText(c.popup) : "");
        EXPECT_EQ(effect, c.expectLevelUp);
        // The dictionary is keyed by sound name, so the count is 0 or 1 and shows whether the
        // sound was asked for, not how often.
        EXPECT_EQ(sound_->soundEffectDic.count("UI_LEVELUP"), c.expectLevelUp ? 1u : 0u);
        // Set, or already taken by the controller's level-up state.
        auto* animator = Model()->GetComponent<engine::Animator>();
        EXPECT_EQ(animator->IsTriggerSet("Levelup") || animator->GetCurrentAnimatorStateInfo().IsName("Levelup"),
                  c.expectLevelUp);
        EXPECT_EQ(stats_->unitLevelText->text, "Lv." + std::to_string(level));
        // Fetched again, since the refresh after a level-up may bind the unit to another cell than
        // the one found before.
        cell = RosterCell(kTypeZeroUnit);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->unitLevelText->text, "Lv." + std::to_string(level)) << "the roster shows it";
        if (c.expectLevelUp) {
            // Child 0 is the model, which was there first; the effect copy follows at index 1. The
            // Spark child shows that the template was copied with its children.
            GameObject* copy = spawn_->transform()->GetChild(1)->gameObject();
            EXPECT_TRUE(copy->activeSelf());
            EXPECT_NE(copy->transform()->Find("Spark"), nullptr);
        }
    }
}

TEST_F(UnitDetailTest, LanguageChangeRewritesTheTexts) {
    Build();
    stats_->CurrentUnitTID = kTypeZeroUnit;
    const std::string korean = stats_->unitNameText->text;
    // Setting the language has to rewrite the text within the call, as no frame follows.
    Localization::gameLanguage().Set(ELanguage::English);
    EXPECT_EQ(stats_->unitNameText->text, Localization::GetText(UnitTable::Get(kTypeZeroUnit)->Name));
    // The check above compares with the new language's text; this one rules out that the name
    // stayed the same in both.
    EXPECT_NE(stats_->unitNameText->text, korean);
}

TEST_F(UnitDetailTest, ReleaseBodyIgnoresNoneAndBareObjects) {
    // Passing null must simply return; the test goes on with an object that has a body and a
    // collider but no CharacterFSMController.
    PublicMethod::ReleaseBody(nullptr);
    GameObject* bare = GameObject::Create("Bare");
    auto* body = bare->AddComponent<engine::Rigidbody>();
    auto* capsule = bare->AddComponent<engine::CapsuleCollider>();
    PublicMethod::ReleaseBody(bare);
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
    // With no controller to name a physics collider, the one found on the object itself has to be
    // switched off.
    EXPECT_FALSE(capsule->enabled()) << "the object's own capsule";
}

TEST_F(UnitDetailTest, PlainUnitListShowsEachRowAtItsIndex) {
    ListParts p = MakeList("UnitList", 2000, 100);
    GameObject* row = p.row;
    auto* item = row->AddComponent<UnitItemPresenter>();
    item->nameText = Widget<engine::Text>("Name", row);
    item->unitLevelText = Widget<engine::Text>("Level", row);
    item->iconImage = Widget<engine::Image>("Icon", row);
    auto* list = p.root->AddComponent<UnitScrollViewPresenter>();
    list->loopListView = engine::Ref<engine::RecyclingListView>(p.list);
    // Stored before the list goes active, so the rows read the level when they are first filled.
    GameSaveData::Data().GetUnitData(3).level = 4;
    p.root->SetActive(true);
    Step();

    ASSERT_EQ(p.list->itemCount(), static_cast<int>(UI_UnitTable::dicTable.size()));
    auto rows = ShownRows(p.list);
    // The test reads rows[2] at the end, so it must stop here if too few rows are shown.
    ASSERT_GE(rows.size(), 4u);
    for (auto* shown : rows) {
        auto* unit = shown->GetComponent<UnitItemPresenter>();
        const int tid = unit->unitTID.value();
        SCOPED_TRACE("item " + std::to_string(shown->itemIndex()));
        ASSERT_NE(UI_UnitTable::Get(tid), nullptr);
        // The list is ordered by the Index column and not by the unit's id, so the two must not be
        // mixed up.
        EXPECT_EQ(UI_UnitTable::Get(tid)->Index, shown->itemIndex());
        EXPECT_EQ(unit->nameText->text, Localization::GetText(UnitTable::Get(tid)->Name));
        EXPECT_EQ(unit->unitLevelText->text, "Lv." + std::to_string(PublicMethod::GetUnitLevel(tid)));
    }
    // The loop compares with whatever GetUnitLevel returns; this pins the number. Unit 3 was
    // stored at level 4 and is expected in the third row.
    EXPECT_EQ(rows[2]->GetComponent<UnitItemPresenter>()->unitLevelText->text, "Lv.4");
}

}  // namespace
}  // namespace stage_test

namespace stage_test {
namespace {

// A read context for plain values that refer to no scene object. An error reported while reading
// becomes a test failure, so a bad conversion does not pass unnoticed.
class NoPaths : public engine::ReadContext {
public:
    engine::GameObject* ResolvePath(std::string_view) override { return nullptr; }
    void Error(const std::string& message) override { ADD_FAILURE() << message; }
};

TEST_F(UnitDetailTest, ScenesReachEveryFieldAndBindableMethod) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> methods;
    };
    // These names are strings that the compiler cannot match with the classes. Renaming a member
    // needs its registered name kept as listed, or the data that uses the name changed along with
    // it.
    const Case cases[] = {
        {"BattleGame.StatueScrollViewPresenter", {"loopListView", "cols"}, {}},
        {"BattleGame.StatueItemPresenter",
         {"statueTID", "nameText", "unlockConditionText", "selectedToggle", "statueImage", "gradeImage",
          "unlockBackgroundImage", "buffTypeImage", "buffValueText"},
         {"Select", "UpdateInfo"}},
        {"BattleGame.StatueInfoPresenter",
         {"totalStatueCountInfoText", "totalDefenceValueText", "totalDamageValueText",
          "totalAttackSpeedValueText", "totalMovementSpeedValueText"},
         {}},
        {"BattleGame.UnitScrollViewPresenter", {"loopListView"}, {}},
        {"BattleGame.UnitItemPresenter",
         {"iconImage", "nameText", "unitLevelText", "selectedButton", "skillIcon1", "skillIcon5", "unitTID"},
         {"UpdateInfo", "Select"}},
        {"BattleGame.UnitStatsPresenter",
         {"CurrentUnitTID",
          "unitNameText",
          "unitLevelText",
          "hpText",
          "damageText",
          "attackSpeedText",
          "movementSpeedText",
          "hpNextLevelOffsetText",
          "damageNextLevelOffsetText",
          "attackSpeedNextLevelOffsetText",
          "movementSpeedNextLevelOffsetText",
          "levelupGemAmountText",
          "skillIcon1",
          "skillIcon2",
          "skillIcon3",
          "skillIcon4",
          "skillIcon5",
          "levelupButton",
          "lockButton",
          "unlockStageText",
          "levelupEffectTemplate",
          "unitCameraPosition1",
          "unitCameraPosition2",
          "cameraFollow",
          "unitSpawnPointGO",
          "unitPickScrollViewPresenter",
          "isPlayPreview"},
         {"UpdateInfo", "UpdatePreview", "StopPreview"}},
    };
    for (const Case& c : cases) {
        const engine::TypeInfo* info = engine::TypeRegistry::Find(c.type);
        // Stops here for an unknown type, because the loops below use info; an unknown field or
        // method only fails its own line.
        ASSERT_NE(info, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
        for (const char* m : c.methods) EXPECT_NE(info->FindMethod(m), nullptr) << c.type << "." << m;
    }

    // A data file's starting unit runs the preview; a bound control stops it.
    Build();
    NoPaths ctx;
    // Writes through the registered field and not by assignment, yet must have the same effect:
    // the value changes and the preview starts at once.
    engine::TypeRegistry::Find("BattleGame.UnitStatsPresenter")
        ->FindField("CurrentUnitTID")
        ->read(stats_, 2, ctx);
    EXPECT_EQ(stats_->CurrentUnitTID.value(), 2);
    EXPECT_TRUE(stats_->isPlayPreview);
    // Called by name and without arguments, the way a bound control does it. The outcome must
    // match a direct StopPreview: preview off and panel shown.
    engine::TypeRegistry::FindMethod(stats_, "StopPreview")->invoke(stats_, {});
    EXPECT_FALSE(stats_->isPlayPreview);
    EXPECT_TRUE(PanelShown());
}

}  // namespace
}  // namespace stage_test

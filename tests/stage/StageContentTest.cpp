// The packaged stage content, loaded by the real engine: every stage scene of the stage table
// (loader, camera, install ground, navigation, the twelve map variants, enemies that find their
// rows and can hurt, zones, reachable enemies), the stage interface scene and its assets.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/AppDefine.h"
#include "app/Localization.h"
#include "app/LocalizedText.h"
#include "app/SoundController.h"
#include "app/TweenGroup.h"
#include "app/data/GameSaveData.h"
#include "app/data/GameText.h"
#include "app/data/StageRules.h"
#include "engine/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/render/Material.h"
#include "engine/ui/ScrollRect.h"
#include "stage/StageFixture.h"
#include "stage/lobby/Tutorial.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainPresenters.h"
#include "stage/play/StageMainUnitPickPresenter.h"
#include "stage/play/UnitPickDragHandler.h"
#include "stage/play/UnitPickInfoPresenter.h"
#include "stage/play/UnitPickItemPresenter.h"
#include "stage/play/UnitPickScrollViewPresenter.h"

namespace stage_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Shared helpers for stage scenes. The map variants are numbered slot times 3 plus difficulty,
// with Normal 0, Hard 1 and Hell 2, and a stage uses the three variants of its own UIslot: slot 2
// has variants 6, 7 and 8.
class StageContentTest : public StageFixture {
protected:
    // The variant objects of the loaded stage scene, in kStageMapVariantPaths order.
    static std::vector<GameObject*> Variants() {
        std::vector<GameObject*> out;
        for (std::string_view path : PublicMethod::kStageMapVariantPaths)
            out.push_back(GameObject::Find("/" + std::string(path)));
        return out;
    }
    // Opens a stage scene without its interface (its loader is removed before it starts); returns
    // how many loaders it had.
    static size_t LoadStage(std::string_view scene) {
        LoadScene(scene);
        const auto loaders = engine::FindObjectsOfType<StageMainLoader>();
        for (StageMainLoader* loader : loaders) engine::DestroyImmediate(loader->gameObject());
        // The list keeps its size after the loaders are destroyed, so the count is the one found
        // in the scene.
        return loaders.size();
    }
    static Vector3 InstallCenter(GameObject* install) {
        const Vector3 p = install->transform()->position();
        // Height is dropped to 0, the level of the field's top, which suits paths and drop points.
        return {p.x, 0, p.z};
    }
};

// Every row of the stage table has its scene, and each scene has what the stage session and the
// battle rely on.
TEST_F(StageContentTest, EveryStageSceneIsPlayable) {
    const int groundLayer = engine::LayerMask::NameToLayer("Ground");
    const int installLayer = engine::LayerMask::NameToLayer("PlayerInstallGround");
    // The numbers are fixed as well as the names; a wrong layer setup stops the test here instead
    // of failing in each scene.
    ASSERT_EQ(groundLayer, 22);
    ASSERT_EQ(installLayer, 23);
    // Chapters seen and chapters with a zone are gathered over all stages and compared at the end,
    // so a stage without a zone is fine as long as another in its GroupTID has one.
    std::set<int> chaptersWithZone, chapters;
    int scenes = 0;
    for (const StageTable& stage : StageTable::dicTable) {
        SCOPED_TRACE(stage.SceneName);
        ++scenes;
        chapters.insert(stage.GroupTID);
        EXPECT_EQ(LoadStage(stage.SceneName), 1u);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->gameObject()->tag(), "MainCamera");

        GameObject* ground = GameObject::Find("Ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->layer(), groundLayer);
        EXPECT_NE(ground->GetComponent<engine::NavMeshSource>(), nullptr);
        auto* groundBox = ground->GetComponent<engine::BoxCollider>();
        ASSERT_NE(groundBox, nullptr);
        EXPECT_FALSE(groundBox->isTrigger());
        // Zero is the reference height for the corner projection here and for InstallCenter.
        EXPECT_NEAR(groundBox->bounds().max().y, 0.0f, 0.01f);
        // The whole field is in view: its four corners project inside the screen.
        const engine::Bounds field = groundBox->bounds();
        for (float x : {field.min().x, field.max().x})
            for (float z : {field.min().z, field.max().z}) {
                const Vector3 s = camera->WorldToScreenPoint({x, 0, z});
                // A point behind the camera can still get coordinates within the screen, so depth
                // is checked as well.
                EXPECT_GT(s.z, 0);
                EXPECT_TRUE(s.x >= 0 && s.x <= engine::Screen::width() && s.y >= 0 && s.y <= engine::Screen::height())
                    << "field corner " << x << "," << z << " off screen at " << s.x << "," << s.y;
            }

        auto settings = engine::FindObjectsOfType<engine::NavMeshSettings>();
        ASSERT_EQ(settings.size(), 1u);
        // The mesh has to come from the baking at load and be there already, since the path checks
        // below depend on it.
        EXPECT_TRUE(settings[0]->bakeOnLoad);
        ASSERT_TRUE(engine::NavMesh::HasMesh());

        GameObject* install = GameObject::Find("PlayerInstallGround");
        ASSERT_NE(install, nullptr);
        EXPECT_EQ(install->layer(), installLayer);
        auto* installBox = install->GetComponent<engine::BoxCollider>();
        ASSERT_NE(installBox, nullptr);
        EXPECT_FALSE(installBox->isTrigger());
        const float top = installBox->bounds().max().y;
        // Raised above the field, so a ray from the camera meets it first, but by less than 0.2.
        EXPECT_GT(top, 0.0f);
        EXPECT_LT(top, 0.2f);
        // Testing the far edge is enough: with the largest x below 0 the whole ground lies on the
        // negative side.
        EXPECT_LT(installBox->bounds().max().x, 0.0f) << "the install ground is the player's side (-x)";
        EXPECT_NE(install->GetComponentInChildren<engine::Renderer>(), nullptr) << "no visible surface";
        // The camera's ray to the middle of the install ground meets it first.
        {
            // Projects the middle of the top surface to the screen and sends a ray back through
            // that pixel, as a pointer there would.
            const Vector3 s = camera->WorldToScreenPoint(InstallCenter(install) + Vector3{0, top, 0});
            const engine::Ray ray = camera->ScreenPointToRay({s.x, s.y, 0});
            engine::RaycastHit hit;
            // With Ground and Default in the mask too, an object of those layers standing in the
            // way would be hit first and show up in the check after this.
            ASSERT_TRUE(engine::Physics::Raycast(ray.origin, ray.direction, &hit, 10000.0f,
                                                 engine::LayerMask::GetMask({"PlayerInstallGround", "Ground", "Default"})));
            EXPECT_EQ(hit.collider->gameObject(), install);
        }

        const std::vector<GameObject*> variants = Variants();
        for (size_t i = 0; i < variants.size(); ++i) {
            SCOPED_TRACE(std::string(PublicMethod::kStageMapVariantPaths[i]));
            GameObject* variant = variants[i];
            ASSERT_NE(variant, nullptr);
            EXPECT_FALSE(variant->activeSelf()) << "variants are stored hidden";
            // The mesh is baked while every variant is hidden: they must not change it.
            EXPECT_TRUE(variant->GetComponentsInChildren<engine::NavMeshSource>(true).empty());
            const auto units = variant->GetComponentsInChildren<CharacterFSMController>(true);
            const auto zones = variant->GetComponentsInChildren<TriggerController>(true);
            // Integer division gives the slot: variant 7 is slot 2, so it holds enemies only in
            // stages with UIslot 2. The other nine variants must be empty, and the checks below
            // are skipped for them.
            if (static_cast<int>(i) / 3 != stage.UIslot) {
                EXPECT_TRUE(units.empty()) << "another slot's variant holds enemies";
                EXPECT_TRUE(zones.empty());
                continue;
            }
            EXPECT_GE(units.size(), 3u);
            for (CharacterFSMController* unit : units) {
                SCOPED_TRACE(unit->gameObject()->name());
                const int templateRow = unit->_unitTableIndex;
                // Looks the row up again from the object's name. The result must be the row
                // already stored in the scene, or the unit would fight with another row's values.
                unit->SetUnitTableID();
                EXPECT_EQ(unit->_unitTableIndex, templateRow) << "the name finds an earlier row";
                EXPECT_EQ(unit->ObjDataBaseProperty.CampSort, ECampSort::Enemy);
                EXPECT_GE(unit->_charLevel, 2) << "a level-1 enemy deals no damage";
                const UnitTable* row = UnitTable::Get(templateRow);
                ASSERT_NE(row, nullptr);
                // The second half of being able to hurt: the level must be 2 or more and the row's
                // LP_Dmg above 0.
                EXPECT_GT(row->LP_Dmg, 0.0f);
                // Every enemy can be reached from the install ground.
                engine::NavMeshPath path;
                const Vector3 target = unit->transform()->position();
                // Success alone is not enough, so the status is checked too: a path that stops
                // short of the enemy would leave it out of reach.
                EXPECT_TRUE(engine::NavMesh::CalculatePath(InstallCenter(install), target, engine::NavAreas::AllAreas, path));
                EXPECT_EQ(path.status(), engine::NavMeshPathStatus::PathComplete);
            }
            for (TriggerController* zone : zones) {
                EXPECT_EQ(zone->gameObject()->tag(), "TriggerController");
                EXPECT_EQ(zone->gameObject()->layer(), 20);
                auto* box = zone->GetComponent<engine::BoxCollider>();
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->isTrigger());
                EXPECT_FALSE(zone->TriggerTargetList.empty());
                for (const auto& target : zone->TriggerTargetList) {
                    ASSERT_TRUE(target);
                    // Variants other than the chosen one stay hidden, so a target outside this
                    // variant would not be in the fight.
                    EXPECT_TRUE(IsUnder(target->gameObject(), variant)) << "a zone lists a unit of another variant";
                }
                chaptersWithZone.insert(stage.GroupTID);
            }
        }
    }
    // The count also catches an empty or shortened table, which would let the loop pass with
    // little checked.
    EXPECT_EQ(scenes, 20);
    EXPECT_EQ(chaptersWithZone, chapters) << "each chapter has a stage with a zone";
}

// Chapter 1 on Normal is the first fight a player meets: a few weak enemies.
TEST_F(StageContentTest, ChapterOneNormalIsAGentleStart) {
    for (const StageTable& stage : StageTable::dicTable) {
        if (stage.GroupTID != 1) continue;
        SCOPED_TRACE(stage.SceneName);
        LoadStage(stage.SceneName);
        // Offset 0 within the slot is Normal: UIslot 1 gives variant 3, and its Hard and Hell are
        // 4 and 5 in the loop below.
        GameObject* normal = Variants()[static_cast<size_t>(stage.UIslot) * 3];
        ASSERT_NE(normal, nullptr);
        const auto units = normal->GetComponentsInChildren<CharacterFSMController>(true);
        EXPECT_GE(units.size(), 2u);
        EXPECT_LE(units.size(), 4u);
        for (CharacterFSMController* unit : units) EXPECT_EQ(unit->_charLevel, 2) << unit->gameObject()->name();
        // Hard and Hell bring more enemies.
        for (int d = 1; d < 3; ++d) {
            GameObject* harder = Variants()[static_cast<size_t>(stage.UIslot) * 3 + d];
            // Both are compared with Normal only; nothing is required between Hard and Hell.
            EXPECT_GT(harder->GetComponentsInChildren<CharacterFSMController>(true).size(), units.size());
        }
    }
}

// Starts with the interface scene alone, without a stage under it. Tests that need a stage call
// OpenStageWithInterface, which loads the stage scene first and then the interface over it.
class StageMainSceneTest : public StageContentTest {
protected:
    void SetUp() override {
        StageContentTest::SetUp();
        LoadScene("StageMain");
    }
    // A stage with the interface over it, as the stage's loader would open it, once the panels
    // have slid in.
    static void OpenStageWithInterface(std::string_view scene) {
        LoadStage(scene);
        OpenInterfaceOverStage();
    }
};

TEST_F(StageMainSceneTest, ControllerPanelsAndPresenters) {
    auto controllers = engine::FindObjectsOfType<StageMainController>();
    ASSERT_EQ(controllers.size(), 1u);
    StageMainController* controller = controllers[0];
    GameObject* pick = GameObject::Find("Canvas/UnitPickPanel");
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(controller->unitSettingPanel.get(), pick);
    ASSERT_TRUE(controller->ingamePanel && controller->gameResultSuccessPanel && controller->gameResultFailPanel);
    ASSERT_TRUE(controller->successPresenter && controller->failPresenter);
    // The presenter has to sit on its own panel; with the two swapped a win would show on the
    // wrong one.
    EXPECT_EQ(controller->successPresenter->gameObject(), controller->gameResultSuccessPanel.get());
    EXPECT_EQ(controller->failPresenter->gameObject(), controller->gameResultFailPanel.get());
    EXPECT_TRUE(pick->activeSelf());
    for (GameObject* panel : {controller->ingamePanel.get(), controller->gameResultSuccessPanel.get(),
                              controller->gameResultFailPanel.get()})
        EXPECT_FALSE(panel->activeSelf()) << panel->name();
    // Each panel animates its show and hide.
    for (GameObject* panel : {pick, controller->ingamePanel.get(), controller->gameResultSuccessPanel.get(),
                              controller->gameResultFailPanel.get()}) {
        auto* group = panel->GetComponent<TweenGroup>();
        ASSERT_NE(group, nullptr) << panel->name();
        std::vector<engine::TweenAnimation*> tweens;
        // A TweenGroup without a tween below it would have nothing to play, so both are required.
        TweenGroup::FindInChildrens(panel, tweens);
        EXPECT_FALSE(tweens.empty()) << panel->name();
    }
    EXPECT_EQ(pick->GetComponent<TweenGroup>()->id, "UnitSettingPanel");

    auto* deploy = pick->GetComponent<StageMainUnitPickPresenter>();
    ASSERT_NE(deploy, nullptr);
    EXPECT_EQ(deploy->ingamePanel.get(), controller->ingamePanel.get());
    EXPECT_TRUE(deploy->battleStart && deploy->clearUnitPickButton && deploy->loadUnitPickButton && deploy->mineralText);
    EXPECT_EQ(deploy->battleStart->gameObject()->name(), "Button_BattleStart");
    ASSERT_TRUE(deploy->mineralAdButton);
    EXPECT_FALSE(deploy->mineralAdButton->gameObject()->activeSelf()) << "the video button waits for a video";

    GameObject* ingame = controller->ingamePanel.get();
    auto* ingamePresenter = ingame->GetComponent<StageMainIngamePresenter>();
    ASSERT_NE(ingamePresenter, nullptr);
    EXPECT_TRUE(ingamePresenter->backButton);
    // The in-battle panel is still inactive, so its parts are searched for with inactive children
    // included.
    auto clocks = ingame->GetComponentsInChildren<StagePlayTimePresenter>(true);
    ASSERT_EQ(clocks.size(), 1u);
    EXPECT_TRUE(clocks[0]->timeText);
    // These banners belong to the battle view and are separate from the result panels above, which
    // have presenters of their own.
    auto banners = ingame->GetComponentsInChildren<GameResultSuccessPresenter>(true);
    auto failBanners = ingame->GetComponentsInChildren<GameResultFailPresenter>(true);
    ASSERT_EQ(banners.size(), 1u);
    ASSERT_EQ(failBanners.size(), 1u);
    EXPECT_TRUE(banners[0]->root && failBanners[0]->root);

    StageMainGameResultSuccessPresenter* success = controller->successPresenter.get();
    EXPECT_TRUE(success->rewardText && success->okButton && success->unitMenuButton && success->nextStageButton &&
                success->retryButton && success->adsRewardBasedVideoButton);
    StageMainGameResultFailPresenter* fail = controller->failPresenter.get();
    EXPECT_TRUE(fail->rewardText && fail->okButton && fail->unitMenuButton);
    // Counting all buttons of the panel, hidden ones included, proves the absence of others: the
    // two are okButton and unitMenuButton.
    EXPECT_EQ(fail->gameObject()->GetComponentsInChildren<engine::Button>(true).size(), 2u)
        << "a loss offers no retry, next stage or video";

    EXPECT_EQ(engine::FindObjectsOfType<BGMPlayer>().size(), 1u);
}

// The speed slider runs from 1 to 3 and drives the game speed through its binding.
TEST_F(StageMainSceneTest, SpeedSliderSetsTheTimeScale) {
    GameObject* ingame = GameObject::Find("Canvas/IngamePanel");
    ASSERT_NE(ingame, nullptr);
    // Activated first, since the slider's binding belongs to a panel that starts hidden.
    ingame->SetActive(true);
    auto sliders = ingame->GetComponentsInChildren<engine::Slider>(true);
    ASSERT_EQ(sliders.size(), 1u);
    engine::Slider* slider = sliders[0];
    EXPECT_EQ(slider->minValue, 1.0f);
    EXPECT_EQ(slider->maxValue, 3.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    // Only the slider is touched; the time scale has to follow by itself. Going back to 1 also
    // restores the global scale.
    slider->SetValue(2);
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
    slider->SetValue(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(StageMainSceneTest, RosterRowTemplateHasFourCellsAndADetailRow) {
    auto rosters = engine::FindObjectsOfType<UnitPickScrollViewPresenter>();
    ASSERT_EQ(rosters.size(), 1u);
    UnitPickScrollViewPresenter* roster = rosters[0];
    EXPECT_TRUE(roster->visibleOnlyActivationUnit);
    // Matches the four cells counted in the row template below; the two have to change together.
    EXPECT_EQ(roster->cols, 4);
    ASSERT_TRUE(roster->loopListView);
    EXPECT_NE(roster->GetComponent<engine::ScrollRect>(), nullptr);
    for (const auto& button : {roster->sortByLevelButton, roster->sortByHpButton, roster->sortByDamageButton,
                               roster->sortBySkillDebuffCountButton}) {
        ASSERT_TRUE(button);
        for (const char* child : {"Act", "Text", "Asc", "Desc"})
            EXPECT_NE(button->transform()->Find(child), nullptr) << button->gameObject()->name() << "/" << child;
    }

    // The list builds its rows from this one template, so what holds for it holds for the whole
    // roster.
    ASSERT_EQ(roster->loopListView->itemTemplates.size(), 1u);
    GameObject* row = roster->loopListView->itemTemplates[0].get();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(IsUnder(row, roster->gameObject()));
    auto* info = row->GetComponent<UnitPickInfoPresenter>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->nameText && info->unitLevelText && info->hpText && info->damageText && info->attackSpeedText &&
                info->movementSpeedText);
    EXPECT_TRUE(info->skillIcon1 && info->skillIcon2 && info->skillIcon3 && info->skillIcon4 && info->skillIcon5);
    ASSERT_TRUE(info->expandContentRoot);
    EXPECT_TRUE(IsUnder(info->expandContentRoot.get(), row));
    EXPECT_GT(info->shrinkAnchorY, 0.0f);
    EXPECT_GT(info->expandAnchorY, info->shrinkAnchorY);

    const auto cells = row->GetComponentsInChildren<UnitPickItemPresenter>(true);
    ASSERT_EQ(cells.size(), 4u);
    for (UnitPickItemPresenter* cell : cells) {
        SCOPED_TRACE(cell->gameObject()->name());
        EXPECT_TRUE(cell->iconImage && cell->lockImage && cell->unitLevelText && cell->unitPickGemText &&
                    cell->selectButton && cell->selectedObject && cell->disabledInstallObject);
        ASSERT_TRUE(cell->dragHandler);
        // The handler has to be part of its own cell, so that a drag starts the unit that cell
        // shows.
        EXPECT_TRUE(IsUnder(cell->dragHandler->gameObject(), cell->gameObject()));
        ASSERT_NE(cell->dragHandler->notInstallCharacterMaterial, nullptr);
        EXPECT_GT(cell->dragHandler->notInstallCharacterMaterial->GetColor("_Color").r, 0.8f) << "not red";
    }
}

// During deployment the panel leaves the install ground free: a pointer over it reaches the 3D
// scene (so a dragged unit shows there) and the roster still takes the pointer.
TEST_F(StageMainSceneTest, DeploymentPanelLeavesTheInstallGroundUncovered) {
    // Fixed size, because the panel's layout and the pixel limits below depend on it.
    engine::Screen::SetSize(1280, 720);
    for (const char* scene : {"Stage_1_1", "Stage_3_2", "Stage_5_4"}) {
        SCOPED_TRACE(scene);
        OpenStageWithInterface(scene);
        GameObject* install = GameObject::Find("PlayerInstallGround");
        ASSERT_NE(install, nullptr);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const engine::Bounds b = install->GetComponent<engine::BoxCollider>()->bounds();
        const float inset = 0.3f;
        // Samples the corners, edge middles and centre, moved 0.3 inwards so that a point on the
        // very border does not decide the result.
        for (float x : {b.min().x + inset, b.center.x, b.max().x - inset})
            for (float z : {b.min().z + inset, b.center.z, b.max().z - inset}) {
                const Vector3 s = camera->WorldToScreenPoint({x, b.max().y, z});
                // An off-screen point would not be over the interface either, so it has to be
                // ruled out before the next check means anything.
                ASSERT_TRUE(s.x > 0 && s.x < 1280 && s.y > 0 && s.y < 720) << x << "," << z;
                EXPECT_FALSE(engine::EventSystem::IsPointerOverUI({s.x, s.y}))
                    << "the panel covers the install ground at " << x << "," << z;
            }
        GameObject* rosterPanel = GameObject::Find("Canvas/UnitPickPanel/Roster");
        ASSERT_NE(rosterPanel, nullptr);
        // The counter-check: over the roster the same query must say true, which shows that the
        // false answers above are not due to a pointer test that sees no interface at all.
        EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(ScreenCenter(rosterPanel)));
    }
}

// The first chapter on Normal, played through the interface: the first units of the roster that
// the budget pays for, dragged onto the install ground, win each stage at level 1.
TEST_F(StageMainSceneTest, ChapterOneNormalIsWonWithTheFirstUnits) {
    engine::Screen::SetSize(1280, 720);
    for (const StageTable& stage : StageTable::dicTable) {
        if (stage.GroupTID != 1) continue;
        SCOPED_TRACE(stage.SceneName);
        GameSaveData::Data().currentStageTID = stage.TID;
        // Difficulty is counted from 1 here, while the variant offset counts from 0: 1 is Normal
        // and belongs to offset 0.
        GameSaveData::Data().currentDifficulty = 1;
        OpenStageWithInterface(stage.SceneName);
        // Stages with UIslot 0 and 1 are fought with three units, later ones with four.
        const std::vector<int> lineup = stage.UIslot < 2 ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2, 3, 4};
        GameObject* install = GameObject::Find("PlayerInstallGround");
        ASSERT_NE(install, nullptr);
        // Moved 2.5 towards the enemy side from the middle of the install ground. The z offsets
        // then keep the units apart: the third lands at z +3 and the fourth at -5.5 from the
        // middle.
        const Vector3 front = InstallCenter(install) + Vector3{2.5f, 0, 0};
        const float zs[] = {-3.0f, 0.0f, 3.0f, -5.5f};
        for (size_t i = 0; i < lineup.size(); ++i) {
            UnitPickItemPresenter* cell = nullptr;
            // Searched anew for each unit, so no cell pointer is kept across a drag and the
            // panel's slide.
            for (UnitPickItemPresenter* c : engine::FindObjectsOfType<UnitPickItemPresenter>())
                if (c->unitTID() == lineup[i]) cell = c;
            ASSERT_NE(cell, nullptr) << "unit " << lineup[i] << " is not in the roster";
            DragTo(cell->gameObject(), front + Vector3{0, 0, zs[i]});
            StepSeconds(1.0f);  // the panel slides back in
        }
        int placed = 0;
        for (CharacterFSMController* unit : engine::FindObjectsOfType<CharacterFSMController>())
            if (unit->ObjDataBaseProperty.CampSort == ECampSort::Player) ++placed;
        // A refused drop would leave fewer units. Stopping here tells a failed placement from a
        // lost battle.
        ASSERT_EQ(placed, static_cast<int>(lineup.size()));
        EXPECT_GE(StageMainController::currentStageMineral.value(), 0);

        auto* deploy = GameObject::Find("Canvas/UnitPickPanel")->GetComponent<StageMainUnitPickPresenter>();
        Tap(deploy->battleStart->gameObject());
        StageMainController* controller = engine::FindObjectsOfType<StageMainController>().at(0);
        // Steps a second at a time, up to 180, until either result panel shows. On a loss or when
        // the time runs out the success panel is still hidden, so the one check after the loop
        // covers both.
        for (int s = 0; s < 180 && !controller->gameResultSuccessPanel->activeSelf() &&
                        !controller->gameResultFailPanel->activeSelf();
             ++s)
            StepSeconds(1.0f);
        EXPECT_TRUE(controller->gameResultSuccessPanel->activeSelf()) << "the first units lose or never finish";
    }
}

// The deployment's tip covers the whole panel on a first deployment, goes at one confirm and
// stays away on every later one.
TEST_F(StageMainSceneTest, UnitPickTipShowsUntilItIsConfirmedOnce) {
    engine::Screen::SetSize(1280, 720);
    auto tips = engine::FindObjectsOfType<TutorialPresenter>();
    ASSERT_EQ(tips.size(), 1u);
    TutorialPresenter* tip = tips[0];
    GameObject* pick = GameObject::Find("Canvas/UnitPickPanel");
    ASSERT_TRUE(pick && tip->target && tip->confirmButton);
    EXPECT_TRUE(IsUnder(tip->gameObject(), pick)) << "the tip goes with the deployment";
    EXPECT_TRUE(IsUnder(tip->confirmButton->gameObject(), tip->target.get()));
    std::vector<std::string> ids;
    for (LocalizedText* text : tip->target->GetComponentsInChildren<LocalizedText>(true)) ids.push_back(text->stringId);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Tutorial_UnitPick"), ids.end());
    const GameText* row = GameText::Get("Tutorial_UnitPick");
    ASSERT_NE(row, nullptr);
    // All fifteen language columns need a text; an empty one would leave the tip blank in that
    // language.
    for (const std::string* language : {&row->Kor, &row->Jpn, &row->Eng, &row->Fra, &row->Ity, &row->Ger, &row->Spn,
                                        &row->Chn_Ga, &row->Chn_Bu, &row->Ind, &row->Por, &row->Rus, &row->Thi,
                                        &row->Tur, &row->Ara})
        EXPECT_FALSE(language->empty());

    ASSERT_TRUE(tip->target->activeInHierarchy()) << "unread: shown";
    // Lets the show animation finish and then settles the layout, so the roster's centre is
    // measured where it comes to rest.
    StepSeconds(1.0f);
    engine::Canvas::ForceUpdateCanvases();
    GameObject* roster = GameObject::Find("Canvas/UnitPickPanel/Roster");
    ASSERT_NE(roster, nullptr);
    // Raycast gives the object that would take the press at that point. Before the confirm it has
    // to belong to the tip, and the same point is tested again afterwards.
    EXPECT_TRUE(IsUnder(engine::EventSystem::Raycast(ScreenCenter(roster)), tip->target.get()))
        << "the roster takes presses through the tip";
    Tap(tip->confirmButton->gameObject());
    EXPECT_FALSE(tip->target->activeSelf());
    EXPECT_TRUE(GameSaveData::Data().isReadTutorial_unitPick);
    EXPECT_FALSE(IsUnder(engine::EventSystem::Raycast(ScreenCenter(roster)), tip->target.get()));

    // A reload makes new objects, so the pointers taken above are not used past this line and tips
    // is filled again; the flag in the save data carries over. The new search includes inactive
    // objects, as the tip is now expected to be hidden.
    LoadScene("StageMain");
    tips = engine::FindObjectsOfType<TutorialPresenter>(true);
    ASSERT_EQ(tips.size(), 1u);
    ASSERT_TRUE(tips[0]->target);
    EXPECT_FALSE(tips[0]->target->activeSelf()) << "read: never shown again";
}

TEST_F(StageMainSceneTest, UnitPickColliderCatchesDragsOffTheGrounds) {
    GameObject* floor = GameObject::Find("UnitPickCollider");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->layer(), 0);
    auto* box = floor->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    const engine::Bounds b = box->bounds();
    // Lies below the field's top at 0, so a ray from above meets the field or the install ground
    // first where they are, and this floor only beyond them.
    EXPECT_NEAR(b.max().y, -0.2f, 0.01f);
    EXPECT_GE(b.size().x, 200.0f);
    EXPECT_GE(b.size().z, 200.0f);
}

// Every fixed label names a text of the table.
TEST_F(StageMainSceneTest, LabelsNameExistingTexts) {
    // Counted so that a scene without labels cannot pass.
    int labels = 0;
    for (LocalizedText* text : engine::FindObjectsOfType<LocalizedText>(true)) {
        ++labels;
        EXPECT_NE(GameText::Get(text->stringId), nullptr) << text->gameObject()->name() << ": " << text->stringId;
    }
    EXPECT_GT(labels, 0);
}

// The icons the tables name, the deployment's effects and its material are packaged.
TEST_F(StageContentTest, RosterSpritesAndDeploymentAssetsLoad) {
    for (const UI_UnitTable& row : UI_UnitTable::dicTable) {
        SCOPED_TRACE(row.TID);
        EXPECT_NE(engine::Resources::LoadSprite("Graphics/UnitIcon/" + row.UnitIcon), nullptr) << row.UnitIcon;
        for (const std::string* icon : {&row.SkillIcon_1, &row.SkillIcon_2, &row.SkillIcon_3, &row.SkillIcon_4,
                                        &row.SkillIcon_5}) {
            // A unit may have fewer than five skill icons; a blank name is no missing file.
            if (icon->empty()) continue;
            EXPECT_NE(engine::Resources::LoadSprite(std::string(AppDefine::SKILL_ICON_PATH_PREFIX) + *icon), nullptr)
                << *icon;
        }
    }
    for (const char* path : {"Graphics/Effect/Prefabs/FX_spawn", "Graphics/Effect/Prefabs/FX_disappear"}) {
        GameObject* fx = ResourceLoader::CreateFromPath(path);
        ASSERT_NE(fx, nullptr) << path;
        auto* particles = fx->GetComponentInChildren<engine::ParticleSystem>();
        ASSERT_NE(particles, nullptr) << path;
        // Created at a unit and never touched again: it plays by itself and goes away.
        EXPECT_TRUE(particles->playOnAwake) << path;
        // This and the next check are both needed for the effect to clear itself away: a looping
        // system does not come to its end, and without the Destroy action the object would stay
        // after it.
        EXPECT_FALSE(particles->looping) << path;
        EXPECT_EQ(particles->stopAction, engine::ParticleStopAction::Destroy) << path;
    }
}

TEST_F(StageContentTest, ChapterGateTextIsTwoLines) {
    // The Korean text is fixed word for word; for the other languages only the line break is
    // required.
    EXPECT_EQ(Localization::GetText("Msg_ChapterNotCleared", ELanguage::Korean),
              "현재 챕터를 모두 완료하지 못하였습니다.\n메인메뉴로이동합니다.");
    for (int lang = 0; lang < 15; ++lang) {
        const std::string text = Localization::GetText("Msg_ChapterNotCleared", static_cast<ELanguage>(lang));
        // Looks for a real newline character, so a table entry holding a backslash and an n as two
        // characters fails.
        EXPECT_NE(text.find('\n'), std::string::npos) << lang;
    }
}

}  // namespace
}  // namespace stage_test

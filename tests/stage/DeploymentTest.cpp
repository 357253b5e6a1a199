// Unit deployment: drags from roster cells onto the field, the budget, taps that refund, clearing,
// the budget video, starting the battle and reloading a stored placement.
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "app/AppDefine.h"
#include "app/GamePopup.h"
#include "app/Localization.h"
#include "app/data/StageUnitPickSaveData.h"
#include "engine/Log.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "stage/StageFixture.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainUnitPickPresenter.h"
#include "stage/play/UnitPickDragHandler.h"
#include "stage/play/UnitPlacement.h"

namespace stage_test {
namespace {

namespace fs = std::filesystem;

// World points of the code-built field: the install ground on the left, plain ground on the
// right, nothing further out.
const engine::Vector3 kInstallA{-6, 0.05f, 0};
// The install points sit at y 0.05 because that is the top face of the install box built below:
// its centre is at -0.05 and half its height is 0.1. That box covers x from -10 to -2, the plain
// ground x from 0 to 12, so x -17 misses both.
const engine::Vector3 kInstallB{-4, 0.05f, 2};
const engine::Vector3 kInstallC{-8, 0.05f, -2};
const engine::Vector3 kOnGround{6, 0, 0};
const engine::Vector3 kNowhere{-17, 0, 0};

// Gives a writable pointer to the row that the game code itself looks up. A test can therefore
// change a cost without touching the packaged tables, and the next lookup of that id sees the new
// number.
UI_UnitTable* UiRow(int tid) {
    return const_cast<UI_UnitTable*>(UI_UnitTable::Get(tid));
}
// The same trick for the unit's own row. The tests use it to swap ModelTemplate, which works after
// the field is built because the template is read when a unit is created, not when its cell is.
UnitTable* UnitRow(int tid) {
    return const_cast<UnitTable*>(UnitTable::Get(tid));
}

// Fixture with a small field made in code, the deployment panel and five roster cells. Tests act
// through injected pointer events or direct presenter calls, then compare the units on the field,
// the budget, the camera's pause counts and the stored placement.
class DeploymentTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // Stage and difficulty together select the stored placement, so they are set before the
        // panel wakes and decides whether to offer the reload button. The budget is also set
        // first, since the panel is expected to show 10 from the start.
        GameSaveData::Data().currentStageTID = 1;
        GameSaveData::Data().currentDifficulty = 1;
        StageMainController::currentStageMineral = 10;
        BuildField();
    }
    void TearDown() override {
        // The budget is static and outlives the fixture, so it goes back to 0 here instead of
        // leaking into the next test.
        StageMainController::currentStageMineral = 0;
        StageFixture::TearDown();
        std::error_code ec;
        // The path is empty unless the test called UseTestTemplates. remove_all deletes symbolic
        // links without following them, so the packaged resources behind the links stay. The error
        // code keeps a failed clean-up from throwing.
        if (!templateRoot_.empty()) fs::remove_all(templateRoot_, ec);
    }

    // Camera over the field, ground boxes, the popup, and the canvas with the panel and one cell per
    // unit id; the presenter starts on the next frame.
    void BuildField() {
        auto* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform()->SetPosition({0, 20, 0});
        // Looks straight down from a height of 20, so the drop points and units on the field can
        // be turned into screen points for the pointer.
        cameraObject->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
        cameraObject->AddComponent<engine::Camera>();

        ground_ = Box("Ground", "Ground", {6, -0.1f, 0}, {12, 0.2f, 10});
        // The navigation plane hangs on the plain ground but is made larger than its 12 by 10 box.
        // The install box gets no source of its own.
        auto* source = ground_->AddComponent<engine::NavMeshSource>();
        source->shape = engine::NavMeshBuildSource::Shape::Plane;
        source->size = {40, 0, 24};
        installGround_ = Box("PlayerInstallGround", "PlayerInstallGround", {-6, -0.05f, 0}, {8, 0.2f, 10});
        EXPECT_TRUE(engine::NavMesh::BuildFromScene());
        // Starts inactive so that a test can see the panel switch it on when shown and off when
        // hidden. The presenter is never handed this pointer here.
        pickCollider_ = engine::GameObject::Create("UnitPickCollider");
        pickCollider_->SetActive(false);

        BuildPopup();

        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        panel_ = engine::GameObject::Create("UnitSettingPanel", canvas->transform());
        panel_->SetActive(false);  // wired before it wakes, as a scene file would
        auto* panelRect = panel_->AddComponent<engine::RectTransform>();
        // Stretches the panel over the whole canvas. Its bottom-left corner is then the screen's,
        // which lets UiElement treat its positions as screen positions.
        panelRect->anchorMin = {0, 0};
        panelRect->anchorMax = {1, 1};
        panelRect->sizeDelta = {0, 0};
        ingamePanel_ = engine::GameObject::Create("IngamePanel", canvas->transform());
        ingamePanel_->AddComponent<engine::RectTransform>();
        ingamePanel_->SetActive(false);

        presenter_ = panel_->AddComponent<StageMainUnitPickPresenter>();
        presenter_->ingamePanel = ingamePanel_;
        presenter_->battleStart = UiButton("BattleStart", {1200, 660});
        presenter_->clearUnitPickButton = UiButton("ClearUnitPick", {1200, 560});
        presenter_->loadUnitPickButton = UiButton("LoadUnitPick", {1200, 460});
        presenter_->mineralAdButton = UiButton("MineralAd", {1200, 360});
        auto* textObject = UiElement("MineralText", {80, 680}, {120, 40});
        presenter_->mineralText = textObject->AddComponent<engine::Text>();

        // Cells are 100 wide and 120 apart, so they do not overlap: unit 1 is centred at x 60,
        // unit 2 at 180 and unit 5 at 540. Unit 5 is there as the one that is not open yet.
        for (int tid : {1, 2, 3, 4, 5}) {
            engine::GameObject* cell = UiElement("Cell_" + std::to_string(tid), {60.0f + 120 * (tid - 1), 60}, {100, 100});
            cell->AddComponent<engine::Image>();
            auto* handler = cell->AddComponent<UnitPickDragHandler>();
            handler->unitTID = tid;
            handler->notInstallCharacterMaterial = notInstall_;
            cells_[tid] = cell;
        }
        // Activation comes after every reference and cell is in place, and the following step
        // gives the presenter its first frame. Tests can rely on a panel that has already started.
        panel_->SetActive(true);
        Step();
    }
    // Builds a static box whose centre is the object's position. The layer matters as much as the
    // shape, because the two grounds differ for the drop by layer and name, not by component.
    static engine::GameObject* Box(const std::string& name, std::string_view layer, const engine::Vector3& center,
                                   const engine::Vector3& size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->isStatic = true;
        go->transform()->SetPosition(center);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    // A bottom-left anchored element of the panel at a screen position.
    engine::GameObject* UiElement(const std::string& name, const engine::Vector2& at, const engine::Vector2& size) {
        engine::GameObject* go = engine::GameObject::Create(name, panel_->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        // Both anchors at the panel's bottom-left corner make anchoredPosition a plain offset from
        // that corner, whatever the panel's size.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return go;
    }
    // The size is fixed at 120 by 60. Buttons in one column therefore need more than 60 between
    // their centres; BuildField uses 100, so a tap on one cannot land on its neighbour.
    engine::Button* UiButton(const std::string& name, const engine::Vector2& at) {
        engine::GameObject* go = UiElement(name, at, {120, 60});
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }
    // Builds the object tree for the notification popup, with the panel hidden so that a test can
    // tell when it is shown. The fixture keeps a pointer for looking at the popup and does not
    // pass it to the presenter.
    void BuildPopup() {
        auto* root = engine::GameObject::Create("AppMain");
        auto* popupCanvas = engine::GameObject::Create("PopupCanvas", root->transform());
        auto* popups = engine::GameObject::Create("GamePopup", popupCanvas->transform());
        auto* notify = engine::GameObject::Create("GamePopupPanel_Notify", popups->transform());
        notify->SetActive(false);
        auto* text = engine::GameObject::Create("Text", notify->transform());
        notifyPopup_ = notify->AddComponent<GamePopup>();
        notifyPopup_->text = text->AddComponent<engine::Text>();
    }

    // A copy of the packaged resources (linked) with extra unit templates under "TestUnits/": the
    // swordsman with an effect renderer "Glow" and a renderer "Shadow", and one whose
    // "AttackTrigger" has no capsule.
    void UseTestTemplates() {
        // mkdtemp writes the unique suffix over the X characters in place, so it needs a writable
        // buffer, and the string holds the final path afterwards. ASSERT_ returns from the
        // enclosing function, which is why this helper has to return void.
        std::string pattern = (fs::temp_directory_path() / "deploy-res-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        templateRoot_ = pattern;
        const fs::path packaged = BATTLEGAME_RESOURCES_DIR;
        for (const auto& entry : fs::directory_iterator(packaged))
            fs::create_directory_symlink(entry.path(), templateRoot_ / entry.path().filename());
        // A real directory next to the links. The templates written here land in the temporary
        // tree and never in the packaged one.
        fs::create_directory(templateRoot_ / "TestUnits");
        std::ifstream in(packaged / "Prefab/Unit/Swordsman.prefab");
        const nlohmann::json swordsman = nlohmann::json::parse(in);
        // Describes a child object with one capsule mesh renderer, in the prefab's JSON form. An
        // empty tag is left out of the JSON altogether, which gives an untagged child.
        auto renderer = [](const std::string& name, const std::string& tag) {
            nlohmann::json fields = nlohmann::json::object();
            fields["mesh"] = "capsule";
            fields["materials"] = nlohmann::json::array({"Materials/Unit/Swordsman"});
            nlohmann::json component = nlohmann::json::object();
            component["type"] = "engine.MeshRenderer";
            component["fields"] = fields;
            nlohmann::json child = nlohmann::json::object();
            child["name"] = name;
            if (!tag.empty()) child["tag"] = tag;
            child["components"] = nlohmann::json::array({component});
            return child;
        };
        // Glow carries the Effect tag and Shadow has none, so one template covers both special
        // cases: a renderer that is switched off during refusal and one that the drag leaves out
        // of its lists.
        nlohmann::json effect = swordsman;
        effect["children"].push_back(renderer("Glow", "Effect"));
        effect["children"].push_back(renderer("Shadow", ""));
        std::ofstream(templateRoot_ / "TestUnits/EffectUnit.prefab") << effect.dump(1);
        nlohmann::json noCapsule = swordsman;
        // The child stays and loses its components. A lookup by name still succeeds, and the
        // failure under test is the missing capsule, not a missing object.
        for (auto& child : noCapsule["children"])
            if (child["name"] == "AttackTrigger") child["components"] = nlohmann::json::array();
        std::ofstream(templateRoot_ / "TestUnits/NoTrigger.prefab") << noCapsule.dump(1);
        // The root changes after the files are written. Each ofstream is a temporary that closes
        // at the end of its statement, so both templates are complete on disk by now.
        engine::Resources::SetRoot(templateRoot_);
    }

    // ---- pointer ----

    // Presses on a cell and moves to a world point without releasing.
    void HoldDrag(int tid, const engine::Vector3& world, int steps = 8) {
        // The target is remembered in heldAt_ because the later pointer-up needs a position.
        // MoveHeld and Release continue the press begun here and make no sense without it.
        const engine::Vector2 to = ScreenPoint(world);
        PressAndMove(ScreenCenter(cells_.at(tid)), to, steps);
        heldAt_ = to;
    }
    void MoveHeld(const engine::Vector3& world) {
        heldAt_ = ScreenPoint(world);
        engine::EventSystem::InjectPointerMove(heldAt_);
        Step();
    }
    void Release() {
        // Releases wherever heldAt_ says. A test that injects its own pointer move must update
        // heldAt_ as well, or the drop would happen at the earlier point.
        engine::EventSystem::InjectPointerUp(heldAt_);
        Step();
    }
    // A whole drag in one call: press on the cell, move, release. Tests that need to look at the
    // unit in mid-drag use HoldDrag and Release instead.
    void Drag(int tid, const engine::Vector3& world) { DragTo(cells_.at(tid), world); }
    UnitPickDragHandler* Handler(int tid) { return cells_.at(tid)->GetComponent<UnitPickDragHandler>(); }

    // ---- the field ----

    static std::vector<int> PlayerIds() {
        // Keeps the order in which GetCharacters returns the units. The comparisons with a vector
        // therefore check order and duplicates as well as membership.
        std::vector<int> ids;
        for (CharacterFSMController* unit : PublicMethod::GetCharacters(ECampSort::Player))
            ids.push_back(unit->UnitTableIndex());
        return ids;
    }
    // Returns the first player unit with this id, or null when there is none. Most tests use the
    // result directly, having checked the placement first or relying on the drag before it.
    static CharacterFSMController* PlayerUnit(int tid) {
        for (CharacterFSMController* unit : PublicMethod::GetCharacters(ECampSort::Player))
            if (unit->UnitTableIndex() == tid) return unit;
        return nullptr;
    }
    static int Budget() { return StageMainController::currentStageMineral.value(); }
    // Builds a fresh object and loads it, so a test sees what was really saved and not what the
    // presenter holds in memory. The key is the stage and difficulty current at the time of the
    // call.
    static StageUnitPickSaveData StoredPlacement() {
        StageUnitPickSaveData data(GameSaveData::Data().currentStageTID, GameSaveData::Data().currentDifficulty);
        data.Load();
        return data;
    }
    // Writes a placement as an earlier visit would have left it. The order of the list is kept,
    // and it matters: reloading spends the budget from the front.
    static void StorePlacement(const std::vector<std::pair<int, engine::Vector3>>& units) {
        StageUnitPickSaveData data(GameSaveData::Data().currentStageTID, GameSaveData::Data().currentDifficulty);
        for (const auto& [tid, p] : units) data.AddUnitPickInfo(tid, p.x, p.y, p.z);
        ASSERT_TRUE(data.Save());
    }

    // The cells share this one material, and the tests compare pointers with it to tell whether
    // the refusal look is on.
    std::shared_ptr<engine::Material> notInstall_ = std::make_shared<engine::Material>("NotInstall");
    engine::GameObject* ground_ = nullptr;
    engine::GameObject* installGround_ = nullptr;
    engine::GameObject* pickCollider_ = nullptr;
    engine::GameObject* panel_ = nullptr;
    engine::GameObject* ingamePanel_ = nullptr;
    StageMainUnitPickPresenter* presenter_ = nullptr;
    GamePopup* notifyPopup_ = nullptr;
    // Cell objects by unit id. The scene owns them; the map just holds pointers.
    std::map<int, engine::GameObject*> cells_;
    engine::Vector2 heldAt_;
    fs::path templateRoot_;
};

// ---- costs and drops ----

TEST_F(DeploymentTest, CostIsTheAbsoluteMineralAndOneWithoutARow) {
    EXPECT_EQ(PublicMethod::GetUnitPickCost(1), 3);
    EXPECT_EQ(PublicMethod::GetUnitPickCost(101), 1);  // an enemy id: no roster row
    // A negative cost in the table counts by its size, so -6 costs 6. Without that, placing the
    // unit would raise the budget.
    UiRow(2)->Mineral = -6;
    EXPECT_EQ(PublicMethod::GetUnitPickCost(2), 6);
}

TEST_F(DeploymentTest, UnitModelsAndTeamColour) {
    engine::LogCapture log;
    // Id 999 has no row, so both ways of making a unit must return null. Ending a drag without an
    // object must report failure rather than touch the null pointer.
    EXPECT_EQ(PublicMethod::InstallPlayer_BeginDrag(999), nullptr);
    EXPECT_TRUE(log.Contains("Unit Table에 존재하지 않은 id 입니다. tid:999"));
    EXPECT_EQ(PublicMethod::CreateObject_Unit(999, nullptr, false), nullptr);
    EXPECT_FALSE(PublicMethod::InstallPlayer_EndDrag(1, nullptr));

    auto* parent = engine::GameObject::Create("Preview");
    engine::GameObject* model = PublicMethod::CreateObject_Unit(1, parent->transform(), false);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->transform()->parent(), parent->transform());
    EXPECT_TRUE(log.Contains("CreateObject_Unit(), ModelTemplate:Prefab/Unit/Swordsman, hasObject:True"));

    PublicMethod::SetBlueTeamColor(model);
    // The true argument also finds renderers on inactive children, so a hidden part of the model
    // cannot escape the team colour check.
    const auto skinned = model->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_FALSE(skinned.empty());
    for (engine::SkinnedMeshRenderer* renderer : skinned)
        EXPECT_EQ(renderer->material()->GetColor("_SubColor"), AppDefine::blueTeamColor);
    // Plain mesh renderers (eyes, face) keep their own colour.
    for (engine::MeshRenderer* renderer : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The kind check leaves out renderers that are not plain meshes, since the skinned ones
        // were just shown to be blue. Materials without _SubColor have nothing to compare.
        if (renderer->kind() == engine::MeshRendererKind::Mesh && renderer->material() &&
            renderer->material()->HasProperty("_SubColor")) {
            EXPECT_NE(renderer->material()->GetColor("_SubColor"), AppDefine::blueTeamColor);
        }
    }
    PublicMethod::SetUnitTeamColor(nullptr, AppDefine::redTeamColor);  // nothing to colour
}

TEST_F(DeploymentTest, DropPlacesOnlyOnInstallGround) {
    struct Case {
        const char* name;
        engine::Vector3 drop;
        bool placed;
    };
    const Case cases[] = {
        {"install ground", kInstallA, true},
        {"plain ground", kOnGround, false},
        {"nothing", kNowhere, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one field, so each starts by removing the unit of the one before.
        // Clearing refunds its cost, and for that reason the budget is set to 10 after the clear
        // and not ahead of it.
        presenter_->ClearUnitPick();
        StageMainController::currentStageMineral = 10;
        const int pausesBefore = camera_.pauses;
        Drag(1, c.drop);
        // A drag pauses the camera exactly once and resumes it on release, whether or not the unit
        // was placed. The handler must also drop its object and its ground flag, or the next drag
        // would start with stale state.
        EXPECT_EQ(camera_.pauses, pausesBefore + 1);
        EXPECT_EQ(camera_.resumes, camera_.pauses);
        EXPECT_EQ(Handler(1)->draggingObject.get(), nullptr);
        EXPECT_FALSE(Handler(1)->isInstalledGround.value());
        if (c.placed) {
            ASSERT_EQ(PlayerIds(), std::vector<int>{1});
            CharacterFSMController* unit = PlayerUnit(1);
            ASSERT_NE(unit, nullptr);
            // Unit 1 costs 3, so 10 becomes 7. The horizontal position has a wider tolerance
            // because the drop point travels through screen space and back.
            EXPECT_EQ(Budget(), 7);
            EXPECT_NEAR(unit->transform()->position().x, kInstallA.x, 0.05f);
            EXPECT_NEAR(unit->transform()->position().y, kInstallA.y, 0.01f);
            EXPECT_TRUE(unit->gameObject()->activeSelf());
            EXPECT_EQ(unit->gameObject()->layer(), engine::LayerMask::NameToLayer("Unit"));
            auto* body = unit->GetComponent<engine::Rigidbody>();
            // A placed unit is parked until the battle: no gravity, a frozen body, no navigation
            // and no attack trigger. StartBattle and the release test below check how it is set
            // free.
            EXPECT_FALSE(body->useGravity());
            EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
            EXPECT_FALSE(unit->GetComponent<engine::NavAgent>()->enabled());
            engine::Transform* trigger = unit->transform()->Find("AttackTrigger");
            ASSERT_NE(trigger, nullptr);
            EXPECT_FALSE(trigger->GetComponent<engine::CapsuleCollider>()->enabled());
        } else {
            EXPECT_TRUE(PlayerIds().empty());
            EXPECT_EQ(Budget(), 10);
            // Counts inactive units too, so a preview that was merely hidden instead of destroyed
            // would fail here.
            EXPECT_TRUE(engine::FindObjectsOfType<CharacterFSMController>(true).empty());
        }
    }
}

TEST_F(DeploymentTest, BudgetPaysExactlyAndRefusesWhatItCannot) {
    // Covers the edge of the budget: a cost of 10 against 10 is accepted and leaves 0, and then
    // even a cost of 1 is refused. The refused unit must leave no object behind.
    UiRow(1)->Mineral = 10;
    UiRow(2)->Mineral = 1;
    Drag(1, kInstallA);
    EXPECT_EQ(Budget(), 0);
    EXPECT_EQ(PlayerIds(), std::vector<int>{1});
    Drag(2, kInstallB);
    EXPECT_EQ(Budget(), 0);
    EXPECT_EQ(PlayerIds(), std::vector<int>{1});
    EXPECT_EQ(engine::FindObjectsOfType<CharacterFSMController>(true).size(), 1u);
}

TEST_F(DeploymentTest, OverOtherGroundTheUnitShowsTheRefusalMaterial) {
    UseTestTemplates();
    UnitRow(1)->ModelTemplate = "TestUnits/EffectUnit";
    HoldDrag(1, kOnGround);
    UnitPickDragHandler* handler = Handler(1);
    ASSERT_NE(handler->draggingObject.get(), nullptr);
    EXPECT_TRUE(handler->draggingObject->activeSelf());
    ASSERT_FALSE(handler->rendererDic.empty());
    // Each list pairs a renderer with its material. Glow is the single effect entry, and Shadow
    // must appear in neither list, so its look is untouched during the drag.
    ASSERT_EQ(handler->effectRendererDic.size(), 1u);
    EXPECT_EQ(handler->effectRendererDic[0].first->gameObject()->name(), "Glow");
    for (auto& [renderer, material] : handler->rendererDic) {
        EXPECT_NE(renderer->gameObject()->name(), "Shadow");
        EXPECT_EQ(renderer->material(), notInstall_) << renderer->gameObject()->name();
    }
    // Effects are switched off over forbidden ground, whereas ordinary renderers get the refusal
    // material.
    EXPECT_FALSE(handler->effectRendererDic[0].first->enabled());
    EXPECT_FALSE(handler->isInstalledGround.value());

    // Moving onto install ground has to undo both changes: every renderer gets back its own
    // remembered material, and the effect is enabled again.
    MoveHeld(kInstallA);
    EXPECT_TRUE(handler->isInstalledGround.value());
    for (auto& [renderer, material] : handler->rendererDic) EXPECT_EQ(renderer->material(), material);
    EXPECT_TRUE(handler->effectRendererDic[0].first->enabled());

    // Going back to plain ground before the release shows that the last position decides, not that
    // the drag once crossed valid ground. The lists must be empty afterwards, as their renderers
    // belong to a discarded unit.
    MoveHeld(kOnGround);
    Release();
    EXPECT_TRUE(PlayerIds().empty());
    EXPECT_EQ(Budget(), 10);
    EXPECT_TRUE(handler->rendererDic.empty());
}

TEST_F(DeploymentTest, BackOverTheRosterTheUnitHidesAndIsNotPlaced) {
    HoldDrag(1, kInstallA);
    engine::GameObject* unit = Handler(1)->draggingObject.get();
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->activeSelf());
    // The target is a cell and not a world point, so MoveHeld does not fit and heldAt_ is updated
    // by hand. The unit should be hidden but still alive here, which is why the pointer is read
    // before the release.
    heldAt_ = ScreenCenter(cells_.at(2));
    engine::EventSystem::InjectPointerMove(heldAt_);
    Step();
    EXPECT_FALSE(unit->activeSelf());
    Release();
    EXPECT_TRUE(engine::FindObjectsOfType<CharacterFSMController>(true).empty());
    EXPECT_EQ(Budget(), 10);
    EXPECT_EQ(camera_.resumes, camera_.pauses);
}

TEST_F(DeploymentTest, ARefusedDragHasNoOtherEffect) {
    UseTestTemplates();
    UnitRow(3)->ModelTemplate = "TestUnits/NoTrigger";
    Drag(1, kInstallA);
    ASSERT_EQ(PlayerIds(), std::vector<int>{1});
    // The counts are taken after the successful drag. Since they must not move below, a refusal
    // has to come before the camera is paused.
    const int pauses = camera_.pauses;
    const int resumes = camera_.resumes;

    struct Case {
        const char* name;
        int tid;
        const char* log;
    };
    const Case cases[] = {
        {"already placed", 1, "이미 설치된 유닛 입니다. unitTID:1"},
        {"not open yet", 5, "unit 5 is not open yet"},
        {"no capsule", 3, "has no \"AttackTrigger\" capsule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // The drop point is free install ground, and unit 3 would cost 4 of the remaining 7.
        // Neither place nor budget can explain that refusal, which leaves the missing capsule.
        Drag(c.tid, kInstallB);
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(PlayerIds(), std::vector<int>{1});
        EXPECT_EQ(Budget(), 7);
        EXPECT_EQ(camera_.pauses, pauses);
        EXPECT_EQ(camera_.resumes, resumes);
        EXPECT_EQ(engine::FindObjectsOfType<CharacterFSMController>(true).size(), 1u);
        EXPECT_NEAR(PlayerUnit(1)->transform()->position().x, kInstallA.x, 0.05f);
    }
}

// ---- scene data ----

struct FieldErrors : engine::ReadContext {
    // Resolves nothing and collects messages, so a test can count the errors of one read. Reading
    // the material still works, because it goes by resource path and not by scene object.
    engine::GameObject* ResolvePath(std::string_view) override { return nullptr; }
    void Error(const std::string& message) override { errors.push_back(message); }
    std::vector<std::string> errors;
};

TEST_F(DeploymentTest, SceneDataNamesEveryFieldAndReadsTheMaterialByPath) {
    const engine::TypeInfo* panel = engine::TypeRegistry::Find("BattleGame.StageMainUnitPickPresenter");
    ASSERT_NE(panel, nullptr);
    // Scene data refers to fields and methods by these strings. A member renamed in the
    // registration would no longer match the scene, so the names are checked one by one.
    for (const char* field : {"ingamePanel", "battleStart", "clearUnitPickButton", "loadUnitPickButton",
                              "mineralAdButton", "mineralText"})
        EXPECT_NE(panel->FindField(field), nullptr) << field;
    for (const char* method : {"StartBattle", "ClearUnitPick", "LoadUnitPick"})
        EXPECT_NE(panel->FindMethod(method), nullptr) << method;
    const engine::TypeInfo* drag = engine::TypeRegistry::Find("BattleGame.UnitPickDragHandler");
    ASSERT_NE(drag, nullptr);
    for (const char* field : {"unitTID", "notInstallCharacterMaterial", "scrollRect", "draggingObject"})
        EXPECT_NE(drag->FindField(field), nullptr) << field;

    UnitPickDragHandler* handler = Handler(1);
    const engine::FieldInfo* material = drag->FindField("notInstallCharacterMaterial");
    FieldErrors ctx;
    material->read(handler, engine::Json("Materials/Unit/Swordsman"), ctx);
    EXPECT_TRUE(ctx.errors.empty());
    ASSERT_NE(handler->notInstallCharacterMaterial, nullptr);
    // Equal pointers show that the field gets the shared loaded material and not a copy.
    EXPECT_EQ(handler->notInstallCharacterMaterial, engine::Material::Load("Materials/Unit/Swordsman"));

    // A path that does not exist and a value of the wrong type must each report one error. A JSON
    // null is different: it is a legal value that empties the field.
    for (const engine::Json& bad : {engine::Json("Materials/NoSuchMaterial"), engine::Json(3)}) {
        FieldErrors badCtx;
        material->read(handler, bad, badCtx);
        EXPECT_EQ(badCtx.errors.size(), 1u) << bad.dump();
    }
    material->read(handler, engine::Json(nullptr), ctx);
    EXPECT_EQ(handler->notInstallCharacterMaterial, nullptr);
}

// ---- the panel ----

TEST_F(DeploymentTest, PanelShowsTheBudgetAndClearGivesCostsBack) {
    EXPECT_EQ(presenter_->mineralText->text, "10");
    EXPECT_FALSE(presenter_->clearUnitPickButton->gameObject()->activeSelf());
    EXPECT_FALSE(presenter_->loadUnitPickButton->gameObject()->activeSelf());  // nothing stored
    EXPECT_TRUE(pickCollider_->activeSelf());
    EXPECT_EQ(video_.boundButton, presenter_->mineralAdButton.get());

    Drag(1, kInstallA);
    Drag(3, kInstallB);
    // The label and the clear button follow on a later frame, hence the step. The costs are 3 and
    // 4, so 10 goes down to 3.
    Step();
    EXPECT_EQ(Budget(), 3);
    EXPECT_EQ(presenter_->mineralText->text, "3");
    ASSERT_TRUE(presenter_->clearUnitPickButton->gameObject()->activeSelf());

    Tap(presenter_->clearUnitPickButton->gameObject());
    EXPECT_EQ(Budget(), 10);
    EXPECT_TRUE(PlayerIds().empty());
    Step();
    EXPECT_FALSE(presenter_->clearUnitPickButton->gameObject()->activeSelf());
    EXPECT_EQ(presenter_->mineralText->text, "10");

    panel_->SetActive(false);
    // Hiding the panel has to undo what showing it did: the collider goes off and the video lets
    // go of the button.
    EXPECT_FALSE(pickCollider_->activeSelf());
    EXPECT_EQ(video_.boundButton, nullptr);
}

TEST_F(DeploymentTest, TapRefundsOnlyAPlacedUnitWhileThePanelShows) {
    CharacterFSMController* enemy = AddUnit(101, ECampSort::Enemy, {8, 0, 2});
    ASSERT_NE(enemy, nullptr);
    PublicMethod::InstallCharacter(ECampSort::Enemy);
    Step();
    Drag(1, kInstallA);
    ASSERT_EQ(Budget(), 7);

    // Neither an enemy nor bare ground may give minerals back. The enemy is installed in the same
    // way as a real one, so it is told apart by camp and not by its set-up.
    TapScreen(ScreenPoint(enemy->transform()->position()));
    TapScreen(ScreenPoint(kOnGround + engine::Vector3{0, 0, -3}));
    EXPECT_EQ(Budget(), 7);
    EXPECT_EQ(PublicMethod::GetCharacterCount(ECampSort::Enemy), 1);
    ASSERT_EQ(PlayerIds(), std::vector<int>{1});

    // With the panel hidden a tap on the player's own unit must do nothing. The same tap after
    // showing the panel refunds 3, from 7 to 10, which proves that it was aimed correctly.
    panel_->SetActive(false);
    TapScreen(ScreenPoint(PlayerUnit(1)->transform()->position()));
    EXPECT_EQ(Budget(), 7);
    ASSERT_EQ(PlayerIds(), std::vector<int>{1});

    panel_->SetActive(true);
    Step();
    TapScreen(ScreenPoint(PlayerUnit(1)->transform()->position()));
    EXPECT_EQ(Budget(), 10);
    EXPECT_TRUE(PlayerIds().empty());
    EXPECT_EQ(PublicMethod::GetCharacterCount(ECampSort::Enemy), 1);
}

TEST_F(DeploymentTest, BudgetVideoAddsTheWholePartOfCapacityTimesFactor) {
    GameSaveData::Data().currentStageTID = 16;
    GameSaveData::Data().currentDifficulty = 2;  // capacity 50, factor 0.3
    StageMainController::currentStageMineral = 0;
    video_.Reward();
    // 50 times 0.3 gives 15 for each video, and the second one adds to the first instead of
    // replacing it.
    EXPECT_EQ(Budget(), 15);
    video_.Reward();
    EXPECT_EQ(Budget(), 30);

    GameSaveData::Data().currentStageTID = 999;  // no row: nothing
    engine::LogCapture log;
    video_.Reward();
    EXPECT_EQ(Budget(), 30);
    EXPECT_TRUE(log.Contains("OnAdsRewardBasedVideoRewarded, currentStageTID:999"));

    panel_->SetActive(false);
    // Goes back to a stage that does pay. The unchanged 30 can then be put down to the hidden
    // panel and not to a missing row.
    GameSaveData::Data().currentStageTID = 16;
    video_.Reward();
    EXPECT_EQ(Budget(), 30);
}

// ---- starting the battle ----

TEST_F(DeploymentTest, StartWithoutUnitsOnlyNotifies) {
    engine::LogCapture log;
    Tap(presenter_->battleStart->gameObject());
    EXPECT_TRUE(notifyPopup_->gameObject()->activeSelf());
    EXPECT_EQ(notifyPopup_->text->text, Localization::GetText("Msg_BattleStart_CheckUnitCount"));
    // The popup closes by itself, within 1.1 seconds. A refused start changes nothing else: no
    // placement is stored, the install ground stays and the button can be pressed again.
    StepSeconds(1.1f);
    EXPECT_FALSE(notifyPopup_->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("하나 이상의 플레이어 캐릭터가 배치 되어야 합니다."));
    EXPECT_FALSE(StoredPlacement().IsValid());
    EXPECT_TRUE(installGround_->activeSelf());
    EXPECT_FALSE(FieldInfoForTest::Instance()->FieldInitFlag);
    EXPECT_TRUE(presenter_->battleStart->interactable);
}

TEST_F(DeploymentTest, StartStoresThePlacementAndReleasesTheUnitsOnce) {
    CharacterFSMController* enemy = AddUnit(101, ECampSort::Enemy, {8, 0, 2});
    PublicMethod::InstallCharacter(ECampSort::Enemy);
    // Unit 2 goes first on purpose. The stored order is then 2, 1, which a list sorted by id would
    // not give.
    Drag(2, kInstallB);
    Drag(1, kInstallA);
    // Positions are read before the tap, because the start releases the units and they may move
    // afterwards.
    const engine::Vector3 at2 = PlayerUnit(2)->transform()->position();
    const engine::Vector3 at1 = PlayerUnit(1)->transform()->position();

    Tap(presenter_->battleStart->gameObject());
    const StageUnitPickSaveData stored = StoredPlacement();
    ASSERT_EQ(stored.unitPickInfoList.size(), 2u);
    EXPECT_EQ(stored.unitPickInfoList[0].unitTID, 2);  // scene order
    EXPECT_FLOAT_EQ(stored.unitPickInfoList[0].posx, at2.x);
    EXPECT_FLOAT_EQ(stored.unitPickInfoList[0].posy, at2.y);
    EXPECT_FLOAT_EQ(stored.unitPickInfoList[0].posz, at2.z);
    EXPECT_EQ(stored.unitPickInfoList[1].unitTID, 1);
    EXPECT_FLOAT_EQ(stored.unitPickInfoList[1].posx, at1.x);

    EXPECT_FALSE(installGround_->activeSelf());
    // The battle's own set-up takes the bodies over from here; gravity and navigation stay on.
    for (CharacterFSMController* unit : {PlayerUnit(1), PlayerUnit(2), enemy}) {
        EXPECT_TRUE(unit->GetComponent<engine::Rigidbody>()->useGravity());
        EXPECT_TRUE(unit->GetComponent<engine::NavAgent>()->enabled());
    }
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    EXPECT_TRUE(field->FieldInitFlag);
    EXPECT_EQ(field->PlayerCamp.size(), 2u);
    EXPECT_FALSE(presenter_->battleStart->interactable);

    // Clears the flag and calls StartBattle directly, past the disabled button. The flag staying
    // false shows that the presenter itself refuses a second start.
    field->FieldInitFlag = false;
    presenter_->StartBattle();
    EXPECT_FALSE(field->FieldInitFlag);
}

TEST_F(DeploymentTest, ReleaseFreesTheBodiesOfBothCamps) {
    CharacterFSMController* enemy = AddUnit(101, ECampSort::Enemy, {8, 0, 2});
    PublicMethod::InstallCharacter(ECampSort::Enemy);
    EXPECT_EQ(enemy->GetComponent<engine::Rigidbody>()->constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(enemy->gameObject()->layer(), engine::LayerMask::NameToLayer("Unit"));
    Drag(1, kInstallA);
    // Calls the release step without the presenter, so its own effect on the constraints can be
    // seen before the battle's set-up changes them. Rotation stays frozen and movement is free.
    PublicMethod::InstallPlayer_StartBattle();
    for (CharacterFSMController* unit : {PlayerUnit(1), enemy}) {
        auto* body = unit->GetComponent<engine::Rigidbody>();
        EXPECT_TRUE(body->useGravity());
        EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeRotation);
        EXPECT_TRUE(unit->GetComponent<engine::NavAgent>()->enabled());
    }
}

// ---- reloading a placement ----

TEST_F(DeploymentTest, ReloadPlacesStoredUnitsInOrderWithinTheBudget) {
    StorePlacement({{1, kInstallA}, {3, kInstallB}, {2, kInstallC}});
    StageMainController::currentStageMineral = 6;  // the stage's budget shrank
    Drag(4, kInstallA);
    ASSERT_EQ(Budget(), 2);

    Tap(presenter_->loadUnitPickButton->gameObject());  // hidden at start: nothing stored then
    EXPECT_EQ(PlayerIds(), std::vector<int>{4});

    // Unit 4 is removed first and its 4 comes back, so 2 becomes 6. Unit 1 takes 3, unit 3 costs 4
    // and is skipped, and unit 2 takes the last 3. Loading does not stop at the first unit that is
    // too dear.
    presenter_->LoadUnitPick();
    EXPECT_EQ(PlayerIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Budget(), 0);
    // The tolerance is much tighter than after a drag, since the position comes from stored
    // numbers and not from a pointer.
    EXPECT_NEAR(PlayerUnit(2)->transform()->position().x, kInstallC.x, 1e-4f);
    EXPECT_NEAR(PlayerUnit(2)->transform()->position().z, kInstallC.z, 1e-4f);
    EXPECT_EQ(PlayerUnit(1)->GetComponent<engine::Rigidbody>()->constraints(), engine::RigidbodyConstraints::FreezeAll);
}

TEST_F(DeploymentTest, ReloadSkipsWhatItCannotPlaceAndChargesNothingForIt) {
    UseTestTemplates();
    struct Case {
        const char* name;
        std::pair<int, engine::Vector3> bad;
        int budget;
        std::function<void()> prepare;
        const char* log;
    };
    const Case cases[] = {
        {"no template", {3, kInstallB}, 10, [] { UnitRow(3)->ModelTemplate = "Prefab/Unit/NoSuchUnit"; },
         "unit 3 cannot be created"},
        {"no capsule", {3, kInstallB}, 10, [] { UnitRow(3)->ModelTemplate = "TestUnits/NoTrigger"; },
         "unit 3 cannot be created"},
        {"not open", {5, kInstallB}, 10, [] {}, "unit 5 is not open"},
        {"repeated", {1, kInstallB}, 10, [] {}, "unit 1 is stored twice"},
        {"off the install ground", {2, kOnGround}, 10, [] {}, "is off the install ground"},
        {"over the budget", {3, kInstallB}, 5, [] {}, "unit 3 costs 4, over the budget 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter_->ClearUnitPick();
        c.prepare();
        // Unit 1 comes first and takes 3. The bad entry then meets 7 of 10, enough for its cost,
        // or 2 of 5 in the last case, where unit 3 costs 4.
        StorePlacement({{1, kInstallA}, c.bad});
        StageMainController::currentStageMineral = c.budget;
        engine::LogCapture log;
        presenter_->LoadUnitPick();
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(PlayerIds(), std::vector<int>{1});
        EXPECT_EQ(Budget(), c.budget - 3);
        EXPECT_EQ(engine::FindObjectsOfType<CharacterFSMController>(true).size(), 1u);
        // Puts unit 3's template back. The over-budget case needs a unit that could be created, or
        // it would fail for the wrong reason.
        UnitRow(3)->ModelTemplate = "Prefab/Unit/Guardian";
    }
}

TEST_F(DeploymentTest, AStoredPlacementOffersTheReloadButtonOnTheNextVisit) {
    StorePlacement({{1, kInstallA}});
    auto* go = engine::GameObject::Create("SecondPanel");
    auto* second = go->AddComponent<StageMainUnitPickPresenter>();
    // The other references stay empty, so the presenter has to cope without them. The button is
    // assigned before the step, in time for the presenter's first frame.
    second->loadUnitPickButton = UiButton("LoadAgain", {1000, 460});
    Step();
    EXPECT_TRUE(second->loadUnitPickButton->gameObject()->activeSelf());
    Tap(second->loadUnitPickButton->gameObject());
    EXPECT_EQ(PlayerIds(), std::vector<int>{1});
    EXPECT_EQ(Budget(), 7);
}

}  // namespace
}  // namespace stage_test

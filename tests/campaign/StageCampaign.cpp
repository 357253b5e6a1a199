/*
 * Drives whole stage battles through the game's own scenes, panel and save record, by stepping the
 * engine frame by frame. Open must come first, then OpenStage, then Plan with the stage's budget,
 * then Fight, which hands Plan's placement to the deployment panel and steps until the result
 * event. The process-wide save record ties these together: OpenStage writes the stage and
 * difficulty into it, Fight reads them back, and SpendGems and ActivateStatues change what later
 * battles start with. The remaining calls settle, unload and count what a battle leaves behind,
 * and Close returns the shared state to its defaults.
 */
#include "campaign/StageCampaign.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/AppTypes.h"
#include "app/GameEvents.h"
#include "app/GameServices.h"
#include "app/SceneLoader.h"
#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "app/data/RuleServices.h"
#include "app/data/StageRules.h"
#include "app/data/StageUnitPickSaveData.h"
#include "app/data/UnitRules.h"
#include "battle/BattleTypes.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "stage/StageTypes.h"
#include "stage/play/StageMainController.h"
#include "stage/play/StageMainUnitPickPresenter.h"
#include "stage/play/UnitPlacement.h"

namespace campaign {

using namespace BattleGame;

namespace {

// Every wait here is a number of these fixed steps, so time limits are in game time and do not
// depend on how fast the machine runs.
constexpr float kFrame = 1.0f / 60.0f;
// A stage's screens come within a few frames; this much is a stall.
constexpr int kOpenFrames = 600;

// The install ground of every stage: x -17 to -9, z -7 to 7 (the enemy stands at +x). Units keep
// half a metre from its edges and 1.5 m from each other.
constexpr float kFrontX = -10.0f;
// The gap between columns and the spacing within one both stay above the 1.5 m that units need. A
// second column behind the back line lands at -14.6 - 1.8 = -16.4, still inside the half-metre
// margin at -16.5.
constexpr float kColumnGap = 1.8f;
constexpr float kBackX = -14.6f;
constexpr float kHalfDepth = 6.4f;
constexpr float kSpacing = 1.6f;
constexpr float kGroundY = 0.05f;
// The + 1 counts both ends: 12.8 m of depth at 1.6 m spacing is 8 gaps, hence 9 units.
constexpr int kPerColumn = static_cast<int>(2 * kHalfDepth / kSpacing) + 1;

int Cost(int tid) {
    return PublicMethod::GetUnitPickCost(tid);
}

// An id without a table row counts as melee.
bool IsRanged(int tid) {
    const UnitTable* row = UnitTable::Get(tid);
    return row && row->AttackSort == 1;
}

// Hit points times damage per second at the saved level: a rough worth of a unit in a fight.
double Strength(int tid) {
    // The cast on the first factor makes the whole product a double, so large hit points times
    // damage cannot overflow an integer.
    return static_cast<double>(PublicMethod::GetUnitHp(tid)) * PublicMethod::GetUnitDamage(tid) *
           PublicMethod::GetUnitAttackSpeed(tid);
}

// `count` units in columns from `x` backwards, each column spread evenly across the ground.
std::vector<engine::Vector3> Columns(int count, float x) {
    // Nine units get a step of 12.8 / 8 = 1.6 m and run from z -6.4 to 6.4. Five would get 3.2 m,
    // so the 3 m cap applies and they stand from -6 to 6. A tenth unit starts a second column 1.8
    // m further back, alone at z 0; the n > 1 test spares it a division by zero.
    std::vector<engine::Vector3> out;
    for (int first = 0; first < count; first += kPerColumn) {
        const int n = std::min(kPerColumn, count - first);
        const float column = x - kColumnGap * static_cast<float>(first / kPerColumn);
        const float step = n > 1 ? std::min(2 * kHalfDepth / static_cast<float>(n - 1), 3.0f) : 0.0f;
        const float z0 = -step * static_cast<float>(n - 1) / 2;
        for (int i = 0; i < n; ++i) out.push_back({column, kGroundY, z0 + step * static_cast<float>(i)});
    }
    return out;
}

StageMainController* Controller() {
    auto all = engine::FindObjectsOfType<StageMainController>();
    return all.empty() ? nullptr : all.front();
}

// Skips a presenter that exists but is not active and enabled. Null therefore means the panel
// cannot be used yet, which OpenStage polls on and Fight refuses.
StageMainUnitPickPresenter* PickPresenter() {
    for (auto* p : engine::FindObjectsOfType<StageMainUnitPickPresenter>())
        if (p->isActiveAndEnabled()) return p;
    return nullptr;
}

// Leaves out units flagged dead that are still in the camp's list.
int Alive(ECampSort camp) {
    int n = 0;
    for (CharacterFSMController* unit : PublicMethod::GetCharacters(camp))
        if (!unit->ObjDataBaseProperty.DeadFlag) ++n;
    return n;
}

}  // namespace

const std::vector<Strategy>& Strategies() {
    // The order matters to a caller that tries them in turn: the three picks with ranged units
    // held back come first, then the same three in one front line.
    static const std::vector<Strategy> all = {
        {Pick::StrongestFirst, Layout::MeleeFrontRangedBack}, {Pick::ManyCheap, Layout::MeleeFrontRangedBack},
        {Pick::BestValue, Layout::MeleeFrontRangedBack},      {Pick::StrongestFirst, Layout::FrontLine},
        {Pick::ManyCheap, Layout::FrontLine},                 {Pick::BestValue, Layout::FrontLine},
    };
    return all;
}

std::string StrategyName(const Strategy& s) {
    const char* pick = s.pick == Pick::StrongestFirst ? "strongest first" : s.pick == Pick::ManyCheap ? "many cheap" : "best value";
    const char* layout = s.layout == Layout::FrontLine ? "front line" : "melee front, ranged back";
    return engine::Format("{0}, {1}", pick, layout);
}

std::string Describe(const EngineCounts& c) {
    return engine::Format("objects {0}, components {1} ({2} in the frame loop), routines {3}, invokes {4}, "
                          "watches {5}, pending destroys {6}, scenes {7}",
                          c.gameObjects, c.components, c.frameComponents, c.routines, c.invokes, c.watches,
                          c.pendingDestroys, c.scenes);
}

bool StageCampaign::Open(const std::filesystem::path& dataDir, std::uint32_t seed, std::string* why) {
    dataDir_ = dataDir;
    engine::EngineConfig config;
    config.resourcesRoot = BATTLEGAME_RESOURCES_DIR;
    config.dataDir = dataDir;
    config.seed = seed;
    engine::Engine::Init(config);
    // Set as soon as the engine is up, so that Close still shuts it down when a later step makes
    // Open return false.
    opened_ = true;
    RegisterAppTypes();
    RegisterBattleTypes();
    RegisterStageTypes();
    InstallGameServices();  // the stage opens through the loading screen
    // Tables are process-wide, so those of an earlier run are dropped before loading.
    GameDataGenerator().Unload();
    if (!GameDataGenerator().Initialize([](std::string_view path) { return engine::Resources::LoadText(path); })) {
        *why = "the design tables could not be loaded";
        return false;
    }
    // The record is shared by the whole process; writing a default-constructed one over it removes
    // progress left by an earlier campaign.
    if (!GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson())) {
        *why = "the save record could not be reset";
        return false;
    }
    engine::GameObject* go = engine::GameObject::Create("SceneLoader");
    // The loader has to outlive the scenes it swaps, and it serves each later OpenStage.
    engine::DontDestroyOnLoad(go);
    go->AddComponent<SceneLoader>();
    Step();
    return true;
}

void StageCampaign::Close() {
    // Makes a second Close, or one without an Open, do nothing.
    if (!opened_) return;
    opened_ = false;
    // The engine goes down before the tables, record and services are reset, so objects being torn
    // down do not find them already gone.
    engine::Engine::Shutdown();
    GameDataGenerator().Unload();
    GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson());
    SetSceneLoaderService(nullptr);
    SetPopupService(nullptr);
    SetTextService(nullptr);
    engine::Resources::SetRoot({});
    engine::Application::SetPersistentDataPath({});
}

void StageCampaign::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(kFrame);
}

bool StageCampaign::OpenStage(int stageTID, int difficulty, std::string* why) {
    GameSaveData& record = GameSaveData::Data();
    // Fight later uses these two fields as the key of the stored placement, so they must not
    // change between OpenStage and Fight.
    record.currentStageTID = stageTID;
    record.currentDifficulty = difficulty;
    const StageTable* row = StageTable::Get(stageTID);
    if (!row) {
        *why = engine::Format("no stage {0}", stageTID);
        return false;
    }
    PublicMethod::LoadScene_Stage(stageTID);
    SceneLoader* loader = SceneLoader::Instance();
    // Each check that fails costs one frame and starts over from the first, up to 600 frames or 10
    // s of game time. The controller and presenter are looked up afresh each time because they
    // appear only as the scenes load.
    for (int i = 0; i < kOpenFrames; ++i) {
        Step();
        if (loader && loader->IsLoading()) continue;
        if (!engine::SceneManager::GetSceneByName(row->SceneName).isLoaded()) continue;
        StageMainController* controller = Controller();
        StageMainUnitPickPresenter* presenter = PickPresenter();
        if (!controller || !presenter || !controller->unitSettingPanel ||
            !controller->unitSettingPanel->activeInHierarchy())
            continue;
        // The controller and the panel have started: the enemy is installed, the budget set.
        Step(2);
        return true;
    }
    *why = engine::Format("the deployment panel of {0} did not show", row->SceneName);
    return false;
}

// Meaningful once OpenStage has returned true, since the controller sets the value while it
// starts.
int StageCampaign::Budget() {
    return StageMainController::currentStageMineral.value();
}

std::vector<int> StageCampaign::OpenUnits() {
    std::vector<int> out;
    // Keeps the table's order and drops ids that have no unit row, which the cost and strength
    // lookups in Plan rely on.
    for (const UI_UnitTable& row : UI_UnitTable::dicTable)
        if (PublicMethod::IsActiveUnit(row.TID) && UnitTable::Get(row.TID)) out.push_back(row.TID);
    return out;
}

std::vector<Placement> StageCampaign::Plan(const Strategy& strategy, int budget) {
    std::vector<int> units = OpenUnits();
    // Equal strengths fall back to the lower id. std::sort does not keep the order of equal
    // elements, so without this the plan could differ between library implementations.
    auto byStrength = [](int a, int b) {
        const double sa = Strength(a), sb = Strength(b);
        return sa != sb ? sa > sb : a < b;
    };
    switch (strategy.pick) {
        case Pick::StrongestFirst:
            std::sort(units.begin(), units.end(), byStrength);
            break;
        case Pick::ManyCheap:
            std::sort(units.begin(), units.end(), [&](int a, int b) {
                // Units of the same price are ranked by strength, so the budget's last places go
                // to the better ones.
                return Cost(a) != Cost(b) ? Cost(a) < Cost(b) : byStrength(a, b);
            });
            break;
        case Pick::BestValue:
            std::sort(units.begin(), units.end(), [&](int a, int b) {
                // A cost below 1 is treated as 1, which avoids dividing by zero for a free unit.
                const double va = Strength(a) / std::max(1, Cost(a)), vb = Strength(b) / std::max(1, Cost(b));
                return va != vb ? va > vb : a < b;
            });
            break;
    }
    std::vector<int> chosen;
    int left = budget;
    // Greedy, and a unit too dear does not end the search. With a budget of 10 and costs 6, 5, 4
    // in sorted order, it takes 6, skips 5 because 4 is left, then takes 4. Each roster entry is
    // taken at most once.
    for (int tid : units)
        if (Cost(tid) <= left) {
            chosen.push_back(tid);
            left -= Cost(tid);
        }

    std::vector<Placement> out;
    if (strategy.layout == Layout::FrontLine) {
        const std::vector<engine::Vector3> spots = Columns(static_cast<int>(chosen.size()), kFrontX);
        for (size_t i = 0; i < chosen.size(); ++i) out.push_back({chosen[i], spots[i]});
        return out;
    }
    std::vector<int> melee, ranged;
    for (int tid : chosen) (IsRanged(tid) ? ranged : melee).push_back(tid);
    // Each group is laid out on its own. Ten melee and three ranged units give nine at x -10, one
    // at -11.8, and the ranged at -14.6 with z -3, 0 and 3.
    const std::vector<engine::Vector3> front = Columns(static_cast<int>(melee.size()), kFrontX);
    const std::vector<engine::Vector3> back = Columns(static_cast<int>(ranged.size()), kBackX);
    for (size_t i = 0; i < melee.size(); ++i) out.push_back({melee[i], front[i]});
    for (size_t i = 0; i < ranged.size(); ++i) out.push_back({ranged[i], back[i]});
    return out;
}

BattleOutcome StageCampaign::Fight(const std::vector<Placement>& placement, float maxSeconds) {
    BattleOutcome out;
    StageMainUnitPickPresenter* presenter = PickPresenter();
    if (!presenter) {
        out.why = "no deployment panel";
        return out;
    }
    const GameSaveData& record = GameSaveData::Data();
    // The panel's "load placement" reads the stored placement of this stage and difficulty.
    StageUnitPickSaveData stored(record.currentStageTID, record.currentDifficulty);
    // An empty placement skips both the save and the panel's load, but still goes on to press
    // start, so a caller can see how a start without new units is handled.
    for (const Placement& p : placement) stored.AddUnitPickInfo(p.unitTID, p.position.x, p.position.y, p.position.z);
    if (!placement.empty() && !stored.Save()) {
        out.why = "the placement could not be stored";
        return out;
    }
    if (!placement.empty()) presenter->LoadUnitPick();
    Step();
    // Counted from the field after a frame, so it shows what the panel really placed, which may
    // differ from the size of the placement.
    out.placed = PublicMethod::GetCharacterCount(ECampSort::Player);

    std::optional<bool> result;
    // Subscribed before StartBattle so that no result can be missed. The first result decides
    // success, and survivors are counted inside the callback, before later frames can change the
    // camps.
    engine::Subscription sub = GameEvents::onStageResultEvent.Subscribe(
        [&](bool isSuccess, int, int) {
            if (!result) result = isSuccess;
            out.playerAlive = Alive(ECampSort::Player);
            out.enemyAlive = Alive(ECampSort::Enemy);
        });
    // The record is held by reference, so reading the same field after the battle shows the payout
    // as a difference.
    const int gemsBefore = record.gemCount.value();
    presenter->StartBattle();
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    out.started = field && field->StartFlag();
    if (!out.started) {
        out.why = engine::Format("the battle did not start with {0} units placed", out.placed);
        // A refused start must not end anything either.
        Step(60);
        out.finished = result.has_value();
        // The callback refers to locals of this function, so it must be detached before returning;
        // the normal path does the same after its loop.
        sub.Dispose();
        return out;
    }
    // The limit is checked between frames, so a battle may run up to one frame past it.
    const double start = engine::Time::time();
    while (!result && engine::Time::time() - start < maxSeconds) Step();
    sub.Dispose();
    out.seconds = static_cast<float>(engine::Time::time() - start);
    out.finished = result.has_value();
    // A timeout leaves no result and reads as not won; `finished` tells it apart from a defeat.
    out.success = result.value_or(false);
    out.gemsPaid = record.gemCount.value() - gemsBefore;
    if (!out.finished)
        out.why = engine::Format("no result after {0} s; player units alive {1}, enemy units alive {2}", maxSeconds,
                                 Alive(ECampSort::Player), Alive(ECampSort::Enemy));
    return out;
}

std::vector<PoolCount> StageCampaign::SettleAndReadPools(float seconds) {
    // Rounded up so the wait is never shorter than asked: 0.51 s is 30.6 frames and becomes 31.
    Step(static_cast<int>(std::ceil(seconds / kFrame)));
    std::vector<PoolCount> out;
    FieldInfoForTest* field = FieldInfoForTest::Instance();
    if (!field) return out;
    // Generic because the factories differ in type and key; each one's static resource path labels
    // its counts. A factory that was not created adds nothing.
    auto add = [&out](const auto* factory) {
        if (!factory) return;
        using Factory = std::remove_cv_t<std::remove_pointer_t<decltype(factory)>>;
        for (const auto& [key, created] : factory->CreatedObjectCounts())
            out.push_back({engine::Format("{0}/{1}", Factory::_resourcePath, EnumName(key)), created,
                           factory->PooledObjectCount(key)});
    };
    add(field->ThrowbleObjectFactory.get());
    add(field->CheckAttackRangeObjectFactory.get());
    return out;
}

bool StageCampaign::UnloadAll(std::string* why) {
    // Names are gathered first because unloading changes the scene list, and indexes into it would
    // shift.
    std::vector<std::string> names;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        names.push_back(engine::SceneManager::GetSceneAt(i).name());
    for (const std::string& name : names) engine::SceneManager::UnloadSceneAsync(name);
    // Unloading is asynchronous and needs frames to complete, with the same cap as opening a
    // stage.
    for (int i = 0; i < kOpenFrames && engine::SceneManager::sceneCount() > 0; ++i) Step();
    // Two more frames for the end-of-frame removals the unload callbacks asked for.
    Step(2);
    if (engine::SceneManager::sceneCount() > 0) {
        *why = engine::Format("{0} scenes still loaded", engine::SceneManager::sceneCount());
        return false;
    }
    return true;
}

int StageCampaign::SpendGems() {
    int bought = 0;
    for (;;) {
        // Zero stands for "nothing found yet", so this relies on no unit having the id 0.
        int best = 0, bestCost = 0;
        // The search is redone after each purchase, since a level-up changes both the gems left
        // and that unit's next price. With prices 30, 20, 20 the second unit wins, as a later
        // equal price does not replace it.
        for (int tid : OpenUnits()) {
            if (!PublicMethod::CanLevelupUnit(tid, true, false)) continue;
            const int cost = PublicMethod::GetUnitLevelupGemAmount(tid);
            // A negative amount is no price, and would otherwise win as the cheapest.
            if (cost < 0) continue;
            if (best == 0 || cost < bestCost) {
                best = tid;
                bestCost = cost;
            }
        }
        // A refused level-up ends the loop too; the same unit would be chosen again forever.
        if (best == 0 || !PublicMethod::LevelupUnit(best)) return bought;
        ++bought;
    }
}

int StageCampaign::ActivateStatues() {
    int switched = 0;
    for (const StatueTable& row : StatueTable::dicTable) {
        // Checked before each row because every statue switched on brings the limit closer; table
        // order decides which ones get the slots.
        if (PublicMethod::IsMaxActiveStatue()) break;
        if (PublicMethod::IsEnableStatue(row.TID) && !PublicMethod::IsActiveStatue(row.TID) &&
            PublicMethod::SetActiveStatue(row.TID, true, false))
            ++switched;
    }
    return switched;
}

EngineCounts StageCampaign::Count() {
    EngineCounts c;
    engine::GameObject::ForEach(
        [&c](engine::GameObject* go) {
            ++c.gameObjects;
            c.components += static_cast<int>(go->components().size());
            return true;
        },
        true);
    engine::World& world = engine::World::Get();
    for (const engine::Component* tick : world.ticks)
        if (tick) ++c.frameComponents;
    // Finished routines and cancelled invokes may still sit in their lists, so they are left out;
    // otherwise two counts could differ without anything live having grown.
    for (const auto& r : world.routines)
        if (r && !r->done) ++c.routines;
    for (const auto& inv : world.invokes)
        if (inv && !inv->cancelled) ++c.invokes;
    c.watches = static_cast<int>(world.watches.size());
    c.pendingDestroys = static_cast<int>(world.destroys.size());
    c.scenes = engine::SceneManager::sceneCount();
    return c;
}

std::vector<std::string> StageCampaign::RootNames() {
    std::vector<std::string> out;
    engine::GameObject::ForEach(
        [&out](engine::GameObject* go) {
            // An object without a parent is a root. The names help to find which objects are
            // behind a grown count.
            if (!go->transform()->parent()) out.push_back(go->name());
            return true;
        },
        true);
    return out;
}

}  // namespace campaign

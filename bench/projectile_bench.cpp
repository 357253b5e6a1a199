// A battle frame with projectiles in flight: 40 units from their templates (20 archers against 20
// bone bowmen, standing idle, taking hits of no damage) started by the battle-field manager, and a
// driver that keeps 200 projectiles out (half straight, half homing), firing them as the attack
// state does. The projectile templates are the bench's own (written to a temporary resource root
// beside the packaged content), so the figure does not follow the content's effects. The same
// frame without projectiles is measured beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "battle/BattleTypes.h"
#include "battle/combat/ThrownObjects.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Camera.h"

namespace {

using namespace engine;
using namespace BattleGame;
namespace fs = std::filesystem;

// The benchmark builds a temporary resource root, points the engine at it, registers the types,
// loads the tables and bakes a floor, in that order, because unit and projectile templates are
// looked up through all of these. PlaceUnit then sets up both camps and the field manager is
// started over them. From there a top-up step refills the list of live projectiles through Fire
// before each frame, outside the timed part, so the figure is the engine step with a steady load.
// The run with zero projectiles takes the same path and gives the base to subtract.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPerCamp = 20;
constexpr int kArcher = 2, kBoneBowman = 102;

// The packaged resources with the projectile folder replaced by two templates: a straight arrow
// and a homing fire ball, each a dynamic body with a trigger capsule, a model and a trail.
fs::path MakeResourceRoot(const fs::path& packaged) {
    std::string pattern = (fs::temp_directory_path() / "projectile-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards. An
    // empty path signals failure, and the caller tests for it.
    if (!::mkdtemp(pattern.data())) return {};
    const fs::path root = pattern;
    // Top-level folders are linked, not copied. PoolableObjects is left out because a link there
    // would make the files written below land in the packaged content. The packaged path has to be
    // absolute, since a relative link target is resolved from the folder holding the link.
    for (const fs::directory_entry& entry : fs::directory_iterator(packaged))
        if (entry.path().filename() != "PoolableObjects")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    fs::create_directories(root / "PoolableObjects" / "ThrowbleObjects");
    // The one packaged subfolder of PoolableObjects that is still wanted is linked back in beside
    // the bench's own templates.
    fs::create_directory_symlink(packaged / "PoolableObjects" / "CheckAttackRangeObject",
                                 root / "PoolableObjects" / "CheckAttackRangeObject");
    for (const char* kind : {"Arrow", "FireBall"}) {
        std::ofstream out(root / "PoolableObjects" / "ThrowbleObjects" / (std::string(kind) + ".prefab"));
        out << R"({ "name": ")" << kind << R"(", "layer": 12,
  "components": [
    { "type": "BattleGame.ThrowbleObject" },
    { "type": "engine.Rigidbody", "fields": { "mass": 0.2, "useGravity": true, "isKinematic": false } },
    { "type": "engine.CapsuleCollider", "fields": { "isTrigger": true, "radius": 0.15, "height": 0.3 } } ],
  "children": [
    { "name": "Model", "layer": 12, "components": [ { "type": "engine.MeshRenderer", "fields": { "mesh": "capsule" } } ] },
    { "name": "Trail", "layer": 12, "components": [ { "type": "engine.ParticleSystem" } ] } ] }
)";
    }
    return root;
}

// Returns null when the table has no such row, the template does not load or it has no controller.
// The yaw of 90 or -90 degrees turns the two camps in opposite directions, and an agent, if
// present, is warped to the same spot as the transform.
CharacterFSMController* PlaceUnit(int tid, ECampSort camp, const Vector3& position) {
    const UnitTable* row = UnitTable::Get(tid);
    GameObject* go = row ? ResourceLoader::CreateFromPath(row->ModelTemplate) : nullptr;
    auto* unit = go ? go->GetComponent<CharacterFSMController>() : nullptr;
    if (!unit) return nullptr;
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(Quaternion::Euler(0, camp == ECampSort::Player ? 90.0f : -90.0f, 0));
    if (auto* agent = go->GetComponent<NavAgent>()) agent->Warp(position);
    unit->ObjDataBaseProperty.CampSort = camp;
    return unit;
}

// Builds a skill by hand instead of from the tables, so path and speed stay fixed whatever the
// design data says. One instance is shared by all shots of its kind.
SkillPtr ShotSkill(EShotPath path, float speed) {
    auto skill = std::make_shared<Skill>();
    skill->SkillActiveTimeContion = EState::Attack;
    skill->SkillActiveTarget = EAdditiveSkillTargetType::FollowBasicAttackTarget;
    skill->ShotPath = path;
    skill->ShotSpeed = speed;
    skill->ShotPiercingCount = 1;
    return skill;
}

// As the attack state fires one projectile.
ThrowbleObject* Fire(FieldInfoForTest& field, CharacterFSMController* shooter, FSMController* target,
                     const SkillPtr& skill, EThrowable kind) {
    ThrowbleObject* shot = field.ThrowbleObjectFactory->Create(kind);
    if (!shot || !shot->SetFSMProperty(skill->ShotPath)) return nullptr;
    SetTargetDirectionToThrownObjMessage aim;
    const bool player = shooter->ObjDataBaseProperty.CampSort == ECampSort::Player;
    // The last argument is the camp opposing the shooter: a player's shot gets EnemyCamp, an
    // enemy's gets PlayerCamp.
    aim.LaterInit(target, shooter, skill, player ? field.EnemyCamp : field.PlayerCamp);
    // Camp and shooter are filled in before the aim message is delivered, so they are already set
    // when the projectile handles it.
    shot->ObjDataBaseProperty.CampSort = shooter->ObjDataBaseProperty.CampSort;
    shot->CurrentShotter = shooter;
    shot->ReceiveMessage(aim);
    return shot;
}

void BM_ProjectileFrame(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    Log::SetStderr(false);
    EngineConfig config;
    config.seed = 7;
    Engine::Init(config);
    // The packaged root has to be read before SetRoot replaces it, as the new root is made of
    // links into the old one.
    const fs::path root = MakeResourceRoot(Resources::root());
    Resources::SetRoot(root);
    RegisterAppTypes();
    RegisterBattleTypes();
    NavMeshBuildSource floor;
    floor.shape = NavMeshBuildSource::Shape::Plane;
    floor.size = {60, 0, 60};
    if (root.empty() ||
        !GameDataGenerator().Initialize([](std::string_view p) { return Resources::LoadText(p); }) ||
        !NavMesh::Build({}, {floor})) {
        Log::SetStderr(true);
        state.SkipWithError("resource root, tables or bake failed");
        return;
    }
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition({0, 30, -30});
    eye->transform()->SetRotation(Quaternion::Euler(45, 0, 0));
    eye->AddComponent<Camera>()->SetAspect(16.0f / 9.0f);

    std::vector<CharacterFSMController*> players, enemies;
    for (int i = 0; i < kPerCamp; ++i) {
        // Each camp is a column from z = -9.5 to 9.5, one unit apart, with x alternating between
        // 10 and 12 from the centre. Everyone fits on the 60 x 60 floor.
        const float z = -9.5f + static_cast<float>(i);
        players.push_back(
            PlaceUnit(kArcher, ECampSort::Player, {-10.0f - 2.0f * static_cast<float>(i % 2), 0, z}));
        enemies.push_back(
            PlaceUnit(kBoneBowman, ECampSort::Enemy, {10.0f + 2.0f * static_cast<float>(i % 2), 0, z}));
        if (!players.back() || !enemies.back()) {
            Log::SetStderr(true);
            state.SkipWithError("a unit template did not load");
            return;
        }
    }
    // The manager is initialised only after all 40 units exist, and its AllUnitCamp list is read
    // after that.
    FieldInfoForTest& field = *FieldInfoForTest::Instance();
    field.Init();
    // The units stand and take the hits; nobody dies, so the scene stays the same frame after frame.
    for (const auto& ref : field.AllUnitCamp) {
        auto* unit = dynamic_cast<CharacterFSMController*>(ref.get());
        if (!unit) continue;
        unit->ObjDataBaseProperty.AttackDamage = 0;
        unit->ReceiveMessage(unit->GetMessage<GoToIdleMessage>());
    }
    const SkillPtr straight = ShotSkill(EShotPath::Normal, 15);
    const SkillPtr homing = ShotSkill(EShotPath::Chase2, 10);
    std::vector<Ref<ThrowbleObject>> out;
    int fired = 0;
    auto topUp = [&] {
        // A shot counts as finished once its reference is empty or its object inactive. Finished
        // ones are dropped before new ones are created, so an object that is reused cannot stand
        // in the list twice.
        std::erase_if(
            out, [](const Ref<ThrowbleObject>& shot) { return !shot || !shot->gameObject()->activeSelf(); });
        while (static_cast<int>(out.size()) < inFlight) {
            // Four shots make one cycle: player straight, enemy straight, player homing, enemy
            // homing. Filling up to 200 from nothing therefore gives 100 of each kind and 100 from
            // each camp.
            const bool fromPlayer = fired % 2 == 0;
            const bool chase = (fired / 2) % 2 != 0;
            std::vector<CharacterFSMController*>& shooters = fromPlayer ? players : enemies;
            std::vector<CharacterFSMController*>& targets = fromPlayer ? enemies : players;
            CharacterFSMController* shooter = shooters[static_cast<size_t>(Random::Range(0, kPerCamp))];
            CharacterFSMController* target = targets[static_cast<size_t>(Random::Range(0, kPerCamp))];
            ++fired;
            ThrowbleObject* shot = Fire(field, shooter, target, chase ? homing : straight,
                                        chase ? EThrowable::FireBall : EThrowable::Arrow);
            // Leaving the loop on a failed shot keeps it from spinning for ever; the next frame
            // tries again, and in_flight shows any shortfall.
            if (!shot) break;
            out.emplace_back(shot);
        }
    };
    // One simulated second of warm-up, so that timing begins with projectiles already spread along
    // their flight and hits under way.
    for (int i = 0; i < 60; ++i) {
        topUp();
        Engine::Step(kFrame);
    }
    long long flying = 0;
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        flying += static_cast<long long>(out.size());
        state.ResumeTiming();
        Engine::Step(kFrame);
    }
    state.counters["in_flight"] =
        static_cast<double>(flying) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    // fired also counts the warm-up shots, hence the 60 extra frames in the divisor. The first
    // fill is included: 200 shots over 660 frames add about 0.3 to the figure.
    state.counters["fired_per_frame"] =
        static_cast<double>(fired) / static_cast<double>(std::max<int64_t>(1, state.iterations() + 60));
    state.SetLabel(std::to_string(inFlight) + " projectiles among " + std::to_string(2 * kPerCamp) +
                   " units");
    // The engine goes first, while tables and resource root are still in place for whatever its
    // objects touch as they end. Removing the temporary root last deletes the links themselves and
    // does not follow them, so the packaged content stays.
    Engine::Shutdown();
    GameDataGenerator().Unload();
    Resources::SetRoot({});
    std::error_code ec;
    fs::remove_all(root, ec);
    Log::SetStderr(true);
}
// A fixed 600 iterations gives both runs the same 10 simulated seconds, which keeps their battles
// comparable.
BENCHMARK(BM_ProjectileFrame)->Arg(200)->Arg(0)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

#pragma once
// Real stage battles over the packaged content, as a player meets them: the stage opens through
// the loading screen (the stage scene, then "StageMain" with its controller, the map variant and
// the enemy camp of the record's difficulty), units go onto the install ground through the
// deployment panel's stored-placement path (open units only, on the ground, within the budget),
// start is pressed and frames run until the battle's end pays the gems and records the clear.
// No test framework here: the every-stage test and the soak program share it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Reactive.h"

namespace campaign {

struct Placement {
    int unitTID = 0;
    engine::Vector3 position;
};

// How the units of the roster are picked within the budget and where they stand.
enum class Pick { StrongestFirst, ManyCheap, BestValue };
enum class Layout { FrontLine, MeleeFrontRangedBack };

struct Strategy {
    Pick pick;
    Layout layout;
};

// The strategies tried one after another until a stage is won.
const std::vector<Strategy>& Strategies();
std::string StrategyName(const Strategy& strategy);

struct BattleOutcome {
    bool started = false;  // the deployment took the units and the battle began
    bool finished = false; // the stage result came
    bool success = false;
    float seconds = 0;     // game time from the start to the result
    int placed = 0;
    int playerAlive = 0;
    int enemyAlive = 0;
    int gemsPaid = 0;
    std::string why;  // when it did not start or finish
};

// Live engine state that must not grow from battle to battle.
struct EngineCounts {
    int gameObjects = 0;  // every object of every loaded scene and the persistent area
    int components = 0;
    int frameComponents = 0;  // components in the frame loop
    int routines = 0;
    int invokes = 0;
    int watches = 0;
    int pendingDestroys = 0;
    int scenes = 0;
    bool operator==(const EngineCounts&) const = default;
};
std::string Describe(const EngineCounts& counts);

struct PoolCount {
    std::string key;  // "<resource path>/<kind>"
    int created = 0;
    int parked = 0;
};

class StageCampaign {
public:
    // Starts the engine over the packaged resources with a fresh save record in `dataDir`.
    bool Open(const std::filesystem::path& dataDir, std::uint32_t seed, std::string* why);
    void Close();

    // The stage at a difficulty, opened as the stage map's start does; false with the reason
    // when its deployment panel does not come.
    bool OpenStage(int stageTID, int difficulty, std::string* why);
    // Units open to the player now (roster order: the unit table's).
    static std::vector<int> OpenUnits();
    // The strategy's placement within the stage's budget; empty when nothing is affordable.
    static std::vector<Placement> Plan(const Strategy& strategy, int budget);
    // Places through the deployment panel, presses start and runs the battle to its result (at
    // most `maxSeconds` of game time).
    BattleOutcome Fight(const std::vector<Placement>& placement, float maxSeconds);
    // Lets the shots still in flight land, then reads the battle's pools.
    std::vector<PoolCount> SettleAndReadPools(float seconds);
    // Unloads every loaded scene (the persistent area stays).
    bool UnloadAll(std::string* why);

    // The cheapest affordable level-up of an open unit, again and again while the gems last
    // (ties: the lower unit id). Returns the level-ups bought.
    static int SpendGems();
    // Switches on every statue the player has earned, up to the active limit.
    static int ActivateStatues();

    static EngineCounts Count();
    // The names of the root objects still there, the persistent area's included.
    static std::vector<std::string> RootNames();

    // The budget the opened stage gives.
    static int Budget();

private:
    void Step(int frames = 1);
    bool opened_ = false;
    std::filesystem::path dataDir_;
};

}  // namespace campaign

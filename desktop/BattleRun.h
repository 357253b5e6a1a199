#pragma once
// The battle run (`--battle SCENE`): loads the tables and the save record, opens a battle scene,
// replaces a camp's units when asked, gives every unit its camp's team colour, starts the
// battle-field manager and steps frames until the end event and 12 s more (or the frame limit),
// then reports every unit and, once those 12 s have passed, the pools.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "battle/combat/PooledObjects.h"
#include "battle/field/FieldInfoForTest.h"
#include "engine/Format.h"

namespace engine {
struct WindowRunOptions;
}

namespace desktop {

// One entry of a UNITS list: a unit-table id and an optional level (0: none given).
struct UnitPick {
    int tid = 0;
    int level = 0;
};

struct BattleRunOptions {
    std::string scene;
    std::optional<std::vector<UnitPick>> player;  // replaces the scene's player camp
    std::optional<std::vector<UnitPick>> enemy;   // replaces the scene's enemy camp
    int frames = -1;                              // < 0: no limit of its own
    std::uint32_t seed = 1;
};

// Headless runs stop here at the latest when no frame count is given.
inline constexpr int kBattleDefaultFrameLimit = 60 * 60;

// "1,1,8@3": comma-separated ids, each with an optional "@level". False with the reason when the
// text is not such a list (the ids are checked against the table later).
bool ParseUnitList(std::string_view text, std::vector<UnitPick>* out, std::string* error);

// Game time from the end event to the pool report: long enough for every shot still in flight to
// land or leave the screen and go back to its pool.
inline constexpr float kBattlePoolReportSeconds = 12.0f;

// One line per key a pool of the battle was asked for, projectiles first, in key order:
// "Pool <resource path>: created <n>, parked <m>". Header-only, so the battle's tests read the
// very lines the run prints.
inline std::vector<std::string> PoolLines(const BattleGame::FieldInfoForTest& field) {
    std::vector<std::string> lines;
    auto add = [&lines](const auto* factory) {
        if (!factory) return;
        using Factory = std::remove_cv_t<std::remove_pointer_t<decltype(factory)>>;
        for (const auto& [key, created] : factory->CreatedObjectCounts())
            lines.push_back(engine::Format("Pool {0}/{1}: created {2}, parked {3}", Factory::_resourcePath,
                                           BattleGame::EnumName(key), created, factory->PooledObjectCount(key)));
    };
    add(field.ThrowbleObjectFactory.get());
    add(field.CheckAttackRangeObjectFactory.get());
    return lines;
}

// Runs the battle headless, or in the window when `window` is given (falling back to headless when
// no window opens, unless a screenshot was asked for). The program's exit code: 0 with at most one
// end event, 1 with more (or when the run cannot start), 2 for bad options (an unknown id, a bad
// level, a missing scene), reported in one error line before anything runs.
int RunBattle(const BattleRunOptions& options, const engine::WindowRunOptions* window);

}  // namespace desktop

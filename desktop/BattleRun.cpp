/*
 * Runs one battle from its options to a printed report and an exit code. RunBattle loads the
 * tables, checks the options against them and then steps the engine headless or hands control to
 * the window loop. In both cases a BattleRun sets up the scene, registers itself as an engine
 * system and from then on is driven by the engine's callbacks, which count frames and decide when
 * to report. The checks have to come first, because the set-up uses the table rows without testing
 * them again.
 */
#include "desktop/BattleRun.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "app/PublicMethod.h"
#include "app/data/DesignTables.h"
#include "app/data/GameDataGenerator.h"
#include "app/data/GameSaveData.h"
#include "battle/field/FieldInfoForTest.h"
#include "battle/fsm/CharacterFSMController.h"
#include "desktop/BattleDigest.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/window/Window.h"

namespace desktop {

namespace {

using BattleGame::CharacterFSMController;
using BattleGame::ECampSort;
using BattleGame::FieldInfoForTest;

// Headless frames use this fixed step whatever the real time taken, so the default limit of 3600
// frames stands for 60 s of steps.
constexpr float kFrame = 1.0f / 60.0f;
// Replacement units stand in rows facing the other camp.
constexpr int kUnitsPerRow = 5;
// Used both between neighbours in a row and between one row and the next.
constexpr float kRowSpacing = 1.6f;
// Distance of the front row from x = 0 when the scene has no units of the camp to measure from.
constexpr float kDefaultFrontX = 12.0f;

// Flushed line by line, so a reader on a pipe sees the start and end lines while the battle is
// still running.
void Print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The whole text must be one number: "8x", " 8", "+8" and a value too large for an int all fail.
// "-3" passes, so callers check the range themselves. After a failure *out may already have been
// written.
bool ParseInt(std::string_view text, int* out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The first bad entry of a camp's list against the tables, or empty.
std::string CheckPicks(const std::vector<UnitPick>& picks, const char* option) {
    // Level 0 means that none was given and skips the level check.
    for (const UnitPick& p : picks) {
        const BattleGame::UnitTable* row = BattleGame::UnitTable::Get(p.tid);
        if (!row) return engine::Format("{0}: no unit with id {1}", option, p.tid);
        if (p.level != 0 && (p.level < 1 || p.level > row->MaxLv))
            return engine::Format("{0}: level {1} of unit {2} is not between 1 and {3}", option, p.level,
                                  p.tid, row->MaxLv);
    }
    return {};
}

std::vector<CharacterFSMController*> SceneUnits() {
    return engine::FindObjectsOfType<CharacterFSMController>(true);
}

// Scene names for a camp's replacement units: repeats of a template get " (1)", " (2)", ...
std::string UnitName(const std::string& model, std::map<std::string, int>& seen) {
    // The map counts within one ReplaceCamp call, so numbering starts again for the other camp and
    // both camps may hold a unit of the same name.
    int n = seen[model]++;
    return n == 0 ? model : engine::Format("{0} ({1})", model, n);
}

// Begin is called once; after that OnRender does the work until Finish has run. The engine gets a
// plain pointer to this object, so it must stay alive for as long as the engine calls its systems;
// RunHeadless shuts the engine down before its BattleRun goes out of scope.
class BattleRun final : public engine::EngineSystem {
public:
    // A negative frameLimit means no limit, and 0 means a report straight after the set-up.
    BattleRun(const BattleRunOptions& options, int frameLimit) : options_(options), frameLimit_(frameLimit) {}

    // After Engine::Init: opens the scene, replaces camps, starts the battle.
    void Begin() {
        engine::SceneManager::LoadScene(options_.scene);
        engine::Engine::Step(0.0f);  // the load completes in this frame's scene step; no game time passes
        // An option that is absent leaves the scene's units alone, while one that holds an empty
        // list removes the camp and puts nothing in its place.
        if (options_.player) ReplaceCamp(ECampSort::Player, *options_.player);
        if (options_.enemy) ReplaceCamp(ECampSort::Enemy, *options_.enemy);
        // The team colour, given at installation as a stage gives it, before the battle starts.
        for (CharacterFSMController* unit : SceneUnits())
            unit->ObjModelBaseProperty.MakeMaterialInfo(unit->gameObject(), unit->ObjDataBaseProperty.CampSort);
        FieldInfoForTest* field = FieldInfoForTest::Instance();
        // Subscribed before Init, so that an end event raised during the field's set-up would be
        // counted too.
        endEvents_ = field->EndEventFunction.Subscribe([this](bool playerWon) { OnEndEvent(playerWon); });
        field->Init();
        Print(engine::Format("Battle start: scene {0}, player {1}, enemy {2}", options_.scene,
                             Alive(field->PlayerCamp), Alive(field->EnemyCamp)));
        CharacterFSMController* playerCommander = nullptr;
        CharacterFSMController* enemyCommander = nullptr;
        field->GetPlayerCommander(playerCommander);
        field->GetEnemyCommander(enemyCommander);
        Print(engine::Format("Commanders: player {0}, enemy {1}", NameOf(playerCommander),
                             NameOf(enemyCommander)));
        // BATTLEGAME_DIGEST_FILE: one line per frame, "<frame> <digest>", to compare runs.
        if (const char* path = ::getenv("BATTLEGAME_DIGEST_FILE"); path && *path) {
            // When the file cannot be opened the battle still runs; OnRender just writes no
            // digests.
            digestFile_ = std::fopen(path, "w");
            if (!digestFile_) engine::Log::Error("Battle run: cannot write the digest file {0}", path);
        }
        // Registered last, so the loading step above is not counted: frame 1 is the first step
        // after Begin.
        engine::Engine::AddSystem(this);
        if (frameLimit_ == 0) Finish();
    }

    // After every whole frame (the render step comes after the after-frame pass).
    void OnRender() override {
        // Frames that are still rendered after the report must not count, write to the closed
        // digest file or report again.
        if (finished_) return;
        ++frames_;
        if (digestFile_)
            std::fprintf(digestFile_, "%d %016llx\n", frames_,
                         static_cast<unsigned long long>(BattleFrameDigest()));
        // Tested after the digest is written, so the last frame has its line as well. With a first
        // end event at 30 s the run goes on to 42 s, unless the frame limit comes first.
        if (PoolReportDue() || (frameLimit_ >= 0 && frames_ >= frameLimit_)) Finish();
    }
    // A window closed early still gets its report.
    void OnShutdown() override {
        if (!finished_) Finish();
    }

    bool finished() const { return finished_; }
    // No end event at all also gives 0, as when the frame limit stops an undecided battle; only a
    // repeated event counts as a failure.
    int exitCode() const { return endEventCount_ > 1 ? 1 : 0; }

private:
    // Counts the entries that still refer to a unit; DeadFlag is not looked at.
    static int Alive(const BattleGame::CampList& camp) {
        int n = 0;
        for (const auto& unit : camp) n += unit ? 1 : 0;
        return n;
    }
    static std::string NameOf(const CharacterFSMController* unit) {
        return unit ? unit->gameObject()->name() : "none";
    }

    // The pools are reported once this much game time has passed since the first end event.
    bool PoolReportDue() const {
        return firstEndTime_ >= 0 && engine::Time::time() - firstEndTime_ >= kBattlePoolReportSeconds;
    }

    void OnEndEvent(bool playerWon) {
        ++endEventCount_;
        // Later end events raise the count but do not move this time, so they cannot put off the
        // pool report.
        if (firstEndTime_ < 0) firstEndTime_ = engine::Time::time();
        Print(engine::Format("Battle end event: {0} at {1:F2} s", playerWon ? "Player won" : "Enemy won",
                             engine::Time::time()));
    }

    // Removes the scene's units of a camp and puts the picked ones in rows where they stood.
    void ReplaceCamp(ECampSort camp, const std::vector<UnitPick>& picks) {
        // These defaults hold when the camp has no units in the scene: the player stands on the
        // negative x side, the enemy on the positive.
        float side = camp == ECampSort::Player ? -1.0f : 1.0f;
        float frontX = kDefaultFrontX;
        std::vector<CharacterFSMController*> removed;
        for (CharacterFSMController* unit : SceneUnits())
            if (unit->ObjDataBaseProperty.CampSort == camp) removed.push_back(unit);
        if (!removed.empty()) {
            // The sign of the sum tells which side the old camp stood on, and the smallest
            // distance from x = 0 gives its front. Units at -10, -12 and -14 give side -1 and
            // front 10. A sum of exactly 0 keeps the camp's default side.
            float sumX = 0;
            frontX = std::numeric_limits<float>::max();
            for (CharacterFSMController* unit : removed) {
                float x = unit->transform()->position().x;
                sumX += x;
                frontX = std::min(frontX, std::fabs(x));
            }
            if (sumX != 0) side = sumX > 0 ? 1.0f : -1.0f;
        }
        // Destroyed at once, since Begin searches the scene for units again before another frame
        // runs and must not find the old ones.
        for (CharacterFSMController* unit : removed) engine::DestroyImmediate(unit->gameObject());

        std::map<std::string, int> seen;
        const int n = static_cast<int>(picks.size());
        for (int i = 0; i < n; ++i) {
            const UnitPick& pick = picks[static_cast<size_t>(i)];
            // Not tested for null: RunBattle has already passed these picks through CheckPicks.
            const BattleGame::UnitTable* row = BattleGame::UnitTable::Get(pick.tid);
            engine::GameObject* go = BattleGame::ResourceLoader::CreateFromPath(row->ModelTemplate);
            auto* unit = go ? go->GetComponent<CharacterFSMController>() : nullptr;
            // A template that gives no unit is reported and skipped, but its index is used up, so
            // its place in the row stays empty.
            if (!unit) {
                engine::Log::Error("Battle run: the template \"{0}\" of unit {1} gives no unit",
                                   row->ModelTemplate, pick.tid);
                if (go) engine::DestroyImmediate(go);
                continue;
            }
            // The part after the last slash. Without a slash rfind gives npos, and adding 1 wraps
            // to 0, which keeps the whole name.
            const std::string model = row->ModelTemplate.substr(row->ModelTemplate.rfind('/') + 1);
            go->SetName(UnitName(model, seen));
            // Each row is centred on z = 0, a short last row too. With 7 picks, pick 0 is in a row
            // of 5 at z = (0 - 2) * 1.6 = -3.2, and pick 6 is in a second row of 2 at z = (1 -
            // 0.5) * 1.6 = 0.8.
            const int rowIndex = i / kUnitsPerRow;
            const int inRow = std::min(kUnitsPerRow, n - rowIndex * kUnitsPerRow);
            const float z =
                (static_cast<float>(i % kUnitsPerRow) - 0.5f * static_cast<float>(inRow - 1)) * kRowSpacing;
            // Later rows stand further from the centre: with side -1 and front 12 the second row
            // is at x = -13.6.
            const engine::Vector3 position{side * (frontX + static_cast<float>(rowIndex) * kRowSpacing), 0,
                                           z};
            go->transform()->SetPosition(position);
            go->transform()->SetRotation(engine::Quaternion::Euler(0, side < 0 ? 90.0f : -90.0f, 0));
            // The agent is given the same position as the transform, so that the two agree when
            // the battle starts.
            if (auto* agent = go->GetComponent<engine::NavAgent>()) agent->Warp(position);
            unit->ObjDataBaseProperty.CampSort = camp;
            unit->SetUnitTableIndex(pick.tid);
            // Only enemies get their level here; a player unit's level was put in the save data by
            // RunBattle before the scene was opened.
            if (camp == ECampSort::Enemy && pick.level != 0) unit->SetUnitLevel(pick.level);
        }
    }

    // Reached from Begin, OnRender or OnShutdown. The flag is set first, and both callbacks test
    // it, so the report is printed once; it also ends the loop in RunHeadless.
    void Finish() {
        finished_ = true;
        if (digestFile_) {
            std::fclose(digestFile_);
            digestFile_ = nullptr;
        }
        FieldInfoForTest* field = FieldInfoForTest::Instance();
        for (const BattleGame::CampList* camp : {&field->PlayerCamp, &field->EnemyCamp})
            for (const auto& ref : *camp) {
                // An empty reference or an object of another type gives null here and is left out
                // of the report.
                auto* unit = dynamic_cast<CharacterFSMController*>(ref.get());
                if (!unit) continue;
                const BattleGame::ObjDataBase& data = unit->ObjDataBaseProperty;
                Print(engine::Format("Unit {0} ({1}): camp {2}, state {3}, hp {4}/{5}, {6}",
                                     unit->gameObject()->name(), unit->UnitTableIndex(),
                                     BattleGame::EnumName(data.CampSort),
                                     BattleGame::StateName(unit->EnumOFCurrentState), data.CurrentHP,
                                     data.MaxHP, data.DeadFlag ? "dead" : "alive"));
            }
        // The player's flag is tested first and decides if both are set; a run cut short before
        // either is set prints "not settled".
        const char* result = field->PlayerWinFlag  ? "Player won"
                             : field->EnemyWinFlag ? "Enemy won"
                                                   : "not settled";
        Print(
            engine::Format("Battle result: {0}, end events {1}, frame {2}", result, endEventCount_, frames_));
        // Left out when the frame limit or a closed window ended the run early, as shots may still
        // be out of their pools.
        if (PoolReportDue())
            for (const std::string& line : PoolLines(*field)) Print(line);
        engine::Application::Quit();
    }

    BattleRunOptions options_;
    int frameLimit_;
    int frames_ = 0;
    int endEventCount_ = 0;
    // Negative until the first end event; PoolReportDue relies on that.
    float firstEndTime_ = -1;
    bool finished_ = false;
    std::FILE* digestFile_ = nullptr;
    engine::Subscription endEvents_;
};

int RunHeadless(const BattleRunOptions& options) {
    engine::EngineConfig config;
    config.seed = options.seed;
    engine::Engine::Init(config);
    engine::Application::ResetQuit();
    // A headless run has no window to close, so a missing frame count becomes the default limit
    // here, whereas the windowed run passes the negative value on as no limit.
    BattleRun run(options, options.frames >= 0 ? options.frames : kBattleDefaultFrameLimit);
    run.Begin();
    while (!run.finished()) engine::Engine::Step(kFrame);
    const int rc = run.exitCode();
    engine::Engine::Shutdown();
    return rc;
}

}  // namespace

// "1,8@3" gives {1, 0} and {8, 3}. On failure *out keeps the entries read before the bad one.
bool ParseUnitList(std::string_view text, std::vector<UnitPick>* out, std::string* error) {
    out->clear();
    if (text.empty()) return true;  // an empty camp
    size_t start = 0;
    // The bound includes the end of the text, so a trailing comma as in "1," yields one more,
    // empty item, which is refused.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        UnitPick pick;
        size_t at = item.find('@');
        // Without an '@' the position is npos and the id is the whole item. A level of 0 is
        // refused below, because 0 already stands for "none given".
        std::string_view id = item.substr(0, at);
        bool ok = ParseInt(id, &pick.tid);
        if (ok && at != std::string_view::npos)
            ok = ParseInt(item.substr(at + 1), &pick.level) && pick.level >= 1;
        if (!ok) {
            *error = engine::Format("\"{0}\" is not a unit id with an optional @level", std::string(item));
            return false;
        }
        out->push_back(pick);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return true;
}

int RunBattle(const BattleRunOptions& options, const engine::WindowRunOptions* window) {
    if (!BattleGame::GameDataGenerator().Initialize(
            [](std::string_view path) { return engine::Resources::LoadText(path); })) {
        engine::Log::Error("Battle run: the design tables could not be loaded");
        return 1;
    }
    std::string error;
    // The checks stop at the first problem, so one error line is printed and the engine has not
    // been started yet.
    if (!engine::SceneManager::SceneFileExists(options.scene))
        error = engine::Format("--battle: no scene \"{0}\"", options.scene);
    if (error.empty() && options.player) error = CheckPicks(*options.player, "--player");
    if (error.empty() && options.enemy) error = CheckPicks(*options.enemy, "--enemy");
    if (!error.empty()) {
        engine::Log::Error(error);
        return 2;
    }
    // Loaded before the levels are set, or the load could replace them. A level belongs to the
    // unit id, not to the list entry: "1@2,1@5" gives both units level 5.
    BattleGame::GameSaveData::Load();
    // A player unit's level lives in the save record; this run changes it in memory only.
    if (options.player)
        for (const UnitPick& p : *options.player)
            if (p.level != 0) BattleGame::GameSaveData::Data().GetUnitData(p.tid).level = p.level;

    if (!window) return RunHeadless(options);
    engine::EngineConfig config;
    config.seed = options.seed;
    engine::Engine::Init(config);
    BattleRun run(options, options.frames);
    // Begin is handed over as a callback because it needs a running engine and steps a frame
    // itself.
    int rc = engine::RunWindowed(*window, [&run] { run.Begin(); });
    // The headless retry builds a new BattleRun. It is not made once a battle has been reported,
    // which would run it twice, nor when a screenshot was asked for, which needs the window.
    if (rc == 1 && !run.finished() && window->screenshot.empty()) {
        engine::Log::Warning("No window could be opened; running headless instead");
        return RunHeadless(options);
    }
    // A failure code from the window loop takes precedence over the end-event count.
    return rc != 0 ? rc : run.exitCode();
}

}  // namespace desktop

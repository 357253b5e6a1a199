// The game played through its real screens by pointer and back-key input only, from a first start
// on an empty data directory: the terms, the tutorial, the lobby, the stage map, deployments,
// battles, results, the unit detail, and a second start that must find what the player left.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppDefine.h"
#include "app/AppMain.h"
#include "app/GamePopup.h"
#include "app/SceneLoader.h"
#include "app/Localization.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "battle/fsm/CharacterFSMController.h"
#include "battle/units/UnitEnums.h"
#include "desktop/DropPoint.h"
#include "engine/Application.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "play/Player.h"
#include "stage/lobby/StageItemPresenter.h"
#include "stage/lobby/StatueItemPresenter.h"
#include "stage/play/UnitPickItemPresenter.h"
#include "stage/play/UnitPlacement.h"

namespace {

using namespace BattleGame;
using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;
using play_test::Grouped;
using play_test::Player;
namespace fs = std::filesystem;

constexpr std::string_view kTerms = "/AppMain/Canvas/NembraTerms";
constexpr std::string_view kTermsWindow = "/AppMain/Canvas/NembraTerms/Window";
constexpr std::string_view kTermsPopup = "/AppMain/Canvas/NembraTerms/Popup";
constexpr std::string_view kOverlay = "/TutorialCanvas/Tutorial/Overlay";
constexpr std::string_view kGem = "/Canvas/Top/Gem";
constexpr std::string_view kStageMenu = "/Canvas/StageMenu";
constexpr std::string_view kTabs = "/Canvas/StageMenu/Tabs";
constexpr std::string_view kBeginBattle = "/Canvas/StageMenu/StageInfo/BeginBattle";
constexpr std::string_view kStageLock = "/Canvas/StageMenu/StageInfo/Lock";
constexpr std::string_view kUnitMenu = "/Canvas/UnitMenu";
constexpr std::string_view kUnitStats = "/Canvas/UnitMenu/UnitStats";
constexpr std::string_view kStatueMenu = "/Canvas/StatueMenu";
constexpr std::string_view kSettingMenu = "/Canvas/SettingMenu";
constexpr std::string_view kPickPanel = "/Canvas/UnitPickPanel";
constexpr std::string_view kPickTip = "/Canvas/UnitPickPanel/UnitPickTip/Panel";
constexpr std::string_view kBudget = "/Canvas/UnitPickPanel/TopBar/Mineral/Text";
constexpr std::string_view kBattleStart = "/Canvas/UnitPickPanel/BottomBar/Button_BattleStart";
constexpr std::string_view kLoadPlacement = "/Canvas/UnitPickPanel/BottomBar/Button_LoadUnitPick";
constexpr std::string_view kIngame = "/Canvas/IngamePanel";
constexpr std::string_view kPlayTime = "/Canvas/IngamePanel/TopBar/PlayTime/Text";
constexpr std::string_view kSuccess = "/Canvas/GameResultSuccessPanel";
constexpr std::string_view kFail = "/Canvas/GameResultFailPanel";

// A battle has ten minutes of game time to end.
constexpr int kBattleFrames = 600 * 60;
constexpr int kChapterOneStages = 4;

std::string Path(std::string_view a, std::string_view b) {
    return std::string(a) + "/" + std::string(b);
}

bool SceneLoaded(std::string_view name) {
    engine::Scene scene = engine::SceneManager::GetSceneByName(name);
    return scene.IsValid() && scene.isLoaded();
}

int ParseCount(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? -1 : std::stoi(digits);
}

// Gems a battle pays: the stage's win or loss gems, raised on Hard and Hell by the stage's factor.
int ExpectedReward(bool won, int stageTID, int difficulty) {
    const StageTable* row = StageTable::Get(stageTID);
    if (!row) return 0;
    const int gem = won ? row->WinGem : row->LoseGem;
    const float factor = difficulty == 3 ? row->Hell_GemFactor : difficulty == 2 ? row->Hard_GemFactor : 0.0f;
    return gem + static_cast<int>(static_cast<float>(gem) * factor);
}

int LevelUpCost(int unitTID, int level) {
    const UI_UnitTable* row = UI_UnitTable::Get(unitTID);
    return row ? row->BaseLevelUpGem + (level - 1) * row->IncreaseLevelUpGem : -1;
}

int CurrentGems() {
    return GameSaveData::Data().gemCount.value();
}

int ClearedDifficulty(int stageTID) {
    for (const StageSaveData& row : GameSaveData::Data().stageList)
        if (row.stageTID == stageTID) return row.clearedDifficulty;
    return 0;
}

int UnitLevel(int unitTID) {
    for (const UnitSaveData& row : GameSaveData::Data().unitList)
        if (row.unitTID == unitTID) return row.level;
    return 1;
}

// The deployment cost a roster cell shows.
int CostOf(const UnitPickItemPresenter* cell) {
    return cell->unitPickGemText ? ParseCount(cell->unitPickGemText->text) : -1;
}

struct Placed {
    int unitTID = 0;
    Vector3 position;
};

std::vector<Placed> PlayerUnits() {
    std::vector<Placed> out;
    for (CharacterFSMController* unit : PublicMethod::GetCharacters(ECampSort::Player)) {
        const UnitTable* row = unit->ObjDataBaseProperty.UnitTable();
        out.push_back({row ? row->TID : 0, unit->transform()->position()});
    }
    std::sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
        return a.unitTID != b.unitTID ? a.unitTID < b.unitTID : a.position.z < b.position.z;
    });
    return out;
}

// The roster cells a press reaches now, in roster order (top to bottom, left to right).
std::vector<UnitPickItemPresenter*> VisibleCells(std::string_view under) {
    GameObject* root = Player::Find(under);
    std::vector<UnitPickItemPresenter*> out;
    if (!root) return out;
    for (auto* cell : engine::FindObjectsOfType<UnitPickItemPresenter>()) {
        Vector2 at;
        if (!cell->isActiveAndEnabled() || !cell->transform()->IsChildOf(root->transform())) continue;
        if (!Player::ScreenCenter(cell->gameObject(), &at) || !Player::ReachesPress(cell->gameObject(), at)) continue;
        out.push_back(cell);
    }
    std::sort(out.begin(), out.end(), [](UnitPickItemPresenter* a, UnitPickItemPresenter* b) {
        Vector2 pa, pb;
        Player::ScreenCenter(a->gameObject(), &pa);
        Player::ScreenCenter(b->gameObject(), &pb);
        return std::abs(pa.y - pb.y) > 1 ? pa.y > pb.y : pa.x < pb.x;
    });
    return out;
}

bool DropPoint(const std::vector<Placed>& placed, Vector2* screen) {
    std::vector<Vector3> used;
    for (const Placed& p : placed) used.push_back(p.position);
    Vector3 world;
    std::string why;
    return desktop::InstallGroundDropPoint(used, screen, &world, &why);
}

enum class Lineup {
    Everyone,     // every affordable unit, again while the budget lasts
    OneCheapest,  // a single unit of the lowest cost
};

struct BattleResult {
    bool won = false;
    int stageTID = 0;
    int gemsBefore = 0;
    int gemsAfter = 0;
    std::string rewardText;
    std::vector<Placed> placed;
};

class ScriptedPlay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "scripted-play-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        player_ = std::make_unique<Player>(dir_);
    }
    void TearDown() override {
        player_.reset();
        ::unsetenv("BATTLEGAME_DATA_DIR");
        engine::Application::SetPersistentDataPath({});
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }

    Player& P() { return *player_; }

    // A first start: the terms panel with both required answers, then the tutorial's three
    // panels, then the lobby with the starting gems.
    void FirstStart() {
        P().Start();
        ASSERT_TRUE(P().UntilActive(kTerms));
        // Start stays refused until both required toggles are on.
        EXPECT_TRUE(Player::IsActive(Path(kTermsWindow, "DisabledStart")));
        ASSERT_TRUE(P().Tap(Path(kTermsWindow, "ServiceRow/Toggle")));
        // Accepting the terms of service shows a notice to confirm.
        ASSERT_TRUE(P().UntilActive(kTermsPopup, 30));
        ASSERT_TRUE(P().Tap(Path(kTermsPopup, "Box/OK")));
        EXPECT_TRUE(Player::IsActive(Path(kTermsWindow, "DisabledStart")));
        ASSERT_TRUE(P().Tap(Path(kTermsWindow, "PrivacyRow/Toggle")));
        EXPECT_FALSE(Player::IsActive(Path(kTermsWindow, "DisabledStart")));
        ASSERT_TRUE(P().Tap(Path(kTermsWindow, "Start")));
        ASSERT_TRUE(P().Until([] { return !Player::IsActive(kTerms); }, 30));

        for (const char* step : {"Step1", "Step2", "Step3"}) {
            ASSERT_TRUE(P().UntilActive(Path(kOverlay, step)));
            ASSERT_TRUE(P().Tap(Path(kOverlay, step)));
        }
        ASSERT_TRUE(P().Until([] { return !Player::IsActive(kOverlay); }, 60));
        ASSERT_TRUE(P().Until([] { return IsGameStarted(); }));
        ASSERT_TRUE(P().UntilLoaded());
        EXPECT_EQ(Player::TextOf(kGem), Grouped(GameSaveData::defaultGemCount));
        EXPECT_EQ(CurrentGems(), GameSaveData::defaultGemCount);
    }

    // A lobby menu by its bottom-bar button, settled.
    void OpenMenu(const char* button, std::string_view menu) {
        ASSERT_TRUE(P().UntilLoaded());
        ASSERT_TRUE(P().Tap(Path("/Canvas/BottomBar", button)));
        ASSERT_TRUE(P().UntilActive(menu, 60));
        P().Step(30);
    }

    static std::string ShownSlots() {
        std::string out;
        for (auto* slot : engine::FindObjectsOfType<StageItemPresenter>(true))
            out += std::to_string(slot->stageTID) + (slot->isActiveAndEnabled() ? " " : "(off) ");
        return out;
    }
    static StageItemPresenter* StageSlot(int stageTID) {
        for (auto* slot : engine::FindObjectsOfType<StageItemPresenter>())
            if (slot->isActiveAndEnabled() && slot->stageTID == stageTID) return slot;
        return nullptr;
    }

    // On the stage map: the difficulty tab, the stage's slot, then begin battle; returns once the
    // deployment panel shows. `tipShown` tells whether the unit-pick tip came up (it is confirmed).
    void OpenStage(int stageTID, const char* tab, bool* tipShown, bool backKeyWhileLoading = false) {
        ASSERT_TRUE(Player::IsActive(kStageMenu));
        if (!Player::IsActive(Path(kTabs, std::string(tab) + "/Selected"))) {
            ASSERT_TRUE(P().Tap(Path(kTabs, tab)));
            ASSERT_TRUE(P().UntilActive(Path(kTabs, std::string(tab) + "/Selected"), 30));
        }
        StageItemPresenter* slot = nullptr;
        ASSERT_TRUE(P().Until([&] { return (slot = StageSlot(stageTID)) != nullptr; }, 60))
            << "no slot of stage " << stageTID << " on the map";
        ASSERT_TRUE(slot->startButton);
        ASSERT_TRUE(P().Tap(slot->startButton->gameObject()));
        P().Step(2);
        ASSERT_TRUE(slot->selectedObject && slot->selectedObject->activeInHierarchy());
        ASSERT_FALSE(Player::IsActive(kStageLock)) << "stage " << stageTID << " is locked";
        ASSERT_TRUE(P().Tap(kBeginBattle));
        if (backKeyWhileLoading) {
            // The loading screen takes no back key: nothing is asked once the stage is there.
            ASSERT_TRUE(P().Until([] {
                SceneLoader* loader = SceneLoader::TryInstance();
                return loader && loader->IsVisible();
            }, 60));
            P().Key(KeyCode::Escape);
        }
        ASSERT_TRUE(P().Until([] { return SceneLoaded(AppDefine::SCENE_NAME_STAGE_MAIN); }));
        ASSERT_TRUE(P().UntilLoaded());
        if (backKeyWhileLoading) {
            EXPECT_FALSE(Player::IsActive(GamePopup::kYesNoPath));
            EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        }
        ASSERT_TRUE(P().UntilActive(kPickPanel));
        P().Step(10);
        EXPECT_EQ(GameSaveData::Data().currentStageTID, stageTID);
        *tipShown = Player::IsActive(kPickTip);
        if (*tipShown) {
            ASSERT_TRUE(P().Tap(Path(kPickTip, "Window/Button_Confirm")));
            ASSERT_TRUE(P().Until([] { return !Player::IsActive(kPickTip); }, 60));
        }
    }

    static int Budget() { return ParseCount(Player::TextOf(kBudget)); }

    // Drags roster cells onto the install ground; each drag must take its cost from the budget
    // and add one unit, and nothing may take the budget below zero.
    void Deploy(Lineup lineup, std::vector<Placed>* placed) {
        ASSERT_TRUE(P().Until([] { return !VisibleCells(kPickPanel).empty(); }, 120)) << "the roster shows no unit";
        const int budgetAtStart = Budget();
        ASSERT_GT(budgetAtStart, 0);
        std::set<int> refused;
        for (bool more = true; more;) {
            more = false;
            P().Step(20);  // the panel slides back after a drag
            std::vector<UnitPickItemPresenter*> cells = VisibleCells(kPickPanel);
            if (lineup == Lineup::OneCheapest) {
                std::stable_sort(cells.begin(), cells.end(), [](auto* a, auto* b) {
                    return CostOf(a) < CostOf(b);
                });
                if (!cells.empty()) cells.resize(1);
            }
            for (UnitPickItemPresenter* cell : cells) {
                const int tid = cell->unitTID();
                const int cost = CostOf(cell);
                const int budget = Budget();
                if (refused.count(tid) || cost <= 0 || cost > budget) continue;
                if (cell->disabledInstallObject && cell->disabledInstallObject->activeInHierarchy()) continue;
                Vector2 from, to;
                ASSERT_TRUE(Player::ScreenCenter(cell->gameObject(), &from));
                ASSERT_TRUE(DropPoint(PlayerUnits(), &to)) << "no free point of the install ground on screen";
                const size_t before = PlayerUnits().size();
                ASSERT_TRUE(P().Drag(from, to));
                P().Step(3);
                if (Budget() == budget) {
                    // Some units go on the ground once only.
                    refused.insert(tid);
                    continue;
                }
                EXPECT_EQ(Budget(), budget - cost) << "unit " << tid << " cost";
                EXPECT_EQ(PlayerUnits().size(), before + 1);
                more = lineup == Lineup::Everyone;
                break;  // the roster is redrawn: look again
            }
        }
        *placed = PlayerUnits();
        ASSERT_FALSE(placed->empty()) << "nothing could be placed with a budget of " << budgetAtStart;
        EXPECT_GE(Budget(), 0);
        // A unit the rest of the budget does not pay for stays in the roster.
        for (UnitPickItemPresenter* cell : VisibleCells(kPickPanel)) {
            if (CostOf(cell) <= Budget()) continue;
            Vector2 from, to;
            ASSERT_TRUE(Player::ScreenCenter(cell->gameObject(), &from));
            ASSERT_TRUE(DropPoint(*placed, &to));
            const int budget = Budget();
            ASSERT_TRUE(P().Drag(from, to));
            P().Step(20);
            EXPECT_EQ(Budget(), budget) << "unit " << cell->unitTID() << " costs " << CostOf(cell);
            EXPECT_EQ(PlayerUnits().size(), placed->size()) << "unit " << cell->unitTID() << " costs " << CostOf(cell);
            break;
        }
    }

    // Start, the battle to its end, and the result panel.
    void Fight(BattleResult* result) {
        result->stageTID = GameSaveData::Data().currentStageTID;
        result->gemsBefore = CurrentGems();
        ASSERT_TRUE(P().Tap(kBattleStart));
        ASSERT_TRUE(P().UntilActive(kIngame, 120));
        ASSERT_TRUE(P().Until([] { return Player::IsActive(kSuccess) || Player::IsActive(kFail); }, kBattleFrames))
            << "no result after " << kBattleFrames / 60 << " s of game time";
        P().Step(30);
        result->won = Player::IsActive(kSuccess);
        result->gemsAfter = CurrentGems();
        result->rewardText = Player::TextOf(Path(result->won ? kSuccess : kFail, "Window/Reward/Text"));
    }

    // From a result panel back to the lobby's stage map by its OK button.
    void BackToMap(std::string_view panel) {
        ASSERT_TRUE(P().Tap(Path(panel, "Window/Button_OK")));
        ASSERT_TRUE(P().Until([] { return SceneLoaded(AppDefine::SCENE_NAME_MAIN); }));
        ASSERT_TRUE(P().UntilLoaded());
        ASSERT_TRUE(P().UntilActive(kStageMenu, 120));
        P().Step(30);
    }

    // In the unit detail: the cheapest level-up the gems pay for among the units shown, by
    // selecting its cell and pressing level up. Returns the unit, 0 when none is affordable.
    void LevelUpCheapest(int* levelled) {
        *levelled = 0;
        ASSERT_TRUE(P().Until([] { return !VisibleCells(kUnitMenu).empty(); }, 120));
        UnitPickItemPresenter* best = nullptr;
        int bestCost = 0;
        for (UnitPickItemPresenter* cell : VisibleCells(kUnitMenu)) {
            const int cost = LevelUpCost(cell->unitTID(), UnitLevel(cell->unitTID()));
            if (cell->lockImage && cell->lockImage->gameObject()->activeInHierarchy()) continue;
            if (cost <= 0 || cost > CurrentGems()) continue;
            if (!best || cost < bestCost) {
                best = cell;
                bestCost = cost;
            }
        }
        if (!best) return;
        const int tid = best->unitTID();
        const int level = UnitLevel(tid);
        const int gems = CurrentGems();
        ASSERT_TRUE(P().Tap(best->gameObject()));
        P().Step(40);
        EXPECT_EQ(Player::TextOf(Path(kUnitStats, "Level")), "Lv." + std::to_string(level));
        EXPECT_EQ(ParseCount(Player::TextOf(Path(kUnitStats, "LevelUp/Gem"))), bestCost);
        ASSERT_TRUE(P().Tap(Path(kUnitStats, "LevelUp"), 600));
        P().Step(5);
        EXPECT_EQ(Player::TextOf(Path(kUnitStats, "Level")), "Lv." + std::to_string(level + 1));
        EXPECT_EQ(UnitLevel(tid), level + 1) << "the level-up went to another unit than the one selected";
        EXPECT_EQ(CurrentGems(), gems - bestCost);
        EXPECT_EQ(Player::TextOf(kGem), Grouped(gems - bestCost));
        *levelled = tid;
    }

    // The back key's question: open, with the text of that id.
    ::testing::AssertionResult QuestionOpen(std::string_view textId) {
        GameObject* panel = Player::Find(GamePopup::kYesNoPath);
        if (!P().Until([&] { return panel && panel->activeInHierarchy(); }, 60))
            return ::testing::AssertionFailure() << "the yes/no question did not open";
        P().Step(30);  // its window tweens in
        const std::string text = Player::TextOf(Path(GamePopup::kYesNoPath, "Window/Text"));
        if (text != Localization::GetText(textId))
            return ::testing::AssertionFailure() << "the question reads \"" << text << "\", not the text of "
                                                 << textId;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Answer(const char* button) {
        auto r = P().Tap(Path(GamePopup::kYesNoPath, std::string("Window/") + button));
        if (!r) return r;
        if (!P().Until([] { return !Player::IsActive(GamePopup::kYesNoPath); }, 120))
            return ::testing::AssertionFailure() << "the question did not close after " << button;
        return ::testing::AssertionSuccess();
    }

    fs::path dir_;
    std::unique_ptr<Player> player_;
};

// Chapter 1 cleared on Normal from a first start, a unit levelled up after each win, the music
// switched off; then a second start on the same data directory.
TEST_F(ScriptedPlay, ChapterOneClearedFromAFirstStartAndFoundAgainAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(FirstStart());

    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_Setting", kSettingMenu));
    ASSERT_TRUE(P().Tap(Path(kSettingMenu, "BGM")));
    P().Step(2);
    EXPECT_TRUE(Player::IsActive(Path(kSettingMenu, "BGM/Off")));

    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_BeginBattle", kStageMenu));
    int gems = GameSaveData::defaultGemCount;
    std::map<int, int> levels;  // unit -> level, of the units levelled up
    std::vector<Placed> lastPlacement;
    for (int stage = 1; stage <= kChapterOneStages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        bool tip = false;
        ASSERT_NO_FATAL_FAILURE(OpenStage(stage, "Tab_Normal", &tip));
        EXPECT_EQ(tip, stage == 1) << "the unit-pick tip shows on the first deployment only";
        EXPECT_EQ(Budget(), StageTable::Get(stage)->MineralCap_Normal);
        BattleResult result;
        ASSERT_NO_FATAL_FAILURE(Deploy(Lineup::Everyone, &result.placed));
        ASSERT_NO_FATAL_FAILURE(Fight(&result));
        ASSERT_TRUE(result.won) << "stage " << stage << " was lost with " << result.placed.size() << " units";
        const int reward = ExpectedReward(true, stage, 1);
        EXPECT_EQ(result.gemsAfter - result.gemsBefore, reward);
        EXPECT_EQ(ParseCount(result.rewardText), reward);
        EXPECT_EQ(ClearedDifficulty(stage), 1);
        gems += reward;
        lastPlacement = result.placed;

        ASSERT_NO_FATAL_FAILURE(BackToMap(kSuccess));
        EXPECT_EQ(Player::TextOf(kGem), Grouped(gems));
        // The map has moved on to the next stage, and to chapter 2's row after the last one.
        EXPECT_EQ(GameSaveData::Data().currentStageTID, stage + 1);
        if (stage < kChapterOneStages) {
            StageItemPresenter* slot = StageSlot(stage);
            ASSERT_NE(slot, nullptr) << "the map shows the stages " << ShownSlots();
            EXPECT_TRUE(slot->clearedObject && slot->clearedObject->activeInHierarchy());
        }

        ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_Unit", kUnitMenu));
        int levelled = 0;
        ASSERT_NO_FATAL_FAILURE(LevelUpCheapest(&levelled));
        if (levelled) {
            gems = CurrentGems();
            levels[levelled] = UnitLevel(levelled);
        }
        ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_BeginBattle", kStageMenu));
    }
    EXPECT_FALSE(levels.empty()) << "no level-up was affordable in the whole chapter";

    // The chapter's statue is earned: switch it on.
    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_Statue", kStatueMenu));
    const int statue = StageGroupTable::Get(1)->RewardStatueTID_Normal;
    EXPECT_EQ(Player::TextOf(Path(kStatueMenu, "StatueInfo/Count")), "COUNT: 0/4");
    StatueItemPresenter* cell = nullptr;
    for (auto* c : engine::FindObjectsOfType<StatueItemPresenter>())
        if (c->isActiveAndEnabled() && c->statueTID == statue &&
            c->transform()->IsChildOf(Player::Find(kStatueMenu)->transform()))
            cell = c;
    ASSERT_NE(cell, nullptr) << "no cell of statue " << statue;
    ASSERT_TRUE(P().Tap(cell->gameObject()));
    P().Step(5);
    EXPECT_EQ(Player::TextOf(Path(kStatueMenu, "StatueInfo/Count")), "COUNT: 1/4");

    P().Stop();
    P().Start();
    // No terms and no tutorial on a second start.
    ASSERT_TRUE(P().Until([] { return IsGameStarted() || Player::IsActive(kTerms); }));
    EXPECT_FALSE(Player::IsActive(kTerms));
    ASSERT_TRUE(P().UntilLoaded());
    P().Step(60);
    EXPECT_FALSE(Player::IsActive(kOverlay));
    EXPECT_EQ(Player::TextOf(kGem), Grouped(gems));
    // The optional night-time notices were left off in the terms.
    EXPECT_EQ(engine::Prefs::GetInt("nembra_term_disable_night_push", 0), 1);

    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_Setting", kSettingMenu));
    EXPECT_TRUE(Player::IsActive(Path(kSettingMenu, "BGM/Off")));
    EXPECT_FALSE(Player::IsActive(Path(kSettingMenu, "BGM/On")));

    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_Statue", kStatueMenu));
    EXPECT_EQ(Player::TextOf(Path(kStatueMenu, "StatueInfo/Count")), "COUNT: 1/4");
    std::vector<int> on;
    for (const StatueSaveData& s : GameSaveData::Data().statueList)
        if (s.selected) on.push_back(s.statueTID);
    EXPECT_THAT(on, ::testing::ElementsAre(statue));

    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_Unit", kUnitMenu));
    for (const auto& [tid, level] : levels) {
        SCOPED_TRACE("unit " + std::to_string(tid));
        EXPECT_EQ(UnitLevel(tid), level);
        UnitPickItemPresenter* cell = nullptr;
        for (UnitPickItemPresenter* c : VisibleCells(kUnitMenu))
            if (c->unitTID() == tid) cell = c;
        if (!cell) continue;  // scrolled out of view
        ASSERT_TRUE(P().Tap(cell->gameObject()));
        P().Step(40);
        EXPECT_EQ(Player::TextOf(Path(kUnitStats, "Level")), "Lv." + std::to_string(level));
    }

    // Every stage of chapter 1 shows cleared on Normal (its tab goes back to the first chapter);
    // chapter 2 is open, Hard stays locked.
    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_BeginBattle", kStageMenu));
    EXPECT_EQ(GameSaveData::Data().currentStageTID, kChapterOneStages + 1);
    EXPECT_FALSE(Player::IsActive(kStageLock));
    ASSERT_TRUE(P().Tap(Path(kTabs, "Tab_Normal")));
    P().Step(10);
    for (int stage = 1; stage <= kChapterOneStages; ++stage) {
        EXPECT_EQ(ClearedDifficulty(stage), 1) << "stage " << stage;
        StageItemPresenter* slot = StageSlot(stage);
        ASSERT_NE(slot, nullptr) << "stage " << stage << "; the map shows " << ShownSlots();
        EXPECT_TRUE(slot->clearedObject && slot->clearedObject->activeInHierarchy()) << "stage " << stage;
    }
    EXPECT_TRUE(Player::IsActive(Path(kTabs, "Tab_Hard/Lock")));

    // The last stage's deployment loads the placement it was won with.
    bool tip = true;
    ASSERT_NO_FATAL_FAILURE(OpenStage(kChapterOneStages, "Tab_Normal", &tip));
    EXPECT_FALSE(tip);
    EXPECT_TRUE(PlayerUnits().empty());
    ASSERT_TRUE(P().Tap(kLoadPlacement));
    P().Step(5);
    const std::vector<Placed> loaded = PlayerUnits();
    ASSERT_EQ(loaded.size(), lastPlacement.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].unitTID, lastPlacement[i].unitTID);
        EXPECT_NEAR(loaded[i].position.x, lastPlacement[i].position.x, 0.05f);
        EXPECT_NEAR(loaded[i].position.z, lastPlacement[i].position.z, 0.05f);
    }
}

// Too weak a placement loses: only the loss's gems, no clear, and OK goes back to the map.
TEST_F(ScriptedPlay, ALostBattlePaysTheLossOnlyAndClearsNothing) {
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_BeginBattle", kStageMenu));
    bool tip = false;
    ASSERT_NO_FATAL_FAILURE(OpenStage(1, "Tab_Normal", &tip));
    BattleResult result;
    ASSERT_NO_FATAL_FAILURE(Deploy(Lineup::OneCheapest, &result.placed));
    ASSERT_EQ(result.placed.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(Fight(&result));
    ASSERT_FALSE(result.won);
    const int loss = ExpectedReward(false, 1, 1);
    EXPECT_EQ(result.gemsAfter - result.gemsBefore, loss);
    EXPECT_EQ(ParseCount(result.rewardText), loss);
    EXPECT_EQ(ClearedDifficulty(1), 0);
    EXPECT_FALSE(Player::IsActive(kSuccess));

    ASSERT_NO_FATAL_FAILURE(BackToMap(kFail));
    EXPECT_EQ(Player::TextOf(kGem), Grouped(GameSaveData::defaultGemCount + loss));
    StageItemPresenter* slot = StageSlot(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->clearedObject && slot->clearedObject->activeInHierarchy());
    // Chapter 2 stays locked.
    StageItemPresenter* next = StageSlot(kChapterOneStages + 1);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(P().Tap(next->startButton->gameObject()));
    P().Step(2);
    EXPECT_TRUE(Player::IsActive(kStageLock));
    EXPECT_FALSE(Player::IsActive(kBeginBattle));
}

// The back key in a stage asks before leaving (the battle stands still meanwhile); in the lobby
// it asks before quitting.
TEST_F(ScriptedPlay, TheBackKeyAsksBeforeLeavingAStageAndBeforeQuitting) {
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    ASSERT_NO_FATAL_FAILURE(OpenMenu("Button_BeginBattle", kStageMenu));
    bool tip = false;
    ASSERT_NO_FATAL_FAILURE(OpenStage(1, "Tab_Normal", &tip, true));

    // During the deployment: cancel keeps the stage.
    P().Key(KeyCode::Escape);
    ASSERT_TRUE(QuestionOpen("GotoMain"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(Answer("Cancel"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Player::IsActive(kPickPanel));

    BattleResult result;
    ASSERT_NO_FATAL_FAILURE(Deploy(Lineup::Everyone, &result.placed));
    const int gems = CurrentGems();
    ASSERT_TRUE(P().Tap(kBattleStart));
    ASSERT_TRUE(P().UntilActive(kIngame, 120));
    P().Step(120);

    // During the battle: the clock stops while the question is open; the back key again answers
    // it as cancel.
    P().Key(KeyCode::Escape);
    ASSERT_TRUE(QuestionOpen("GotoMain"));
    const std::string clock = Player::TextOf(kPlayTime);
    P().Step(60);
    EXPECT_EQ(Player::TextOf(kPlayTime), clock);
    P().Key(KeyCode::Escape);
    ASSERT_TRUE(P().Until([] { return !Player::IsActive(GamePopup::kYesNoPath); }, 120));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    P().Step(60);
    EXPECT_NE(Player::TextOf(kPlayTime), clock);
    ASSERT_FALSE(Player::IsActive(kSuccess) || Player::IsActive(kFail)) << "the battle ended too soon for this check";

    // OK leaves for the lobby's stage map, paying nothing.
    P().Key(KeyCode::Escape);
    ASSERT_TRUE(QuestionOpen("GotoMain"));
    ASSERT_TRUE(Answer("OK"));
    ASSERT_TRUE(P().Until([] { return SceneLoaded(AppDefine::SCENE_NAME_MAIN); }));
    ASSERT_TRUE(P().UntilLoaded());
    ASSERT_TRUE(P().UntilActive(kStageMenu, 120));
    EXPECT_FALSE(SceneLoaded(AppDefine::SCENE_NAME_STAGE_MAIN));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(CurrentGems(), gems);
    EXPECT_EQ(ClearedDifficulty(1), 0);
    P().Step(30);

    // In the lobby: the quit question; cancel stays, OK asks the application to quit.
    P().Key(KeyCode::Escape);
    ASSERT_TRUE(QuestionOpen("WantQuit"));
    ASSERT_TRUE(Answer("Cancel"));
    P().Step(5);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(SceneLoaded(AppDefine::SCENE_NAME_MAIN));
    P().Key(KeyCode::Escape);
    ASSERT_TRUE(QuestionOpen("WantQuit"));
    ASSERT_TRUE(Answer("OK"));
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    engine::Application::ResetQuit();
}

}  // namespace

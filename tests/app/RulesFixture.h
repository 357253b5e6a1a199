/*
 * Gives rule tests a known starting state and a way to see what the rules did. The save record,
 * the design tables and the service pointers are shared by the whole process, so SetUp and
 * TearDown both reset them and no test sees another's data. A test adds the rows it needs, changes
 * the record through Rec, runs a rule, and then reads the recorders or the saved file.
 */
#pragma once
// A blank record, empty tables filled row by row, a temporary data directory with a test key, and
// recorders in place of the popup, text and scene-loader services.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/GameText.h"
#include "app/data/RuleServices.h"
#include "app/data/SaveCipher.h"
#include "app/data/SaveData.h"
#include "engine/Application.h"

namespace rules_test {

namespace fs = std::filesystem;
using namespace BattleGame;

// Every confirm popup opened through this recorder must have an empty title; only the text is
// kept.
struct PopupRecorder : IPopupService {
    std::vector<std::string> texts;
    void OpenConfirm(std::string_view title, std::string_view text) override {
        EXPECT_EQ(title, "");
        texts.emplace_back(text);
    }
};

// "<id>" so that a popup shows which text id it asked for.
struct TextStub : ITextService {
    std::string GetText(std::string_view id) override { return "<" + std::string(id) + ">"; }
};

struct SceneLoaderRecorder : ISceneLoaderService {
    std::vector<SceneLoadRequest> requests;
    void LoadScene(const SceneLoadRequest& request) override { requests.push_back(request); }
};

class RulesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it must be a writable buffer and not a
        // pointer to a literal.
        char pattern[] = "/tmp/battlegame-rules-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        engine::Application::SetPersistentDataPath(dir);
        ::setenv("BATTLEGAME_SAVE_KEY", "12345678901234567890123456789012", 1);
        GameDataGenerator().Unload();
        ResetRecord();
        SetPopupService(&popups);
        SetTextService(&texts);
        SetSceneLoaderService(&loader);
    }
    void TearDown() override {
        // The recorders are members of the fixture, so the services must let go of them before the
        // fixture is destroyed.
        SetPopupService(nullptr);
        SetTextService(nullptr);
        SetSceneLoaderService(nullptr);
        GameDataGenerator().Unload();
        ResetRecord();
        ::unsetenv("BATTLEGAME_SAVE_KEY");
        engine::Application::SetPersistentDataPath({});
        fs::remove_all(dir);
    }
    // Overwrites the one shared record with the JSON of a newly constructed one, so references
    // from Rec stay valid.
    static void ResetRecord() {
        ASSERT_TRUE(GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson()));
    }
    static GameSaveData& Rec() { return GameSaveData::Data(); }
    bool Saved() const { return fs::exists(dir / "game.dat"); }
    // The JSON stored in "game.dat" (empty when there is none).
    static std::string SavedJson() {
        // No file gives an empty string, while a file that cannot be decrypted gives a marker
        // text, so a test can tell the two apart.
        auto cipher = SaveData::LoadPDP(GameSaveData::FILENAME);
        if (!cipher) return {};
        return PublicMethod::Decrypt(*cipher).value_or("<undecryptable>");
    }

    template <class Row>
    static Row& Add(Row row) {
        // Adding a TID twice fails the test. The returned reference is to the row in the table,
        // not to the argument, so a test can still change its fields afterwards.
        EXPECT_TRUE(Row::dicTable.Add(row.TID, row));
        return const_cast<Row&>(*Row::Get(row.TID));
    }
    static StageTable& AddStage(int tid, int group, int slot) {
        StageTable s;
        s.TID = tid;
        s.GroupTID = group;
        s.UIslot = slot;
        // Scene names count slots from 1 while UIslot counts from 0: group 2, slot 0 gives
        // "Stage_2_1".
        s.SceneName = "Stage_" + std::to_string(group) + "_" + std::to_string(slot + 1);
        return Add(s);
    }
    static StageGroupTable& AddChapter(int tid, int unlock, int normal = 0, int hard = 0, int hell = 0) {
        StageGroupTable g;
        g.TID = tid;
        g.UnlockStageGroupTID = unlock;
        g.RewardStatueTID_Normal = normal;
        g.RewardStatueTID_Hard = hard;
        g.RewardStatueTID_Hell = hell;
        return Add(g);
    }

    fs::path dir;
    PopupRecorder popups;
    TextStub texts;
    SceneLoaderRecorder loader;
};

}  // namespace rules_test

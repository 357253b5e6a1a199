/*
 * Checks the save files from record to bytes and back: a record becomes JSON, is encrypted and
 * Base64-coded, is wrapped as a one-string file and written, and Load takes the same path in
 * reverse. Around that path the tests pin down what happens when it breaks: a file that can't be
 * used is renamed and kept, memory stays as it was, and a failed write leaves the old file. The
 * fixture gives each test a fresh directory and a fixed key in the environment, and since the one
 * GameSaveData record outlives a test, it is reset before and after.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/data/GameSaveData.h"
#include "app/data/SaveCipher.h"
#include "app/data/SaveData.h"
#include "app/data/SaveKey.h"
#include "app/data/StageUnitPickSaveData.h"
#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

using namespace BattleGame;
namespace fs = std::filesystem;

namespace {

const std::string kKey = "12345678901234567890123456789012";

// Order and spacing count, because the text is compared as a whole and kFreshCipher was made from
// it. Fields such as gemCount are stored as an object with a "value", plain ones such as
// currentStageTID as the bare number.
const std::string kFreshJson =
    R"({"isReadTutorial_unitPick":false,"isPlayBGM":{"value":true},"isPlaySoundEffect":{"value":true},)"
    R"("unitMenu_sortIndex":{"value":0},"unitInstall_sortIndex":{"value":0},"selectedStageTIDFormStageMenu":{"value":1},)"
    R"("currentStageTID":0,"currentDifficulty":1,"gemCount":{"value":100},"statueMaxActivateCount":{"value":4},)"
    R"("soundOn":{"value":false},"unitList":[],"stageList":[],"statueList":[]})";

// kFreshJson under kKey, from the openssl command line (512 characters).
const std::string kFreshCipher =
    "2f4MOczc+1z+KHOOv0PC+mqK4/QLHdlxy0dLI3xFY/7Kuc/0Z1z5LL33n2QTlLFwJtMQjxjECr2ALj2USe4w5VuQg8uM6CaP+xLYnGC5fI9kn+"
    "pbX6wThoZdDZpXTTreShIfrNdU4tF8Oeb+c9sBRLNWh0Vir+g+UvAeegf3JtJgbWzhW96q2OJPdchlWNU5jAp0yEu7ZNuPLb0JeyFSbmDmG0vh"
    "E0NkRxJj/mserexkCzBZXCs97HYMNVNkPGJis1hXiYMEVA/1+URNs4Oi7/idqNWwH3SAuYq3RWvdXO3/0ssdYGbLxhv0qpDTxbVuVr0PAlYIhq"
    "o3sDfj7EsjknmrnCf9SxUm/uRtqIzpdJef7sf219FwtnZCnpOVCwNlj2ukX9BxSdXQHJEsUdGBV9SAM5SxjEccQLMvQBD7Z2o7kfdl6OxajSI6"
    "/t0CjYtLNA0mVj0t2Q3hv/idXavZPteM8dEKLAs4GCy3PWbgVhhHSPvRIAylB0cJOLqVKZDt";

// The explicit length is needed because the bytes contain zeros, at which a C string would end. In
// a file, this is followed by the string's length prefix, the string and a closing 0x0B.
const std::string kHeader("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00"
                          "\x06\x01\x00\x00\x00",
                          22);

class SaveFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/battlegame-save-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        engine::Application::SetPersistentDataPath(dir);
        ::setenv("BATTLEGAME_SAVE_KEY", kKey.c_str(), 1);
        ResetRecord();
    }
    void TearDown() override {
        // A write fault left by a test that stopped early would make later saves fail, so it is
        // removed here as well as in the test.
        engine::SetWriteFaultForTests({});
        ::unsetenv("BATTLEGAME_SAVE_KEY");
        engine::Application::SetPersistentDataPath({});
        fs::remove_all(dir);
        ResetRecord();
    }
    static void ResetRecord() { ASSERT_TRUE(GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson())); }
    static GameSaveData& Rec() { return GameSaveData::Data(); }

    std::string Bytes(const std::string& name) const { return engine::ReadFile(dir / name).value_or("<none>"); }
    void WriteRaw(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(engine::WriteFileAtomic(dir / name, bytes));
    }
    // A file of the right layout holding `json` under `key`.
    void WriteJson(const std::string& name, const std::string& json, const std::string& key = kKey) const {
        WriteRaw(name, EncodeNrbfString(*PublicMethod::Encrypt(json, key)));
    }
    // A record that differs from the defaults everywhere.
    static void FillRecord() {
        // The existing rows are edited and added to, not cleared, so a test that needs exactly
        // these rows calls ResetRecord first.
        GameSaveData& d = Rec();
        d.isReadTutorial_unitPick = true;
        d.isPlayBGM = false;
        d.isPlaySoundEffect = false;
        d.unitMenu_sortIndex = 3;
        d.unitInstall_sortIndex = 9;
        d.selectedStageTIDFormStageMenu = 7;
        d.currentStageTID = 12;
        d.currentDifficulty = 3;
        d.gemCount = 55;
        d.statueMaxActivateCount = 6;
        d.soundOn = true;
        d.GetUnitData(101).level = 4;
        d.GetUnitData(102);
        d.GetStageData(5);  // a rule query's row: cleared 0
        d.GetStageData(6).clearedDifficulty = 2;
        d.GetStatueData(201).selected = true;
    }

    fs::path dir;
};

TEST_F(SaveFilesTest, FreshRecordJsonAndFirstFileByteForByte) {
    EXPECT_EQ(GameSaveData().ToJson(), kFreshJson);

    engine::LogCapture log;
    ASSERT_TRUE(GameSaveData::Save());
    // 512 characters: the two-byte length prefix 0x80 0x04.
    EXPECT_EQ(Bytes("game.dat"), kHeader + "\x80\x04" + kFreshCipher + "\x0B");
    EXPECT_EQ(fs::status(dir / "game.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Save logs the file name, the JSON and the cipher text in this order; the size is asserted
    // first because the lines below index into the list.
    ASSERT_GE(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].second, "SaveGameData, filename:game.dat " + dir.string());
    EXPECT_EQ(log.lines()[1].second, "SaveGameData:" + kFreshJson);
    EXPECT_EQ(log.lines()[2].second, "SaveGameData Encrypt:" + kFreshCipher);

    ResetRecord();
    GameSaveData::Load();
    EXPECT_TRUE(log.Contains("LoadGameData, filename:game.dat " + dir.string()));
    EXPECT_TRUE(log.Contains("LoadGameData:" + kFreshCipher));
    EXPECT_TRUE(log.Contains("LoadGameData Decrypt:" + kFreshJson));
    EXPECT_EQ(log.Count(kKey), 0);
}

TEST_F(SaveFilesTest, SaveThenLoadGivesTheSameRecord) {
    FillRecord();
    const std::string saved = Rec().ToJson();
    ASSERT_TRUE(GameSaveData::Save());
    ResetRecord();
    ASSERT_EQ(Rec().ToJson(), kFreshJson);
    GameSaveData::Load();
    EXPECT_EQ(Rec().ToJson(), saved);
    // The count comes before GetStageData(5), which appends a missing row with cleared 0 and would
    // hide that the stored row was lost.
    EXPECT_EQ(Rec().stageList.size(), 2u);
    EXPECT_EQ(Rec().GetStageData(5).clearedDifficulty, 0);

    StageUnitPickSaveData pick(12, 3);
    pick.AddUnitPickInfo(101, 1.5f, 0.0f, -2.25f);
    pick.AddUnitPickInfo(102, 0.1f, 1e-7f, -123456.79f);
    ASSERT_TRUE(pick.Save());
    EXPECT_EQ(pick.FileName(), "stage_unit_pick_savedata_12_3");
    EXPECT_TRUE(fs::exists(dir / "stage_unit_pick_savedata_12_3"));
    // Stage 12 and difficulty 3 make up the file name, so a second object with the same pair reads
    // what the first one wrote.
    StageUnitPickSaveData loaded(12, 3);
    EXPECT_FALSE(loaded.IsValid());
    loaded.Load();
    EXPECT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.ToJson(), pick.ToJson());
}

TEST_F(SaveFilesTest, PlacementJsonAndFloatsThatReadBackExactly) {
    StageUnitPickSaveData pick(3, 1);
    pick.AddUnitPickInfo(101, 1.5f, 0.0f, -2.25f);
    EXPECT_EQ(pick.ToJson(),
              R"({"stageTID":3,"difficulty":1,"unitPickInfoList":[{"unitTID":101,"posx":1.5,"posy":0.0,"posz":-2.25}]})");

    struct Case {
        float value;
        const char* text;
    };
    // Expected are the shortest digits that still name the same float, with ".0" added to whole
    // numbers: a third is 0.33333334, and 2 to the power 24 is 16777216.0. The list also covers
    // the largest, the smallest normal and the smallest denormal float.
    const Case cases[] = {
        {0.1f, "0.1"},
        {-0.0f, "-0.0"},
        {16777216.0f, "16777216.0"},
        {1e20f, "1e+20"},
        {1.0f / 3.0f, "0.33333334"},
        {7.038531e-26f, "7.038531e-26"},  // read through a double, this one comes back one step off
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
    };
    for (const Case& c : cases) {
        StageUnitPickSaveData one(1, 1);
        one.AddUnitPickInfo(1, c.value, 0, 0);
        const std::string json = one.ToJson();
        // The comma ends the match, so 0.1 written out as 0.10000000149 would not pass.
        EXPECT_NE(json.find(std::string("\"posx\":") + c.text + ","), std::string::npos) << json;
        StageUnitPickSaveData back(1, 1);
        ASSERT_TRUE(back.OverwriteFromJson(json)) << json;
        float got = back.unitPickInfoList.at(0).posx;
        // Compared as bytes because -0.0 == 0.0 holds, and a lost sign would go unseen.
        EXPECT_EQ(std::memcmp(&got, &c.value, sizeof got), 0) << c.text;
    }

    // Not representable in JSON: written as 0 with a warning rather than making the file unreadable.
    engine::LogCapture log;
    StageUnitPickSaveData bad(1, 1);
    bad.AddUnitPickInfo(1, std::nanf(""), std::numeric_limits<float>::infinity(), 2);
    EXPECT_NE(bad.ToJson().find(R"("posx":0.0,"posy":0.0,"posz":2.0)"), std::string::npos);
    // The NaN and the infinity became 0.0 and the finite 2 stayed; two bad values in one record
    // give a single warning.
    EXPECT_EQ(log.Count("is stored as 0"), 1);
}

TEST_F(SaveFilesTest, NothingStoredLeavesTheRecordAsItIs) {
    FillRecord();
    const std::string before = Rec().ToJson();
    // The first pass runs while no file exists, the second with a file that holds an empty string.
    // Both count as nothing stored, not as damage, so the record stays and no file is set aside.
    for (bool emptyFile : {false, true}) {
        if (emptyFile) WriteRaw("game.dat", EncodeNrbfString(""));
        engine::LogCapture log;
        GameSaveData::Load();
        EXPECT_TRUE(log.Contains("LoadGameData, json is null")) << emptyFile;
        EXPECT_EQ(Rec().ToJson(), before);
        EXPECT_FALSE(fs::exists(dir / "game.dat.corrupt-1"));
    }
    StageUnitPickSaveData pick(4, 2);
    engine::LogCapture log;
    pick.Load();
    EXPECT_TRUE(log.Contains("LoadGameData, filename:stage_unit_pick_savedata_4_2 " + dir.string()));
    EXPECT_TRUE(log.Contains("LoadGameData, json is null"));
    EXPECT_FALSE(pick.IsValid());
}

TEST_F(SaveFilesTest, UnusableFileChangesNothingAndIsKeptAside) {
    const std::string otherKey = "99999999999999999999999999999999";
    // The same JSON and key give the same bytes each time, since ECB uses no random start value;
    // later comparisons can therefore build the expected file anew.
    auto cipherOf = [](const std::string& json, const std::string& key = kKey) {
        return EncodeNrbfString(*PublicMethod::Encrypt(json, key));
    };
    const std::string fine = cipherOf(kFreshJson);
    // The right key, one byte changed in the last cipher block: the start still opens to text.
    std::string lateDamage = *Base64Decode(*PublicMethod::Encrypt(kFreshJson, kKey));
    // ECB decrypts each 16-byte block by itself, so the change spoils the last block and leaves
    // the text before it readable.
    lateDamage[lateDamage.size() - 3] ^= 0x40;
    std::string binary;
    // Not text from the first byte on (0, 37, 74 and so on), yet encrypted under the right key, so
    // the padding is valid and only the content can give it away.
    for (int i = 0; i < 48; ++i) binary += static_cast<char>(i * 37 % 256);
    std::string bigCipher;
    // 600000 bytes are 37500 whole blocks and 800000 Base64 characters, below 1 MiB, so this one
    // gets past the size and block checks to the decryption.
    for (int i = 0; i < 600000; ++i) bigCipher += static_cast<char>(i * 7 % 256);
    struct Case {
        const char* what;
        std::string bytes;
        const char* kept;  // the tag of the name it is kept under
    };
    // The table fixes how the two tags divide. `corrupt` stands for broken wrapping, an oversized
    // file, a readable start with a spoiled end, or text that is no valid record; `otherkey` for
    // contents that don't open, or open to something other than text. "fifteen bytes!!" falls one
    // byte short of a block. The case with gemCount 7 before a bad level shows that nothing may be
    // applied until the whole JSON is accepted: memory must still hold 55.
    const Case cases[] = {
        {"not the record layout", fine.substr(0, fine.size() - 7), "corrupt"},
        {"not Base64", EncodeNrbfString("@@@@not-base64"), "corrupt"},
        {"not whole cipher blocks", EncodeNrbfString(Base64Encode("fifteen bytes!!")), "corrupt"},
        {"damaged after its start", EncodeNrbfString(Base64Encode(lateDamage)), "corrupt"},
        {"over 1 MiB", EncodeNrbfString(std::string(kMaxSaveFileBytes, 'A')), "corrupt"},
        {"not JSON", cipherOf("{\"gemCount\":{\"value\":5}"), "corrupt"},
        {"not an object", cipherOf("[1,2,3]"), "corrupt"},
        {"reactive without value", cipherOf(R"({"gemCount":5})"), "corrupt"},
        {"wrong kind", cipherOf(R"({"gemCount":{"value":"many"}})"), "corrupt"},
        {"fraction for an integer",
         cipherOf(R"({"gemCount":{"value":7},"unitList":[{"unitTID":1,"level":1.5}]})"), "corrupt"},
        {"beyond 32 bits", cipherOf(R"({"currentStageTID":4294967296})"), "corrupt"},
        {"row not an object", cipherOf(R"({"stageList":[7]})"), "corrupt"},
        {"list not a list", cipherOf(R"({"statueList":{}})"), "corrupt"},
        {"another key", cipherOf(kFreshJson, otherKey), "otherkey"},
        {"another key, one block", cipherOf(R"({"gemCount":5})", otherKey), "otherkey"},
        // What another key gives when its padding happens to come out right.
        {"opens to binary", cipherOf(binary), "otherkey"},
        {"large, under the limit", EncodeNrbfString(Base64Encode(bigCipher)), "otherkey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRecord();
        FillRecord();
        const std::string before = Rec().ToJson();
        WriteRaw("game.dat", c.bytes);
        engine::LogCapture log;
        GameSaveData::Load();
        EXPECT_EQ(Rec().ToJson(), before);
        EXPECT_FALSE(fs::exists(dir / "game.dat"));
        const std::string kept = std::string("game.dat.") + c.kept + "-1";
        EXPECT_EQ(Bytes(kept), c.bytes);
        const bool otherKeyCase = std::string(c.kept) == "otherkey";
        EXPECT_EQ(log.Count("LoadGameData, game.dat is damaged"), otherKeyCase ? 0 : 1);
        EXPECT_EQ(
            log.Count(
                "LoadGameData, game.dat was saved with another save key (it does not open under the key "
                "in BATTLEGAME_SAVE_KEY); kept as game.dat.otherkey-1, the game goes on with a fresh record"),
            otherKeyCase ? 1 : 0);
        EXPECT_TRUE(log.Contains("kept as " + kept));
        // Whatever the file holds, the log gets short lines of text.
        for (const auto& [level, line] : log.lines()) {
            EXPECT_LE(line.size(), engine::kLogTextCap + 100);
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](unsigned char b) {
                return b >= 0x20 && b < 0x7F;
            })) << "raw bytes in the log line";
        }
        // Names are numbered by what is already there, so leaving this file would make the next
        // case with the same tag end in -2 instead of -1.
        fs::remove(dir / kept);
    }

    // A second unusable file does not replace the first one kept aside; a placement file the same.
    WriteRaw("game.dat", "x");
    GameSaveData::Load();
    WriteRaw("game.dat", "y");
    GameSaveData::Load();
    EXPECT_EQ(Bytes("game.dat.corrupt-1"), "x");
    EXPECT_EQ(Bytes("game.dat.corrupt-2"), "y");
    for (int n = 1; n <= 2; ++n) {
        // The two tags are numbered apart: otherkey starts at 1 although corrupt-2 exists by now.
        WriteJson("game.dat", kFreshJson, otherKey);
        GameSaveData::Load();
        EXPECT_EQ(Bytes("game.dat.otherkey-" + std::to_string(n)), cipherOf(kFreshJson, otherKey));
    }

    // 1e39 is above the largest float, about 3.4e38, so the file is refused instead of loading an
    // infinity.
    WriteJson("stage_unit_pick_savedata_2_1", R"({"unitPickInfoList":[{"posx":1e39}]})");
    StageUnitPickSaveData pick(2, 1);
    pick.Load();
    EXPECT_FALSE(pick.IsValid());
    EXPECT_TRUE(fs::exists(dir / "stage_unit_pick_savedata_2_1.corrupt-1"));
}

// The three ways the key goes wrong: each keeps both kinds of file as they were, says why, and with
// the right key again the files moved back read as before.
TEST_F(SaveFilesTest, FileUnderAnotherKeyIsKeptAndReadsWithTheRightKey) {
    const std::string pickName = "stage_unit_pick_savedata_3_1";
    struct Case {
        const char* what;
        bool installationKey;
        std::function<void()> breakKey;
        const char* cause;
    };
    const Case cases[] = {
        {"key deleted", true, [this] { fs::remove(dir / "save.key"); },
         "save.key was created anew in this start"},
        {"key damaged", true, [this] { WriteRaw("save.key", "1234567890"); },
         "save.key was created anew in this start"},
        {"environment key changed for one run", false,
         [] { ::setenv("BATTLEGAME_SAVE_KEY", "99999999999999999999999999999999", 1); },
         "it does not open under the key in BATTLEGAME_SAVE_KEY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.installationKey && HasBuildSaveKey()) continue;  // this build carries its own key
        // Files kept from the case before would push the numbers past -1, and an old save.key
        // would be reused.
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
        if (c.installationKey)
            ::unsetenv("BATTLEGAME_SAVE_KEY");
        else
            ::setenv("BATTLEGAME_SAVE_KEY", kKey.c_str(), 1);
        ResetRecord();
        FillRecord();
        const std::string filled = Rec().ToJson();
        ASSERT_TRUE(GameSaveData::Save());
        StageUnitPickSaveData pick(3, 1);
        pick.AddUnitPickInfo(101, 1.5f, 0.0f, -2.25f);
        ASSERT_TRUE(pick.Save());
        // Read after the saves and before breakKey, because once save.key is gone SaveKey() makes
        // a different one.
        const std::string oldKey = *SaveKey();
        const std::string oldGame = Bytes("game.dat");
        const std::string oldPick = Bytes(pickName);

        c.breakKey();
        // Load leaves memory alone when it can't open a file, so the fresh record expected below
        // comes from this reset, which plays the part of a new process.
        ResetRecord();
        engine::LogCapture log;
        // In the save.key cases this first load is also where the new key is made, which lets the
        // message say so; calling SaveKey() between breakKey and the capture would move the key's
        // own log line out of it.
        GameSaveData::Load();
        StageUnitPickSaveData loaded(3, 1);
        loaded.Load();
        EXPECT_EQ(Rec().ToJson(), kFreshJson);  // the game goes on with a fresh record
        EXPECT_FALSE(loaded.IsValid());
        EXPECT_EQ(Bytes("game.dat.otherkey-1"), oldGame);
        EXPECT_EQ(Bytes(pickName + ".otherkey-1"), oldPick);
        for (const std::string& name : {std::string("game.dat"), pickName}) {
            EXPECT_EQ(
                log.Count(engine::Format("LoadGameData, {0} was saved with another save key ({1}); kept as "
                                         "{0}.otherkey-1",
                                         name, c.cause)),
                1)
                << name;
            EXPECT_FALSE(fs::exists(dir / name));
        }
        int errors = 0;
        for (const auto& [level, line] : log.lines()) errors += level == engine::LogLevel::Error;
        // One error for each of the two files; the damaged key file adds a third, while a deleted
        // key adds none.
        EXPECT_EQ(errors, std::string(c.what) == "key damaged" ? 3 : 2);  // and the damaged key's own line
        const std::string newKey = *SaveKey();
        EXPECT_NE(newKey, oldKey);
        EXPECT_EQ(log.Count(oldKey), 0);
        EXPECT_EQ(log.Count(newKey), 0);

        // The right key back, the kept files moved back: they read as they were.
        if (c.installationKey)
            ASSERT_TRUE(engine::WriteFileAtomic(dir / "save.key", oldKey));
        else
            ::setenv("BATTLEGAME_SAVE_KEY", kKey.c_str(), 1);
        fs::rename(dir / "game.dat.otherkey-1", dir / "game.dat");
        fs::rename(dir / (pickName + ".otherkey-1"), dir / pickName);
        ResetRecord();
        engine::LogCapture again;
        GameSaveData::Load();
        loaded.Load();
        EXPECT_EQ(Rec().ToJson(), filled);
        EXPECT_EQ(loaded.ToJson(), pick.ToJson());
        EXPECT_FALSE(again.Contains("another save key"));
        EXPECT_FALSE(again.Contains("damaged"));
    }
}

TEST_F(SaveFilesTest, OverwriteKeepsAbsentKeysAndChecksRanges) {
    FillRecord();
    ASSERT_TRUE(Rec().OverwriteFromJson(R"({"currentStageTID":8,"unknownKey":[1],"unitList":[{"unitTID":9}]})"));
    EXPECT_EQ(Rec().currentStageTID, 8);
    EXPECT_EQ(Rec().gemCount.value(), 55);  // no "gemCount": kept
    ASSERT_EQ(Rec().unitList.size(), 1u);   // a list is replaced as a whole
    EXPECT_EQ(Rec().unitList[0].level, 1);  // a row's absent key: the row default

    struct Case {
        const char* json;
        std::function<int()> field;
        int expected;
        const char* warning;
    };
    // An out-of-range value becomes the default, not what memory held: difficulty 4 gives 1
    // although FillRecord set 3, and a gemCount of -1 gives 100, not 55. The sort index 10 lies
    // just past the range, since 9 survives a save and load.
    const Case cases[] = {
        {R"({"currentDifficulty":0})", [] { return Rec().currentDifficulty; }, 1, "currentDifficulty 0"},
        {R"({"currentDifficulty":4})", [] { return Rec().currentDifficulty; }, 1, "currentDifficulty 4"},
        {R"({"gemCount":{"value":-1}})", [] { return Rec().gemCount.value(); }, 100, "gemCount -1"},
        {R"({"statueMaxActivateCount":{"value":-3}})", [] { return Rec().statueMaxActivateCount.value(); }, 4,
         "statueMaxActivateCount -3"},
        {R"({"unitInstall_sortIndex":{"value":10}})", [] { return Rec().unitInstall_sortIndex.value(); }, 0,
         "unitInstall_sortIndex 10"},
        {R"({"unitList":[{"unitTID":1,"level":0}]})", [] { return Rec().unitList.at(0).level; }, 1,
         "unitList[0].level 0"},
        {R"({"stageList":[{"stageTID":1,"clearedDifficulty":5}]})",
         [] { return Rec().stageList.at(0).clearedDifficulty; }, 0, "stageList[0].clearedDifficulty 5"},
    };
    for (const Case& c : cases) {
        ResetRecord();
        FillRecord();
        engine::LogCapture log;
        // The call still succeeds, so one bad number is repaired with a warning and does not cost
        // the player the file.
        ASSERT_TRUE(Rec().OverwriteFromJson(c.json)) << c.json;
        EXPECT_EQ(c.field(), c.expected) << c.json;
        EXPECT_EQ(log.Count(std::string(c.warning) + " is out of range"), 1) << c.json;
        EXPECT_EQ(log.lines().at(0).first, engine::LogLevel::Warning);
    }

    StageUnitPickSaveData pick(2, 2);
    engine::LogCapture log;
    ASSERT_TRUE(pick.OverwriteFromJson(R"({"stageTID":4,"difficulty":7})"));
    EXPECT_EQ(pick.stageTID, 4);
    // Here the value from the constructor stays: the fallback is 2, not the 1 that the main record
    // uses.
    EXPECT_EQ(pick.difficulty, 2);
    EXPECT_EQ(log.Count("difficulty 7 is out of range"), 1);
}

TEST_F(SaveFilesTest, LoadAnnouncesTheGemCountOnce) {
    // 100 equals the value already in memory, so an assignment that reports only changes would
    // stay silent; 250 is a real change. Both must be heard exactly once.
    for (int stored : {100, 250}) {
        ResetRecord();
        WriteJson("game.dat", R"({"gemCount":{"value":)" + std::to_string(stored) + "}}");
        std::vector<int> heard;
        auto sub = Rec().gemCount.Subscribe([&](const int& v) { heard.push_back(v); });
        // Drops anything the subscription itself delivered, leaving only what Load announces.
        heard.clear();
        GameSaveData::Load();
        EXPECT_EQ(heard, std::vector<int>{stored});
        // The lambda refers to `heard`, which ends with this pass, while the record lives on and
        // is reset again afterwards.
        sub.Dispose();
    }
}

TEST_F(SaveFilesTest, FailedSaveKeepsThePreviousFile) {
    Rec().gemCount = 10;
    ASSERT_TRUE(GameSaveData::Save());
    const std::string old = Bytes("game.dat");
    Rec().gemCount = 20;
    for (const char* stage : {"after_partial_write", "before_rename"}) {
        // The hook is asked with a stage name, and a true answer makes the write fail there, so
        // each pass breaks the save at a different point.
        engine::SetWriteFaultForTests([stage](std::string_view s) { return s == stage; });
        engine::LogCapture log;
        EXPECT_FALSE(GameSaveData::Save()) << stage;
        EXPECT_EQ(log.Count("SaveData.Save: cannot write"), 1) << stage;
        EXPECT_EQ(Bytes("game.dat"), old) << stage;
    }
    engine::SetWriteFaultForTests({});
    EXPECT_EQ(Rec().gemCount.value(), 20);  // memory untouched by the failure
    GameSaveData::Load();
    // The old file is not only unchanged but still loads: 20 in memory gives way to the 10 saved
    // first.
    EXPECT_EQ(Rec().gemCount.value(), 10);

    engine::LogCapture log;
    EXPECT_FALSE(SaveData::Save("text", dir / "no-such-dir" / "game.dat"));
    EXPECT_EQ(log.Count("SaveData.Save: cannot write"), 1);
}

TEST_F(SaveFilesTest, RowLookupsAndReset) {
    StageSaveData& first = Rec().GetStageData(9);
    EXPECT_EQ(Rec().stageList.size(), 1u);
    first.clearedDifficulty = 2;
    Rec().GetStageData(10);  // appending must not move the first row
    // Callers may hold a row reference across later lookups, so the list must not relocate its
    // elements as it grows.
    EXPECT_EQ(&Rec().GetStageData(9), &first);
    EXPECT_EQ(Rec().stageList.size(), 2u);
    EXPECT_EQ(Rec().GetStatueData(3).selected, false);
    EXPECT_EQ(Rec().GetUnitData(4).level, 1);

    FillRecord();
    GameSaveData::ResetGameData();
    GameSaveData& d = Rec();
    EXPECT_FALSE(d.isReadTutorial_unitPick);
    EXPECT_EQ(d.gemCount.value(), 100);
    EXPECT_EQ(d.statueMaxActivateCount.value(), 4);
    // soundOn is false in a new record, so expecting true shows that a reset is not the same as a
    // new record.
    EXPECT_TRUE(d.soundOn.value());
    EXPECT_TRUE(d.unitList.empty() && d.stageList.empty() && d.statueList.empty());
    // Kept: settings and the stage choice.
    EXPECT_FALSE(d.isPlayBGM.value());
    EXPECT_EQ(d.unitInstall_sortIndex.value(), 9);
    EXPECT_EQ(d.currentStageTID, 12);
    EXPECT_EQ(d.currentDifficulty, 3);
    // With memory back at soundOn false and stage 0, the values checked after Load can only come
    // from the file that ResetGameData wrote.
    ResetRecord();
    GameSaveData::Load();  // and it was saved
    EXPECT_TRUE(Rec().soundOn.value());
    EXPECT_EQ(Rec().currentStageTID, 12);
}

TEST_F(SaveFilesTest, InstallationKeyIsMadeOnceAndPrivate) {
    if (HasBuildSaveKey()) GTEST_SKIP() << "this build carries its own key";
    ::unsetenv("BATTLEGAME_SAVE_KEY");
    engine::LogCapture log;
    // The first call makes save.key; the second call below must return the same key, as a new one
    // would make earlier saves unreadable.
    const auto key = SaveKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32u);
    EXPECT_EQ(key->find_first_not_of("0123456789"), std::string::npos);
    const fs::path file = dir / "save.key";
    EXPECT_EQ(Bytes("save.key"), *key);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SaveKey(), key);

    // Saves use it and it never reaches the log.
    ASSERT_TRUE(GameSaveData::Save());
    const std::string stored = *DecodeNrbfString(Bytes("game.dat"));
    EXPECT_EQ(PublicMethod::Decrypt(stored, *key), kFreshJson);
    EXPECT_EQ(log.Count(*key), 0);

    // The environment wins; a value of the wrong length is ignored.
    ::setenv("BATTLEGAME_SAVE_KEY", kKey.c_str(), 1);
    EXPECT_EQ(SaveKey(), kKey);
    ::setenv("BATTLEGAME_SAVE_KEY", "too-short", 1);
    // The 9 characters of "too-short" are refused and SaveKey() falls back to save.key. The
    // warning names the variable but not its value, which could be a mistyped key.
    EXPECT_EQ(SaveKey(), key);
    EXPECT_EQ(log.Count("BATTLEGAME_SAVE_KEY is not 32 characters long; ignored"), 1);
    EXPECT_EQ(log.Count("too-short"), 0);
    ::unsetenv("BATTLEGAME_SAVE_KEY");

    // Opened up by someone: made private again.
    fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    // Asking for the key is what repairs the permissions; the key itself stays.
    EXPECT_EQ(SaveKey(), key);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A damaged key file is kept aside and a new key made.
    WriteRaw("save.key", "12345");
    // 5 characters are not a key, so SaveKey() sets the file aside before a new one takes its
    // name, and the old contents can still be looked at.
    const auto fresh = SaveKey();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size(), 32u);
    EXPECT_EQ(Bytes("save.key.corrupt-1"), "12345");
    EXPECT_EQ(Bytes("save.key"), *fresh);
    EXPECT_EQ(log.Count(*fresh), 0);
}

}  // namespace

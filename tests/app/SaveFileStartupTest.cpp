// The start-up's save file: "game.dat" is made on a first start and opens with the openssl
// command line and the installation's key, both in-process and from the built program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/data/GameDataStartup.h"
#include "app/data/GameSaveData.h"
#include "app/data/SaveData.h"
#include "app/data/SaveKey.h"
#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

namespace {

using namespace BattleGame;
namespace fs = std::filesystem;

// Each test gets its own temporary data directory and no BATTLEGAME_SAVE_KEY, so the key comes
// from the build or from a `save.key` in that directory. GameSaveData::Data() is shared by the
// whole process, which is why the record is reset on both sides of a test.
class SaveFileStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/battlegame-startup-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        engine::Application::SetPersistentDataPath(dir);
        ::unsetenv("BATTLEGAME_SAVE_KEY");  // the installation's own key
        ResetRecord();
    }
    void TearDown() override {
        engine::Application::SetPersistentDataPath({});
        fs::remove_all(dir);
        ResetRecord();
    }
    static void ResetRecord() {
        // OverwriteFromJson keeps whatever its JSON leaves out, so a full reset needs the complete
        // JSON of a new record.
        ASSERT_TRUE(GameSaveData::Data().OverwriteFromJson(GameSaveData().ToJson()));
    }

    // The JSON of a "game.dat", decrypted by the openssl command line with this installation's key.
    std::string OpensslDecrypt(const fs::path& file) const {
        auto bytes = engine::ReadFile(file);
        // Failures come back as text in angle brackets, which can't equal a record's JSON, so the
        // caller's comparison fails and shows the reason.
        if (!bytes) return "<no file>";
        std::string why;
        auto base64 = DecodeNrbfString(*bytes, &why);
        if (!base64) return "<not a one-string file: " + why + ">";
        auto key = SaveKey();
        if (!key) return "<no key>";
        std::string hex;
        // unsigned char keeps a byte from 0x80 up from being sign-extended past two digits. The
        // character '1' gives "31", and 32 characters give the 64 digits of a 256-bit key.
        for (unsigned char c : *key) {
            char b[3];
            std::snprintf(b, sizeof b, "%02x", c);
            hex += b;
        }
        const fs::path in = dir / "cipher.txt";
        const fs::path out = dir / "plain.json";
        EXPECT_TRUE(engine::WriteFileAtomic(in, *base64));
        // -A makes openssl take the Base64 as one unbroken line, and -K takes the raw key, so no
        // password derivation is involved.
        const std::string cmd = "openssl enc -d -aes-256-ecb -base64 -A -K " + hex + " -in '" + in.string() +
                                "' -out '" + out.string() + "' 2>'" + (dir / "openssl.err").string() + "'";
        if (std::system(cmd.c_str()) != 0)
            return "<openssl failed: " + engine::ReadFile(dir / "openssl.err").value_or("") + ">";
        return engine::ReadFile(out).value_or("<no output>");
    }

    fs::path dir;
};

TEST_F(SaveFileStartupTest, FirstStartWritesTheRecordAndLaterStartsReadIt) {
    const fs::path file = dir / "game.dat";
    GameDataStartupResult r = EnsureSaveFile();
    EXPECT_TRUE(r.tablesLoaded);
    EXPECT_TRUE(r.saveFileReady);
    EXPECT_EQ(OpensslDecrypt(file), GameSaveData().ToJson());
    if (!HasBuildSaveKey()) {
        EXPECT_TRUE(fs::exists(dir / "save.key"));
    }

    // A later start reads the file and leaves it as it is.
    const std::string before = engine::ReadFile(file).value_or("");
    // 7 exists in memory only; getting 100 back shows that the start loaded the file, and the byte
    // comparison shows that it did not save over it.
    GameSaveData::Data().gemCount = 7;
    EnsureSaveFile();
    EXPECT_EQ(GameSaveData::Data().gemCount.value(), 100);
    EXPECT_EQ(engine::ReadFile(file).value_or(""), before);

    // A damaged file is kept aside and a fresh one takes its place.
    ASSERT_TRUE(engine::WriteFileAtomic(file, "damaged"));
    engine::LogCapture log;
    r = EnsureSaveFile();
    EXPECT_TRUE(r.saveFileReady);
    EXPECT_EQ(engine::ReadFile(dir / "game.dat.corrupt-1").value_or(""), "damaged");
    EXPECT_EQ(OpensslDecrypt(file), GameSaveData().ToJson());
    if (auto key = SaveKey()) {
        EXPECT_EQ(log.Count(*key), 0);
    }
}

TEST_F(SaveFileStartupTest, HeadlessProgramWritesAGameDatThatOpensslDecrypts) {
    // The program is built next to this test: <build>/desktop/battlegame.
    std::error_code ec;
    // A failed read leaves an error in ec instead of throwing, and the test is then skipped.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path program = self.parent_path().parent_path() / "desktop" / "battlegame";
    if (ec || !fs::exists(program)) GTEST_SKIP() << "no built program at " << program;

    const fs::path log = dir / "run.log";
    // The child shares `dir`, so SaveKey() here finds any key file that the child made; `env -u`
    // stops a key in the environment from taking its place.
    const std::string cmd = "env -u BATTLEGAME_SAVE_KEY BATTLEGAME_DATA_DIR='" + dir.string() + "' '" +
                            program.string() + "' --headless --frames 2 >'" + log.string() + "' 2>&1";
    // The exit status is only reported, since the test asks for the file and not for an exit code
    // of 0.
    const int status = std::system(cmd.c_str());
    const std::string output = engine::ReadFile(log).value_or("");
    ASSERT_TRUE(fs::exists(dir / "game.dat")) << "battlegame --headless wrote no game.dat on a first start; exit status "
                                              << status << ", output:\n"
                                              << output;

    const std::string json = OpensslDecrypt(dir / "game.dat");
    GameSaveData stored;
    std::string why;
    EXPECT_TRUE(stored.OverwriteFromJson(json, &why)) << why << "\n" << json;
    // rfind with position 0 matches only at the start. OverwriteFromJson accepts JSON with keys
    // left out, so this checks separately that the record's first key is there.
    EXPECT_EQ(json.rfind(R"({"isReadTutorial_unitPick":)", 0), 0u) << json;
    if (auto key = SaveKey()) {
        EXPECT_EQ(output.find(*key), std::string::npos) << "the key reached the log";
    }
}

}  // namespace

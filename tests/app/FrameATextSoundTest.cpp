/*
 * Runs the localisation and sound code against a headless engine with its own scratch directory.
 * Each test fills the static text or sound tables by hand, acts through Localization, the
 * components or a SoundController, and reads back label text, audio source state, stored prefs and
 * captured log lines. The tables, the current language, the prefs and the save flags are static
 * and outlive a test, so SetUp puts them into a known state and TearDown clears or restores most
 * of them. Components that act on a later frame are driven by explicit Frame() calls, so the order
 * of setting fields, stepping and checking matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/LanguageItemPresenter.h"
#include "app/Localization.h"
#include "app/LocalizedText.h"
#include "app/SoundController.h"
#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "app/data/GameText.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace {

using BattleGame::ELanguage;
using BattleGame::GameSaveData;
using BattleGame::GameText;
using BattleGame::Localization;
using BattleGame::SoundController;
using BattleGame::SoundTable;
using engine::GameObject;

// A silent 16-bit mono clip of `seconds`.
void WriteWav(const std::filesystem::path& file, float seconds) {
    // Two bytes per sample: 0.3 s gives 2400 samples and 4800 data bytes, 3 s gives 24000 samples
    // and 48000 bytes.
    const uint32_t rate = 8000, samples = static_cast<uint32_t>(seconds * rate), data = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the integer's bytes as they lie in memory. RIFF fields are little-endian,
    // so the header comes out right on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and
    // 8 for the data chunk's header make 36, plus the samples. The 0.3 s clip writes 4836.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    // A 16-byte format chunk follows: PCM, one channel, the sample rate, bytes per second (8000 x
    // 2 = 16000), bytes per sample frame, bits per sample. A loader relies on this exact order.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    std::vector<char> zeros(data, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// Builds a table row in memory. The Japanese column is derived from the English one, so a test can
// tell the two apart without passing a fifth argument: "Hello" gives "jp:Hello". Columns for
// further languages keep their defaults.
GameText Row(const std::string& tid, const std::string& eng, const std::string& kor = "",
             const std::string& rus = "") {
    GameText r;
    r.TID = tid;
    r.Eng = eng;
    r.Kor = kor;
    r.Rus = rus;
    r.Jpn = "jp:" + eng;
    return r;
}

// Keeps the engine, the scratch directory and the static app state in step for each test, and
// offers the small builders for controllers and sound rows.
class FrameATextSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture don't share files or
        // prefs.
        dir_ = std::filesystem::temp_directory_path() /
               ("frameA-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name, since TearDown would
        // not have removed it.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "res" / "Sound");
        WriteWav(dir_ / "res" / "Sound" / "hit.wav", 0.3f);
        WriteWav(dir_ / "res" / "Sound" / "bgm_a.wav", 3.0f);
        WriteWav(dir_ / "res" / "Sound" / "bgm_b.wav", 3.0f);
        engine::Engine::Init({dir_ / "res", dir_ / "data"});
        // The path has to be set before DeleteAll(), so that the wipe hits the scratch prefs and
        // not whichever file was in use before.
        engine::Prefs::SetFilePath(dir_ / "data" / "prefs.json");
        engine::Prefs::DeleteAll();
        // The language value is static. Without this reset a test would start with the language
        // chosen by the one before.
        Localization::gameLanguage().Set(ELanguage::None);
        GameText::UnloadFile();
        SoundTable::UnloadFile();
        // The sound tests switch these flags off, and the save data is shared, so both start
        // switched on here.
        auto& save = GameSaveData::Data();
        save.isPlayBGM.Set(true);
        save.isPlaySoundEffect.Set(true);
    }
    void TearDown() override {
        GameText::UnloadFile();
        SoundTable::UnloadFile();
        GameSaveData::Data().isPlayBGM.Set(true);
        GameSaveData::Data().isPlaySoundEffect.Set(true);
        // An empty optional drops the override that the start language test sets.
        engine::Application::SetSystemLanguage(std::nullopt);
        engine::Engine::Shutdown();
        // Later tests expect the packaged resources and the default data directory.
        engine::Resources::SetRoot({});
        engine::Application::SetPersistentDataPath({});
        engine::Prefs::SetFilePath({});
        // Comes last, once the engine is shut down and the prefs and data paths no longer point
        // into the directory.
        std::filesystem::remove_all(dir_);
    }
    // One step of 0.02 s. The effect test depends on this being long enough to leave the spacing
    // between two equal effects.
    static void Frame() { engine::Engine::Step(0.02f); }

    // The controller with a music source and an effect source, as the root object carries it.
    SoundController* MakeController() {
        GameObject* go = GameObject::Create("Sound");
        auto* bgm = go->AddComponent<engine::AudioSource>();
        auto* fx = go->AddComponent<engine::AudioSource>();
        // The two sources are handed over after the component is added, so a test should call
        // Frame() only once this has returned; the controller's first run then finds both.
        auto* c = go->AddComponent<SoundController>();
        c->bgmAudioSource = bgm;
        c->effectAudioSource = fx;
        return c;
    }
    // The id is both the key and the row's TID. The file is given relative to the resource root
    // and without extension: "Sound/hit" stands for res/Sound/hit.wav.
    static void AddSound(const std::string& id, const std::string& file) {
        SoundTable row;
        row.TID = id;
        row.File = file;
        row.SoundVolume = 0.8f;
        SoundTable::dicTable.Add(id, row);
    }

    std::filesystem::path dir_;
};

// ---- localisation ----

TEST_F(FrameATextSoundTest, StartLanguageComesFromTheStoredChoiceElseTheSystem) {
    // An empty `stored` means the key is not written at all, which differs from the case where -1
    // is written and must be treated the same way.
    struct Case {
        const char* name;
        std::optional<int> stored;
        engine::SystemLanguage system;
        ELanguage expected;
    };
    const Case cases[] = {
        {"first start, Korean device", std::nullopt, engine::SystemLanguage::Korean, ELanguage::Korean},
        {"first start, other device", std::nullopt, engine::SystemLanguage::French, ELanguage::English},
        {"stored Russian", 11, engine::SystemLanguage::Korean, ELanguage::Russian},
        {"stored -1 is absent", -1, engine::SystemLanguage::Korean, ELanguage::Korean},
        {"stored None is absent", 15, engine::SystemLanguage::English, ELanguage::English},
        {"stored out of range", 99, engine::SystemLanguage::Korean, ELanguage::Korean},
        {"stored negative", -7, engine::SystemLanguage::English, ELanguage::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the pref and the live value are wiped per case, as the case before has left its
        // result in each of them.
        engine::Prefs::DeleteAll();
        Localization::gameLanguage().Set(ELanguage::None);
        if (c.stored) engine::Prefs::SetInt("game_language", *c.stored);
        engine::Application::SetSystemLanguage(c.system);
        // Reads the pref and the system language, so both must be in place before this call.
        Localization::InitGameLanguage();
        EXPECT_EQ(Localization::gameLanguage().value(), c.expected);
        // The resolved language is written back as well. With 99 stored on a Korean device, the
        // pref ends up holding Korean's number. The default of -1 matches no expected language, so
        // a missing key fails here.
        EXPECT_EQ(engine::Prefs::GetInt("game_language", -1), static_cast<int>(c.expected));
    }
}

TEST_F(FrameATextSoundTest, GetTextReadsTheLanguageColumnAndWarnsOnlyForMissingIds) {
    GameText::dicTable.Add("T_HELLO", Row("T_HELLO", "Hello", "annyeong", "privet"));
    // The row holds a backslash followed by the letter n, as table text does. GetText must turn
    // the pair into a real line break.
    GameText::dicTable.Add("T_TWO", Row("T_TWO", "A\\nB"));
    Localization::ChangeLanguage(ELanguage::Russian);
    EXPECT_EQ(Localization::GetText("T_HELLO"), "privet");
    // A language passed in applies to this call alone and overrides the current one, which is
    // still Russian.
    EXPECT_EQ(Localization::GetText("T_HELLO", ELanguage::Korean), "annyeong");
    EXPECT_EQ(Localization::GetText("T_TWO", ELanguage::English), "A\nB");
    // None and a number outside the enum both have no column, and give an empty string even though
    // the id exists.
    EXPECT_EQ(Localization::GetLanguageText(ELanguage::None, "T_HELLO"), "");
    EXPECT_EQ(Localization::GetLanguageText(static_cast<ELanguage>(40), "T_HELLO"), "");

    // Capturing starts only here, so the count below covers just the empty id, which is a quiet
    // case. An id that is set but not in the table is logged.
    engine::LogCapture log;
    EXPECT_EQ(Localization::GetText(""), "");
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(Localization::GetText("T_NOPE"), "");
    EXPECT_TRUE(log.Contains("Game Text doesn't exist in table. ID:T_NOPE"));
}

TEST_F(FrameATextSoundTest, ChangeLanguageIgnoresNone) {
    Localization::ChangeLanguage(ELanguage::German);
    Localization::ChangeLanguage(ELanguage::None);
    EXPECT_EQ(Localization::gameLanguage().value(), ELanguage::German);
    EXPECT_EQ(engine::Prefs::GetInt("game_language", -1), 5);
    // With the key gone, a second call with None shows that nothing is written. The check above
    // could not tell that from storing German's 5 again.
    engine::Prefs::DeleteAll();
    Localization::ChangeLanguage(ELanguage::None);
    EXPECT_FALSE(engine::Prefs::HasKey("game_language"));
}

TEST_F(FrameATextSoundTest, LocalizedTextsFollowALanguageChangeFromTheNextFrame) {
    GameText::dicTable.Add("T_HELLO", Row("T_HELLO", "Hello", "annyeong"));
    Localization::ChangeLanguage(ELanguage::English);
    GameObject* label = GameObject::Create("Label");
    auto* text = label->AddComponent<engine::Text>();
    auto* loc = label->AddComponent<BattleGame::LocalizedText>();
    loc->stringId = "T_HELLO";
    // Subscribing already fills the label from the current language; the check below runs before
    // any frame.
    BattleGame::LocalizedText::SubscribeAll();
    EXPECT_EQ(text->text, "Hello");
    Frame();
    // The pref and the language value change at once, but the label keeps the old text until a
    // frame has run.
    Localization::ChangeLanguage(ELanguage::Japanese);
    EXPECT_EQ(text->text, "Hello");
    Frame();
    EXPECT_EQ(text->text, "jp:Hello");
    EXPECT_EQ(engine::Prefs::GetInt("game_language", -1), 1);
    // Unlike a language change, SetText takes effect without a frame. An id with no row clears the
    // label instead of leaving the old text.
    loc->SetText("T_MISSING");
    EXPECT_EQ(text->text, "");
}

// The settings screen's choices: one toggle group, one presenter per language.
TEST_F(FrameATextSoundTest, LanguageItemsShowTheCurrentChoiceAndSwitchingOneOnChoosesIt) {
    GameText::dicTable.Add("Language_English", Row("Language_English", "English", "yeong-eo", "angliyskiy"));
    GameText::dicTable.Add("Language_Korean", Row("Language_Korean", "Korean", "hangugeo", "koreyskiy"));
    GameText::dicTable.Add("Language_Russian", Row("Language_Russian", "Russian", "reosiaeo", "russkiy"));
    Localization::ChangeLanguage(ELanguage::Korean);
    engine::Prefs::DeleteAll();  // what is stored from here on was chosen by a presenter

    // One entry per language, joining what the presenter is given with what is observed. `name` is
    // the text from that language's own column, so the Korean entry expects "hangugeo" whatever
    // the current language is.
    struct Item {
        ELanguage language;
        const char* stringId;
        const char* name;  // in the language itself
        engine::Toggle* toggle = nullptr;
        engine::Text* label = nullptr;
        int notifications = 0;
    } items[] = {{ELanguage::English, "Language_English", "English"},
                 {ELanguage::Korean, "Language_Korean", "hangugeo"},
                 {ELanguage::Russian, "Language_Russian", "russkiy"}};
    auto* group = GameObject::Create("Languages")->AddComponent<engine::ToggleGroup>();
    // Needed for the end of the test, where Russian is switched off and no other toggle is on.
    group->allowSwitchOff = true;
    for (Item& item : items) {
        GameObject* go = GameObject::Create(item.stringId, group->transform());
        item.toggle = go->AddComponent<engine::Toggle>();
        item.toggle->SetGroup(group);
        item.label = GameObject::Create("Label", go->transform())->AddComponent<engine::Text>();
        auto* presenter = go->AddComponent<BattleGame::LanguageItemPresenter>();
        // The presenter's fields are filled after it is added and before the first Frame(), after
        // which toggles and labels are checked.
        presenter->language = item.language;
        presenter->stringId = item.stringId;
        presenter->text = item.label;
        // Captures the array element by reference, so `items` must stay in place as long as
        // toggles can change.
        item.toggle->onValueChanged.AddListener([&item](bool) { ++item.notifications; });
    }
    // The first frame brings the toggles in line with the current language. That must happen
    // without notifications, or showing the current choice would count as choosing it.
    Frame();
    for (const Item& item : items) {
        SCOPED_TRACE(item.stringId);
        EXPECT_EQ(item.toggle->isOn(), item.language == ELanguage::Korean);
        EXPECT_EQ(item.label->text, item.name);
        EXPECT_EQ(item.notifications, 0);
    }
    // The pref was deleted above, so a key here would mean a presenter had stored a language by
    // itself.
    EXPECT_FALSE(engine::Prefs::HasKey("game_language"));

    items[2].toggle->SetIsOn(true);  // Russian; the group switches Korean off
    EXPECT_EQ(Localization::gameLanguage().value(), ELanguage::Russian);
    EXPECT_EQ(engine::Prefs::GetInt("game_language", -1), 11);
    EXPECT_FALSE(items[1].toggle->isOn());
    // The group's switching off reaches Korean's listeners exactly once, and that notification
    // must not choose a language.
    EXPECT_EQ(items[1].notifications, 1);
    items[2].toggle->SetIsOn(false);  // switching off chooses nothing
    EXPECT_EQ(Localization::gameLanguage().value(), ELanguage::Russian);
    // The names stay each in its own language.
    for (const Item& item : items) EXPECT_EQ(item.label->text, item.name);
}

// ---- sound ----

TEST_F(FrameATextSoundTest, EffectsInsideTheSpacingAreDroppedAndLogged) {
    AddSound("SE_HIT", "Sound/hit");
    SoundController* sound = MakeController();
    Frame();
    engine::LogCapture log;
    sound->PlaySoundEffect("SE_HIT");
    // Same frame, so no game time lies between the two requests: the second adds no voice and
    // leaves one log line.
    sound->PlaySoundEffect("SE_HIT");
    EXPECT_EQ(sound->effectAudioSource->voiceCount(), 1);
    EXPECT_EQ(log.Count("PlaySoundEffect Skip, clipName:hit"), 1);
    Frame();
    sound->PlaySoundEffect("SE_HIT");
    // A frame of 0.02 s is enough spacing. The first voice of the 0.3 s clip still sounds, hence
    // two.
    EXPECT_EQ(sound->effectAudioSource->voiceCount(), 2);

    // Frozen game time: no time passes between requests, so only the first is heard.
    sound->effectAudioSource->Stop();
    engine::Time::SetTimeScale(0);
    Frame();
    sound->PlaySoundEffect("SE_HIT");
    Frame();
    sound->PlaySoundEffect("SE_HIT");
    // Game time still stands where the last accepted request was made, before Stop(). Both
    // requests above therefore fall inside the spacing, and the count stays at the zero that
    // Stop() left.
    EXPECT_EQ(sound->effectAudioSource->voiceCount(), 0);
    // The time scale is global and TearDown does not reset it.
    engine::Time::SetTimeScale(1);
}

TEST_F(FrameATextSoundTest, MissingRowsAndClipsStaySilentAndLoadOnce) {
    // This id has a row but no file behind it, while SE_NO_ROW below has no row at all.
    AddSound("SE_BROKEN", "Sound/absent");
    SoundController* sound = MakeController();
    Frame();
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        sound->PlaySoundEffect("SE_BROKEN");
        sound->PlaySoundEffect("SE_NO_ROW");
        // Stepping between rounds keeps the spacing rule from being the reason for the silence.
        Frame();
    }
    EXPECT_EQ(sound->effectAudioSource->voiceCount(), 0);
    // A failed load is remembered as a null entry, which spares later requests another attempt. An
    // id without a row leaves no entry. The count is asserted first because at() throws on a
    // missing key.
    ASSERT_EQ(sound->soundEffectDic.count("SE_BROKEN"), 1u);
    EXPECT_EQ(sound->soundEffectDic.at("SE_BROKEN"), nullptr);
    EXPECT_EQ(sound->soundEffectDic.count("SE_NO_ROW"), 0u);
    EXPECT_LE(log.Count("absent"), 1);  // at most the one failed load
}

TEST_F(FrameATextSoundTest, EffectsSwitchedOffPlayNothingAndLogNothing) {
    AddSound("SE_HIT", "Sound/hit");
    SoundController* sound = MakeController();
    GameSaveData::Data().isPlaySoundEffect.Set(false);
    Frame();
    engine::LogCapture log;
    sound->PlaySoundEffect("SE_HIT");
    // A second request in the same frame would normally log a skip. With effects off, even that
    // line must not appear.
    sound->PlaySoundEffect("SE_HIT");
    EXPECT_EQ(sound->effectAudioSource->voiceCount(), 0);
    EXPECT_EQ(log.Count("PlaySoundEffect"), 0);
}

TEST_F(FrameATextSoundTest, SceneMusicGoesOnForTheSameClipAndSwitchesForAnother) {
    SoundController* sound = MakeController();
    Frame();
    auto a = engine::Resources::LoadAudioClip("Sound/bgm_a");
    auto b = engine::Resources::LoadAudioClip("Sound/bgm_b");
    ASSERT_TRUE(a && b);
    GameObject* scene1 = GameObject::Create("Music1");
    // Kept inactive while the player is added, so that its clip is set by the time activation
    // starts it. The checks after SetActive(true) run without a frame in between.
    scene1->SetActive(false);
    auto* player = scene1->AddComponent<BattleGame::BGMPlayer>();
    player->audioClip = a;
    scene1->SetActive(true);
    engine::AudioSource* music = sound->bgmAudioSource.get();
    EXPECT_EQ(music->clip(), a);
    EXPECT_TRUE(music->isPlaying());
    // Lets the music move on, so that a restart would show as a smaller time().
    Frame();
    const float before = music->time();
    EXPECT_EQ(sound->PlayBGM(a, 1, 1), music);  // the same music: no restart
    EXPECT_GE(music->time(), before);
    sound->PlayBGM(b, 0.01f, 1);  // too quiet: ignored
    EXPECT_EQ(music->clip(), a);
    // The arguments after the clip are volume and pitch, and both reach the source along with the
    // new clip.
    sound->PlayBGM(b, 0.5f, 1.2f);
    EXPECT_EQ(music->clip(), b);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_FLOAT_EQ(music->pitch, 1.2f);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(FrameATextSoundTest, MusicSavedAsOffStaysOffAfterARestart) {
    GameSaveData::Data().isPlayBGM.Set(false);  // as loaded from the save file
    SoundController* sound = MakeController();
    Frame();  // the controller's first run reads the flag
    auto a = engine::Resources::LoadAudioClip("Sound/bgm_a");
    engine::LogCapture log;
    sound->PlayBGM(a, 1, 1);  // the first scene's music
    engine::AudioSource* music = sound->bgmAudioSource.get();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(sound->IsEnableBGM());
    EXPECT_EQ(music->clip(), a);  // kept for when the player switches music on
    EXPECT_EQ(log.Count("cannot play"), 0);

    // The settings screen switches music on.
    sound->EnableBGM(true);
    // Without arguments it plays the clip already on the source, the one that was kept while music
    // was off.
    sound->PlayBGM();
    GameSaveData::Data().isPlayBGM.Set(true);
    EXPECT_TRUE(music->isPlaying());
    // ... and off again: the flag's subscription stops the music.
    GameSaveData::Data().isPlayBGM.Set(false);
    EXPECT_FALSE(music->isPlaying());
}

}  // namespace
